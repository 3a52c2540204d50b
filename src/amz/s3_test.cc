#include "amz/s3.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "amz/test_clock.h"
#include "support/loopback_server.h"

namespace hv::amz::s3_test {
namespace {

using test_support::ReadRequest;
using test_support::TestServer;
using test_support::WriteAll;

struct Seen {
  std::string head;
  std::string body;
  runtime::Clock::TimePoint at;

  std::string RequestLine() const { return head.substr(0, head.find("\r\n")); }
  std::string Header(const std::string& name) const {
    size_t at_name = head.find("\r\n" + name + ": ");
    if (at_name == std::string::npos) return "<absent>";
    size_t start = at_name + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
  }
};

// A scripted S3 peer: every request is recorded and answered by `answer` (a whole HTTP
// answer; "" closes the connection without one).
class ScriptedS3 {
 public:
  using Answer = std::function<std::string(const Seen& req, int index)>;

  explicit ScriptedS3(Answer answer)
      : answer_(std::move(answer)), server_([this](int fd) { Serve(fd); }) {
    s3_.SetClock(clock_);
  }

  Region MakeRegion() const {
    Region r = USEast();
    r.S3Endpoint = "http://" + server_.Address();
    return r;
  }
  Bucket MakeBucket(const std::string& name = "b") {
    S3 s3(Auth{"AKID", "the-secret"}, MakeRegion());
    s3.SetClock(clock_);
    return s3.GetBucket(name);
  }

  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }
  testing::JumpClock& clock() { return clock_; }

 private:
  void Serve(int fd) {
    std::string head, body;
    while (ReadRequest(fd, head, body)) {
      Seen s{head, body, clock_.Now()};
      int index;
      {
        std::lock_guard<std::mutex> lock(mu_);
        index = static_cast<int>(seen_.size());
        seen_.push_back(s);
      }
      std::string reply = answer_(s, index);
      if (reply.empty()) {
        ::shutdown(fd, SHUT_RDWR);  // the peer sees the end of the stream at once
        return;
      }
      if (!WriteAll(fd, reply)) return;
    }
  }

  Answer answer_;
  testing::JumpClock clock_;
  S3 s3_{Auth{}, USEast()};
  std::mutex mu_;
  std::vector<Seen> seen_;
  TestServer server_;
};

std::string Reply(int status, const std::string& reason, const std::string& body,
                  const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

std::string ErrorXml(const std::string& code, const std::string& message) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" +
         message + "</Message><BucketName>b</BucketName><RequestId>r1</RequestId><HostId>h1" +
         "</HostId></Error>";
}

TEST(S3ClientTest, PutGoesToThePathStyleUrlAndIsSignedOverThatPath) {
  ScriptedS3 peer([](const Seen&, int) { return Reply(200, "OK", ""); });
  Bucket b = peer.MakeBucket();
  ASSERT_FALSE(b.Put("dump-1-abc.json.gz", "gzdata", "application/x-gzip", kPrivate));
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 1u);
  const Seen& s = seen[0];
  EXPECT_EQ(s.RequestLine(), "PUT /b/dump-1-abc.json.gz HTTP/1.1");
  EXPECT_EQ(s.body, "gzdata");
  EXPECT_EQ(s.Header("Content-Length"), "6");
  EXPECT_EQ(s.Header("Content-Type"), "application/x-gzip");
  EXPECT_EQ(s.Header("x-amz-acl"), "private");
  EXPECT_EQ(s.Header("Connection"), "close");
  EXPECT_EQ(s.Header("Date"), "Tue, 14 Nov 2023 22:13:20 UTC");
  Params params;
  Headers headers{{"Content-Type", {"application/x-gzip"}},
                  {"x-amz-acl", {"private"}},
                  {"Date", {s.Header("Date")}}};
  Sign(Auth{"AKID", "the-secret"}, "PUT", "/b/dump-1-abc.json.gz", params, headers);
  EXPECT_EQ(s.Header("Authorization"), headers["Authorization"].at(0));
  EXPECT_EQ(s.head.find("the-secret"), std::string::npos);
}

