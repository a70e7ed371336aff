/*
 * Rebuilds the whole line on each update from the upgrade history, counting entries by title and
 * joining the counts: a history of A, B, A gives A with 2, then B with 1.
 */
#include "presentation/SkillHistorySummary.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/DataManager.h"
#include "game/SceneObjects.h"
#include "skills/SkillCatalogue.h"

void SkillHistorySummary::Update() {
  std::vector<std::pair<std::string, int>> taken;
  for (const std::string& name : DataManager::Instance().gameData().upgradeHistory) {
    const SkillInfo* skill = FindSkill(name);
    // A name the catalogue lacks is shown as it stands, and names with one title share a count.
    const std::string title = skill ? Tr(skill->card) : name;
    auto it = std::find_if(taken.begin(), taken.end(),
                           [&title](const auto& entry) { return entry.first == title; });
    if (it == taken.end())
      taken.emplace_back(title, 1);
    else
      ++it->second;
  }
  std::string text = taken.empty() ? Tr(TextKey::NoSkillsYet) : "";
  for (const auto& [title, level] : taken) {
    if (!text.empty()) text += "   ";
    text += TrFormat(TextKey::SkillTimes, {title, std::to_string(level)});
  }
  SetText(label, text);
}
