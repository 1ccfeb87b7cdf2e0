// The adventure spells a hero casts on the map, and moving a hero to a far cell (TeleportHero) with its
// network message 1051, shared with the teleporters, the gates and the replay of a turn.
//
// Refusals before a spell's roll cost nothing; a failed roll still costs the spell points. Each roll is
// one draw of the rule source in its own statement, after the refusals, so that both machines of a
// network game draw alike.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/heromove.h"
#include "adventure/pathdisplay.h"
#include "adventure/searcharray.h"
#include "adventure/travel.h"
#include "adventure/visitrecords.h"
#include "base/random.h"
#include "combat/spell.h"
#include "combat/spellbookwindow.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/replay.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

// Entries of the general text table the spells show.
enum : int {
  kTextVisions = 66,
  kTextDoorUnsuitable = 71,
  kTextTownOccupied = 124,
  kTextNoAlliedTown = 125,
  kTextNoMovement = 126,
  kTextPortalInBoat = 136,
  kTextFlyInBoat = 193,
  kTextSummonInBoat = 334,
  kTextNoWaterBeside = 335,
  kTextNoBoat = 336,
  kTextSummonFailed = 337,
  kTextScuttleFailed = 338,
  kTextDoorUsedUp = 339,
  kTextNoMagicHere = 538,
};
constexpr int kSpellbookAdventureMode = 1;
constexpr int kViewWorldKind3 = 3;
constexpr int kViewWorldKind5 = 5;
constexpr int32_t kJumpCost = 300;
constexpr int32_t kExpertJumpCost = 200;
constexpr int32_t kSoundWaitMs = 4000;
constexpr const char* kViewSound = "view.wav";
constexpr const char* kDefaultSample = "default.wav";
constexpr const char* kDefaultTeleportSample = "telptout.wav";
// Passed as the fourth argument of SaveRegion and CrossFadeRegion, so it is the height of the
// faded area: 544 pixels, or 17 rows of 32.
constexpr int32_t kFadeAreaWidth = 544;
constexpr size_t kMsgIdOffset = 8;  // the message id within the header  // the teleport's faded area: (8, 8, view width, 544)

bool OnMagicPlains(const type_hero& hero) {
  return hero.GetSpecialGround() == GROUND_MAGIC_PLAINS;
}

// The owner is range-checked before it indexes players, so a hero with owner -1 counts as not
// human.
bool LocalHumanOwner(const type_hero& hero) {
  return gpGame && hero.owner >= 0 && hero.owner < MAX_PLAYERS && gpGame->players[hero.owner].IsHuman();
}

// A refusal or a notice for the hero's owner, shown only when a person plays it here.
void Tell(const type_hero& hero, int entry) {
  if (LocalHumanOwner(hero)) ShowNormalDialog(GeneralText(entry), DIALOG_MODE_OK, nullptr, 0);
}
// Follows the same rule as Tell, for texts that take the hero's name.
void TellNamed(const type_hero& hero, int entry) {
  if (LocalHumanOwner(hero))
    ShowNormalDialog(FormatGeneralText(entry, {hero.name}).c_str(), DIALOG_MODE_OK, nullptr, 0);
}

int32_t SpellCost(const type_hero& hero, int spell) {
  return hero.GetSpellCost(spell, nullptr, OnMagicPlains(hero));
}

// The spell's own sample (the default one for a spell without), played in group 1.
struct SpellSound {
  sample* s = nullptr;
  int channel = -1;
  void Play(const char* name) { s = PlaySampleNamed(name ? name : kDefaultSample, &channel); }
  // Clearing s makes a second Wait return at once, which TeleportHero relies on when it waits
  // after the fade and again at its end.
  void Wait() {
    if (s) WaitForSample(kSoundWaitMs, s, channel);
    s = nullptr;
  }
};

// Null for a spell outside the table; Play then falls back to the default sample, and TeleportHero
// to its own.
const char* SpellSoundName(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE ? gSpellTable[spell].castSound : nullptr;
}

// The level is clamped to the four values of an entry; the spell is used as it comes, and the
// callers here pass ADV_SPELL constants.
int32_t SpellValue(int spell, int level) {
  return gSpellTable[spell].values[std::clamp(level, 0, 3)];
}

