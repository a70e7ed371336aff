/*
 * Gives each result a lower-case name; a value outside the enum reads "failed".
 */
#include "services/AdsService.h"

const char* AdShowResultName(AdShowResult result) {
  switch (result) {
    case AdShowResult::Finished:
      return "finished";
    case AdShowResult::Skipped:
      return "skipped";
    case AdShowResult::Failed:
      return "failed";
  }
  return "failed";
}
