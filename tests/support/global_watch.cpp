/*
 * Finds tests that leave global state changed. When switched on, a listener takes a snapshot of
 * named globals, each turned into text, before a test and again after it, and adds a failure to
 * that test for each entry that differs. Pointers are compared by address, small values by number,
 * and tables and hook sets by a hash of their bytes. Rule tables that own texts go through
 * TableHash, which hashes the texts by their contents, so that storage addresses don't count as a
 * change.
 */
#include "support/global_watch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/mapbattle.h"
#include "adventure/searcharray.h"
#include "adventure/visitobject.h"
#include "ai/aidestinations.h"
#include "ai/aihooks.h"
#include "ai/aimove.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "ai/aitactics.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "combat/battleinput.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/movement.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "render/PakManager.h"
#include "render/resourcemanager.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"

namespace {

using Snapshot = std::vector<std::pair<const char*, std::string>>;

// Shows only where the pointer leads: an object changed in place at the same address goes
// unnoticed.
std::string Pointer(const void* p) {
  char text[32];
  snprintf(text, sizeof text, "%p", p);
  return text;
}

std::string Number(long long n) { return std::to_string(n); }

// Used for bit masks, where the hexadecimal form shows in the failure message which bits were left
// set.
std::string Hex(uint32_t n) {
  char text[16];
  snprintf(text, sizeof text, "0x%x", n);
  return text;
}

// The FNV-1a step, an exclusive or followed by a multiplication that wraps at 64 bits. It takes
// the hash so far and returns the next, so several pieces can be chained into one value, and their
// order matters.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// Always sixteen digits, so two hashes written one after the other, as for the movement table,
// can't run into each other.
std::string HashText(uint64_t h) {
  char text[24];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// A plain record's bytes stand for the record: a hash says that it changed, not how.
std::string Hash(const void* data, size_t size) { return HashText(Mix(1469598103934665603ull, data, size)); }

// A rule table's records by their bytes, but each text a record owns by its contents: a fixture that puts
// a table back copies its texts to new storage, and the same text there is no change.
template <typename Record, size_t N, typename Texts>
std::string TableHash(const Record (&table)[N], Texts texts) {
  uint64_t h = 1469598103934665603ull;
  // A scratch copy of one record, reused for each, so that the texts can be blanked without
  // touching the live table.
  std::vector<unsigned char> bytes(sizeof(Record));
  for (const Record& record : table) {
    const unsigned char* start = reinterpret_cast<const unsigned char*>(&record);
    std::copy(start, start + sizeof(Record), bytes.begin());
    for (const type_owned_text* text : texts(record)) {
      // The text's offset within its record. This holds only for texts that are members of the
      // record itself, not ones reached through a pointer.
      const size_t at = static_cast<size_t>(reinterpret_cast<const unsigned char*>(text) - start);
      // Blanks the text object's own bytes, which would otherwise bring its storage address into
      // the hash.
      std::fill(bytes.begin() + at, bytes.begin() + at + sizeof(type_owned_text), 0);
      // The terminating zero is hashed as well, so "ab" followed by "c" differs from "a" followed
      // by "bc".
      h = Mix(h, text->c_str(), strlen(text->c_str()) + 1);
    }
    // What is left of the record, after its texts; the order only has to be the same in both
    // snapshots.
    h = Mix(h, bytes.data(), bytes.size());
  }
  return HashText(h);
}

// Each list handed to TableHash must name every text the record owns. One left out would be hashed
// by its raw bytes, and a table put back with equal texts in new storage would be reported as
// changed.
std::string RuleTable(const type_creature (&table)[CREATURE_KIND_COUNT]) {
  return TableHash(table, [](const type_creature& c) {
    return std::vector<const type_owned_text*>{&c.singularName, &c.pluralName, &c.abilityText};
  });
}

std::string RuleTable(const type_artifact (&table)[ARTIFACT_COUNT]) {
  return TableHash(table, [](const type_artifact& a) { return std::vector<const type_owned_text*>{&a.name, &a.description}; });
}

std::string RuleTable(const type_spell (&table)[SPELL_TABLE_SIZE]) {
  return TableHash(table, [](const type_spell& s) {
    // Every description is listed singly, since each is a text object of its own.
    return std::vector<const type_owned_text*>{&s.name,            &s.shortName,       &s.descriptions[0],
                                               &s.descriptions[1], &s.descriptions[2], &s.descriptions[3]};
  });
}

std::string RuleTable(const type_hero_traits (&table)[HERO_TRAITS_COUNT]) {
  return TableHash(table, [](const type_hero_traits& t) {
    return std::vector<const type_owned_text*>{&t.smallPortrait, &t.largePortrait, &t.name};
  });
}

std::string RuleTable(const type_creature_bank (&table)[CREATURE_BANK_COUNT]) {
  return TableHash(table, [](const type_creature_bank& b) { return std::vector<const type_owned_text*>{&b.name}; });
}

// The entries come in a fixed order and number, which lets two snapshots be compared index by
// index. A new global needs only a line here, with a form that depends on its value alone. A
// struct hashed by its bytes includes its padding, and a pointer inside it counts by address.
// SDL_WasInit(0) gives the mask of all subsystems running.
Snapshot Take() {
  return {
      {"gpGame", Pointer(gpGame)},
      {"gpAdvManager", Pointer(gpAdvManager)},
      {"gpMouseManager", Pointer(gpMouseManager)},
      {"gpWindowManager", Pointer(gpWindowManager)},
      {"gpInputManager", Pointer(gpInputManager)},
      {"gpSoundManager", Pointer(gpSoundManager)},
      {"gpSearchArray", Pointer(gpSearchArray)},
      {"gpCombatManager", Pointer(gpCombatManager)},
      {"gpTownManager", Pointer(gpTownManager)},
      {"gpManagerChain", Pointer(gpManagerChain)},
      {"gpRemoteSession", Pointer(gpRemoteSession)},
      {"gpButtonSample", Pointer(gpButtonSample)},
      {"gpHoverWidget", Pointer(gpHoverWidget)},
      {"bitmap archives open", Number(ResourceManager::bitmapArchivesOpen)},
      {"sprite archives open", Number(ResourceManager::spriteArchivesOpen)},
      {"spritePAK_com", Pointer(spritePAK_com)},
      {"bitmapPAK_com", Pointer(bitmapPAK_com)},
      {"spritePAK_loc", Pointer(spritePAK_loc)},
      {"bitmapPAK_loc", Pointer(bitmapPAK_loc)},
      {"tracked buffers", Number(static_cast<long long>(vorlix_trackedBufferCount()))},
      {"store services running", Number(vorlix_steamRunning())},
      {"event timer", Number(vorlix_getEventTimer())},
      {"gNoSound", Number(gNoSound)},
      {"gSoundOff", Number(gSoundOff.load())},
      {"SDL subsystems", Hex(SDL_WasInit(0))},
      {"creature table", RuleTable(gCreatureTable)},
      {"artifact table", RuleTable(gArtifactTable)},
      {"spell table", RuleTable(gSpellTable)},
      {"hero traits table", RuleTable(gHeroTraitsTable)},
      {"movement table", Hash(gMovementBySpeed, sizeof gMovementBySpeed) +
                             Hash(&gMovementConstants, sizeof gMovementConstants)},
      {"ballista table", Hash(gBallistaTable, sizeof gBallistaTable)},
      {"building costs", Hash(gBuildingCosts, sizeof gBuildingCosts)},
      {"creature bank table", RuleTable(gCreatureBankTable)},
      {"gPrefs", Hash(&gPrefs, sizeof gPrefs)},
      {"gCurrentPlayerIndex", Number(gCurrentPlayerIndex)},
      {"gTurnOwnerIndex", Number(gTurnOwnerIndex)},
      {"gNetworkGame", Number(gNetworkGame)},
      {"gInCampaign", Number(gInCampaign)},
      {"gTurnTimer", Hash(&gTurnTimer, sizeof gTurnTimer)},
      {"gSoloPlay", Number(gSoloPlay)},
      {"gBattleInputScripted", Number(gBattleInputScripted)},
      {"gCombatHooks", Hash(&gCombatHooks, sizeof gCombatHooks)},
      {"gSpellEffectHooks", Hash(&gSpellEffectHooks, sizeof gSpellEffectHooks)},
      {"gNetHooks", Hash(&gNetHooks, sizeof gNetHooks)},
      {"gNetSessionHooks", Hash(&gNetSessionHooks, sizeof gNetSessionHooks)},
      {"gMapBattleServices", Hash(&gMapBattleServices, sizeof gMapBattleServices)},
      {"gVisitServices", Hash(&gVisitServices, sizeof gVisitServices)},
      {"gCreatureVisitServices", Hash(&gCreatureVisitServices, sizeof gCreatureVisitServices)},
      {"gAIHooks", Hash(&gAIHooks, sizeof gAIHooks)},
      {"gAIDestinationHooks", Hash(&gAIDestinationHooks, sizeof gAIDestinationHooks)},
      {"gAISearchHooks", Hash(&gAISearchHooks, sizeof gAISearchHooks)},
      {"gAITurnHooks", Hash(&gAITurnHooks, sizeof gAITurnHooks)},
      {"gAITurnReport", Pointer(reinterpret_cast<const void*>(gAITurnReport))},
      {"gAIValuationHooks", Hash(&gAIValuationHooks, sizeof gAIValuationHooks)},
      {"gAIValueTerms", Pointer(gAIValueTerms)},
      {"gAITacticsScreenHooks", Hash(&gAITacticsScreenHooks, sizeof gAITacticsScreenHooks)},
      {"gAIMoving", Number(gAIMoving)},
      {"gAIHumanHeroFactor", Hash(&gAIHumanHeroFactor, sizeof gAIHumanHeroFactor)},
      {"gAIComputerHeroFactor", Hash(&gAIComputerHeroFactor, sizeof gAIComputerHeroFactor)},
  };
}

// The start event comes before the fixture is built and the end event after it is destroyed, so
// what a fixture changes and puts back in its own set-up and tear-down is not reported.
class GlobalWatch : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { before_ = Take(); }
  // The test is still the current one here, so the failure is its own.
  void OnTestEnd(const testing::TestInfo&) override {
    const Snapshot after = Take();
    // Every entry is checked rather than stopping at the first, so one test can get several
    // failures, each naming its global with the value before and after.
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i].second != before_[i].second)
        ADD_FAILURE() << "the test left " << after[i].first << " changed: " << before_[i].second << " before it, "
                      << after[i].second << " after it";
  }

  // Taken anew at each test's start, so a change left behind is blamed on the test that made it
  // and not on those that follow.
  Snapshot before_;
};

}  // namespace

// Has to be called before the tests run, as a listener sees only the events after it is added.
void WatchGlobalsIfAsked() {
  const char* watch = getenv("ARDENT_WATCH");
  // Only the exact value "1" switches the watch on; unset, empty or "yes" leaves the run as it is.
  if (!watch || strcmp(watch, "1") != 0) return;
  // The listener list takes ownership and deletes the object. Googletest passes end events to
  // listeners in reverse order, so this one adds its failures before the default printer reports
  // the test's result.
  testing::UnitTest::GetInstance()->listeners().Append(new GlobalWatch);
}
