#include "app/Bot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/ScenarioRunner.h"
#include "game/DataManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "skills/SetSkill.h"
#include "skills/SkillCatalogue.h"

namespace {

// What the bot likes best: raw damage and rate of fire first, then whatever widens the volley.
constexpr std::array<std::string_view, 20> kPreference{
    "ballPower",     "shootSpeed", "doubleShot",     "diagonalShot",       "headShot",
    "headShotPower", "ballSpeed",  "kingSlayer",     "diagonalShotPower",  "ballHP",
    "laser",         "laserTerm",  "guidedMissile",  "guidedMissilePower", "fragileCube",
    "fragilePower",  "protector",  "protectorPower", "protectorSpeed",     "passBarrier"};

int Rank(std::string_view skill) {
  const auto it = std::find(kPreference.begin(), kPreference.end(), skill);
  return static_cast<int>(it - kPreference.begin());
}

std::string Fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

constexpr std::array<std::string_view, 4> kCubeTags{"Cube", "KingMobCube", "TimeStopCube",
                                                    "BombCube"};

// An object the bot looks at every frame, found by name once and then held by reference: the
// scene makes its controls once and keeps them, so a look-up by name each frame would only
// repeat the first one (and cost more than the rest of the bot's frame).
class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  // The object, shown or not; null while the scene has none of that name.
  gf::GameObject* Get(const gf::Scene& scene) {
    gf::GameObject* o = ref_.get();
    if (o) return o;
    o = scene.FindAny(name_);
    ref_ = o ? o->ref() : gf::ObjectRef{};
    return o;
  }

 private:
  std::string name_;
  gf::ObjectRef ref_;
};

