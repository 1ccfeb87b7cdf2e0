// The objects that change where and how a hero travels: boats (boarding, and leaving on a shore), the
// boat builder, the key gates and key givers, and the one-way, two-way and sea teleporters. Every index
// that comes from map data (boat, colour, channel, water cell) is checked before use; a bad one does
// nothing and is logged once.
#include <cstdio>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/mapclick.h"
#include "adventure/travel.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/format.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

// Rows of advevent.txt.
enum : int {
  kRowGateQuestion = 17,
  kRowGateNoKey = 18,
  kRowKeyGiven = 19,
  kRowKeyHeld = 20,
  kRowWhirlpoolLoss = 168,
};
// Entries of the general text table.
enum : int {
  kTextBuilderBlocked = 52,
  kTextBuilderNoWater = 135,
  kTextBuilderTooDear = 330,
};
constexpr int32_t kBuilderTextX = 208;
constexpr int32_t kBuilderTextY = 40;
// An x byte of 255 means the builder has no water cell, so column 255 can't be used as one.
constexpr int kNoWaterCell = 255;
constexpr int kWoodResource = 0;
constexpr int kGoldResource = 6;
constexpr int kKeyColours = 8;
constexpr int kTeleporterChannels = 3;
constexpr int kOneWayEntrance = 43;
constexpr int kOneWayExit = 44;
constexpr int kTwoWayTeleporter = 45;
constexpr int kSeaTeleporter = 111;
constexpr int kKeyGate = 9;
constexpr int kKeyGiver = 10;
constexpr int kBoatBuilder = 87;
constexpr int32_t kTeleporterRevealRadius = 1;
constexpr const char* kTeleporterSound = "telptout.wav";

void ShowGeneral(const std::string& text) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

// The range test guards the array access, so an ownerless hero (-1) simply counts as not human.
bool HumanControlledSeat(int owner) {
  return gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->players[owner].IsHuman();
}

// The boat record named by a data word: in use and below the 64 the game keeps; null otherwise.
type_boat* BoatRecord(int32_t index) {
  // Negative indexes are refused before the cast to size_t, and both size limits are tested before
  // inUse is read.
  if (!gpGame || index < 0 || index >= MAX_BOATS || static_cast<size_t>(index) >= gpGame->boats.size() ||
      !gpGame->boats[static_cast<size_t>(index)].inUse) {
    LogBadVisitIndex("boat", index);
    return nullptr;
  }
  return &gpGame->boats[static_cast<size_t>(index)];
}

// The key colour of a gate or giver (its subtype); -1 (logged) outside 0..7.
int KeyColour(const type_map_cell& cell) {
  if (cell.subtype < 0 || cell.subtype >= kKeyColours) {
    LogBadVisitIndex("key colour", cell.subtype);
    return -1;
  }
  return cell.subtype;
}

// Each colour has one byte with a bit per player: player 2 holds the key when bit 0x04 is set. The
// caller must have checked gpGame and taken the colour from KeyColour, since neither is tested
// here.
bool HoldsKey(int colour) {
  return gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS &&
         (gpGame->keyMarks[colour] & (1u << gCurrentPlayerIndex)) != 0;
}

// The exit list of a teleporter's channel (its subtype); null (logged) for a channel outside 0..2.
const std::vector<uint32_t>* ChannelExits(const type_map_cell& cell, bool oneWay) {
  if (cell.subtype < 0 || cell.subtype >= kTeleporterChannels) {
    LogBadVisitIndex("teleporter channel", cell.subtype);
    return nullptr;
  }
  const size_t channel = static_cast<size_t>(cell.subtype);
  // Points into the game's own lists, not at a copy, so the result must not outlive them.
  return oneWay ? &gpGame->oneWayExits[channel] : &gpGame->twoWayTeleporters[channel];
}

// --- The handler slots of the dispatcher ---------------------------------------------------------------

