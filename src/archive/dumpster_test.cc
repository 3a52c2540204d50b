/*
 * Runs the archive against Peer, a loopback HTTP server that records every request and answers
 * each one with a scripted reply. The tests cover the payload's JSON form, Dump's object name,
 * body and headers, the checks DumpToS3 makes before it sends anything, List paging and the lazy
 * fetch of entries. The server handles connections through Serve, so tests read what it saw
 * through seen() once a call has returned. Gzip and the decode limit are checked directly on
 * DecodeObject, with no server.
 */
#include "archive/dumpster.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/gzip.h"
#include "support/loopback_server.h"

namespace hv::archive::dumpster_test {
namespace {

using test_support::ReadRequest;
using test_support::TestServer;
using test_support::WriteAll;

// A value unlikely to appear by chance, so a test can search request heads and error texts for it.
constexpr char kSecret[] = "the-dump-secret-value";

// One recorded request: the request line, the whole head (request line included) and the body.
struct Seen {
  std::string line;
  std::string head;
  std::string body;
};

// A minimal response. Content-Length lets the client read exactly the body, and 0 for an empty
// one; the reason phrase is arbitrary.
std::string Reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A scripted S3 peer that records every request.
class Peer {
 public:
  using Answer = std::function<std::string(const Seen&)>;
  // server_ is declared last, so it is built after the members Serve uses and destroyed before
  // them.
  explicit Peer(Answer answer)
      : answer_(std::move(answer)), server_([this](int fd) { Serve(fd); }) {}

  // Passed as the endpoint override, so every S3 request goes to this server.
  std::string Endpoint() const { return "http://" + server_.Address(); }
  // Bucket "arch", which is why every expected request path starts with "/arch/".
  S3Dumpster Dumpster() const { return S3Dumpster::New("arch", "AKID", kSecret, Endpoint()); }
  // Returns a copy under the lock, because Serve appends from the server's side.
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }

 private:
  // Serves requests on one connection until a read or a write fails.
  void Serve(int fd) {
    std::string head, body;
    while (ReadRequest(fd, head, body)) {
      // The request line is the head up to its first CRLF.
      Seen s{head.substr(0, head.find("\r\n")), head, body};
      {
        std::lock_guard<std::mutex> lock(mu_);
        // The request is recorded before the answer is written, so a test that has its response
        // also sees the request.
        seen_.push_back(s);
      }
      if (!WriteAll(fd, answer_(s))) return;
    }
  }

  Answer answer_;
  std::mutex mu_;
  std::vector<Seen> seen_;
  TestServer server_;
};

// Host 7 has no series and host 8 has two. DumpToS3 takes its time stamp, 1700000040, from host
// 8's first series because host 7 has none.
std::vector<records::HostMetrics> Batch() {
  return {{7, {}}, {8, {{"cpu.user", 1700000040, {{0, 1.5}, {1, 2}}}, {"mem", 1700000100, {}}}}};
}

// Exact text: top-level keys in field order, and the metrics in their own lower-case keys; the
// integral value 2 is written without a fraction. Decoding the text again must give back every
// field.
TEST(ArchivePayloadTest, JsonKeysInFieldOrder) {
  Payload p{"https://api.example.com/v1", "tok", 42, Batch()};
  auto text = EncodePayload(p);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "{\"Endpoint\":\"https://api.example.com/v1\",\"Token\":\"tok\",\"OSHostID\":42,"
            "\"Metrics\":[{\"host\":7,\"metrics\":[]},{\"host\":8,\"metrics\":[{\"name\":"
            "\"cpu.user\",\"startts\":1700000040,\"points\":[{\"X\":0,\"Y\":1.5},{\"X\":1,\"Y\":"
            "2}]},{\"name\":\"mem\",\"startts\":1700000100,\"points\":[]}]}]}");
  auto back = DecodePayload(*text);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->Endpoint, p.Endpoint);
  EXPECT_EQ(back->Token, p.Token);
  EXPECT_EQ(back->OSHostID, 42u);
  EXPECT_EQ(back->Metrics, p.Metrics);
}

