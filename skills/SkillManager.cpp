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
// and upgrade operation, in catalogue order.
struct SkillHooks {
  std::string_view name;
  std::string SkillManager::*picture;
  void (SkillManager::*upgrade)();
};

constexpr std::array<SkillHooks, kSkillCatalogue.size()> kSkillHooks{{
    {"shootSpeed", &SkillManager::ShootSpeedSprite, &SkillManager::UpgradeShootSpeed},
    {"doubleShot", &SkillManager::DoubleShotSprite, &SkillManager::UpgradeDoubleShot},
    {"diagonalShot", &SkillManager::DiagonalShotSprite, &SkillManager::UpgradeDiagonalShot},
    {"diagonalShotPower", &SkillManager::DiagonalShotPowerSprite,
     &SkillManager::UpgradeDiagonalPower},
    {"ballPower", &SkillManager::BallPowerSprite, &SkillManager::UpgradeBallPower},
    {"fragileCube", &SkillManager::FragileCubeSprite, &SkillManager::UpgradeFragileCube},
    {"fragilePower", &SkillManager::FragilePowerSprite, &SkillManager::UpgradeFragilePower},
    {"ballSpeed", &SkillManager::BallSpeedSprite, &SkillManager::UpgradeBallSpeed},
    {"protectorPower", &SkillManager::ProtectorPowerSprite, &SkillManager::UpgradeProtectorPower},
    {"protectorSpeed", &SkillManager::ProtectorSpeedSprite, &SkillManager::UpgradeProtectorSpeed},
    {"protector", &SkillManager::ProtectorSprite, &SkillManager::UpgradeProtector},
    {"ballHP", &SkillManager::BallHpSprite, &SkillManager::UpgradeBallHP},
    {"passBarrier", &SkillManager::PassBarrierSprite, &SkillManager::UpgradePassBarrier},
    {"laser", &SkillManager::LaserSprite, &SkillManager::UpgradeLaser},
    {"laserTerm", &SkillManager::LaserTermSprite, &SkillManager::UpgradeLaserTerm},
    {"headShot", &SkillManager::HeadShotSprite, &SkillManager::UpgradeHeadShot},
    {"headShotPower", &SkillManager::HeadShotPowerSprite, &SkillManager::UpgradeHeadShotPower},
    {"kingSlayer", &SkillManager::KingSlayerSprite, &SkillManager::UpgradeKingSlayer},
    {"guidedMissile", &SkillManager::GuidedMissileSprite, &SkillManager::UpgradeGuidedMissile},
    {"guidedMissilePower", &SkillManager::GuidedMissilePowerSprite,
     &SkillManager::UpgradeGuidedMissilePower},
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
    const SkillHooks* hooks = FindHooks(name);
    button->AddListener([this, upgrade = hooks ? hooks->upgrade : nullptr, close] {
      // The cards stay up, and pressable, while the panel closes: one pick per panel.
      if (!cardsAwaitPick_) return;
      cardsAwaitPick_ = false;
      ResetSkillBtn->SetActive(false);  // nothing is left to refresh
      if (upgrade) (this->*upgrade)();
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

int SkillManager::RaiseLevel(std::string_view skillName, std::string_view guardMessage) {
  const SkillInfo* skill = FindSkill(skillName);
  assert(skill && "every upgrade names a catalogue skill");
  if (Record().*(skill->level) >= skill->highestLevel) {
    Log::Info(guardMessage);
    return 0;
  }
  StackUpgradeHistory(std::string(skillName));
  return ++(Record().*(skill->level));
}

bool SkillManager::LeavePoolAtHighest(std::string_view skillName, int level) {
  const SkillInfo* skill = FindSkill(skillName);
  assert(skill && "every upgrade names a catalogue skill");
  if (level != skill->highestLevel) return false;
  std::vector<std::string>& pool = Record().skillList;
  auto it = std::find(pool.begin(), pool.end(), skillName);
  if (it != pool.end()) pool.erase(it);
  return true;
}

void SkillManager::JoinPool(std::string_view skillName) {
  Record().skillList.emplace_back(skillName);
}

void SkillManager::UpgradeShootSpeed() {
  const int level = RaiseLevel("shootSpeed", "이미 슛 스피드 만렙!");
  if (!level) return;
  Log::Info("슛 업그레이드. 현재 레벨: " + std::to_string(level));
  Record().shootSpeed = ValueAtLevel(kShootWaitByLevel, level);
  LeavePoolAtHighest("shootSpeed", level);
}

void SkillManager::UpgradeDoubleShot() {
  const int level = RaiseLevel("doubleShot", "더블샷 레벨 만렙");
  if (!level) return;
  // Diagonal balls are offered once the volley is as wide as it gets.
  if (LeavePoolAtHighest("doubleShot", level)) JoinPool("diagonalShot");
  Log::Info("더블샷 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeDiagonalShot() {
  const int level = RaiseLevel("diagonalShot", "대각추가샷 레벨 만렙");
  if (!level) return;
  const bool complete = LeavePoolAtHighest("diagonalShot", level);
  gf::SatIncrement(Record().diagonalShot);
  const int count = Record().diagonalShot;
  if (complete) JoinPool("diagonalShotPower");
  Log::Info("대각추가샷 업그레이드 완료! 현재 레벨: " + std::to_string(count));
}

void SkillManager::UpgradeDiagonalPower() {
  const int level = RaiseLevel("diagonalShotPower", "대각추가샷 레벨 만렙");
  if (!level) return;
  LeavePoolAtHighest("diagonalShotPower", level);
  Log::Info("대각추가샷 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeBallPower() {
  const int level = RaiseLevel("ballPower", "볼 파워 레벨 만렙");
  if (!level) return;
  LeavePoolAtHighest("ballPower", level);
  Log::Info("파워 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeFragileCube() {
  const int level = RaiseLevel("fragileCube", "깨지는 큐브 레벨 만렙");
  if (!level) return;
  if (LeavePoolAtHighest("fragileCube", level)) JoinPool("fragilePower");
  Log::Info("깨지는 큐브 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeFragilePower() {
  const int level = RaiseLevel("fragilePower", "깨지는 큐브 레벨 만렙");
  if (!level) return;
  LeavePoolAtHighest("fragilePower", level);
  Log::Info("깨지는 큐브 파워 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeBallSpeed() {
  const int level = RaiseLevel("ballSpeed", "이미 볼 스피드 만렙!");
  if (!level) return;
  Record().ballSpeed = ValueAtLevel(kBallSpeedByLevel, level);
  LeavePoolAtHighest("ballSpeed", level);
  Log::Info("볼스피드 업그레이드. 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeProtectorPower() {
  const int level = RaiseLevel("protectorPower", "프로텍터 파워 레벨 만렙");
  if (!level) return;
  if (LeavePoolAtHighest("protectorPower", level)) Log::Info("프로텍터 파워 레벨 만렙");
  Log::Info("프로텍터 파워 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeProtectorSpeed() {
  const int level = RaiseLevel("protectorSpeed", "프로텍터 스피드 레벨 만렙");
  if (!level) return;
  if (LeavePoolAtHighest("protectorSpeed", level)) Log::Info("프로텍터 스피드 레벨 만렙");
  Log::Info("프로텍터 스피드 업그레이드 완료! 현재 레벨: " + std::to_string(level));
}

void SkillManager::UpgradeProtector() {
  const int level = RaiseLevel("protector", "프로텍터 레벨 만렙");
  if (!level) return;
  BallProtector->SetActive(true);
  if (!LeavePoolAtHighest("protector", level)) return;
  Log::Info("프로텍터 레벨 만렙");
  JoinPool("protectorPower");
  JoinPool("protectorSpeed");
}

void SkillManager::UpgradeBallHP() {
  const int level = RaiseLevel("ballHP", "볼 HP 레벨 만렙");
  if (level && LeavePoolAtHighest("ballHP", level)) Log::Info("볼 HP 레벨 만렙");
}

void SkillManager::UpgradePassBarrier() {
  const int level = RaiseLevel("passBarrier", "배리어 통과 레벨 만렙!");
  if (level && LeavePoolAtHighest("passBarrier", level)) Log::Info("배리어 통과 스킬 획득");
}

void SkillManager::UpgradeLaser() {
  const int level = RaiseLevel("laser", "레이저 생성 만렙");
  if (!level || !LeavePoolAtHighest("laser", level)) return;
  StartTask(LaserProducer());
  Log::Info("레이저 스킬 획득");
  JoinPool("laserTerm");
}

void SkillManager::UpgradeLaserTerm() {
  const int level = RaiseLevel("laserTerm", "레이저 만렙");
  if (level && LeavePoolAtHighest("laserTerm", level)) Log::Info("레이저 레벨 만렙");
}

void SkillManager::UpgradeHeadShot() {
  const int level = RaiseLevel("headShot", "헤드샷 스킬 이미 획득");
  if (!level || !LeavePoolAtHighest("headShot", level)) return;
  Log::Info("헤드샷 스킬 획득");
  JoinPool("headShotPower");
}

void SkillManager::UpgradeHeadShotPower() {
  const int level = RaiseLevel("headShotPower", "헤드샷 파워 레벨 만렙");
  if (level && LeavePoolAtHighest("headShotPower", level)) Log::Info("헤드샷 파워 만렙");
}

void SkillManager::UpgradeGuidedMissile() {
  const int level = RaiseLevel("guidedMissile", "유도탄 레벨 만렙");
  if (!level) return;
  // The missiles fly from the first raise on; nothing in them reads the level.
  StartTask(GuidedMissileProducer());
  if (!LeavePoolAtHighest("guidedMissile", level)) return;
  Log::Info("유도탄 만렙");
  // Missile power is offered once missiles fly, as every weapon's follow-up is.
  JoinPool("guidedMissilePower");
}

void SkillManager::UpgradeGuidedMissilePower() {
  const int level = RaiseLevel("guidedMissilePower", "유도탄 파워 레벨 만렙");
  if (level && LeavePoolAtHighest("guidedMissilePower", level)) Log::Info("유도탄 파워 만렙");
}

void SkillManager::UpgradeKingSlayer() {
  const int level = RaiseLevel("kingSlayer", "킹슬레이어 레벨 만렙");
  if (level && LeavePoolAtHighest("kingSlayer", level)) Log::Info("킹슬레이어레벨 만렙");
}
