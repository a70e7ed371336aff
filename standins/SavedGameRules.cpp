/*
 * Compares two saved copies without changing either, for equality or for precedence.
 */
#include "standins/SavedGameRules.h"

namespace games {

bool SameCopy(const SavedCopy& a, const SavedCopy& b) {
  return a.revision == b.revision && a.bytes == b.bytes;
}

bool DeviceCopyWins(const SavedCopy& device, const SavedCopy& shared, ConflictResolution rule) {
  if (rule == ConflictResolution::UseLongestPlaytime && device.playedTimeMs != shared.playedTimeMs)
    return device.playedTimeMs > shared.playedTimeMs;
  // With play times equal at 500, change times 20 against 10 return true.
  return device.lastChangeMs > shared.lastChangeMs;
}

}  // namespace games