TEST(S3ClientTest, ListQueryParameters) {
  ScriptedS3 peer([](const Seen&, int) { return Reply(200, "OK", "<ListBucketResult/>"); });
  Bucket b = peer.MakeBucket();
  ASSERT_TRUE(b.List("dump-", "", "", 0).ok());
  ASSERT_TRUE(b.List("dump-", "/", "dump-5-", 1000).ok());
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].RequestLine(), "GET /b/?delimiter=&marker=&prefix=dump- HTTP/1.1");
  EXPECT_EQ(seen[1].RequestLine(),
            "GET /b/?delimiter=%2F&marker=dump-5-&max-keys=1000&prefix=dump- HTTP/1.1");
}

TEST(S3ClientTest, ListRetriesNoSuchBucketForAboutFiveSeconds) {
  ScriptedS3 peer([](const Seen&, int) {
    return Reply(404, "Not Found", ErrorXml("NoSuchBucket", "The specified bucket does not exist"),
                 "Content-Type: application/xml\r\n");
  });
  Bucket b = peer.MakeBucket();
  auto start = peer.clock().Now();
  auto listed = b.List("dump-", "", "", 1000);
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.status().message(), "The specified bucket does not exist");
  const Error* e = listed.status().s3();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->StatusCode, 404);
  EXPECT_EQ(e->Code, "NoSuchBucket");
  EXPECT_EQ(e->BucketName, "b");
  EXPECT_EQ(e->RequestId, "r1");
  EXPECT_EQ(e->HostId, "h1");

  auto seen = peer.seen();
  ASSERT_GE(seen.size(), 5u);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].at - seen[i - 1].at, std::chrono::milliseconds(200)) << i;
  }
  // Every attempt is prepared again: the last one carries a later Date than the first.
  EXPECT_NE(seen.back().Header("Date"), seen.front().Header("Date"));
  EXPECT_LT(seen.back().at - start, std::chrono::seconds(5));
  EXPECT_GE(seen.back().at - start + std::chrono::milliseconds(200), std::chrono::seconds(5));
}

TEST(S3ClientTest, PutAndDelNeverRetry) {
  ScriptedS3 peer([](const Seen&, int) {
    return Reply(500, "Internal Server Error", ErrorXml("InternalError", "try again"));
  });
  Bucket b = peer.MakeBucket();
  Status put = b.Put("k", "x", "text/plain", kPrivate);
  ASSERT_TRUE(put);
  ASSERT_NE(put.s3(), nullptr);
  EXPECT_EQ(put.s3()->Code, "InternalError");
  EXPECT_TRUE(ShouldRetry(put));
  Status del = b.Del("k");
  EXPECT_EQ(del.message(), "try again");
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].RequestLine(), "DELETE /b/k HTTP/1.1");
}

TEST(S3ClientTest, EmptyErrorBodyGivesTheStatusText) {
  ScriptedS3 peer([](const Seen&, int) { return Reply(403, "Forbidden", ""); });
  Status st = peer.MakeBucket().Del("k");
  EXPECT_EQ(st.message(), "403 Forbidden");
  ASSERT_NE(st.s3(), nullptr);
  EXPECT_EQ(st.s3()->StatusCode, 403);
  EXPECT_EQ(st.s3()->Code, "");
  EXPECT_FALSE(ShouldRetry(st));
}

TEST(S3ClientTest, ListingThatIsNotXmlIsEmptyAndNoError) {
  ScriptedS3 peer([](const Seen&, int) { return Reply(200, "OK", "{\"not\": \"xml\"}"); });
  auto listed = peer.MakeBucket().List("dump-", "", "", 1000);
  ASSERT_TRUE(listed.ok()) << listed.status().message();
  EXPECT_TRUE(listed->Contents.empty());
  EXPECT_EQ(listed->Name, "");
  EXPECT_EQ(peer.seen().size(), 1u);
}

