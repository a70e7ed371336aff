// Sound as data. Clips are referred to by name (the front end synthesizes them); sources start
// and stop them; the scene's `Audio` keeps the global pause and a record of every start, which
// the front end plays and the scenario runner reports.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene.h"

namespace gf {

// A clip, by name.
struct AudioClip {
  std::string name;
};

// One start of a clip, in the order the game made them.
struct StartedSound {
  std::string role;  // the source's role: "efx", "music", ...
  std::string clip;
  float volume = 1;          // the source's volume times the one-shot's scale, within [0, 1]
  bool oneShot = false;      // from PlayOneShot rather than Play
  bool muted = false;        // the source was muted: started, but not heard
  bool whilePaused = false;  // started while audio was paused (see `Audio::SetPaused`)
  bool loop = false;         // a Play()ed clip that runs until stopped
  uintptr_t source = 0;      // which source started it: a source's Play replaces its last one
};

// The scene's audio state. Owned by the scene.
class Audio {
 public:
  // Pausing holds every sound. A start while paused is still recorded, with `whilePaused` set:
  // a Play()ed clip counts as playing and is heard from its beginning once audio resumes; a
  // one-shot started while paused is never heard, since a late effect would be wrong.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Lengths of clips, so a non-looping Play ends by itself; a clip of unknown length plays until
  // stopped.
  void SetClipLength(std::string clip, float seconds);
  // The clip's length in seconds, or a negative value when unknown.
  float ClipLength(std::string_view clip) const;

  // Advances playback by a frame's real seconds (sound ignores the time scale); held while
  // paused. The engine loop calls this once per frame.
  void Advance(float realSeconds);
  // Seconds of unpaused playback since the start.
  double playbackTime() const { return playbackTime_; }

  // Adds a start to the record (sources call this).
  void RecordStart(StartedSound sound);
  // Hears every start as it is recorded, before `TakeStarted` sees it (the window front end plays
  // sounds through this, leaving the record to the scenario runner). An empty one removes it.
  void SetPlayListener(std::function<void(const StartedSound&)> listener) {
    playListener_ = std::move(listener);
  }
  // Hears every Stop of a source (by its `StartedSound::source`), so the front end can end it.
  void SetStopListener(std::function<void(uintptr_t source)> listener) {
    stopListener_ = std::move(listener);
  }
  void RecordStop(uintptr_t source) {
    if (stopListener_) stopListener_(source);
  }
  // Returns the starts since the last call and clears them. Drain once per frame.
  std::vector<StartedSound> TakeStarted();
  // Whether starts are kept for `TakeStarted` (on at start). A run that never takes them turns
  // this off; the listeners hear every start either way.
  void SetRecording(bool recording) {
    recording_ = recording;
    if (!recording) started_.clear();
  }

 private:
  bool paused_ = false;
  double playbackTime_ = 0;
  std::map<std::string, float, std::less<>> clipLengths_;
  static constexpr size_t kMaxKeptStarts = 10000;
  std::vector<StartedSound> started_;
  bool recording_ = true;
  size_t dropped_ = 0;  // starts past the record's limit since the last take
  std::function<void(const StartedSound&)> playListener_;
  std::function<void(uintptr_t)> stopListener_;
};

// Plays clips on one object. A source on an inactive object is silent: Play is refused with a
// warning and isPlaying reports false.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string sourceRole, std::string firstClip = {}, bool loops = false)
      : role(std::move(sourceRole)), clip(std::move(firstClip)), loop(loops) {}

  std::string role = "efx";  // what the sound is for, as the runner reports it
  std::string clip;          // the clip Play starts
  bool loop = false;
  float volume = 1;
  bool mute = false;  // a muted source still plays, unheard

  // Starts `clip` from its beginning, replacing what this source was playing. No clip: nothing.
  void Play();
  // Starts `clip` on top of whatever plays, without changing this source's state.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
  // Ends what Play started.
  void Stop();
  // Whether what Play started still sounds (looping, or within its clip's length).
  bool isPlaying() const;

 private:
  Audio& audio() const;
  uintptr_t id() const { return reinterpret_cast<uintptr_t>(this); }
  bool playing_ = false;
  double endsAt_ = 0;  // playback time at which a non-looping clip ends
};

}  // namespace gf
