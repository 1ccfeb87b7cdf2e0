/*
 * Builds the pop-ups that sum up a hero, a town, a garrison or a creature stack, with more widgets
 * the more the viewer may know. The hero, town and garrison windows gather their widgets through
 * WidgetList and link them together at the end; the town and garrison then add their army row,
 * which attaches its own widgets. The creature pop-up is a dialog box instead and hands over its
 * widgets one by one. Texts pass through the single gTextBuffer, so a widget must have copied its
 * text before the next one is formatted.
 */
#include "screens/quickwindows.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "adventure/adventuremapwindow.h"
#include "adventure/bottomview.h"
#include "adventure/quickviews.h"
#include "base/format.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kTinyFont = "tiny.fnt";
constexpr int32_t kPopupTextColour = 4;
constexpr int32_t kCreatureTextColour = 1;
constexpr int kHeroQuantityForm = 0;
constexpr int kCreatureQuantityForm = 1;
// An exact creature pop-up counts in thousands from here on.
constexpr int32_t kCreatureThousands = 1000;
// The disguise levels: below 2 the counts are real; 3 takes the strongest kind of the owner's faction
// among the kinds that belong to one.
constexpr int kDisguiseCountsHidden = 2;
constexpr int kDisguiseFaction = 3;
constexpr int kLastFactionKind = 117;
constexpr int kMaxTownLevel = 3;

// The 32 x 32 icon of each army slot; the count lies 34 pixels below it.
constexpr int32_t kSlotX[ARMY_SLOTS] = {45, 81, 117, 27, 63, 99, 135};
// Slots 0 to 2 form the upper row and 3 to 6 the lower. Both rows step by 36 pixels, the lower one
// starting half a step (18) further left.
constexpr int32_t kSlotY[ARMY_SLOTS] = {84, 84, 84, 132, 132, 132, 132};
constexpr int32_t kSlotSize = 32;
// An upper count starts at 84 + 34 = 118 and is at most 13 pixels high, so it ends at 131, just
// above the lower icons at 132.
constexpr int32_t kCountOffset = 34;
constexpr int32_t kSkillX[PRIMARY_SKILL_COUNT] = {74, 101, 129, 157};

// Narrows to the 16-bit parameters of the widget constructors. The value must fit; the id -1
// survives unchanged.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// The offset keeps the pop-up in the same place relative to the centred base screen: an enlarged
// width of 1024 gives (1024 - 800) / 2 + 200 = 312.
int32_t PopupX() {
  return (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + QUICK_VIEW_X;
}

// Copies a text into the shared buffer, cut at its end, and answers the buffer.
const char* IntoTextBuffer(const std::string& text) {
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  return gTextBuffer;
}

// Formats into a local string first, so gTextBuffer is written only once the result is complete.
// The answer holds until the next text goes into the buffer.
const char* FormattedIntoTextBuffer(const char* format, std::initializer_list<FormatArg> args) {
  std::string text;
  FormatChecked(text, format, args);
  return IntoTextBuffer(text);
}

// Only the kind decides, not the count: a slot with a valid kind and count 0 is occupied. The
// disguised army relies on this, since its hidden counts are 0.
bool Occupied(const type_army& army, int slot) {
  return IsCreatureKind(army.kind[slot]);
}

bool HasCreature(const type_army& army) {
  for (int slot = 0; slot < ARMY_SLOTS; ++slot)
    if (Occupied(army, slot)) return true;
  return false;
}

// Without a running game player 0 stands in, so callers always get an index to colour with.
int LocalPlayer() {
  return gpGame ? gpGame->GetLocalPlayer() : 0;
}

// Builds widgets into a window's vector; the window links them once all are made (a null entry, a
// widget that could not be made, ends the program there).
class WidgetList {
 public:
  explicit WidgetList(heroWindow& window) : window_(window) {}

  textWidget* Text(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, const char* font,
                   int32_t colour, int32_t id, int32_t alignment) {
    return Keep(new (std::nothrow)
                    textWidget(I16(x), I16(y), I16(w), I16(h), text, font, colour, I16(id), alignment, 0, 0));
  }
  iconWidget* Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                   int32_t frame) {
    iconWidget* icon = Keep(new (std::nothrow) iconWidget(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0,
                                                          0, false, 0, ICON_MODE_CORNER));
    // A null icon is already in the window's vector for the linking step to find; only the call on
    // it has to be skipped here.
    if (icon) icon->SetFrame(frame);
    return icon;
  }
  bitmapBorder* Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* name) {
    return Keep(new (std::nothrow) bitmapBorder(I16(x), I16(y), I16(w), I16(h), I16(id), name));
  }

 private:
  template <typename W>
  W* Keep(W* w) {
    window_.widgets.push_back(w);
    return w;
  }
  heroWindow& window_;
};

