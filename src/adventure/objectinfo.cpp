/*
 * Builds the pop-up text for one cell of the adventure map, then measures it and places its box
 * near that cell. BuildObjectInfoText turns a view cell into a map position, answers at once for
 * cells off the map or unexplored, and otherwise passes the picked cell to BuildObjectInfoString.
 * That function chooses a text builder by object kind; kinds without a case of their own get their
 * name plus what kVisitRules adds. The finished text goes through the shared gTextBuffer, so each
 * call overwrites the text of the one before.
 */
#include "adventure/objectinfo.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/objecttexts.h"
#include "adventure/rollovertext.h"
#include "adventure/visitrecords.h"
#include "base/format.h"
#include "game/army.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"

namespace {

// The view's lowest box edge: the map view ends at row 552.
constexpr int32_t kBoxBottom = 552;
// Gap kept at the left, top and right of the view; at the bottom kBoxBottom is the limit by
// itself.
constexpr int32_t kBoxMargin = 8;
// Mine kinds 0 to 6 have a name and a resource of their own; MineText gives other values the last
// entry of gMineNames.
constexpr int kMineKinds = 7;

std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatChecked(out, format, args);
  return out;
}

// Answers -1 without a game. Code here that shifts a mask or indexes an array by the result tests
// it with IsPlayerIndex first.
int LocalPlayer() {
  return gpGame ? gpGame->GetLocalPlayer() : -1;
}

// The mask holds one bit per player: for local player 2, a mask of 0x4 means explored and 0x3 does
// not. The index is tested first because shifting by -1 is undefined.
bool ExploredByLocalPlayer(uint32_t position) {
  const int local = LocalPlayer();
  return IsPlayerIndex(local) && ((GetTileVisibilityMask(position) >> local) & 1u);
}

// What decides the hero line of a kind: a hero state bit (any of the bits), or a per-hero visited mask
// word tested with the object's bit.
struct HeroTest {
  // True makes value the mask word handed to HeroHasVisited; false makes it a set of bits in
  // hero.flags.
  bool mask;
  uint32_t value;
};

// The kinds whose entry cell adds the kind-visit text k and then the hero line.
struct VisitRule {
  int32_t kind;
  // Serves both as the visit record to look up and as the line number in the extra-information
  // text, so it must suit both.
  int visitKind;
  HeroTest test;
};

// Reached only for kinds that the switch in BuildObjectInfoString does not return for; a row for a
// kind handled there would have no effect.
constexpr VisitRule kVisitRules[] = {
    {11, 0, {false, 0x4}},
    {14, 1, {false, 0x8}},
    {23, 7, {true, HERO_MASK_DEFENCE_BONUS}},
    {28, 2, {false, 0x2000}},
    {31, 13, {false, 0x4000}},
    {32, 4, {true, HERO_MASK_KNOWLEDGE_BONUS}},
    {38, 22, {false, 0x10 | 0x2000000}},
    {41, 6, {true, HERO_MASK_ALL_SKILLS}},
    {47, 9, {true, HERO_MASK_BUY_POWER_OR_KNOWLEDGE}},
    {49, 25, {false, 0x1}},
    {51, 8, {true, HERO_MASK_ATTACK_BONUS}},
    {52, 16, {false, 0x8000}},
    {56, 26, {false, 0x80}},
    {61, 11, {true, HERO_MASK_POWER_BONUS}},
    {64, 17, {false, 0x10000}},
    {96, 23, {false, 0x100 | 0x4000000}},
    {100, 5, {true, HERO_MASK_EXPERIENCE_BONUS}},
    {107, 10, {true, HERO_MASK_BUY_ATTACK_OR_DEFENCE}},
    {110, 27, {false, 0x40}},
};

// The kind 110 lays its kind-visit text one line down, not two.
constexpr int32_t kSingleBreakKind = 110;

