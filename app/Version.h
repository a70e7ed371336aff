// Which build this is: the name and a version that tells commits apart.
#pragma once

// "0.1.r360.g3ace0ef" from a git checkout (with "-dirty" for changes not committed), the nearest
// "vX.Y" tag's description once there is one, the project's base version without git.
const char* GameVersion();
