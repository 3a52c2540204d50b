/*
 * Checks the binary protocol from bytes to batch. DecodeObservationsBin is tried on hand-built and
 * corrupt messages, GetBinaryMsg on streams cut at every kind of boundary, and FdByteReader on a
 * real socket pair. Message builds well-formed messages whose size and count can be overridden.
 * ScriptedReader replays a list of reads and errors, so framing can be tested without sockets.
 * Each decode failure is checked for its exact text and for leaving the batch as it was.
 */
#include "ingest/binary_msg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hv::ingest {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `width` bytes of v, most significant first: Put(b, 0x0102, 2) appends 0x01 then
// 0x02.
void Put(Bytes& b, uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Rec {
  double value;
  uint8_t type;
  std::string name;
};

// A message with a correct size field and record count unless overridden.
Bytes Message(uint64_t host, uint32_t ts, const std::vector<Rec>& recs,
              std::optional<uint16_t> count = std::nullopt,
              std::optional<uint16_t> size = std::nullopt) {
  Bytes b;
  // A placeholder for the size, written at the end once the length is known.
  Put(b, 0, 2);
  Put(b, count.value_or(static_cast<uint16_t>(recs.size())), 2);
  Put(b, host, 8);
  Put(b, ts, 4);
  for (const Rec& r : recs) {
    Put(b, std::bit_cast<uint64_t>(r.value), 8);
    b.push_back(r.type);
    // The length is one byte, so names longer than 255 do not fit; the tests go up to exactly 255.
    b.push_back(static_cast<uint8_t>(r.name.size()));
    b.insert(b.end(), r.name.begin(), r.name.end());
  }
  // An overridden size is written as given, which lets a test send a size field that disagrees
  // with the bytes.
  const uint16_t s = size.value_or(static_cast<uint16_t>(b.size()));
  b[0] = static_cast<uint8_t>(s >> 8);
  b[1] = static_cast<uint8_t>(s);
  return b;
}

// One gauge named cpu with value 2.5 for host 1 at second 1500000000.
const Bytes kExample = {0x00, 0x1d, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x01, 0x59, 0x68, 0x2f, 0x00, 0x40, 0x04, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x67, 0x03, 0x63, 0x70, 0x75};

TEST(DecodeObservationsBinTest, DecodesTheReferenceMessage) {
  Batch batch;
  ASSERT_FALSE(DecodeObservationsBin(kExample, batch));
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(batch[0].Host, 1u);
  EXPECT_EQ(batch[0].Name, "cpu");
  EXPECT_EQ(batch[0].Value, 2.5);
  EXPECT_EQ(batch[0].Type, 'g');
  EXPECT_EQ(batch[0].Timestamp, telemetry::Ts(1500000000));
}

TEST(DecodeObservationsBinTest, ReadsEveryFieldBigEndianInRecordOrder) {
  // A host and second whose bytes all differ catch any field read in the wrong byte order. The
  // records cover a negative value, an empty name and the 255-byte maximum name.
  const Bytes msg =
      Message(0x0102030405060708ull, 0xF1F2F3F4u,
              {{-0.125, 'c', "a.b"}, {1e300, 'd', ""}, {3, 'g', std::string(255, 'n')}});
  Batch batch;
  ASSERT_FALSE(DecodeObservationsBin(msg, batch));
  ASSERT_EQ(batch.size(), 3u);
  const Rec want[] = {{-0.125, 'c', "a.b"}, {1e300, 'd', ""}, {3, 'g', std::string(255, 'n')}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(batch[i].Host, 0x0102030405060708ull);
    EXPECT_EQ(batch[i].Timestamp, telemetry::Ts(0xF1F2F3F4u));
    EXPECT_EQ(batch[i].Value, want[i].value);
    EXPECT_EQ(batch[i].Type, static_cast<char>(want[i].type));
    EXPECT_EQ(batch[i].Name, want[i].name);
  }
}

TEST(DecodeObservationsBinTest, DecodesAMessageFillingTheReceiveBuffer) {
  // 16 header bytes, 246 records of 10 + 255 bytes (65190) and one of 10 + 54 (64) make exactly
  // 65270, kBinaryBufferSize.
  std::vector<Rec> recs(246, Rec{1, 'c', std::string(255, 'm')});
  recs.push_back(Rec{2, 'g', std::string(54, 'z')});
  const Bytes msg = Message(5, 6, recs);
  ASSERT_EQ(msg.size(), kBinaryBufferSize);
  Batch batch;
  ASSERT_FALSE(DecodeObservationsBin(msg, batch));
  ASSERT_EQ(batch.size(), 247u);
  EXPECT_EQ(batch[246].Name, std::string(54, 'z'));
  EXPECT_EQ(batch[246].Value, 2);
}

struct BadMessage {
  std::string name;
  Bytes msg;
  std::string message;
};

TEST(DecodeObservationsBinTest, RejectsCorruptMessagesWithTheirMessage) {
  Bytes wrong_type = kExample;
  // Offset 24 is the first record's type byte (16 header bytes plus 8 value bytes), and 25 is its
  // name length.
  wrong_type[24] = 't';
  Bytes high_type = kExample;
  high_type[24] = 0xFF;
  Bytes name_past_end = kExample;
  // The message is 29 bytes, so 3 name bytes follow offset 25, and a length of 4 runs one past the
  // end.
  name_past_end[25] = 4;
  // Header plus one zero byte with size 17: one byte is too few for a record header, so the loop
  // never runs and the byte is left over.
  Bytes stray = Bytes(kExample.begin(), kExample.begin() + 16);
  stray.push_back(0);
  stray[1] = 17;
  Bytes tail = Message(1, 1, {{1, 'c', "x"}, {2, 'c', "y"}});
  tail.insert(tail.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Two records of 11 bytes after the 16-byte header, plus 9 bytes, give 47, which fits the low
  // size byte. The 9 bytes are fewer than a record header.
  tail[1] = static_cast<uint8_t>(tail.size());
  // The huge count passes through the reserve bound and fails only at the count check. The last
  // case fails on its second record after the first was already appended.
  const BadMessage cases[] = {
      {"empty", {}, "Payload is smaller than binary header length, not a valid message."},
      {"header only", Bytes(kExample.begin(), kExample.begin() + 16),
       "Payload is smaller than binary header length, not a valid message."},
      {"size field too large", Message(1, 1, {{2.5, 'g', "cpu"}}, std::nullopt, 30),
       "header specifies payload size 30 but payload is 29 bytes, corrupt data!"},
      {"size field too small", Message(1, 1, {{2.5, 'g', "cpu"}}, std::nullopt, 20),
       "header specifies payload size 20 but payload is 29 bytes, corrupt data!"},
      {"timer type", wrong_type, "Invalid metric type received: t"},
      {"non-ASCII type", high_type, "Invalid metric type received: \xC3\xBF"},
      {"header and stray byte", stray,
       "Incomplete sample decoded: Additional bytes remaining in payload."},
      {"name past the end", name_past_end,
       "Incomplete sample decoded: Additional bytes remaining in payload."},
      {"short trailing bytes", tail,
       "Incomplete sample decoded: Additional bytes remaining in payload."},
      {"count too high", Message(1, 1, {{2.5, 'g', "cpu"}}, 2),
       "header specifies 2 observations but sample has 1, corrupt data!"},
      {"count too low", Message(1, 1, {{1, 'c', "a"}, {2, 'c', "b"}}, 0),
       "header specifies 0 observations but sample has 2, corrupt data!"},
      {"huge count", Message(1, 1, {{1, 'c', "a"}}, 65535),
       "header specifies 65535 observations but sample has 1, corrupt data!"},
      {"bad type after good records", Message(1, 1, {{1, 'c', "a"}, {2, 'x', "b"}}),
       "Invalid metric type received: x"},
  };
  for (const BadMessage& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch;
    // The entry added before the failed message must survive alone, and the batch must still take
    // entries afterwards.
    batch.Add(7, "kept", 1, 'g', telemetry::Ts(3));
    const base::Error err = DecodeObservationsBin(c.msg, batch);
    EXPECT_EQ(err.message(), c.message);
    // Nothing of a failed message reaches the batch, not even its good records.
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].Name, "kept");
    batch.Add(8, "next", 2, 'g', telemetry::Ts(3));
    EXPECT_EQ(batch[1].Name, "next");
  }
}