bool OnMap(uint32_t position) {
  return gpGame && gpGame->map.Contains(PositionX(position), PositionY(position), PositionLevel(position));
}

// Called after a change to where a hero stands, where a boat lies or how a hero can travel, so
// that a search made for the old state is not kept.
void MarkSearchNotStarted() {
  if (gpAdvManager) gpAdvManager->searchStarted = 0;
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is appended as 04 03 02 01.
void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// --- Default services -------------------------------------------------------------------------------

int32_t RunShipyardQuestion() {
  // Until the towns' shipyard window exists the purchase is a plain question with the price.
  std::string text = "Build a boat for " + std::to_string(BOAT_PRICE_GOLD) + " gold and " +
                     std::to_string(BOAT_PRICE_WOOD) + " wood?";
  // Reset first so that a Yes left by an earlier dialog cannot be read as this answer. Yes is then
  // translated to the OK result and everything else to cancel.
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
}

// The -1 is not among the towns CastTownPortal offers, so the spell ends there without cost.
int32_t NoTownGateWindow(const std::vector<int>&) {
  vorlix_logMessage(3, "Town portal: the town choice window is not built yet; the spell ends\n");
  return -1;
}

void NoViewWorld(int kind, int level) {
  vorlix_logMessage(3, "The view-world screen (kind %d, level %d) is not built yet\n", kind, level);
}

void ShowGeneralTextAt(const char* text, int32_t x, int32_t y) {
  ShowNormalDialog(text, DIALOG_MODE_OK, x, y, -1, 0, -1, 0, 0, 0, -1);
}

}  // namespace

// The spells open their windows through this table, so an entry can be exchanged without touching
// them. They call the entries without a null test, so a replacement must be callable.
TravelServices gTravelServices = DefaultTravelServices();

TravelServices DefaultTravelServices() {
  TravelServices s{};
  s.runShipyardWindow = RunShipyardQuestion;
  s.runTownGateWindow = NoTownGateWindow;
  s.showViewWorld = NoViewWorld;
  s.showTextAt = ShowGeneralTextAt;
  s.runTargetPopup = RunTargetPopupWindow;
  s.runSpellbook = [](type_hero& hero, bool forcedExpert) {
    return RunSpellbook(hero, nullptr, kSpellbookAdventureMode, forcedExpert);
  };
  return s;
}

// --- Message 1051 -------------------------------------------------------------------------------------

bool BuildHeroTeleportMsg(int hero, uint32_t destination, std::vector<uint8_t>& out) {
  if (hero < 0 || hero > HERO_TELEPORT_MAX_ID || !OnMap(destination)) return false;
  // The payload is 1 + 4 + 3 = 8 bytes: the hero's id, the position with its lowest byte first,
  // and three zeros. The id limit above keeps the hero within what the receiving side accepts.
  std::vector<uint8_t> payload{static_cast<uint8_t>(hero)};
  PutLE32(payload, PackPosition(PositionX(destination), PositionY(destination), PositionLevel(destination)));
  payload.insert(payload.end(), 3, 0);
  out = BuildNetMsg(NET_MSG_HERO_TELEPORT, payload);
  // The sender fills its own fields; until then the message says it comes from no player.
  const int32_t noPlayer = -1;
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(noPlayer >> (8 * i));
  return true;
}

bool ReadHeroTeleportMsg(const std::vector<uint8_t>& message, int& hero, uint32_t& destination) {
  // The length is tested before any byte is read, then the message id, then the hero and the cell.
  // The two outputs are written only after all of these pass, so a refused message leaves the
  // caller's values alone.
  if (message.size() < HERO_TELEPORT_MSG_SIZE) return false;
  int32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= static_cast<int32_t>(message[kMsgIdOffset + static_cast<size_t>(i)]) << (8 * i);
  if (id != NET_MSG_HERO_TELEPORT) return false;
  const int readHero = message[NET_MSG_HEADER_SIZE];
  uint32_t readDestination = 0;
  for (int i = 0; i < 4; ++i)
    readDestination |= static_cast<uint32_t>(message[NET_MSG_HEADER_SIZE + 1 + static_cast<size_t>(i)]) << (8 * i);
  if (readHero > HERO_TELEPORT_MAX_ID || !OnMap(readDestination)) return false;
  hero = readHero;
  // Only the position's own bits travel on.
  destination = PackPosition(PositionX(readDestination), PositionY(readDestination), PositionLevel(readDestination));
  return true;
}

