// The game's sounds, every clip synthesized in code: the cue effects and the music.
#pragma once

#include <atomic>
#include <vector>

#include "platform/look/book.h"

enum class Cue {
  Hit,
  BossHit,
  ProtectorHit,
  Explosion,
  BossExplosion,
  TimeStop,
  Bomb,
  Barrier,
  Click,
  Laser,
  MissileLaunch,
  PlayStart,
  HeadShot,
  DangerTick,
  Music
};
inline constexpr int kCueCount = 15;

// The cue's samples, mono, within [-1, 1]. The music is a loop: its end runs into its start.
// When `stop` turns true the music ends early, after the bar in hand: the rest stays silent.
std::vector<float> Synthesize(Cue cue, int sampleRate, const std::atomic<bool>* stop = nullptr);

// A recipe for each clip the game plays, by the clip's name, the music last.
std::vector<gf::look::SoundRecipe> GameSounds();
