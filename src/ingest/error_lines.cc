/*
 * Escapes and cuts error text for a log, and throttles a listener's error lines per reason word.
 * Println first rolls the reason's minute, then writes at most kLinesPerMinute lines and counts
 * the rest. Roll writes the count line once the minute is over, either from the next Println or
 * from Poll.
 */
#include "ingest/error_lines.h"

#include "base/text.h"

namespace hv::ingest {

std::string LogSafe(std::string_view text, size_t max_bytes) {
  // Quote escapes exactly what a log must not hold raw; its enclosing quotes are not wanted
  // here, the line's own text stays as it is.
  std::string q = base::Quote(text);
  std::string out = q.substr(1, q.size() - 2);
  if (out.size() <= max_bytes) return out;
  size_t cut = max_bytes;
  // Never end inside an escape (a backslash and up to nine more bytes) or a UTF-8 sequence.
  const size_t back = out.rfind('\\', cut);
  // Example: with max 10, the text "abcdefgh\x01" quotes to 12 bytes with a backslash at 8; since
  // 10 - 8 < 10, the cut moves back to 8.
  if (back != std::string::npos && cut - back < 10) cut = back;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  out += "...";
  return out;
}

ErrorLines::ErrorLines(std::string_view listener, runtime::Clock& clock)
    : clock_(clock),
      suppressed_(stats::Default().GetCounter(
          "hv_aggregator_log_lines_suppressed_total",
          "Error lines of a listener held back by the throttle (10 per reason a minute)",
          {{"listener", std::string(listener)}})) {}

void ErrorLines::Println(log::CoreLogger* logger, std::string_view reason, std::string_view prefix,
                         const base::Error& err) {
  Println(logger, reason, prefix, std::string_view(err.message()));
}

void ErrorLines::Println(log::CoreLogger* logger, std::string_view reason, std::string_view prefix,
                         std::string_view text) {
  if (logger == nullptr) return;
  const runtime::Clock::TimePoint now = clock_.Now();
  Reason* r = nullptr;
  for (Reason& c : reasons_) {
    if (c.name == reason) r = &c;
  }
  if (r == nullptr) {
    // A new reason starts its minute now; names stay unique because one is only added when the
    // search finds none.
    reasons_.push_back(Reason{std::string(reason), std::string(), now, 0, 0});
    r = &reasons_.back();
  }
  Roll(logger, *r, now);
  if (r->lines < kLinesPerMinute) {
    ++r->lines;
    logger->Println(prefix, LogSafe(text, kMaxLineBytes));
    return;
  }
  // The first line held back in a minute marks the reason as holding and keeps its prefix for the
  // count line.
  if (r->held++ == 0) {
    ++holding_;
    r->prefix.assign(prefix);
  }
  suppressed_.Add();
}

void ErrorLines::Poll(log::CoreLogger* logger) {
  if (holding_ == 0 || logger == nullptr) return;
  const runtime::Clock::TimePoint now = clock_.Now();
  for (Reason& r : reasons_) Roll(logger, r, now);
}

void ErrorLines::Roll(log::CoreLogger* logger, Reason& r, runtime::Clock::TimePoint now) {
  // A clock that has gone back before start also ends the minute.
  if (now - r.start < kPeriod && now >= r.start) return;
  if (r.held != 0) {
    logger->Println(r.prefix, base::Sprintf("%d more lines like this in the last minute were not "
                                            "logged",
                                            r.held));
    --holding_;
  }
  r.start = now;
  r.lines = 0;
  r.held = 0;
}

}  // namespace hv::ingest