// A stream fed from a script: each step hands out up to its bytes (a short read when the
// caller asks for more), or fails with its error; after the script the stream has ended.
class ScriptedReader : public ByteReader {
 public:
  // A step with an error fails the read that reaches it. Otherwise its bytes are handed out over
  // as many reads as the caller's spans need.
  struct Step {
    Bytes bytes;
    std::string error;
  };
  explicit ScriptedReader(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  base::Result<size_t> Read(std::span<uint8_t> buf) override {
    // Enforces the ByteReader precondition that each read asks for at least one byte.
    EXPECT_FALSE(buf.empty());
    if (steps_.empty()) return size_t{0};
    Step& s = steps_.front();
    if (!s.error.empty()) {
      // Copied before pop_front destroys the step.
      std::string e = s.error;
      steps_.pop_front();
      return base::Error(e);
    }
    const size_t n = std::min(buf.size(), s.bytes.size());
    std::memcpy(buf.data(), s.bytes.data(), n);
    // What the caller did not take stays at the front for the next read.
    s.bytes.erase(s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(n));
    if (s.bytes.empty()) steps_.pop_front();
    return n;
  }

 private:
  std::deque<Step> steps_;
};

// Half-open: bytes from `from` up to but not including `to`.
Bytes Slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(to));
}

