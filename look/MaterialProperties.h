// The material properties the game drives and its look reads, named once.
#pragma once

namespace MaterialProperties {
inline constexpr const char* kHitFlash = "Vector1_712F1EB";   // 1 on, 0 off
inline constexpr const char* kDissolve = "Vector1_C44BE671";  // 0..1, the boss's appearance
inline constexpr const char* kGlow = "_Glow";                 // how brightly a ball shines
inline constexpr const char* kLossMark = "_LossMark";         // 1 on the cube that ended a game
}  // namespace MaterialProperties
