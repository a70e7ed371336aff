// Where a text breaks into lines: at its line breaks, then between the items of a list (set
// apart by a wide gap, "Speed Lv 2   Reach Lv 1") before inside one, then at spaces.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gf::desktop {

// The lines of `text` no wider than `maxWidth` as `width` measures them, where words allow; a
// word wider than a line has a line of its own.
std::vector<std::string> WrapLines(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width);

}  // namespace gf::desktop
