#include "skills/SkillManager.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/saturating.h"
#include "platform/ui.h"
#include "presentation/SoundManager.h"
#include "shooting/BallPoolManager.h"
#include "skills/SetSkill.h"
#include "skills/SetSkillImage.h"
#include "skills/SkillCatalogue.h"
#include "stage/CubeProducer.h"

using gf::Log;

namespace {

// What the catalogue cannot hold because it lives on the manager: each skill's picture field
// and what an upgrade of it changes in play besides its level, in catalogue order.
struct SkillHooks {
  std::string_view name;
  std::string SkillManager::*picture;
  void (SkillManager::*effect)(int level, bool complete) = nullptr;
};

constexpr std::array<SkillHooks, kSkillCatalogue.size()> kSkillHooks{{
    {"shootSpeed", &SkillManager::ShootSpeedSprite, &SkillManager::SetShootWait},
    {"doubleShot", &SkillManager::DoubleShotSprite},
    {"diagonalShot", &SkillManager::DiagonalShotSprite, &SkillManager::AddDiagonalBall},
    {"diagonalShotPower", &SkillManager::DiagonalShotPowerSprite},
    {"ballPower", &SkillManager::BallPowerSprite},
    {"fragileCube", &SkillManager::FragileCubeSprite},
    {"fragilePower", &SkillManager::FragilePowerSprite},
    {"ballSpeed", &SkillManager::BallSpeedSprite, &SkillManager::SetBallSpeed},
    {"protectorPower", &SkillManager::ProtectorPowerSprite},
    {"protectorSpeed", &SkillManager::ProtectorSpeedSprite},
    {"protector", &SkillManager::ProtectorSprite, &SkillManager::ShowProtector},
    {"ballHP", &SkillManager::BallHpSprite},
    {"passBarrier", &SkillManager::PassBarrierSprite},
    {"laser", &SkillManager::LaserSprite, &SkillManager::StartLaser},
    {"laserTerm", &SkillManager::LaserTermSprite},
    {"headShot", &SkillManager::HeadShotSprite},
    {"headShotPower", &SkillManager::HeadShotPowerSprite},
    {"kingSlayer", &SkillManager::KingSlayerSprite},
    {"guidedMissile", &SkillManager::GuidedMissileSprite, &SkillManager::StartMissiles},
    {"guidedMissilePower", &SkillManager::GuidedMissilePowerSprite},
}};

constexpr bool HooksFollowCatalogue() {
  for (std::size_t i = 0; i < kSkillHooks.size(); ++i)
    if (kSkillHooks[i].name != kSkillCatalogue[i].name) return false;
  return true;
}
static_assert(HooksFollowCatalogue(), "every skill needs its picture and upgrade, in order");

const SkillHooks* FindHooks(std::string_view name) {
  for (const SkillHooks& hooks : kSkillHooks)
    if (hooks.name == name) return &hooks;
  return nullptr;
}

GameData& Record() {
  return DataManager::Instance().gameData();
}

// A level from a damaged save may lie outside the table of its values: take the nearest entry.
template <std::size_t N>
float ValueAtLevel(const std::array<float, N>& valueByLevel, int level) {
  const int clamped = std::clamp(level, 1, static_cast<int>(N));
  if (clamped != level) Log::Warning("skill level out of range: " + std::to_string(level));
  return valueByLevel[clamped - 1];
}

constexpr std::array<float, 4> kShootWaitByLevel{0.6f, 0.4f, 0.3f, 0.2f};
constexpr std::array<float, 5> kBallSpeedByLevel{12, 16, 20, 24, 28};

std::string PictureOf(const gf::GameObject& thumb) {
  const auto* widget = thumb.GetComponent<SetSkillImage>();
  return widget && widget->SkillImage ? widget->SkillImage->sprite : "";
}

// The pooled copy of a thumbnail may already sit anywhere among Content's children; the history
// reads left to right, so the newest goes last.
void MoveToLastChild(gf::GameObject& child) {
  gf::GameObject* parent = child.parent();
  child.SetParent(nullptr, /*keepWorld=*/false);
  child.SetParent(parent, /*keepWorld=*/false);
}

// Thumbnails fill the history panel in rows from the top left, one place for each skill in the
// order first taken: a repeat goes over the skill's earlier thumbnail and names how many times
// the skill has been taken.
void PlaceThumbnail(gf::GameObject& thumb) {
  // Ten by two: room for all twenty skills.
  constexpr int kPerRow = 10;
  constexpr float kStep = 58;
  constexpr glm::vec2 kMargin{13, 8};
  auto* rect = thumb.GetComponent<gf::UiRect>();
  if (!rect || !thumb.parent()) return;
  const std::string picture = PictureOf(thumb);
  std::vector<std::string> places;  // the skills' pictures, in the order first taken
  int taken = 1;
  for (gf::GameObject* sibling : thumb.parent()->children()) {
    if (sibling == &thumb) break;
    if (!sibling->activeSelf()) continue;
    const std::string earlier = PictureOf(*sibling);
    if (earlier == picture) ++taken;
    if (std::find(places.begin(), places.end(), earlier) == places.end()) places.push_back(earlier);
  }
  const auto place =
      static_cast<int>(std::find(places.begin(), places.end(), picture) - places.begin());
  rect->anchor = {0, 1};
  rect->pivot = {0, 1};
  rect->offset = {kMargin.x + kStep * static_cast<float>(place % kPerRow),
                  -(kMargin.y + kStep * static_cast<float>(place / kPerRow))};
  if (gf::GameObject* level = thumb.FindChild(kThumbnailLevelName))
    if (auto* text = level->GetComponent<gf::UiText>()) text->text = "Lv " + std::to_string(taken);
}

}  // namespace

