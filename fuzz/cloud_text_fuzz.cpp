// Any bytes as the cloud copy of the best score: the restore never crashes, changes nothing when
// it refuses the text, and leaves a record that still saves and loads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GameData record;
  record.BestScore = 57;
  const GameData before = record;
  const bool applied = ApplyCloudBestScore(record, text);
  if (!applied && !(record == before)) std::abort();
  for (int skin : record.haveBalls)
    if (skin < 0 || skin > 17) std::abort();  // only skins that exist are granted
  std::string error;
  const auto reread = GameDataFromJson(GameDataToJson(record), &error);
  if (!reread || !(reread->record == record)) std::abort();
  return 0;
}
