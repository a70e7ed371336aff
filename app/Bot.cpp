#include "app/Bot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "skills/SetSkill.h"
#include "skills/SkillCatalogue.h"
#include "stage/CubeProducer.h"

namespace {

// What the bot likes best: raw damage and rate of fire first, then whatever widens the volley.
constexpr std::array<std::string_view, 20> kPreference{
    "ballPower",     "shootSpeed", "doubleShot",     "diagonalShot",       "headShot",
    "headShotPower", "ballSpeed",  "kingSlayer",     "diagonalShotPower",  "ballHP",
    "laser",         "laserTerm",  "guidedMissile",  "guidedMissilePower", "fragileCube",
    "fragilePower",  "protector",  "protectorPower", "protectorSpeed",     "passBarrier"};

// The position in kPreference, so lower is better: "ballPower" is 0, "laser" is 10, and a name not
// in the list gets 20, behind the whole list.
int Rank(std::string_view skill) {
  const auto it = std::find(kPreference.begin(), kPreference.end(), skill);
  return static_cast<int>(it - kPreference.begin());
}

// The skill a card's text stands for, or empty.
std::string_view SkillOfCardText(std::string_view text) {
  for (const SkillInfo& skill : kSkillCatalogue)
    if (skill.cardText == text) return skill.name;
  return {};
}

constexpr int kFramesPerRandomAim = 30;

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
  Bot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits,
      const BotChoices& choices, std::ostream& out)
      : scene_(engine.scene()),
        runner_(runner),
        limits_(limits),
        choices_(choices),
        draws_(choices.seed ^ 0x9E3779B97F4A7C15ull),
        out_(out) {}

  void Run() {
    while (!runner_.stopped() && !LimitReached()) {
      Act();
      runner_.RunFrame();
      ReportWave();
      WatchField();
    }
    runner_.Finish();
  }

 private:
  bool LimitReached() const {
    // An absent limit never stops the bot. The time limit reads the scene clock itself, not the
    // time since gameStart_.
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
    const GameData& data = DataManager::Instance().gameData();
    Event("end", {{"wave", data.currentWave},
                  {"lane", frontLane_},
                  {"cube", frontKind_},
                  {"skills", data.upgradeHistory},
                  {"continues", continues}});
    if (!LimitReached()) {
      if (!continues || !Tap(continue_)) {
        Tap(restart_);
        ++eventGame_;
        eventStart_ = scene_.clock().gameTime;
      }
      gameStart_ = scene_.clock().gameTime;
      wallStart_ = std::chrono::steady_clock::now();
      lastWave_ = 0;
    }
  }

  bool PickSkill() {
    std::vector<int> live;
    std::vector<std::string_view> offered;
    int best = -1;
    int bestRank = 1 << 20;
    for (int i = 0; i < 3; ++i) {
      gf::GameObject* card = Shown(cards_[i]);
      const auto* widget = card ? card->GetComponent<SetSkill>() : nullptr;
      const auto* button = card ? card->GetComponent<gf::UiButton>() : nullptr;
      if (!widget || !widget->SkillName || !button || button->handlerCount() == 0) continue;
      const std::string_view skill = SkillOfCardText(widget->SkillName->text);
      live.push_back(i);
      offered.push_back(skill);
      const int rank = skill.empty() ? static_cast<int>(kPreference.size()) : Rank(skill);
      if (rank < bestRank) best = i, bestRank = rank;
    }
    if (live.empty()) return false;
    int chosen = best;
    if (choices_.strategy == BotStrategy::RandomSkills)
      chosen = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(draws_)];
    if (!Tap(cards_[chosen])) return false;
    const size_t at = std::find(live.begin(), live.end(), chosen) - live.begin();
    Event("skills", {{"offered", offered}, {"taken", offered[at]}});
    return true;
  }

  // Aims through the joystick as a finger would hold it: the built-in player at the cube nearest
  // to the wall.
  void Aim() {
    gf::Input& input = scene_.input();
    if (choices_.strategy == BotStrategy::Still) return input.Release();
    if (choices_.strategy == BotStrategy::RandomAim) {
      if (scene_.clock().frameCount % kFramesPerRandomAim == 0)
        randomAim_ = std::uniform_real_distribution<float>(-1, 1)(draws_);
      return input.SetTouch(true, {randomAim_, 0});
    }
    const gf::GameObject* target = NearestCube();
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

  // What ends a game is the cube at the front when it does: its lane (1 to 7 from the left) and
  // kind. Bosses are seen when they come on.
  void WatchField() {
    if (!events()) return;
    const bool bossOn = !scene_.FindAllWithTag("KingMobCube").empty();
    if (bossOn && !bossOn_ && DataManager::Instance().hasGameData())
      Event("boss", {{"wave", DataManager::Instance().gameData().currentWave}});
    bossOn_ = bossOn;
    if (GameManager::Instance().isGameOver) return;
    const gf::GameObject* front = NearestCube();
    const gf::GameObject* start = CubeProducer::Instance().CubeStartPoint;
    if (!front || !start) return;
    frontKind_ = front->tag;
    frontLane_ = static_cast<int>(
        std::lround(front->position().x - start->position().x + CubeProducer::kLaneCount / 2) + 1);
  }

  std::ostream* events() const { return choices_.events; }

  // One line of the events file. A game there runs from PLAY to the end the bot does not continue
  // from, and its time from that PLAY.
  void Event(const char* kind, nlohmann::json fields) {
    if (!events()) return;
    fields["event"] = kind;
    fields["game"] = eventGame_;
    fields["t"] = std::round((scene_.clock().gameTime - eventStart_) * 100) / 100;
    *events() << fields.dump() << '\n';
  }

  void ReportWave() {
    if (!DataManager::Instance().hasGameData()) return;
    const GameData& data = DataManager::Instance().gameData();
    if (!data.isGamePlaying || data.currentWave == lastWave_) return;
    lastWave_ = data.currentWave;
    Event("wave", {{"wave", data.currentWave}});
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
    // Flushed so that a finished game shows at once even when the output is buffered.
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
  BotChoices choices_;
  std::mt19937_64 draws_;
  std::ostream& out_;
  float randomAim_ = 0;
  bool bossOn_ = false;
  int frontLane_ = 0;
  std::string frontKind_;
  int eventGame_ = 1;
  double eventStart_ = 0;
  int gamesOver_ = 0;
  bool picked_ = false;
  bool handledGameOver_ = false;
  int lastWave_ = 0;
  double gameStart_ = 0;
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

}  // namespace

std::optional<BotStrategy> BotStrategyNamed(std::string_view name) {
  for (size_t i = 0; i < std::size(kBotStrategyNames); ++i)
    if (kBotStrategyNames[i] == name) return static_cast<BotStrategy>(i);
  return std::nullopt;
}

void RunBot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits, std::ostream& out,
            const BotChoices& choices) {
  Bot(engine, runner, limits, choices, out).Run();
}
