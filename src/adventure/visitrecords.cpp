/*
 * Records who has visited which object, supplies the texts shown at visits, and tells peers when a
 * map area is revealed or hidden. Marks go into bit masks of the hero, the player or the game, and
 * an index from map data is checked before it touches one of them. The text loaders must succeed
 * before the lookups return anything but an empty string. VisitConcealArea ties the parts
 * together: it shows its text, sends the area message, changes the fog and redraws the view.
 */
#include "adventure/visitrecords.h"

#include <algorithm>
#include <cinttypes>
#include <set>
#include <string>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "base/byte_reader.h"
#include "game/artifact.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "game/tablerows.h"
#include "net/netmsg.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/vorlix.h"

// ArtifactEventText indexes its array directly by artifact id, so a new artifact needs a new line
// in the table as well.
static_assert(ARTIFACT_EVENT_TEXTS == ARTIFACT_COUNT, "one pick-up text per artifact id");
static_assert(HERO_VISITED_SETS == 14 && TEAM_VISIT_MARKS == 32);
// Every bit a visit sets that lasts until the next battle is one the end-of-battle reset clears.
static_assert((HERO_BIT_MORALE_BONUS | HERO_BIT_LUCK_END_MOVE | HERO_BIT_WEEKDAY_LUCK |
               HERO_BIT_RANDOM_LUCK_MINUS_1 | HERO_BIT_MORALE_MOVEMENT | HERO_BIT_MORALE_LONG_MOVEMENT |
               HERO_BIT_WEEKDAY_MORALE | HERO_BIT_BANK_85 | HERO_BIT_BANK_84 | HERO_BIT_BANK_24 |
               HERO_BIT_SPELL_TREASURE | HERO_BIT_LUCK_BONUS | HERO_BIT_MORALE_AND_MOVEMENT |
               HERO_BIT_LUCK_BONUS_B | HERO_BIT_LUCK_MORALE_MOVEMENT | HERO_BIT_ARMY_FOR_EXPERIENCE |
               HERO_BIT_ARTIFACT_PENALTY | HERO_BIT_WEEKDAY_EVEN_MORALE | HERO_BIT_WEEKDAY_SEVENTH |
               HERO_BIT_RANDOM_LUCK_PLUS_1 | HERO_BIT_RANDOM_LUCK_PLUS_2 | HERO_BIT_RANDOM_LUCK_PLUS_3) ==
              HERO_BATTLE_BONUSES);

namespace {

const char* gArtifactEventTexts[ARTIFACT_EVENT_TEXTS];
const char* gRandomSignTexts[RANDOM_SIGN_TEXTS];

// Data words beyond 31 wrap around: 33 AND 31 is 1, so object 33 shares the mask value 2 with
// object 1. The cast to unsigned keeps a negative word usable, -1 giving bit 31.
uint32_t MaskBit(int32_t data) {
  return 1u << (static_cast<uint32_t>(data) & 31u);
}

bool ValidSlot(int slot, int count, const char* what) {
  if (slot >= 0 && slot < count) return true;
  LogBadVisitIndex(what, slot);
  return false;
}

// The sum is formed as an int and then clamped, so 126 plus 3 stays at 127 instead of wrapping to
// a negative bonus.
int8_t AddToByte(int8_t value, int bonus) {
  return static_cast<int8_t>(std::clamp(value + bonus, -128, 127));
}

// A line table whose first lines are copied into an array of text pointers; the table stays loaded for
// the run, so the pointers stay good.
bool FillTextArray(const char* name, const char** texts, int count) {
  TTextResource* table = ResourceManager::GetResource(name);
  if (!table) return TableError("Text table %s is missing.", name);
  // The line count is checked before any pointer is stored. A short table is released and leaves
  // the array as it was, so no entry points into released lines.
  if (!NeedLines(name, table->lines, static_cast<size_t>(count))) {
    ResourceManager::Release(table);
    return false;
  }
  for (int i = 0; i < count; ++i) texts[i] = table->lines[static_cast<size_t>(i)];
  return true;
}

// Both area messages share this layout and differ only in id, sender and radius. The player at
// offset 0 is the sender, while offset 24 carries the player whose turn it is; a sender of -1 goes
// out as 0xFFFFFFFF.
std::vector<uint8_t> AreaMsg(int32_t id, int32_t fromPlayer, int32_t sender, uint32_t position,
                             int32_t radius) {
  std::vector<uint8_t> message(AREA_MSG_SIZE, 0);
  PutU32At(message, 0, static_cast<uint32_t>(fromPlayer));
  PutU32At(message, 4, static_cast<uint32_t>(sender));
  PutU32At(message, 8, static_cast<uint32_t>(id));
  PutU32At(message, 12, static_cast<uint32_t>(AREA_MSG_SIZE));
  PutU32At(message, 16, 0);
  PutU32At(message, 20, position);
  PutU32At(message, 24, static_cast<uint32_t>(gCurrentPlayerIndex));
  PutU32At(message, 28, static_cast<uint32_t>(radius));
  return message;
}

}  // namespace

