// How heroes travel beyond walking: the adventure spells (summon and scuttle boat, the view spells,
// disguise, flying, water walking, dimension door, town portal), teleporting a hero and its network
// message 1051, and the windows those spells and the boat builder open. The spells and the boat, gate and
// teleporter visits themselves are advManager members (advspells.cpp, travelobjects.cpp); this header
// holds what they share with the network, the tools and the tests.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/mapobjects.h"

class type_hero;
class CAdvPopup;

constexpr int32_t NET_MSG_HERO_TELEPORT = 1051;
constexpr size_t HERO_TELEPORT_MSG_SIZE = 28;
constexpr int HERO_TELEPORT_MAX_ID = 127;

// The ten adventure spells, ids 0..9 of the spell table.
enum : int {
  ADV_SPELL_SUMMON_BOAT = 0,
  ADV_SPELL_SCUTTLE_BOAT = 1,
  ADV_SPELL_VISIONS = 2,
  ADV_SPELL_VIEW_3 = 3,
  ADV_SPELL_DISGUISE = 4,
  ADV_SPELL_VIEW_5 = 5,
  ADV_SPELL_FLY = 6,
  ADV_SPELL_WATER_WALK = 7,
  ADV_SPELL_DIMENSION_DOOR = 8,
  ADV_SPELL_TOWN_PORTAL = 9,
  ADV_SPELL_COUNT = 10,
};

// The boat price at a builder.
constexpr int32_t BOAT_PRICE_GOLD = 1000;
constexpr int32_t BOAT_PRICE_WOOD = 10;

// Message 1051: hero id (one byte, 0..127) and the packed destination, which must lie on the map of the
// running game. False (out untouched) for a bad id or destination.
bool BuildHeroTeleportMsg(int hero, uint32_t destination, std::vector<uint8_t>& out);
// Reads a received 1051: false for a short message, another id, a hero id above 127 or a destination off
// the map.
bool ReadHeroTeleportMsg(const std::vector<uint8_t>& message, int& hero, uint32_t& destination);
// Carries out a received 1051 (the hero moved without a message or record of its own); false when the
// message was refused.
bool ApplyHeroTeleportMsg(const std::vector<uint8_t>& message);

// The windows of other screens that travel opens, and the spells' target choice. The defaults are the
// least that lets the game go on; tests install scripted ones.
struct TravelServices {
  // The boat purchase window: 30722 (OK) when the player buys.
  int32_t (*runShipyardWindow)();
  // The town portal's choice among the given town indexes: the chosen index, -1 when cancelled.
  int32_t (*runTownGateWindow)(const std::vector<int>& towns);
  // The view-world screen: kind 3 or 5 for the view spells (level: the caster's school level).
  void (*showViewWorld)(int kind, int level);
  // A general text shown in an OK box with its top-left corner at the screen point.
  void (*showTextAt)(const char* text, int32_t x, int32_t y);
  // The target pop-up of dimension door (spell 8) or scuttle boat (spell 1) over the map: 1 when a valid
  // cell (the adventure manager's cellUnderMouse) was clicked, 0 when cancelled.
  int32_t (*runTargetPopup)(int spell);
  // The spellbook in adventure mode for the hero: a spell id, or 30721 when closed without one.
  int32_t (*runSpellbook)(type_hero& hero, bool forcedExpert);
};
extern TravelServices gTravelServices;
TravelServices DefaultTravelServices();

// The target tests of the two pop-ups at a packed position of the running game's map.
bool IsDimensionDoorTarget(uint32_t position);
bool IsScuttleBoatTarget(uint32_t position);

// The pop-up of the spell (8: dimension door, else scuttle boat), built and not yet run. Its result (the
// window manager's) is 1 for a clicked target, 0 when cancelled.
std::unique_ptr<CAdvPopup> MakeTargetPopup(int spell);
// Runs the pop-up of the spell (8: dimension door, else scuttle boat) modally; its result.
int32_t RunTargetPopupWindow(int spell);

// Narrows a rectangle (left, top, right, bottom) to its intersection with another.
void ClipRectTo(int32_t rect[4], const int32_t other[4]);
