#include "app/Version.h"

// Written at every build; only this file recompiles when the version moves.
#include "gf_version.h"

const char* GameVersion() {
  return GF_VERSION;
}
