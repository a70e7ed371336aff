// Every call of the game to the games service: sign-in at start, the leaderboard, and the cloud
// copy of the best score in the saved game "game_save_data".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "services/GamesService.h"

class GPGSManager : public gf::Behaviour {
 public:
  static GPGSManager& Instance();

  static constexpr const char* kSaveName = "game_save_data";

  // ---- Settings and references (set by the scene) ----
  std::string leaderboardId;
  games::GamesService* service = nullptr;

  // ---- State ----
  bool isProcessing = false;
  // The text exchanged with the saved game; absent until a save or a load gives it one.
  std::optional<std::string> loadedData;
  bool bLogin = false;

  using AfterLoad = std::function<void(const std::optional<std::string>& text)>;

  bool isAuthenticated() const;
  void SignInGPGS();
  void SignOutGPGS();
  void CheckAuth();
  // `game`: the game the score was reached in (GameManager's gameRun); the reports of one game,
  // before and after its continue, are one run on the leaderboard. None: a run of its own.
  void ReportBestScore(int score, std::optional<unsigned> game = std::nullopt);
  void ShowLeaderboardUI();
  void SaveToCloud(const std::string& dataToSave);
  void LoadFromCloud(AfterLoad afterLoadAction);
  gf::Task LoadFromCloudRoutin(AfterLoad afterLoadAction);
  // Whether the last load that ended read the saved game (an empty one included).
  bool loadDelivered() const { return loadDelivered_; }

  static games::Bytes StringToBytes(const std::string& text);
  // UTF-8 text of `bytes`; what is not UTF-8 becomes U+FFFD, so any content reads as text.
  static std::string BytesToString(const games::Bytes& bytes);
  void ProcessCloudData(const games::Bytes& cloudData);

  void Awake() override;
  void Start() override;

 private:
  // Runs `call` only while this manager still exists.
  template <class F>
  auto Guarded(F call);
  // Opens, reads and commits the larger of the stored best score and `dataToSave`; starts again
  // (up to `tries` times in all) when another device committed in between.
  void CommitLarger(const std::string& dataToSave, int tries);
  // The run tag of the game last reported, and that game.
  std::string RunTag(std::optional<unsigned> game);
  std::string runTag_;
  unsigned taggedGame_ = 0;
  bool loadDelivered_ = false;
};