bool ApplyHeroTeleportMsg(const std::vector<uint8_t>& message) {
  int hero = -1;
  uint32_t destination = 0;
  if (!gpAdvManager || !ReadHeroTeleportMsg(message, hero, destination)) return false;
  // gpGame needs no test of its own: ReadHeroTeleportMsg succeeds only if OnMap does, and OnMap
  // fails without a game.
  type_hero* record = gpGame->GetHero(hero);
  if (!record) return false;
  // With received true the move is neither sent nor recorded again, and the view is not centred on
  // it.
  gpAdvManager->TeleportHero(*record, destination, nullptr, true, true, false);
  return true;
}

// --- Teleporting a hero -------------------------------------------------------------------------------

void advManager::TeleportHero(type_hero& hero, uint32_t destination, const char* sound, bool received, bool show,
                              bool noSend) {
  // These checks and the one for the destination come before any state is changed, so their early
  // returns have nothing to restore.
  if (!gpGame || !map) return;
  const int toX = PositionX(destination);
  const int toY = PositionY(destination);
  const int toLevel = PositionLevel(destination);
  if (!map->Contains(toX, toY, toLevel)) {
    vorlix_logMessage(3, "advManager: hero %d cannot be teleported off the map\n", hero.id);
    return;
  }
  // Set aside for the length of the call and put back on the last line; a return added in between
  // would leave it at 0 after a hidden teleport.
  const int32_t keptVisible = gShowThisStep;
  if (!show) gShowThisStep = 0;
  // Sent and recorded while the hero's fields still name the old cell, so RecordTeleport gets both
  // ends of the move.
  if (!received && !noSend) {
    std::vector<uint8_t> message;
    if (BuildHeroTeleportMsg(hero.id, destination, message)) SendGameMessageIfNetwork(message);
    RecordTeleport(hero, destination);
  }
  // Read before the selection below can change it; a hero that was not held before the call is put
  // back on the map near the end.
  const bool heldBefore = selectedHeroHeld != 0;
  // A closed manager (a tool, a headless run) has no view to place: the hero only becomes the selection.
  const bool placed = open != MANAGER_CLOSED;
  if (placed)
    SetSelectedHero(hero.id, 0, 0, show ? 1 : 0);
  else if (gpCurrentPlayer && hero.owner == gCurrentPlayerIndex)
    gpCurrentPlayer->selectedHero = static_cast<int8_t>(hero.id);

  const bool localHuman = gpCurrentPlayer && gpCurrentPlayer->IsHuman();
  const bool screen = open == MANAGER_OPEN && window;
  bool visible = false;
  // With a human current player a shown move is always visible. For another player it is visible
  // when the destination can be seen, or when the cell being left can be seen and hideOtherMoves
  // is off. With show false nothing is visible.
  if (show && localHuman) {
    visible = true;
  } else if (show) {
    visible = IsPositionVisible(toX, toY, toLevel) ||
              (!gPrefs.hideOtherMoves && IsPositionVisible(hero.x, hero.y, hero.level));
  }
  SpellSound played;
  if (visible) {
    played.Play(sound ? sound : kDefaultTeleportSample);
    if (screen) RedrawMap(false);
  }
  if (localHuman) {
    if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
    // The stored destination and the drawn path were made for the cell the hero is leaving.
    hero.destinationX = hero.destinationY = -1;
    if (pathShown && screen) ClearPath(true, false, false);
  }
  if (!received && placed && (visible || localHuman)) {
    CentreViewOn(toX, toY, toLevel);
    if (window) window->SetLevelButton(toLevel);
  }
  // A hero nobody holds stands on its cell: it leaves it here and stands on the new one below.
  const bool standing = hero.onMap != 0;
  // LiftFromMap takes no position, so it must run while x, y and level still name the old cell.
  hero.LiftFromMap();
  // Read before the coordinates change, to tell below whether the music has to follow a new
  // terrain. A negative level is read as 0, and -1 stands for no cell.
  const int oldTerrain = gpGame->map.GetCell(hero.x, hero.y, std::max<int>(hero.level, 0))
                             ? gpGame->map.GetCell(hero.x, hero.y, std::max<int>(hero.level, 0))->terrainType
                             : -1;
  hero.x = static_cast<int16_t>(toX);
  hero.y = static_cast<int16_t>(toY);
  hero.level = static_cast<int16_t>(toLevel);
  // Revealed before the screen is drawn again, so the fade ends on a picture with the new
  // surroundings uncovered.
  gpGame->RevealCircle(toX, toY, toLevel, gCurrentPlayerIndex, hero.GetScoutingRadius(), false);

  // A received teleport takes this branch even when visible: it gets no cross-fade, and the redraw
  // further down shows it.
  if ((!visible && !localHuman) || received) {
    heldHeroRedraw = 0;
  } else if (visible) {
    if (screen && gpWindowManager) {
      // The old picture has to be saved before the redraw replaces it, or the cross-fade would
      // have nothing to start from.
      gpWindowManager->SaveRegion(8, 8, mapViewRight - mapViewLeft + 1, kFadeAreaWidth);
      RedrawAdventureScreen(false);
      gpWindowManager->CrossFadeRegion(8, 8, mapViewRight - mapViewLeft + 1, kFadeAreaWidth, -1);
    }
    played.Wait();
  }
  // If neither holds, the hero was held; the next line then puts it down, unless it was already
  // held when the call began.
  if (received || standing) hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  if (!heldBefore) PutSelectedHeroOnMap(show ? 1 : 0);
  if (visible && screen) {
    UpdateAmbientSounds(destination, 0);
    const type_map_cell* now = map->GetCell(toX, toY, toLevel);
    if (now && now->terrainType != oldTerrain) FollowTerrainMusic(toX, toY, toLevel);
  }
  MarkSearchNotStarted();
  if (visible && screen) {
    DrawRadar(viewOrigin.load(), true, false, false, false);
    RedrawMap(false);
    UpdateMapArea();
    if (localHuman) RefreshMouseOverMap();
  }
  // Has work only when the fade branch did not wait, as for a visible teleport that was received.
  played.Wait();
  gShowThisStep = keptVisible;
}

