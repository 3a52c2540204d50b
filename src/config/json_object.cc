/*
 * Converts a JSON configuration object into a map from member name to text, using Boost.JSON's
 * event-driven basic_parser with a handler that renders each value as soon as it completes. The
 * handler keeps a stack of frames, one for each open object or array. Every completed scalar or
 * container is rendered and stored in the top frame, and when the outermost object closes its
 * members become the result. A value that completes with no frame open means the document is not
 * an object; the handler then sets an error code and records a failure text, which
 * JsonObjectMembers reports instead of the parser's message.
 */
#include "config/json_object.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/parse_options.hpp>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/text.h"
#include "config/value.h"

namespace hv::config {
namespace {

namespace json = boost::json;

// Builds the text of every value as the parser reports it. Numbers keep their written form
// until complete, so they are converted with correct rounding.
class TextHandler {
 public:
  // The largest size_t for every limit means the parser applies no size limits of its own to
  // objects, arrays, keys or strings.
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }

  bool on_object_begin(json::error_code&) {
    frames_.push_back(Frame{true, {}, {}, {}});
    return true;
  }
  bool on_object_end(std::size_t, json::error_code& ec) {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    // The outermost object is not rendered; its members are kept as the result.
    if (frames_.empty()) {
      members_ = std::move(frame.members);
      return true;
    }
    // Members come out in std::map key order, so {"z":1,"a":"b","z":2} renders as "map[a:b z:2]".
    std::string text = "map[";
    bool first = true;
    for (const auto& [key, value] : frame.members) {
      if (!first) text += ' ';
      first = false;
      text += key;
      text += ':';
      text += value;
    }
    text += ']';
    return Complete(std::move(text), "an object", ec);
  }

  bool on_array_begin(json::error_code& ec) {
    // A top-level array is refused as soon as it opens, while top-level scalars are refused in
    // Complete once they finish.
    if (frames_.empty()) return Fail(ec, "configuration is not a JSON object but an array");
    frames_.push_back(Frame{false, {}, {}, {}});
    return true;
  }
  bool on_array_end(std::size_t, json::error_code& ec) {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    std::string text = "[";
    for (size_t i = 0; i < frame.items.size(); ++i) {
      if (i > 0) text += ' ';
      text += frame.items[i];
    }
    text += ']';
    return Complete(std::move(text), "an array", ec);
  }

  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    // Keys, strings and numbers share part_. Only one of them is in progress at a time, and each
    // final callback empties part_ again.
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    part_.append(s.data(), s.size());
    frames_.back().key = std::move(part_);
    // After a move the string's contents are unspecified, so clear restores the empty state that
    // the next value relies on.
    part_.clear();
    return true;
  }

  bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
    part_.append(s.data(), s.size());
    std::string text = std::move(part_);
    part_.clear();
    return Complete(std::move(text), "a string", ec);
  }

  bool on_number_part(json::string_view s, json::error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  // The parser's converted value is ignored, and the written text is reparsed so that every number
  // becomes a 64-bit float; an integer too large for any integer type still arrives here with its
  // text.
  bool on_int64(int64_t, json::string_view s, json::error_code& ec) { return Number(s, ec); }
  bool on_uint64(uint64_t, json::string_view s, json::error_code& ec) { return Number(s, ec); }
  bool on_double(double, json::string_view s, json::error_code& ec) { return Number(s, ec); }

  bool on_bool(bool b, json::error_code& ec) {
    return Complete(b ? "true" : "false", b ? "true" : "false", ec);
  }
  bool on_null(json::error_code& ec) { return Complete("<nil>", "null", ec); }

  // basic_parser requires these callbacks; with the default options used below, the tests show
  // that a comment is a syntax error.
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

  // Set when a handler call refused the input; the parser then reports an error code.
  const std::string& failure() const { return failure_; }
  std::map<std::string, std::string>& members() { return members_; }

 private:
  struct Frame {
    bool object;
    std::vector<std::string> items;              // of an array
    std::map<std::string, std::string> members;  // of an object; the last value of a key wins
    std::string key;                             // of the member being read
  };

  bool Fail(json::error_code& ec, std::string text) {
    failure_ = std::move(text);
    // A generic error code stops the parser. The caller tells this refusal apart from a JSON
    // syntax error by the non-empty failure_.
    ec = json::error::exception;
    return false;
  }

  bool Number(json::string_view s, json::error_code& ec) {
    part_.append(s.data(), s.size());
    std::string written = std::move(part_);
    part_.clear();
    auto v = ParseFloat(written);
    // A number whose text does not fit a 64-bit float, such as 1e400, is reported with its written
    // text.
    if (!v.ok()) return Fail(ec, base::Sprintf("JSON number %s is out of range", written));
    return Complete(base::FormatFloat(*v), "a number", ec);
  }

  // A complete value: a member or item of the enclosing container, or the whole document.
  bool Complete(std::string text, std::string_view kind, json::error_code& ec) {
    if (frames_.empty()) {
      return Fail(ec, base::Sprintf("configuration is not a JSON object but %s", kind));
    }
    Frame& top = frames_.back();
    if (top.object) {
      // A repeated key overwrites the earlier value, so the last one wins. The key is cleared so
      // that the next member starts empty.
      top.members[std::move(top.key)] = std::move(text);
      top.key.clear();
    } else {
      top.items.push_back(std::move(text));
    }
    return true;
  }

  std::vector<Frame> frames_;
  std::string part_;
  std::map<std::string, std::string> members_;
  std::string failure_;
};

}  // namespace

base::Result<std::map<std::string, std::string>> JsonObjectMembers(std::string_view contents) {
  json::parse_options options;  // standard JSON only, at most 32 levels deep
  json::basic_parser<TextHandler> parser(options);
  json::error_code ec;
  // Passing false for "more" marks the input as complete. The returned count stops after the first
  // complete value, which is why trailing text is checked separately.
  const std::size_t consumed = parser.write_some(false, contents.data(), contents.size(), ec);
  if (ec) {
    // The handler's own explanation takes precedence over the parser's generic message for the
    // same error code.
    if (!parser.handler().failure().empty()) return base::Error(parser.handler().failure());
    return base::Error(base::Sprintf("invalid JSON at offset %d: %s", consumed, ec.message()));
  }
  if (consumed != contents.size()) {
    // The parser stops after one complete value; anything but white space after it is an error.
    return base::Error(base::Sprintf("invalid JSON at offset %d: %s", consumed,
                                     json::error_code(json::error::extra_data).message()));
  }
  return std::move(parser.handler().members());
}

}  // namespace hv::config
