/*
 * Test helpers that turn a gzip-compressed profile into protoc's text form and then read fields
 * back out of that text. Decode gunzips the capture into a temporary file and runs protoc against
 * the profile.proto found through dpkg. The other functions scan the resulting text line by line
 * through Fields. They therefore work only on that text form and rely on its layout of one "key:
 * value" per line.
 */
#include "agent/prof/decoded.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/gzip.h"

namespace hv::agent::prof::testing {
namespace {

// Runs `command` through the shell and returns all of its standard output. A failed popen also
// gives an empty string, so that case looks the same as empty output.
std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

std::string Decode(const std::string& gz) {
  // dpkg lists the package's installed files and grep keeps the path ending in /profile.proto. The
  // trailing newline is stripped next so that the directory can be cut from the path.
  std::string proto = Run("dpkg -L golang-github-google-pprof-dev | grep '/profile.proto$'");
  while (!proto.empty() && proto.back() == '\n') proto.pop_back();
  EXPECT_FALSE(proto.empty()) << "golang-github-google-pprof-dev is not installed";
  // 64 << 20 caps the decompressed size at 64 MiB.
  base::Result<std::string> raw = base::Gunzip(gz, 64 << 20);
  EXPECT_TRUE(raw.ok());
  if (!raw.ok() || proto.empty()) return "";
  char path[] = "/tmp/hv-prof-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, raw->data(), raw->size()), static_cast<ssize_t>(raw->size()));
  close(fd);
  const std::string dir = proto.substr(0, proto.rfind('/'));
  // The proto's directory becomes the include path. Stderr is merged into the output, so protoc's
  // errors land in the returned text where the test's checks will see them.
  std::string out = Run("protoc --decode=perftools.profiles.Profile -I" + dir +
                        " profile.proto < " + path + " 2>&1");
  unlink(path);
  return out;
}

std::vector<std::string> Fields(const std::string& decoded, const std::string& key) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < decoded.size()) {
    size_t end = decoded.find('\n', pos);
    if (end == std::string::npos) end = decoded.size();
    std::string line = decoded.substr(pos, end - pos);
    line.erase(0, line.find_first_not_of(' '));
    // rfind at position 0 is a prefix test: for key "value", the line "  value: 12" yields "12".
    if (line.rfind(key + ": ", 0) == 0) out.push_back(line.substr(key.size() + 2));
    pos = end + 1;
  }
  return out;
}

std::vector<std::string> Strings(const std::string& decoded) {
  std::vector<std::string> out;
  // Each entry is printed in quotes, such as "\"cpu\"", so the first and last characters are
  // dropped. Any escapes inside stay as protoc printed them.
  for (std::string s : Fields(decoded, "string_table")) out.push_back(s.substr(1, s.size() - 2));
  return out;
}

std::vector<std::string> SampleTypes(const std::string& decoded) {
  const std::vector<std::string> s = Strings(decoded);
  const std::vector<std::string> types = Fields(decoded, "type");
  const std::vector<std::string> units = Fields(decoded, "unit");
  std::vector<std::string> out;
  // period_type also prints a type line and a unit line, after the sample types, so the last type
  // is left out. For example, two sample types plus the period give three type lines, and n = 2.
  const size_t n = decoded.find("sample_type {") == std::string::npos ? 0 : types.size() - 1;
  for (size_t i = 0; i < n && i < units.size(); ++i) {
    out.push_back(s.at(std::stoul(types[i])) + "/" + s.at(std::stoul(units[i])));
  }
  return out;
}

int64_t SumOfValues(const std::string& decoded) {
  int64_t sum = 0;
  for (const std::string& v : Fields(decoded, "value")) sum += std::stoll(v);
  return sum;
}

std::vector<int64_t> ValueTotals(const std::string& decoded) {
  const size_t types = SampleTypes(decoded).size();
  std::vector<int64_t> out(types, 0);
  const std::vector<std::string> values = Fields(decoded, "value");
  // Values are summed by position: with 4 sample types, value i goes to total i % 4.
  EXPECT_EQ(types == 0 ? 0 : values.size() % types, 0u) << "values not one per sample type";
  for (size_t i = 0; i < values.size() && types > 0; ++i) out[i % types] += std::stoll(values[i]);
  return out;
}

bool Names(const std::string& decoded, const std::string& part) {
  for (const std::string& s : Strings(decoded)) {
    if (s.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace hv::agent::prof::testing