// Serves both destructors. A widget is taken out of the window before it is deleted, and the
// vector is cleared so that the base destructor meets no freed pointers.
void DeleteWidgets(heroWindow& window) {
  for (widget* w : window.widgets) {
    window.RemoveWidget(w);
    delete w;
  }
  window.widgets.clear();
}

// The background in the colours of the owner, or of the local player for nobody's hero or town.
void AddColouredBackground(WidgetList& list, const char* name, int owner) {
  bitmapBorder* background =
      list.Bitmap(0, 0, QUICK_VIEW_WIDTH, QUICK_VIEW_HEIGHT, QUICK_ID_BACKGROUND, name);
  if (background) background->SetPlayerColour(IsPlayerIndex(owner) ? owner : LocalPlayer());
}

// A level below 0 is the lowest.
int HeroLevel(int level) {
  return std::max(level, 0);
}

// Unlike a hero's level, one that is too high reveals the least: 4 becomes 0 here, while HeroLevel
// leaves 4 alone and the hero pop-up then shows everything.
int TownLevel(int level) {
  return level < 0 || level > kMaxTownLevel ? 0 : level;
}

int CreatureValue(int kind) {
  // No range check here: callers pass only kinds that Occupied accepted or that come from the loop
  // over 0 to kLastFactionKind.
  return gCreatureTable[kind].armyValue;
}

// The strongest kind among the army's occupied slots, the earlier slot winning a tie; -1 for none.
int StrongestInArmy(const type_army& army) {
  int best = -1;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (!Occupied(army, slot)) continue;
    // The test for -1 has to come first, as it keeps CreatureValue from reading before the table.
    // The strict comparison lets the earlier slot keep a tie.
    if (best < 0 || CreatureValue(army.kind[slot]) > CreatureValue(best)) best = army.kind[slot];
  }
  return best;
}

// The strongest kind of the faction among the kinds that belong to a faction, the lowest winning a tie;
// -1 for none.
int StrongestOfFaction(int faction) {
  int best = -1;
  for (int kind = 0; kind <= kLastFactionKind; ++kind) {
    if (gCreatureTable[kind].faction != faction) continue;
    if (best < 0 || CreatureValue(kind) > CreatureValue(best)) best = kind;
  }
  return best;
}

// The silo's resource icons: one at (15, 92), 22 x 18; two at (15, 86) and (15, 98), 20 x 18.
void AddSiloResources(WidgetList& list, const type_town& town) {
  // The faction is checked because it indexes the silo table below.
  if (!town.Usable(BUILDING_RESOURCE_SILO) || town.faction < 0 || town.faction >= TOWN_FACTIONS) return;
  int resources[2];
  int count = 0;
  // Stops before gold and after two finds, which is all the array holds.
  for (int r = 0; r < RESOURCE_GOLD && count < 2; ++r)
    if (gResourceSiloOutput[town.faction][r]) resources[count++] = r;
  for (int i = 0; i < count; ++i) {
    const int32_t y = count == 1 ? 92 : 86 + 12 * i;
    list.Icon(15, y, count == 1 ? 22 : 20, 18, QUICK_ID_RESOURCE, "smalres.def", resources[i]);
  }
}

}  // namespace