// --- The spells ---------------------------------------------------------------------------------------

void advManager::CastSpellCommand() {
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  if (open) SelectDefaultHeroOrTown(1, 0, 0);
  if (open == MANAGER_OPEN && window) {
    RedrawMap(false);
    UpdateMapArea();
  }
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  // On magic plains the book is opened with its forced-expert argument set; CastAdventureSpell
  // passes the same ground test to GetSpellSchoolLevel.
  const int32_t chosen = gTravelServices.runSpellbook(*hero, OnMagicPlains(*hero));
  if (chosen != DIALOG_RESULT_CANCEL) {
    // The ground is tested after the choice: on these two grounds the book still opens, but
    // choosing a spell brings only a notice and costs nothing.
    const int ground = hero->GetSpecialGround();
    if (ground == GROUND_CURSED || ground == GROUND_33)
      Tell(*hero, kTextNoMagicHere);
    else
      CastAdventureSpell(chosen);
  }
  if (open == MANAGER_OPEN && window) UpdateBottomView(true, true, true);
}

// Works on the selected hero, which each spell method fetches again for itself, so the selection
// must not change in between. Ids outside 0 to ADV_SPELL_COUNT - 1 are ignored.
void advManager::CastAdventureSpell(int spell) {
  type_hero* hero = GetSelectedHero();
  if (!hero || spell < 0 || spell >= ADV_SPELL_COUNT) return;
  // Worked out once, before a spell can move the hero, so the level belongs to the ground on which
  // the cast began. The clamp keeps it a valid index of a spell's four values.
  const int level = std::clamp(hero->GetSpellSchoolLevel(spell, OnMagicPlains(*hero)), 0, 3);
  switch (spell) {
    case ADV_SPELL_SUMMON_BOAT:
      CastSummonBoat(level);
      break;
    case ADV_SPELL_SCUTTLE_BOAT:
      RunScuttleBoatTarget(level);
      break;
    case ADV_SPELL_VISIONS:
      CastVisions(level);
      break;
    case ADV_SPELL_VIEW_3:
    case ADV_SPELL_VIEW_5: {
      int channel = -1;
      PlaySampleNamedTimed(-1, kViewSound, &channel);
      // These two spells have no roll and no refusal; the points are spent after the screen
      // returns.
      gTravelServices.showViewWorld(spell == ADV_SPELL_VIEW_3 ? kViewWorldKind3 : kViewWorldKind5, level);
      hero->SpendSpellPoints(SpellCost(*hero, spell));
      break;
    }
    case ADV_SPELL_DISGUISE:
      CastDisguise(level);
      break;
    case ADV_SPELL_FLY:
      CastFly(level);
      break;
    case ADV_SPELL_WATER_WALK:
      CastWaterWalk(level);
      break;
    case ADV_SPELL_DIMENSION_DOOR:
      RunDimensionDoorTarget(level);
      break;
    case ADV_SPELL_TOWN_PORTAL:
      CastTownPortal(level);
      break;
    default:
      break;
  }
}

