#pragma once

// A private temporary directory, removed with everything in it when the object goes.
//
//   TempDir dir("hv-archive-test");
//   std::string file = dir.Path("state.dat");

#include <string>
#include <string_view>

namespace hv::test_support {

class TempDir {
 public:
  // Creates /tmp/<prefix>-XXXXXX (mode 0700); aborts the test binary if /tmp is unusable.
  explicit TempDir(std::string_view prefix = "hv-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `path()/name`.
  std::string Path(std::string_view name) const;

 private:
  std::string path_;
};

// Writes `data` to `path` (created or truncated); false when the file cannot be written.
bool WriteFile(const std::string& path, std::string_view data);
// The whole content of `path`; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace hv::test_support