void VisitCoast(type_hero* hero, type_map_cell*, uint32_t, bool) {
  if (hero && gpAdvManager) gpAdvManager->LeaveBoat(*hero);
}
void VisitBoat(type_hero* hero, type_map_cell* cell, uint32_t, bool) {
  if (hero && cell && gpAdvManager) gpAdvManager->BoardBoat(*hero, *cell);
}
// The hero is ignored because keys belong to the player, not to the hero who fetched them.
void VisitGateSlot(type_hero*, type_map_cell* cell, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->VisitKeyGate(position, cell, ask);
}
void VisitGiverSlot(type_hero*, type_map_cell* cell, uint32_t, bool ask) {
  if (gpAdvManager) gpAdvManager->VisitKeyGiver(cell, ask);
}
void VisitOneWaySlot(type_hero* hero, type_map_cell* cell, uint32_t, bool ask) {
  if (hero && gpAdvManager) gpAdvManager->VisitOneWayTeleporter(*hero, cell, ask);
}
void VisitTwoWaySlot(type_hero* hero, type_map_cell* cell, uint32_t, bool ask) {
  if (hero && gpAdvManager) gpAdvManager->VisitTwoWayTeleporter(*hero, cell, ask);
}
void VisitBuilderSlot(type_hero*, type_map_cell* cell, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->VisitBoatBuilder(cell, position, ask);
}
// The whirlpool takes its toll whether or not another one leads on.
void VisitSeaSlot(type_hero* hero, type_map_cell* cell, uint32_t, bool) {
  if (!hero || !gpAdvManager) return;
  gpAdvManager->ApplyTeleporterArmyLoss(*hero);
  gpAdvManager->VisitSeaTeleporter(*hero, cell);
}

// A peer's step onto a boat, boarded once the step is over: the boat still stands on the hero's cell.
void BoardDeferredBoat(type_hero& hero, int boat) {
  if (!gpAdvManager || !gpGame) return;
  type_map_cell* cell = gpGame->map.GetCell(hero.x, hero.y, hero.level);
  // The cell must still hold this very boat. If it is gone or another stands there, the hero is
  // left as he is and the mismatch is logged.
  if (!cell || cell->objectKind != OBJECT_KIND_BOAT || cell->objectData != boat) {
    LogBadVisitIndex("boarded boat", boat);
    return;
  }
  gpAdvManager->BoardBoat(hero, *cell);
}

// The click mode of a builder: the current player's selected hero visits it as a person.
void ClickBoatBuilder(uint32_t position, int) {
  if (!gpAdvManager || !gpGame) return;
  type_map_cell* cell = gpGame->map.GetCell(position);
  if (cell && cell->objectKind == kBoatBuilder) gpAdvManager->VisitBoatBuilder(cell, position, true);
}

void TeleportHook(type_hero& hero, uint32_t destination, const char* sound, int noRecord, int animate,
                  int replaying) {
  // The hook passes its switches as int, and any value but 0 counts as true.
  if (gpAdvManager) gpAdvManager->TeleportHero(hero, destination, sound, noRecord != 0, animate != 0, replaying != 0);
}

}  // namespace

// Connects the methods below to the visit dispatcher, the hero movement, the map click and the
// adventure hooks. It has to run before those tables are used for travel objects. One-way exits
// get no handler here, as they are only arrived at.
void advManager::InstallTravelHooks() {
  gObjectVisitHandlers[OBJECT_KIND_COAST] = VisitCoast;
  gObjectVisitHandlers[OBJECT_KIND_BOAT] = VisitBoat;
  gObjectVisitHandlers[kKeyGate] = VisitGateSlot;
  gObjectVisitHandlers[kKeyGiver] = VisitGiverSlot;
  gObjectVisitHandlers[kOneWayEntrance] = VisitOneWaySlot;
  gObjectVisitHandlers[kTwoWayTeleporter] = VisitTwoWaySlot;
  gObjectVisitHandlers[kBoatBuilder] = VisitBuilderSlot;
  gObjectVisitHandlers[kSeaTeleporter] = VisitSeaSlot;
  gHeroMoveHooks.boardBoat = BoardDeferredBoat;
  gMapClickServices.visitBoatBuilder = ClickBoatBuilder;
  gAdventureHooks.teleportHero = TeleportHook;
}

