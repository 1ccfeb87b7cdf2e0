// Achievements and the won-map counters. Game code signals events on the main thread (a campaign
// finished, a scenario won, a cheat used); the local progress decides when an achievement is reached and
// marks it pending; the store pump pushes what is pending to the store platform (storeStats, timer thread,
// under mutexSteam) once the store's own view has arrived, so an unlock made while the store was
// unreachable is pushed when the stats come.
//
// Threads: the signals on the main thread; storeStats and the callbacks on the timer thread. The progress
// lock guards the progress map and the records.
#pragma once

#include <cstdint>
#include <string>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

constexpr int32_t ACHIEVEMENT_COUNT = 13;
constexpr int32_t ACHIEVEMENT_FIRST_WIN_COUNTER = 8;
constexpr int32_t ACHIEVEMENT_LAST_WIN_COUNTER = 11;
constexpr uint32_t ACHIEVEMENT_WINS_GOAL = 10;
constexpr uint32_t ACHIEVEMENT_UNLOCKED = 0xFFFFFFFFu;

// The store name of an achievement ("UNKNOWN" for any other id).
const char* AchievementName(int32_t id);

// Unlocks once: the first call logs and marks the achievement pending for the store; true for any id of
// the table.
bool unlock_achievement(int32_t id);
bool IsAchievementUnlocked(int32_t id);
// The local progress of an achievement (ACHIEVEMENT_UNLOCKED once unlocked).
uint32_t AchievementProgress(int32_t id);
void vorlix_incrementAchievementProgress(int32_t id);
void vorlix_setAchievementProgress(int32_t id, uint32_t value);
// A campaign won without cheats (campaign 0..6, the ending chosen: the starting-bonus option).
void vorlix_campaignFinished(int32_t campaign, int32_t ending);
// A single scenario won outside network and hot-seat play.
void vorlix_scenario_finished(int32_t difficulty, bool cheater, const char* mapName);

class SteamAchievements : public StoreListener {
 public:
  explicit SteamAchievements(StorePlatform& platform);
  ~SteamAchievements() override;
  SteamAchievements(const SteamAchievements&) = delete;
  SteamAchievements& operator=(const SteamAchievements&) = delete;

  // One pass of the store pump.
  void storeStats();
  void OnStoreEvent(const StoreEvent& event) override;
  void onUserStatsReceived(int result);
  void onUserStatsStored(int result);
  void onAchievementStored(const std::string& name, uint32_t current, uint32_t maximum);

  struct Record {
    int32_t id = 0;
    std::string storeName;
    std::string displayName = "undef";
    std::string description = "undef";
    bool achieved = false;
    bool unlockPending = false;
    bool progressPending = false;
    int32_t currentProgress = 0;
    int32_t goal = 0;
  };
  bool statsReceived() const { return statsReceived_; }
  int32_t counter(int index) const { return counters_[index]; }

 private:
  StorePlatform& platform_;
  bool statsRequested_ = false;
  bool gaveUp_ = false;
  bool statsReceived_ = false;
  bool storeNeeded_ = false;
  int32_t counters_[4] = {};
};

// The object the store start-up made (null before and after).
SteamAchievements* vorlix_achievements();
void vorlix_setAchievements(SteamAchievements* achievements);
// A copy of an achievement's record (tests and the log).
SteamAchievements::Record AchievementRecord(int32_t id);
// Forgets all progress and every record's state. Tests only.
void ResetAchievementsForTests();
