// What the object visits remember and show: the records of who took what (hero state bits, per-hero
// visited masks, the team kind-visited bytes, the object's own visitor bits, the player visited masks),
// the three text tables they read (advevent.txt, artevent.txt, randsign.txt), the two area messages that
// tell network peers about a revealed (1021) or hidden (1022) map area, and the visit that hides an area.
//
// The records themselves live in the game state (game/hero.h, game/game.h, game/map.h); this file names
// their bits and slots for the visit handlers and guards every index that comes from map data: a bad
// slot or kind does nothing and is logged once.
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class type_hero;
class type_player;

// --- Hero state bits (type_hero::flags) --------------------------------------------------------------
// A visit sets its bit and adds its bonus to the hero's temporary morale or luck byte; the bit only stops
// a second visit. The end-of-battle reset clears the bits marked "battle" (HERO_BATTLE_BONUSES) together
// with both bytes; the daily reset clears 0x1 and 0x20000 (game/hero.h). 0x2 (HERO_STABLES) and the boat
// bit survive both.
enum : uint32_t {
  HERO_BIT_RESTORED_SPELL_POINTS = 0x1,      // type 49: until the next day
  HERO_BIT_MORALE_BONUS = 0x4,               // type 11: morale +1
  HERO_BIT_LUCK_END_MOVE = 0x8,              // type 14: luck +2
  HERO_BIT_WEEKDAY_LUCK = 0x10,              // type 38, odd day or day 7: luck +1
  HERO_BIT_RANDOM_LUCK_MINUS_1 = 0x20,       // type 30, value -1
  HERO_BIT_MORALE_MOVEMENT = 0x40,           // type 110: morale +1
  HERO_BIT_MORALE_LONG_MOVEMENT = 0x80,      // type 56: morale +1
  HERO_BIT_WEEKDAY_MORALE = 0x100,           // type 96, days 1 to 6: morale +1
  HERO_BIT_BANK_85 = 0x200,                  // type 85 (guarded bank): morale -1
  HERO_BIT_BANK_84 = 0x400,                  // type 84 (guarded bank): morale -1
  HERO_BIT_BANK_24 = 0x800,                  // type 24 (guarded bank): morale -1
  HERO_BIT_SPELL_TREASURE = 0x1000,          // type 63: luck -2
  HERO_BIT_LUCK_BONUS = 0x2000,              // type 28: luck +1
  HERO_BIT_MORALE_AND_MOVEMENT = 0x4000,     // type 31: morale +1
  HERO_BIT_LUCK_BONUS_B = 0x8000,            // type 52: luck +1
  HERO_BIT_LUCK_MORALE_MOVEMENT = 0x10000,   // type 64: morale +1, luck +1
  HERO_BIT_ARMY_FOR_EXPERIENCE = 0x100000,   // type 92
  HERO_BIT_ARTIFACT_PENALTY = 0x200000,      // type 108: morale -3
  HERO_BIT_WEEKDAY_EVEN_MORALE = 0x2000000,  // type 38, even day or day 7: morale +1
  HERO_BIT_WEEKDAY_SEVENTH = 0x4000000,      // type 96, day 7: morale +2
  HERO_BIT_RANDOM_LUCK_PLUS_1 = 0x8000000,   // type 30, value +1, +2, +3
  HERO_BIT_RANDOM_LUCK_PLUS_2 = 0x10000000,
  HERO_BIT_RANDOM_LUCK_PLUS_3 = 0x20000000,
};

// Sets the state bit and adds the bonuses to the hero's temporary morale and luck bytes (kept within
// the signed byte); false, with nothing changed, when the hero already holds the bit.
bool TakeHeroStateBonus(type_hero& hero, uint32_t bit, int morale, int luck);

// --- Per-hero visited masks (type_hero::visitedObjects) ----------------------------------------------
// A visit of an object in slot s sets bit (data word AND 31) of mask s: the map loader numbers the
// objects of a kind 0 to 31, and objects beyond 32 share bits. Slots 10 to 13 are reserved.
enum : int {
  HERO_MASK_EXPERIENCE_BONUS = 0,        // type 100
  HERO_MASK_DEFENCE_BONUS = 1,           // type 23
  HERO_MASK_KNOWLEDGE_BONUS = 2,         // type 32
  HERO_MASK_ATTACK_BONUS = 3,            // type 51
  HERO_MASK_POWER_BONUS = 4,             // type 61
  HERO_MASK_LEVEL_UP = 5,                // type 102
  HERO_MASK_ALL_SKILLS = 6,              // type 41
  HERO_MASK_ATTACK_OR_DEFENCE = 7,       // type 4
  HERO_MASK_BUY_POWER_OR_KNOWLEDGE = 8,  // type 47
  HERO_MASK_BUY_ATTACK_OR_DEFENCE = 9,   // type 107
};
// Slots outside 0..13 answer false and mark nothing (logged once).
bool HeroHasVisited(const type_hero& hero, int slot, int32_t data);
void MarkHeroVisited(type_hero& hero, int slot, int32_t data);

