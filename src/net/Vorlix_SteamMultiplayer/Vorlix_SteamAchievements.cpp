/*
 * Keeps the player's achievement progress and passes it on to the Steam store. The free functions
 * update gProgress and mark entries of gRecords as pending, whether or not a SteamAchievements
 * object exists. That object's storeStats needs repeated calls: it requests the store's stats,
 * waits for them, then pushes what is pending, while OnStoreEvent brings the store's answers back
 * and merges them. gProgressLock guards gProgress and gRecords, and is recursive because these
 * functions call one another while holding it.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/log.h"

namespace {
constexpr int kLog = 3;
// An achievement's id is its place in this table, and the strings are the keys used with the
// store, so entries cannot be reordered on their own.
constexpr const char* kNames[ACHIEVEMENT_COUNT] = {
    "FINISH_CAMPAIGN_1",  "FINISH_CAMPAIGN_2", "FINISH_CAMPAIGN_3_1", "FINISH_CAMPAIGN_3_2",
    "FINISH_CAMPAIGN_4",  "FINISH_CAMPAIGN_5", "FINISH_CAMPAIGN_6",   "FINISH_CAMPAIGN_7",
    "WIN_10_MAPS_NORMAL", "WIN_10_MAPS_HARD",  "WIN_10_MAPS_EXPERT",  "WIN_10_MAPS_IMPOSSIBLE",
    "USE_CHEAT"};
// Indexed by id - ACHIEVEMENT_FIRST_WIN_COUNTER, like counters_, so the order has to follow that
// of the win counter ids.
constexpr const char* kCounterNames[4] = {"win_normal", "win_hard", "win_expert", "win_impossible"};
// The achievement of each campaign; campaign 2 has two, by its ending.
constexpr int32_t kCampaignAchievement[7] = {0, 4, 2, 6, 1, 5, 7};
constexpr int32_t kCampaignOtherEnding = 3;

std::recursive_mutex gProgressLock;
// An id without an entry has progress 0. ACHIEVEMENT_UNLOCKED is an end state that the progress
// functions below leave alone.
std::map<int32_t, uint32_t> gProgress;
SteamAchievements::Record gRecords[ACHIEVEMENT_COUNT];
SteamAchievements* gAchievements = nullptr;

bool IsWinCounter(int32_t id) {
  return id >= ACHIEVEMENT_FIRST_WIN_COUNTER && id <= ACHIEVEMENT_LAST_WIN_COUNTER;
}

int32_t GoalOf(int32_t id) {
  return IsWinCounter(id) ? static_cast<int32_t>(ACHIEVEMENT_WINS_GOAL) : 1;
}

// Whole records are replaced, so their achieved and pending flags go back to the defaults too.
void FillRecords() {
  for (int32_t id = 0; id < ACHIEVEMENT_COUNT; ++id) {
    gRecords[id] = SteamAchievements::Record();
    gRecords[id].id = id;
    gRecords[id].storeName = kNames[id];
    gRecords[id].goal = GoalOf(id);
  }
}

// Each record is made once for the run; reset puts them back.
bool RecordsReady() {
  // A function-local static is initialised once even if several threads arrive together, so a
  // later call cannot wipe what has been recorded since.
  static const bool filled = [] {
    FillRecords();
    return true;
  }();
  return filled;
}

bool ValidId(int32_t id) {
  return id >= 0 && id < ACHIEVEMENT_COUNT;
}

// Records progress min(value, 10) of 10 for the store when it is new.
void RecordWinProgress(int32_t id, uint32_t value) {
  // The caller holds gProgressLock. Progress only rises: with 4 shown, a value of 3 changes
  // nothing, while 12 is recorded as 10 and left for the next storeStats.
  SteamAchievements::Record& r = gRecords[id];
  const int32_t shown = static_cast<int32_t>(std::min(value, ACHIEVEMENT_WINS_GOAL));
  if (shown > r.currentProgress) {
    r.currentProgress = shown;
    r.goal = static_cast<int32_t>(ACHIEVEMENT_WINS_GOAL);
    r.progressPending = true;
  }
}
}  // namespace

const char* AchievementName(int32_t id) {
  return ValidId(id) ? kNames[id] : "UNKNOWN";
}

bool unlock_achievement(int32_t id) {
  if (!ValidId(id)) return false;
  RecordsReady();
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  uint32_t& progress = gProgress[id];
  // A repeated unlock still returns true; false is kept for an id out of range.
  if (progress == ACHIEVEMENT_UNLOCKED) return true;
  vorlix_logMessage(kLog, "unlock_achievement : %s\n", AchievementName(id));
  progress = ACHIEVEMENT_UNLOCKED;
  for (SteamAchievements::Record& r : gRecords) {
    // A record the store already has as achieved is not queued again, which is why
    // onUserStatsReceived sets achieved before it calls this function.
    if (r.id == id && !r.achieved) {
      r.unlockPending = true;
      break;
    }
  }
  return true;
}

bool IsAchievementUnlocked(int32_t id) {
  return AchievementProgress(id) == ACHIEVEMENT_UNLOCKED;
}

uint32_t AchievementProgress(int32_t id) {
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  // Using find keeps a query from adding an entry, and an unknown id reads as 0. A counter that
  // has reached its goal reads as ACHIEVEMENT_UNLOCKED, not as 10.
  auto found = gProgress.find(id);
  return found == gProgress.end() ? 0 : found->second;
}

void vorlix_incrementAchievementProgress(int32_t id) {
  if (!ValidId(id)) return;
  RecordsReady();
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  uint32_t& progress = gProgress[id];
  if (progress == ACHIEVEMENT_UNLOCKED) return;
  if (IsWinCounter(id)) {
    // From 9 the next win gives 10: the record shows 10 of 10, and unlock_achievement puts
    // ACHIEVEMENT_UNLOCKED where the count was.
    const uint32_t c = progress + 1;
    RecordWinProgress(id, c);
    if (c < ACHIEVEMENT_WINS_GOAL)
      progress = c;
    else
      unlock_achievement(id);
    return;
  }
  progress |= 1;
  if (progress == 1) unlock_achievement(id);
}

void vorlix_setAchievementProgress(int32_t id, uint32_t value) {
  if (!ValidId(id)) return;
  RecordsReady();
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  uint32_t& progress = gProgress[id];
  if (progress == ACHIEVEMENT_UNLOCKED) return;
  // A counter only moves up: against a count of 5, a value of 3 is ignored and 7 is taken.
  if (IsWinCounter(id) && progress < value) {
    RecordWinProgress(id, value);
    if (value >= ACHIEVEMENT_WINS_GOAL)
      unlock_achievement(id);
    else
      progress = value;
    return;
  }
  if (IsWinCounter(id)) return;
  // For other ids the value is taken only if it has a bit that progress lacks, so 0 or a repeat
  // does nothing, while 1 on a fresh entry meets the goal of 1 and unlocks.
  if ((value & ~progress) != 0) {
    progress = value;
    if (progress == static_cast<uint32_t>(GoalOf(id))) unlock_achievement(id);
  }
}

void vorlix_campaignFinished(int32_t campaign, int32_t ending) {
  if (campaign < 0 || campaign >= 7) return;
  // The campaign number is not the achievement id: campaign 4 unlocks id 1, and campaign 2 unlocks
  // id 2 for ending 0 and id 3 for any other.
  const int32_t id = campaign == 2 && ending != 0 ? kCampaignOtherEnding : kCampaignAchievement[campaign];
  unlock_achievement(id);
}

void vorlix_scenario_finished(int32_t difficulty, bool cheater, const char* mapName) {
  vorlix_logMessage(kLog, "vorlix_scenario_finished : %s, difficulty=%d, cheater=%d\n",
                    mapName ? mapName : "", difficulty, cheater ? 1 : 0);
  // Difficulties 1 to 4 map to the four win counters in order; a win at difficulty 0 or with
  // cheats counts for none.
  if (cheater || difficulty < 1 || difficulty > 4) return;
  vorlix_incrementAchievementProgress(ACHIEVEMENT_FIRST_WIN_COUNTER + difficulty - 1);
}

SteamAchievements::SteamAchievements(StorePlatform& platform) : platform_(platform) {
  RecordsReady();
  {
    std::lock_guard<std::recursive_mutex> guard(gProgressLock);
    for (Record& r : gRecords) {
      r.displayName = r.description = "undef";
      // The pending flags are left alone, so what was unlocked before this object existed is still
      // pushed once the stats arrive.
      r.achieved = false;
    }
  }
  // Comes last, so that the records are already set up for any event that follows registration.
  platform_.Register(this, false);
}

SteamAchievements::~SteamAchievements() {
  platform_.Unregister(this);
  // Keeps vorlix_achievements() from handing out a pointer to a destroyed object; a different
  // object set since then stays in place.
  if (gAchievements == this) gAchievements = nullptr;
}

void SteamAchievements::storeStats() {
  if (!statsRequested_) {
    if (gaveUp_) return;
    // Without user stats the object gives up, and later calls return at once without logging
    // again. A request that returns false is simply tried again on the next call.
    if (!platform_.HasUserStats()) {
      vorlix_logMessage(kLog, "WARNING: Steam not loaded !\n");
      gaveUp_ = true;
      return;
    }
    statsRequested_ = platform_.RequestCurrentStats();
    return;
  }
  // Nothing is pushed before the store's own values have been merged; the pending flags keep the
  // changes until then.
  if (!statsReceived_) return;
  {
    std::lock_guard<std::recursive_mutex> guard(gProgressLock);
    for (Record& r : gRecords) {
      if (r.progressPending) {
        r.progressPending = false;
        if (IsWinCounter(r.id)) {
          platform_.IndicateAchievementProgress(r.storeName.c_str(), static_cast<uint32_t>(r.currentProgress),
                                                static_cast<uint32_t>(r.goal));
          int32_t& counter = counters_[r.id - ACHIEVEMENT_FIRST_WIN_COUNTER];
          // The stat is not lowered: with 7 known from the store and 4 recorded here, 7 is sent.
          counter = std::max(counter, r.currentProgress);
          platform_.SetStat(kCounterNames[r.id - ACHIEVEMENT_FIRST_WIN_COUNTER], counter);
          storeNeeded_ = true;
        }
      }
      if (r.unlockPending) {
        platform_.SetAchievement(r.storeName.c_str());
        r.achieved = true;
        r.unlockPending = false;
        storeNeeded_ = true;
      }
    }
  }
  // If StoreStats returns false, storeNeeded_ stays set and the next call tries again, although
  // the pending flags are already cleared.
  if (storeNeeded_) storeNeeded_ = !platform_.StoreStats();
}

void SteamAchievements::OnStoreEvent(const StoreEvent& event) {
  switch (event.type) {
    case UserStatsReceived_t:
      onUserStatsReceived(event.result);
      break;
    case UserStatsStored_t:
      onUserStatsStored(event.result);
      break;
    case UserAchievementStored_t:
      onAchievementStored(event.text, event.current, event.maximum);
      break;
    default:
      break;
  }
}

void SteamAchievements::onUserStatsReceived(int result) {
  vorlix_logMessage(kLog, "SteamAchievements::onUserStatsReceived\n");
  if (result != STORE_STATS_OK) {
    vorlix_logMessage(kLog, "RequestStats - failed, %d\n", result);
    return;
  }
  vorlix_logMessage(kLog, "Received stats and achievements from Steam\n");
  statsReceived_ = true;
  // The counters are read before the records, because the loop below merges them into the local
  // progress. A stat that cannot be read keeps its earlier value.
  for (int i = 0; i < 4; ++i) {
    int32_t value = 0;
    if (platform_.GetStat(kCounterNames[i], &value)) counters_[i] = value;
  }
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  for (Record& r : gRecords) {
    bool achieved = false;
    platform_.GetAchievement(r.storeName.c_str(), &achieved);
    r.achieved = achieved;
    r.displayName = platform_.GetAchievementDisplayAttribute(r.storeName.c_str(), "name");
    r.description = platform_.GetAchievementDisplayAttribute(r.storeName.c_str(), "desc");
    vorlix_logMessage(kLog, "[%s] : %s - %s\n", achieved ? "unlocked" : "locked", r.displayName.c_str(),
                      r.description.c_str());
    if (achieved) unlock_achievement(r.id);
    if (IsWinCounter(r.id) && counters_[r.id - ACHIEVEMENT_FIRST_WIN_COUNTER] > 0)
      vorlix_setAchievementProgress(r.id,
                                    static_cast<uint32_t>(counters_[r.id - ACHIEVEMENT_FIRST_WIN_COUNTER]));
    // Covers a store that holds a count of 10 but not the achievement: the merge above unlocks it
    // locally, and this queues it for the store.
    if (IsAchievementUnlocked(r.id) && !r.achieved) {
      // Reached here while the store was not told: the next pass pushes it.
      r.unlockPending = true;
      if (IsWinCounter(r.id)) {
        r.currentProgress = r.goal = static_cast<int32_t>(ACHIEVEMENT_WINS_GOAL);
        r.progressPending = true;
      }
    }
  }
}

void SteamAchievements::onUserStatsStored(int result) {
  vorlix_logMessage(kLog, "SteamAchievements::onUserStatsStored\n");
  if (result == STORE_STATS_OK) {
    vorlix_logMessage(kLog, "StoreStats - success\n");
  } else if (result == STORE_STATS_INVALID) {
    vorlix_logMessage(kLog, "StoreStats - some failed to validate\n");
    // Some values were rejected and the store keeps its own, so its state is read again as if it
    // had just arrived, which brings counters_ and the records back in line with it.
    onUserStatsReceived(STORE_STATS_OK);
  } else {
    vorlix_logMessage(kLog, "StoreStats - failed, %d\n", result);
  }
}

void SteamAchievements::onAchievementStored(const std::string& name, uint32_t current, uint32_t maximum) {
  vorlix_logMessage(kLog, "SteamAchievements::onAchievementStored\n");
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  for (Record& r : gRecords) {
    if (r.storeName != name) continue;
    // A maximum of 0 reports a full unlock, anything else a step of progress. Progress is taken
    // over only when it is higher than the record's.
    if (maximum != 0) {
      vorlix_logMessage(kLog, "Achievement '%s' progress callback, (%d,%d)\n", name.c_str(),
                        static_cast<int>(current), static_cast<int>(maximum));
      if (static_cast<int32_t>(current) > r.currentProgress) {
        r.currentProgress = static_cast<int32_t>(current);
        r.goal = static_cast<int32_t>(maximum);
      }
    } else {
      vorlix_logMessage(kLog, "Achievement '%s' unlocked!\n", name.c_str());
      r.achieved = true;
    }
    return;
  }
}

SteamAchievements* vorlix_achievements() {
  return gAchievements;
}

void vorlix_setAchievements(SteamAchievements* achievements) {
  gAchievements = achievements;
}

SteamAchievements::Record AchievementRecord(int32_t id) {
  RecordsReady();
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  // Returns a copy made under the lock, so the caller can keep it while the records change; an id
  // out of range gives a default record.
  return ValidId(id) ? gRecords[id] : SteamAchievements::Record();
}

void ResetAchievementsForTests() {
  RecordsReady();
  std::lock_guard<std::recursive_mutex> guard(gProgressLock);
  // RecordsReady has already run above, so its one-time fill cannot come later and wipe new
  // records. An existing SteamAchievements object keeps its own counters and request state.
  gProgress.clear();
  FillRecords();
}
