/*
 * Turns leaderboard entries into finished lines of text and paints them onto a fixed set of row
 * objects. Show rebuilds both lists from scratch, fills the rows from them and activates the
 * screen last; the lists stay readable after Close.
 */
#include "standins/LeaderboardScreen.h"

#include <ctime>

#include "platform/ui.h"

namespace {

const glm::vec4 kOwnColour{1.0f, 0.84f, 0.3f, 1.0f};
const glm::vec4 kOtherColour{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kOwnBackground{1.0f, 0.84f, 0.3f, 0.22f};
const glm::vec4 kOtherBackground{1.0f, 1.0f, 1.0f, 0.06f};

// Fills the row labels from `lines`; rows past the end are hidden.
void FillRows(const std::vector<gf::GameObject*>& rows,
              const std::vector<LeaderboardScreen::Line>& lines) {
  // Lines beyond the rows are not drawn: with 8 rows and 10 lines the last two are left out.
  for (size_t i = 0; i < rows.size(); ++i) {
    gf::GameObject* row = rows[i];
    row->SetActive(i < lines.size());
    if (i >= lines.size()) continue;
    if (auto* text = row->GetComponent<gf::UiText>()) {
      text->text = lines[i].text;
      text->color = lines[i].own ? kOwnColour : kOtherColour;
    }
    if (auto* image = row->GetComponent<gf::UiImage>())
      image->color = lines[i].own ? kOwnBackground : kOtherBackground;
  }
}

}  // namespace

std::string DateText(int64_t timeMs) {
  // Whole seconds are enough for a date: 86400000 ms becomes 86400 s, which prints as 1970-01-02.
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm parts{};
  if (!gmtime_r(&seconds, &parts)) return "?";
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

void LeaderboardScreen::Show(const std::vector<games::ScoreEntry>& players,
                             const std::vector<games::ScoreEntry>& runs, int64_t ownAccount) {
  players_.clear();
  runs_.clear();
  for (size_t i = 0; i < players.size(); ++i) {
    const games::ScoreEntry& e = players[i];
    // The rank is the place in the list, so the caller must pass the entries best first; equal
    // scores still get different numbers.
    std::string text = std::to_string(i + 1);
    text.insert(0, 1, '#');
    text.append("  ").append(e.player).append("   ").append(std::to_string(e.score));
    text.append("   ").append(DateText(e.timeMs));
    players_.push_back({std::move(text), e.account == ownAccount});
  }
  for (const games::ScoreEntry& e : runs)
    runs_.push_back({"Wave " + std::to_string(e.score) + "   " + DateText(e.timeMs), true});
  FillRows(playerRows, players_);
  FillRows(runRows, runs_);
  if (emptyNote) emptyNote->SetActive(players_.empty());
  gameObject().SetActive(true);
}

void LeaderboardScreen::Close() {
  gameObject().SetActive(false);
}