SkillManager& SkillManager::Instance() {
  return gf::Scene::Current().Instance<SkillManager>("Skill Manager");
}

// ---- Engine callbacks ----

void SkillManager::Start() {
  RequireReferences("Skill Manager", {{"SkillPanel", SkillPanel},
                                      {"ResetSkillBtn", ResetSkillBtn},
                                      {"Warp", Warp},
                                      {"Frame", Frame},
                                      {"BallProtector", BallProtector},
                                      {"Content", Content}});
  for (gf::GameObject* card : SkillButtons) {
    if (!card) FailConfiguration("Skill Manager", "SkillButtons");
    if (!card->GetComponent<gf::UiButton>() || !card->GetComponent<SetSkill>())
      FailConfiguration("Skill Manager", card->name + " as a card (button and SetSkill)");
    const SetSkill& widget = *card->GetComponent<SetSkill>();
    if (!widget.SkillName || !widget.SkillImage)
      FailConfiguration("Skill Manager", card->name + "'s card text and picture");
  }
  if (SkillThumb.name.empty()) FailConfiguration("Skill Manager", "SkillThumb");
  // The field and the volley are built by their own subsystems; take the ones in the scene when
  // the scene has not named them.
  if (!cubeProducer) {
    auto producers = scene().FindComponents<CubeProducer>(/*includeInactive=*/true);
    if (!producers.empty()) cubeProducer = producers.front();
  }
  if (!BallPoolManager) {
    auto volleys = scene().FindComponents<::BallPoolManager>(/*includeInactive=*/true);
    if (!volleys.empty()) BallPoolManager = &volleys.front()->gameObject();
  }
  if (!cubeProducer) FailConfiguration("Skill Manager", "cubeProducer");
  if (!BallPoolManager || !BallPoolManager->GetComponent<::BallPoolManager>())
    FailConfiguration("Skill Manager", "BallPoolManager (with the ball volley)");
  isLaserAlreadyActed = false;
}

void SkillManager::OnApplicationQuit() {
  if (SkillPanel) SkillPanel->SetActive(false);
}

// ---- Drawing the offers ----