const VisitRule* VisitRuleOf(int32_t kind) {
  for (const VisitRule& rule : kVisitRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;
}

// For a flag test one matching bit is enough: with value 0x10 | 0x2000000, a hero with only 0x10
// set has had the effect. The object data matters only to the mask test.
bool HeroHad(const type_hero& hero, HeroTest test, int32_t data) {
  if (test.mask) return HeroHasVisited(hero, static_cast<int>(test.value), data);
  return (hero.flags & test.value) != 0;
}

const char* HadText(bool had) {
  return GeneralText(had ? ROLLOVER_TEXT_HAD_EFFECT : ROLLOVER_TEXT_NOT_HAD_EFFECT);
}

// "\n\n" and 353 or 354: the hero line, or the player line where the player's records decide.
void AppendLine(std::string& text, bool had) {
  text += Formatted("\n\n%s", {HadText(had)});
}

// Adds nothing, not even the break, when the local player has no visit on record for the kind.
void AppendVisitKindText(std::string& text, int visitKind, const char* breakText = "\n\n") {
  if (!IsVisitedByPlayer(visitKind, LocalPlayer())) return;
  text += breakText;
  text += ExtraInfoText(visitKind);
}

// A special ground above 0 names the cell in place of its terrain. A terrain outside the name
// table gives an empty name, but the digging line can still follow.
std::string GroundText(const type_map_cell& cell) {
  const int32_t ground = cell.GetSpecialGround();
  std::string text = ground > 0 ? ObjectKindName(ground)
                     : cell.terrainType >= 0 && cell.terrainType < TERRAIN_NAME_COUNT
                         ? TextOrEmpty(gTerrainNames[cell.terrainType])
                         : "";
  if (cell.CanDig()) text += Formatted("\n%s", {GeneralText(OBJECT_INFO_CAN_DIG)});
  return text;
}

std::string KeyText(const type_map_cell& cell) {
  const int colour = cell.subtype;
  std::string text = Formatted("%s %s", {PlayerColourName(colour), ObjectKindName(cell.objectKind)});
  // The subtype comes from map data and indexes keyMarks, so it must be a player index here. Bit n
  // of keyMarks[colour] belongs to player n: 0x8 reads as "had" for local player 3 only.
  if (cell.objectKind == 10 && cell.IsEntry() && gpGame && IsPlayerIndex(colour)) {
    const int local = LocalPlayer();
    AppendLine(text, IsPlayerIndex(local) && ((gpGame->keyMarks[colour] >> local) & 1u));
  }
  return text;
}

std::string DwellingText(const type_map_cell& cell, uint32_t position, const char* name) {
  const type_dwelling* dwelling = DwellingOfCell(cell, position);
  if (dwelling && IsPlayerIndex(dwelling->owner))
    return Formatted("%s\n\n%s", {name, PlayerColourName(dwelling->owner)});
  return name;
}

// Kinds 22, 39, 48 and 55: the local player's visited mask of the kind by the object's bit; 48 and 55
// read "not had" while the object is marked empty.
std::string PlayerMaskText(const type_map_cell& cell) {
  const int32_t kind = cell.objectKind;
  std::string text = ObjectKindName(kind);
  if (!cell.IsEntry()) return text;
  if (kind == 48) AppendVisitKindText(text, VISIT_KIND_DOUBLE_SPELL_POINTS);
  const int local = LocalPlayer();
  // The hero is only tested for being there; the answer below comes from the player's record. With
  // no selected hero the line is left out.
  if (!TextSelectedHero() || !IsPlayerIndex(local)) return text;
  // Kind 22 keeps these two defaults, and an empty flag of 0 can never cancel a visit.
  int slot = PLAYER_MASK_ARTIFACT_CACHE;
  uint32_t emptyFlag = 0;
  if (kind == 39) {
    slot = PLAYER_MASK_RESOURCE_ONCE;
  } else if (kind == 48) {
    slot = PLAYER_MASK_DOUBLE_SPELL_POINTS;
    emptyFlag = 0x40;
  } else if (kind == 55) {
    slot = PLAYER_MASK_RENEWABLE_RESOURCE;
    emptyFlag = 0x400;
  }
  // For kind 48, a recorded visit with 0x40 set in the object data still reads as "not had".
  const bool had = PlayerHasVisited(gpGame->players[local], slot, cell.objectData) &&
                   !(static_cast<uint32_t>(cell.objectData) & emptyFlag);
  // Kind 39 puts its remark on the same line as the name, the others in a new paragraph.
  text += Formatted(kind == 39 ? " %s" : "\n\n%s", {HadText(had)});
  return text;
}

std::string MineText(const type_map_cell& cell, uint32_t position) {
  const type_mine* mine = MineOfCell(cell, position);
  if (!mine) return ObjectKindName(cell.objectKind);
  // Guards both table lookups by mine->kind below; an abandoned mine counts as unknown even when
  // its kind is in range.
  const bool known = mine->kind >= 0 && mine->kind < kMineKinds && !mine->abandoned;
  std::string text = TextOrEmpty(gMineNames[known ? mine->kind : MINE_NAME_COUNT - 1]);
  // Guards take the place of the owner: the owner line appears only when there is no guard stack
  // with a valid creature.
  if (mine->guardCount > 0 && IsCreatureKind(mine->guardCreature)) {
    text +=
        Formatted("\n\n%s %s %s", {GeneralText(OBJECT_INFO_GUARDED_BY), GetQuantityText(mine->guardCount, 2),
                                   GetCreatureName(mine->guardCreature, mine->guardCount)});
  } else if (IsPlayerIndex(mine->owner)) {
    text += Formatted("\n\n%s", {PlayerColourName(mine->owner)});
  }
  if (known && gpGame->AreAllies(mine->owner, LocalPlayer()))
    text += Formatted("\n\n(%s)", {TextOrEmpty(gResourceNames[mine->kind])});
  return text;
}

// The owner comes from the same kind of record that mines use, looked up through MineOfCell.
std::string LighthouseText(const type_map_cell& cell, uint32_t position) {
  std::string text = ObjectKindName(cell.objectKind);
  if (!cell.IsEntry()) return text;
  const type_mine* record = MineOfCell(cell, position);
  if (record && IsPlayerIndex(record->owner)) text += Formatted("\n\n%s", {PlayerColourName(record->owner)});
  return text;
}

std::string ObeliskText(const type_map_cell& cell) {
  std::string text = ObjectKindName(cell.objectKind);
  if (!cell.IsEntry() || !gpGame) return text;
  const int32_t index = cell.objectData;
  const int local = LocalPlayer();
  // The object data is the obelisk's slot and is range-checked before use. A bad slot or player
  // reads as "not had", so an entry cell gets the line either way, with or without a hero.
  const bool had = index >= 0 && index < OBELISK_SLOTS && IsPlayerIndex(local) &&
                   ((gpGame->obeliskVisits[index] >> local) & 1u);
  AppendLine(text, had);
  return text;
}

std::string RandomLuckText(const type_map_cell& cell) {
  std::string text = ObjectKindName(cell.objectKind);
  if (!cell.IsEntry()) return text;
  if (WasVisitedByPlayer(cell, gCurrentPlayerIndex))
    text += Formatted("\n\n%s", {ExtraInfoText(VISIT_KIND_RANDOM_LUCK)});
  // Four bits count here (5, 27, 28 and 29), and one of them is enough: flags of 0x08000000 read
  // as "had".
  if (const type_hero* hero = TextSelectedHero()) AppendLine(text, (hero->flags & 0x38000020u) != 0);
  return text;
}

// For kinds that have a hero test but no visit text. Without a selected hero the line is omitted,
// not shown as "not had".
std::string HeroLineText(const type_map_cell& cell, HeroTest test) {
  std::string text = ObjectKindName(cell.objectKind);
  if (!cell.IsEntry()) return text;
  if (const type_hero* hero = TextSelectedHero()) AppendLine(text, HeroHad(*hero, test, cell.objectData));
  return text;
}

std::string VisitOnlyText(const type_map_cell& cell, int visitKind) {
  std::string text = ObjectKindName(cell.objectKind);
  if (cell.IsEntry()) AppendVisitKindText(text, visitKind);
  return text;
}

}  // namespace