type_army QuickHeroArmy(const type_hero& hero) {
  type_army shown;
  const int disguise = hero.spell4Effect;
  // Stays -1 when no substitute kind applies or none is found; the loop below then keeps the
  // slots' own kinds.
  int kind = -1;
  if (disguise >= 0 && disguise < kDisguiseFaction) {
    kind = StrongestInArmy(hero.army);
  } else if (disguise == kDisguiseFaction) {
    // The owner indexes the set-up's town choices, so it is checked first. Without an owner or a
    // game the faction is -1.
    const int faction = IsPlayerIndex(hero.owner) && gpGame ? gpGame->setup.townChoice[hero.owner] : -1;
    kind = StrongestOfFaction(faction);
  }
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (!Occupied(hero.army, slot)) continue;
    // The substitute replaces the kind in each occupied slot but does not merge stacks: at level
    // 1, 20 weak and 5 strong creatures show as stacks of 20 and 5 of the strong kind.
    shown.kind[slot] = kind >= 0 ? kind : hero.army.kind[slot];
    shown.count[slot] = disguise < kDisguiseCountsHidden ? hero.army.count[slot] : 0;
  }
  return shown;
}

const char* QuickCreatureNameText(bool exact, int kind, int32_t count) {
  // The fixed 2 asks for the plural whatever the count, so a lone creature is not given away by
  // its singular name.
  if (!exact)
    return FormattedIntoTextBuffer("%s %s",
                                   {GetQuantityText(count, kCreatureQuantityForm), GetCreatureName(kind, 2)});
  // Whole thousands, rounded down: both 1000 and 1999 read "1k".
  if (count >= kCreatureThousands)
    return FormattedIntoTextBuffer("%dk %s", {count / kCreatureThousands, GetCreatureName(kind, 2)});
  return FormattedIntoTextBuffer("%d %s", {count, GetCreatureName(kind, count)});
}

// --- The hero ------------------------------------------------------------------------------------------

TQuickHeroWindow::TQuickHeroWindow(const type_hero& hero, int level)
    : heroWindow(PopupX(), QUICK_VIEW_Y, QUICK_VIEW_WIDTH, QUICK_VIEW_HEIGHT, QUICK_VIEW_FLAGS) {
  // Clamps only from below, so the tests further down use >= and a level above 2 counts as 2.
  level = HeroLevel(level);
  WidgetList list(*this);
  AddColouredBackground(list, "heroqvbk.pcx", hero.owner);
  // A portrait index from a saved game outside the table shows no portrait.
  const char* portrait =
      hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
  list.Bitmap(12, 13, 58, 64, QUICK_ID_PORTRAIT, portrait);
  list.Text(75, 13, 107, 17, IntoTextBuffer(hero.name), kSmallFont, kPopupTextColour, QUICK_ID_NAME, 0);
  if (level >= 2) {
    for (int skill = 0; skill < PRIMARY_SKILL_COUNT; ++skill)
      list.Text(kSkillX[skill], 62, 23, 16, FormattedIntoTextBuffer("%d", {hero.GetPrimarySkill(skill)}),
                kSmallFont, kPopupTextColour, QUICK_ID_FIRST_SKILL + skill, FONT_CENTRE);
    list.Text(154, 104, 27, 13, FormattedIntoTextBuffer("%d", {static_cast<int>(hero.spellPoints)}),
              kTinyFont, kPopupTextColour, QUICK_ID_SPELL_POINTS, FONT_CENTRE);
    // Adding 3 turns a signed value into a frame number: -3 picks frame 0 and 0 picks frame 3.
    // Luck below works the same way.
    list.Icon(14, 86, 22, 12, QUICK_ID_MORALE, "imrl22.def", hero.GetMorale(true) + 3);
    list.Icon(14, 103, 22, 12, QUICK_ID_LUCK, "ilck22.def", hero.GetLuck(nullptr, false, true) + 3);
  }
  // Testing the real army is enough, because a disguise changes kinds and counts but never which
  // slots are occupied.
  if (level >= 1 && HasCreature(hero.army)) {
    const type_army shown = QuickHeroArmy(hero);
    // Icon and count take ids in turn, and empty slots use none: the first stack shown gets 2011
    // and 2012, the second 2013 and 2014, wherever they stand in the army.
    int32_t id = QUICK_ID_HERO_ARMY;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      if (!Occupied(shown, slot)) continue;
      // Creature frames start at 2 in this sprite, so kind 0 draws frame 2. The town's army row
      // and the creature portrait use the same offset.
      list.Icon(kSlotX[slot], kSlotY[slot], kSlotSize, kSlotSize, id++, "cprsmall.def", shown.kind[slot] + 2);
      const char* count = level == 1 ? IntoTextBuffer(GetQuantityText(shown.count[slot], kHeroQuantityForm))
                                     : IntoTextBuffer(BottomPanelCountText(shown.count[slot]));
      list.Text(kSlotX[slot], kSlotY[slot] + kCountOffset, kSlotSize, 11, count, kTinyFont, kPopupTextColour,
                id++, FONT_CENTRE);
    }
  }
  LinkWidgets();
}

