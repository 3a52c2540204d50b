#pragma once

// The process lock: one unsupervised instance of the agent per host. The lock file is opened
// once and stays open and locked until the process ends; the kernel releases the lock however
// the process ends.

#include <string>

#include "base/error.h"

namespace hv::agent {

// The default lock directory.
inline constexpr char kLockDir[] = "/var/lock/halvory";

// Creates dir (with missing parents, mode 0755), opens or creates the empty file name in it
// (mode 0400, read-only, never through a symlink) and takes an exclusive non-blocking lock on
// it. No error means the lock is held for the rest of the process. A directory that cannot be
// created is fatal: "error creating locking directory (<dir>): <error>", exit status 1; so is
// one that is a symbolic link itself, belongs to another user than this process's or root,
// or is writable by others: "unsafe locking directory (<dir>): <why>".
base::Error LockProcess(const std::string& dir, const std::string& name);

// Takes the exclusive lock of the whole open file fd without waiting: "Cannot lock file" when
// another open file holds it or it cannot be taken.
base::Error LockFile_NoBlock(int fd);

}  // namespace hv::agent