std::string BuildObjectInfoString(const type_map_cell& cell, uint32_t position) {
  const int32_t kind = cell.objectKind;
  switch (kind) {
    case 0:
    case 3:
    case 26:
    case 36:
      return GroundText(cell);
    case 4:
      return HeroLineText(cell, {true, HERO_MASK_ATTACK_OR_DEFENCE});
    case 9:
    case 10:
      return KeyText(cell);
    case 16:
    case 24:
    case 25:
    case 84:
    case 85:
      return BuildBankText(cell, true);
    case OBJECT_KIND_DWELLING:
      return DwellingText(cell, position, CreatureGeneratorName(cell.subtype));
    case OBJECT_KIND_DWELLING4:
      return DwellingText(cell, position, FourCreatureGeneratorName(cell.subtype));
    case 22:
    case 39:
    case 48:
    case 55:
      return PlayerMaskText(cell);
    case 30:
      return RandomLuckText(cell);
    case 35:
      return VisitOnlyText(cell, VISIT_KIND_HILL_FORT);
    case 104:
      return VisitOnlyText(cell, VISIT_KIND_UNIVERSITY);
    case OBJECT_KIND_LIGHTHOUSE:
      return LighthouseText(cell, position);
    case OBJECT_KIND_MINE:
      return MineText(cell, position);
    case 57:
      return ObeliskText(cell);
    case 88:
    case 89:
    case 90:
      // Kinds 88, 89 and 90 map to three visit kinds in a row, so 90 gives
      // VISIT_KIND_SPELL_SHRINE_1 + 2; those constants must stay consecutive.
      return BuildShrineText(cell, VISIT_KIND_SPELL_SHRINE_1 + (kind - 88));
    case OBJECT_KIND_HERO:
    case 63:
    case OBJECT_KIND_RESOURCE:
    case OBJECT_KIND_QUEST:
    case 102:
    case 105:
    case 108:
    case 109:
    case 112:
    case 113:
      return BuildObjectStatusText(cell, position);
    case 92:
      return HeroLineText(cell, {false, HERO_BIT_ARMY_FOR_EXPERIENCE});
    case 94:
      return HeroLineText(cell, {false, 0x2});
    default:
      break;
  }
  std::string text = ObjectKindName(kind);
  const VisitRule* rule = VisitRuleOf(kind);
  // Away from its entry cell an object shows only its name, even when a rule exists for its kind.
  if (!rule || !cell.IsEntry()) return text;
  AppendVisitKindText(text, rule->visitKind, kind == kSingleBreakKind ? "\n" : "\n\n");
  if (const type_hero* hero = TextSelectedHero())
    AppendLine(text, HeroHad(*hero, rule->test, cell.objectData));
  return text;
}