// --- Kind-visited bytes (type_game::teamVisitMarks) --------------------------------------------------
// Bit p of byte k: player p's team has visited an object of kind k (read by IsVisitedByPlayer).
enum : int {
  VISIT_KIND_MORALE_BONUS = 0,            // type 11
  VISIT_KIND_LUCK_END_MOVE = 1,           // type 14
  VISIT_KIND_LUCK_BONUS = 2,              // type 28
  VISIT_KIND_RANDOM_LUCK = 3,             // type 30
  VISIT_KIND_KNOWLEDGE_BONUS = 4,         // type 32
  VISIT_KIND_EXPERIENCE_BONUS = 5,        // type 100
  VISIT_KIND_ALL_SKILLS = 6,              // type 41
  VISIT_KIND_DEFENCE_BONUS = 7,           // type 23
  VISIT_KIND_ATTACK_BONUS = 8,            // type 51
  VISIT_KIND_BUY_POWER_OR_KNOWLEDGE = 9,  // type 47
  VISIT_KIND_BUY_ATTACK_OR_DEFENCE = 10,  // type 107
  VISIT_KIND_POWER_BONUS = 11,            // type 61
  VISIT_KIND_SKILL_TEACHER = 12,          // type 113
  VISIT_KIND_MORALE_AND_MOVEMENT = 13,    // type 31
  VISIT_KIND_HILL_FORT = 14,              // type 35
  VISIT_KIND_DOUBLE_SPELL_POINTS = 15,    // type 48
  VISIT_KIND_LUCK_BONUS_B = 16,           // type 52
  VISIT_KIND_LUCK_MORALE_MOVEMENT = 17,   // type 64
  VISIT_KIND_LEVEL_UP = 18,               // type 102
  VISIT_KIND_SPELL_SHRINE_1 = 19,         // types 88, 89, 90: 19, 20, 21
  VISIT_KIND_DAY_OF_WEEK = 22,            // type 38
  VISIT_KIND_MORALE_WEEKDAY = 23,         // type 96
  VISIT_KIND_UNIVERSITY = 24,             // type 104
  VISIT_KIND_RESTORE_SPELL_POINTS = 25,   // type 49
  VISIT_KIND_MORALE_LONG_MOVEMENT = 26,   // type 56
  VISIT_KIND_MORALE_MOVEMENT = 27,        // type 110
  VISIT_KIND_SACRIFICE = 28,              // type 2
};
// Sets, for the current player (0 to 7; any other changes nothing), the bit of every player whose team
// is the current player's in byte k. A kind outside 0..31 changes nothing (logged once).
void MarkObjectVisitedByTeam(int kind);

// --- Player visited masks (type_player::visitedSets) -------------------------------------------------
enum : int {
  PLAYER_MASK_RENEWABLE_RESOURCE = 0,   // type 55
  PLAYER_MASK_DOUBLE_SPELL_POINTS = 1,  // type 48
  PLAYER_MASK_ARTIFACT_CACHE = 2,       // type 22
  PLAYER_MASK_RESOURCE_ONCE = 3,        // type 39
};
// Bit (data word AND 31) of the player's mask; slots outside 0..3 answer false and mark nothing
// (logged once).
bool PlayerHasVisited(const type_player& player, int slot, int32_t data);
void MarkPlayerVisited(type_player& player, int slot, int32_t data);

// Logs a bad index of map data (a data word, subtype, slot or kind) once per kind of index for the run;
// the visit that met it does nothing with it.
void LogBadVisitIndex(const char* what, int64_t value);

// --- Visit texts --------------------------------------------------------------------------------------
constexpr int ADVENTURE_EVENT_ROWS = 187;
constexpr int ARTIFACT_EVENT_TEXTS = 127;
constexpr int RANDOM_SIGN_TEXTS = 25;
// The start-up loaders: each answers true when its table was read with at least the lines the visits
// use; a missing or shorter table fails the start-up with the table's error. The adventure event table
// is the one the shell keeps (gAdventureEventTable); its loader gets it when the shell has not.
bool LoadAdventureEventTexts();
bool LoadArtifactEventTexts();
bool LoadRandomSignTexts();
// Row n of advevent.txt; "" outside 0..186 or before its loader ran.
const char* AdventureEventText(int row);
// The text shown when the artifact is picked up; "" for an id outside 0..126 or before the loader ran.
const char* ArtifactEventText(int artifact);
// The random sign text of an object in column x: line (x mod 25); "" for a negative x or before the
// loader ran.
const char* RandomSignText(int x);
// Points the two arrays back at nothing (their table goes with the resource cache). Tests only.
void ClearVisitTextsForTests();

// --- Area messages ------------------------------------------------------------------------------------
constexpr size_t AREA_MSG_SIZE = 32;
// The radius of a hidden area, as sent in 1022.
constexpr int32_t CONCEAL_AREA_RADIUS = 20;
namespace NetMsg {
// A 1021 reveal-area message as built: from-player -1, sender id 0, the centre's packed position, the
// current player and the radius (1, 10 or 20).
std::vector<uint8_t> InitRevealArea(uint32_t position, int32_t radius);
}  // namespace NetMsg
// Sends the 1021 message to every peer while a network game runs (its sender fields filled by the send);
// nothing otherwise. True when it was sent.
bool SendRevealArea(uint32_t position, int32_t radius);
// The 1022 hide-area message as VisitConcealArea sends it: the local player and network id as sender,
// the centre, the current player and radius 20.
std::vector<uint8_t> BuildConcealAreaMsg(uint32_t position);

class advManager;
// Redraws the map view at the view origin, copies it to the screen (the animation tick may advance on
// the way) and runs the system step: the map after a visit changed what is seen. An installed
// gAdventureHooks.refreshMapView does the whole of it instead.
void ShowRedrawnMapView(advManager& manager);