std::vector<std::string> SkillManager::PickThreeSkill() {
  const std::vector<std::string>& pool = Record().skillList;
  const int n = static_cast<int>(pool.size());
  const int i = gf::Rng().Range(0, n);
  if (n < 4) return pool;
  int j = gf::Rng().Range(0, n);
  while (j == i) j = gf::Rng().Range(0, n);
  int k = gf::Rng().Range(0, n);
  while (k == j || k == i) k = gf::Rng().Range(0, n);
  return {pool[i], pool[j], pool[k]};
}

bool SkillManager::ShowCardsFor(const std::vector<std::string>& offers) {
  // A new draw replaces whatever choice the cards held, picked or not.
  cardsAwaitPick_ = false;
  if (offers.empty()) {
    Log::Info("업그레이드가 모두 다됐음.");
    return false;
  }
  // A card hidden for a short pool must come back once the pool has grown again.
  for (std::size_t card = 0; card < SkillButtons.size(); ++card)
    SkillButtons[card]->SetActive(card < offers.size());
  return true;
}

void SkillManager::WireCards(const std::vector<std::string>& offers,
                             const std::function<void()>& close) {
  cardsAwaitPick_ = true;
  for (std::size_t card = 0; card < offers.size() && card < SkillButtons.size(); ++card) {
    const std::string& name = offers[card];
    SkillButtons[card]->GetComponent<SetSkill>()->SettingSkill(name, GetSpriteFromSkillName(name));
    auto* button = SkillButtons[card]->GetComponent<gf::UiButton>();
    button->RemoveAllListeners();
    // A stray name from a damaged save offers nothing: its card only closes the panel.
    const bool known = FindHooks(name) != nullptr;
    button->AddListener([this, name = known ? name : std::string(), close] {
      // The cards stay up, and pressable, while the panel closes: one pick per panel.
      if (!cardsAwaitPick_) return;
      cardsAwaitPick_ = false;
      ResetSkillBtn->SetActive(false);  // nothing is left to refresh
      if (!name.empty()) Upgrade(name);
      close();
    });
  }
}

// ---- Opening, refreshing and closing the panel ----

void SkillManager::SkillPanelShow() {
  TempShow3Skills();
}

void SkillManager::TempShow3Skills() {
  // The top level deals no cards: a choice asked for there while the extra skill's cards wait
  // for their pick (a boss the clearing removed asks for one more) leaves them to that pick.
  if (Record().currentWave > 74 && cardsAwaitPick_) return;
  // The panel may still be closing after the last pick (a continue soon after the first one):
  // that closing ends now, or it would hide this panel and take it for the first choice.
  EndClosing();
  // A shake still running must not leave the camera off its rest for the glide and the panel.
  CameraController::Instance().CameraOrigin();
  GameManager& gm = GameManager::Instance();
  gm.isResetSkill = false;
  gm.isMissileSound = false;
  gm.skillPannelOnCheck = true;
  const std::vector<std::string> offers = PickThreeSkill();
  if (!ShowCardsFor(offers)) return GoOnWithoutChoice();

  const GameData& data = Record();
  const int wave = data.currentWave;
  if (data.isFirstUpgrade) {
    // The game's first choice is made before anything moves.
    SetTimeScale(0);
    SkillPanel->SetActive(true);
    ResetSkillBtn->SetActive(false);
    SetPanelAnimation("open");
  } else {
    // The warp move shows the panel itself once the camera arrives.
    if (wave < 75)
      gm.WarpControl(true);
    else
      gm.WarpControlMaxLv();
    cubeProducer->CubeDestroyAll();
    Frame->SetActive(false);
    BallPoolManager->GetComponent<::BallPoolManager>()->ShootBallStop();
  }
  if (wave > 74) return;
  WireCards(offers, [this] {
    GameManager::Instance().skillPannelOnCheck = false;
    StartTask(CloseSkillPanelCo());
    SoundManager::Instance().PlayUIClick();
  });
}

