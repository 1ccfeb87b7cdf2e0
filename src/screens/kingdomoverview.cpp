/*
 * Shows the local player's heroes or towns as a scrolling page of rows, beside a column of owned
 * map structures and the mine counts and income. gOverview is the state shared by the free
 * functions and the window: BeginKingdomOverview resets and fills it, the modal run changes it
 * through WindowHandler, and EndKingdomOverview frees what it owns. The window owns its fixed
 * widgets, while row and header widgets belong to gOverview and are thrown away and built again
 * whenever the page, the scroll position or the game state changes. Widget ids carry the row and
 * the element, so presses and hover texts work back from an id to a list place and look the hero
 * or town up afresh. A press on a town's portrait leaves a request in the state, which the map
 * hook hands to its caller after the window has closed.
 */
#include "screens/kingdomoverview.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/transferhooks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/herotexts.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/sideareas.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/recruit.h"
#include "town/townmgr.h"
#include "town/townpopups.h"

// One instance serves the whole module. Its rowWidgets, headers, resourceBar and window are owning
// pointers, freed by EndKingdomOverview, while pageSlider points at a widget the window owns.
OverviewState gOverview;
// The hero screen and the recruitment window are called through this table, so another pair of
// functions can be put in without touching the press handlers.
KingdomOverviewServices gKingdomOverviewServices{OpenHeroScreen, RunRecruitment};

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kTinyFont = "tiny.fnt";
constexpr int32_t kColour = 1;
constexpr int32_t kLabelColour = 7;
constexpr int32_t kWindowWidth = 800;
constexpr int32_t kWindowHeight = 600;
constexpr int32_t kRowHeight = 116;
constexpr int16_t kDialogTextKey = 9;
constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
// The first value that is shortened: 9999 is still written in full and 10000 becomes "10k".
constexpr int kExperienceInThousands = 10000;
constexpr int kMaxShownSkillSlots = 8;
constexpr int kFaction5 = 5;
constexpr int kOutsideDwellingBuilding = 22;
constexpr int32_t kSpellbookArtifact = 0;
constexpr int kMagicPlainsObject = 46;
// "FlagPort.def" frames past the creatures' (kind / 2).
constexpr int32_t kFrameLighthouse = 56;
// StructureStatus treats every frame below the lighthouse's as a creature pair, so these numbers
// must stay above the creature frames.
constexpr int32_t kFrameGarrison = 57;
constexpr int32_t kFrameGarrisonOther = 58;
constexpr int32_t kFrameAbandonedMine = 59;
constexpr int32_t kFrameOuterDwelling = 60;
constexpr int32_t kFrameOwnedObjects = 61;
constexpr int kAbandonedMineName = 7;
constexpr int kGarrisonObjectName = 33;
// General texts.
constexpr int kTextLevelAndExperience = 3;
constexpr int kTextHeroAndClass = 16;
constexpr int kTextSpellPoints = 206;
constexpr int kTextGoldIncome = 256;
constexpr int kTextViewLabel = 259;
constexpr int kTextViewTabs[3] = {260, 262, 263};
constexpr int kTextGrowthLabel = 266;
constexpr int kTextAvailableLabel = 267;
constexpr int kTextGrowthOf = 589;
// Overview.txt lines.
constexpr int kLinePageHelp[2] = {6, 7};
constexpr int kLineTabHelp[3] = {8, 9, 10};
constexpr int kLinePageStatus[2] = {11, 12};
constexpr int kLineTabStatus[3] = {13, 14, 15};
// HeroScrn.txt lines.
constexpr int kScreenLineName = 1;
constexpr int kScreenLineMorale = 3;  // 3, 4, 5 for above, at and below zero
constexpr int kScreenLineLuck = 6;    // 6, 7, 8
constexpr int kScreenLineExperience = 9;
constexpr int kScreenLineSkill = 21;
constexpr int kScreenLineSpellPoints = 22;
constexpr int kScreenLineSpecialty = 27;
// The garrison and visiting armies' seven places.
constexpr int16_t kArmyPlaces[7][2] = {{0, 0}, {36, 0}, {72, 0}, {108, 0}, {18, 37}, {54, 37}, {90, 37}};

// Left edge of the window when centred on the screen: a width of 1024 gives (1024 - 800) / 2 =
// 112. Widget positions are relative to the window, so this is added only where a region of the
// screen itself is updated.
int32_t WindowX() {
  return (vorlix_getEnlargedWidth() - kWindowWidth) / 2;
}

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// A line outside the table gives an empty string, so callers can pass the result straight on to a
// widget or a format.
const char* OverviewLine(int line) {
  return line >= 0 && line < OVERVIEW_TEXT_COUNT ? TextOrEmpty(gOverviewTexts[line]) : "";
}
const char* ScreenLine(int line) {
  return line >= 0 && line < HERO_SCREEN_TEXT_COUNT ? TextOrEmpty(gHeroScreenTexts[line]) : "";
}

// Returns its own string, so the result does not depend on the format or the arguments staying
// alive.
std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatChecked(out, format, args);
  return out;
}

// The empty string covers kinds that are no creature, such as the -1 of an empty army slot, so
// status texts need no check of their own. The pointer belongs to the creature table and must not
// be freed.
const char* CreatureName(int kind, bool plural) {
  if (!IsCreatureKind(kind)) return "";
  return plural ? gCreatureTable[kind].pluralName.c_str() : gCreatureTable[kind].singularName.c_str();
}

// Null when there is no game or the stored index is no player. The list functions rely on that
// null to report empty lists.
type_player* ViewingPlayer() {
  return gpGame && IsPlayerIndex(gOverview.player) ? &gpGame->players[gOverview.player] : nullptr;
}

// The hero of list place n, looked up afresh; null past the list or for a hero gone from it.
type_hero* ListedHero(int n) {
  // The count is the one TakeLists stored last, so places past it are refused even if the id array
  // still has room.
  if (!gpGame || n < 0 || n >= gOverview.count[OVERVIEW_PAGE_HEROES] || n >= PLAYER_MAX_HEROES)
    return nullptr;
  // Places without a hero hold -1, which the range check turns into null.
  const int id = gOverview.heroes[n];
  return id >= 0 && id < HERO_COUNT ? &gpGame->heroes[id] : nullptr;
}

// The viewing player's town at list place n, looked up afresh.
type_town* ListedTown(int n) {
  // Unlike the heroes, towns are read from the player's live list, not from a copy in gOverview.
  // Callers must still cope with null for a place past its end.
  type_player* player = ViewingPlayer();
  if (!player || n < 0 || n >= std::min<int>(player->townCount, PLAYER_MAX_TOWNS)) return nullptr;
  return gpGame->GetTown(player->towns[n]);
}

type_hero* HeroById(int id) {
  return gpGame && id >= 0 && id < HERO_COUNT ? &gpGame->heroes[id] : nullptr;
}

// The player's own count is clamped to the size of its array, so loops up to this number stay
// inside the array whatever the record says.
int ItemCount(int page) {
  const type_player* player = ViewingPlayer();
  if (!player) return 0;
  return page == OVERVIEW_PAGE_HEROES ? std::clamp<int>(player->heroCount, 0, PLAYER_MAX_HEROES)
                                      : std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS);
}

// A right press gets a popup and a left press a box with an OK button. The y of -1 is passed on as
// the default place, and OnOverviewArtifactPress gives a fixed one instead.
void Box(const std::string& text, bool right, int32_t y = -1, int32_t type1 = PICTURE_NONE,
         int32_t subtype1 = 0) {
  gScreensMessageBox(ToTextBuffer(text), right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, -1, y, type1, subtype1,
                     PICTURE_NONE, 0);
}

// --- the rows' widgets ---

class RowBuilder {
 public:
  // Callers give positions relative to the row and element numbers k relative to the row's first
  // id. Row 2, for example, starts at y 232, and its widgets get the ids that the press and hover
  // code splits back into row and k.
  RowBuilder(int row) : row_(row), base_(OverviewRowBase(row)), y0_(kRowHeight * row) {}

  // Returns the icon so that the caller can change its flags. It is null if the allocation failed,
  // which Keep has already reported, so callers check it before use.
  iconWidget* Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t k, const char* sprite, int32_t frame) {
    auto* icon = new (std::nothrow) iconWidget(I16(x), I16(y0_ + y), I16(w), I16(h), I16(base_ + k), sprite,
                                               frame, 0, false, 0, ICON_MODE_CORNER);
    if (icon) icon->SetFrame(frame);
    Keep(icon);
    return icon;
  }
  // The widget is handed to Keep at once, and nothing is returned because row texts are never
  // changed after they are built: a new value means a new row.
  void Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t k, const std::string& text, const char* font,
            int32_t colour, int alignment) {
    Keep(new (std::nothrow) textWidget(I16(x), I16(y0_ + y), I16(w), I16(h), text.c_str(), font, colour,
                                       I16(base_ + k), alignment, 0, 0));
  }
  void Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t k, const char* name) {
    Keep(new (std::nothrow) bitmapBorder(I16(x), I16(y0_ + y), I16(w), I16(h), I16(base_ + k), name));
  }
  button* Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t k, const char* sprite) {
    auto* b =
        new (std::nothrow) button(I16(x), I16(y0_ + y), I16(w), I16(h), I16(base_ + k), sprite, 0, 1, 0, 0);
    Keep(b);
    return b;
  }
  // All view tabs share one height, size and sprite; callers choose the place, the id and the
  // label text.
  textButton* Tab(int32_t x, int32_t k, int text) {
    auto* b = new (std::nothrow) textButton(I16(x), I16(y0_ + 70), 108, 16, I16(base_ + k), "OvButn3.def",
                                            GeneralText(text), kSmallFont, 0, 0, 0, 0, 0, kLabelColour);
    Keep(b);
    return b;
  }
  // An army's stack: its small portrait and count.
  void Stack(int32_t x, int32_t y, int32_t countX, int32_t countY, int32_t countWidth, int32_t pictureK,
             int32_t countK, int kind, int32_t count) {
    // Creature pictures start two frames into the sheet, so kind 0 uses frame 2 and kind 13 uses
    // frame 15.
    Icon(x, y, 32, 32, pictureK, "cprsmall.def", kind + 2);
    Text(countX, countY, countWidth, 11, countK, std::to_string(count), kTinyFont, kColour, kAlignRight);
  }

 private:
  // gOverview.rowWidgets owns the widget and the window is only told about it, so DestroyRows must
  // take it out of the window before deleting it. A failed allocation is reported and that one
  // element is left out, while the rest of the row is still built.
  void Keep(widget* w) {
    if (!w) {
      OutOfMemory();
      return;
    }
    gOverview.rowWidgets[row_].push_back(w);
    if (gOverview.window) gOverview.window->AddWidget(w);
  }
  int row_;
  int32_t base_;
  int32_t y0_;
};

