#pragma once

// One S3 request while it is prepared and sent (internal to the S3 client).

#include <optional>
#include <string>

#include "amz/sign.h"

namespace hv::amz {

struct S3Request {
  std::string method;  // empty means "GET"
  std::string bucket;  // may be empty
  std::string path;    // object path
  std::string signpath;
  Params params;
  Headers headers;
  std::string baseurl;  // the endpoint URL chosen by the preparation
  std::optional<std::string> payload;
  bool prepared = false;  // the one-time part of the preparation has run
};

}  // namespace hv::amz
