// The sound effects and music switches on the home screen and in play.
#include "scene/Screens.h"

#include "game/GameManager.h"
#include "platform/audio.h"
#include "presentation/Audio.h"
#include "presentation/SoundManager.h"

namespace SceneBuild {

namespace {

// The effects and music switches sit on the home screen and, beside the pause button, in play.
struct SoundSwitches {
  GameObject* sound;
  GameObject* music;
};

SoundSwitches SoundButtons(SceneBuilder& b, GameObject* parent, Rect soundAt, Rect musicAt,
                           bool active, SoundManager& sound, Audio& music) {
  GameObject* s =
      b.Button("SoundButton", parent, soundAt, "", {[&sound] { sound.SoundToggle(); }}, active);
  // In play the music switch rides on the effects switch, which the play screen shows and hides.
  GameObject* m = b.Button("MusicButton", active ? parent : s, musicAt, "",
                           {[&music] { music.SoundToggle(); }});
  for (GameObject* o : {s, m}) o->GetComponent<gf::UiImage>()->color = glm::vec4(1);
  return {s, m};
}

gf::UiImage* ImageOf(GameObject* o) {
  return o->GetComponent<gf::UiImage>();
}

}  // namespace

void BuildSound(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  GameObject* managerObject = b.Object("Sound Manager");
  auto* sound = managerObject->AddComponent<SoundManager>();
  sound->efxSource = managerObject->AddComponent<gf::AudioSource>("efx");
  sound->Button = SceneValues::clickClip;
  sound->soundOnSprite = SceneValues::soundOnSprite;
  sound->soundOffSprite = SceneValues::soundOffSprite;

  GameObject* musicObject = b.Object("BGM");
  musicObject->AddComponent<gf::AudioSource>("music", SceneValues::musicClip, /*loop=*/true);
  auto* music = musicObject->AddComponent<Audio>();
  music->cilpMain1 = SceneValues::musicClip;
  music->soundOnSprite = SceneValues::musicOnSprite;
  music->soundOffSprite = SceneValues::musicOffSprite;

  const SoundSwitches play =
      // Three switches in the top-right corner, close enough to leave the wave number clear.
      SoundButtons(b, canvas, {kTopRight, {-142, 76}, {76, 76}}, {kCentre, {-84, 0}, {76, 76}},
                   /*active=*/false, *sound, *music);
  const SoundSwitches home =
      // Home: the bottom-right corner, across from the leaderboard, clear of the top buttons.
      SoundButtons(b, gm.HomePanel, {{1, 1}, {-80, -80}, {90, 90}}, {{1, 1}, {-190, -80}, {90, 90}},
                   /*active=*/true, *sound, *music);
  gm.SoundButton = play.sound;
  sound->soundButtonImage = ImageOf(play.sound);
  sound->soundButtonImage2 = ImageOf(home.sound);
  music->soundButtonImage = ImageOf(play.music);
  music->soundButtonImage2 = ImageOf(home.music);
}

}  // namespace SceneBuild