namespace {

// The screen area of a cell for the boat spells' cross-fades: one cell left and above to three right and
// two below, within the map view. False when the cell is not in view or there is no screen.
bool CellFadeArea(const advManager& manager, int x, int y, int level, int32_t area[4]) {
  if (manager.open != MANAGER_OPEN || !manager.window) return false;
  const uint32_t origin = manager.viewOrigin.load();
  const int ox = PositionX(origin);
  const int oy = PositionY(origin);
  if (level != PositionLevel(origin) || x < ox || x > ox + 2 * vorlix_getMapViewHalfColumns() + 1 || y < oy ||
      y > oy + 16)
    return false;
  // For a cell 3 columns and 2 rows from the origin, the area starts 64 pixels right of and 32
  // below the view's corner and is 128 by 96. For a cell in column 0 it starts 32 pixels left of
  // the view, and clipping cuts the width to 96.
  const int32_t left = manager.mapViewLeft + (x - ox - 1) * 32;
  const int32_t top = manager.mapViewTop + (y - oy - 1) * 32;
  int32_t rect[4] = {left, top, left + 4 * 32, top + 3 * 32};
  const int32_t view[4] = {manager.mapViewLeft, manager.mapViewTop, manager.mapViewRight, manager.mapViewBottom};
  ClipRectTo(rect, view);
  // Catches an area that clipping has left empty, so the callers save and fade only a region with
  // some size.
  if (rect[2] <= rect[0] || rect[3] <= rect[1]) return false;
  std::copy(rect, rect + 4, area);
  return true;
}

}  // namespace

// Intersects in place, with both rectangles as left, top, right, bottom: 0, 0, 128, 96 against 8,
// 8, 583, 551 becomes 8, 8, 128, 96. Rectangles that do not meet come out with right not beyond
// left or bottom not beyond top, which the caller has to test.
void ClipRectTo(int32_t rect[4], const int32_t other[4]) {
  rect[0] = std::max(rect[0], other[0]);
  rect[1] = std::max(rect[1], other[1]);
  rect[2] = std::min(rect[2], other[2]);
  rect[3] = std::min(rect[3], other[3]);
}

