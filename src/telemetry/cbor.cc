/*
 * Encodes and decodes CBOR items. Writer appends each item's head and any payload to a caller's
 * string. The head holds the major type in the top three bits and a length or value either in the
 * low five bits or in 1, 2, 4 or 8 big-endian bytes after them. Reader walks a string_view with a
 * position, reads each head through ReadHead and checks every declared length against the bytes
 * left. Typed reads go through Expect, which rewinds on a type mismatch, and Skip recurses through
 * containers and tags up to kMaxDepth. Floats are written in the narrowest exact width, with
 * ExactHalf testing half precision, and read back through HalfToDouble or bit casts.
 */
#include "telemetry/cbor.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace hv::telemetry::cbor {

using base::Error;
using base::Result;

namespace {

// Additional-information values held in the low five bits of an initial byte: 20 and 21 are false
// and true under major type 7, 24 to 27 announce a 1-, 2-, 4- or 8-byte argument, and 31 marks an
// indefinite length.
constexpr uint8_t kInfoFalse = 20;
constexpr uint8_t kInfoTrue = 21;
constexpr uint8_t kInfoOneByte = 24;
constexpr uint8_t kInfoHalf = 25;
constexpr uint8_t kInfoSingle = 26;
constexpr uint8_t kInfoDouble = 27;
constexpr uint8_t kInfoIndefinite = 31;

// Writes the low `bytes` bytes of `v`, most significant first; for v = 1000 and bytes = 2 it
// appends 0x03 then 0xe8.
void PutBigEndian(std::string& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The half-precision form of `f` when it holds `f` exactly. `f` is not a NaN.
bool ExactHalf(float f, uint16_t* half) {
  // Splits the single-precision bits into the sign (already moved to bit 15, where half precision
  // keeps it), the 8-bit biased exponent and the 23-bit mantissa.
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const uint32_t exp = (bits >> 23) & 0xffu;
  const uint32_t mant = bits & 0x7fffffu;
  if (exp == 0xff) {  // infinity
    *half = sign | 0x7c00u;
    return true;
  }
  if (exp == 0) {
    if (mant != 0) return false;  // single-precision subnormals are far below half range
    *half = sign;
    return true;
  }
  // Half normals cover unbiased exponents -14 to 15 and keep 10 mantissa bits, so the low 13 of
  // the 23 must be zero. For 1.5, e = 0 and mant = 0x400000, which gives (15 << 10) | 0x200 =
  // 0x3e00.
  const int e = static_cast<int>(exp) - 127;
  if (e >= -14 && e <= 15) {
    if ((mant & 0x1fffu) != 0) return false;
    *half = sign | static_cast<uint16_t>((e + 15) << 10) | static_cast<uint16_t>(mant >> 13);
    return true;
  }
  if (e >= -24 && e < -14) {  // a half-precision subnormal: m * 2^-24
    const uint32_t full = mant | 0x800000u;
    // The value is full * 2^(e-23), and a half subnormal holds m * 2^-24, so m = full * 2^(e+1): a
    // right shift by -e-1 that may drop only zero bits. At e = -24 the shift is 23, so only mant
    // == 0 fits, and 2^-24 becomes 0x0001.
    const int shift = -e - 1;
    if ((full & ((1u << shift) - 1)) != 0) return false;
    *half = sign | static_cast<uint16_t>(full >> shift);
    return true;
  }
  // Exponents above 15 overflow half precision and exponents below -24 underflow it.
  return false;
}

// Inverts the half layout. A zero exponent is a subnormal, mant * 2^-24. An exponent of 31 is
// infinity, or NaN without its payload. Otherwise the implicit bit comes back as mant + 1024
// scaled by 2^(exp-25), which equals (1 + mant/1024) * 2^(exp-15).
double HalfToDouble(uint16_t h) {
  const int exp = (h >> 10) & 0x1f;
  const int mant = h & 0x3ff;
  double v;
  if (exp == 0) {
    v = std::ldexp(mant, -24);
  } else if (exp == 31) {
    v = mant == 0 ? std::numeric_limits<double>::infinity()
                  : std::numeric_limits<double>::quiet_NaN();
  } else {
    v = std::ldexp(mant + 1024, exp - 25);
  }
  return (h & 0x8000) ? -v : v;
}

// The lead byte fixes the sequence length (2, 3 or 4) and its payload bits; each continuation byte
// must match 10xxxxxx and adds six bits. A stray continuation byte, or a lead byte of 0xf8 or
// above, fails in the final else branch.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string fails here instead of reading past it.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      // cp collects the payload bits so the checks below can reject overlong forms: 0xc0 0x80
      // yields cp = 0 with len 2, which is below 0x80 and so fails.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

std::string_view MajorName(Major major) {
  switch (major) {
    case Major::kUnsigned:
      return "unsigned integer";
    case Major::kNegative:
      return "negative integer";
    case Major::kBytes:
      return "byte string";
    case Major::kText:
      return "text string";
    case Major::kArray:
      return "array";
    case Major::kMap:
      return "map";
    case Major::kTag:
      return "tag";
    case Major::kSimple:
      return "simple value or float";
  }
  return "unknown";
}

// ---- Writer ----

void Writer::Head(Major major, uint64_t v) {
  // An argument below 24 fits in the low five bits; a larger one goes in the smallest of 1, 2, 4
  // or 8 following bytes, announced by 24 to 27. For v = 1000, which is above 0xff, this writes m
  // | 25 and then the bytes 0x03 0xe8.
  const auto m = static_cast<uint8_t>(static_cast<uint8_t>(major) << 5);
  if (v < 24) {
    out_->push_back(static_cast<char>(m | v));
  } else if (v <= 0xff) {
    out_->push_back(static_cast<char>(m | 24));
    PutBigEndian(*out_, v, 1);
  } else if (v <= 0xffff) {
    out_->push_back(static_cast<char>(m | 25));
    PutBigEndian(*out_, v, 2);
  } else if (v <= 0xffffffffu) {
    out_->push_back(static_cast<char>(m | 26));
    PutBigEndian(*out_, v, 4);
  } else {
    out_->push_back(static_cast<char>(m | 27));
    PutBigEndian(*out_, v, 8);
  }
}

// A negative integer carries -1 - v, which in two's complement is ~v. The int64 minimum therefore
// becomes 0x7fffffffffffffff without a negation that could overflow, and -1000 is written as 999.
void Writer::Signed(int64_t v) {
  if (v >= 0) {
    Head(Major::kUnsigned, static_cast<uint64_t>(v));
  } else {
    Head(Major::kNegative, ~static_cast<uint64_t>(v));  // -1 - v
  }
}

void Writer::Double(double v) {
  // Every NaN is written as the half-precision quiet NaN, so any payload and sign are dropped.
  if (std::isnan(v)) {
    out_->append("\xf9\x7e\x00", 3);
    return;
  }
  // The range test keeps the conversion to float defined, because a finite double beyond the float
  // range is never narrowed. The round trip through float then shows whether single precision is
  // exact; 1.1 fails it and falls through to the 8-byte form.
  if (std::isinf(v) || std::fabs(v) <= static_cast<double>(FLT_MAX)) {
    const auto f = static_cast<float>(v);
    if (static_cast<double>(f) == v) {
      uint16_t half;
      if (ExactHalf(f, &half)) {
        // 0xf9, 0xfa and 0xfb are the initial bytes of major type 7 with additional information
        // 25, 26 and 27.
        out_->push_back('\xf9');
        PutBigEndian(*out_, half, 2);
      } else {
        out_->push_back('\xfa');
        PutBigEndian(*out_, std::bit_cast<uint32_t>(f), 4);
      }
      return;
    }
  }
  out_->push_back('\xfb');
  PutBigEndian(*out_, std::bit_cast<uint64_t>(v), 8);
}

void Writer::Text(std::string_view s) {
  Head(Major::kText, s.size());
  out_->append(s);
}

void Writer::Bytes(std::string_view b) {
  Head(Major::kBytes, b.size());
  out_->append(b);
}

void Writer::String(std::string_view s) {
  if (ValidUtf8(s)) {
    Text(s);
  } else {
    Bytes(s);
  }
}

// ---- Reader ----

Error Reader::Fail(std::string_view what) const {
  // Every message starts with "cbor: " and ends with the current position. After a failed ReadHead
  // or an Expect mismatch, that position is the start of the offending item.
  std::string m = "cbor: ";
  m += what;
  m += " at byte ";
  m += std::to_string(pos_);
  return Error(std::move(m));
}

Result<Reader::Head> Reader::ReadHead() {
  // Arguments below 24 sit in the initial byte itself and need no further bytes.
  if (AtEnd()) return Fail("unexpected end of data");
  const auto initial = static_cast<uint8_t>(data_[pos_]);
  Head h{static_cast<Major>(initial >> 5), static_cast<uint8_t>(initial & 0x1f), 0};
  if (h.info < 24) {
    ++pos_;
    h.value = h.info;
    return h;
  }
  // Additional information 24 to 27 maps to 1 << (info - 24) argument bytes, that is 1, 2, 4 or 8.
  // The values 28 to 30 are reserved, so only definite-length heads get past these checks.
  if (h.info == kInfoIndefinite) return Fail("indefinite length item not supported");
  if (h.info > kInfoDouble) return Fail("reserved additional information");
  const size_t bytes = size_t{1} << (h.info - kInfoOneByte);
  // The initial byte and all its argument bytes must remain. pos_ has not moved yet, so the error
  // points at the head.
  if (Remaining() < 1 + bytes) return Fail("unexpected end of data");
  ++pos_;
  for (size_t i = 0; i < bytes; ++i) {
    h.value = (h.value << 8) | static_cast<uint8_t>(data_[pos_ + i]);
  }
  pos_ += bytes;
  return h;
}

// Rewinding on a mismatch leaves the reader at the item's start, so the message reports where that
// item begins.
Result<Reader::Head> Reader::Expect(Major major) {
  const size_t start = pos_;
  Result<Head> h = ReadHead();
  if (!h.ok()) return h.error();
  if (h->major != major) {
    pos_ = start;
    std::string what = "expected ";
    what += MajorName(major);
    what += ", found ";
    what += MajorName(h->major);
    return Fail(what);
  }
  return h;
}

Result<Major> Reader::Peek() const {
  if (AtEnd()) return Fail("unexpected end of data");
  return static_cast<Major>(static_cast<uint8_t>(data_[pos_]) >> 5);
}

Result<uint64_t> Reader::Unsigned() {
  Result<Head> h = Expect(Major::kUnsigned);
  if (!h.ok()) return h.error();
  return h->value;
}

Result<uint32_t> Reader::Unsigned32() {
  Result<uint64_t> v = Unsigned();
  if (!v.ok()) return v.error();
  // The range is checked after Unsigned has consumed the item, so a failure leaves the reader past
  // it.
  if (*v > std::numeric_limits<uint32_t>::max()) return Fail("integer out of 32-bit range");
  return static_cast<uint32_t>(*v);
}

Result<int64_t> Reader::Signed() {
  Result<Head> h = ReadHead();
  if (!h.ok()) return h.error();
  // Both integer major types are accepted. A magnitude above INT64_MAX fails, so -1 - v reaches at
  // most INT64_MIN and never overflows.
  if (h->major != Major::kUnsigned && h->major != Major::kNegative) {
    return Fail("expected integer");
  }
  if (h->value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return Fail("integer out of 64-bit range");
  }
  const auto v = static_cast<int64_t>(h->value);
  return h->major == Major::kUnsigned ? v : -1 - v;
}

Result<double> Reader::Double() {
  Result<Head> h = ReadHead();
  if (!h.ok()) return h.error();
  // Integers convert to double, rounding above 2^53. Half, single and double floats decode from
  // the argument bits ReadHead already gathered. Other simple values, such as booleans or null,
  // fail after their head has been consumed.
  switch (h->major) {
    case Major::kUnsigned:
      return static_cast<double>(h->value);
    case Major::kNegative:
      return -1.0 - static_cast<double>(h->value);
    case Major::kSimple:
      switch (h->info) {
        case kInfoHalf:
          return HalfToDouble(static_cast<uint16_t>(h->value));
        case kInfoSingle:
          return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(h->value)));
        case kInfoDouble:
          return std::bit_cast<double>(h->value);
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Fail("expected float");
}

Result<bool> Reader::Bool() {
  // Only simple values 20 and 21 are booleans; null, undefined and floats fail with "expected
  // boolean".
  Result<Head> h = Expect(Major::kSimple);
  if (!h.ok()) return h.error();
  if (h->info == kInfoFalse) return false;
  if (h->info == kInfoTrue) return true;
  return Fail("expected boolean");
}

Result<std::string_view> Reader::Text() {
  Result<Head> h = Expect(Major::kText);
  if (!h.ok()) return h.error();
  // The length is compared with the bytes left before the view is taken, so a huge declared length
  // cannot reach past the data. The view shares the reader's buffer.
  if (h->value > Remaining()) return Fail("string length beyond end of data");
  const std::string_view s = data_.substr(pos_, h->value);
  pos_ += h->value;
  return s;
}

Result<std::string_view> Reader::Bytes() {
  Result<Head> h = Expect(Major::kBytes);
  if (!h.ok()) return h.error();
  if (h->value > Remaining()) return Fail("string length beyond end of data");
  const std::string_view s = data_.substr(pos_, h->value);
  pos_ += h->value;
  return s;
}

Result<std::string_view> Reader::String() {
  // Only a byte-string head takes the Bytes path. Every other major type goes to Text, whose
  // Expect reports "expected text string".
  Result<Major> m = Peek();
  if (!m.ok()) return m.error();
  if (*m == Major::kBytes) return Bytes();
  return Text();
}

Result<uint64_t> Reader::ArrayHeader() {
  Result<Head> h = Expect(Major::kArray);
  if (!h.ok()) return h.error();
  // Each element takes at least one byte, so a count above the remaining bytes cannot be met. The
  // elements themselves are not read here.
  if (h->value > Remaining()) return Fail("array length beyond end of data");
  return h->value;
}

Result<uint64_t> Reader::MapHeader() {
  Result<Head> h = Expect(Major::kMap);
  if (!h.ok()) return h.error();
  // Each pair is a key and a value of at least one byte each, hence the limit of half the
  // remaining bytes.
  if (h->value > Remaining() / 2) return Fail("map length beyond end of data");
  return h->value;
}

Result<uint64_t> Reader::Tag() {
  Result<Head> h = Expect(Major::kTag);
  if (!h.ok()) return h.error();
  return h->value;
}

bool Reader::SkipTag(uint64_t tag) {
  // Any other item, or a failed head read, rewinds to `start`, so the call consumes nothing unless
  // the tag matches.
  const size_t start = pos_;
  Result<Head> h = ReadHead();
  if (h.ok() && h->major == Major::kTag && h->value == tag) return true;
  pos_ = start;
  return false;
}

Error Reader::Skip() { return SkipItem(0); }

Error Reader::SkipItem(int depth) {
  // Depth grows at every array, map and tag level, so a chain of tags hits the limit just as
  // nested arrays do.
  if (depth > kMaxDepth) return Fail("items nested too deeply");
  Result<Head> h = ReadHead();
  if (!h.ok()) return h.error();
  switch (h->major) {
    case Major::kUnsigned:
    case Major::kNegative:
      return Error();
    case Major::kBytes:
    case Major::kText:
      if (h->value > Remaining()) return Fail("string length beyond end of data");
      pos_ += h->value;
      return Error();
    case Major::kArray:
    case Major::kMap: {
      // A map is skipped as 2 * count items. The count is bounded by Remaining() / per before the
      // multiplication, so h->value * per cannot overflow.
      const uint64_t per = h->major == Major::kMap ? 2 : 1;
      if (h->value > Remaining() / per) return Fail("container length beyond end of data");
      for (uint64_t i = 0; i < h->value * per; ++i) {
        if (Error err = SkipItem(depth + 1)) return err;
      }
      return Error();
    }
    case Major::kTag:
      // A tag covers exactly one following item, which is walked one level deeper.
      return SkipItem(depth + 1);
    case Major::kSimple:
      // A two-byte simple value below 32 is malformed under RFC 8949. Floats need no further
      // skipping, because ReadHead already consumed their bytes.
      if (h->info == kInfoOneByte && h->value < 32) return Fail("malformed simple value");
      return Error();
  }
  return Fail("unknown major type");
}

// The first pair must be the "@type" key with text equal to `type`. The result is the pair count
// less that entry, so a map of 2 pairs yields 1 field.
Result<uint64_t> Reader::BeginRecord(std::string_view type) {
  Result<uint64_t> pairs = MapHeader();
  if (!pairs.ok()) return pairs.error();
  if (*pairs == 0) return Fail("record without type name");
  Result<std::string_view> key = Text();
  if (!key.ok()) return key.error();
  if (*key != kTypeKey) return Fail("record without type name");
  Result<std::string_view> name = Text();
  if (!name.ok()) return name.error();
  if (*name != type) {
    std::string what = "expected record ";
    what += type;
    what += ", found ";
    what += base::Quote(*name);
    return Fail(what);
  }
  return *pairs - 1;
}

Result<std::string_view> Reader::Embedded() {
  // The tag is optional: SkipTag's result is ignored, so an untagged byte string reads the same
  // way.
  SkipTag(kEmbeddedTag);
  return Bytes();
}

Error Reader::End() const {
  if (!AtEnd()) return Fail("extra data after record");
  return Error();
}

}  // namespace hv::telemetry::cbor
