// ASCII letter case: names of headers, keys and hosts compare and fold only A-Z and a-z;
// every other byte, UTF-8 included, is compared and kept as it is.

#include "base/text.h"

namespace hv::base {
namespace {

char FoldedByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (FoldedByte(a[k]) != FoldedByte(b[k])) return false;
  }
  return true;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = FoldedByte(c);
  return out;
}

}  // namespace hv::base