// The key is the kind of index alone, not its value: after a bad slot 14 is logged, a bad slot 20
// with the same label stays silent.
void LogBadVisitIndex(const char* what, int64_t value) {
  static std::set<std::string> logged;
  if (!logged.insert(what).second) return;
  vorlix_logMessage(3, "Object visit: %s %" PRId64 " is out of range; the visit ignores it\n", what, value);
}

// The bit is tested before anything is added, so a repeated visit cannot stack the bonus. A caller
// that gets false must treat the visit as already taken.
bool TakeHeroStateBonus(type_hero& hero, uint32_t bit, int morale, int luck) {
  if (hero.flags & bit) return false;
  hero.flags |= bit;
  hero.tempMorale = AddToByte(hero.tempMorale, morale);
  hero.tempLuck = AddToByte(hero.tempLuck, luck);
  return true;
}

bool HeroHasVisited(const type_hero& hero, int slot, int32_t data) {
  if (!ValidSlot(slot, HERO_VISITED_SETS, "hero visited mask slot")) return false;
  return (hero.visitedObjects[slot] & MaskBit(data)) != 0;
}

void MarkHeroVisited(type_hero& hero, int slot, int32_t data) {
  if (!ValidSlot(slot, HERO_VISITED_SETS, "hero visited mask slot")) return;
  hero.visitedObjects[slot] |= MaskBit(data);
}

// The mask is ORed in, so marks of other teams stay. The player index is checked because the team
// mask is asked for by that index.
void MarkObjectVisitedByTeam(int kind) {
  if (!ValidSlot(kind, TEAM_VISIT_MARKS, "visit kind")) return;
  if (!gpGame || gCurrentPlayerIndex < 0 || gCurrentPlayerIndex >= MAX_PLAYERS) return;
  gpGame->teamVisitMarks[kind] |= static_cast<uint8_t>(gpGame->GetTeamMask(gCurrentPlayerIndex));
}

bool PlayerHasVisited(const type_player& player, int slot, int32_t data) {
  if (!ValidSlot(slot, 4, "player visited mask slot")) return false;
  return (player.visitedSets[slot] & MaskBit(data)) != 0;
}

void MarkPlayerVisited(type_player& player, int slot, int32_t data) {
  if (!ValidSlot(slot, 4, "player visited mask slot")) return;
  player.visitedSets[slot] |= MaskBit(data);
}

// A table already held by the shell is reused, but its length is checked on each call. A table
// that turns out too short stays in the global, so AdventureEventText also compares the row with
// the real line count.
bool LoadAdventureEventTexts() {
  if (!gAdventureEventTable) {
    gAdventureEventTable = ResourceManager::GetResource("advevent.txt");
    if (!gAdventureEventTable) return TableError("Text table %s is missing.", "advevent.txt");
  }
  return NeedLines("advevent.txt", gAdventureEventTable->lines, ADVENTURE_EVENT_ROWS);
}