// The artifact of worn view e (modes 0 and 1) of the hero.
type_artifact_slot WornEntry(const type_hero& hero, int mode, int e) {
  // Mode 0 covers worn slots 0 to 8 and mode 1 slots 9 to 17, so place 4 of mode 1 is slot 13. The
  // remainder wraps a place past the last worn slot back to the start, so the index stays inside
  // the array.
  return hero.worn[(9 * mode + e) % HERO_WORN_SLOTS];
}

// The backpack entry at place e of the strip, with n = the last occupied entry + 1.
type_artifact_slot BackpackEntry(const type_hero& hero, int listIndex, int e, int n) {
  // An empty backpack has no entry to give, and the remainder below would divide by zero.
  if (n <= 0) return type_artifact_slot{};
  const int offset =
      listIndex >= 0 && listIndex < PLAYER_MAX_HEROES ? gOverview.backpackOffset[listIndex] : 0;
  // The strip runs round in a ring over the first n entries. With an offset of 6 and n = 8, place
  // 3 shows entry 9 % 8 = 1.
  return hero.backpack[(offset + e) % n];
}

// Builds all widgets of one hero row from the hero as it now is. The row decides positions and
// ids, while listIndex picks the view mode and the backpack offset, so both stay with the list
// place when the page scrolls.
void BuildHeroRow(int row, int listIndex, type_hero& hero) {
  RowBuilder b(row);
  const int mode = gOverview.viewMode[listIndex];
  // The backpack view uses its own background frame, and both worn views share the other one.
  b.Icon(22, 24, 701, 113, OVERVIEW_ROW_SLOT, "OVSlot.def", mode == OVERVIEW_VIEW_BACKPACK ? 5 : 4);
  b.Text(97, 31, 185, 20, OVERVIEW_HERO_NAME, hero.name, kSmallFont, kColour, kAlignLeft);
  // A portrait number past the traits table gives a null picture name instead of a read past the
  // table's end.
  const char* portrait =
      hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
  b.Bitmap(27, 30, 58, 64, OVERVIEW_HERO_PORTRAIT, portrait);
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i)
    b.Icon(100 + 36 * i, 50, 32, 32, OVERVIEW_HERO_FIRST_PRIMARY + i, "pskil32.def", i);
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i)
    b.Text(102 + 36 * i, 82, 30, 20, OVERVIEW_HERO_FIRST_VALUE + i, std::to_string(hero.GetPrimarySkill(i)),
           kSmallFont, kColour, kAlignCentre);
  // Adding 3 turns a value around zero into a frame number: luck -1 gives frame 2, 0 gives frame 3
  // and +2 gives frame 5. Morale on the next line works the same way.
  b.Icon(246, 52, 30, 20, OVERVIEW_HERO_LUCK, "ILCK30.def", hero.GetLuck(nullptr, false, true) + 3);
  b.Icon(246, 77, 30, 20, OVERVIEW_HERO_MORALE, "IMRL30.def", hero.GetMorale(true) + 3);
  b.Icon(302, 29, 32, 32, OVERVIEW_HERO_SPELL_PICTURE, "pskil32.def", 5);
  b.Text(294, 49, 48, 20, OVERVIEW_HERO_SPELL_POINTS,
         std::to_string(hero.spellPoints) + "/" + std::to_string(hero.GetMaxSpellPoints()), kTinyFont,
         kColour, kAlignCentre);
  b.Icon(352, 29, 32, 32, OVERVIEW_HERO_EXPERIENCE_PICTURE, "pskil32.def", 4);
  b.Text(346, 49, 48, 20, OVERVIEW_HERO_EXPERIENCE, OverviewExperienceText(hero.experience), kTinyFont,
         kColour, kAlignCentre);
  b.Icon(398, 30, 32, 32, OVERVIEW_HERO_SPECIALTY, "un32.def", hero.id);
  for (int k = 0; k < kMaxShownSkillSlots; ++k) {
    const int skill = hero.GetSkillInSlot(k);
    // A slot without a usable skill is skipped and its place stays blank. The others do not close
    // up, because both position and id come from the slot number k.
    if (skill < 0 || skill >= SECONDARY_SKILL_COUNT || hero.skillLevel[skill] <= 0) continue;
    // Each skill has three frames in a row, one for each level, after three leading ones: skill 0
    // at level 1 is frame 3, and skill 5 at level 2 is 15 + 2 + 2 = 19.
    b.Icon(433 + 36 * k, 29, 32, 32, OVERVIEW_HERO_FIRST_SKILL + k, "secsk32.def",
           3 * skill + 2 + hero.skillLevel[skill]);
  }
  // Counts the stacks shown so far, so the pictures stand side by side even when slots between
  // them are empty. The ids still use the slot j: with stacks in slots 0 and 3, the second stands
  // at x 64 but has the id of slot 3, and a press on it finds the right stack.
  int n = 0;
  for (int j = 0; j < ARMY_SLOTS; ++j) {
    if (hero.army.kind[j] < 0 || hero.army.count[j] <= 0) continue;
    b.Stack(28 + 36 * n, 101, 39 + 36 * n, 122, 20, OVERVIEW_HERO_FIRST_ARMY + j,
            OVERVIEW_HERO_FIRST_ARMY + 7 + j, hero.army.kind[j], hero.army.count[j]);
    ++n;
  }
  b.Text(294, 71, 93, 20, 139, GeneralText(kTextViewLabel), kSmallFont, kColour, kAlignCentre);
  // The order must match the view modes, since the array is indexed with the mode at the end of
  // this function.
  textButton* tabs[3] = {b.Tab(386, OVERVIEW_HERO_TAB_FIRST_HALF, kTextViewTabs[0]),
                         b.Tab(498, OVERVIEW_HERO_TAB_SECOND_HALF, kTextViewTabs[1]),
                         b.Tab(610, OVERVIEW_HERO_TAB_BACKPACK, kTextViewTabs[2])};
  if (mode != OVERVIEW_VIEW_BACKPACK) {
    for (int e = 0; e < 9; ++e) {
      const type_artifact_slot entry = WornEntry(hero, mode, e);
      iconWidget* icon = b.Icon(292 + 48 * e, 90, 44, 44, OVERVIEW_HERO_FIRST_WORN + e, "artifact.def",
                                std::max<int32_t>(entry.id, 0));
      // An empty place keeps its widget and its id but is not drawn. Frame 0 was given above only
      // because -1 is no frame.
      if (icon && entry.id == -1) icon->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    }
  } else {
    // One past the last occupied entry, so gaps before it count as places. An empty backpack gives
    // 0 and no icons are made.
    const int last = GetLastBackpackSlot(listIndex) + 1;
    for (int e = 0; e < OVERVIEW_BACKPACK_PLACES && e < last; ++e) {
      const type_artifact_slot entry = BackpackEntry(hero, listIndex, e, last);
      iconWidget* icon = b.Icon(316 + 48 * e, 90, 44, 44, OVERVIEW_HERO_FIRST_BACKPACK + e, "artifact.def",
                                std::max<int32_t>(entry.id, 0));
      if (icon && entry.id == -1) icon->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    }
    // The arrows are made only in the backpack view. Their clicks come back through WindowHandler,
    // which scrolls this row's strip.
    b.Button(291, 90, 22, 46, OVERVIEW_HERO_BACKPACK_LEFT, "hsbtns3.def");
    b.Button(697, 90, 22, 46, OVERVIEW_HERO_BACKPACK_RIGHT, "hsbtns5.def");
  }
  // The tab of the hero's view is latched last.
  if (tabs[mode]) tabs[mode]->flags |= WIDGET_HIGHLIGHTED;
}

// Stacks keep the place of their slot here, unlike in the hero rows, so empty slots leave gaps.
// Slot 5 of a garrison drawn from x 336 stands at 336 + 54 = 390 and y 27 + 37 = 64.
void BuildArmy(RowBuilder& b, const type_army& army, int32_t x, int32_t countX, int32_t countWidth,
               int32_t pictureK, int32_t countK) {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (army.kind[i] < 0 || army.count[i] <= 0) continue;
    b.Stack(x + kArmyPlaces[i][0], 27 + kArmyPlaces[i][1], countX + kArmyPlaces[i][0], 48 + kArmyPlaces[i][1],
            countWidth, pictureK + i, countK + i, army.kind[i], army.count[i]);
  }
}

// Null when there is no such hero or its portrait number lies outside the table.
const char* LargePortraitOf(int heroId) {
  const type_hero* hero = HeroById(heroId);
  return hero && hero->portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero->portrait].largePortrait.get()
                                                    : nullptr;
}

