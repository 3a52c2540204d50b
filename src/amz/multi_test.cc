/*
 * Tests Multi against a loopback HTTP peer that mimics a small multipart store. MultipartPeer
 * parses each request line, answers listing, initiate, part, part-listing, complete and abort
 * requests, and records request lines, stored parts and the completion body under `mu`. The tests
 * read that state under the same lock. One test checks resuming (a held part is skipped, a
 * differing one resent) and that completion lists parts in number order whatever order they are
 * passed in. The other checks the missing-ETag error and a successful abort.
 */
#include "amz/multi.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <regex>
#include <string>

#include "amz/test_clock.h"
#include "base/crypto.h"
#include "base/encoding.h"
#include "support/loopback_server.h"

namespace hv::amz::multi_test {
namespace {

using test_support::ReadRequest;
using test_support::TestServer;
using test_support::WriteAll;

// Builds a raw HTTP/1.1 answer; `extra` must be whole header lines, each ending in CRLF, since the
// blank line follows it directly.
std::string Reply(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// A small multipart store: one bucket, uploads by id, parts by number; ListParts answers in
// pages of two parts so that the marker is followed.
class MultipartPeer {
 public:
  MultipartPeer() : server_([this](int fd) { Serve(fd); }) {}

  Bucket MakeBucket() {
    // A copy of us-east-1 pointed at the loopback server over plain HTTP. Its bucket endpoint is
    // empty, so requests use path style ("/b/...").
    Region r = USEast();
    r.S3Endpoint = "http://" + server_.Address();
    S3 s3(Auth{"AKID", "secret"}, r);
    s3.SetClock(clock_);
    // The returned Bucket holds its own copy of the S3 client, so the local `s3` may go out of
    // scope.
    return s3.GetBucket("b");
  }

  // Guards every field below; the server handler and the test body both touch them.
  std::mutex mu;
  std::vector<std::string> lines;  // request lines
  std::map<int, std::string> parts;
  std::string completed;
  bool omit_etag = false;

 private:
  void Serve(int fd) {
    std::string head, body;
    while (ReadRequest(fd, head, body)) {
      // The route is chosen from the request line alone, the first line of the head.
      std::string reply = Answer(head.substr(0, head.find("\r\n")), head, body);
      if (!WriteAll(fd, reply)) return;
    }
  }

  std::string Answer(const std::string& line, const std::string& head, const std::string& body) {
    std::lock_guard<std::mutex> lock(mu);
    lines.push_back(line);
    std::smatch m;
    // Lists only an upload of "other", so Find for "big" finds no match and falls through to Init.
    if (line.starts_with("GET /b/?") && line.find("uploads") != std::string::npos) {
      return Reply(200,
                   "<ListMultipartUploadsResult><Upload><Key>other</Key><UploadId>u0</UploadId>"
                   "</Upload><IsTruncated>false</IsTruncated></ListMultipartUploadsResult>");
    }
    if (line.starts_with("POST /b/big?uploads")) {
      return Reply(200,
                   "<InitiateMultipartUploadResult><UploadId>u1</UploadId>"
                   "</InitiateMultipartUploadResult>");
    }
    // The pattern expects the query parameters in name order (partNumber before uploadId) and a
    // space after them, which rules out longer query strings.
    if (std::regex_search(line, m, std::regex("^PUT /b/big\\?partNumber=(\\d+)&uploadId=u1 "))) {
      int n = std::stoi(m[1]);
      std::string md5 = base::Base64(base::Md5(body));
      // A part whose Content-MD5 does not match its body is refused, as S3 does.
      if (head.find("\r\nContent-MD5: " + md5 + "\r\n") == std::string::npos) {
        return Reply(400, "<Error><Code>BadDigest</Code></Error>");
      }
      parts[n] = body;
      std::string etag = "\"" + base::Hex(base::Md5(body)) + "\"";
      // The ETag is the quoted hex MD5 of the stored body, the same form PutAll computes, so later
      // listings let it match; `omit_etag` drops the header to test the missing-ETag error.
      return Reply(200, "", omit_etag ? "" : "ETag: " + etag + "\r\n");
    }
    if (std::regex_search(line, m,
                          std::regex("^GET /b/big\\?max-parts=1000(&part-number-marker="
                                     "(\\d+))?&uploadId=u1 "))) {
      int after = m[2].matched ? std::stoi(m[2]) : 0;
      std::string xml = "<ListPartsResult>";
      int listed = 0;
      int last = after;
      for (auto& [n, data] : parts) {
        // Pages of at most two parts after the marker. Example: with parts {1, 2, 3} and no
        // marker, parts 1 and 2 are listed with marker 2 and IsTruncated true; the next request
        // from 2 lists part 3 with IsTruncated false.
        if (n <= after || listed == 2) continue;
        xml += "<Part><PartNumber>" + std::to_string(n) + "</PartNumber><ETag>\"" +
               base::Hex(base::Md5(data)) + "\"</ETag><Size>" + std::to_string(data.size()) +
               "</Size></Part>";
        ++listed;
        last = n;
      }
      bool more = parts.upper_bound(last) != parts.end();
      xml += std::string("<IsTruncated>") + (more ? "true" : "false") +
             "</IsTruncated><NextPartNumberMarker>" + std::to_string(last) +
             "</NextPartNumberMarker></ListPartsResult>";
      return Reply(200, xml);
    }
    if (line.starts_with("POST /b/big?uploadId=u1 ")) {
      completed = body;
      return Reply(200, "<CompleteMultipartUploadResult/>");
    }
    if (line.starts_with("DELETE /b/big?uploadId=u1 ")) return Reply(204, "");
    // Any unrouted request fails with its own request line as the message, so a test failure shows
    // what was sent.
    return Reply(400, "<Error><Code>Unexpected</Code><Message>" + line + "</Message></Error>");
  }

  testing::JumpClock clock_;
  // Declared last, so it is destroyed first, while the state its handler uses is still alive.
  TestServer server_;
};

TEST(MultiTest, UploadResumesAndCompletesInOrder) {
  MultipartPeer peer;
  Bucket b = peer.MakeBucket();
  // The listing only knows "other", so this goes on to Init and gets the peer's fixed id "u1".
  auto m = Multi::Find(b, "big", "application/octet-stream", kPrivate);
  ASSERT_TRUE(m.ok()) << m.status().message();
  EXPECT_EQ(m->UploadId(), "u1");

  std::string data = "aaaaabbbbbcccccddddde";  // five parts of 5 bytes, the last of 1
  // Part 2 is already held with this content, part 3 with other content.
  {
    std::lock_guard<std::mutex> lock(peer.mu);
    // Preloaded before PutAll, which lists the held parts once at its start.
    peer.parts[2] = "bbbbb";
    peer.parts[3] = "xxxxx";
  }
  auto parts = m->PutAll(data, 5);
  ASSERT_TRUE(parts.ok()) << parts.status().message();
  ASSERT_EQ(parts->size(), 5u);
  {
    std::lock_guard<std::mutex> lock(peer.mu);
    // Part 3 was held with different content, so it was sent again and replaced.
    EXPECT_EQ(peer.parts[3], "ccccc");
    EXPECT_EQ(peer.parts[5], "e");
    int puts = 0;
    for (const std::string& l : peer.lines) puts += l.starts_with("PUT ");
    // Parts 1, 3, 4 and 5 are sent; part 2 matches by number, ETag and size and is reused.
    EXPECT_EQ(puts, 4) << "part 2 was already held";
  }
  std::vector<Part> shuffled = {(*parts)[3], (*parts)[0], (*parts)[4], (*parts)[2], (*parts)[1]};
  // A Status converts to true on failure, so ASSERT_FALSE means the completion succeeded.
  ASSERT_FALSE(m->Complete(shuffled));
  std::lock_guard<std::mutex> lock(peer.mu);
  std::string want = "<CompleteMultipartUpload>";
  for (int n = 1; n <= 5; ++n) {
    want += "<Part><PartNumber>" + std::to_string(n) + "</PartNumber><ETag>" +
            (*parts)[n - 1].ETag + "</ETag></Part>";
  }
  // The completion body must list all five parts in number order with their ETags as returned,
  // despite the shuffled input.
  EXPECT_EQ(peer.completed, want + "</CompleteMultipartUpload>");
}

TEST(MultiTest, PartWithoutETagAndAbort) {
  MultipartPeer peer;
  peer.omit_etag = true;
  Bucket b = peer.MakeBucket();
  auto m = Multi::Init(b, "big", "text/plain", kPrivate);
  ASSERT_TRUE(m.ok()) << m.status().message();
  auto part = m->PutPart(1, "abc");
  ASSERT_FALSE(part.ok());
  EXPECT_EQ(part.status().message(), "part upload succeeded with no ETag");
  // The peer answers the DELETE with 204, which counts as success.
  EXPECT_FALSE(m->Abort());
}

}  // namespace
}  // namespace hv::amz::multi_test
