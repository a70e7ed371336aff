/*
 * Sets up the games service and the screens that go with it. A tap on the home screen's
 * leaderboard button goes to GPGSManager, which holds the LocalGamesService, which in turn holds
 * the LeaderboardScreen built here. The review prompt takes a separate path: its panel is stored
 * in the GameManager, and its buttons call back into that object. The home panel must exist before
 * the build, since the leaderboard button becomes its child.
 */
#include "scene/ServicesScene.h"

#include <functional>
#include <string>

#include "game/GameManager.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "services/GPGSManager.h"
#include "standins/LeaderboardScreen.h"
#include "standins/LocalGamesService.h"

namespace {

using gf::GameObject;

// Eight rows fill the space above the second list: the last is centred at 220 + 7 * 62 = 654 and
// ends at 681, while the next title starts at 715. A ninth would end at 743 and run into it.
constexpr int kPlayerRows = 8;
constexpr int kRunRows = 5;
const glm::vec4 kPanelColour{0.04f, 0.05f, 0.12f, 0.96f};
const glm::vec4 kButtonColour{0.16f, 0.45f, 0.95f, 1.0f};

// A control placed in screen terms: anchor 0..1 across and down, offset in pixels with y down.
GameObject* UiObject(gf::Scene& scene, const std::string& name, GameObject* parent,
                     glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, bool active = true) {
  GameObject* o = scene.CreateObject(name, parent, active);
  // The UI model measures y up, so both y values are turned over: anchor {0.5, 0} with offset {0,
  // 80} becomes anchor {0.5, 1} with offset {0, -80}, still 80 pixels below the top.
  o->AddComponent<gf::UiRect>(glm::vec2(anchor.x, 1 - anchor.y), glm::vec2(offset.x, -offset.y),
                              size);
  return o;
}

GameObject* Text(gf::Scene& scene, const std::string& name, GameObject* parent, glm::vec2 anchor,
                 glm::vec2 offset, glm::vec2 size, const std::string& text, int fontSize) {
  GameObject* o = UiObject(scene, name, parent, anchor, offset, size);
  o->AddComponent<gf::UiText>(text, fontSize);
  return o;
}

GameObject* Button(gf::Scene& scene, const std::string& name, GameObject* parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, const std::string& text,
                   std::function<void()> handler) {
  GameObject* o = UiObject(scene, name, parent, anchor, offset, size);
  o->AddComponent<gf::UiImage>()->color = kButtonColour;
  o->AddComponent<gf::UiButton>()->AddListener(std::move(handler));
  // An empty text leaves a plain face without a label child, as the leaderboard button on the home
  // screen uses.
  if (!text.empty()) Text(scene, name + "Label", o, {0.5f, 0.5f}, {0, 0}, size, text, 32);
  return o;
}

// Rows of one list: each a highlightable strip with its text.
std::vector<GameObject*> Rows(gf::Scene& scene, const std::string& name, GameObject* parent,
                              float top, int count) {
  std::vector<GameObject*> rows;
  for (int i = 0; i < count; ++i) {
    // Rows are 54 high at steps of 62, which leaves 8 pixels between them. They start inactive and
    // without text, so a row stays hidden until it is switched on. The index ends the name, as in
    // "LeaderboardRow0", and gives the place in the returned list, top to bottom.
    GameObject* row = UiObject(scene, name + std::to_string(i), parent, {0.5f, 0},
                               {0, top + 62.0f * static_cast<float>(i)}, {600, 54}, false);
    row->AddComponent<gf::UiImage>();
    row->AddComponent<gf::UiText>("", 30);
    rows.push_back(row);
  }
  return rows;
}

LeaderboardScreen* BuildLeaderboardScreen(gf::Scene& scene, GameObject* canvas) {
  GameObject* panel =
      UiObject(scene, "LeaderboardScreen", canvas, {0.5f, 0.5f}, {0, 0}, {680, 1160}, false);
  panel->AddComponent<gf::UiImage>()->color = kPanelColour;
  auto* screen = panel->AddComponent<LeaderboardScreen>();
  Text(scene, "LeaderboardTitle", panel, {0.5f, 0}, {0, 80}, {640, 90}, "LEADERBOARD", 56);
  Text(scene, "LeaderboardPlayersTitle", panel, {0.5f, 0}, {0, 160}, {640, 50}, "TOP PLAYERS", 30);
  screen->playerRows = Rows(scene, "LeaderboardRow", panel, 220, kPlayerRows);
  // Stands at 215 to 265, across the first player row at 193 to 247, so the note and the rows are
  // not meant to show together.
  screen->emptyNote = Text(scene, "LeaderboardEmpty", panel, {0.5f, 0}, {0, 240}, {600, 50},
                           "No scores yet: play a game!", 30);
  Text(scene, "LeaderboardRunsTitle", panel, {0.5f, 0}, {0, 740}, {640, 50}, "YOUR BEST RUNS", 30);
  screen->runRows = Rows(scene, "LeaderboardRun", panel, 800, kRunRows);
  // The captured screen is a component of the panel that is this button's parent.
  Button(scene, "CloseLeaderboardButton", panel, {0.5f, 1}, {0, -70}, {300, 90}, "CLOSE",
         [screen] { screen->Close(); });
  return screen;
}

void BuildReviewPrompt(gf::Scene& scene, GameObject* canvas, GameManager& gm) {
  // Stored before the children are made, because they take it as their parent. The offset of -365
  // is upwards: on the 1280 pixel layout the centre lies at 640 - 365 = 275, so the panel spans
  // 145 to 405.
  gm.AskReviewPannel =
      UiObject(scene, "AskReviewPannel", canvas, {0.5f, 0.5f}, {0, -365}, {620, 260}, false);
  // Between the HUD and the game-over panel it opens with, covering neither.
  gm.AskReviewPannel->AddComponent<gf::UiImage>()->color = kPanelColour;
  Text(scene, "AskReviewText", gm.AskReviewPannel, {0.5f, 0}, {0, 72}, {580, 100},
       "Enjoying Glimmerfort?\nRate it in the store!", 32);
  // The two buttons are centred 140 to either side of the middle and 240 wide, spanning -260 to
  // -20 and 20 to 260. Both handlers hold a reference to the GameManager, which must outlive them.
  Button(scene, "RateButton", gm.AskReviewPannel, {0.5f, 1}, {-140, -65}, {240, 90}, "RATE",
         [&gm] { gm.RateLinkOpen(); });
  Button(scene, "CloseReviewButton", gm.AskReviewPannel, {0.5f, 1}, {140, -65}, {240, 90}, "LATER",
         [&gm] { gm.CloseAskReviewPannel(); });
}

}  // namespace

void BuildServicesScene(gf::Scene& scene, GameObject* canvas, GameManager& gm) {
  auto* service = scene.CreateObject("Local Games Service")->AddComponent<LocalGamesService>();
  // The service and its manager get the same identifier, so that both name the same board; change
  // them together.
  service->leaderboardId = SceneValues::kLeaderboardId;
  auto* gpgs = scene.CreateObject("Games Service")->AddComponent<GPGSManager>();
  gpgs->leaderboardId = SceneValues::kLeaderboardId;
  gpgs->service = service;
  gm.packageIdentifier = SceneValues::kPackageIdentifier;

  Button(scene, "LeaderboardButton", gm.HomePanel, {0, 0}, {80, 80}, {100, 100}, "",
         [gpgs] { gpgs->ShowLeaderboardUI(); });
  BuildReviewPrompt(scene, canvas, gm);
  // Built after the review prompt so that it is drawn over it. The service receives its screen in
  // this last step, so the leaderboard should not be asked for before this function returns.
  service->screen = BuildLeaderboardScreen(scene, canvas);
}
