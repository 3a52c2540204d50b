/*
 * Builds readable stack traces and describes code addresses for fault reports. When libbacktrace
 * is built in, one process-wide state gives file and line for each frame through callbacks that
 * append to a string or a vector. Otherwise, or when that state cannot be created, the code falls
 * back to backtrace() and dladdr. This gives only the symbol and the binary plus an offset. Names
 * are demangled where possible.
 */
#include "base/stacktrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef HV_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace hv::base {

namespace {

std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns malloc'd memory, hence std::free as the deleter. On failure, for
  // example a name that is not mangled, the input is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                             std::free);
  if (status == 0 && out) return out.get();
  return name;
}

std::string Header() {
  // Stays empty if the thread name cannot be read.
  char thread_name[32] = "";
  pthread_getname_np(pthread_self(), thread_name, sizeof(thread_name));
  std::string out = "thread \"";
  out += thread_name;
  out += "\" [running]:\n";
  return out;
}

#ifdef HV_HAVE_LIBBACKTRACE

void IgnoreError(void*, const char*, int) {}

backtrace_state* State() {
  // Created once and kept for the life of the process, as the library requires.
  static backtrace_state* state = backtrace_create_state(nullptr, 1, IgnoreError, nullptr);
  return state;
}

int AddFrame(void* data, uintptr_t pc, const char* filename, int lineno, const char* function) {
  std::string& out = *static_cast<std::string*>(data);
  // Returning 0 continues the walk; these values only mark the end of the stack.
  if (pc == 0 || pc == static_cast<uintptr_t>(-1)) return 0;  // end-of-stack marker
  if (function == nullptr && filename == nullptr) {
    // No debug information: fall back to the dynamic symbol table.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(pc), &info) != 0 && info.dli_sname != nullptr) {
      out += Demangle(info.dli_sname);
    } else {
      out += "??";
    }
    char buf[64];
    // The offset is relative to the binary's load base.
    std::snprintf(buf, sizeof(buf), "\n\t%s +0x%zx\n",
                  info.dli_fname != nullptr ? info.dli_fname : "?",
                  static_cast<size_t>(pc - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    out += buf;
    return 0;
  }
  out += function != nullptr ? Demangle(function) : std::string("??");
  out += "\n\t";
  out += filename != nullptr ? filename : "?";
  out += ':';
  out += std::to_string(lineno);
  out += '\n';
  return 0;
}

int AddPcFrame(void* data, uintptr_t, const char* filename, int lineno, const char* function) {
  auto& out = *static_cast<std::vector<PcFrame>*>(data);
  // Frames with nothing known are skipped, so an empty result makes DescribePc try the dynamic
  // symbol table.
  if (function == nullptr && filename == nullptr) return 0;
  out.push_back(PcFrame{function != nullptr ? Demangle(function) : std::string(),
                        filename != nullptr ? filename : "", lineno});
  return 0;
}

#endif  // HV_HAVE_LIBBACKTRACE

}  // namespace

std::vector<PcFrame> DescribePc(uintptr_t pc) {
  std::vector<PcFrame> out;
#ifdef HV_HAVE_LIBBACKTRACE
  if (backtrace_state* state = State()) {
    backtrace_pcinfo(state, pc, AddPcFrame, IgnoreError, &out);
    // An empty result falls through to the dladdr lookup below.
    if (!out.empty()) return out;
  }
#endif
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) != 0 && info.dli_sname != nullptr) {
    out.push_back(PcFrame{Demangle(info.dli_sname), "", 0});
  }
  return out;
}

std::string CurrentStack() {
  std::string out = Header();
#ifdef HV_HAVE_LIBBACKTRACE
  if (backtrace_state* state = State()) {
    // Skip this function.
    backtrace_full(state, 1, AddFrame, IgnoreError, &out);
    return out;
  }
#endif
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  // Frames beyond the 64 captured here are not shown.
  int n = backtrace(frames, kMaxFrames);
  for (int i = 1; i < n; ++i) {  // frame 0 is this function
    Dl_info info{};
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr) {
      out += Demangle(info.dli_sname);
    } else {
      out += "??";
    }
    char buf[64];
    if (info.dli_fname != nullptr) {
      out += "\n\t";
      out += info.dli_fname;
      std::snprintf(
          buf, sizeof(buf), " +0x%zx\n",
          static_cast<size_t>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase)));
    } else {
      std::snprintf(buf, sizeof(buf), "\n\t%p\n", frames[i]);
    }
    out += buf;
  }
  return out;
}

}  // namespace hv::base