void advManager::CastSummonBoat(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero || !gpGame) return;
  type_game& game = *gpGame;
  if (hero->flags & HERO_IN_BOAT) {
    TellNamed(*hero, kTextSummonInBoat);
    return;
  }
  int waterX = -1, waterY = -1;
  // Takes the first of the eight neighbours, in the order of gStepDirections, that is water and
  // holds no object; waterX staying -1 means none was found.
  for (int direction = 0; direction < 8 && waterX < 0; ++direction) {
    const int x = hero->x + gStepDirections[direction][0];
    const int y = hero->y + gStepDirections[direction][1];
    const type_map_cell* cell = game.map.GetCell(x, y, hero->level);
    if (cell && cell->terrainType == TERRAIN_WATER && cell->objectKind == 0) {
      waterX = x;
      waterY = y;
    }
  }
  if (waterX < 0) {
    Tell(*hero, kTextNoWaterBeside);
    return;
  }
  // The roll succeeds up to and including the spell's value: with a value of 75, a roll of 75
  // succeeds and 76 fails.
  const int roll = Rand() % 100 + 1;
  if (roll > SpellValue(ADV_SPELL_SUMMON_BOAT, level)) {
    TellNamed(*hero, kTextSummonFailed);
    hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_SUMMON_BOAT));
    return;
  }
  int32_t area[4];
  // A boat that can be summoned is used at any level; only without one does level 2 or 3 try to
  // create a new boat. The index is checked against both limits and the inUse mark before the boat
  // is touched.
  const int summoned = hero->FindBoatToSummon();
  if (summoned >= 0 && summoned < MAX_BOATS && static_cast<size_t>(summoned) < game.boats.size() &&
      game.boats[static_cast<size_t>(summoned)].inUse) {
    type_boat& boat = game.boats[static_cast<size_t>(summoned)];
    // Lifted while its fields still name the old cell; PutOnMap follows once they hold the new
    // one. The cross-fade in between shows the boat vanish from the old place if that is in view.
    boat.LiftFromMap();
    if (CellFadeArea(*this, boat.x, boat.y, boat.level, area) && gpWindowManager) {
      gpWindowManager->SaveRegion(area[0], area[1], area[2] - area[0], area[3] - area[1]);
      RedrawMap(false);
      gpWindowManager->CrossFadeRegion(area[0], area[1], area[2] - area[0], area[3] - area[1], -1);
    }
    boat.x = static_cast<int16_t>(waterX);
    boat.y = static_cast<int16_t>(waterY);
    boat.level = hero->level;
    boat.PutOnMap(OBJECT_KIND_BOAT, summoned);
  } else if (level <= 1 || CreateBoat(waterX, waterY, hero->level, hero->owner, false, 0) < 0) {
    // Reached at level 0 or 1 without a boat to summon, or when CreateBoat returns a negative
    // value. No spell points are spent on this path.
    Tell(*hero, kTextNoBoat);
    return;
  }
  SpellSound sound;
  const bool fade = CellFadeArea(*this, waterX, waterY, hero->level, area) && gpWindowManager;
  // Saved before the redraw below brings the boat in; the sound starts between the two so that it
  // runs along with the fade.
  if (fade) gpWindowManager->SaveRegion(area[0], area[1], area[2] - area[0], area[3] - area[1]);
  sound.Play(SpellSoundName(ADV_SPELL_SUMMON_BOAT));
  if (fade) {
    RedrawMap(false);
    gpWindowManager->CrossFadeRegion(area[0], area[1], area[2] - area[0], area[3] - area[1], -1);
    UpdateMapArea();
  }
  MarkSearchNotStarted();
  sound.Wait();
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_SUMMON_BOAT));
}

