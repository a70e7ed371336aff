// The file the window keeps what the GL driver made in (compiled shaders, the painted sky): what
// it reads back, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/DriverCache.h"

namespace {

using gf::desktop::CachedData;
using gf::desktop::CacheKey;
using gf::desktop::ParseDriverCache;
using gf::desktop::SerializeDriverCache;

const std::string kPicture(4096, '\x3c');
const std::map<uint64_t, CachedData> kEntries = {
    {CacheKey({"vertex a", "fragment a"}), {7, std::string_view("\0\1binary\xff", 10)}},
    {CacheKey({"vertex b", "fragment b"}), {7, ""}},
    {CacheKey({"sky backdrop", "256"}), {0x881A, kPicture}},
};

TEST(DriverCacheFile, ReadsBackWhatItWroteForTheSameDriverOnly) {
  const std::string file = SerializeDriverCache("Mesa\nllvmpipe\n4.5", kEntries);
  bool damaged = true;
  const auto read = ParseDriverCache(file, "Mesa\nllvmpipe\n4.5", &damaged);
  ASSERT_TRUE(read);
  EXPECT_FALSE(damaged);
  EXPECT_EQ(*read, kEntries);
  // Another driver, or another version of it, gets nothing: its programs would not load.
  EXPECT_FALSE(ParseDriverCache(file, "Mesa\nllvmpipe\n4.6", &damaged));
  EXPECT_FALSE(damaged) << "a file of another driver is not damaged";
}

TEST(DriverCacheFile, TheKeyTellsWhatWentIntoItApart) {
  EXPECT_EQ(CacheKey({"v", "f"}), CacheKey({"v", "f"}));
  EXPECT_NE(CacheKey({"v", "f"}), CacheKey({"f", "v"}));
  // The borders between the texts count: the same bytes cut elsewhere are something else.
  EXPECT_NE(CacheKey({"ab", "c"}), CacheKey({"a", "bc"}));
  EXPECT_NE(CacheKey({"ab", ""}), CacheKey({"ab"}));
}

TEST(DriverCacheFile, AnythingButAWholeFileIsDamaged) {
  const std::string file = SerializeDriverCache("driver", kEntries);
  std::string flipped = file;
  flipped[flipped.size() / 2] ^= 0x20;
  std::string badMagic = file;
  badMagic[0] = 'G';
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"the first line only", file.substr(0, file.find('\n') + 1)},
      {"cut short by one byte", file.substr(0, file.size() - 1)},
      {"cut in the middle", file.substr(0, file.size() / 2)},
      {"a byte changed", flipped},
      {"another kind of file", badMagic},
      {"bytes after its end", file + "x"},
      {"a save file", "{\"BestScore\": 42}"},
  };
  for (const auto& c : cases) {
    bool damaged = false;
    EXPECT_FALSE(ParseDriverCache(c.data, "driver", &damaged)) << c.what;
    EXPECT_TRUE(damaged) << c.what;
  }
}

}  // namespace
