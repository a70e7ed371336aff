// The file the window keeps its compiled shaders in: what it reads back, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/ProgramCache.h"

namespace {

using gf::desktop::ParseProgramCache;
using gf::desktop::ProgramBinary;
using gf::desktop::ProgramKey;
using gf::desktop::SerializeProgramCache;

const std::map<uint64_t, ProgramBinary> kPrograms = {
    {ProgramKey("vertex a", "fragment a"), {7, std::string("\0\1binary\xff", 10)}},
    {ProgramKey("vertex b", "fragment b"), {7, ""}},
};

TEST(ProgramCacheFile, ReadsBackWhatItWroteForTheSameDriverOnly) {
  const std::string file = SerializeProgramCache("Mesa\nllvmpipe\n4.5", kPrograms);
  bool damaged = true;
  const auto read = ParseProgramCache(file, "Mesa\nllvmpipe\n4.5", &damaged);
  ASSERT_TRUE(read);
  EXPECT_FALSE(damaged);
  EXPECT_EQ(*read, kPrograms);
  // Another driver, or another version of it, gets nothing: its programs would not load.
  EXPECT_FALSE(ParseProgramCache(file, "Mesa\nllvmpipe\n4.6", &damaged));
  EXPECT_FALSE(damaged) << "a file of another driver is not damaged";
}

TEST(ProgramCacheFile, TheKeyTellsTheShadersApart) {
  EXPECT_EQ(ProgramKey("v", "f"), ProgramKey("v", "f"));
  EXPECT_NE(ProgramKey("v", "f"), ProgramKey("f", "v"));
  // The border between the two texts counts: the same bytes cut elsewhere are other shaders.
  EXPECT_NE(ProgramKey("ab", "c"), ProgramKey("a", "bc"));
}

TEST(ProgramCacheFile, AnythingButAWholeFileIsDamaged) {
  const std::string file = SerializeProgramCache("driver", kPrograms);
  std::string flipped = file;
  flipped[flipped.size() / 2] ^= 0x20;
  std::string badMagic = file;
  badMagic[0] = 'G';
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"the magic line only", file.substr(0, 23)},
      {"cut short by one byte", file.substr(0, file.size() - 1)},
      {"cut in the middle", file.substr(0, file.size() / 2)},
      {"a byte changed", flipped},
      {"another file kind", badMagic},
      {"bytes after its end", file + "x"},
      {"random text", "{\"BestScore\": 42}"},
  };
  for (const auto& c : cases) {
    bool damaged = false;
    EXPECT_FALSE(ParseProgramCache(c.data, "driver", &damaged)) << c.what;
    EXPECT_TRUE(damaged) << c.what;
  }
}

}  // namespace
