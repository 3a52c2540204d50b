// The archive and the S3 client against a real S3 peer: s3rver (npm, 3.7.1) started on a free
// loopback port, over HTTP, over HTTPS with a throwaway CA, and through a SOCKS5 proxy.
//
// s3rver builds the header-signature string with an empty date line even when only "Date" is
// sent, so it would reject correctly signed requests; it runs with
// --allow-mismatched-signatures, and the signature bytes are pinned by the published example
// and the botocore comparison instead.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "amz/s3.h"
#include "amz/test_clock.h"
#include "archive/dumpster.h"
#include "net/http.h"
#include "support/child.h"
#include "support/peers.h"
#include "support/pki.h"
#include "support/temp_dir.h"

namespace hv::archive::s3rver_test {
namespace {

using test_support::TempDir;

constexpr char kKey[] = "S3RVER";
constexpr char kSecret[] = "S3RVER-dump-secret";
constexpr char kBucket[] = "hv-archive";

// s3rver over HTTP, or over HTTPS with `cert` and `key`.
test_support::S3rverOptions S3rverAt(const std::string& dir, const std::string& cert = "",
                                     const std::string& key = "") {
  return {.modules = HV_NPM_MODULES, .dir = dir, .cert_file = cert, .key_file = key};
}

std::vector<records::HostMetrics> Batch(uint32_t start) {
  return {{11, {}}, {12, {{"db.queries", start, {{0, 4}, {30, 1.25}}}}}};
}

amz::Bucket MakeBucket(const std::string& endpoint, const std::string& name,
                       runtime::Clock* clock = nullptr) {
  amz::Region region = amz::USEast();
  region.S3Endpoint = endpoint;
  amz::S3 s3(amz::Auth{kKey, kSecret}, region);
  if (clock != nullptr) s3.SetClock(*clock);
  return s3.GetBucket(name);
}

// Archives three batches through DumpToS3, reads them back and deletes one.
void RoundTrip(const std::string& endpoint) {
  ASSERT_FALSE(MakeBucket(endpoint, kBucket).PutBucket(amz::kPrivate));
  DumpOptions o{kBucket, kKey, kSecret, endpoint, "https://api.example.com/v1", "api-tok", 77};
  std::vector<std::string> names;
  for (uint32_t ts : {1700000040u, 1700000100u, 1700000160u}) {
    auto name = DumpToS3(o, Batch(ts));
    ASSERT_TRUE(name.ok()) << name.error().message();
    names.push_back(*name);
  }
  S3Dumpster d = S3Dumpster::New(kBucket, kKey, kSecret, endpoint);
  auto from = d.ListFrom(1700000100);
  ASSERT_TRUE(from.ok()) << from.status().message();
  ASSERT_EQ(from->size(), 2u);
  EXPECT_EQ((*from)[0].Filename(), names[1]);
  EXPECT_EQ((*from)[1].Filename(), names[2]);
  S3DumpsterEntry& e = (*from)[0];
  auto metrics = e.Metrics();
  ASSERT_TRUE(metrics.ok()) << metrics.status().message();
  EXPECT_EQ(*metrics, Batch(1700000100));
  EXPECT_EQ(*e.Token(), "api-tok");
  EXPECT_EQ(*e.Endpoint(), "https://api.example.com/v1");
  EXPECT_EQ(*e.OSHostID(), 77u);
  ASSERT_FALSE(e.Delete()) << "delete";
  auto all = d.List();
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].Filename(), names[0]);
}

TEST(S3rverTest, ArchiveOverHttpWithPagingAndErrorAnswers) {
  TempDir dir("hv-s3rver");
  test_support::S3rver peer(S3rverAt(dir.path()));
  ASSERT_TRUE(peer.Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
  std::string endpoint = "http://" + peer.Address();
  RoundTrip(endpoint);

  // More than one page: 1001 older plain-JSON objects before the two archives left.
  amz::Bucket b = MakeBucket(endpoint, kBucket);
  std::string body = EncodePayload(Payload{"e", "t", 1, Batch(1600000000)}).value();
  for (int i = 0; i < 1001; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "dump-1600000000-%04d.json", i);
    ASSERT_FALSE(b.Put(name, body, "application/json", amz::kPrivate)) << name;
  }
  S3Dumpster d = S3Dumpster::New(kBucket, kKey, kSecret, endpoint);
  auto all = d.List();
  ASSERT_TRUE(all.ok()) << all.status().message();
  ASSERT_EQ(all->size(), 1003u);
  EXPECT_EQ((*all)[999].Filename(), "dump-1600000000-0999.json");
  EXPECT_EQ((*all)[1000].Filename(), "dump-1600000000-1000.json");
  EXPECT_TRUE((*all)[1002].Filename().starts_with("dump-1700000160-"));
  auto plain = (*all)[1000].Metrics();
  ASSERT_TRUE(plain.ok()) << plain.status().message();
  EXPECT_EQ(*plain, Batch(1600000000));

  // Error answers come back with their code and message. The missing bucket is retried; an
  // injected clock lets the attempts pass without waiting.
  amz::testing::JumpClock clock(std::chrono::system_clock::now());  // S3 refuses skewed dates
  auto missing = MakeBucket(endpoint, "no-such-bucket", &clock).List("dump-", "", "", 1000);
  ASSERT_FALSE(missing.ok());
  ASSERT_NE(missing.status().s3(), nullptr) << missing.status().message();
  EXPECT_EQ(missing.status().s3()->Code, "NoSuchBucket");
  EXPECT_EQ(missing.status().s3()->StatusCode, 404);
  EXPECT_EQ(missing.status().message(), missing.status().s3()->Message);
  EXPECT_FALSE(missing.status().message().empty());

  auto no_key = b.GetReader("dump-1-none.json.gz");
  ASSERT_FALSE(no_key.ok());
  ASSERT_NE(no_key.status().s3(), nullptr) << no_key.status().message();
  EXPECT_EQ(no_key.status().s3()->Code, "NoSuchKey");
  EXPECT_FALSE(no_key.status().message().empty());
  S3DumpsterEntry gone("dump-1-none.json.gz", b);
  EXPECT_EQ(gone.Token().status().s3()->Code, "NoSuchKey");
}

