// Text on the desktop: the bytes read as letters, lines broken to a box, labels fitted to a face.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Fonts.h"
#include "platform/desktop/LabelFit.h"
#include "platform/desktop/TextWrap.h"

namespace {

TEST(DesktopText, CodePointsSkipBrokenBytes) {
  EXPECT_EQ(gf::desktop::CodePoints("A\xEC\xB9\xB4"), (std::vector<uint32_t>{'A', 0xCE74}));
  EXPECT_EQ(gf::desktop::CodePoints("\xFF"
                                    "b\xEC\xB9"),
            (std::vector<uint32_t>{'b'}));
}

// One unit a letter: where lines break in a box so many letters wide.
TEST(DesktopText, LinesBreakBetweenListItemsBeforeInsideThem) {
  const auto letters = [](const std::string& s) { return static_cast<float>(s.size()); };
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  for (const Case& c : {
           Case{"Laser Lv 2   Ball HP Lv 1", 16, {"Laser Lv 2", "Ball HP Lv 1"}},
           Case{"Laser Lv 2   Ball HP Lv 1", 30, {"Laser Lv 2   Ball HP Lv 1"}},
           // An item wider than a line breaks at its words; plain text breaks at spaces.
           Case{"Shoot Speed Lv 1   Ball HP Lv 1", 12, {"Shoot Speed", "Lv 1", "Ball HP Lv 1"}},
           Case{"drag to aim", 8, {"drag to", "aim"}},
           Case{"You got\na new ball", 40, {"You got", "a new ball"}},
           Case{"Unbreakable", 4, {"Unbreakable"}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf::desktop::WrapLines(c.text, c.width, letters), c.lines);
  }
}

// A number too wide for its face closes up its digits, then narrows them, and only then loses
// height; whatever it does, it ends no wider than its place.
TEST(DesktopText, ALabelTooWideClosesUpAndNarrowsBeforeItShrinks) {
  const struct {
    const char* label;
    float width;
    int letters;
    float maxWidth;
    bool closesUp, narrows, shrinks;
  } cases[] = {
      {"fits", 0.6f, 1, 0.7f, false, false, false},
      {"no limit", 5.0f, 8, 0, false, false, false},
      {"a little wide: closed up", 0.8f, 3, 0.7f, true, false, false},
      {"wider: closed up and narrowed", 0.95f, 3, 0.7f, true, true, false},
      {"one wide letter: narrowed", 0.8f, 1, 0.7f, false, true, false},
      {"four digits at wave 146", 2.3f, 4, 0.7f, true, true, true},
  };
  for (const auto& c : cases) {
    const gf::desktop::LabelFit fit = gf::desktop::FitLabel(c.width, c.letters, 1.0f, c.maxWidth);
    const float fitted = (c.width - fit.closeUp * static_cast<float>(c.letters - 1)) * fit.scaleX;
    EXPECT_EQ(fit.closeUp > 0, c.closesUp) << c.label;
    EXPECT_EQ(fit.scaleX < fit.scaleY, c.narrows) << c.label;
    EXPECT_EQ(fit.scaleY < 1, c.shrinks) << c.label;
    EXPECT_GT(fit.scaleX, 0.5f * fit.scaleY) << c.label << ": a digit still reads as one";
    if (c.maxWidth <= 0) continue;
    EXPECT_LE(fitted, c.maxWidth + 1e-5f) << c.label;
    if (c.shrinks) {
      EXPECT_GT(fit.scaleY, 1.33f * c.maxWidth / c.width)
          << c.label << ": a third taller than shrunk alone";
    }
  }
}

}  // namespace
