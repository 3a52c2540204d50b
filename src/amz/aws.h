#pragma once

// What every AWS request needs besides itself: the credentials, the table of regions with
// their endpoints, and each region's general-purpose request signer.

#include <functional>
#include <map>
#include <string>

#include "base/error.h"
#include "net/http.h"

namespace hv::amz {

// Access key and secret key. The secret is never written to a log line or an error text.
struct Auth {
  std::string AccessKey;
  std::string SecretKey;
};

// Signs a request for a service of a region (adds its query parameters or headers).
using Signer = std::function<base::Error(net::HttpRequest& req, const Auth& auth)>;

struct Region {
  std::string Name;
  std::string EC2Endpoint;
  std::string S3Endpoint;
  // With "${bucket}" in it, buckets are addressed by host name; empty means path style.
  std::string S3BucketEndpoint;
  bool S3LocationConstraint = false;  // PutBucket names the region in its body
  bool S3LowercaseBucket = false;     // bucket names are lower-cased
  std::string SDBEndpoint;
  std::string SNSEndpoint;
  std::string SQSEndpoint;
  std::string IAMEndpoint;
  Signer Sign;
};

// The nine public regions. Every S3 endpoint is HTTPS and every bucket endpoint empty, so S3
// requests always use path style.
const Region& APNortheast();
const Region& APSoutheast();
const Region& APSoutheast2();
const Region& CNNorth();
const Region& EUWest();
const Region& SAEast();
const Region& USEast();
const Region& USWest();
const Region& USWest2();

// Region name -> region, for all of the above.
const std::map<std::string, Region>& Regions();

}  // namespace hv::amz
