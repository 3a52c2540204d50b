#include "ingest/statsd_name.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text.h"
#include "ingest/text_scan.h"

namespace hv::ingest {

namespace {

// How a byte of a name is mapped.
enum NameByte : uint8_t { kKeep, kBlank, kSlash, kDrop };

constexpr std::array<uint8_t, 256> MakeNameTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == '?';
    t[static_cast<size_t>(c)] = keep ? kKeep : kDrop;
  }
  for (char c : {' ', '\t', '\v', '\f', '\r'}) t[static_cast<unsigned char>(c)] = kBlank;
  t['/'] = kSlash;
  return t;
}
constexpr std::array<uint8_t, 256> kNameTable = MakeNameTable();

NameByte Class(char c) { return static_cast<NameByte>(kNameTable[static_cast<unsigned char>(c)]); }

// Appends `text` mapped: runs of blanks to '_', '/' to '-', other bytes the rule forbids removed.
void AppendMapped(std::string_view text, std::string& out) {
  bool blank = false;
  for (const char c : text) {
    const NameByte b = Class(c);
    if (b == kKeep) {
      out += c;
    } else if (b == kBlank && !blank) {
      out += '_';
    } else if (b == kSlash) {
      out += '-';
    }
    blank = b == kBlank;
  }
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view MapStatsdName(std::string_view name, std::string& scratch) {
  size_t i = 0;
  while (i < name.size() && Class(name[i]) == kKeep) ++i;
  if (i == name.size()) return name;
  scratch.assign(name.substr(0, i));
  AppendMapped(name.substr(i), scratch);
  return scratch;
}

base::Result<StatsdTagKeys> StatsdTagKeys::Parse(std::string_view list) {
  StatsdTagKeys out;
  if (TrimBlanks(list).empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string_view key = TrimBlanks(list.substr(start, comma - start));
    if (key.empty()) {
      return base::Error(base::Sprintf("statsd-tags: empty tag key in %s", list));
    }
    if (!LegalMetricName(key)) {
      return base::Error(
          base::Sprintf("statsd-tags: tag key isn't a legal metric name part: %s", key));
    }
    if (std::find(out.keys_.begin(), out.keys_.end(), key) != out.keys_.end()) {
      return base::Error(base::Sprintf("statsd-tags: tag key listed twice: %s", key));
    }
    out.keys_.emplace_back(key);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

void StatsdTagKeys::Append(std::string_view tags, std::string& name) const {
  for (const std::string& key : keys_) {
    // The first tag of this key; a tag is "key:value" or a bare "key".
    size_t start = 0;
    while (start <= tags.size()) {
      size_t end = tags.find(',', start);
      if (end == std::string_view::npos) end = tags.size();
      const std::string_view tag = tags.substr(start, end - start);
      if (tag.starts_with(key) && (tag.size() == key.size() || tag[key.size()] == ':')) {
        name += '.';
        name += key;
        const size_t mark = name.size();
        if (tag.size() > key.size()) {
          name += '.';
          AppendMapped(tag.substr(key.size() + 1), name);
          if (name.size() == mark + 1) name.resize(mark);  // nothing of the value was kept
        }
        break;
      }
      start = end + 1;
    }
  }
}

}  // namespace hv::ingest