TEST(ArchivePayloadTest, Decoding) {
  struct Case {
    const char* what;
    const char* json;
    const char* error;  // nullptr = decodes
  };
  // A nullptr error means the case must decode. Otherwise only the message's prefix is compared.
  const Case cases[] = {
      {"keys in any case, unknown keys ignored",
       "{\"endpoint\":\"e\",\"TOKEN\":\"t\",\"oshostid\":5,\"extra\":[1],\"metrics\":[]}", nullptr},
      {"empty metrics are valid", "{\"Metrics\":[]}", nullptr},
      {"missing metrics", "{\"Endpoint\":\"e\"}", "Invalid json structure"},
      {"null metrics", "{\"Metrics\":null}", "Invalid json structure"},
      {"not JSON", "{\"Metrics\":", "json: "},
      {"not an object", "[1,2]", "json: cannot unmarshal array into the archive field payload"},
      {"host id out of range", "{\"OSHostID\":4294967296,\"Metrics\":[]}",
       "json: cannot unmarshal number into the archive field OSHostID"},
      {"metrics not a list", "{\"Metrics\":{}}",
       "json: cannot unmarshal object into the archive field Metrics"},
  };
  // "not JSON" pins only the "json: " prefix, leaving the parser's own detail free.
  for (const Case& c : cases) {
    auto p = DecodePayload(c.json);
    if (c.error == nullptr) {
      EXPECT_TRUE(p.ok()) << c.what << ": " << p.error().message();
    } else {
      ASSERT_FALSE(p.ok()) << c.what;
      EXPECT_TRUE(p.error().message().starts_with(c.error))
          << c.what << ": " << p.error().message();
    }
  }
  // Checks that keys of any case are also assigned to their fields, not only accepted.
  auto p = DecodePayload("{\"endpoint\":\"e\",\"TOKEN\":\"t\",\"oshostid\":5,\"metrics\":[]}");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->Endpoint, "e");
  EXPECT_EQ(p->Token, "t");
  EXPECT_EQ(p->OSHostID, 5u);
}

// The name is built from the time stamp and the SHA-256 of the gzip body. The body carries no
// modification time, so the same payload always gives the same name.
TEST(ArchiveDumpTest, ObjectNameBodyAndHeaders) {
  Peer peer([](const Seen&) { return Reply(200, ""); });
  S3Dumpster d = peer.Dumpster();
  DumpOutcome first = d.Dump("1700000040", "https://api/v1", "tok", 9, Batch());
  // A Status that tests false is success; its message is printed when it is not.
  ASSERT_FALSE(first.status) << first.status.message();
  DumpOutcome second = d.Dump("1700000040", "https://api/v1", "tok", 9, Batch());
  EXPECT_EQ(second.name, first.name) << "the same payload replaces its object";

  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u);
  const std::string& body = seen[0].body;
  // The digest is computed over the body as the server received it.
  EXPECT_EQ(first.name, "dump-1700000040-" + Sha(body) + ".json.gz");
  EXPECT_EQ(seen[0].line, "PUT /arch/" + first.name + " HTTP/1.1");
  EXPECT_NE(seen[0].head.find("\r\nContent-Type: application/x-gzip\r\n"), std::string::npos);
  EXPECT_NE(seen[0].head.find("\r\nx-amz-acl: private\r\n"), std::string::npos);
  // The head must carry the key id and a signature, never the secret itself.
  EXPECT_EQ(seen[0].head.find(kSecret), std::string::npos);
  // One gzip member: no name, comment or modification time.
  ASSERT_GE(body.size(), 18u);
  // The gzip magic bytes followed by the deflate method.
  EXPECT_EQ(body.substr(0, 3), std::string("\x1f\x8b\x08", 3));
  EXPECT_EQ(body[3], 0) << "flags";
  EXPECT_EQ(body.substr(4, 4), std::string(4, '\0')) << "modification time";
  // 1 MiB is far more than this batch expands to.
  auto plain = base::Gunzip(body, 1 << 20);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(*plain, EncodePayload(Payload{"https://api/v1", "tok", 9, Batch()}).value());
  EXPECT_EQ(Sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The server answers 403 with an S3 XML error. The message asserted below is the text of its
// Message element.
TEST(ArchiveDumpTest, UploadFailureKeepsTheNameAndHidesTheSecret) {
  Peer peer([](const Seen&) {
    return Reply(403,
                 "<Error><Code>SignatureDoesNotMatch</Code><Message>The request signature "
                 "we calculated does not match</Message></Error>");
  });
  DumpOutcome out = peer.Dumpster().Dump("5", "u", "t", 1, Batch());
  EXPECT_TRUE(out.name.starts_with("dump-5-"));
  EXPECT_EQ(out.status.message(), "The request signature we calculated does not match");
  // A failed PUT is not sent a second time.
  EXPECT_EQ(peer.seen().size(), 1u) << "an upload is never retried";

  // The fields are positional: bucket, key, secret, endpoint, API URI, token and host id.
  DumpOptions o{"arch", "AKID", kSecret, peer.Endpoint(), "u", "t", 1};
  auto r = DumpToS3(o, Batch());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message().find(kSecret), std::string::npos);
}

