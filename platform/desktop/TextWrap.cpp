/*
 * Breaks text greedily in up to three passes: into paragraphs, then at wide gaps where a paragraph
 * has them, then at single spaces. Split and Fill serve each pass, and the caller's measure
 * decides what fits.
 */
#include "platform/desktop/TextWrap.h"

#include <utility>

namespace gf::desktop {

namespace {

constexpr const char* kItemGap = "   ";

std::vector<std::string> Split(const std::string& s, const std::string& separator) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  // The separator must not be empty, or the search would never move on. Neighbouring separators
  // give empty pieces, and an empty text gives one, so blank lines survive.
  for (size_t at; (at = s.find(separator, pos)) != std::string::npos; pos = at + separator.size())
    pieces.push_back(s.substr(pos, at - pos));
  pieces.push_back(s.substr(pos));
  return pieces;
}

// As many pieces a line as fit, joined by the separator they were split at.
std::vector<std::string> Fill(const std::vector<std::string>& pieces, const std::string& separator,
                              float maxWidth,
                              const std::function<float(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::string line;
  // Tells a line not yet begun from one whose first piece is empty, so leading spaces are kept.
  bool started = false;
  for (const std::string& piece : pieces) {
    const std::string candidate = started ? line + separator + piece : piece;
    if (started && width(candidate) > maxWidth) {
      lines.push_back(line);
      line = piece;
    } else {
      line = candidate;
    }
    started = true;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> WrapLines(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : Split(text, "\n")) {
    const std::vector<std::string> items =
        paragraph.find(kItemGap) != std::string::npos
            ? Fill(Split(paragraph, kItemGap), kItemGap, maxWidth, width)
            : std::vector<std::string>{paragraph};
    // Gaps inside a line come back whole: "a   b" splits into "a", two empty pieces and "b", which
    // rejoin with three spaces.
    for (const std::string& item : items)
      for (std::string& line : Fill(Split(item, " "), " ", maxWidth, width))
        lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace gf::desktop
