// Owns the one game record for the life of the app and keeps it in the save file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/GameData.h"
#include "platform/scene.h"

class DataManager : public gf::Behaviour {
 public:
  static DataManager& Instance();

  static constexpr const char* kDefaultFileName = "/m_Glimmerfort_data.json";
  std::string GameDataFileName = kDefaultFileName;
  gf::GameObject* Console = nullptr;  // optional debug labels
  gf::GameObject* Console2 = nullptr;

  // The record; loaded (and written back at once) if nobody has loaded it yet.
  GameData& gameData();
  bool hasGameData() const { return record_ != nullptr; }

  void LoadGameData();
  void SaveGameData();
  // Asks the games service for the cloud copy of the best score and restores it. The first-start
  // flag is cleared only once a load has read the saved game, so a failed load is tried again at
  // the next start.
  void LoadAndSetData();
  // The restore step given to the cloud service: `text` is the stored best score, if any.
  void RestoreFromCloud(const std::optional<std::string>& text);
  void DeleteUnResetData();
  void ResetGameData();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  std::unique_ptr<GameData> ReadSaveFile();
  std::unique_ptr<GameData> record_;
};