// --- Boats ---------------------------------------------------------------------------------------------

void advManager::BoardBoat(type_hero& hero, type_map_cell& cell) {
  type_boat* boat = BoatRecord(cell.objectData);
  if (!boat) return;
  // The boat leaves the map but its record stays in use, and the fields set below tie it to the
  // hero who sails it.
  boat->LiftFromMap();
  hero.flags |= HERO_IN_BOAT;
  // -1 rather than 0 ends flight and water walking, since the search's step cost treats levels
  // from 0 up as active.
  hero.flightEffect = -1;
  hero.waterWalkEffect = -1;
  // Boarding costs all the points left, say 800 to 0, unless the hero moves without limit.
  // LeaveBoat charges the same for stepping ashore.
  if (!(hero.flags & HERO_UNLIMITED_MOVEMENT)) hero.movementLeft = 0;
  boat->heroAboard = hero.id;
  boat->heroAboardFlag = 1;
  boat->owner = hero.owner;
  // The held picture turns into the boat only for a human's hero. It is set even while the map
  // window is closed; just the redraw needs an open one.
  if (HumanControlledSeat(hero.owner)) {
    heldKind = OBJECT_KIND_BOAT;
    heldFacing = boat->facing;
    heldGroup = 0;
    heldFrame = boat->GetFacingSpriteGroup();
    heldHeroRedraw = 1;
    if (open == MANAGER_OPEN && window) {
      RedrawMap(false);
      UpdateMapArea();
    }
  }
}

void advManager::LeaveBoat(type_hero& hero) {
  // Coast cells call this for any hero who steps on them, so one on foot must pass through
  // unchanged.
  if (!(hero.flags & HERO_IN_BOAT)) return;
  hero.flags &= ~static_cast<uint32_t>(HERO_IN_BOAT);
  if (!(hero.flags & HERO_UNLIMITED_MOVEMENT)) hero.movementLeft = 0;
  // The hero takes over the direction of the held picture, and the mask keeps it within the eight
  // facings, 0 to 7.
  hero.facing = static_cast<uint8_t>(heldFacing & 7);
  heldKind = OBJECT_KIND_HERO;
  heldGroup = 0;
  heldFrame = type_hero::GetFacingSpriteGroup(hero.facing);
  heldHeroRedraw = 1;
  // The boat fades where the hero stepped off it.
  if (gHeroMoveHooks.playPickupFade) gHeroMoveHooks.playPickupFade(0);
  // Runs once the hero is fully back on foot. The call needs somewhere to report a fight, but
  // nothing here depends on the answer.
  bool fought = false;
  AttackAdjacentGuard(hero, fought);
}