void advManager::RunScuttleBoatTarget(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero || !gpGame) return;
  // A cancel returns before the roll, so no number is drawn and nothing is paid.
  if (gTravelServices.runTargetPopup(ADV_SPELL_SCUTTLE_BOAT) != 1) return;
  // The pop-up's mouse handling left the chosen cell here. It is copied at once because later
  // mouse moves write the same field.
  const uint32_t target = cellUnderMouse;
  const int roll = Rand() % 100 + 1;
  if (roll > SpellValue(ADV_SPELL_SCUTTLE_BOAT, level)) {
    TellNamed(*hero, kTextScuttleFailed);
  } else if (type_map_cell* cell = OnMap(target) ? gpGame->map.GetCell(target) : nullptr;
             cell && cell->objectKind == OBJECT_KIND_BOAT && cell->IsEntry()) {
    // For a boat's cell objectData is the index of the boat; it is checked against the list before
    // use.
    const int32_t index = cell->objectData;
    if (index >= 0 && index < MAX_BOATS && static_cast<size_t>(index) < gpGame->boats.size()) {
      type_boat& boat = gpGame->boats[static_cast<size_t>(index)];
      int32_t area[4];
      const bool fade = CellFadeArea(*this, boat.x, boat.y, boat.level, area) && gpWindowManager;
      if (fade) gpWindowManager->SaveRegion(area[0], area[1], area[2] - area[0], area[3] - area[1]);
      boat.LiftFromMap();
      // The entry stays in the list and is only marked unused, so the other boats keep the indices
      // that their map cells refer to.
      boat.inUse = 0;
      SpellSound sound;
      sound.Play(SpellSoundName(ADV_SPELL_SCUTTLE_BOAT));
      if (fade) {
        RedrawMap(false);
        gpWindowManager->CrossFadeRegion(area[0], area[1], area[2] - area[0], area[3] - area[1], -1);
        UpdateMapArea();
      }
      MarkSearchNotStarted();
      sound.Wait();
    }
  }
  // Stands after both branches, so a failed roll costs the same points as a success.
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_SCUTTLE_BOAT));
}

void advManager::CastVisions(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  SpellSound sound;
  sound.Play(SpellSoundName(ADV_SPELL_VISIONS));
  // There is no roll and no refusal: the level itself is stored as the effect and replaces an
  // earlier one.
  hero->spell2Effect = level;
  Tell(*hero, kTextVisions);
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_VISIONS));
  sound.Wait();
}

void advManager::CastDisguise(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  SpellSound sound;
  sound.Play(SpellSoundName(ADV_SPELL_DISGUISE));
  // As with visions, casting again overwrites the stored level and costs the points again.
  hero->spell4Effect = level;
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_DISGUISE));
  sound.Wait();
}

void advManager::CastFly(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  if (hero->flags & HERO_IN_BOAT) {
    Tell(*hero, kTextFlyInBoat);
    return;
  }
  // An effect of -1 means that none is active. A hero who already flies, or wears the artifact,
  // gets neither a notice nor a cost.
  if (hero->flightEffect != -1 || hero->IsWearing(ARTIFACT_FLYING)) return;
  SpellSound sound;
  sound.Play(SpellSoundName(ADV_SPELL_FLY));
  hero->flightEffect = level;
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_FLY));
  MarkSearchNotStarted();
  sound.Wait();
}

void advManager::CastWaterWalk(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  // On foot, an effect already active or the worn artifact ends the spell without notice or cost.
  if (!(hero->flags & HERO_IN_BOAT) &&
      (hero->waterWalkEffect != -1 || hero->IsWearing(ARTIFACT_WATER_WALKING)))
    return;
  SpellSound sound;
  sound.Play(SpellSoundName(ADV_SPELL_WATER_WALK));
  hero->waterWalkEffect = level;
  MarkSearchNotStarted();
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_WATER_WALK));
  sound.Wait();
}

void advManager::RunDimensionDoorTarget(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero || !gpGame) return;
  // One movement point is enough to cast, although the jump costs 200 or 300: the deduction below
  // stops at 0.
  if (hero->movementLeft < 1) {
    Tell(*hero, kTextNoMovement);
    return;
  }
  // For this spell the table value is no chance but the number of casts allowed: with a value of
  // 2, the third cast is refused. Nothing is rolled here.
  if (hero->dimensionDoorCasts >= SpellValue(ADV_SPELL_DIMENSION_DOOR, level)) {
    TellNamed(*hero, kTextDoorUsedUp);
    return;
  }
  const int32_t result = gTravelServices.runTargetPopup(ADV_SPELL_DIMENSION_DOOR);
  const uint32_t target = cellUnderMouse;
  // A cancel costs nothing. The OnMap test is also what lets the cell below be used without a null
  // test.
  if (result != 1 || !OnMap(target)) {
    if (window) DrawRadar(viewOrigin.load(), true, false, false, false);
    return;
  }
  const type_map_cell* cell = gpGame->map.GetCell(target);
  const bool water = cell->terrainType == TERRAIN_WATER;
  const bool sailing = (hero->flags & HERO_IN_BOAT) != 0;
  // A hero in a boat needs water and a hero on foot needs land; the pop-up accepts either, so the
  // match is decided here.
  if (water == sailing) {
    TeleportHero(*hero, target, SpellSoundName(ADV_SPELL_DIMENSION_DOOR), false, true, false);
  } else {
    Tell(*hero, kTextDoorUnsuitable);
    if (window) DrawRadar(viewOrigin.load(), true, false, false, false);
  }
  // Both branches reach this point, so an unsuitable cell costs movement, points and one cast just
  // like a jump. With 120 movement points left and a cost of 300, the hero ends at 0, not at -180.
  const int32_t jump = level == 3 ? kExpertJumpCost : kJumpCost;
  hero->movementLeft = std::max<int32_t>(0, hero->movementLeft - jump);
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_DIMENSION_DOOR));
  if (window) UpdateHeroList(-1, 1, 1);
  MarkSearchNotStarted();
  // The count stops at 255; wrapping to 0 would allow casts again.
  if (hero->dimensionDoorCasts < UINT8_MAX) ++hero->dimensionDoorCasts;
}