// Builds all widgets of one town row. It takes the town as non-const because showing the outside
// creature may first have to pick one.
void BuildTownRow(int row, type_town& town) {
  RowBuilder b(row);
  // Kept within 0 to 7 for the creature lookups. The outside dwelling test further down reads the
  // town's unclamped faction.
  const int faction = std::clamp<int>(town.faction, 0, 7);
  b.Icon(22, 24, 701, 113, OVERVIEW_ROW_SLOT, "OVSlot.def", 6);
  b.Text(96, 32, 132, 19, OVERVIEW_TOWN_NAME, town.name, kSmallFont, kColour, kAlignLeft);
  b.Icon(27, 30, 58, 64, OVERVIEW_TOWN_PORTRAIT, "itpt.def", town.PortraitFrame());
  b.Icon(91, 55, 38, 38, OVERVIEW_TOWN_HALL, "itmtl.def", town.HallFrame());
  b.Icon(133, 55, 38, 38, OVERVIEW_TOWN_FORT, "itmcl.def", town.FortFrame());
  b.Text(180, 77, 62, 20, OVERVIEW_TOWN_DAILY_GOLD, std::to_string(town.GetDailyGold(true)), kSmallFont,
         kColour, kAlignCentre);
  if (HeroById(town.garrisonHero))
    b.Bitmap(265, 30, 58, 64, OVERVIEW_TOWN_GARRISON_PORTRAIT, LargePortraitOf(town.garrisonHero));
  // The garrison is drawn whether or not a hero leads it; only the portrait above depends on that
  // hero.
  BuildArmy(b, town.GetGarrisonArmy(), 336, 347, 20, OVERVIEW_TOWN_FIRST_GARRISON,
            OVERVIEW_TOWN_FIRST_GARRISON + 7);
  if (type_hero* visitor = HeroById(town.visitingHero)) {
    b.Bitmap(497, 30, 58, 64, OVERVIEW_TOWN_VISITOR_PORTRAIT, LargePortraitOf(town.visitingHero));
    BuildArmy(b, visitor->army, 568, 571, 28, OVERVIEW_TOWN_FIRST_VISITOR_ARMY,
              OVERVIEW_TOWN_FIRST_VISITOR_ARMY + 7);
  }
  b.Text(26, 102, 54, 32, 97, GeneralText(kTextGrowthLabel), kSmallFont, kLabelColour, kAlignLeft);
  b.Text(373, 102, 56, 32, 47, GeneralText(kTextAvailableLabel), kSmallFont, kLabelColour, kAlignLeft);
  // The next free column. Dwellings that are not usable take no column, so the growth and
  // available pictures close up to the left.
  int p = 0;
  for (int k = 0; k < TOWN_DWELLING_LEVELS; ++k) {
    if (!town.Usable(BUILDING_DWELLING_1 + k)) continue;
    // Basic dwellings are numbered from 0 and their upgrades from 7, so the third level gives 2,
    // or 9 once upgraded. Only the better of the two is shown.
    const int d = town.Usable(BUILDING_UPGRADED_DWELLING_1 + k) ? k + 7 : k;
    const int kind = GetFactionCreature(faction, d);
    // The id is built from the dwelling number d and not from the column p, so a press or hover
    // finds the dwelling without knowing how the columns closed up.
    b.Icon(78 + 37 * p, 102, 32, 32, OVERVIEW_TOWN_FIRST_GROWTH + d, "cprsmall.def", kind + 2);
    b.Text(81 + 37 * p, 123, 28, 11, OVERVIEW_TOWN_FIRST_GROWTH_TEXT + d,
           "+" + std::to_string(town.GetWeeklyGrowth(d)), kTinyFont, kColour, kAlignRight);
    b.Icon(431 + 37 * p, 102, 32, 32, OVERVIEW_TOWN_FIRST_AVAILABLE + d, "cprsmall.def", kind + 2);
    b.Text(434 + 37 * p, 123, 28, 11, OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT + d,
           std::to_string(town.recruitPool[d]), kTinyFont, kColour, kAlignRight);
    ++p;
  }
  // This extra creature takes the column after the last dwelling shown and has ids of its own,
  // outside the ranges indexed by d.
  if (town.faction == kFaction5 && town.Usable(kOutsideDwellingBuilding)) {
    // The creature is picked the first time it is needed, so building the row can change the town.
    // If it is still -1 afterwards, no column is made.
    if (town.outsideCreature == -1) town.PickExternalDwellingCreature();
    if (town.outsideCreature != -1) {
      const int kind = town.outsideCreature;
      b.Icon(78 + 37 * p, 102, 32, 32, OVERVIEW_TOWN_OUTSIDE_GROWTH, "cprsmall.def", kind + 2);
      b.Text(81 + 37 * p, 123, 28, 11, OVERVIEW_TOWN_OUTSIDE_GROWTH_TEXT, "+0", kTinyFont, kColour,
             kAlignRight);
      b.Icon(431 + 37 * p, 102, 32, 32, OVERVIEW_TOWN_OUTSIDE_AVAILABLE, "cprsmall.def", kind + 2);
      // The same counter is handed to the recruitment window by PressTownElement, so the row must
      // be rebuilt after recruiting.
      b.Text(434 + 37 * p, 123, 28, 11, OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT,
             std::to_string(town.outsideGrowth), kTinyFont, kColour, kAlignRight);
    }
  }
}

// Each widget leaves the window before it is deleted, so the window never holds a freed pointer.
// The row lists are emptied as well, which makes a second call harmless.
void DestroyRows() {
  for (std::vector<widget*>& row : gOverview.rowWidgets) {
    for (widget* w : row) {
      if (gOverview.window) gOverview.window->RemoveWidget(w);
      delete w;
    }
    row.clear();
  }
}

// Each slot is set to null after the delete, so this can run again when no new headers were made
// in between.
void DestroyHeaders() {
  for (widget*& header : gOverview.headers) {
    if (header && gOverview.window) gOverview.window->RemoveWidget(header);
    delete header;
    header = nullptr;
  }
}

// The viewing player's hero ids and the two counts, from the player record as it now is.
void TakeLists() {
  // Every place is set to -1 first, so a list that became shorter leaves no old hero id behind.
  std::fill(std::begin(gOverview.heroes), std::end(gOverview.heroes), -1);
  const type_player* player = ViewingPlayer();
  // Both counts are taken whatever page is open, because switching the page reads the other count
  // before the rows are built.
  gOverview.count[OVERVIEW_PAGE_HEROES] = ItemCount(OVERVIEW_PAGE_HEROES);
  gOverview.count[OVERVIEW_PAGE_TOWNS] = ItemCount(OVERVIEW_PAGE_TOWNS);
  for (int i = 0; player && i < gOverview.count[OVERVIEW_PAGE_HEROES]; ++i)
    gOverview.heroes[i] = player->heroes[i];
}

void UpdateWindowArea() {
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(WindowX(), 0, kWindowWidth, kWindowHeight);
}

// After a window the overview opened: the rows from the game state as it now is, drawn whole.
void RebuildAndRedrawAll() {
  // The rows are built without drawing, since the whole window is drawn on the next line. The
  // other screen may have covered all of it, not only the rows.
  RebuildOverviewRows(false);
  if (gOverview.window) gOverview.window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  UpdateWindowArea();
}

// --- presses ---

bool PressHeroElement(int32_t k, int listIndex, bool right) {
  // Looked up from the list place on each press, as the list may have changed since the row was
  // built. No press on a hero row closes the window, so every path of this function returns false.
  type_hero* hero = ListedHero(listIndex);
  if (!hero) return false;
  const int mode = gOverview.viewMode[listIndex];
  if (k == OVERVIEW_HERO_TAB_FIRST_HALF || k == OVERVIEW_HERO_TAB_SECOND_HALF ||
      k == OVERVIEW_HERO_TAB_BACKPACK) {
    const int tab = k == OVERVIEW_HERO_TAB_FIRST_HALF ? 0 : k == OVERVIEW_HERO_TAB_SECOND_HALF ? 1 : 2;
    // Only the help of a right press is handled here. The change of view follows from the click
    // note in WindowHandler.
    if (right) Box(OverviewLine(kLineTabHelp[tab]), true);
  } else if (k == OVERVIEW_HERO_PORTRAIT) {
    // The hero may be gone from the list when this returns, so the local pointer is not used again
    // and the rows are built anew from the game state.
    gKingdomOverviewServices.openHeroScreen(hero->id, 1, 1, 0);
    RebuildAndRedrawAll();
  } else if (k >= OVERVIEW_HERO_FIRST_ARMY && k < OVERVIEW_HERO_FIRST_ARMY + 2 * ARMY_SLOTS) {
    // Pictures and counts are two runs of ids, one after the other, and the remainder maps both to
    // the slot: with 7 slots, offset 3 and offset 10 both mean slot 3.
    const int slot = (k - OVERVIEW_HERO_FIRST_ARMY) % ARMY_SLOTS;
    ShowArmySlotInfo(hero->army, slot, hero, nullptr, hero->army.CountStacks() > 1, right);
    // The army may have changed behind the window that a left press opens. A right press leaves
    // the rows as they are.
    if (!right) RebuildOverviewRows(true);
  } else if (k >= OVERVIEW_HERO_FIRST_SKILL && k < OVERVIEW_HERO_FIRST_SKILL + kMaxShownSkillSlots) {
    const int skill = hero->GetSkillInSlot(k - OVERVIEW_HERO_FIRST_SKILL);
    if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) return false;
    const int level = hero->skillLevel[skill];
    // The description is read at level - 1, so a level outside 1 to 3 would read past the array.
    if (level < 1 || level > 3) return false;
    // The picture number uses the same formula as the skill icons in BuildHeroRow, and the two
    // must change together.
    Box(gSecondarySkillTable[skill].levelDescriptions[level - 1].c_str(), right, -1, PICTURE_SECONDARY_SKILL,
        3 * skill + level + 2);
  } else if (k >= OVERVIEW_HERO_FIRST_WORN && k < OVERVIEW_HERO_FIRST_WORN + 9) {
    // The worn places do not exist in the backpack view, where the mode would not name a set of
    // nine worn slots.
    if (mode == OVERVIEW_VIEW_BACKPACK) return false;
    OnOverviewArtifactPress(*hero, WornEntry(*hero, mode, k - OVERVIEW_HERO_FIRST_WORN), right);
  } else if (k >= OVERVIEW_HERO_FIRST_BACKPACK &&
             k < OVERVIEW_HERO_FIRST_BACKPACK + OVERVIEW_BACKPACK_PLACES) {
    // Must be the same n that BuildHeroRow or the last strip refresh used, or the place would
    // resolve to another entry than the one on show.
    const int n = GetLastBackpackSlot(listIndex) + 1;
    if (n == 0) return false;
    OnOverviewArtifactPress(*hero, BackpackEntry(*hero, listIndex, k - OVERVIEW_HERO_FIRST_BACKPACK, n),
                            right);
  } else if (k >= OVERVIEW_HERO_FIRST_PRIMARY && k < OVERVIEW_HERO_FIRST_PRIMARY + PRIMARY_SKILL_COUNT) {
    Box(ArrayText(2 + k - OVERVIEW_HERO_FIRST_PRIMARY), right);
  } else if (k == OVERVIEW_HERO_MORALE) {
    ShowMoraleInfo(*hero, right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK);
  } else if (k == OVERVIEW_HERO_LUCK) {
    ShowLuckInfo(*hero, right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK);
  } else if (k == OVERVIEW_HERO_EXPERIENCE_PICTURE) {
    // Shows the level, the experience the next level needs and the experience so far; a level 4
    // hero is shown the value for level 5.
    Box(FormatGeneralText(kTextLevelAndExperience,
                          {hero->heroLevel, GetExperienceForLevel(hero->heroLevel + 1), hero->experience}),
        right);
  } else if (k == OVERVIEW_HERO_SPELL_PICTURE) {
    Box(FormatGeneralText(kTextSpellPoints, {hero->name, hero->spellPoints, hero->GetMaxSpellPoints()}),
        right);
  } else if (k == OVERVIEW_HERO_SPECIALTY) {
    // The specialty table is indexed by hero id, so an id outside it shows nothing.
    if (hero->id >= 0 && hero->id < HERO_COUNT)
      Box(TextOrEmpty(gHeroSpecialtyTable[hero->id].texts[2]), right);
  }
  return false;
}

