// The socket file of a Unix-domain listener (the binary stream and the StatsD datagram socket).
#pragma once

#include <string_view>

#include "base/error.h"

namespace hv::ingest {

// A Unix-domain socket of `type` (SOCK_STREAM or SOCK_DGRAM), close-on-exec, bound at `path`
// with its file made 0660 (the file never exists with wider permissions). A file already at
// the path is replaced only when it is a socket that nobody serves. Errors:
// "listen <network> <path>: <step>: <why>", the step being "socket" or "bind".
base::Result<int> BindUnixSocket(std::string_view network, std::string_view path, int type);

// "listen <network> <path>: <step>: <why>".
base::Error UnixListenError(std::string_view network, std::string_view path,
                            std::string_view step, std::string_view why);

}  // namespace hv::ingest
