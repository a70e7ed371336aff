/*
 * Tracks what each source is playing by time alone and reports starts and stops to listeners. A
 * source's Play computes its end on the shared playback clock, which Advance moves, and isPlaying
 * compares the two. Starts go through RecordStart, first to the listener and then into a bounded
 * list that TakeStarted empties.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"

namespace gf {

namespace {

float RecordedVolume(float volume) {
  // std::clamp would let NaN through, so a non-finite volume becomes silence.
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void Audio::SetClipLength(std::string clip, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("audio: clip '" + clip + "' given a bad length; it plays until stopped");
    return;
  }
  clipLengths_[std::move(clip)] = seconds;
}

float Audio::ClipLength(std::string_view clip) const {
  const auto found = clipLengths_.find(clip);
  return found == clipLengths_.end() ? -1.0f : found->second;
}

void Audio::Advance(float realSeconds) {
  if (!paused_ && realSeconds > 0) playbackTime_ += realSeconds;
}

void Audio::RecordStart(StartedSound sound) {
  // Must come before the move into the list below, which empties the sound's strings.
  if (playListener_) playListener_(sound);
  // Only a reader of the starts (the scenario runner's state) takes them; without one, the list
  // keeps the first ones and counts the rest, so memory stays flat however long the game runs.
  if (!recording_) return;
  if (started_.size() >= kMaxKeptStarts) {
    ++dropped_;
    return;
  }
  started_.push_back(std::move(sound));
}

std::vector<StartedSound> Audio::TakeStarted() {
  std::vector<StartedSound> taken;
  taken.swap(started_);
  if (dropped_ > 0) {
    Log::Warning(std::to_string(dropped_) + " sound starts were not recorded: the record was full");
    dropped_ = 0;
  }
  return taken;
}

Audio& AudioSource::audio() const {
  return gameObject().scene().audio();
}

void AudioSource::Play() {
  if (clip.empty()) return;
  if (!gameObject().activeInHierarchy()) {
    Log::Warning("audio: cannot play '" + clip + "' on inactive object '" + gameObject().name +
                 "'");
    return;
  }
  Audio& a = audio();
  const float length = a.ClipLength(clip);
  playing_ = true;
  // The clock stands still during a pause, so a 2 s clip started at 10 ends at 12 however long the
  // pause lasts.
  endsAt_ = length < 0 ? std::numeric_limits<double>::infinity() : a.playbackTime() + length;
  a.RecordStart({role, clip, RecordedVolume(volume), false, mute, a.paused(), loop, id()});
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (oneShot.name.empty()) return;
  if (!gameObject().activeInHierarchy()) {
    Log::Warning("audio: cannot play '" + oneShot.name + "' on inactive object '" +
                 gameObject().name + "'");
    return;
  }
  Audio& a = audio();
  a.RecordStart({role, oneShot.name, RecordedVolume(volume * volumeScale), true, mute, a.paused(),
                 false, id()});
}

void AudioSource::Stop() {
  // The flag stays set after a clip runs out, so a late Stop still reaches the listener.
  if (!playing_) return;
  playing_ = false;
  audio().RecordStop(id());
}

bool AudioSource::isPlaying() const {
  // Inactivity leaves the flag alone: a source reactivated before its end time reports playing
  // again.
  if (!playing_ || !gameObject().activeInHierarchy()) return false;
  return loop || audio().playbackTime() < endsAt_;
}

}  // namespace gf