// Takes ownership of the unit, and reports a null one as out of memory. The unit is destroyed
// before the resource bar and the rows are refreshed, so nothing from the recruitment is alive
// when they are read again.
void RecruitFrom(std::unique_ptr<recruitUnit> unit) {
  if (!unit) {
    OutOfMemory();
    return;
  }
  gKingdomOverviewServices.runRecruitment(*unit);
  unit.reset();
  if (gOverview.resourceBar) gOverview.resourceBar->Update(true, false);
  RebuildOverviewRows(true);
}

// Returns true only for the town's portrait, which WindowHandler turns into closing the window.
// Every other element is dealt with in place and returns false.
bool PressTownElement(int32_t k, int listIndex, bool right) {
  type_town* town = ListedTown(listIndex);
  if (!town) return false;
  if (k == OVERVIEW_TOWN_PORTRAIT) {
    // The request is only noted here. It is acted on after the modal run ends, when
    // KingdomOverviewOfMap passes the code and the town id to its caller.
    gOverview.requestCode = OVERVIEW_REQUEST_OPEN_TOWN;
    gOverview.requestTown = town->id;
    return true;
  }
  if (k == OVERVIEW_TOWN_VISITOR_PORTRAIT || k == OVERVIEW_TOWN_GARRISON_PORTRAIT) {
    const int id = k == OVERVIEW_TOWN_VISITOR_PORTRAIT ? town->visitingHero : town->garrisonHero;
    type_hero* hero = HeroById(id);
    if (!hero) return false;
    gOverview.requestTown = id;
    // The second argument tells the hero screen whether the hero stands in a town, which is asked
    // of the hero itself and not assumed from this row.
    gKingdomOverviewServices.openHeroScreen(id, hero->GetTownUnderHero() ? 1 : 0, 1, 0);
    RebuildAndRedrawAll();
    return false;
  }
  if (k >= OVERVIEW_TOWN_FIRST_GARRISON && k < OVERVIEW_TOWN_FIRST_GARRISON + 2 * ARMY_SLOTS) {
    ShowArmySlotInfo(town->GetGarrisonArmy(), (k - OVERVIEW_TOWN_FIRST_GARRISON) % ARMY_SLOTS, nullptr, town,
                     true, right);
    if (!right) RebuildOverviewRows(true);
    return false;
  }
  if (k >= OVERVIEW_TOWN_FIRST_VISITOR_ARMY && k < OVERVIEW_TOWN_FIRST_VISITOR_ARMY + 2 * ARMY_SLOTS) {
    type_hero* visitor = HeroById(town->visitingHero);
    // The visitor may have left since the row was built, so a missing hero ends the press here.
    if (!visitor) return false;
    ShowArmySlotInfo(visitor->army, (k - OVERVIEW_TOWN_FIRST_VISITOR_ARMY) % ARMY_SLOTS, nullptr, town, true,
                     right);
    if (!right) RebuildOverviewRows(true);
    return false;
  }
  if (k >= OVERVIEW_TOWN_FIRST_AVAILABLE && k < OVERVIEW_TOWN_FIRST_AVAILABLE + 2 * TOWN_DWELLINGS) {
    // The icons and their counts are two runs of TOWN_DWELLINGS ids each, so the remainder gives
    // the dwelling for both, with upgrades from 7 as in BuildTownRow.
    const int d = (k - OVERVIEW_TOWN_FIRST_AVAILABLE) % TOWN_DWELLINGS;
    if (right) {
      ShowDwellingCreatureInfo(*town, d);
    } else {
      RecruitFrom(recruitUnit::recruitUnitForDwelling(*town, d));
    }
    return false;
  }
  if ((k == OVERVIEW_TOWN_OUTSIDE_AVAILABLE || k == OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT) &&
      town->outsideCreature != -1) {
    if (right) {
      ShowCreatureQuickInfo(town->outsideCreature, &town->outsideGrowth);
    } else {
      // One creature fills the first place, and -1 with a null counter marks the others as unused.
      const int kinds[RECRUIT_KINDS] = {town->outsideCreature, -1, -1, -1};
      // The recruitment gets a pointer to the town's own counter, so the town record has to stay
      // where it is until RecruitFrom is done.
      int16_t* const counts[RECRUIT_KINDS] = {&town->outsideGrowth, nullptr, nullptr, nullptr};
      RecruitFrom(std::unique_ptr<recruitUnit>(
          new (std::nothrow) recruitUnit(&town->GetGarrisonArmy(), true, kinds, counts)));
    }
  }
  return false;
}

// --- status texts ---

std::string StructureStatus(int32_t id) {
  // Turns a place in the column into an index in the list: with the column scrolled by 5, the
  // third icon is entry 7. Places past the end of the list give an empty text.
  const int e = gOverview.structureScroll + id - OVERVIEW_ID_FIRST_STRUCTURE;
  if (e < 0 || e >= static_cast<int>(gOverview.structures.size())) return "";
  const int32_t f = gOverview.structures[static_cast<size_t>(e)];
  // A creature frame stands for two neighbouring kinds, and doubling it names the even one: a
  // dwelling of creature 13 has frame 6 and is named after kind 12.
  if (f < kFrameLighthouse) return CreatureName(2 * f, true);
  switch (f) {
    case kFrameLighthouse:
      return TextOrEmpty(gSpecialBuildingNames[0][0]);
    case kFrameGarrison:
    case kFrameGarrisonOther:
      return TextOrEmpty(gObjectNames[kGarrisonObjectName]);
    case kFrameAbandonedMine:
      return TextOrEmpty(gMineNames[kAbandonedMineName]);
    case kFrameOwnedObjects:
      return TextOrEmpty(gSpecialBuildingNames[0][3]);
    default:
      // The outer dwellings' frame names nothing: the line keeps what the buffer holds.
      return gTextBuffer;
  }
}

