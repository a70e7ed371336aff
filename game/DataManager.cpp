#include "game/DataManager.h"

#include "game/SceneObjects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "services/GPGSManager.h"

using gf::Log;

namespace {
void AppendText(gf::GameObject* label, const std::string& text) {
  if (!label) return;
  if (std::string* target = gf::TextOf(*label)) *target += text;
}
}  // namespace

DataManager& DataManager::Instance() {
  return gf::Scene::Current().Instance<DataManager>("Data Manager");
}

void DataManager::Awake() {
  LoadGameData();
}

GameData& DataManager::gameData() {
  if (!record_) {
    Log::Info("파일 로딩");
    LoadGameData();
    SaveGameData();
  }
  return *record_;
}

void DataManager::LoadGameData() {
  std::unique_ptr<GameData> loaded = ReadSaveFile();
  if (!loaded) {
    AppendText(Console2, "새로운 파일 생성");
    Log::Info("새로운 파일 생성");
    loaded = std::make_unique<GameData>();
  }
  record_ = std::move(loaded);
  for (int turret : record_->haveTurrets) AppendText(Console, std::to_string(turret) + ", ");
}

namespace {

// Moves what is at `path` aside under a new name, so the next save cannot overwrite it.
void KeepDamagedAside(const std::filesystem::path& path, const std::string& problem) {
  std::string keepError;
  const auto kept = gf::KeepAside(path, &keepError);
  Log::Warning("save file " + problem + "; " +
               (kept ? "kept as " + kept->string() : "could not keep it: " + keepError) +
               "; starting from a new record");
}

// Saves cut short by a kill leave their temporary files beside the save; nothing else will.
void RemoveLeftoverSaves(const std::filesystem::path& path) {
  std::string error;
  const int removed = gf::RemoveLeftoverTempFiles(path, &error);
  if (removed > 0)
    Log::Info("removed " + std::to_string(removed) + " temporary files of unfinished saves");
  if (!error.empty()) Log::Warning("leftover temporary save files: " + error);
}

}  // namespace

// The stored record, or null when there is none worth using. A file that cannot be read or parsed,
// or anything other than a file in its place, is moved aside first, so the next save cannot
// overwrite the player's progress.
std::unique_ptr<GameData> DataManager::ReadSaveFile() {
  const auto path = gf::JoinDataPath(gf::Engine::Current().persistentDataPath, GameDataFileName);
  if (!path) {
    Log::Error("save file name rejected: " + GameDataFileName);
    return nullptr;
  }
  RemoveLeftoverSaves(*path);
  switch (gf::KindOfPath(*path)) {
    case gf::PathKind::Missing:
      return nullptr;
    case gf::PathKind::Other:
      KeepDamagedAside(*path, "is not a regular file");
      return nullptr;
    case gf::PathKind::RegularFile:
      break;
  }
  std::string error;
  std::optional<GameDataParse> parsed;
  if (auto text = gf::ReadTextFile(*path, &error)) parsed = GameDataFromJson(*text, &error);
  if (!parsed) {
    KeepDamagedAside(*path, "is damaged (" + error + ")");
    return nullptr;
  }
  Log::Info("불러오기 성공!");
  for (const std::string& warning : parsed->warnings) Log::Warning("save file: " + warning);
  return std::make_unique<GameData>(std::move(parsed->record));
}

void DataManager::SaveGameData() {
  if (!record_) return;
  const auto path = gf::JoinDataPath(gf::Engine::Current().persistentDataPath, GameDataFileName);
  std::string error;
  if (!path || !gf::WriteTextFileAtomic(*path, GameDataToJson(*record_), &error)) {
    // The record stays in memory; the next pause or quit tries again.
    Log::Warning("save failed: " + (path ? error : "bad file name"));
    return;
  }
  Log::Info("저장 완료");
}

void DataManager::LoadAndSetData() {
  GPGSManager::Instance().LoadFromCloud([](const std::optional<std::string>& text) {
    DataManager& owner = DataManager::Instance();
    owner.RestoreFromCloud(text);
    if (GPGSManager::Instance().loadDelivered()) owner.gameData().isFirstExecute = false;
  });
}

void DataManager::RestoreFromCloud(const std::optional<std::string>& text) {
  if (!text) return;
  Log::Info("이 계정에서 불러온 데이터는 :" + *text);
  ApplyCloudBestScore(gameData(), *text);
}

void DataManager::DeleteUnResetData() {
  ::DeleteUnResetData(gameData());
}
void DataManager::ResetGameData() {
  ::ResetGameData(gameData());
}

void DataManager::OnApplicationPause(bool paused) {
  if (paused) SaveGameData();
}

void DataManager::OnApplicationQuit() {
  SaveGameData();
}
