/*
 * Makes valid UTF-8 of arbitrary bytes, steps through code points and lowers ASCII letters.
 * Nothing is kept between calls: whoever steps through a text carries the position in `*at`.
 */
#include "platform/utf8.h"

#include <algorithm>
#include <iterator>

#include <utf8cpp/utf8.h>

namespace gf {

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

bool NextCodePoint(std::string_view text, size_t* at, uint32_t* codePoint) {
  auto it = text.begin() + static_cast<std::ptrdiff_t>(std::min(*at, text.size()));
  while (it != text.end()) {
    // Only broken text throws; the game's own is valid, so the frame's text costs no exception.
    const auto start = it;
    try {
      *codePoint = utf8::next(it, text.end());
      *at = static_cast<size_t>(it - text.begin());
      return true;
    } catch (const utf8::exception&) {
      // Retries one byte after the failed start, so for the bytes FF 41 the second pass yields
      // 0x41 and leaves `*at` at 2.
      it = start + 1;
    }
  }
  *at = text.size();
  return false;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace gf