// Gives the status line for element k of a hero row. The order of the tests does not matter as
// long as the id ranges stay apart, and an element without a text gives an empty string, which
// clears the line.
std::string HeroStatus(int32_t k, const type_hero& hero, int listIndex) {
  const int mode = gOverview.viewMode[listIndex];
  if (k == OVERVIEW_HERO_TAB_FIRST_HALF) return OverviewLine(kLineTabStatus[0]);
  if (k == OVERVIEW_HERO_TAB_SECOND_HALF) return OverviewLine(kLineTabStatus[1]);
  if (k == OVERVIEW_HERO_TAB_BACKPACK) return OverviewLine(kLineTabStatus[2]);
  if (k == OVERVIEW_HERO_PORTRAIT) {
    const char* className = hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT
                                ? gHeroClassTable[hero.heroClass].name.c_str()
                                : "";
    return FormatGeneralText(kTextHeroAndClass, {hero.name, TextOrEmpty(className)});
  }
  // An empty slot holds no creature kind, and CreatureName then supplies an empty name for the
  // format.
  if (k >= OVERVIEW_HERO_FIRST_ARMY && k < OVERVIEW_HERO_FIRST_ARMY + 2 * ARMY_SLOTS)
    return Formatted(ScreenLine(kScreenLineName),
                     {CreatureName(hero.army.kind[(k - OVERVIEW_HERO_FIRST_ARMY) % ARMY_SLOTS], true)});
  if (k >= OVERVIEW_HERO_FIRST_PRIMARY && k < OVERVIEW_HERO_FIRST_PRIMARY + PRIMARY_SKILL_COUNT)
    return Formatted(ScreenLine(kScreenLineName),
                     {TextOrEmpty(gPrimarySkillNames[k - OVERVIEW_HERO_FIRST_PRIMARY])});
  if (k == OVERVIEW_HERO_MORALE) {
    const int32_t morale = hero.GetMorale(true);
    return ScreenLine(kScreenLineMorale + (morale > 0 ? 0 : morale == 0 ? 1 : 2));
  }
  if (k == OVERVIEW_HERO_LUCK) {
    const int32_t luck = hero.GetLuck(nullptr, false, true);
    return ScreenLine(kScreenLineLuck + (luck > 0 ? 0 : luck == 0 ? 1 : 2));
  }
  if (k == OVERVIEW_HERO_SPECIALTY) return ScreenLine(kScreenLineSpecialty);
  if (k == OVERVIEW_HERO_EXPERIENCE_PICTURE) return ScreenLine(kScreenLineExperience);
  if (k == OVERVIEW_HERO_SPELL_PICTURE) return ScreenLine(kScreenLineSpellPoints);
  if (k >= OVERVIEW_HERO_FIRST_SKILL && k < OVERVIEW_HERO_FIRST_SKILL + kMaxShownSkillSlots) {
    const int skill = hero.GetSkillInSlot(k - OVERVIEW_HERO_FIRST_SKILL);
    if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) return "";
    const int level = hero.skillLevel[skill];
    // A level outside 1 to 3 leaves the level name empty but still names the skill, where a press
    // on the same icon does nothing.
    return Formatted(ScreenLine(kScreenLineSkill),
                     {level >= 1 && level <= 3 ? TextOrEmpty(gSkillLevelNames[level - 1]) : "",
                      gSecondarySkillTable[skill].name.c_str()});
  }
  // Zeroed so that it reads as an empty string if no hint is written into it. Returning it as
  // std::string copies the text before the array goes out of scope.
  char hint[256] = {};
  if (k >= OVERVIEW_HERO_FIRST_WORN && k < OVERVIEW_HERO_FIRST_WORN + 9 && mode != OVERVIEW_VIEW_BACKPACK) {
    GetArtifactSlotHint(WornEntry(hero, mode, k - OVERVIEW_HERO_FIRST_WORN), hint, sizeof hint);
    return hint;
  }
  if (k >= OVERVIEW_HERO_FIRST_BACKPACK && k < OVERVIEW_HERO_FIRST_BACKPACK + OVERVIEW_BACKPACK_PLACES) {
    // Resolves the place just as PressHeroElement does, so the hint and the description box speak
    // of the same artifact.
    const int n = GetLastBackpackSlot(listIndex) + 1;
    if (n == 0) return "";
    GetArtifactSlotHint(BackpackEntry(hero, listIndex, k - OVERVIEW_HERO_FIRST_BACKPACK, n), hint,
                        sizeof hint);
    return hint;
  }
  return "";
}

// Serves both portraits of a town row. Without a hero the text is empty.
std::string HeroAndClass(int heroId) {
  const type_hero* hero = HeroById(heroId);
  if (!hero) return "";
  const char* className = hero->heroClass >= 0 && hero->heroClass < HERO_CLASS_COUNT
                              ? gHeroClassTable[hero->heroClass].name.c_str()
                              : "";
  return FormatGeneralText(kTextHeroAndClass, {hero->name, TextOrEmpty(className)});
}

// Gives the status line for element k of a town row; elements not named here, such as the hall and
// fort icons, give an empty text.
std::string TownStatus(int32_t k, type_town& town) {
  // Clamped the same way as in BuildTownRow, so the names belong to the creatures whose pictures
  // are shown.
  const int faction = std::clamp<int>(town.faction, 0, 7);
  if (k == OVERVIEW_TOWN_VISITOR_PORTRAIT) return HeroAndClass(town.visitingHero);
  if (k == OVERVIEW_TOWN_GARRISON_PORTRAIT) return HeroAndClass(town.garrisonHero);
  if (k >= OVERVIEW_TOWN_FIRST_GARRISON && k < OVERVIEW_TOWN_FIRST_GARRISON + 2 * ARMY_SLOTS)
    return Formatted(
        ScreenLine(kScreenLineName),
        {CreatureName(town.GetGarrisonArmy().kind[(k - OVERVIEW_TOWN_FIRST_GARRISON) % ARMY_SLOTS], true)});
  if (k >= OVERVIEW_TOWN_FIRST_VISITOR_ARMY && k < OVERVIEW_TOWN_FIRST_VISITOR_ARMY + 2 * ARMY_SLOTS) {
    const type_hero* visitor = HeroById(town.visitingHero);
    if (!visitor) return "";
    return Formatted(
        ScreenLine(kScreenLineName),
        {CreatureName(visitor->army.kind[(k - OVERVIEW_TOWN_FIRST_VISITOR_ARMY) % ARMY_SLOTS], true)});
  }
  // The singular name is used for recruits and growth, while army stacks get the plural.
  if (k >= OVERVIEW_TOWN_FIRST_AVAILABLE && k < OVERVIEW_TOWN_FIRST_AVAILABLE + 2 * TOWN_DWELLINGS)
    return Formatted(
        ScreenLine(kScreenLineName),
        {CreatureName(GetFactionCreature(faction, (k - OVERVIEW_TOWN_FIRST_AVAILABLE) % TOWN_DWELLINGS),
                      false)});
  if (k >= OVERVIEW_TOWN_FIRST_GROWTH && k < OVERVIEW_TOWN_FIRST_GROWTH + 2 * TOWN_DWELLINGS)
    return FormatGeneralText(
        kTextGrowthOf,
        {CreatureName(GetFactionCreature(faction, (k - OVERVIEW_TOWN_FIRST_GROWTH) % TOWN_DWELLINGS),
                      false)});
  if (k == OVERVIEW_TOWN_OUTSIDE_GROWTH || k == OVERVIEW_TOWN_OUTSIDE_GROWTH_TEXT)
    return FormatGeneralText(kTextGrowthOf, {CreatureName(town.outsideCreature, false)});
  if (k == OVERVIEW_TOWN_OUTSIDE_AVAILABLE || k == OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT)
    return Formatted(ScreenLine(kScreenLineName), {CreatureName(town.outsideCreature, false)});
  return "";
}

// --- the window's fixed widgets ---

class FixedBuilder {
 public:
  // Collects the widgets that live as long as the window. They go into the window's own list and
  // are freed by its destructor, unlike row widgets, which RowBuilder stores in gOverview.
  explicit FixedBuilder(heroWindow& window) : window_(window) {}
  void Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* name) {
    Keep(new (std::nothrow) bitmapBorder(I16(x), I16(y), I16(w), I16(h), I16(id), name));
  }
  void Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite, int32_t frame) {
    auto* icon = new (std::nothrow)
        iconWidget(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, frame, 0, false, 0, ICON_MODE_CORNER);
    if (icon) icon->SetFrame(frame);
    Keep(icon);
  }
  // These texts start empty. BeginKingdomOverview fills in the mine counts and the income by id
  // once the window exists.
  void Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id) {
    Keep(new (std::nothrow) textWidget(I16(x), I16(y), I16(w), I16(h), "", kSmallFont, kColour, I16(id),
                                       kAlignCentre, 0, 0));
  }
  button* Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite, int32_t normal,
                 int32_t pressed, int32_t closeMode, int32_t hotKey) {
    auto* b = new (std::nothrow)
        button(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, normal, pressed, closeMode, hotKey);
    Keep(b);
    return b;
  }
  // Only appends to the list. The constructor calls LinkWidgets once at its end, when the list is
  // complete.
  void Keep(widget* w) { window_.widgets.push_back(w); }

 private:
  heroWindow& window_;
};

}  // namespace

// --- pure pieces ---

std::string OverviewExperienceText(int32_t experience) {
  // The division drops the rest, so 12999 is shown as "12k".
  return experience < kExperienceInThousands ? std::to_string(experience)
                                             : std::to_string(experience / 1000) + "k";
}

// Fills the column's frames and the seven mine counts from the game alone, without reading
// gOverview. Old contents of both outputs are cleared first, and mineCounts must have room for 7.
// The order of the loops is the order on screen: mines, then dwellings, then garrisons.
void CollectOverviewStructures(const type_game& game, int player, std::vector<int32_t>& frames,
                               int mineCounts[7]) {
  frames.clear();
  std::fill(mineCounts, mineCounts + 7, 0);
  auto add = [&frames](int32_t frame) {
    // A kingdom past the column's hundred places keeps its first hundred.
    if (frames.size() < static_cast<size_t>(OVERVIEW_MAX_STRUCTURES)) frames.push_back(frame);
  };
  for (const type_mine& mine : game.mines) {
    if (mine.owner != player) continue;
    // Tested before the kind, so an abandoned mine appears in the column and is not added to the
    // count of its resource.
    if (mine.abandoned) {
      add(kFrameAbandonedMine);
    } else if (mine.kind >= 0 && mine.kind < 7) {
      // Ordinary mines get no frame in the column; they are shown only as numbers along the
      // bottom.
      ++mineCounts[mine.kind];
    } else if (mine.kind == MINE_KIND_LIGHTHOUSE) {
      add(kFrameLighthouse);
    }
  }
  for (const type_dwelling& dwelling : game.dwellings) {
    if (dwelling.owner != player) continue;
    // Kinds 0 to 111 give frames 0 to 55, which end just below the lighthouse's 56. A larger limit
    // here would run into the frames with a fixed meaning.
    if (dwelling.creatures[0] >= 0 && dwelling.creatures[0] < 112) {
      add(dwelling.creatures[0] / 2);
    } else if (dwelling.creatures[3] >= 116) {
      add(kFrameOuterDwelling);
    }
  }
  for (const type_map_garrison& garrison : game.garrisons) {
    if (garrison.owner != player) continue;
    // The garrison record is matched with its map cell because the picture depends on the cell's
    // subtype. Without a cell the second garrison frame is used.
    const type_map_cell* cell = game.map.GetCell(garrison.x, garrison.y, garrison.level);
    add(cell && cell->subtype == 0 ? kFrameGarrison : kFrameGarrisonOther);
  }
  const int current = gCurrentPlayerIndex;
  if (IsPlayerIndex(current) && !game.players[current].ownedObjects.empty()) add(kFrameOwnedObjects);
}

