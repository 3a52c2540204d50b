#pragma once

// Request signatures: the S3 REST signature (HMAC-SHA1 over a string to sign built from the
// method, a few headers and the resource), and the two general-purpose AWS signers, version 2
// for query requests and version 4.

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "amz/aws.h"
#include "base/error.h"
#include "net/http.h"

namespace hv::amz {

// Query parameters and headers of an S3 request: name -> values, in the order given.
using Params = std::map<std::string, std::vector<std::string>>;
using Headers = std::map<std::string, std::vector<std::string>>;

// The S3 string to sign of a request (sub-resources appended to `sign_path`). With an
// "Expires" query parameter its value takes the place of the date.
std::string S3StringToSign(std::string_view method, std::string_view sign_path,
                           const Params& params, const Headers& headers);

// Signs an S3 request. With an "Expires" parameter (query-string authentication) it sets the
// parameters "AWSAccessKeyId" and "Signature"; otherwise the header "Authorization" as
// "AWS <access key>:<Base64 of the HMAC-SHA1>". Cannot fail.
void Sign(const Auth& auth, std::string_view method, std::string_view sign_path, Params& params,
          Headers& headers);

// Version 2 for query requests: adds "AWSAccessKeyId", "SignatureVersion" 2, "SignatureMethod"
// HmacSHA256 and "Signature" to the query of req.url (rewritten in form encoding).
base::Error SignV2(net::HttpRequest& req, const Auth& auth);

// Version 4. The request time comes from "x-amz-date", else "date"; the service is the first
// label of the host; every header (and the host) is signed. Sets "Authorization".
base::Error SignV4(net::HttpRequest& req, const Auth& auth, std::string_view region);
// A signer applying SignV4 for `region`.
Signer SignV4Factory(std::string region);

// The stages of a version 4 signature, for checking against published cases.
//
// The canonical request; `signed_headers` receives the signed names joined with ";".
std::string V4CanonicalRequest(const net::HttpRequest& req, std::string* signed_headers);
// "AWS4-HMAC-SHA256", the time, the scope and the digest of the canonical request.
std::string V4StringToSign(std::chrono::sys_seconds t, std::string_view region,
                           std::string_view service, std::string_view canonical_request);
// The lower-case hexadecimal signature of a string to sign.
std::string V4Signature(std::string_view secret, std::chrono::sys_seconds t,
                        std::string_view region, std::string_view service,
                        std::string_view string_to_sign);
// The request time of a version 4 signature in whole seconds (a time of day alone is on
// 1 January of year 0), with both of its error texts.
base::Result<std::chrono::sys_seconds> V4RequestTime(const net::HttpRequest& req);

// AWS Signature Version 4 as S3 defines it, for a path-style request: removes "Date" and sets
// "x-amz-date" (`now`), "x-amz-content-sha256" (the hexadecimal SHA-256 of `payload`) and
// "Authorization" (service "s3", `region` in the scope). `uri` is the request path exactly as
// it goes into the URL (escaped once, never again); the query is V4Query(params). Every header
// is signed but "Content-Length" (the HTTP layer writes it), "User-Agent" and "Expect".
void SignS3V4(const Auth& auth, std::string_view region, std::chrono::sys_seconds now,
              std::string_view method, std::string_view uri, const Params& params, Headers& headers,
              std::string_view payload);
// Its canonical request; `signed_headers` receives the signed names joined with ";".
std::string S3V4CanonicalRequest(std::string_view method, std::string_view uri,
                                 const Params& params, const Headers& headers,
                                 std::string* signed_headers);
// The query of a version 4 request, which is also its canonical form: names and values with
// every byte outside A-Z a-z 0-9 - _ . ~ escaped as %XX (space as %20), sorted by name and
// value.
std::string V4Query(const Params& params);

// Form encoding of query parameters: names sorted, values in their order; every byte outside
// A-Z a-z 0-9 - _ . ~ escaped as %XX, space as "+".
std::string FormEncode(const Params& params);
// Parses a raw query ("a=1&b&c=%20") into parameters; malformed escapes are kept as written.
Params ParseQuery(std::string_view raw);

}  // namespace hv::amz