// The object data holds the owner in its low byte, then the water cell's x and y in one byte each;
// the level is the builder's own. Claiming the builder comes first and also happens for a
// computer's visit, which ends there. Buying is for a person and is paid by the current player.
void advManager::VisitBoatBuilder(type_map_cell* cell, uint32_t position, bool ask) {
  if (!cell || !gpGame) return;
  type_game& game = *gpGame;
  if (open) SelectDefaultHeroOrTown(1, 0, 0);
  // The cast restores the sign: a byte of 0xFF becomes -1, not player 255.
  const int owner = static_cast<int8_t>(cell->objectData & 0xFF);
  if (!game.AreAllies(owner, gCurrentPlayerIndex)) game.SetObjectOwner(position, gCurrentPlayerIndex);
  if (!ask) return;

  const int waterX = (cell->objectData >> 8) & 0xFF;
  const int waterY = (cell->objectData >> 16) & 0xFF;
  const int level = PositionLevel(position);
  // Both a builder without water and a cell off the map give null and the same text, but only the
  // second is logged as bad data.
  type_map_cell* water = waterX == kNoWaterCell ? nullptr : game.map.GetCell(waterX, waterY, level);
  if (waterX != kNoWaterCell && !water) LogBadVisitIndex("boat builder water cell", waterX);
  if (!water) {
    const type_hero* visitor = GetSelectedHero();
    ShowGeneral(FormatGeneralText(kTextBuilderNoWater, {visitor ? visitor->name : ""}));
    return;
  }
  // A boat or hero whose entry is on the water cell blocks it outright. Another object there
  // blocks it only once the number of boats has reached the limit.
  const bool occupied =
      water->IsEntry() && (water->objectKind == OBJECT_KIND_BOAT || water->objectKind == OBJECT_KIND_HERO ||
                           (water->objectKind != 0 && CountBoats() >= MAX_BOATS));
  if (occupied) {
    gTravelServices.showTextAt(GeneralText(kTextBuilderBlocked), kBuilderTextX, kBuilderTextY);
    return;
  }
  type_player& player = *gpCurrentPlayer;
  // Both prices must be covered: 1000 gold with 9 wood is refused.
  if (player.resources[kGoldResource] < BOAT_PRICE_GOLD || player.resources[kWoodResource] < BOAT_PRICE_WOOD) {
    ShowGeneral(GeneralText(kTextBuilderTooDear));
    return;
  }
  if (gTravelServices.runShipyardWindow() != DIALOG_RESULT_OK) return;
  // Payment follows creation, so a boat that could not be made costs nothing.
  if (CreateBoat(waterX, waterY, level, gCurrentPlayerIndex, false, 0) < 0) return;
  player.resources[kGoldResource] -= BOAT_PRICE_GOLD;
  player.resources[kWoodResource] -= BOAT_PRICE_WOOD;
}

// --- Key gates -----------------------------------------------------------------------------------------

void advManager::VisitKeyGate(uint32_t position, type_map_cell* cell, bool ask) {
  if (!cell || !gpGame) return;
  const int colour = KeyColour(*cell);
  if (colour < 0) return;
  if (!HoldsKey(colour)) {
    if (ask) ShowRow(kRowGateNoKey);
    return;
  }
  if (ask && !AskRow(kRowGateQuestion)) return;
  // The gate goes for everyone, while the key mark stays set and opens further gates of that
  // colour.
  RemoveObjectWithFade(cell, position, 1);
}

void advManager::VisitKeyGiver(type_map_cell* cell, bool ask) {
  if (!cell || !gpGame) return;
  const int colour = KeyColour(*cell);
  // The player index is checked here because it becomes a shift count when the key is marked.
  if (colour < 0 || gCurrentPlayerIndex < 0 || gCurrentPlayerIndex >= MAX_PLAYERS) return;
  if (HoldsKey(colour)) {
    if (ask) ShowRow(kRowKeyHeld);
    return;
  }
  if (ask) ShowRow(kRowKeyGiven);
  // The key is the player's own: its allies find the gate shut.
  gpGame->keyMarks[colour] = static_cast<uint8_t>(gpGame->keyMarks[colour] | (1u << gCurrentPlayerIndex));
}

// --- Teleporters ---------------------------------------------------------------------------------------

namespace {

// Steps 1 and 2 of both land teleporters: the exit, after meeting a hero who stands on it. False when there
// is no exit or the visitor lost the meeting.
bool TeleporterExit(type_hero& hero, type_map_cell& cell, bool oneWay, bool ask, uint32_t& exit) {
  type_game& game = *gpGame;
  const std::vector<uint32_t>* exits = ChannelExits(cell, oneWay);
  if (!exits) return false;
  // The exit is looked for by object kind, and the entrance's own data goes along with the
  // request. False means there is nowhere to go, and the hero stays where he is.
  if (!game.PickTeleportExit(*exits, exit, oneWay ? kOneWayExit : kTwoWayTeleporter, cell.objectData))
    return false;
  type_map_cell* exitCell = game.map.GetCell(exit);
  if (!exitCell) return false;
  if (exitCell->objectKind == OBJECT_KIND_HERO) {
    // The ground around the exit is uncovered before the meeting, so the current player can see
    // whom he runs into.
    SendRevealArea(exit, kTeleporterRevealRadius);
    game.RevealCircle(PositionX(exit), PositionY(exit), PositionLevel(exit), gCurrentPlayerIndex,
                      kTeleporterRevealRadius, false);
    if (ObjectVisitHandler meet = gObjectVisitHandlers[OBJECT_KIND_HERO]) meet(&hero, exitCell, exit, ask);
    // A visitor without an owner after the meeting has lost it and must not be teleported. One who
    // still has an owner travels on to the same exit.
    if (hero.owner < 0) return false;
  }
  return true;
}

}  // namespace