TQuickHeroWindow::~TQuickHeroWindow() {
  DeleteWidgets(*this);
}

// --- The town and the garrison -------------------------------------------------------------------------

TQuickTownWindow::TQuickTownWindow(type_town& town, int level)
    : heroWindow(PopupX(), QUICK_VIEW_Y, QUICK_VIEW_WIDTH, QUICK_VIEW_HEIGHT, QUICK_VIEW_FLAGS) {
  level = TownLevel(level);
  WidgetList list(*this);
  AddColouredBackground(list, "townqvbk.pcx", town.owner);
  list.Icon(12, 13, 58, 64, QUICK_ID_PORTRAIT, "itpt.def", town.PortraitFrame());
  list.Text(75, 12, 107, 16, IntoTextBuffer(town.name), kSmallFont, kPopupTextColour, QUICK_ID_NAME, 0);
  // Equality is enough, since TownLevel has already cut the level to 0..3.
  if (level == kMaxTownLevel) {
    list.Icon(76, 42, 34, 34, QUICK_ID_HALL, "itmtls.def", town.HallFrame());
    if (town.garrisonHero >= 0) list.Bitmap(158, 86, 22, 30, QUICK_ID_GARRISON_HERO, "townqkgh.pcx");
    AddSiloResources(list, town);
    list.Text(153, 65, 27, 11, FormattedIntoTextBuffer("%d", {town.GetDailyGold(true)}), kTinyFont,
              kPopupTextColour, QUICK_ID_DAILY_GOLD, FONT_CENTRE);
  }
  list.Icon(114, 42, 34, 34, QUICK_ID_FORT, "itmcls.def", town.FortFrame());
  // Linking comes before the army row, because AddArmyRow attaches its own widgets; the other way
  // round they would be in the vector already and be linked twice.
  LinkWidgets();
  AddArmyRow(town.GetGarrisonArmy(), level);
}

// Makes only the empty frame. ConstructForGarrison adds the contents, which lets it answer null
// when there is no memory for the window.
TQuickTownWindow::TQuickTownWindow()
    : heroWindow(PopupX(), QUICK_VIEW_Y, QUICK_GARRISON_WIDTH, QUICK_GARRISON_HEIGHT, QUICK_VIEW_FLAGS) {}

TQuickTownWindow::~TQuickTownWindow() {
  DeleteWidgets(*this);
}

// The caller owns the window it gets. As with a town, the title and background are linked before
// the army row is added.
TQuickTownWindow* TQuickTownWindow::ConstructForGarrison(const type_map_garrison& garrison, int level) {
  auto* window = new (std::nothrow) TQuickTownWindow();
  if (!window) return nullptr;
  level = TownLevel(level);
  WidgetList list(*window);
  list.Bitmap(0, 0, QUICK_VIEW_WIDTH, QUICK_VIEW_HEIGHT, QUICK_ID_BACKGROUND, "townqvbk.pcx");
  list.Text(77, 13, 110, 24, IntoTextBuffer(TextOrEmpty(gObjectNames[QUICK_GARRISON_TITLE])), kSmallFont,
            kPopupTextColour, QUICK_ID_NAME, 0);
  window->LinkWidgets();
  window->AddArmyRow(garrison.army, level);
  return window;
}

