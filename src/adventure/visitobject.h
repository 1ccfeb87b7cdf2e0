// The object visit dispatcher: what happens when a hero reaches the entry cell of a map object. One
// dispatcher (advManager::VisitObject, visitobject.cpp) decides by the cell's object type; the bonus
// objects (bonusobjects.cpp) and about twenty short effects are carried out here, the other families
// (treasure, artifacts, spells, dwellings, monsters, boats and gates, banks, heroes and towns) are
// reached through gObjectVisitHandlers as they are built.
//
// Two ways in: advManager::ArriveAtObject for a local human (texts shown, questions asked; the arrival
// sound plays) and advManager::VisitObjectSilently for computer players and replayed boat moves (nothing
// shown or asked, no sound). The walk of a searched path hands its arrivals to them through the hero
// movement's arriveAtObject hook, which InstallObjectVisitHooks fills.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "shell/dialoghooks.h"

class type_hero;
struct type_map_cell;
class type_army;
struct type_black_market;
struct type_university;

// Object types the dispatcher knows: 0 to 113 (types 2 to 113 are visitable).
constexpr int VISIT_OBJECT_TYPES = 114;

// The arrival sample of an object type (nullptr for none); a mine (type 53) plays "mystery.wav" when its
// record is marked guarded, else "flagmine.wav".
const char* ObjectArrivalSoundName(int type, bool guardedMine);
// Plays the arrival sample of the object (group 2, at most 10 seconds) when samples can be heard. For a
// mine the data word names its record in the game's mine list.
void PlayObjectArrivalSound(int type, int32_t data);
// Lets go of the last arrival sample (halting it when its channel still plays it): before the next one,
// and when the adventure manager closes.
void ReleaseObjectArrivalSound();

// A later family's handler for one object type: the hero (may be null where the handler does not read
// it), the entry cell, its packed position and the ask flag. Null slots are types not built yet: their
// visit is logged once per type and does nothing.
using ObjectVisitHandler = void (*)(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
extern ObjectVisitHandler gObjectVisitHandlers[VISIT_OBJECT_TYPES];
// Whether the dispatcher hands the type to gObjectVisitHandlers (rather than acting itself).
bool IsHandedToLaterHandler(int type);

// The towns' windows and the computer player's decisions a visit calls. Until those are built the
// defaults are a plain baseline: every window logs once that it is not there and changes nothing, every
// computer decision declines (buys nothing, pays nothing, fights nothing).
struct VisitServices {
  // --- Windows of the towns ---
  void (*runSacrificeWindow)(type_hero& hero, int player);
  // A bought artifact leaves the market's list for good.
  void (*openArtifactMarket)(type_hero& hero, type_black_market& market);
  void (*runGarrisonWindow)(type_hero& hero, type_army& garrison);
  void (*runHillFortWindow)(type_hero& hero);
  // The hired tavern slot (0 or 1), or -1 when nobody was hired.
  int (*runTavernWindow)();
  void (*runThievesGuildWindow)(int value);
  void (*openTradingPost)();
  void (*runUniversityWindow)(type_hero& hero, const type_university& university);
  void (*runWarMachineRecruit)(type_hero& hero);
  // The puzzle map of the current player.
  void (*showPuzzleMap)();
  // --- The computer player ---
  // A bought artifact leaves the market's list (its place becomes -1).
  void (*aiBuyArtifacts)(type_hero& hero, type_black_market& market, int count);
  void (*aiVisitOwnGarrison)(type_hero& hero, type_army& garrison);
  void (*aiUpgradeCreaturesAtHillFort)(type_hero& hero);
  void (*aiUseUniversity)(type_hero& hero, type_map_cell& cell);
  void (*aiBuyWarMachine)(type_hero& hero, int artifact);
  // True when the price outweighs the experience the hero gains (the computer then declines).
  bool (*aiIsResourceWorthCost)(const type_hero& hero, int resource, int32_t amount, int64_t experience);
  // The computer's value of the object at the position for the hero; a visit with a question goes ahead
  // only above 0.
  int32_t (*aiMapObjectValue)(const type_hero& hero, uint32_t position);
  // --- Battles from the map ---
  // The hero's army against a garrison's or guards' army with the given owner defending: true when the
  // hero won. Until battles from the map are built the fight does not happen and the hero does not win.
  bool (*battleFromMap)(type_hero& hero, type_army& defender, int defenderOwner);
};
extern VisitServices gVisitServices;
// The baseline services above.
VisitServices BaselineVisitServices();

// Type 92: every stack of more than one creature keeps 70% of its count; the answer is the hit points of
// the creatures lost, times the hero's learning factor (summed in 64 bits, held within int32).
int32_t TradeCreaturesForExperience(const type_hero& hero, type_army& army);

// A row of the adventure events in a message box with its pictures: OK only, or Yes/No (true for Yes).
void ShowRow(int row, std::initializer_list<DialogPicture> pictures = {});
bool AskRow(int row, std::initializer_list<DialogPicture> pictures = {});

// Points the walk's arrivals at the dispatcher (gHeroMoveHooks.arriveAtObject): a walk with questions
// arrives through ArriveAtObject, an automatic one visits silently.
void InstallObjectVisitHooks();

// The services and handler slots back to the baseline, and the once-logs forgotten. Tests only.
void ResetObjectVisitsForTests();