// --- the window ---

TOverviewWindow::TOverviewWindow() : CAdvPopup(WindowX(), 0, kWindowWidth, kWindowHeight, 0) {
  // The base class is told which message closes the window; WindowHandler builds the same type and
  // subtype when a press asks for closing.
  closeType = INPUT_COMMAND;
  closeSubtype = WINDOW_CLOSE_COMMAND;
  closeResult = DIALOG_RESULT_CANCEL;
  widgets.reserve(100);
  FixedBuilder b(*this);
  b.Bitmap(0, 0, 800, 600, OVERVIEW_ID_BACKGROUND, "OvCast.pcx");
  b.Bitmap(22, 4, 702, 20, OVERVIEW_ID_TITLE, "OvTitle.pcx");
  // Plates for the rows, with one frame for each place. They stay for the window's life, so a
  // place without a hero or town shows its plate, while a filled row lays its own background
  // picture over it.
  for (int r = 0; r < OVERVIEW_ROWS; ++r)
    b.Icon(23, 25 + 116 * r, 701, 113, OverviewRowBase(r) + 1, "OVSlot.def", r);
  b.Bitmap(731, 45, 66, 398, OVERVIEW_ID_STRUCTURE_BACKGROUND, "FlagBack.pcx");
  // Frame 0 is only a start value. RefreshOverviewStructureColumn sets the real frames and hides
  // the places that have none.
  for (int i = 0; i < OVERVIEW_STRUCTURE_PLACES; ++i)
    b.Icon(739, 47 + 57 * i, 50, 50, OVERVIEW_ID_FIRST_STRUCTURE + i, "FlagPort.def", 0);
  for (int i = 0; i < 7; ++i) b.Icon(20 + 80 * i, 494, 68, 54, OVERVIEW_ID_FIRST_MINE + i, "OvMines.def", i);
  for (int i = 0; i < 7; ++i) b.Text(20 + 80 * i, 539, 68, 20, OVERVIEW_ID_FIRST_MINE_COUNT + i);
  b.Text(590, 539, 126, 20, OVERVIEW_ID_GOLD_INCOME);
  // Gives the income area an id of its own, by which the hover code finds its status text.
  b.Keep(new (std::nothrow) border(590, 505, 126, 57, OVERVIEW_ID_GOLD_AREA, WIDGET_TYPE_FRAME));
  b.Bitmap(9, 555, 730, 19, OVERVIEW_ID_STATUS_BACKGROUND, "TStatBar.pcx");
  b.Keep(new (std::nothrow)
             textWidget(9, 556, 730, 18, "", kSmallFont, kColour, OVERVIEW_ID_STATUS, kAlignCentre, 0, 0));
  b.Button(733, 4, 61, 18, OVERVIEW_ID_STRUCTURES_TOP, "OvButn4.def", 0, 1, 0, 0);
  b.Button(733, 24, 61, 18, OVERVIEW_ID_STRUCTURES_UP, "OvButn4.def", 4, 5, 0, 0);
  b.Button(733, 446, 61, 18, OVERVIEW_ID_STRUCTURES_DOWN, "OvButn4.def", 6, 7, 0, 0);
  b.Button(733, 466, 61, 18, OVERVIEW_ID_STRUCTURES_END, "OvButn4.def", 2, 3, 0, 0);
  // Made with a single position because the list length depends on the page; SetOverviewPage
  // resets it to the right number.
  auto* pages =
      new (std::nothrow) slider(4, 4, 16, 482, OVERVIEW_ID_SLIDER, 1, "OvButn2.def", OnOverviewSliderMoved);
  if (pages) pages->pageStep = OVERVIEW_ROWS;
  b.Keep(pages);
  // A borrowed pointer: the window deletes the slider with its other fixed widgets, and
  // EndKingdomOverview sets this to null afterwards.
  gOverview.pageSlider = pages;
  b.Button(748, 493, 48, 32, OVERVIEW_ID_HEROES_PAGE, "OvButn1.def", 0, 1, 0, 'h');
  b.Button(748, 528, 48, 32, OVERVIEW_ID_TOWNS_PAGE, "OvButn6.def", 0, 1, 0, 't');
  b.Button(748, 563, 48, 32, OVERVIEW_ID_CLOSE, "OvButn1.def", 3, 4, 1, kKeyReturn);
  // Comes last, since it works on the list that the builder has just filled.
  LinkWidgets();
}

// Frees the fixed widgets only. Row widgets, headers and the resource bar refer to the window and
// must be gone before this runs, as EndKingdomOverview arranges. The list is cleared so that the
// base class destructor finds no freed pointers in it.
TOverviewWindow::~TOverviewWindow() {
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

// The base class sees each message first, and a nonzero answer from it ends the handling. Press
// notes go to OnOverviewElementPress, which shows details; click notes switch pages and views and
// scroll; mouse moves update the status line; keys scroll the page.
int TOverviewWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  bool close = false;
  if (msg.type == INPUT_COMMAND &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    // A right press can arrive as its own note or as a plain press with the right button flag, and
    // both are treated alike.
    const bool right = msg.subtype == WIDGET_NOTE_RIGHT_PRESSED || (msg.flags & FLAG_RIGHT_BUTTON_COMMAND);
    close = OnOverviewElementPress(msg.item, right);
  } else if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    const int32_t id = msg.item;
    const int count = static_cast<int>(gOverview.structures.size());
    int& scroll = gOverview.structureScroll;
    // Assumes that one of the four structure buttons was clicked; every other case sets it to
    // false so that the column is not drawn again for nothing.
    bool column = true;
    switch (id) {
      case OVERVIEW_ID_HEROES_PAGE:
      case OVERVIEW_ID_TOWNS_PAGE: {
        const int page = id == OVERVIEW_ID_HEROES_PAGE ? OVERVIEW_PAGE_HEROES : OVERVIEW_PAGE_TOWNS;
        // Clicking the button of the open page builds nothing, but the window area is still
        // brought to the screen.
        if (gOverview.page != page) SetOverviewPage(page, true);
        UpdateWindowArea();
        column = false;
        break;
      }
      case OVERVIEW_ID_STRUCTURES_TOP:
        scroll = 0;
        break;
      case OVERVIEW_ID_STRUCTURES_UP:
        if (scroll > 0) --scroll;
        break;
      case OVERVIEW_ID_STRUCTURES_DOWN:
        // The last scroll position is the one that fills the column: 10 structures in 7 places
        // stop at 3.
        if (scroll < count - OVERVIEW_STRUCTURE_PLACES) ++scroll;
        break;
      case OVERVIEW_ID_STRUCTURES_END:
        // With fewer structures than places the difference is negative, and the test keeps the
        // scroll where it is.
        if (count - OVERVIEW_STRUCTURE_PLACES > scroll) scroll = count - OVERVIEW_STRUCTURE_PLACES;
        break;
      default:
        column = false;
        if (gOverview.page == OVERVIEW_PAGE_HEROES && id >= OverviewRowBase(0) &&
            id < OverviewRowBase(OVERVIEW_ROWS)) {
          // Each row has a block of 200 ids and the first block starts at 200, so id 450 gives 2 -
          // 1 = row 1.
          const int row = id / 200 - 1;
          const int32_t k = id - OverviewRowBase(row);
          const int listIndex = gOverview.first[OVERVIEW_PAGE_HEROES] + row;
          // The place indexes viewMode directly on the next line, so it is checked against the
          // array size first.
          if (listIndex < 0 || listIndex >= PLAYER_MAX_HEROES) break;
          uint8_t& mode = gOverview.viewMode[listIndex];
          if (k == OVERVIEW_HERO_TAB_FIRST_HALF || k == OVERVIEW_HERO_TAB_SECOND_HALF) {
            // The mode has to be written before SetOverviewPage, which rebuilds the rows from it.
            // The row of the clicked tab is destroyed by that call.
            mode = k == OVERVIEW_HERO_TAB_FIRST_HALF ? 0 : 1;
            SetOverviewPage(OVERVIEW_PAGE_HEROES, true);
          } else if (k == OVERVIEW_HERO_TAB_BACKPACK) {
            if (mode != OVERVIEW_VIEW_BACKPACK) mode = OVERVIEW_VIEW_BACKPACK;
            SetOverviewPage(OVERVIEW_PAGE_HEROES, true);
          } else if (k == OVERVIEW_HERO_BACKPACK_LEFT) {
            ScrollOverviewBackpackLeft(row);
          } else if (k == OVERVIEW_HERO_BACKPACK_RIGHT) {
            ScrollOverviewBackpackRight(row);
          }
        }
        break;
    }
    if (column) {
      RefreshOverviewStructureColumn();
      if (gpWindowManager) gpWindowManager->UpdateScreenRegion(WindowX() + 731, 45, 66, 398);
    }
  } else if (msg.type == INPUT_MOUSE_MOVE) {
    // In a mouse move message the subtype carries x and the item carries y.
    const int32_t mouseX = msg.subtype, mouseY = msg.item;
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    const int32_t id = PopupWidgetIdAt(*this, mouseX, mouseY);
    // The status line is drawn again only when the pointer reaches another element, not on every
    // move within the same one.
    if (id != gOverview.lastHoverId) {
      gOverview.lastHoverId = id;
      if (gpWindowManager) gpWindowManager->hoverId = id;
      ShowOverviewElementStatus(id);
    }
    return MSG_HANDLED;
  } else if (msg.type == INPUT_KEY_DOWN) {
    const int page = gOverview.page;
    // A reference into the state, so the cases below move the open page itself. Each page
    // remembers its own first row.
    int& first = gOverview.first[page];
    const int count = gOverview.count[page];
    bool moved = true;
    switch (msg.subtype) {
      case TEXT_KEY_HOME:
        first = 0;
        break;
      case SLIDER_KEY_PAGE_UP:
        first = std::max(first - OVERVIEW_ROWS, 0);
        break;
      case TEXT_KEY_END:
        first = std::max(count - OVERVIEW_ROWS, 0);
        break;
      case SLIDER_KEY_PAGE_DOWN:
        // The inner minimum stops at the last full page and the outer maximum covers lists shorter
        // than a page. With 4 rows and 9 towns, going down from row 3 gives min(7, 5) = 5; with 2
        // towns it gives max(-2, 0) = 0.
        first = std::max(std::min(first + OVERVIEW_ROWS, count - OVERVIEW_ROWS), 0);
        break;
      default:
        moved = false;
        break;
    }
    if (moved) RebuildOverviewRows(true);
  }
  if (close) {
    // The message is rewritten in place as the close command set up in the constructor, and the
    // return value tells the caller that it now carries a result.
    msg.type = INPUT_COMMAND;
    msg.subtype = WINDOW_CLOSE_COMMAND;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  return MSG_HANDLED;
}