void advManager::CastTownPortal(int level) {
  type_hero* hero = GetSelectedHero();
  if (!hero || !gpGame) return;
  type_game& game = *gpGame;
  const int32_t cost = level == 3 ? kExpertJumpCost : kJumpCost;
  // Unlike the dimension door, the whole cost must be at hand: 250 movement points are enough at
  // level 3, which costs 200, but not below it, where the cost is 300.
  if (hero->movementLeft < cost) {
    Tell(*hero, kTextNoMovement);
    return;
  }
  std::vector<int> allied;
  for (size_t i = 0; i < game.towns.size(); ++i)
    if (game.AreAllies(game.towns[i].owner, hero->owner)) allied.push_back(static_cast<int>(i));
  if (allied.empty()) {
    Tell(*hero, kTextNoAlliedTown);
    return;
  }
  if (hero->flags & HERO_IN_BOAT) {
    Tell(*hero, kTextPortalInBoat);
    return;
  }
  int target = -1;
  if (level < 2) {
    // Squared distances are compared, over x and y only: offsets of 3 and 4 give 25 and win
    // against 5 and 1 with 26. The strict comparison keeps the earlier town on a tie.
    int64_t nearest = INT64_MAX;
    for (int index : allied) {
      const type_town& town = game.towns[static_cast<size_t>(index)];
      const int64_t dx = town.x - hero->x;
      const int64_t dy = town.y - hero->y;
      if (dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        target = index;
      }
    }
  } else {
    std::vector<int> offered;
    // Towns with a visiting hero are left out of the choice. The list can be empty here, and then
    // no answer matches and the spell ends without cost.
    for (int index : allied)
      if (game.towns[static_cast<size_t>(index)].visitingHero < 0) offered.push_back(index);
    const int32_t chosen = gTravelServices.runTownGateWindow(offered);
    // Only a town the window offered takes the hero anywhere.
    if (std::find(offered.begin(), offered.end(), chosen) == offered.end()) return;
    target = chosen;
  }
  type_town& town = game.towns[static_cast<size_t>(target)];
  // The lower levels pick the nearest town without looking for a visitor. If it has one, the spell
  // ends here free of cost and no farther town is tried.
  if (town.visitingHero >= 0) {
    Tell(*hero, kTextTownOccupied);
    return;
  }
  TeleportHero(*hero, PackPosition(town.x, town.y, town.level), SpellSoundName(ADV_SPELL_TOWN_PORTAL), false, true,
               false);
  // Follows the teleport, so the hero already stands on the town's cell when the town teaches.
  town.TeachSpells();
  // Movement and spell points are taken only here, after every refusal, so a spell that ends early
  // leaves the hero unchanged.
  hero->movementLeft = std::max<int32_t>(0, hero->movementLeft - cost);
  hero->SpendSpellPoints(SpellCost(*hero, ADV_SPELL_TOWN_PORTAL));
  if (window) UpdateHeroList(-1, 1, 1);
}
