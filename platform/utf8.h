// UTF-8 text from any bytes, read with UTF8-CPP: one decoder for the log, the services and the
// letters drawn; and names compared without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gf {

// `text` with every malformed UTF-8 sequence (overlong forms, surrogates, code points past
// U+10FFFF, cut characters) replaced by one U+FFFD, so that it can go wherever valid text is
// needed.
std::string ValidUtf8(std::string_view text);

// The next code point at or after `*at` (malformed bytes skipped), `*at` moved past it; false at
// the text's end. Reads in place: the letters of every text drawn go through it each frame.
bool NextCodePoint(std::string_view text, size_t* at, uint32_t* codePoint);

// `text` with the letters A to Z in lower case; every other byte as it is.
std::string AsciiLower(std::string_view text);

}  // namespace gf
