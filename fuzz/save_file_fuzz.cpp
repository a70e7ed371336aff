// Any bytes as a save file: the loader never crashes, and whatever it accepts survives a write and
// a second read unchanged (what a player's next start would see).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto first = GameDataFromJson(text, &error);
  if (!first) return 0;
  const std::string written = GameDataToJson(first->record);
  const auto second = GameDataFromJson(written, &error);
  if (!second) std::abort();                    // our own file must read back
  if (!second->warnings.empty()) std::abort();  // and every value in it must be usable
  if (!(second->record == first->record)) std::abort();
  if (GameDataToJson(second->record) != written) std::abort();
  return 0;
}
