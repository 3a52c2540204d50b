/*
 * Encodes a pprof profile.proto message by hand, without a protobuf library. ProfileBuilder::Add
 * merges samples by call stack in a sorted map. Encode then walks that map: it gives each new
 * address a location and each new function/file pair a function, symbolizing through
 * base::DescribePc, and it adds the executable mappings of /proc/self/maps. Every string goes
 * through Str into one table that the messages refer to by id, so the table is written after
 * everything else; protobuf parsers accept fields in any order.
 */
#include "agent/prof/encode.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/gzip.h"
#include "base/stacktrace.h"

namespace hv::agent::prof {
namespace {

// Protocol buffer wire writing: varints, and length-delimited fields of nested messages.
class Wire {
 public:
  // Seven bits go in each byte, low group first, and every byte but the last has its top bit set:
  // 300 becomes 0xAC 0x02.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<char>((v & 0x7f) | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
  }
  // The key is the field number shifted past the three wire-type bits: field 2 with wire type 2
  // gives 0x12.
  void Tag(int field, int wire_type) { Varint(static_cast<uint64_t>(field) << 3 | wire_type); }
  // A varint field; zero values are left out as proto3 does.
  void Int(int field, uint64_t v) {
    if (v == 0) return;
    Tag(field, 0);
    Varint(v);
  }
  void Bytes(int field, std::string_view b) {
    Tag(field, 2);
    Varint(b.size());
    out_.append(b);
  }
  // Packed repeated varints: all values are joined into one length-delimited field, and an empty
  // list writes nothing.
  void Packed(int field, const std::vector<uint64_t>& vs) {
    if (vs.empty()) return;
    Wire inner;
    for (uint64_t v : vs) inner.Varint(v);
    Bytes(field, inner.out_);
  }
  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

struct MapEntry {
  uint64_t start, limit, offset;
  std::string path;
};

std::vector<MapEntry> ReadMaps() {
  std::vector<MapEntry> out;
  std::ifstream in("/proc/self/maps");
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long start = 0, limit = 0, offset = 0;
    char perms[8] = "";
    int path_at = 0;
    // %n stores how many characters were consumed, which is where the path begins after the device
    // and inode fields. It does not count toward the return value, so a result of 4 means the
    // addresses, permissions and offset were all read.
    if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &limit, perms, &offset,
                    &path_at) < 4) {
      continue;
    }
    // perms reads like "r-xp", and index 2 is the execute flag.
    if (perms[2] != 'x') continue;  // code only
    std::string path = path_at > 0 ? line.substr(path_at) : "";
    out.push_back(MapEntry{start, limit, offset, path});
  }
  return out;
}

}  // namespace

ProfileBuilder::ProfileBuilder(std::vector<ValueKind> sample_types, ValueKind period_type,
                               int64_t period)
    : sample_types_(std::move(sample_types)),
      period_type_(std::move(period_type)),
      period_(period) {
  Str("");  // index 0 is always the empty string
}

void ProfileBuilder::Add(const std::vector<uintptr_t>& stack, const std::vector<int64_t>& values,
                         bool leaf_is_pc) {
  std::vector<uintptr_t> key;
  key.reserve(stack.size());
  // Zero addresses are dropped, so stacks that differ only by zeros merge into one sample.
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack[i] == 0) continue;
    // A return address points after its call; step back into the call for symbolization.
    key.push_back(i == 0 && leaf_is_pc ? stack[i] : stack[i] - 1);
  }
  // operator[] creates an empty sum for a new stack. The sum grows to the longest values seen, so
  // calling Add with {1} twice on the same stack yields {2}.
  std::vector<int64_t>& sum = samples_[key];
  if (sum.size() < values.size()) sum.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) sum[i] += values[i];
}

void ProfileBuilder::SetTime(int64_t time_nanos, int64_t duration_nanos) {
  time_nanos_ = time_nanos;
  duration_nanos_ = duration_nanos;
}

int64_t ProfileBuilder::Str(std::string_view s) const {
  // A string already in the table returns its existing id, while a new one takes the next index,
  // which is the table's size. The mutable members let the const Encode intern the strings it
  // meets.
  auto [it, added] = string_ids_.emplace(std::string(s), static_cast<int64_t>(strings_.size()));
  if (added) strings_.emplace_back(s);
  return it->second;
}

