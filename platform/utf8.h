// UTF-8 text from any bytes, and names compared without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace gf {

// `text` with every malformed UTF-8 sequence (overlong forms, surrogates, code points past
// U+10FFFF, cut characters) replaced by U+FFFD, so that it can go wherever valid text is needed.
std::string ValidUtf8(std::string_view text);

// `text` with the letters A to Z in lower case; every other byte as it is.
std::string AsciiLower(std::string_view text);

}  // namespace gf
