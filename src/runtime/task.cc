#include "runtime/task.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/error.h"
#include "base/stacktrace.h"

namespace hv::runtime {

namespace {

thread_local std::string current_name;

// The longest prefix of `name` of at most 15 bytes that does not cut a UTF-8 sequence.
std::string OsThreadName(std::string_view name) {
  if (name.size() <= 15) return std::string(name);
  size_t n = 15;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return std::string(name.substr(0, n));
}

[[noreturn]] void DieOfFault(const std::string& what) {
  std::string report = "panic: " + what + "\n\n" + base::CurrentStack() + "\n";
  ssize_t ignored = write(STDERR_FILENO, report.data(), report.size());
  (void)ignored;
  std::_Exit(2);
}

}  // namespace

void SetCurrentTaskName(std::string_view name) {
  current_name.assign(name);
  pthread_setname_np(pthread_self(), OsThreadName(name).c_str());
}

const std::string& CurrentTaskName() { return current_name; }

std::thread StartTask(std::string name, std::function<void()> body) {
  return std::thread([name = std::move(name), body = std::move(body)] {
    SetCurrentTaskName(name);
    try {
      body();
    } catch (const base::TaskFault& f) {
      DieOfFault(f.what());
    } catch (const std::exception& e) {
      DieOfFault(e.what());
    } catch (...) {
      DieOfFault("unknown exception");
    }
  });
}

}  // namespace hv::runtime
