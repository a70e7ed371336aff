// What reaches the game from outside, as it arrives: the controls the player takes, the app's
// pause, return and quit, and the start of every frame with its length. A recorder listens here
// to write a run down so that it can be played again; nothing in the game reads it.
#pragma once

#include <functional>
#include <string_view>

namespace gf {

class GameObject;

struct JournalListener {
  std::function<void(const GameObject& control)> click;  // a button or toggle took a tap
  std::function<void(std::string_view event)> app;       // "pause", "resume" or "quit"
  std::function<void(double realSeconds)> frame;         // a frame is about to run
};

// Installs the one listener (an empty one removes it).
void SetJournalListener(JournalListener listener);

// Called by the engine where these happen.
void JournalClick(const GameObject& control);
void JournalApp(std::string_view event);
void JournalFrame(double realSeconds);

// While one lives, the app's pause and return are not journalled: the game sends them itself
// (as a full-screen advertisement does), and a run played back sends them again on its own.
class JournalAppQuiet {
 public:
  JournalAppQuiet();
  ~JournalAppQuiet();
  JournalAppQuiet(const JournalAppQuiet&) = delete;
  JournalAppQuiet& operator=(const JournalAppQuiet&) = delete;
};

}  // namespace gf
