// Formats arbitrary bytes as format strings and operands: the formatter and the quoting must
// never crash or read out of bounds, and a quoted text must be plain printable UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t cut = in.find('\0');
  std::string_view format = in.substr(0, cut);
  std::string_view operand =
      cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  int64_t n = 0;
  double d = 0;
  if (operand.size() >= 8) {
    std::memcpy(&n, operand.data(), 8);
    std::memcpy(&d, operand.data(), 8);
  }
  std::string out = hv::base::Sprintf(format, operand, n, d, static_cast<uint64_t>(n),
                                      std::chrono::nanoseconds(n), n % 3 == 0);
  out += hv::base::Sprint(operand, n, d);
  std::string q = hv::base::Quote(operand);
  // Every byte of the quoted form is printable ASCII or part of a kept UTF-8 sequence; no raw
  // control byte survives.
  for (char c : q) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) std::abort();
  }
  std::string a = hv::base::QuoteToAscii(operand);
  for (char c : a) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) std::abort();
  }
  (void)hv::base::FormatFloat(d);
  (void)hv::base::FormatDuration(std::chrono::nanoseconds(n));
  return 0;
}
