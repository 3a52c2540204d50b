/*
 * Pins the exact texts that ErrnoText and the path error forms give for common errno values.
 */
#include "base/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace hv::base {
namespace {

TEST(BaseErrnoTextTest, FirstLetterLoweredUnlessAnAbbreviation) {
  struct Case {
    int err;
    const char* want;
  };
  // Each expectation is the system text with its first letter lowered, except EDOTDOT, whose
  // second letter is a capital.
  const Case cases[] = {
      {ENOENT, "no such file or directory"},
      {EACCES, "permission denied"},
      {ENOTDIR, "not a directory"},
      {EIO, "input/output error"},
      {ELOOP, "too many levels of symbolic links"},
      {EDOTDOT, "RFS specific error"},  // a leading abbreviation keeps its capitals
      {99999, "unknown error 99999"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoText(c.err), c.want) << c.err;
}

TEST(BaseErrnoTextTest, PathForms) {
  EXPECT_EQ(PathError("open", "/var/lib/x", ENOENT).message(),
            "open /var/lib/x: no such file or directory");
  // An empty path is not dropped: the space after the operation stays, and the colon follows it.
  EXPECT_EQ(PathError("mkdir", "", ENOENT).message(), "mkdir : no such file or directory");
  // The two names are joined by one space before the errno text.
  EXPECT_EQ(PathPairError("rename", "a.tmp", "a", EXDEV).message(),
            "rename a.tmp a: invalid cross-device link");
}

}  // namespace
}  // namespace hv::base
