/*
 * Turns a saved-game status into fixed text for log lines; the results are string literals, so
 * callers must not free them.
 */
#include "services/GamesService.h"

namespace games {

const char* StatusName(SavedGameStatus status) {
  switch (status) {
    case SavedGameStatus::Success:
      return "Success";
    case SavedGameStatus::NotAuthenticated:
      return "NotAuthenticated";
    case SavedGameStatus::TimedOut:
      return "TimedOut";
    case SavedGameStatus::InternalError:
      return "InternalError";
    case SavedGameStatus::BadHandle:
      return "BadHandle";
    case SavedGameStatus::TooLarge:
      return "TooLarge";
    case SavedGameStatus::Conflict:
      return "Conflict";
  }
  // Reached only by a value outside the listed statuses.
  return "Unknown";
}

}  // namespace games