void TQuickTownWindow::AddArmyRow(const type_army& army, int level) {
  // Clamped again because this method is public and may get a level no constructor has checked.
  // Clamping twice changes nothing.
  level = TownLevel(level);
  if (level < 1 || !HasCreature(army)) return;
  // Marks where the new widgets begin, so the loop at the end attaches only those and not the ones
  // linked before.
  const size_t first = widgets.size();
  WidgetList list(*this);
  int32_t id = QUICK_ID_TOWN_ARMY;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (!Occupied(army, slot)) continue;
    const int32_t x = kSlotX[slot], y = kSlotY[slot];
    list.Icon(x, y, kSlotSize, kSlotSize, id++, "cprsmall.def", army.kind[slot] + 2);
    // Only the quantity word uses up an id: at level 2 the icons get 2009, 2011, 2013 and so on,
    // at levels 1 and 3 they get 2009, 2010, 2011.
    if (level == 2)
      list.Text(x, y + kCountOffset, kSlotSize, 13,
                IntoTextBuffer(GetQuantityText(army.count[slot], kHeroQuantityForm)), kTinyFont,
                kPopupTextColour, id++, FONT_CENTRE);
    else if (level == kMaxTownLevel)
      list.Text(x, y + kCountOffset, kSlotSize, 13, IntoTextBuffer(BottomPanelCountText(army.count[slot])),
                kTinyFont, kPopupTextColour, -1, FONT_CENTRE);
  }
  for (size_t i = first; i < widgets.size(); ++i) {
    // A failed allocation leaves a null in the vector, so each entry is tested before it reaches
    // AddWidget.
    if (!widgets[i]) {
      OutOfMemory();
      return;
    }
    AddWidget(widgets[i]);
  }
}

// --- The creature stack --------------------------------------------------------------------------------

TQuickCreatureWindow::TQuickCreatureWindow(bool exact, int kind, int32_t count, int disposition,
                                           int32_t gold) {
  const int32_t x = (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2;
  this->x = x;
  this->y = 0;
  LayoutFrame(x, 0, QUICK_CREATURE_SIZE, QUICK_CREATURE_SIZE);
  flags = QUICK_VIEW_FLAGS;
  const int32_t player = LocalPlayer();
  // The loop addresses the frame's parts by id, so the frame must have been laid out first.
  for (int32_t id = firstFrameId; id <= lastId; ++id) SendCommand(WIDGET_CMD_PLAYER_COLOUR, id, player);
  // Reports a failed allocation and passes the pointer on, so that the caller can skip Own for a
  // null.
  auto check = [](widget* w) {
    if (!w) OutOfMemory();
    return w;
  };
  // A kind outside the creature table has no picture of its own: the sprite shows none.
  if (IsCreatureKind(kind)) {
    auto* portrait = new (std::nothrow) iconWidget(99, 26, 58, 64, I16(QUICK_ID_CREATURE_PORTRAIT),
                                                   "TwCrPort.def", 0, 0, false, 0, ICON_MODE_CORNER);
    if (check(portrait)) {
      portrait->SetFrame(kind + 2);
      Own(portrait);
    }
  }
  auto* name =
      new (std::nothrow) textWidget(16, 110, 224, 36, QuickCreatureNameText(exact, kind, count), kSmallFont,
                                    kCreatureTextColour, I16(QUICK_ID_CREATURE_TEXT), FONT_CENTRE, 0, 0);
  if (check(name)) Own(name);
  // Ends here for an inexact view. The range test also guards the index into the four disposition
  // texts below.
  if (!exact || disposition < 0 || disposition > 3) return;
  const int entry = QUICK_DISPOSITION_TEXTS[disposition];
  std::string line;
  // Only this disposition's text takes the gold amount: 3 formats entry 245 with it, while 0 uses
  // entry 246 as it stands.
  if (disposition == 3)
    FormatGeneralText(line, entry, {gold});
  else
    line = GeneralText(entry);
  auto* reaction =
      new (std::nothrow) textWidget(16, 156, 224, 74, IntoTextBuffer(line), kSmallFont, kCreatureTextColour,
                                    I16(QUICK_ID_CREATURE_TEXT), FONT_CENTRE, 0, 0);
  if (check(reaction)) Own(reaction);
}

void ShowQuickViewUntilClick(heroWindow& window) {
  // Without a window manager this returns at once and nothing is shown.
  if (gpWindowManager) gpWindowManager->WaitForClick(&window);
}

void InstallQuickViewScreens() {
  InstallQuickViewHooks();
  // Set after the hooks are installed, so that this wait is the one left in place.
  gQuickViewServices.show = ShowQuickViewUntilClick;
}