TEST(S3ClientTest, GetReaderRetriesAConnectionClosedWithoutAnswer) {
  ScriptedS3 peer([](const Seen&, int index) {
    return index == 0 ? std::string() : Reply(200, "OK", "object body");
  });
  auto got = peer.MakeBucket().Get("dump-1-x.json");
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(got.value(), "object body");
  EXPECT_EQ(peer.seen().size(), 2u);
}

TEST(S3ClientTest, GetOfAMissingKeyIsNotRetried) {
  ScriptedS3 peer([](const Seen&, int) {
    return Reply(404, "Not Found", ErrorXml("NoSuchKey", "The specified key does not exist."));
  });
  auto got = peer.MakeBucket().GetReader("nope");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.status().s3()->Code, "NoSuchKey");
  EXPECT_EQ(peer.seen().size(), 1u);
}

TEST(S3ClientTest, RequestsThatCannotBePrepared) {
  Region bad = USEast();
  bad.S3Endpoint = "http://[::1";
  S3 s3(Auth{"a", "the-secret"}, bad);
  Status st = s3.GetBucket("b").Del("k");
  EXPECT_TRUE(st.message().starts_with("bad S3 endpoint URL \"http://[::1\": ")) << st.message();

  Region vhost = USEast();
  vhost.S3BucketEndpoint = "https://${bucket}.s3.example.com";
  S3 v(Auth{"a", "the-secret"}, vhost);
  EXPECT_EQ(v.GetBucket("a:b").Del("k").message(), "bad S3 bucket: \"a:b\"");
  auto url = v.GetBucket("good").URL("x/y z");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(*url, "https://good.s3.example.com/x/y%20z");
}

TEST(S3ClientTest, UrlsAndLowerCaseBuckets) {
  S3 us(Auth{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"}, USEast());
  EXPECT_EQ(us.GetBucket("Mixed").Name(), "Mixed");
  EXPECT_EQ(S3(Auth{}, EUWest()).GetBucket("Mixed").Name(), "mixed");
  auto url = us.GetBucket("johnsmith").URL("photos/puppy.jpg");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(*url, "https://s3.amazonaws.com/johnsmith/photos/puppy.jpg");
  auto signed_url =
      us.GetBucket("johnsmith")
          .SignedURL("photos/puppy.jpg",
                     std::chrono::system_clock::time_point(std::chrono::seconds(1175139620)));
  ASSERT_TRUE(signed_url.ok());
  EXPECT_EQ(*signed_url,
            "https://s3.amazonaws.com/johnsmith/photos/puppy.jpg?AWSAccessKeyId="
            "AKIAIOSFODNN7EXAMPLE&Expires=1175139620&Signature=NpgCjnDzrM%2BWFzoENXmpNDUsSn8%3D");
}

TEST(S3ClientTest, PutBucketNamesTheRegionWhereItMust) {
  ScriptedS3 peer([](const Seen&, int) { return Reply(200, "OK", ""); });
  Region eu = EUWest();
  eu.S3Endpoint = peer.MakeRegion().S3Endpoint;
  S3 s3(Auth{"a", "s"}, eu);
  s3.SetClock(peer.clock());
  ASSERT_FALSE(s3.GetBucket("nb").PutBucket(kPrivate));
  S3 us(Auth{"a", "s"}, peer.MakeRegion());
  ASSERT_FALSE(us.GetBucket("nb").PutBucket(kPublicRead));
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].RequestLine(), "PUT /nb/ HTTP/1.1");
  EXPECT_EQ(seen[0].body,
            "<CreateBucketConfiguration><LocationConstraint>eu-west-1</LocationConstraint>"
            "</CreateBucketConfiguration>");
  EXPECT_EQ(seen[1].Header("x-amz-acl"), "public-read");
  EXPECT_EQ(seen[1].body, "");
}

