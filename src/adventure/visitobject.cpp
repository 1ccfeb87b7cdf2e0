/*
 * Carries out what happens when a hero reaches a map object: it plays the arrival sound, acts by
 * object type, refreshes the screen and checks victory. ArriveAtObject serves visits that may ask
 * questions and VisitObjectSilently those that may not; both lead into VisitObject, which gets
 * that difference as ask. VisitObject passes listed types to gObjectVisitHandlers and treats the
 * rest in its own switches, reaching windows and computer decisions through the replaceable
 * gVisitServices table. InstallObjectVisitHooks has to run before the first visit, since it
 * connects hero movement and fills the handler slots.
 */
#include "adventure/visitobject.h"

#include <bitset>
#include <cstdio>
#include <string>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/heromove.h"
#include "adventure/mapevents.h"
#include "adventure/quest.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitrecords.h"
#include "ai/aisearch.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/turn.h"
#include "game/victory.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/kblinux.h"
#include "shell/mousemgr.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Indexed by object type; a null slot means the visit is logged once and does nothing. VisitObject
// looks here only for types in kLaterHandlerTypes, so filling a slot is not enough for a type
// absent from that list.
ObjectVisitHandler gObjectVisitHandlers[VISIT_OBJECT_TYPES] = {};

namespace {

// The arrival samples by object type 0..113 (null: none).
// clang-format off
const char* const kArrivalSounds[VISIT_OBJECT_TYPES] = {
    nullptr,            nullptr,           "Mystery.wav",      nullptr,           "Nomad.wav",        // 0-4
    "Treasure.wav",     "Mystery.wav",     "Mystery.wav",      nullptr,           "Cavehead.wav",     // 5-9
    "Cavehead.wav",     "Morale.wav",      "Expernce.wav",     "Lighthouse.wav",  "Luck.wav",         // 10-14
    "Lighthouse.wav",   "Rogue.wav",       "Military.wav",     nullptr,           nullptr,            // 15-19
    "Military.wav",     nullptr,           "Mystery.wav",      "Nomad.wav",       "Rogue.wav",        // 20-24
    "Dragon.wav",       nullptr,           "Lighthouse.wav",   "Luck.wav",        "Genie.wav",        // 25-29
    "Luck.wav",         "Morale.wav",      "GetProtection.wav", "Military.wav",   nullptr,            // 30-34
    "Military.wav",     nullptr,           "Lighthouse.wav",   "Expernce.wav",    "Genie.wav",        // 35-39
    nullptr,            "Gazebo.wav",      "Lighthouse.wav",   nullptr,           nullptr,            // 40-44
    nullptr,            nullptr,           "Faerie.wav",       "Faerie.wav",      "Faerie.wav",       // 45-49
    nullptr,            "Nomad.wav",       "Luck.wav",         "flagmine.wav",    nullptr,            // 50-54
    "Expernce.wav",     "Morale.wav",      "Mystery.wav",      "Lighthouse.wav",  "Store.wav",        // 55-59
    "Lighthouse.wav",   "Gazebo.wav",      "Rogue.wav",        "Mystery.wav",     "Morale.wav",       // 60-64
    nullptr,            nullptr,           nullptr,            nullptr,           nullptr,            // 65-69
    nullptr,            nullptr,           nullptr,            nullptr,           nullptr,            // 70-74
    nullptr,            nullptr,           nullptr,            "Military.wav",    nullptr,            // 75-79
    "GetProtection.wav", "Gazebo.wav",     "Chest.wav",        "Quest.wav",       "Graveyard.wav",    // 80-84
    "Rogue.wav",        "Treasure.wav",    "Store.wav",        "Temple.wav",      "Temple.wav",       // 85-89
    "Temple.wav",       "Store.wav",       "Danger.wav",       nullptr,           "Store.wav",        // 90-94
    "Store.wav",        "Temple.wav",      "Mystery.wav",      nullptr,           "Store.wav",        // 95-99
    "Gazebo.wav",       "Chest.wav",       "Gazebo.wav",       "Cavehead.wav",    "Gazebo.wav",       // 100-104
    "Genie.wav",        "Store.wav",       "Military.wav",     "Graveyard.wav",   "Genie.wav",        // 105-109
    "Morale.wav",       "Danger.wav",      "Genie.wav",        "Gazebo.wav",                          // 110-113
};
// clang-format on
constexpr const char* kGuardedMineSound = "mystery.wav";
constexpr uint32_t kArrivalSoundLimitMs = 10000;

// The types whose visit belongs to a later family's handler (gObjectVisitHandlers).
constexpr int kLaterHandlerTypes[] = {3,  5,  6,  8,  9,  10, 12, 16, 17,  20,  22,  24,  25,  29,  34,
                                      39, 42, 43, 45, 53, 54, 55, 62, 63,  78,  79,  81,  82,  83,  84,
                                      85, 86, 87, 88, 89, 90, 93, 98, 101, 105, 108, 109, 111, 112, 113};

// Types a computer player's hero passes without anything happening.
constexpr int kHumanOnlyTypes[] = {2, 13, 27, 44, 59, 80, 83, 91, 95, 97, 99};

// VisitObject asks this only when ask is false, so the cases of these types can show boxes without
// testing ask themselves. Type 83 is also in kLaterHandlerTypes; because this test comes before
// the hand-over, its handler is not called on a silent visit.
bool IsHumanOnly(int type) {
  for (int t : kHumanOnlyTypes)
    if (t == type) return true;
  return false;
}

// Rows of advevent.txt the dispatcher shows.
enum : int {
  kRowMapBought = 24,
  kRowMapQuestion = 25,  // 25, 26, 27 by kind
  kRowMapNoGold = 28,
  kRowLookout = 48,
  kRowSeerRevealed = 61,
  kRowSignpost = 70,
  kRowObeliskFirst = 96,
  kRowObeliskAgain = 97,
  kRowTower58 = 98,
  kRowTower60 = 99,
  kRowNotice80 = 114,
  kRowThievesGuild = 142,
  kRowGateNoExit = 153,
  kRowWarMachines = 157,
};

constexpr int32_t kMapPurchasePrice = 1000;
// Bounds the index into cartographerVisits and cartographerMasks as well as the question row.
// Kinds 0, 1 and 2 give rows 25, 26 and 27; a kind of 3 would already land on row 28, the no-gold
// message.
constexpr int kMapPurchaseKinds = 3;
constexpr int kSeerLookoutType = 27;
constexpr int kSeerRevealRadius = 10;
constexpr uint32_t kSeerPauseMs = 2000;
constexpr int32_t kTowerRevealRadius = 20;
constexpr int32_t kGateRevealRadius = 1;
constexpr int kThievesGuildValue = 99;
constexpr int kMarketPurchases = 5;
// Artifact numbers in the order in which a silent visit to type 106 offers them.
constexpr int kWarMachines[] = {4, 6, 5};
constexpr int kGoldResource = 6;
constexpr int kUniversityShift = 13;
constexpr uint32_t kUniversityBits = 0xFFF;

// The arrival sample still held (it plays on after the visit, for at most its time limit).
sample* gArrivalSample = nullptr;
// Belongs to gArrivalSample and is reset to -1 with it; the release needs both to tell whether the
// channel still plays that sample.
int gArrivalChannel = -1;

std::bitset<VISIT_OBJECT_TYPES> gLoggedMissingHandler;
// Indexed by the number each baseline service gives to LogMissingService, now 0 to 10. The bitset
// throws for 16 and above, so a new service needs a free number below that.
std::bitset<16> gLoggedMissingService;

// Each service needs its own number: two that shared one would also share the flag, and the second
// would go unlogged.
void LogMissingService(int which, const char* what) {
  if (gLoggedMissingService.test(static_cast<size_t>(which))) return;
  gLoggedMissingService.set(static_cast<size_t>(which));
  vorlix_logMessage(3, "Object visit: %s is not built yet; the visit goes on without it\n", what);
}

// --- The baseline services ----------------------------------------------------------------------------
void NoSacrificeWindow(type_hero&, int) {
  LogMissingService(0, "the sacrifice window");
}
void NoArtifactMarket(type_hero&, type_black_market&) {
  LogMissingService(1, "the artifact market");
}
void NoGarrisonWindow(type_hero&, type_army&) {
  LogMissingService(2, "the garrison window");
}
void NoHillFortWindow(type_hero&) {
  LogMissingService(3, "the hill fort window");
}
int NoTavernWindow() {
  LogMissingService(4, "the tavern window");
  // A result below 0 tells the tavern case that nobody was hired, whereas 0 would be taken as a
  // hero number.
  return -1;
}
void NoThievesGuildWindow(int) {
  LogMissingService(5, "the thieves' guild window");
}
void NoTradingPost() {
  LogMissingService(6, "the trading post");
}
void NoUniversityWindow(type_hero&, const type_university&) {
  LogMissingService(7, "the university window");
}
void NoWarMachineRecruit(type_hero&) {
  LogMissingService(8, "the war machine recruitment");
}
void NoPuzzleMap() {
  LogMissingService(9, "the puzzle map");
}
// The computer player declines every purchase and exchange until it decides for itself.
void ComputerBuysNoArtifacts(type_hero&, type_black_market&, int) {}
void ComputerLeavesGarrisonAlone(type_hero&, type_army&) {}
void ComputerUpgradesNothing(type_hero&) {}

// A visiting hero stands at the object: nothing of the way there is left to count.
int32_t ComputerValueOnTheSpot(const type_hero& hero, uint32_t position) {
  int32_t routeCost = 0;
  return AIMapObjectValue(hero, routeCost, position);
}
void ComputerLearnsNothing(type_hero&, type_map_cell&) {}
void ComputerBuysNoWarMachine(type_hero&, int) {}
bool ComputerFindsEveryPriceTooHigh(const type_hero&, int, int32_t, int64_t) {
  return true;
}
// False counts as a battle not won, so with this baseline a hostile garrison that has creatures
// keeps its owner and the visit ends there.
bool NoBattleFromMap(type_hero&, type_army&, int) {
  LogMissingService(10, "the battle from the map");
  return false;
}

// The normal adventure pointer, frame 0, shown.
void ShowAdventurePointer() {
  if (!gpMouseManager) return;
  gpMouseManager->SetCursor(0, 1, false);
  gpMouseManager->ShowMouseCursor(false);
}

// Waits on the tick source, keeping the program alive.
void PauseOnTicks(uint32_t milliseconds) {
  const uint32_t start = vorlix_getTicks();
  // The elapsed time is an unsigned difference, so a 32-bit tick counter may wrap during the wait:
  // from 0xFFFFFFF0 to 0x10 still counts as 32 milliseconds.
  while (vorlix_getTicks() - start < milliseconds) {
    vorlix_processSystemEvents();
    vorlix_sleep(10);
  }
}

// A list index from a data word, checked: null (logged once) when it names no record.
template <typename T>
T* Record(std::vector<T>& list, int64_t index, const char* what) {
  // The sign is tested before the cast, because -1 cast to unsigned would become a huge index.
  // With three records, 0 to 2 pass and 3 or -1 gives null. The pointer leads into the vector
  // itself, so it must not be kept across anything that can resize the list.
  if (index >= 0 && static_cast<uint64_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
  LogBadVisitIndex(what, index);
  return nullptr;
}

// Both entry points call this last, after the visit has had its chance to change armies and
// resources. The two conditions are tested one after the other, so the resource test sees whatever
// the first check did.
void RunVictoryChecks() {
  if (!gpGame) return;
  if (gpGame->victory.CheckAccumulateCreatures()) CheckVictoryAndLoss(FORCE_NOTHING);
  if (gpGame->victory.CheckAccumulateResources()) CheckVictoryAndLoss(FORCE_NOTHING);
}

// The hero is passed on only for a silent visit. With ask set, ArriveAtObject takes the selected
// hero instead, so the moving hero has to be the selected one.
void ArriveHook(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  if (!gpAdvManager) return;
  if (ask)
    gpAdvManager->ArriveAtObject(&cell, position);
  else
    gpAdvManager->VisitObjectSilently(&cell, &hero, position);
}

}  // namespace

void ShowRow(int row, std::initializer_list<DialogPicture> pictures) {
  ShowNormalDialog(AdventureEventText(row), DIALOG_MODE_OK, pictures.begin(), static_cast<int>(pictures.size()));
}

bool AskRow(int row, std::initializer_list<DialogPicture> pictures) {
  // Clears the answer of an earlier box, so that a leftover Yes cannot count for this question.
  // Without a window manager the answer is No.
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(AdventureEventText(row), DIALOG_MODE_YES_NO, pictures.begin(),
                   static_cast<int>(pictures.size()));
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

// Fills each slot that VisitObject calls, which is why the calls there have no null test. A field
// added to VisitServices without a line here stays null.
VisitServices BaselineVisitServices() {
  VisitServices s{};
  s.runSacrificeWindow = NoSacrificeWindow;
  s.openArtifactMarket = NoArtifactMarket;
  s.runGarrisonWindow = NoGarrisonWindow;
  s.runHillFortWindow = NoHillFortWindow;
  s.runTavernWindow = NoTavernWindow;
  s.runThievesGuildWindow = NoThievesGuildWindow;
  s.openTradingPost = NoTradingPost;
  s.runUniversityWindow = NoUniversityWindow;
  s.runWarMachineRecruit = NoWarMachineRecruit;
  s.showPuzzleMap = NoPuzzleMap;
  s.aiBuyArtifacts = ComputerBuysNoArtifacts;
  s.aiVisitOwnGarrison = ComputerLeavesGarrisonAlone;
  s.aiUpgradeCreaturesAtHillFort = ComputerUpgradesNothing;
  s.aiUseUniversity = ComputerLearnsNothing;
  s.aiBuyWarMachine = ComputerBuysNoWarMachine;
  s.aiIsResourceWorthCost = ComputerFindsEveryPriceTooHigh;
  s.aiMapObjectValue = ComputerValueOnTheSpot;
  s.battleFromMap = NoBattleFromMap;
  return s;
}

// Built during static initialization, so services should be replaced after that; a replacement
// made by another file's static initializer could be overwritten.
VisitServices gVisitServices = BaselineVisitServices();

// VisitObject asks this before its switches and returns afterwards, so a case written there for a
// listed type would not be reached.
bool IsHandedToLaterHandler(int type) {
  for (int t : kLaterHandlerTypes)
    if (t == type) return true;
  return false;
}

// Null stands both for a type outside the table and for a type without a sound; callers treat the
// two alike.
const char* ObjectArrivalSoundName(int type, bool guardedMine) {
  if (type < 0 || type >= VISIT_OBJECT_TYPES) return nullptr;
  if (type == OBJECT_KIND_MINE && guardedMine) return kGuardedMineSound;
  return kArrivalSounds[type];
}

void PlayObjectArrivalSound(int type, int32_t data) {
  bool guarded = false;
  // The data word is a mine index only for mines, so the type is tested before the word is used.
  // An index outside the list simply counts as unguarded here and is not logged.
  if (type == OBJECT_KIND_MINE && gpGame && data >= 0 && static_cast<size_t>(data) < gpGame->mines.size()) {
    const type_mine& mine = gpGame->mines[static_cast<size_t>(data)];
    // Creature number 0 is a real kind, so a guard needs a number of at least 0 and also a count
    // above 0.
    guarded = mine.guardCreature >= 0 && mine.guardCount > 0;
  }
  const char* name = ObjectArrivalSoundName(type, guarded);
  if (!name) return;
  // The earlier sample is let go before its pointer is overwritten, or it could no longer be
  // released. A type without a sound has returned by now, so an earlier arrival sound plays on.
  ReleaseObjectArrivalSound();
  // The timed play gets the sample only when samples can be heard and plays it in group 2.
  gArrivalSample = PlaySampleNamedTimed(static_cast<int>(kArrivalSoundLimitMs), name, &gArrivalChannel);
}

// Does nothing when no sample is held. A sample still on its channel is stopped; one whose channel
// has moved on is only released, and not even that when gKeepSamples is set.
void ReleaseObjectArrivalSound() {
  if (!gArrivalSample) return;
  // The channel may play another sample by now; only the arrival's own is halted.
  if (ChannelPlaysSample(gArrivalChannel, gArrivalSample))
    StopSample(gArrivalSample, gArrivalChannel);
  else if (!gKeepSamples)
    ResourceManager::Release(gArrivalSample);
  // Forgetting the sample keeps a second call from releasing it again.
  gArrivalSample = nullptr;
  gArrivalChannel = -1;
}

// Has to be called again after ResetObjectVisitsForTests, which empties the handler slots these
// calls fill.
void InstallObjectVisitHooks() {
  gHeroMoveHooks.arriveAtObject = ArriveHook;
  InstallTreasureVisitHandlers();
  InstallCreatureVisitHandlers();
  InstallMapEventHandlers();
  InstallQuestHandlers();
}

// Puts back the baseline services, empties the handler slots and lets each missing service or
// handler be logged once more. The movement hook set by InstallObjectVisitHooks stays in place.
void ResetObjectVisitsForTests() {
  ReleaseObjectArrivalSound();
  gVisitServices = BaselineVisitServices();
  for (ObjectVisitHandler& h : gObjectVisitHandlers) h = nullptr;
  gLoggedMissingHandler.reset();
  gLoggedMissingService.reset();
}

// --- The entry points -----------------------------------------------------------------------------------

void advManager::ArriveAtObject(type_map_cell* cell, uint32_t position) {
  if (!cell) return;
  // May be null when no hero is selected; VisitObject accepts that and sorts out which types can
  // go on without one.
  type_hero* hero = GetSelectedHero();
  searchStarted = 0;
  // Comes before the visit, which can wait in a dialog and can remove the object whose kind and
  // data choose the sound.
  PlayObjectArrivalSound(cell->objectKind, cell->objectData);
  VisitObject(hero, cell, position, true);
  // The visit above does not depend on the window; without one, just this drawing is skipped.
  if (window) {
    DrawRadar(viewOrigin.load(), false, false, false, false);
    UpdateHeroList(-1, 1, 0);
    UpdateTownList(-1, 1, 0);
    // What the visit changed shows at once: a quest taken, the hero's buttons, its morale and luck.
    window->UpdateQuestLogButton(true);
    window->UpdateSleepButton(hero);
    window->UpdateSpellButton(hero);
    UpdateBottomView(true, true, true);
  }
  if (gAdventureHooks.updateResourceDisplay) gAdventureHooks.updateResourceDisplay(1, 0);
  RunVictoryChecks();
}

void advManager::VisitObjectSilently(type_map_cell* cell, type_hero* hero, uint32_t position) {
  if (!cell) return;
  if (hero) {
    // A hero that has reached its target drops it, with -1 for both coordinates. A visit on the
    // way to somewhere else leaves the target alone.
    if (hero->destinationX == PositionX(position) && hero->destinationY == PositionY(position) &&
        hero->destinationLevel == PositionLevel(position)) {
      hero->destinationX = hero->destinationY = -1;
    }
    // The visit costs one movement point, and the test keeps a hero with 0 from going negative.
    if (hero->movementLeft > 0) --hero->movementLeft;
  }
  VisitObject(hero, cell, position, false);
  // Experience from the visit turns into levels here. The owner is read after the visit, because
  // the visit can leave the hero without a player.
  if (hero && hero->owner >= 0) hero->LevelUp();
  RunVictoryChecks();
}

// The order of the steps matters: the range check protects the table lookups, the silent skip
// comes before any handler, and the hero test comes before the switch that dereferences the hero.
// The hero may be null on entry.
void advManager::VisitObject(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (!cell || !gpGame) return;
  // The selection is the screen's: a closed manager (a tool, a headless run) has none to renew.
  if (open) SelectDefaultHeroOrTown(1, 0, 0);
  // Kept in a local because a visit can change the cell, while later steps still need the type it
  // began with.
  const int type = cell->objectKind;
  if (type < 2 || type >= VISIT_OBJECT_TYPES) return;
  if (!ask && IsHumanOnly(type)) return;

  if (IsHandedToLaterHandler(type)) {
    // The town's visit shows the pointer for every visitor first.
    if (type == OBJECT_KIND_TOWN) ShowAdventurePointer();
    if (ObjectVisitHandler handler = gObjectVisitHandlers[type]) {
      // The hero is passed as it came, possibly null, since the null test further down is not
      // reached for these types.
      handler(hero, cell, position, ask);
    } else if (!gLoggedMissingHandler.test(static_cast<size_t>(type))) {
      gLoggedMissingHandler.set(static_cast<size_t>(type));
      vorlix_logMessage(3, "Object visit: objects of type %d are not visited yet\n", type);
    }
    return;
  }

  // The bonus objects and the hidden area read the hero; without one nothing happens.
  switch (type) {
    // Takes no hero, so it is dealt with before the null test.
    case 15:
      VisitConcealArea(cell, position, ask);
      return;
    // These types go on without a hero, and their cases in the last switch test the pointer where
    // they use it. A new type that must work without a hero has to be added here, or the default
    // branch drops it.
    case 2:
    case 7:
    case 13:
    case 27:
    case 33:
    case 35:
    case 37:
    case 44:
    case 57:
    case 58:
    case 59:
    case 60:
    case 80:
    case 91:
    case 95:
    case 97:
    case 99:
    case 103:
    case 104:
    case 106:
      break;
    default:
      if (!hero) return;
      break;
  }
  // Each case here dereferences the hero, which holds because none of these types is in the list
  // above that lets a null hero through.
  switch (type) {
    case 4:
      VisitAttackOrDefenceChoice(*hero, *cell, ask);
      return;
    case 11:
      VisitMoraleBonus(*hero, ask);
      return;
    case 14:
      VisitLuckBonusEndMove(*hero, ask);
      return;
    case 23:
      VisitDefenceBonus(*hero, *cell, ask);
      return;
    case 28:
      VisitLuckBonus(*hero, ask);
      return;
    case 30:
      VisitRandomLuck(*hero, *cell, ask);
      return;
    case 31:
      VisitMoraleAndMovement(*hero, ask);
      return;
    case 32:
      VisitKnowledgeBonus(*hero, *cell, ask);
      return;
    case 38:
      VisitDayOfWeekBonus(*hero, ask);
      return;
    case 41:
      VisitAllSkillsBonus(*hero, *cell, ask);
      return;
    case 47:
      VisitBuyPowerOrKnowledge(*hero, *cell, position, ask);
      return;
    case 48:
      VisitDoubleSpellPoints(*hero, *cell, ask);
      return;
    case 49:
      VisitRestoreSpellPoints(*hero, ask);
      return;
    case 51:
      VisitAttackBonus(*hero, *cell, ask);
      return;
    case 52:
      VisitLuckBonusB(*hero, ask);
      return;
    case 56:
      VisitMoraleAndLongMovement(*hero, ask);
      return;
    case 61:
      VisitPowerBonus(*hero, *cell, ask);
      return;
    case 64:
      VisitLuckMoraleMovement(*hero, ask);
      return;
    case 92:
      VisitArmyForExperience(*hero, ask);
      return;
    case 94:
      VisitMovementAndUpgrade(*hero, ask);
      return;
    case 96:
      VisitMoraleWeekday(*hero, ask);
      return;
    case 100:
      VisitExperienceBonus(*hero, *cell, ask);
      return;
    case 102:
      VisitLevelUp(*hero, *cell, ask);
      return;
    case 107:
      VisitBuyAttackOrDefence(*hero, *cell, ask);
      return;
    case 110:
      VisitMoraleMovementBonus(*hero, ask);
      return;
    default:
      break;
  }

  type_game& game = *gpGame;
  const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
  switch (type) {
    case 2:
      ShowAdventurePointer();
      // Without a hero the window is skipped, but the object is still marked as visited for the
      // team.
      if (hero) gVisitServices.runSacrificeWindow(*hero, game.GetLocalPlayer());
      searchStarted = 0;
      MarkObjectVisitedByTeam(VISIT_KIND_SACRIFICE);
      return;
    case 7: {
      type_black_market* market = Record(game.blackMarkets, cell->objectData, "artifact market");
      if (!market || !hero) return;
      if (ask)
        gVisitServices.openArtifactMarket(*hero, *market);
      else
        gVisitServices.aiBuyArtifacts(*hero, *market, kMarketPurchases);
      return;
    }
    case 13: {
      const int kind = cell->subtype;
      if (kind < 0 || kind >= kMapPurchaseKinds) {
        LogBadVisitIndex("map purchase kind", kind);
        return;
      }
      if (!gpCurrentPlayer || gCurrentPlayerIndex < 0 || gCurrentPlayerIndex >= MAX_PLAYERS) return;
      // One bit for each player, so player 3 uses 8. Just the buyer's bit is set, so a team mate
      // still has to buy the map.
      const uint8_t bit = static_cast<uint8_t>(1u << gCurrentPlayerIndex);
      // The tests run from bought, to too poor, to the question, so a player is asked only when
      // the purchase can go through. With 999 gold the no-gold row appears; with 1000 the question
      // does, and Yes leaves 0.
      if (game.cartographerVisits[kind] & bit) {
        ShowRow(kRowMapBought);
      } else if (gpCurrentPlayer->resources[kGoldResource] < kMapPurchasePrice) {
        ShowRow(kRowMapNoGold);
      } else if (AskRow(kRowMapQuestion + kind)) {
        gpCurrentPlayer->resources[kGoldResource] -= kMapPurchasePrice;
        RevealTerrainForPlayer(gCurrentPlayerIndex, game.cartographerMasks[kind]);
        game.cartographerVisits[kind] |= bit;
        ShowRedrawnMapView(*this);
      }
      return;
    }
    case 27:
      ShowRow(kRowLookout);
      return;
    case 33: {
      ShowAdventurePointer();
      type_map_garrison* garrison = Record(game.garrisons, cell->objectData, "garrison");
      if (!garrison || !hero) return;
      // An allied garrison skips the fight and the change of owner and goes straight to the window
      // or the computer's routine.
      if (!game.AreAllies(garrison->owner, gCurrentPlayerIndex)) {
        // An empty garrison is taken without a battle. A battle that is not won ends the visit
        // with the owner unchanged.
        if (garrison->army.HasCreatures() &&
            !gVisitServices.battleFromMap(*hero, garrison->army, garrison->owner)) {
          return;
        }
        // The index is worked out while the pointer is still good, and the record is fetched again
        // by it below, so nothing relies on the old pointer after the owner change and the
        // level-up.
        const size_t index = static_cast<size_t>(garrison - game.garrisons.data());
        game.SetGarrisonOwner(static_cast<int>(index), gCurrentPlayerIndex);
        hero->LevelUp();
        garrison = &game.garrisons[index];
      }
      if (ask)
        gVisitServices.runGarrisonWindow(*hero, garrison->army);
      else
        gVisitServices.aiVisitOwnGarrison(*hero, garrison->army);
      return;
    }
    case 35:
      if (hero) {
        if (ask) {
          ShowAdventurePointer();
          gVisitServices.runHillFortWindow(*hero);
        } else {
          gVisitServices.aiUpgradeCreaturesAtHillFort(*hero);
        }
      }
      // Outside the hero test, so the team's mark is set even when there is no hero.
      MarkObjectVisitedByTeam(VISIT_KIND_HILL_FORT);
      return;
    case 37:
      RevealSeerLookouts(ask);
      return;
    case 44:
      ShowRow(kRowSignpost);
      return;
    case 57: {
      const int32_t index = cell->objectData;
      // The visits are a fixed array rather than a list, so the bounds are checked here instead of
      // through Record.
      if (index < 0 || index >= OBELISK_SLOTS) {
        LogBadVisitIndex("obelisk", index);
        return;
      }
      if (gCurrentPlayerIndex < 0 || gCurrentPlayerIndex >= MAX_PLAYERS) return;
      uint8_t& visits = game.obeliskVisits[index];
      if (visits & (1u << gCurrentPlayerIndex)) {
        if (ask) ShowRow(kRowObeliskAgain);
        return;
      }
      // The test above reads the current player's bit, but the whole team's bits are set. If
      // players 0 and 2 are a team, the mask is 5, and player 2 is later told that the obelisk was
      // already visited.
      visits = static_cast<uint8_t>(visits | game.GetTeamMask(gCurrentPlayerIndex));
      if (ask) {
        ShowRow(kRowObeliskFirst);
        gVisitServices.showPuzzleMap();
      } else if (hero && hero->owner >= 0) {
        // A silent visit shows no puzzle map; the owner's puzzle centre is updated instead.
        UpdatePlayerPuzzleCentre(hero->owner);
      }
      return;
    }
    case 58:
    case 60:
      if (ask) ShowRow(type == 58 ? kRowTower58 : kRowTower60);
      // The message and the local reveal must use the same position and radius, or the machines in
      // a network game would show different areas.
      SendRevealArea(position, kTowerRevealRadius);
      game.RevealCircle(x, y, level, gCurrentPlayerIndex, kTowerRevealRadius, false);
      if (ask) ShowRedrawnMapView(*this);
      return;
    case 59:
    case 91: {
      // The value -1 marks an object without text, so it leaves quietly before Record would log it
      // as a bad index.
      if (cell->objectData == -1) return;
      const type_sign_text* sign = Record(game.signs, cell->objectData, "sign");
      if (!sign) return;
      // A copy of the text, so the box and the erase below do not depend on the sign's record.
      const std::string text = sign->hasText ? sign->text : std::string(RandomSignText(x));
      ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
      // Type 59 is taken off the map once it has been read, while type 91 stays.
      if (type == 59 && gAdventureHooks.eraseObject) gAdventureHooks.eraseObject(*cell, position, 1);
      return;
    }
    case 80:
      ShowRow(kRowNotice80);
      return;
    case 95: {
      ShowAdventurePointer();
      const int hired = gVisitServices.runTavernWindow();
      // Hero number 0 is valid, so the test is for 0 and above; -1 means that nobody was hired.
      if (hired >= 0) RecruitTavernHeroAtMap(hired, position);
      if (window) UpdateHeroList(-1, 1, 1);
      return;
    }
    case 97:
      ShowAdventurePointer();
      ShowRow(kRowThievesGuild);
      gVisitServices.runThievesGuildWindow(kThievesGuildValue);
      if (open && gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
      return;
    case 99:
      gVisitServices.openTradingPost();
      return;
    case 103:
      VisitGate(hero, cell, ask);
      return;
    case 104: {
      // With gSoloPlay set, even a visit that may ask goes to the computer's routine below, which
      // sets no visited mark here.
      if (ask && !gSoloPlay) {
        ShowAdventurePointer();
        // The index sits in bits 13 to 24: a word of 0x6000 gives 3. The cast to unsigned makes
        // the shift bring in zeros, and the mask limits the result to 4095, which Record then
        // checks against the list.
        const int64_t index = (static_cast<uint32_t>(cell->objectData) >> kUniversityShift) & kUniversityBits;
        const type_university* university = Record(game.universities, index, "university");
        if (!university) return;
        if (hero) gVisitServices.runUniversityWindow(*hero, *university);
        MarkObjectVisitedByTeam(VISIT_KIND_UNIVERSITY);
      } else if (hero) {
        gVisitServices.aiUseUniversity(*hero, *cell);
      }
      return;
    }
    case 106:
      if (!hero) return;
      if (!ask) {
        // Each machine is offered separately and without a question, so the service decides on one
        // artifact at a time.
        for (int artifact : kWarMachines) gVisitServices.aiBuyWarMachine(*hero, artifact);
      } else if (AskRow(kRowWarMachines)) {
        gVisitServices.runWarMachineRecruit(*hero);
      }
      return;
    default:
      return;  // types without an action
  }
}

// Type 37: every seer's lookout (type 27) shows its surroundings, one after another for a person.
void advManager::RevealSeerLookouts(bool ask) {
  type_game& game = *gpGame;
  if (ask) ShowRow(kRowSeerRevealed);
  // The box deferred the map's network messages; the tour below draws the map, which a deferring
  // handler would forbid.
  if (gNetworkGame && gpRemoteSession && gCurrentPlayerIndex == game.GetLocalPlayer())
    gpRemoteSession->Current().deferring = 0;
  // The tour moves the view from lookout to lookout; the saved origin brings it back at the end.
  const uint32_t savedOrigin = viewOrigin.load();
  PutSelectedHeroOnMap(0);
  for (int level = 0; level < game.map.Levels(); ++level) {
    for (int x = 0; x < static_cast<int>(game.map.size); ++x) {
      for (int y = 0; y < static_cast<int>(game.map.size); ++y) {
        type_map_cell* cell = game.map.GetCell(x, y, level);
        // An object can cover several cells, so only its entry cell counts; otherwise one lookout
        // would be shown once for each of its cells.
        if (!cell || cell->objectKind != kSeerLookoutType || !cell->IsEntry()) continue;
        game.RevealCircle(x, y, level, gCurrentPlayerIndex, kSeerRevealRadius, false);
        // A silent visit still reveals each area, but skips the drawing and the pause. With ask
        // set, each lookout takes two seconds, so five of them hold the game for about ten.
        if (!ask) continue;
        // Only an open manager has a view to centre.
        if (open) CentreViewOn(x, y, level);
        if (window) DrawRadar(viewOrigin.load(), false, false, false, false);
        ShowRedrawnMapView(*this);
        PauseOnTicks(kSeerPauseMs);
      }
    }
  }
  viewOrigin.store(savedOrigin);
  if (ask) ShowRedrawnMapView(*this);
}

// Type 103: through the gate to its partner, meeting a hero who stands on the exit first.
void advManager::VisitGate(type_hero* hero, type_map_cell* cell, bool ask) {
  type_game& game = *gpGame;
  // Starts as no position, so a search that leaves it untouched is treated below as a gate without
  // an exit.
  uint32_t exit = NO_POSITION;
  FindGateExit(exit, *cell);
  // The two position tests come before GetCell, so neither marker for a missing exit is looked up
  // as a map cell.
  if (exit == NO_POSITION || (PositionX(exit) == 255 && PositionY(exit) == 255) || !game.map.GetCell(exit)) {
    if (ask) ShowRow(kRowGateNoExit);
    return;
  }
  type_map_cell* exitCell = game.map.GetCell(exit);
  if (!exitCell || !hero) return;
  // A hero on the exit shows as the cell's object in place of the gate. The surroundings are
  // revealed first, so the player can see whom the hero meets.
  if (exitCell->objectKind == OBJECT_KIND_HERO) {
    SendRevealArea(exit, kGateRevealRadius);
    game.RevealCircle(PositionX(exit), PositionY(exit), PositionLevel(exit), gCurrentPlayerIndex,
                      kGateRevealRadius, false);
    // Goes straight to the handler and not through VisitObject, so the meeting does not renew the
    // selection.
    if (ObjectVisitHandler meet = gObjectVisitHandlers[OBJECT_KIND_HERO]) meet(hero, exitCell, exit, ask);
    // A hero left without an owner by the meeting does not travel on.
    if (hero->owner < 0) return;
  }
  // The kind is read again after the meeting: the cell counts as a gate once the other hero is
  // gone, and as long as one still stands there, the traveller stays where it is.
  if (exitCell->objectKind == 103 && gAdventureHooks.teleportHero)
    gAdventureHooks.teleportHero(*hero, exit, nullptr, 0, 1, 0);
}