// --- the module ---

void ResetOverviewForOpening() {
  // The open page and both scroll positions survive from one opening to the next. Everything else
  // starts afresh, including view modes, backpack offsets and the last request. The assignment
  // overwrites the owning pointers without deleting, so the previous overview must have been ended
  // first.
  const int page = gOverview.page;
  const int first[2] = {gOverview.first[0], gOverview.first[1]};
  gOverview = OverviewState{};
  gOverview.page = page;
  gOverview.first[0] = first[0];
  gOverview.first[1] = first[1];
  // 0 is a valid hero id, so unused places need -1.
  std::fill(std::begin(gOverview.heroes), std::end(gOverview.heroes), -1);
}

void ResetOverviewForTests() {
  gOverview = OverviewState{};
}

// Searches from the end, so gaps inside the backpack count: entries at 0, 2 and 5 give 5. An empty
// backpack gives -1, so callers get the length by adding 1. A place without a hero gives 0, which
// would look like a length of 1, so callers look the hero up before they rely on it.
int GetLastBackpackSlot(int listIndex) {
  type_hero* hero = ListedHero(listIndex);
  if (!hero) return 0;
  for (int i = HERO_BACKPACK_SIZE - 1; i >= 0; --i)
    if (hero->backpack[i].id != -1) return i;
  return -1;
}

// Makes a page current, with its slider, buttons, headers and rows. Any value other than the towns
// page means heroes. Calling it for the page already open is how a changed view mode reaches the
// screen.
void SetOverviewPage(int page, bool redraw) {
  gOverview.page = page == OVERVIEW_PAGE_TOWNS ? OVERVIEW_PAGE_TOWNS : OVERVIEW_PAGE_HEROES;
  page = gOverview.page;
  const int n = ItemCount(page);
  // Holds the remembered row inside the list: with 4 rows and 6 heroes the largest first row is 2,
  // and a list shorter than a page always starts at 0.
  gOverview.first[page] = std::max(std::min(gOverview.first[page], n - OVERVIEW_ROWS), 0);
  // The count stored by TakeLists, which therefore has to run before the first call, as it does in
  // BeginKingdomOverview.
  const int count = gOverview.count[page];
  // One position for each possible first row: 8 heroes in 4 rows can start at 0 to 4, so 8 - 3 = 5
  // positions. A list that fits on one page gets a single position.
  if (gOverview.pageSlider) gOverview.pageSlider->Reset(count > OVERVIEW_ROWS ? count - 3 : 1);
  TOverviewWindow* window = gOverview.window;
  if (window) {
    const int32_t on = page == OVERVIEW_PAGE_HEROES ? OVERVIEW_ID_HEROES_PAGE : OVERVIEW_ID_TOWNS_PAGE;
    const int32_t off = page == OVERVIEW_PAGE_HEROES ? OVERVIEW_ID_TOWNS_PAGE : OVERVIEW_ID_HEROES_PAGE;
    // The button of the open page is disabled and the other one enabled, so exactly one of the two
    // can be pressed.
    if (widget* w = window->GetWidget(off)) w->flags &= static_cast<uint16_t>(~WIDGET_DISABLED);
    if (widget* w = window->GetWidget(on)) w->flags |= WIDGET_DISABLED;
  }
  // Has to come before the loop below, which overwrites the header pointers. It also clears the
  // third header when going from towns to heroes.
  DestroyHeaders();
  struct Header {
    int line, x, width;
  };
  static const Header kHeroHeaders[] = {{0, 28, 250}, {1, 435, 287}};
  static const Header kTownHeaders[] = {{3, 28, 230}, {4, 266, 213}, {5, 499, 213}};
  const Header* headers = page == OVERVIEW_PAGE_HEROES ? kHeroHeaders : kTownHeaders;
  const int headerCount = page == OVERVIEW_PAGE_HEROES ? 2 : 3;
  for (int i = 0; i < headerCount; ++i) {
    auto* text = new (std::nothrow)
        textWidget(I16(headers[i].x), 3, I16(headers[i].width), 20, OverviewLine(headers[i].line),
                   "medfont.fnt", kColour, I16(OVERVIEW_ID_FIRST_HEADER + i), kAlignCentre, 0, 0);
    if (!text) {
      OutOfMemory();
      return;
    }
    gOverview.headers[i] = text;
    if (window) window->AddWidget(text);
  }
  // Built without drawing, because a redraw here paints the whole window afterwards.
  RebuildOverviewRows(false);
  if (redraw && window) {
    // The whole window, not only the rows and headers: the old page's headers may stand wider than the
    // title picture under them, and nothing else would paint them over.
    window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    UpdateWindowArea();
  }
}

// Replaces every row widget with new ones made from the game state. Pointers to old row widgets
// are dead after this call, so nothing taken from a row may be used past it.
void RebuildOverviewRows(bool redraw) {
  DestroyRows();
  // Must come before the clamp and the loop below, since both use the counts and ids it stores.
  TakeLists();
  const int page = gOverview.page;
  // The remembered row is held inside the list on every rebuild: a list that shrank meanwhile (a hero
  // dismissed in the hero screen) never leaves the page past its end.
  gOverview.first[page] = std::max(std::min(gOverview.first[page], gOverview.count[page] - OVERVIEW_ROWS), 0);
  for (int r = 0; r < OVERVIEW_ROWS; ++r) {
    const int item = gOverview.first[page] + r;
    // A short list leaves the remaining rows without widgets, and the window's own plates show
    // there.
    if (item >= gOverview.count[page]) break;
    if (page == OVERVIEW_PAGE_HEROES) {
      // A place whose hero or town cannot be found is skipped and its row stays empty, without
      // moving the others up.
      if (type_hero* hero = ListedHero(item)) BuildHeroRow(r, item, *hero);
    } else if (type_town* town = ListedTown(item)) {
      BuildTownRow(r, *town);
    }
  }
  if (redraw && gOverview.window) {
    gOverview.window->DrawWidgets(false, 110, 999);
    UpdateWindowArea();
  }
}

// Brings the fixed icons in line with the scroll position and draws them. It does not update the
// screen, which is left to the caller: WindowHandler updates the column's region and
// BeginKingdomOverview the whole screen.
void RefreshOverviewStructureColumn() {
  TOverviewWindow* window = gOverview.window;
  if (!window) return;
  const int count = static_cast<int>(gOverview.structures.size());
  for (int i = 0; i < OVERVIEW_STRUCTURE_PLACES; ++i) {
    widget* w = window->GetWidget(OVERVIEW_ID_FIRST_STRUCTURE + i);
    if (!w) continue;
    const int e = gOverview.structureScroll + i;
    if (e < count) {
      w->flags |= WIDGET_DRAWN;
      window->SendCommand(ICON_CMD_SET_FRAME, OVERVIEW_ID_FIRST_STRUCTURE + i,
                          gOverview.structures[static_cast<size_t>(e)]);
    } else {
      // Places past the end of the list are hidden rather than removed, as the same widgets are
      // needed again after scrolling.
      w->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    }
  }
  window->DrawWidgets(false, OVERVIEW_ID_STRUCTURE_BACKGROUND, OVERVIEW_ID_FIRST_STRUCTURE + 6);
}

// Gives the existing icons new frames instead of rebuilding the row. That works because scrolling
// changes neither n nor the number of icons BuildHeroRow made for it.
void RefreshOverviewBackpackStrip(int row) {
  TOverviewWindow* window = gOverview.window;
  const int listIndex = gOverview.first[OVERVIEW_PAGE_HEROES] + row;
  type_hero* hero = ListedHero(listIndex);
  if (!window || !hero) return;
  const int n = GetLastBackpackSlot(listIndex) + 1;
  const int32_t base = OverviewRowBase(row);
  for (int e = 0; e < OVERVIEW_BACKPACK_PLACES && e < n; ++e) {
    const type_artifact_slot entry = BackpackEntry(*hero, listIndex, e, n);
    widget* w = window->GetWidget(base + OVERVIEW_HERO_FIRST_BACKPACK + e);
    if (!w) continue;
    window->SendCommand(ICON_CMD_SET_FRAME, base + OVERVIEW_HERO_FIRST_BACKPACK + e,
                        std::max<int32_t>(entry.id, 0));
    if (entry.id == -1) {
      // A gap in the backpack can move under an icon that showed an artifact before, so the drawn
      // flag is set or cleared on each refresh.
      w->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    } else {
      w->flags |= WIDGET_DRAWN;
    }
  }
  // An icon that was just hidden paints nothing itself, so the window is drawn whole to cover the
  // picture it showed before.
  window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  window->DrawWidgets(false, base + OVERVIEW_HERO_FIRST_BACKPACK, base + OVERVIEW_HERO_FIRST_BACKPACK + 7);
  // Only the strip of this row goes to the screen: for row 1 it starts at y 116 + 91 = 207.
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(WindowX() + 293, kRowHeight * row + 91, 428, 46);
}