TEST(ArchiveDumpTest, DumpToS3) {
  Peer peer([](const Seen&) { return Reply(200, ""); });
  const DumpOptions full{"arch",           "AKID", kSecret,     peer.Endpoint(),
                         "https://api/v1", "tok",  0x1234567890};
  // Clears bucket, key and secret in turn; each is enough to refuse.
  for (int missing = 0; missing < 3; ++missing) {
    DumpOptions o = full;
    (missing == 0 ? o.bucket : missing == 1 ? o.key : o.secret).clear();
    auto r = DumpToS3(o, Batch());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "dumpster not configured");
  }
  // Hosts without series count as empty. An empty batch also fails; its message is not checked.
  auto empty = DumpToS3(full, {{1, {}}, {2, {}}});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message(), "empty metrics array");
  EXPECT_FALSE(DumpToS3(full, {}).ok());
  EXPECT_TRUE(peer.seen().empty()) << "nothing is sent before the checks pass";

  // The time stamp comes from the first host that has series; the host id is cut to 32 bits.
  auto name = DumpToS3(full, Batch());
  ASSERT_TRUE(name.ok()) << name.error().message();
  EXPECT_TRUE(name->starts_with("dump-1700000040-")) << *name;
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 1u);
  auto plain = base::Gunzip(seen[0].body, 1 << 20);
  ASSERT_TRUE(plain.ok());
  auto p = DecodePayload(*plain);
  ASSERT_TRUE(p.ok());
  // 0x1234567890 keeps its low 32 bits, 0x34567890.
  EXPECT_EQ(p->OSHostID, 0x34567890u);
  EXPECT_EQ(p->Token, "tok");
  EXPECT_EQ(p->Endpoint, "https://api/v1");
}

// Seven-digit numbers, so the names sort in numeric order.
std::string ListXml(int first, int count) {
  std::string xml = "<ListBucketResult>";
  for (int i = first; i < first + count; ++i) {
    xml += "<Contents><Key>dump-" + std::to_string(1000000 + i) + "-x.json.gz</Key></Contents>";
  }
  return xml + "</ListBucketResult>";
}

// A page of exactly max-keys (1000) names makes List ask again with the last name as marker. The
// server's "marker=&" test matches only the first, empty-marker request, so the second one gets an
// empty page. The query parameters arrive sorted by name.
TEST(ArchiveListTest, ExactlyOneThousandTakesTwoRequests) {
  Peer peer([](const Seen& s) {
    return Reply(200,
                 s.line.find("marker=&") != std::string::npos ? ListXml(0, 1000) : ListXml(0, 0));
  });
  auto all = peer.Dumpster().List();
  ASSERT_TRUE(all.ok()) << all.status().message();
  ASSERT_EQ(all->size(), 1000u);
  EXPECT_EQ((*all)[999].Filename(), "dump-1000999-x.json.gz");
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].line, "GET /arch/?delimiter=&marker=&max-keys=1000&prefix=dump- HTTP/1.1");
  EXPECT_EQ(seen[1].line,
            "GET /arch/?delimiter=&marker=dump-1000999-x.json.gz&max-keys=1000&prefix=dump- "
            "HTTP/1.1");
}

