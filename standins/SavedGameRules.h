// How the local games service settles two differing copies of one saved game.
#pragma once

#include "services/GamesService.h"
#include "standins/CloudStore.h"

namespace games {

// Whether two copies are the same stored state (same revision and bytes).
bool SameCopy(const SavedCopy& a, const SavedCopy& b);

// Whether `device`'s copy wins over `shared` under `rule`. Longest play time falls back to the
// most recent change on a tie; on a full tie the shared copy stays.
bool DeviceCopyWins(const SavedCopy& device, const SavedCopy& shared, ConflictResolution rule);

}  // namespace games