void advManager::VisitOneWayTeleporter(type_hero& hero, type_map_cell* cell, bool ask) {
  if (!cell || !gpGame) return;
  uint32_t exit = NO_POSITION;
  if (!TeleporterExit(hero, *cell, true, ask, exit)) return;
  StopHeroAnimation();
  // The three switches ask for a normal recorded journey: noRecord off, animate on, replaying off.
  TeleportHero(hero, exit, kTeleporterSound, false, true, false);
}

void advManager::VisitTwoWayTeleporter(type_hero& hero, type_map_cell* cell, bool ask) {
  if (!cell || !gpGame) return;
  uint32_t exit = NO_POSITION;
  if (!TeleporterExit(hero, *cell, false, ask, exit)) return;
  StopHeroAnimation();
  TeleportHero(hero, exit, kTeleporterSound, false, true, false);
}

// Halves the weakest stack of a human's hero, measured by count times combat value. With 10
// creatures worth 100 each (1000) and 3 worth 500 each (1500), the first stack drops to 5.
// Computer seats are spared, and so is a hero wearing the sea voyage artifact.
void advManager::ApplyTeleporterArmyLoss(type_hero& hero) {
  if (!gpGame) return;
  // An owner outside the seats is treated as seat 0, which keeps the lookup in range.
  const int owner = hero.owner >= 0 && hero.owner < MAX_PLAYERS ? hero.owner : 0;
  if (!gpGame->IsHumanSeat(owner)) return;
  for (const type_artifact_slot& slot : hero.worn)
    if (slot.id == ARTIFACT_SEA_VOYAGE) return;
  int weakest = -1;
  int64_t weakestValue = 0;
  int stacks = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const int kind = hero.army.kind[i];
    const int32_t count = hero.army.count[i];
    if (count <= 0) continue;
    ++stacks;
    // A creature kind outside the table counts as worth 0, so such a stack is the first to suffer.
    const int64_t strength = kind >= 0 && kind < CREATURE_KIND_COUNT ? gCreatureTable[kind].combatValue : 0;
    // Multiplied in 64 bits, because a large stack of strong creatures could overflow 32.
    const int64_t value = static_cast<int64_t>(count) * strength;
    // The strict comparison lets the lower slot lose when two stacks are worth the same.
    if (weakest < 0 || value < weakestValue) {
      weakest = i;
      weakestValue = value;
    }
  }
  if (weakest >= 0) {
    int32_t& count = hero.army.count[weakest];
    if (stacks > 1) {
      // The shift rounds down, so 7 become 3 and a single creature becomes 0. The emptied slot
      // then needs kind -1 to count as free.
      count >>= 1;
      if (count == 0) hero.army.kind[weakest] = -1;
    } else if (count > 1) {
      count >>= 1;
    }
  }
  ShowRow(kRowWhirlpoolLoss);
}

void advManager::VisitSeaTeleporter(type_hero& hero, type_map_cell* cell) {
  if (!cell || !gpGame) return;
  uint32_t exit = NO_POSITION;
  // Sea teleporters share one list without channels, so the cell's subtype needs no check here.
  if (!gpGame->PickTeleportExit(gpGame->seaTeleporters, exit, kSeaTeleporter, cell->objectData)) return;
  StopHeroAnimation();
  TeleportHero(hero, exit, nullptr, false, true, false);
}
