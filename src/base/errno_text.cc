/*
 * Turns errno values into lower-cased system texts and builds the "<op> <path>: <text>" messages
 * of failed file operations; PathPairError joins both names with a space and defers to PathError.
 */
#include "base/errno_text.h"

#include <string.h>

namespace hv::base {

std::string ErrnoText(int err) {
  char buf[256];
  // The GNU strerror_r: returns the text, which need not be in `buf`.
  std::string text = strerror_r(err, buf, sizeof buf);
  // Copied into a string at once, since the returned pointer may point into buf.
  const bool capital = !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
  // "No such file" is lowered because 'o' is above 'Z'; "I/O error" and "RFS specific error" stay
  // as they are, since '/' and 'F' are not above 'Z'.
  const bool abbreviation = text.size() >= 2 && text[1] <= 'Z';
  if (capital && !abbreviation) text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

Error PathError(std::string_view op, std::string_view path, int err) {
  std::string text;
  text.reserve(op.size() + path.size() + 40);
  text.append(op);
  text += ' ';
  text.append(path);
  text += ": ";
  text += ErrnoText(err);
  return Error(std::move(text));
}

Error PathPairError(std::string_view op, std::string_view from, std::string_view to, int err) {
  std::string both(from);
  both += ' ';
  both.append(to);
  return PathError(op, both, err);
}

}  // namespace hv::base