std::string ProfileBuilder::Encode() const {
  Wire msg;
  auto value_type = [&](int field, const ValueKind& k) {
    Wire vt;
    vt.Int(1, Str(k.type));
    vt.Int(2, Str(k.unit));
    msg.Bytes(field, vt.str());
  };
  for (const ValueKind& k : sample_types_) value_type(1, k);

  const std::vector<MapEntry> maps = ReadMaps();
  std::map<uintptr_t, uint64_t> location_ids;
  std::map<std::string, uint64_t> function_ids;
  Wire locations, functions;
  // A mapping id is one plus the index in ReadMaps' code-only list, and the first range holding pc
  // wins. An id of 0 means no mapping, and Int then leaves the field out.
  auto mapping_of = [&](uintptr_t pc) -> uint64_t {
    for (size_t i = 0; i < maps.size(); ++i) {
      if (pc >= maps[i].start && pc < maps[i].limit) return i + 1;
    }
    return 0;
  };
  auto function_id = [&](const base::PcFrame& f) {
    // The key joins name and file with a NUL, so the same name in two files gets two functions.
    // Ids count from 1 in first-seen order.
    const std::string key = f.function + '\0' + f.file;
    auto [it, added] = function_ids.emplace(key, function_ids.size() + 1);
    if (added) {
      Wire fn;
      fn.Int(1, it->second);
      // The name and the system name are set to the same string.
      fn.Int(2, Str(f.function));
      fn.Int(3, Str(f.function));
      fn.Int(4, Str(f.file));
      functions.Bytes(5, fn.str());
    }
    return it->second;
  };
  auto location_id = [&](uintptr_t pc) {
    // Ids follow first appearance while samples_ is walked in its sorted order, so the same
    // samples always get the same ids.
    auto [it, added] = location_ids.emplace(pc, location_ids.size() + 1);
    if (added) {
      Wire loc;
      loc.Int(1, it->second);
      loc.Int(2, mapping_of(pc));
      loc.Int(3, pc);
      // Frames without a function name add no line entry, but the location still keeps its
      // address.
      for (const base::PcFrame& f : base::DescribePc(pc)) {
        if (f.function.empty()) continue;
        Wire line;
        line.Int(1, function_id(f));
        line.Int(2, static_cast<uint64_t>(f.line));
        loc.Bytes(4, line.str());
      }
      locations.Bytes(4, loc.str());
    }
    return it->second;
  };

  for (const auto& [stack, values] : samples_) {
    Wire sample;
    std::vector<uint64_t> ids;
    for (uintptr_t pc : stack) ids.push_back(location_id(pc));
    sample.Packed(1, ids);
    std::vector<uint64_t> vs(values.begin(), values.end());
    sample.Packed(2, vs);
    msg.Bytes(2, sample.str());
  }
  // Mappings are written in ReadMaps order, so their ids match the ones mapping_of handed out.
  for (size_t i = 0; i < maps.size(); ++i) {
    Wire m;
    m.Int(1, i + 1);
    m.Int(2, maps[i].start);
    m.Int(3, maps[i].limit);
    m.Int(4, maps[i].offset);
    m.Int(5, Str(maps[i].path));
    m.Int(7, 1);  // has_functions
    msg.Bytes(3, m.str());
  }
  // The wire order is sample types, samples, mappings, locations, functions, string table, and
  // then time, duration, period type and period.
  std::string out = msg.str();
  out += locations.str();
  out += functions.str();
  Wire tail;
  tail.Int(9, static_cast<uint64_t>(time_nanos_));
  tail.Int(10, static_cast<uint64_t>(duration_nanos_));
  {
    Wire vt;
    vt.Int(1, Str(period_type_.type));
    vt.Int(2, Str(period_type_.unit));
    tail.Bytes(11, vt.str());
  }
  tail.Int(12, static_cast<uint64_t>(period_));
  // The string table last, once every string is known.
  Wire strings;
  for (const std::string& s : strings_) strings.Bytes(6, s);
  return out + strings.str() + tail.str();
}

base::Result<std::string> ProfileBuilder::Gzipped() const { return base::Gzip(Encode()); }

}  // namespace hv::agent::prof