std::vector<ScriptedReader::Step> OneByteAtATime(const Bytes& b) {
  std::vector<ScriptedReader::Step> steps;
  for (uint8_t x : b) steps.push_back({{x}, ""});
  return steps;
}

TEST(GetBinaryMsgTest, ReturnsWholeMessagesHoweverTheyAreCut) {
  const Bytes m1 = kExample;
  const Bytes m2 = Message(9, 10, {{1, 'c', "a"}, {2, 'd', "bb"}});
  Bytes both = m1;
  both.insert(both.end(), m2.begin(), m2.end());
  // Cut 10 falls in m1's header. Cut 31 falls 2 bytes into m2, since m1 is 29 bytes, so one read
  // ends m1 and also carries m2's size field.
  const struct {
    std::string name;
    std::vector<ScriptedReader::Step> steps;
  } cases[] = {
      {"back to back in one piece", {{both, ""}}},
      {"each message alone", {{m1, ""}, {m2, ""}}},
      {"size bytes split", {{Slice(both, 0, 1), ""}, {Slice(both, 1, both.size()), ""}}},
      {"body split",
       {{Slice(both, 0, 10), ""}, {Slice(both, 10, 31), ""}, {Slice(both, 31, both.size()), ""}}},
      {"one byte at a time", OneByteAtATime(both)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReader conn(c.steps);
    // One buffer serves both messages; each call writes its message from byte 0.
    Bytes buf(kBinaryBufferSize);
    for (const Bytes& want : {m1, m2}) {
      base::Result<size_t> n = GetBinaryMsg(conn, buf);
      ASSERT_TRUE(n.ok()) << n.error().message();
      ASSERT_EQ(*n, want.size());
      EXPECT_EQ(Slice(buf, 0, *n), want);
    }
    // After both messages the stream ends on a boundary, which is reported as "EOF" rather than as
    // a failure inside a message.
    base::Result<size_t> end = GetBinaryMsg(conn, buf);
    ASSERT_FALSE(end.ok());
    EXPECT_EQ(end.error().message(), "EOF");
  }
}

TEST(GetBinaryMsgTest, ReportsFramingFailures) {
  const Bytes m = kExample;  // 29 bytes
  // The buffer size is part of each case. A size of 0 fails before any read. Sizes 1 and 28 show
  // that a buffer too small even for the size field gets the same too-small error as one too small
  // for the body.
  const struct {
    std::string name;
    std::vector<ScriptedReader::Step> steps;
    size_t buffer;
    std::string message;
  } cases[] = {
      {"empty buffer", {{m, ""}}, 0, "empty buffer provided."},
      {"stream ended", {}, 100, "EOF"},
      {"stream ended inside the size", {{{0x00}, ""}}, 100, "unexpected EOF"},
      {"read error before the size",
       {{{}, "read: Connection reset by peer"}},
       100,
       "read: Connection reset by peer"},
      {"read error inside the size",
       {{{0x00}, ""}, {{}, "read: Bad file descriptor"}},
       100,
       "read: Bad file descriptor"},
      {"size 0", {{{0x00, 0x00, 0x01}, ""}}, 100, "message header read has invalid payload."},
      {"size 2", {{{0x00, 0x02, 0x01}, ""}}, 100, "message header read has invalid payload."},
      {"size beyond buffer", {{m, ""}}, 28, "buffer is too small for message size 29"},
      {"size 65271",
       {{{0xFE, 0xF7}, ""}},
       kBinaryBufferSize,
       "buffer is too small for message size 65271"},
      {"buffer of one byte", {{m, ""}}, 1, "buffer is too small for message size 29"},
      {"stream ended inside the body",
       {{Slice(m, 0, 20), ""}},
       100,
       "message truncated, read 20 bytes of 29 needed."},
      {"stream ended after the size",
       {{Slice(m, 0, 2), ""}},
       100,
       "message truncated, read 2 bytes of 29 needed."},
      {"read error inside the body",
       {{Slice(m, 0, 7), ""}, {{}, "read: timeout"}},
       100,
       "message truncated, read 7 bytes of 29 needed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReader conn(c.steps);
    // The counts in the truncation texts include the two size bytes, so ending right after them
    // reads 2 of 29.
    Bytes buf(c.buffer);
    base::Result<size_t> n = GetBinaryMsg(conn, buf);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().message(), c.message);
  }
}

TEST(GetBinaryMsgTest, SizeThreeIsTheSmallestFrame) {
  // The framing accepts it; the decoder then refuses it as too short.
  ScriptedReader conn({{{0x00, 0x03, 0xAB}, ""}});
  Bytes buf(16);
  base::Result<size_t> n = GetBinaryMsg(conn, buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 3u);
  Batch batch;
  EXPECT_EQ(DecodeObservationsBin(std::span(buf.data(), *n), batch).message(),
            "Payload is smaller than binary header length, not a valid message.");
}

TEST(FdByteReaderTest, ReadsMessagesFromASocketUntilTheEnd) {
  int fds[2];
  // A connected stream socket pair. Both messages are written before reading, and shutting down
  // the write side makes the reader see the end after them.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const Bytes m2 = Message(2, 3, {{4, 'd', "x"}});
  ASSERT_EQ(write(fds[1], kExample.data(), kExample.size()), static_cast<ssize_t>(kExample.size()));
  ASSERT_EQ(write(fds[1], m2.data(), m2.size()), static_cast<ssize_t>(m2.size()));
  ASSERT_EQ(shutdown(fds[1], SHUT_WR), 0);

  FdByteReader conn(fds[0]);
  Bytes buf(kBinaryBufferSize);
  Batch batch;
  // Reads until the framing reports the clean end, decoding each message from the same buffer.
  for (;;) {
    base::Result<size_t> n = GetBinaryMsg(conn, buf);
    if (!n.ok()) {
      EXPECT_EQ(n.error().message(), "EOF");
      break;
    }
    ASSERT_FALSE(DecodeObservationsBin(std::span(buf.data(), *n), batch));
  }
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0].Name, "cpu");
  EXPECT_EQ(batch[1].Name, "x");
  EXPECT_EQ(batch[1].Host, 2u);
  close(fds[0]);
  close(fds[1]);
}

TEST(FdByteReaderTest, ReportsAFailedRead) {
  // Descriptor -1 makes read fail with EBADF, whose system text the reader reports after "read: ".
  FdByteReader conn(-1);
  Bytes buf(16);
  base::Result<size_t> n = GetBinaryMsg(conn, buf);
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error().message(), "read: Bad file descriptor");
}

}  // namespace
}  // namespace hv::ingest