// Every skill at its top level, or a pool emptied by a damaged save: no panel opens, and the game
// goes on as after a pick, so neither a continue nor the next wave waits for one.
void SkillManager::GoOnWithoutChoice() {
  Log::Warning("no skill is left to offer: the game goes on without a skill choice");
  Record().isFirstUpgrade = false;  // as after the first pick
  GameManager::Instance().GoOnWithoutSkillChoice();
}

void SkillManager::TempShow3Skills_Reset() {
  GameManager& gm = GameManager::Instance();
  gm.isResetSkill = true;
  gm.skillPannelOnCheck = true;
  ResetSkillBtn->SetActive(false);
  const std::vector<std::string> offers = PickThreeSkill();
  if (!ShowCardsFor(offers)) return;

  const int wave = Record().currentWave;
  // The move runs again and shows the panel again, now without the refresh button.
  if (wave <= 75)
    gm.WarpControl(true);
  else
    gm.WarpControlMaxLv();
  SetPanelAnimation("reset");
  if (wave > 74) return;
  WireCards(offers, [this] {
    StartTask(CloseSkillPanelCo());
    SoundManager::Instance().PlayUIClick();
    GameManager::Instance().isADPlaying = false;
  });
}

void SkillManager::Reset3Skills() {
  if (!SkillPanel->activeInHierarchy()) Log::Warning("스킬 패널창이 열려 있지 않은 상태입니다.");
  GameManager::Instance().isResetSkill = false;
  ResetSkillBtn->SetActive(false);
  const std::vector<std::string> offers = PickThreeSkill();
  if (!ShowCardsFor(offers)) return;
  SetPanelAnimation("reset");
  WireCards(offers, [this] {
    StartTask(CloseSkillPanelCo());
    SoundManager::Instance().PlayUIClick();
  });
}

void SkillManager::OneMoreSkill() {
  EndClosing();
  GameManager& gm = GameManager::Instance();
  gm.isOneMoreSkill = false;
  gm.skillPannelOnCheck = true;
  const std::vector<std::string> offers = PickThreeSkill();
  if (!ShowCardsFor(offers)) return;
  // The extra skill is granted: its cards take the question's place.
  gm.AskOneMoreSkillPanel->SetActive(false);
  SkillPanel->SetActive(true);
  SetPanelAnimation("open");
  // The pick answers the once-per-game offer, which lets the top-level move go back to play.
  WireCards(offers, [this] {
    StartTask(CloseSkillPanelCo());
    SoundManager::Instance().PlayUIClick();
    Record().oneMoreSkill = true;
    GameManager& manager = GameManager::Instance();
    manager.isADPlaying = false;
    manager.skillPannelOnCheck = false;
  });
}

void SkillManager::NoThanks() {
  // Once the extra skill is granted there is nothing left to decline: its pick goes on.
  if (cardsAwaitPick_) return;
  Record().oneMoreSkill = true;
  GameManager& gm = GameManager::Instance();
  gm.skillPannelOnCheck = false;
  // The offer is over, and with it the advertisement's flow, whatever the advertisement did.
  gm.isADPlaying = false;
  BallPoolManager->GetComponent<::BallPoolManager>()->ShootBallStart();
}

void SkillManager::CloseSkillPanel() {
  StartTask(CloseSkillPanelCo());
}

gf::Task SkillManager::CloseSkillPanelCo() {
  SetTimeScale(1);
  SetPanelAnimation("close");
  const unsigned close = ++closeRun_;
  closing_ = true;
  co_await gf::WaitSeconds{0.4f};
  if (close != closeRun_) co_return;  // a panel opened since has finished this closing
  FinishClosing();
}

void SkillManager::EndClosing() {
  if (!closing_) return;
  ++closeRun_;
  FinishClosing();
}