// s3rver without --allow-mismatched-signatures: the archive's version 4 requests are all
// accepted (put, list page by page, get, delete).
TEST(S3rverTest, VersionFourSignaturesAreCheckedByThePeer) {
  TempDir dir("hv-s3rver");
  test_support::S3rverOptions options = S3rverAt(dir.path());
  options.check_signatures = true;
  test_support::S3rver peer(options);
  ASSERT_TRUE(peer.Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
  const std::string endpoint = "http://" + peer.Address();
  constexpr char kPeerSecret[] = "S3RVER";  // the only account of a checking s3rver
  amz::Region region = amz::USEast();
  region.S3Endpoint = endpoint;
  amz::S3 s3(amz::Auth{kKey, kPeerSecret}, region);
  s3.SetSignature(amz::S3Signature::kV4);
  ASSERT_FALSE(s3.GetBucket(kBucket).PutBucket(amz::kPrivate));

  DumpOptions o{kBucket, kKey, kPeerSecret, endpoint, "https://api.example.com/v1", "api-tok", 77};
  ASSERT_EQ(o.signature, amz::S3Signature::kV4);  // the archive's default
  std::vector<std::string> names;
  for (uint32_t ts : {1700000040u, 1700000100u, 1700000160u, 1700000220u, 1700000280u}) {
    auto name = DumpToS3(o, Batch(ts));
    ASSERT_TRUE(name.ok()) << name.error().message();
    names.push_back(*name);
  }

  // Two keys a page, each page after the last key of the one before.
  amz::Bucket b = s3.GetBucket(kBucket);
  std::vector<std::string> listed;
  std::string marker;
  int pages = 0;
  for (; pages < 10; ++pages) {
    auto page = b.List("dump-", "", marker, 2);
    ASSERT_TRUE(page.ok()) << page.status().message();
    for (const amz::Key& k : page->Contents) listed.push_back(k.Name);
    if (!page->IsTruncated) break;
    marker = listed.back();
  }
  EXPECT_EQ(listed, names);
  EXPECT_EQ(pages, 2);

  S3Dumpster d = S3Dumpster::New(kBucket, kKey, kPeerSecret, endpoint);
  auto from = d.ListFrom(1700000220);
  ASSERT_TRUE(from.ok()) << from.status().message();
  ASSERT_EQ(from->size(), 2u);
  auto metrics = (*from)[0].Metrics();
  ASSERT_TRUE(metrics.ok()) << metrics.status().message();
  EXPECT_EQ(*metrics, Batch(1700000220));
  ASSERT_FALSE((*from)[0].Delete()) << "delete";
  auto all = d.List();
  ASSERT_TRUE(all.ok()) << all.status().message();
  EXPECT_EQ(all->size(), 4u);

  // s3rver 3.7.1 parses a version 4 Authorization header (credential, scope, signed headers)
  // and refuses an unknown access key, but does not compute version 4 signatures itself; the
  // signature bytes of these request shapes are checked against botocore
  // (archive_signature_test.cc).
  auto refused = S3Dumpster::New(kBucket, "NOT-A-KEY", kPeerSecret, endpoint).List();
  ASSERT_FALSE(refused.ok());
  ASSERT_NE(refused.status().s3(), nullptr) << refused.status().message();
  EXPECT_EQ(refused.status().s3()->Code, "InvalidAccessKeyId");
}

TEST(S3rverTest, ArchiveOverHttps) {
  test_support::TestPki pki("hv-s3rver-pki");
  ASSERT_TRUE(pki.MakeLoopbackServer());
  pki.TrustCa("ca");
  TempDir dir("hv-s3rver");
  test_support::S3rver peer(S3rverAt(dir.path(), pki.Path("server.pem"), pki.Path("server.key")));
  ASSERT_TRUE(peer.Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
  RoundTrip("https://" + peer.Address());
}

TEST(S3rverTest, ArchiveThroughSocks5) {
  if (!test_support::HaveProgram(test_support::Microsocks::kProgram)) {
    FAIL() << "microsocks is not installed (scripts/install-deps.sh)";
  }
  TempDir dir("hv-s3rver");
  test_support::S3rver peer(S3rverAt(dir.path()));
  ASSERT_TRUE(peer.Ready()) << "s3rver did not start (run scripts/install-deps.sh)";
  std::string log = dir.Path("microsocks.log");
  test_support::Microsocks socks({.user = "hvu", .password = "hvp", .log_file = log});
  ASSERT_TRUE(socks.Ready());
  ASSERT_FALSE(net::NetSetup("socks5://hvu:hvp@" + socks.Address(), false));
  RoundTrip("http://" + peer.Address());
  EXPECT_FALSE(net::NetSetup("", false));
  EXPECT_NE(test_support::ReadFile(log).find(std::to_string(peer.port())), std::string::npos)
      << "the requests did not pass the proxy: " << test_support::ReadFile(log);
}

}  // namespace
}  // namespace hv::archive::s3rver_test