// The server repeats the same page, so the second page's last name is the marker itself. The
// listing stops there, keeping both pages: 2 × 1000 = 2000 entries.
TEST(ArchiveListTest, FromATimeStampAndAServerThatDoesNotMoveOn) {
  Peer peer([](const Seen&) { return Reply(200, ListXml(0, 1000)); });  // always the same page
  auto listed = peer.Dumpster().ListFrom(1000000);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->size(), 2000u);
  auto seen = peer.seen();
  ASSERT_EQ(seen.size(), 2u) << "a page that does not pass the marker ends the listing";
  // ListFrom(1000000) starts after "dump-1000000-".
  EXPECT_NE(seen[0].line.find("marker=dump-1000000-&"), std::string::npos) << seen[0].line;
}

// Three objects: a gzip one, a plain JSON one and one with no Metrics key.
TEST(ArchiveEntryTest, FetchIsLazyAndDecodesBothForms) {
  std::string json =
      "{\"ENDPOINT\":\"https://api/v1\",\"token\":\"tok\",\"OSHostID\":3,"
      "\"Metrics\":[{\"host\":3,\"metrics\":[]}]}";
  std::string gz = base::Gzip(json).value();
  // The lambda holds json and gz by reference; both are declared before peer and so outlive it.
  Peer peer([&](const Seen& s) {
    if (s.line.starts_with("GET /arch/?")) {
      return Reply(200,
                   "<ListBucketResult><Contents><Key>dump-1-a.json.gz</Key></Contents><Contents>"
                   "<Key>dump-2-b.json</Key></Contents><Contents><Key>dump-3-c.json</Key>"
                   "</Contents></ListBucketResult>");
    }
    if (s.line.starts_with("GET /arch/dump-1-a.json.gz ")) return Reply(200, gz);
    if (s.line.starts_with("GET /arch/dump-2-b.json ")) return Reply(200, json);
    if (s.line.starts_with("GET /arch/dump-3-c.json ")) return Reply(200, "{\"Token\":\"t\"}");
    // Anything else, here the DELETE, gets 204 with no body.
    return Reply(204, "");
  });
  auto listed = peer.Dumpster().List();
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 3u);
  EXPECT_EQ(peer.seen().size(), 1u) << "listing fetches nothing";
  // The first accessor of each entry fetches it; the later ones use the kept payload.
  for (int i = 0; i < 2; ++i) {
    S3DumpsterEntry& e = (*listed)[i];
    auto endpoint = e.Endpoint();
    ASSERT_TRUE(endpoint.ok()) << e.Filename() << ": " << endpoint.status().message();
    EXPECT_EQ(*endpoint, "https://api/v1");
    EXPECT_EQ(*e.Token(), "tok");
    EXPECT_EQ(*e.OSHostID(), 3u);
    ASSERT_EQ(e.Metrics()->size(), 1u);
  }
  // One listing request plus one GET for each of the two entries.
  EXPECT_EQ(peer.seen().size(), 3u) << "one GET per entry";
  S3DumpsterEntry& broken = (*listed)[2];
  // The failed decode is not kept, so each accessor fetches again and reports the same error.
  EXPECT_EQ(broken.Token().status().message(), "Invalid json structure");
  EXPECT_EQ(broken.Metrics().status().message(), "Invalid json structure");
  // The 204 reply counts as success.
  ASSERT_FALSE(broken.Delete());
  EXPECT_EQ(peer.seen().back().line, "DELETE /arch/dump-3-c.json HTTP/1.1");
}

TEST(ArchiveEntryTest, CorruptObjects) {
  EXPECT_TRUE(DecodeObject("x.json.gz", "not gzip").error().message().starts_with("gzip: "));
  // A small object that expands beyond the limit is refused before it is all in memory.
  std::string bomb = base::Gzip(std::string(1 << 20, ' '), 9).value();
  EXPECT_LT(bomb.size(), 2000u);
  EXPECT_EQ(DecodeObject("x.json.gz", bomb, 1 << 16).error().message(),
            "gzip: content larger than 65536 bytes");
}

}  // namespace
}  // namespace hv::archive::dumpster_test