bool LoadArtifactEventTexts() {
  return FillTextArray("artevent.txt", gArtifactEventTexts, ARTIFACT_EVENT_TEXTS);
}

bool LoadRandomSignTexts() {
  return FillTextArray("randsign.txt", gRandomSignTexts, RANDOM_SIGN_TEXTS);
}

const char* AdventureEventText(int row) {
  const TTextResource* table = gAdventureEventTable;
  if (!table || row < 0 || row >= ADVENTURE_EVENT_ROWS || static_cast<size_t>(row) >= table->lines.size())
    return "";
  const char* text = table->lines[static_cast<size_t>(row)];
  return text ? text : "";
}

const char* ArtifactEventText(int artifact) {
  if (artifact < 0 || artifact >= ARTIFACT_EVENT_TEXTS || !gArtifactEventTexts[artifact]) return "";
  return gArtifactEventTexts[artifact];
}

const char* RandomSignText(int x) {
  if (x < 0) return "";
  const char* text = gRandomSignTexts[x % RANDOM_SIGN_TEXTS];
  return text ? text : "";
}

void ClearVisitTextsForTests() {
  std::fill(std::begin(gArtifactEventTexts), std::end(gArtifactEventTexts), nullptr);
  std::fill(std::begin(gRandomSignTexts), std::end(gRandomSignTexts), nullptr);
}

std::vector<uint8_t> NetMsg::InitRevealArea(uint32_t position, int32_t radius) {
  return AreaMsg(NET_MSG_REVEAL_AREA, -1, 0, position, radius);
}

// The message leaves with a blank sender, which the send fills in; BuildConcealAreaMsg has to name
// its sender itself because it bypasses that step.
bool SendRevealArea(uint32_t position, int32_t radius) {
  std::vector<uint8_t> message = NetMsg::InitRevealArea(position, radius);
  return SendNetMsgToPlayer(message, 127);
}

std::vector<uint8_t> BuildConcealAreaMsg(uint32_t position) {
  return AreaMsg(NET_MSG_CONCEAL_AREA, gLocalPlayerIndex, gLocalNetworkId, position, CONCEAL_AREA_RADIUS);
}

void ShowRedrawnMapView(advManager& manager) {
  // Where the adventure hooks take the copy to the screen (a recording test, a tool), they do it all.
  if (gAdventureHooks.refreshMapView) {
    gAdventureHooks.refreshMapView();
    return;
  }
  // The view is redrawn before it is copied to the screen; the other way round the player would
  // see the old map.
  manager.RedrawMap(false);
  manager.UpdateMapArea();
  vorlix_processSystemEvents();
}

// The fog on this machine changes whether or not a network game runs; the message only lets the
// peers follow. The question flag affects nothing but the text.
void advManager::VisitConcealArea(type_map_cell* /*cell*/, uint32_t position, bool ask) {
  if (ask) ShowNormalDialog(AdventureEventText(31), DIALOG_MODE_OK, nullptr, 0);
  // The session hook may be unset, so it is tested before it is called.
  if (gNetworkGame && gNetHooks.sessionReady && gNetHooks.sessionReady()) {
    // Straight to the link layer: the message already carries this machine as its sender.
    SendNetPacket(BuildConcealAreaMsg(position), -1);
  }
  ConcealCircle(PositionX(position), PositionY(position), PositionLevel(position), gCurrentPlayerIndex);
  // Nobody loses sight of what its own pieces stand beside.
  if (gpGame) gpGame->RevealAroundOwnedObjects();
  // The redraw comes last, so that it shows the fog after both the hiding and the renewed sight
  // around owned objects.
  ShowRedrawnMapView(*this);
}