// With 19 columns and a width of 320, column 18 starts at 576, would end at 896 and so moves to
// 600 - 320 = 280. The lower bound is applied first, so a box 700 wide ends up at -100.
void ObjectInfoBoxPlace(int32_t column, int32_t row, int32_t drawColumns, int32_t width, int32_t height,
                        int32_t& x, int32_t& y) {
  x = std::max(32 * column, kBoxMargin);
  if (x + width > 32 * drawColumns - kBoxMargin) x = 32 * drawColumns - kBoxMargin - width;
  y = std::max(32 * row, kBoxMargin);
  if (y + height > kBoxBottom) y = kBoxBottom - height;
}

int BuildObjectInfoText(advManager& manager, int column, int row, int level) {
  type_map* map = manager.map;
  if (!gpGame || !map) return 0;
  // The origin is read once so that both coordinates come from the same view position.
  const uint32_t origin = manager.viewOrigin.load();
  const int x = PositionX(origin) + column, y = PositionY(origin) + row;
  std::string text;
  {
    // The hero or boat put on or lifted off for the text is given back before the box waits.
    TemporaryPlacement placement;
    uint32_t position = PackPosition(x, y, level);
    // The bounds test must come before the visibility lookup, which takes a position on the map.
    if (!map->Contains(x, y, level)) {
      text = GeneralText(OBJECT_INFO_OUTSIDE_MAP);
    } else if (!ExploredByLocalPlayer(position)) {
      text = GeneralText(OBJECT_INFO_UNEXPLORED);
    } else {
      type_hero* held = manager.selectedHeroHeld && gpCurrentPlayer
                            ? gpGame->GetHero(gpCurrentPlayer->selectedHero)
                            : nullptr;
      // The text is built while placement still holds its change to the map, and is a copy that
      // outlives it. If no cell is picked, the text stays empty and the box is still shown.
      if (const type_map_cell* cell =
              PickDescribedCell(*map, position, column, row, vorlix_getMapViewHalfColumns(), held, placement))
        text = BuildObjectInfoString(*cell, position);
    }
  }
  // The "%s" keeps percent signs in the text from acting as a format, and a text too long for the
  // buffer is cut. Measuring and showing both use this buffer, so the size matches what appears.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  int32_t width = 0, height = 0;
  MeasureNormalDialog(gTextBuffer, width, height);
  int32_t boxX = 0, boxY = 0;
  ObjectInfoBoxPlace(column, row, vorlix_getMapViewColumns(), width, height, boxX, boxY);
  if (gAdventureWindowServices.showHelpPopup) gAdventureWindowServices.showHelpPopup(gTextBuffer, boxX, boxY);
  return gpWindowManager ? gpWindowManager->result : 0;
}