TEST(S3ClientTest, RetryClassification) {
  struct Case {
    std::string text;
    bool retry;
  };
  const Case cases[] = {
      {"GET \"http://h/b/\": EOF", true},
      {"GET \"http://h/b/\": unexpected EOF", true},
      {"GET \"http://h/b/\": read tcp 127.0.0.1:1->127.0.0.1:2: read: connection reset by peer",
       true},
      {"PUT \"http://h/b/k\": write tcp 127.0.0.1:1->127.0.0.1:2: write: broken pipe", true},
      {"GET \"http://h/b/\": read tcp 127.0.0.1:1->127.0.0.1:2: i/o timeout", true},
      {"GET \"http://nohost/b/\": dial tcp: lookup nohost: no such host", true},
      {"GET \"http://h/b/\": dial tcp 127.0.0.1:9: connect: connection refused", false},
      {"GET \"http://h/b/\": net/http: request canceled", false},
      {"GET \"http://h/b/\": x509: certificate signed by unknown authority", false},
      {"GET \"http://h/read x: y\": tls: handshake failure", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldRetry(Status::Transport(base::Error(c.text))), c.retry) << c.text;
  }
  EXPECT_FALSE(ShouldRetry(Status()));
  for (const char* code : {"NoSuchBucket", "NoSuchUpload", "InternalError"}) {
    EXPECT_TRUE(ShouldRetry(Status(Error{404, code, "m", "", "", ""}))) << code;
  }
  EXPECT_FALSE(ShouldRetry(Status(Error{404, "NoSuchKey", "m", "", "", ""})));
  EXPECT_FALSE(ShouldRetry(Status(base::Error("EOF"))));  // not from the HTTP layer
}

TEST(S3XmlTest, ListingAnswer) {
  ListResp r;
  DecodeListResp(
      "<?xml version=\"1.0\"?><ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
      "<Name>b</Name><Prefix>dump-</Prefix><Marker>m</Marker><MaxKeys>1000</MaxKeys>"
      "<IsTruncated>true</IsTruncated><Contents><Key>dump-1-a.json.gz</Key>"
      "<LastModified>2023-01-01T00:00:00.000Z</LastModified><ETag>&quot;e1&quot;</ETag>"
      "<Size>123</Size><StorageClass>STANDARD</StorageClass><Owner><ID>o</ID>"
      "<DisplayName>me</DisplayName></Owner></Contents><Contents><Key>dump-2-b.json.gz</Key>"
      "<Size>x</Size></Contents><CommonPrefixes><Prefix>p/</Prefix></CommonPrefixes>"
      "</ListBucketResult>",
      &r);
  EXPECT_EQ(r.Name, "b");
  EXPECT_EQ(r.Prefix, "dump-");
  EXPECT_EQ(r.Marker, "m");
  EXPECT_EQ(r.MaxKeys, 1000);
  EXPECT_TRUE(r.IsTruncated);
  ASSERT_EQ(r.Contents.size(), 2u);
  EXPECT_EQ(r.Contents[0].Name, "dump-1-a.json.gz");
  EXPECT_EQ(r.Contents[0].ETag, "\"e1\"");
  EXPECT_EQ(r.Contents[0].Size, 123);
  EXPECT_EQ(r.Contents[0].Owner.DisplayName, "me");
  EXPECT_EQ(r.Contents[1].Size, 0);
  EXPECT_EQ(r.CommonPrefixes, std::vector<std::string>{"p/"});
}

TEST(S3XmlTest, EntitiesOfADoctypeAreNeverLoaded) {
  // pugixml reads no DTD: a declared entity, external or internal, is not expanded, so a
  // hostile answer can neither read local files nor blow up in size.
  Error e;
  DecodeError(
      "<?xml version=\"1.0\"?><!DOCTYPE Error [<!ENTITY x SYSTEM \"file:///etc/hostname\">"
      "<!ENTITY a \"aaaaaaaaaa\">]><Error><Code>&x;</Code><Message>&a;&a;</Message></Error>",
      &e);
  EXPECT_EQ(e.Code.find_first_not_of("&x;"), std::string::npos) << e.Code;
  EXPECT_LE(e.Message.size(), 6u) << e.Message;
}

}  // namespace
}  // namespace hv::amz::s3_test