void SkillManager::FinishClosing() {
  closing_ = false;
  SkillPanel->SetActive(false);
  GameManager& gm = GameManager::Instance();
  gm.PauseTip->SetActive(false);
  gm.SkillTip->SetActive(false);
  for (gf::GameObject* arrow : {gm.Arrow1, gm.Arrow2, gm.Arrow3}) arrow->SetActive(true);
  Frame->SetActive(true);
  GameData& data = Record();
  if (data.isFirstUpgrade) {
    // The volley never stopped for the first choice: play simply goes on, missiles heard.
    data.isFirstUpgrade = false;
    gm.isMissileSound = true;
    return;
  }
  gm.WarpControl(false);
  BallPoolManager->GetComponent<::BallPoolManager>()->ShootBallStart();
}

void SkillManager::SetPanelAnimation(std::string_view parameter) {
  if (auto* animator = SkillPanel->GetComponentInChildren<gf::Animator>())
    animator->SetBool(parameter, true);
}

void SkillManager::SetTimeScale(float scale) {
  scene().clock().timeScale = scale;
}

// ---- History and pictures ----

void SkillManager::StackUpgradeHistory(const std::string& skillName) {
  Record().upgradeHistory.push_back(skillName);
  SpawnThumbnail(skillName);
}

void SkillManager::SpawnThumbnail(const std::string& skillName) {
  gf::GameObject* thumb = scene().pool().Spawn(SkillThumb, glm::vec3(0), Content).get();
  assert(thumb && "a spawned object is active");
  MoveToLastChild(*thumb);
  thumb->SetLocalScale(glm::vec3(1));
  if (auto* widget = thumb->GetComponent<SetSkillImage>())
    widget->SettingSkill(GetSpriteFromSkillName(skillName));
  else
    Log::Warning("skill thumbnail without SetSkillImage: " + thumb->name);
  PlaceThumbnail(*thumb);  // after its picture, which says which skill's place it takes
}

std::string SkillManager::GetSpriteFromSkillName(std::string_view skillName) const {
  if (const SkillHooks* hooks = FindHooks(skillName)) return this->*(hooks->picture);
  Log::Warning("스킬에 해당하는 스프라이트를 찾을 수 없습니다.");
  return tempSprite;
}

// ---- Game start, load and continue ----

void SkillManager::ResetLv() {
  GameData& data = Record();
  data.skillList.assign(kStartingSkillPool.begin(), kStartingSkillPool.end());
  Log::Info("skillList 초기화!");
  for (const SkillInfo& skill : kSkillCatalogue) data.*(skill.level) = 1;
  data.shootSpeed = kShootWaitByLevel[0];
  data.ballSpeed = kBallSpeedByLevel[0];
  cardsAwaitPick_ = false;  // the choice of the game that ends goes with it
  closing_ = false;
  StopAllTasks();
  // That may have cut a closing panel short: it must not stay up over what comes next.
  SkillPanel->SetActive(false);
  BallProtector->SetActive(false);
  data.upgradeHistory.clear();
  // Copy first: despawning does not reorder the children, but the loop should not depend on it.
  const std::vector<gf::GameObject*> thumbs = Content->children();
  for (gf::GameObject* thumb : thumbs)
    if (scene().pool().IsPooled(*thumb)) scene().pool().Despawn(*thumb);
}

void SkillManager::SetSkillInContinueGame() {
  const GameData& data = Record();
  if (data.protectorLv > 1) BallProtector->SetActive(true);
  if (data.laserLv > 1) {
    isLaserAlreadyActed = false;
    StartTask(LaserProducer());
  }
  if (data.guidedMissileLv > 1) StartTask(GuidedMissileProducer());
}

void SkillManager::SetSkillInLoadGame() {
  SetSkillInContinueGame();
  // Copy: spawning a thumbnail must not depend on the record staying put.
  const std::vector<std::string> history = Record().upgradeHistory;
  for (const std::string& name : history) SpawnThumbnail(name);
}

// ---- Upgrades ----