class Bot {
 public:
  Bot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits, std::ostream& out)
      : scene_(engine.scene()), runner_(runner), limits_(limits), out_(out) {}

  void Run() {
    while (!runner_.stopped() && !LimitReached()) {
      Act();
      runner_.RunFrame();
      ReportWave();
    }
    runner_.Finish();
  }

 private:
  bool LimitReached() const {
    if (limits_.games && gamesOver_ >= *limits_.games) return true;
    return limits_.seconds && scene_.clock().gameTime >= *limits_.seconds;
  }

  static gf::GameObject* Shown(gf::GameObject* o) {
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  gf::GameObject* Shown(Control& control) const { return Shown(control.Get(scene_)); }

  // Clicks a control the way a player's tap would: only when it is on screen and live.
  bool Tap(Control& control) {
    gf::GameObject* o = Shown(control);
    auto* button = o ? o->GetComponent<gf::UiButton>() : nullptr;
    return button && button->handlerCount() > 0 && button->Click();
  }

  void Act() {
    // A continue at the top level leaves the game-over panel up for its delay: still one end.
    if (Shown(restart_)) return handledGameOver_ ? void() : EndOfGame();
    handledGameOver_ = false;
    if (Tap(newPlay_) || Tap(play_)) return;
    if (Tap(noThanks_)) return;
    // One tap per panel: the cards stay live while the panel closes.
    if (picked_ && Shown(skillPanel_)) return;
    picked_ = false;
    if (PickSkill()) {
      picked_ = true;
      return;
    }
    Aim();
  }

  // Continues once a game where the panel offers it, as a player would; restarts otherwise.
  void EndOfGame() {
    handledGameOver_ = true;
    ++gamesOver_;
    const bool continues = !LimitReached() && Shown(continue_);
    PrintSummary(continues);
    if (!LimitReached()) {
      if (!continues || !Tap(continue_)) Tap(restart_);
      gameStart_ = scene_.clock().gameTime;
      wallStart_ = std::chrono::steady_clock::now();
      lastWave_ = 0;
    }
  }

  bool PickSkill() {
    int best = -1;
    int bestRank = 1 << 20;
    for (int i = 0; i < 3; ++i) {
      gf::GameObject* card = Shown(cards_[i]);
      const auto* widget = card ? card->GetComponent<SetSkill>() : nullptr;
      const auto* button = card ? card->GetComponent<gf::UiButton>() : nullptr;
      if (!widget || !widget->SkillName || !button || button->handlerCount() == 0) continue;
      const int rank = RankOfCardText(widget->SkillName->text);
      if (rank < bestRank) best = i, bestRank = rank;
    }
    return best >= 0 && Tap(cards_[best]);
  }

  static int RankOfCardText(std::string_view text) {
    for (const SkillInfo& skill : kSkillCatalogue)
      if (skill.cardText == text) return Rank(skill.name);
    return static_cast<int>(kPreference.size());
  }

  // Aims at the cube nearest to the wall, through the joystick as a finger would hold it.
  void Aim() {
    const gf::GameObject* target = NearestCube();
    gf::Input& input = scene_.input();
    if (!target) return input.SetTouch(true, {0, 0});
    const gf::GameObject* turret = Shown(turret_);
    const glm::vec3 from = turret ? turret->position() : glm::vec3(0, 1, 0);
    glm::vec2 toward(target->position().x - from.x, target->position().z - from.z);
    if (glm::length(toward) < 1e-4f || toward.y >= 0) return input.SetTouch(true, {0, 0});
    toward = glm::normalize(toward);
    // The game turns the stick's x into a shot leaning the other way: x_shot = -0.95 x.
    input.SetTouch(true, {std::clamp(-toward.x / 0.95f, -1.0f, 1.0f), 0});
  }

  // The cube nearest to the wall: the largest z; of cubes level with it, the first by kind (in
  // the order of kCubeTags), then the first made. Every cube lives under the cube container, so
  // only its children are looked at, not the whole scene.
  const gf::GameObject* NearestCube() {
    const gf::GameObject* container = Shown(cubeContainer_);
    if (!container) return nullptr;
    const gf::GameObject* target = nullptr;
    size_t targetKind = 0;
    for (const gf::GameObject* cube : container->children()) {
      if (!cube->activeInHierarchy() || cube->destroyed()) continue;
      const auto kind = static_cast<size_t>(
          std::find(kCubeTags.begin(), kCubeTags.end(), cube->tag) - kCubeTags.begin());
      if (kind == kCubeTags.size()) continue;
      if (target && !NearerThan(*cube, kind, *target, targetKind)) continue;
      target = cube;
      targetKind = kind;
    }
    return target;
  }

  static bool NearerThan(const gf::GameObject& a, size_t kindA, const gf::GameObject& b,
                         size_t kindB) {
    const float za = a.position().z;
    const float zb = b.position().z;
    if (za != zb) return za > zb;
    return kindA != kindB ? kindA < kindB : a.id() < b.id();
  }

  void ReportWave() {
    if (!DataManager::Instance().hasGameData()) return;
    const GameData& data = DataManager::Instance().gameData();
    if (!data.isGamePlaying || data.currentWave == lastWave_) return;
    lastWave_ = data.currentWave;
    out_ << "wave " << data.currentWave << ": rows " << data.generatedNumCube << ", destroyed "
         << data.destroyedNumCube << ", skills " << data.upgradeHistory.size() << ", game time "
         << Fixed(scene_.clock().gameTime - gameStart_, 1) << " s\n";
  }

  void PrintSummary(bool continues) {
    const GameData& data = DataManager::Instance().gameData();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    out_ << "game " << gamesOver_ << ": wave " << data.currentWave << ", rows "
         << data.generatedNumCube << ", cubes destroyed " << data.destroyedNumCube
         << ", skills taken " << data.upgradeHistory.size() << " [";
    for (size_t i = 0; i < data.upgradeHistory.size(); ++i)
      out_ << (i ? " " : "") << data.upgradeHistory[i];
    out_ << "], game time " << Fixed(scene_.clock().gameTime - gameStart_, 1) << " s | wall time "
         << Fixed(wall, 2) << " s" << (continues ? " | continues" : "") << "\n";
    out_.flush();
  }

  gf::Scene& scene_;
  Control restart_{"RestartButton"};
  Control continue_{"ContinueButton"};
  Control newPlay_{"NewPlayButton"};
  Control play_{"PlayButton"};
  Control noThanks_{"NoThanksButton"};
  Control skillPanel_{"SkillPanel"};
  std::array<Control, 3> cards_{Control{"SkillCard0"}, Control{"SkillCard1"},
                                Control{"SkillCard2"}};
  Control turret_{"StartCube"};
  Control cubeContainer_{"CubeContainer"};
  ScenarioRunner& runner_;
  BotLimits limits_;
  std::ostream& out_;
  int gamesOver_ = 0;
  bool picked_ = false;
  bool handledGameOver_ = false;
  int lastWave_ = 0;
  double gameStart_ = 0;
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

}  // namespace

void RunBot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits,
            std::ostream& out) {
  Bot(engine, runner, limits, out).Run();
}
