#include "amz/sign.h"

#include <gtest/gtest.h>

#include <chrono>

#include "net/http.h"

namespace hv::amz {
namespace {

const Auth kExampleAuth{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"};

TEST(S3SignTest, PublishedHeaderSignatureExample) {
  Params params;
  Headers headers{{"Host", {"johnsmith.s3.amazonaws.com"}},
                  {"Date", {"Tue, 27 Mar 2007 19:36:42 +0000"}}};
  Sign(kExampleAuth, "GET", "/johnsmith/photos/puppy.jpg", params, headers);
  EXPECT_EQ(headers["Authorization"],
            std::vector<std::string>{"AWS AKIAIOSFODNN7EXAMPLE:bWq2s1WEIj+Ydj0vQ697zp+IXMU="});
  EXPECT_TRUE(params.empty());
}

TEST(S3SignTest, StringsToSign) {
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    Params params;
    Headers headers;
    const char* want;
  };
  const std::string date = "Mon, 02 Jan 2006 15:04:05 UTC";
  const Case cases[] = {
      {"upload",
       "PUT",
       "/bucket/dump-1-abc.json.gz",
       {},
       {{"Content-Type", {"application/x-gzip"}},
        {"x-amz-acl", {"private"}},
        {"Content-Length", {"12"}},
        {"Date", {date}},
        {"Host", {"s3.amazonaws.com"}}},
       "PUT\n\napplication/x-gzip\nMon, 02 Jan 2006 15:04:05 UTC\nx-amz-acl:private\n"
       "/bucket/dump-1-abc.json.gz"},
      {"listing parameters are not signed",
       "GET",
       "/bucket/",
       {{"prefix", {"dump-"}}, {"delimiter", {""}}, {"marker", {""}}, {"max-keys", {"1000"}}},
       {{"Date", {date}}},
       "GET\n\n\nMon, 02 Jan 2006 15:04:05 UTC\n/bucket/"},
      {"x-amz-date empties the date line and is signed",
       "GET",
       "/b/k",
       {},
       {{"Date", {date}}, {"X-Amz-Date", {"20060102T150405Z"}}},
       "GET\n\n\n\nx-amz-date:20060102T150405Z\n/b/k"},
      {"x-amz lines are lower-cased, sorted, values joined untrimmed",
       "PUT",
       "/b/k",
       {},
       {{"X-Amz-Meta-Zed", {"1"}},
        {"x-amz-meta-a", {" x", "y "}},
        {"Content-MD5", {"md5=="}},
        {"Date", {date}}},
       "PUT\nmd5==\n\nMon, 02 Jan 2006 15:04:05 UTC\nx-amz-meta-a: x,y \nx-amz-meta-zed:1\n/b/k"},
      {"sub-resources sorted, empty ones bare",
       "GET",
       "/b/",
       {{"uploads", {""}}, {"prefix", {"p"}}, {"versionId", {"3"}}, {"acl", {""}}},
       {{"Date", {date}}},
       "GET\n\n\nMon, 02 Jan 2006 15:04:05 UTC\n/b/?acl&uploads&versionId=3"},
      {"response overrides and part numbers",
       "GET",
       "/b/k",
       {{"response-content-type", {"text/plain"}}, {"partNumber", {"2"}}, {"uploadId", {"u1"}}},
       {{"Date", {date}}},
       "GET\n\n\nMon, 02 Jan 2006 15:04:05 UTC\n/b/k?partNumber=2&response-content-type=text/"
       "plain&uploadId=u1"},
      {"expires takes the date line",
       "GET",
       "/b/k",
       {{"Expires", {"1175139620"}}},
       {},
       "GET\n\n\n1175139620\n/b/k"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S3StringToSign(c.method, c.path, c.params, c.headers), c.want) << c.what;
  }
}

TEST(S3SignTest, AllNineteenSubResourcesAreSigned) {
  const char* names[] = {"acl",
                         "location",
                         "logging",
                         "notification",
                         "partNumber",
                         "policy",
                         "requestPayment",
                         "torrent",
                         "uploadId",
                         "uploads",
                         "versionId",
                         "versioning",
                         "versions",
                         "response-content-type",
                         "response-content-language",
                         "response-expires",
                         "response-cache-control",
                         "response-content-disposition",
                         "response-content-encoding"};
  for (const char* name : names) {
    EXPECT_EQ(S3StringToSign("GET", "/b", Params{{name, {"v"}}}, {}),
              std::string("GET\n\n\n\n/b?") + name + "=v");
  }
  EXPECT_EQ(S3StringToSign("GET", "/b", Params{{"Acl", {""}}, {"tagging", {""}}}, {}),
            "GET\n\n\n\n/b");
}

TEST(S3SignTest, UploadAuthorizationHasTwentyEightBase64Characters) {
  Params params;
  Headers headers{{"Date", {"Mon, 02 Jan 2006 15:04:05 UTC"}},
                  {"Content-Type", {"application/x-gzip"}},
                  {"x-amz-acl", {"private"}}};
  Sign(Auth{"AK", "secret"}, "PUT", "/b/dump-1-x.json.gz", params, headers);
  const std::string& a = headers["Authorization"].at(0);
  ASSERT_TRUE(a.starts_with("AWS AK:")) << a;
  std::string sig = a.substr(7);
  EXPECT_EQ(sig.size(), 28u);
  EXPECT_EQ(sig.back(), '=');
  EXPECT_EQ(a.find("secret"), std::string::npos);
}

TEST(S3SignTest, QueryStringAuthentication) {
  // The published example of a presigned URL.
  Params params{{"Expires", {"1175139620"}}};
  Headers headers;
  Sign(kExampleAuth, "GET", "/johnsmith/photos/puppy.jpg", params, headers);
  EXPECT_FALSE(headers.contains("Authorization"));
  EXPECT_EQ(params["AWSAccessKeyId"], std::vector<std::string>{"AKIAIOSFODNN7EXAMPLE"});
  EXPECT_EQ(params["Signature"], std::vector<std::string>{"NpgCjnDzrM+WFzoENXmpNDUsSn8="});
}

// ---- Version 4: dates and errors. (The signature stages are checked against the published
// cases by the integration tests.)

net::HttpRequest V4Request(const char* header, const char* value) {
  net::HttpRequest req;
  req.method = "GET";
  req.url = "https://service.example.com/";
  if (header != nullptr) req.headers.emplace_back(header, value);
  return req;
}

TEST(SignV4Test, RequestTimeLayouts) {
  using namespace std::chrono;
  const auto want = sys_seconds(seconds(1440938160));  // 2015-08-30T12:36:00Z
  const char* texts[] = {
      "30 Aug 15 12:36 UTC",
      "20150830T123600Z",
      "Sun, 30 Aug 2015 12:36:00 GMT",
      "Sun Aug 30 12:36:00 2015",
      "Sun Aug 30 12:36:00 UTC 2015",
      "Sun Aug 30 14:36:00 +0200 2015",
      "30 Aug 15 07:36 -0500",
      "Sunday, 30-Aug-15 12:36:00 UTC",
      "Sun, 30 Aug 2015 13:36:00 +0100",
      "2015-08-30T12:36:00Z",
      "2015-08-30T14:36:00+02:00",
  };
  for (const char* text : texts) {
    auto t = V4RequestTime(V4Request("X-Amz-Date", text));
    ASSERT_TRUE(t.ok()) << text << ": " << t.error().message();
    EXPECT_EQ(*t, want) << text;
  }
  auto frac = V4RequestTime(V4Request("date", "2015-08-30T12:36:00.25Z"));
  ASSERT_TRUE(frac.ok());
  EXPECT_EQ(*frac, want);
  auto kitchen = V4RequestTime(V4Request("Date", "3:04PM"));
  ASSERT_TRUE(kitchen.ok());
  EXPECT_EQ(*kitchen, sys_days(year(0) / January / 1) + hours(15) + minutes(4));
  EXPECT_EQ(V4StringToSign(*kitchen, "r", "s", "").substr(0, 47),
            "AWS4-HMAC-SHA256\n00000101T150400Z\n00000101/r/s/");
}

TEST(SignV4Test, DateErrors) {
  net::HttpRequest none = V4Request(nullptr, nullptr);
  EXPECT_EQ(SignV4(none, Auth{"a", "s"}, "us-east-1").message(),
            "Could not retrieve a request date. Please provide one in either \"x-amz-date\", "
            "or \"date\".");
  net::HttpRequest bad = V4Request("Date", "yesterday");
  EXPECT_EQ(SignV4(bad, Auth{"a", "s"}, "us-east-1").message(),
            "Could not parse the given date. Please utilize on of the following formats: "
            "02 Jan 06 15:04 MST,20060102T150405Z,Mon, 02 Jan 2006 15:04:05 MST,"
            "Mon Jan _2 15:04:05 2006,Mon Jan _2 15:04:05 MST 2006,"
            "Mon Jan 02 15:04:05 -0700 2006,02 Jan 06 15:04 -0700,"
            "Monday, 02-Jan-06 15:04:05 MST,Mon, 02 Jan 2006 15:04:05 -0700,"
            "2006-01-02T15:04:05Z07:00,2006-01-02T15:04:05.999999999Z07:00,3:04PM");
}

TEST(SignV4Test, ServiceIsTheFirstHostLabelAndAllHeadersAreSigned) {
  net::HttpRequest req;
  req.method = "POST";
  req.url = "https://sqs.us-west-2.amazonaws.com/queue?Action=List";
  req.headers = {{"X-Amz-Date", "20150830T123600Z"}, {"Content-Type", "text/plain"}};
  req.body = "hello";
  ASSERT_FALSE(SignV4(req, Auth{"AKID", "secret"}, "us-west-2"));
  ASSERT_EQ(req.headers.size(), 3u);
  const std::string& a = req.headers.back().second;
  EXPECT_TRUE(
      a.starts_with("AWS4-HMAC-SHA256 Credential=AKID/20150830/us-west-2/sqs/"
                    "aws4_request, SignedHeaders=content-type;host;x-amz-date, "
                    "Signature="))
      << a;
  EXPECT_EQ(a.size() - a.find("Signature=") - 10, 64u);
  EXPECT_EQ(req.body, "hello");
}

TEST(SignV2Test, AddsItsParametersAndRewritesTheQuery) {
  net::HttpRequest req;
  req.method = "GET";
  req.url = "https://sdb.amazonaws.com/?Action=ListDomains&Version=2009-04-15";
  ASSERT_FALSE(SignV2(req, Auth{"AKID", "secret"}));
  EXPECT_TRUE(
      req.url.starts_with("https://sdb.amazonaws.com/?AWSAccessKeyId=AKID&Action="
                          "ListDomains&Signature="))
      << req.url;
  EXPECT_NE(req.url.find("&SignatureMethod=HmacSHA256&SignatureVersion=2&Version=2009-04-15"),
            std::string::npos)
      << req.url;
}

TEST(QueryTextTest, FormEncodeAndParse) {
  Params p{{"b", {"x y", "z"}}, {"a", {"1/2&3=~"}}, {"empty", {""}}};
  EXPECT_EQ(FormEncode(p), "a=1%2F2%263%3D~&b=x+y&b=z&empty=");
  EXPECT_EQ(ParseQuery(FormEncode(p)), p);
  EXPECT_EQ(ParseQuery("uploads&x=%zz"), (Params{{"uploads", {""}}, {"x", {"%zz"}}}));
}

}  // namespace
}  // namespace hv::amz