void SkillManager::Upgrade(std::string_view skillName) {
  const SkillInfo* skill = FindSkill(skillName);
  const SkillHooks* hooks = FindHooks(skillName);
  assert(skill && hooks && "every upgrade names a catalogue skill");
  GameData& data = Record();
  if (data.*(skill->level) >= skill->highestLevel) {
    Log::Info(skill->guardText);
    return;
  }
  StackUpgradeHistory(std::string(skillName));
  const int level = ++(data.*(skill->level));
  const bool complete = level == skill->highestLevel;
  if (complete) LeavePool(skillName);
  if (hooks->effect) (this->*(hooks->effect))(level, complete);
  if (complete) {
    if (!skill->doneText.empty()) Log::Info(skill->doneText);
    for (std::string_view next : skill->followUps)
      if (!next.empty()) data.skillList.emplace_back(next);
  }
  if (!skill->raisedText.empty())
    Log::Info(std::string(skill->raisedText) +
              std::to_string(skill->shownValue ? data.*(skill->shownValue) : level));
}

void SkillManager::LeavePool(std::string_view skillName) {
  std::vector<std::string>& pool = Record().skillList;
  auto it = std::find(pool.begin(), pool.end(), skillName);
  if (it != pool.end()) pool.erase(it);
}

// ---- What upgrades change in play besides the level ----

void SkillManager::SetShootWait(int level, bool) {
  Record().shootSpeed = ValueAtLevel(kShootWaitByLevel, level);
}

void SkillManager::SetBallSpeed(int level, bool) {
  Record().ballSpeed = ValueAtLevel(kBallSpeedByLevel, level);
}

void SkillManager::AddDiagonalBall(int, bool) {
  gf::SatIncrement(Record().diagonalShot);
}

void SkillManager::ShowProtector(int, bool) {
  BallProtector->SetActive(true);
}

void SkillManager::StartLaser(int, bool complete) {
  if (complete) StartTask(LaserProducer());
}

// The missiles fly from the first raise on; nothing in them reads the level.
void SkillManager::StartMissiles(int, bool) {
  StartTask(GuidedMissileProducer());
}

// ---- The upgrades by name ----

void SkillManager::UpgradeShootSpeed() {
  Upgrade("shootSpeed");
}
void SkillManager::UpgradeDoubleShot() {
  Upgrade("doubleShot");
}
void SkillManager::UpgradeDiagonalShot() {
  Upgrade("diagonalShot");
}
void SkillManager::UpgradeDiagonalPower() {
  Upgrade("diagonalShotPower");
}
void SkillManager::UpgradeBallPower() {
  Upgrade("ballPower");
}
void SkillManager::UpgradeFragileCube() {
  Upgrade("fragileCube");
}
void SkillManager::UpgradeFragilePower() {
  Upgrade("fragilePower");
}
void SkillManager::UpgradeBallSpeed() {
  Upgrade("ballSpeed");
}
void SkillManager::UpgradeProtectorPower() {
  Upgrade("protectorPower");
}
void SkillManager::UpgradeProtectorSpeed() {
  Upgrade("protectorSpeed");
}
void SkillManager::UpgradeProtector() {
  Upgrade("protector");
}
void SkillManager::UpgradeBallHP() {
  Upgrade("ballHP");
}
void SkillManager::UpgradePassBarrier() {
  Upgrade("passBarrier");
}
void SkillManager::UpgradeLaser() {
  Upgrade("laser");
}
void SkillManager::UpgradeLaserTerm() {
  Upgrade("laserTerm");
}
void SkillManager::UpgradeHeadShot() {
  Upgrade("headShot");
}
void SkillManager::UpgradeHeadShotPower() {
  Upgrade("headShotPower");
}
void SkillManager::UpgradeGuidedMissile() {
  Upgrade("guidedMissile");
}
void SkillManager::UpgradeGuidedMissilePower() {
  Upgrade("guidedMissilePower");
}
void SkillManager::UpgradeKingSlayer() {
  Upgrade("kingSlayer");
}