namespace {
void StepBackpack(int row, int step) {
  const int listIndex = gOverview.first[OVERVIEW_PAGE_HEROES] + row;
  // The range is checked before the place is used as an index into backpackOffset.
  if (listIndex < 0 || listIndex >= PLAYER_MAX_HEROES || !ListedHero(listIndex)) return;
  const int n = GetLastBackpackSlot(listIndex) + 1;
  // A strip that shows every entry has nothing to step through.
  if (n <= OVERVIEW_BACKPACK_PLACES) return;
  uint8_t& offset = gOverview.backpackOffset[listIndex];
  // Adding n before taking the remainder keeps a step to the left from going negative: with n =
  // 12, offset 0 goes left to 11, and 11 goes right to 24 % 12 = 0. The result is stored in a
  // byte.
  offset = static_cast<uint8_t>((offset + step + n) % n);
  RefreshOverviewBackpackStrip(row);
}
}  // namespace

void ScrollOverviewBackpackLeft(int row) {
  StepBackpack(row, -1);
}

void ScrollOverviewBackpackRight(int row) {
  StepBackpack(row, 1);
}

// The slider's value is the new first row. RebuildOverviewRows holds it inside the list. The
// slider is one of the window's fixed widgets, so it survives this rebuild, which runs from its
// own callback.
void OnOverviewSliderMoved(int32_t value, heroWindow*) {
  gOverview.first[gOverview.page] = value;
  RebuildOverviewRows(true);
}

// Returns true when the press asks for the window to close. Ids in the row blocks are split into
// row and element, and the open page decides which handler reads the element.
bool OnOverviewElementPress(int32_t id, bool right) {
  if (id >= OverviewRowBase(0) && id < OverviewRowBase(OVERVIEW_ROWS)) {
    const int row = id / 200 - 1;
    const int32_t k = id - OverviewRowBase(row);
    const int listIndex = gOverview.first[gOverview.page] + row;
    return gOverview.page == OVERVIEW_PAGE_HEROES ? PressHeroElement(k, listIndex, right)
                                                  : PressTownElement(k, listIndex, right);
  }
  if (id == OVERVIEW_ID_HEROES_PAGE || id == OVERVIEW_ID_TOWNS_PAGE) {
    // The index relies on the towns button's id following directly after the heroes button's. A
    // left press shows nothing here, as the page changes with the click note.
    if (right) Box(OverviewLine(kLinePageHelp[id - OVERVIEW_ID_HEROES_PAGE]), true);
    return false;
  }
  // A negative row means the id is not part of the resource bar, and the press is ignored.
  const int helpRow = ResourceBarHelpRow(id);
  if (helpRow >= 0) Box(TextOrEmpty(HelpText(helpRow).rightClick), right);
  return false;
}

void OnOverviewArtifactPress(type_hero& hero, type_artifact_slot entry, bool right) {
  // The spellbook opens as a book whichever button was used, and returns without a description box
  // even if no function is installed for it.
  if (entry.id == kSpellbookArtifact) {
    if (gHeroScreenServices.openSpellbook) gHeroScreenServices.openSpellbook(hero);
    return;
  }
  // Empty places still have a widget id, so a press on one can arrive here.
  if (entry.id == -1) return;
  Box(GetArtifactDescription(entry), right, 28);
}

// Does nothing without a window. The text travels as a pointer inside the command's integer
// argument, hence the cast.
void SetOverviewStatusText(const char* text) {
  TOverviewWindow* window = gOverview.window;
  if (!window) return;
  window->SendCommand(WIDGET_CMD_SET_TEXT, OVERVIEW_ID_STATUS, reinterpret_cast<intptr_t>(text));
  // The bar's background lies in the drawn range as well, so the old text is painted over before
  // the new one appears.
  window->DrawWidgets(false, OVERVIEW_ID_STATUS_BACKGROUND, OVERVIEW_ID_STATUS);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(WindowX() + 9, 555, 730, 19);
}

// Finds the text for whatever lies under the pointer. The string starts empty and stays so for ids
// without a text, so moving onto such a place clears the status line.
void ShowOverviewElementStatus(int32_t id) {
  std::string text;
  if (id >= OverviewRowBase(0) && id < OverviewRowBase(OVERVIEW_ROWS)) {
    const int row = id / 200 - 1;
    const int32_t k = id - OverviewRowBase(row);
    const int listIndex = gOverview.first[gOverview.page] + row;
    if (gOverview.page == OVERVIEW_PAGE_HEROES) {
      if (const type_hero* hero = ListedHero(listIndex)) text = HeroStatus(k, *hero, listIndex);
    } else if (type_town* town = ListedTown(listIndex)) {
      text = TownStatus(k, *town);
    }
  } else if (id == OVERVIEW_ID_HEROES_PAGE || id == OVERVIEW_ID_TOWNS_PAGE) {
    // Uses the same step between the two button ids as the help text does in
    // OnOverviewElementPress.
    text = OverviewLine(kLinePageStatus[id - OVERVIEW_ID_HEROES_PAGE]);
  } else if (id == OVERVIEW_ID_GOLD_AREA) {
    text = GeneralText(kTextGoldIncome);
  } else if (id >= OVERVIEW_ID_FIRST_MINE && id < OVERVIEW_ID_FIRST_MINE + 7) {
    text = TextOrEmpty(gMineNames[id - OVERVIEW_ID_FIRST_MINE]);
  } else if (id >= OVERVIEW_ID_FIRST_STRUCTURE &&
             id < OVERVIEW_ID_FIRST_STRUCTURE + OVERVIEW_STRUCTURE_PLACES) {
    text = StructureStatus(id);
  } else if (ResourceBarHelpRow(id) >= 0) {
    text = TextOrEmpty(HelpText(ResourceBarHelpRow(id)).status);
  }
  SetOverviewStatusText(ToTextBuffer(text));
}

// --- opening and closing ---

void BeginKingdomOverview() {
  // Comes first because it replaces the whole state; anything stored before it would be lost.
  ResetOverviewForOpening();
  if (gGameTransferHooks.trimObjectSpriteCache) gGameTransferHooks.trimObjectSpriteCache(4);
  if (gpAdvManager) gpAdvManager->PutSelectedHeroOnMap(0);
  if (gpWindowManager) gpWindowManager->FadeOut(false);
  // The player must be known before TakeLists reads its lists and before the window is given its
  // colour.
  gOverview.player = gpGame ? gpGame->GetLocalPlayer() : 0;
  TakeLists();
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  auto* window = new (std::nothrow) TOverviewWindow();
  if (!window) {
    // The window pointer stays null here, and OpenKingdomOverview checks it before the modal run
    // and still ends the overview.
    OutOfMemory();
    return;
  }
  // Stored before any row or header is made, since those attach themselves to the window through
  // gOverview.
  gOverview.window = window;
  window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, OVERVIEW_ID_BACKGROUND, gOverview.player);
  window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, OVERVIEW_ID_TITLE, gOverview.player);
  SetDialogTextsFromTable(window, kDialogTextKey);
  gOverview.resourceBar = new (std::nothrow) TResourceDisplay(window, true, false);
  if (!gOverview.resourceBar) {
    OutOfMemory();
    return;
  }
  gOverview.resourceBar->Update(false, false);
  if (gpGame)
    CollectOverviewStructures(*gpGame, gOverview.player, gOverview.structures, gOverview.mineCounts);
  // Without a game the counts are still 0 from the reset, so zeros are shown.
  for (int i = 0; i < 7; ++i) {
    const std::string count = std::to_string(gOverview.mineCounts[i]);
    window->SendCommand(WIDGET_CMD_SET_TEXT, OVERVIEW_ID_FIRST_MINE_COUNT + i,
                        reinterpret_cast<intptr_t>(count.c_str()));
  }
  gOverview.structureScroll = 0;
  RefreshOverviewStructureColumn();
  const std::string income = std::to_string(gpGame ? gpGame->ComputeGoldIncome(gOverview.player, 1) : 0);
  window->SendCommand(WIDGET_CMD_SET_TEXT, OVERVIEW_ID_GOLD_INCOME,
                      reinterpret_cast<intptr_t>(income.c_str()));
  // No drawing yet, as the whole window is drawn once, below, after the side areas.
  SetOverviewPage(gOverview.page, false);
  DrawLeatherSideAreas();
  window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  // Covers the full screen width and not only the window, so that the side areas beside it appear
  // too.
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), kWindowHeight);
}

// Rows and headers go first because they are taken out of the window while it still exists, and
// the resource bar, which was built on the window, goes before it as well. The request code and
// town are left in place, since the hook reads them after this.
void EndKingdomOverview() {
  if (gpWindowManager) gpWindowManager->FadeOut(false);
  DestroyRows();
  DestroyHeaders();
  delete gOverview.resourceBar;
  gOverview.resourceBar = nullptr;
  delete gOverview.window;
  gOverview.window = nullptr;
  gOverview.pageSlider = nullptr;
}

// Runs the whole overview and returns when it is closed. The end step runs even if no window could
// be made, as it copes with null pointers.
void OpenKingdomOverview() {
  BeginKingdomOverview();
  if (gOverview.window) gOverview.window->RunModal(true);
  EndKingdomOverview();
}

namespace {
// The form the map's command table expects: the return value says what was asked for and the
// parameter receives the town id. Both are read after the overview has ended, which leaves them
// untouched.
int KingdomOverviewOfMap(int& town) {
  OpenKingdomOverview();
  town = gOverview.requestTown;
  return gOverview.requestCode;
}
}  // namespace

// Connects the overview to the adventure map's commands. It only stores a function pointer, so
// calling it again does no harm.
void InstallKingdomOverviewHooks() {
  gAdvCommandServices.kingdomOverview = KingdomOverviewOfMap;
}
