/*
 * Builds the adventure screen's window and keeps its hero and town lists, buttons, radar, status
 * line and bottom panel in step with the game. The constructor creates the widgets, and later
 * calls mostly find them again by id. List updates turn a visible slot into a hero or town through
 * HeroOfSlot and TownOfSlot, which add the scroll positions firstHeroSlot and firstTownSlot, then
 * store the result in the widgets before drawing. The mouse handlers use the same lookups, so
 * status text and popups agree with the lists, and they take other help from a table row chosen by
 * widget id.
 */
#include "adventure/adventuremapwindow.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adventure/advchat.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "adventure/resourcedisplay.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/texeltexture.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

// While this is not zero, HeroOfSlot and TownOfSlot answer -1, so slots turn empty at their next
// update and the mouse finds no hero or town in them.
int32_t gListsConcealed = 0;

namespace {

constexpr int32_t kScreenHeight = 600;
constexpr int16_t kMapViewHeight = 544;
constexpr int kHeroNameText = 16;
// The array text lines of the town kinds' names, by faction.
constexpr int kTownKindFirstLine = 23;
constexpr const char* kEmptySlot = "hpsxxx.pcx";
constexpr const char* kSelectedSlot = "hpsyyy.pcx";
// The sleep button's art and key while awake / asleep; the level button's by level.
constexpr const char* kSleepArt[2] = {"iam005.def", "iam011.def"};
constexpr int32_t kSleepKey[2] = {'z', 'w'};
constexpr const char* kLevelArt[2] = {"iam010.def", "iam003.def"};

void DefaultShowHelpPopup(const char* text, int32_t x, int32_t y) {
  ShowNormalDialog(text, DIALOG_MODE_POPUP, x, y, -1, 0, -1, 0, 0, 0, -1);
}

// One log line per kind of bad record behind a list slot.
void LogOnce(bool& said, const char* what, int value) {
  // Lists are updated again and again, so without the flag one bad record would fill the log.
  if (said) return;
  said = true;
  vorlix_logMessage(3, "adventure window: %s (%d); the slot shows empty\n", what, value);
}
// The flags are never cleared. A bad town id and a bad faction share gSaidTown, and both portrait
// checks share gSaidPortrait, so the first of a pair silences the other.
bool gSaidHero = false;
bool gSaidPortrait = false;
bool gSaidTown = false;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// A hero slot: the portrait, and over it the selection frame while the slot holds the selected hero.
class HeroSlotBorder : public bitmapBorder {
 public:
  HeroSlotBorder(int16_t x, int16_t y, int16_t id) : bitmapBorder(x, y, 48, 32, id, kEmptySlot) {
    selection = ResourceManager::GetBitmap8(kSelectedSlot);
  }
  // Gives back the frame bitmap that the constructor obtained from the resource manager.
  ~HeroSlotBorder() override { ResourceManager::Release(selection); }
  void Draw() override {
    if (!(flags & WIDGET_DRAWN)) return;
    bitmapBorder::Draw();
    if (selected && selection && screenBitmap)
      selection->DrawToBitmap(0, 0, width, height, screenBitmap, ScreenX(), ScreenY(), true);
  }
  Bitmap816* selection = nullptr;
  // Draw only reads this flag; UpdateHeroSlot and MarkSelectedListSlots write it, and a change
  // shows at the next draw.
  bool selected = false;
};

// A town slot: the town's own frame and, while it holds the selected town, the selection frame (frame 1, a
// rim around a clear middle) over it, on every draw, so that the player still sees which town is chosen.
class TownSlotIcon : public iconWidget {
 public:
  TownSlotIcon(int16_t x, int16_t y, int16_t id)
      : iconWidget(x, y, 48, 32, id, "itpa.def", 0, 0, false, 0, ICON_MODE_CORNER) {}
  void Draw() override {
    iconWidget::Draw();
    if (!selected) return;
    // The base class draws whatever the frame field names, so the rim is put there for a second
    // pass. Without the restoring step the slot would lose its town's picture.
    const int32_t townFrame = frame;
    frame = kTownSelectionFrame;
    iconWidget::Draw();
    frame = townFrame;
  }
  // With frame 0 for an empty slot and frame 1 for the rim, the town pictures start at frame 2,
  // which UpdateTownSlot adds.
  static constexpr int32_t kTownSelectionFrame = 1;
  bool selected = false;
};

// Null without a game. A caller that gets a record back may therefore use gpGame without testing
// it again.
type_player* LocalPlayer() {
  return gpGame ? GetLocalPlayerRecord() : nullptr;
}

bool LocalIsHumanSeat() {
  return gpGame && gpGame->IsHumanSeat(gpGame->GetLocalPlayer()) != 0;
}

void SendFlags(heroWindow& window, int32_t id, bool set, int32_t bits) {
  window.SendCommand(set ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id, bits);
}

}  // namespace

// The help popup has a default from the start. The two quick views begin as null, so
// HandleRightClick tests them before calling.
AdventureWindowServices gAdventureWindowServices{DefaultShowHelpPopup, nullptr, nullptr};

// --- The rules ----------------------------------------------------------------------------------------

int MovementBarFrame(int32_t movement) {
  // Up to 2299 each frame stands for 100 points, rounded down: 99 gives frame 0 and 1560 gives 15.
  // After that the steps widen: 2300 starts frame 23, 2500 frame 24 and 2800 the last, frame 25.
  if (movement <= 0) return 0;
  if (movement < 2300) return movement / 100;
  if (movement < 2500) return 23;
  if (movement < 2800) return 24;
  return 25;
}

int SpellBarFrame(int32_t points) {
  // Up to 115 each frame stands for 5 points, rounded up, so that a single point already shows: 1
  // gives frame 1, 10 gives 2 and 115 gives 23. Frame 23 lasts to 144, frame 24 to 169, and 170 or
  // more gives 25.
  if (points <= 0) return 0;
  if (points < 116) return (points + 4) / 5;
  if (points < 145) return 23;
  if (points < 170) return 24;
  return 25;
}

int ListFirstSlotFor(int requested, int first, int count) {
  // A negative request, or one for an entry already in view, leaves the list where it is.
  if (requested < 0 || (requested >= first && requested < first + ADV_LIST_SLOTS)) return first;
  // The requested entry becomes the top row unless that would leave rows empty at the end. With
  // five slots and eight entries, a request for 6 gives 3, which shows entries 3 to 7. A list
  // shorter than the slots gives a negative limit, which the outer max turns into 0.
  return std::max(0, std::min(requested, count - ADV_LIST_SLOTS));
}

// The row is relative to ADV_HELP_FIRST_ROW, and -1 means that the widget has no help text.
int AdventureWindowHelpRow(int32_t id) {
  if (id == ADV_WIDGET_RADAR) return 0;
  if (id == ADV_WIDGET_BOTTOM_PANEL) return 1;
  // The ids in this range follow the order of the help table, so reordering them would attach the
  // wrong texts.
  if (id >= ADV_WIDGET_KINGDOM && id <= ADV_WIDGET_HERO_DOWN) return 2 + (id - ADV_WIDGET_KINGDOM);
  // The range takes in the portraits, movement bars and spell bars, which therefore share one row.
  if (id >= ADV_WIDGET_HERO_SLOT && id < ADV_WIDGET_TOWN_UP) return 14;
  if (id == ADV_WIDGET_TOWN_UP) return 15;
  if (id == ADV_WIDGET_TOWN_DOWN) return 16;
  if (id >= ADV_WIDGET_TOWN_SLOT && id < ADV_WIDGET_TOWN_SLOT + ADV_LIST_SLOTS) return 17;
  if (id == ADV_WIDGET_STATUS) return 26;
  // The resource bar: amounts 1001-1007 and their click areas 1009-1015 name the resources (gold, 1007
  // and 1015, has row 18), the date 1008 row 25.
  if (id == 1007 || id == 1015) return 18;
  if (id >= 1001 && id <= 1006) return 19 + (id - 1001);
  // An amount and its click area get the same row: 1003 and 1011 both give 21.
  if (id >= 1009 && id <= 1014) return 19 + (id - 1009);
  if (id == 1008) return 25;
  return -1;
}

void AdventureHelpBoxPlace(int32_t viewColumns, int32_t width, int32_t height, int32_t& x, int32_t& y) {
  // A column is 32 pixels wide, and the box ends 16 pixels short of the last column's right edge.
  // With 18 columns, a box of 300 by 200 lands at x = 576 - 300 - 16 = 260 and y = 200 - 10 = 190.
  x = 32 * viewColumns - width - 16;
  y = (kScreenHeight - height) / 2 - 10;
}

// --- Construction ---------------------------------------------------------------------------------------

TAdventureMapWindow::TAdventureMapWindow() : heroWindow(0, 0, vorlix_getEnlargedWidth(), kScreenHeight, 0) {
  // The side panel's positions are counted back from the right edge, so on a wider screen the map
  // view grows and the panel keeps its layout.
  const int32_t w = vorlix_getEnlargedWidth();
  // Whatever goes through here lands in the widgets list, which the destructor deletes; pointers
  // kept elsewhere, such as statusLine, do not own anything.
  auto add = [this](widget* made) {
    if (!made) OutOfMemory();
    widgets.push_back(made);
    return made;
  };
  auto commandButton = [&](int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, const char* art,
                           int32_t key) {
    add(new button(I16(x), I16(y), I16(width), I16(height), I16(id), art, 0, 1, 0, key));
  };
  add(new bitmapBorder(8, 8, I16(w - 208), kMapViewHeight, I16(ADV_WIDGET_MAP_VIEW), nullptr));
  add(new border(I16(w - 170), 26, ADV_RADAR_SIZE, ADV_RADAR_SIZE, I16(ADV_WIDGET_RADAR), WIDGET_TYPE_FRAME));
  radarTexture = vorlix_createTexelTexture(ADV_RADAR_SIZE, ADV_RADAR_SIZE, "RadarTex");
  VORLIX_ASSERT_TEXT(radarTexture != NULL, "RadarTex != NULL");
  // The trailing parentheses zero the buffer, so an upload made before the radar is painted sends
  // defined pixels.
  radarBuffer = new uint32_t[static_cast<size_t>(ADV_RADAR_SIZE) * ADV_RADAR_SIZE]();
  radarPalette = ResourceManager::GetPalette("game.pal");
  add(new border(I16(w - 195), 389, 188, 182, I16(ADV_WIDGET_BOTTOM_PANEL), WIDGET_TYPE_FRAME));
  commandButton(w - 121, 196, 32, 32, ADV_WIDGET_KINGDOM, "iam002.def", 'k');
  commandButton(w - 89, 196, 32, 32, ADV_WIDGET_LEVEL, kLevelArt[0], 'u');
  commandButton(w - 121, 228, 32, 32, ADV_WIDGET_QUEST_LOG, "iam004.def", 'q');
  commandButton(w - 89, 228, 32, 32, ADV_WIDGET_SLEEP, kSleepArt[0], kSleepKey[0]);
  commandButton(w - 121, 260, 32, 32, ADV_WIDGET_MOVE, "iam006.def", 'm');
  commandButton(w - 89, 260, 32, 32, ADV_WIDGET_SPELL, "iam007.def", 'c');
  commandButton(w - 121, 292, 32, 32, ADV_WIDGET_ADVENTURE_OPTIONS, "iam008.def", 'a');
  commandButton(w - 89, 292, 32, 32, ADV_WIDGET_SYSTEM_OPTIONS, "iam009.def", 'o');
  commandButton(w - 121, 324, 64, 32, ADV_WIDGET_NEXT_HERO, "iam000.def", 'h');
  commandButton(w - 121, 356, 64, 32, ADV_WIDGET_END_TURN, "iam001.def", 'e');
  commandButton(w - 191, 196, 64, 16, ADV_WIDGET_HERO_UP, "iam012.def", 0);
  commandButton(w - 191, 372, 64, 16, ADV_WIDGET_HERO_DOWN, "iam013.def", 0);
  // The rows begin at 212, where the up button (196 plus 16) ends, and are 32 pixels apart.
  for (int n = 0; n < ADV_LIST_SLOTS; ++n)
    add(new HeroSlotBorder(I16(w - 183), I16(212 + 32 * n), I16(ADV_WIDGET_HERO_SLOT + n)));
  // A bar covers w - 190 to w - 183, and the portrait starts at w - 183. They share that one
  // column, which is why UpdateHeroSlot draws a selected portrait twice.
  for (int n = 0; n < ADV_LIST_SLOTS; ++n)
    add(new iconWidget(I16(w - 190), I16(213 + 32 * n), 8, 32, I16(ADV_WIDGET_MOVEMENT_BAR + n), "imobil.def", 0, 0,
                       false, 0, ICON_MODE_CORNER));
  for (int n = 0; n < ADV_LIST_SLOTS; ++n)
    add(new iconWidget(I16(w - 134), I16(213 + 32 * n), 8, 32, I16(ADV_WIDGET_SPELL_BAR + n), "imana.def", 0, 0,
                       false, 0, ICON_MODE_CORNER));
  commandButton(w - 53, 196, 48, 16, ADV_WIDGET_TOWN_UP, "iam014.def", 0);
  commandButton(w - 53, 372, 48, 16, ADV_WIDGET_TOWN_DOWN, "iam015.def", 0);
  for (int n = 0; n < ADV_LIST_SLOTS; ++n)
    add(new TownSlotIcon(I16(w - 53), I16(212 + 32 * n), I16(ADV_WIDGET_TOWN_SLOT + n)));
  statusLine = static_cast<textWidget*>(add(new bitmapBackedTextWidget(
      8, 556, I16(w - 208), 18, "", "smalfont.fnt", 1, I16(ADV_WIDGET_STATUS), FONT_CENTRE, 0, 0, "AdRollvr.pcx")));
  // Presses on the text over the map are the map's: the area takes no hit tests.
  widget* area = add(new textWidget(54, 100, I16(w - 280), 440, "", "medfont.fnt", 1, I16(ADV_WIDGET_TEXT_AREA),
                                    0, 0, 0));
  area->flags |= WIDGET_NO_HIT_TEST;
  // The chat line stays hidden until the chat opens (the chat's own handling shows and focuses it).
  add(new CAdventurMapChatEdit(8, 556, I16(w - 208), 18, I16(ADV_WIDGET_CHAT)));
  LinkWidgets();
  for (widget* made : widgets) {
    const int row = AdventureWindowHelpRow(made->id);
    if (row >= 0) {
      const type_help_text help = HelpText(ADV_HELP_FIRST_ROW + row);
      made->SetHelpTexts(help.status, help.rightClick, false);
    }
  }
  // The bar keeps its widgets in a list of its own, so the loop above does not reach them and they
  // need a second one for their help texts.
  resourceBar = new TResourceDisplay(this, false, true);
  for (widget* made : resourceBar->widgets) {
    const int row = AdventureWindowHelpRow(made->id);
    if (row >= 0) {
      const type_help_text help = HelpText(ADV_HELP_FIRST_ROW + row);
      made->SetHelpTexts(help.status, help.rightClick, false);
    }
  }
}

void TAdventureMapWindow::UploadRadarRows(int32_t first, int32_t last) {
  // The texture holds nothing of the buffer until the first upload, so that one sends every row,
  // whatever range was asked for.
  if (!radarUploaded) {
    first = 0;
    last = ADV_RADAR_SIZE - 1;
  }
  first = std::max(first, int32_t{0});
  last = std::min(last, ADV_RADAR_SIZE - 1);
  if (first > last) return;
  // Both ends are included, so rows 10 to 12 make three. A row is 4 bytes for each pixel, the size
  // of a buffer element.
  vorlix_uploadTexelRows(radarTexture, radarBuffer, 4 * ADV_RADAR_SIZE, first, last - first + 1);
  radarUploaded = true;
}

TAdventureMapWindow::~TAdventureMapWindow() {
  // The bottom view and the resource bar go first, while the window's own widgets still exist.
  delete bottomView;
  bottomView = nullptr;
  delete resourceBar;
  resourceBar = nullptr;
  for (widget* w : widgets) {
    // The widget is taken out of the window before it is deleted, so that the base class, whose
    // destructor runs later, is not left with a dangling pointer.
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
  vorlix_destroyTexelTexture(radarTexture);
  radarTexture = nullptr;
  delete[] radarBuffer;
  radarBuffer = nullptr;
  ResourceManager::Release(radarPalette);
  radarPalette = nullptr;
}

void TAdventureMapWindow::SetWidgetsSuspended(bool suspended) {
  // Suspension uses a flag of its own and not WIDGET_DISABLED, so a button that was disabled
  // before is still disabled afterwards.
  for (widget* w : widgets)
    w->SendCommand(suspended ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, WIDGET_WITHDRAWN);
  if (resourceBar)
    for (widget* w : resourceBar->widgets)
      w->SendCommand(suspended ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, WIDGET_WITHDRAWN);
}

void TAdventureMapWindow::SetWidgetEnabled(int32_t id, bool enabled) {
  SendFlags(*this, id, !enabled, WIDGET_UPDATE_NOW | WIDGET_DISABLED);
}

// --- The lists ------------------------------------------------------------------------------------------

int TAdventureMapWindow::HeroOfSlot(int slot) const {
  // An answer of -1 covers a missing game, concealed lists, an unused slot and a bad record alike;
  // callers show or treat all of these as an empty slot.
  const type_player* local = LocalPlayer();
  if (!local || gListsConcealed || slot < 0 || slot >= ADV_LIST_SLOTS) return -1;
  // With firstHeroSlot at 2, slot 1 is the player's hero number 3, counted from 0. The index is
  // checked against the array size as well as heroCount, so a wrong count cannot lead past the
  // array.
  const int index = firstHeroSlot + slot;
  if (index < 0 || index >= local->heroCount || index >= PLAYER_MAX_HEROES) return -1;
  const int id = local->heroes[index];
  if (id < 0 || id >= HERO_COUNT) {
    LogOnce(gSaidHero, "a hero id outside the hero table", id);
    return -1;
  }
  return id;
}

int TAdventureMapWindow::TownOfSlot(int slot) const {
  const type_player* local = LocalPlayer();
  if (!local || gListsConcealed || slot < 0 || slot >= ADV_LIST_SLOTS) return -1;
  const int index = firstTownSlot + slot;
  if (index < 0 || index >= local->townCount || index >= PLAYER_MAX_TOWNS) return -1;
  const int id = local->towns[index];
  if (id < 0 || static_cast<size_t>(id) >= gpGame->towns.size()) {
    LogOnce(gSaidTown, "a town outside the town list", id);
    return -1;
  }
  // The faction is checked here because callers use it as an index: the status text adds it to the
  // first line of the town kind names.
  const int faction = gpGame->towns[static_cast<size_t>(id)].faction;
  if (faction < 0 || faction >= TOWN_FACTIONS) {
    LogOnce(gSaidTown, "a town faction outside the factions", faction);
    return -1;
  }
  return id;
}

void TAdventureMapWindow::UpdateHeroList(int slot, bool redraw, bool updateScreen) {
  // Without a human in the local seat the list keeps its scroll position and its contents.
  if (!LocalIsHumanSeat()) return;
  const type_player* local = LocalPlayer();
  const int count = local ? local->heroCount : 0;
  // The slot argument is a position in the player's whole hero list, not a row on the screen; -1
  // keeps the current scrolling.
  firstHeroSlot = ListFirstSlotFor(slot, firstHeroSlot, count);
  // The rows only take their new state here, because the whole window is drawn once below if a
  // redraw is wanted.
  for (int n = 0; n < ADV_LIST_SLOTS; ++n) UpdateHeroSlot(n, false, false);
  SendFlags(*this, ADV_WIDGET_HERO_UP, firstHeroSlot == 0, WIDGET_DISABLED);
  // The down arrow is off once the last hero is in view: with five slots, eight heroes and a first
  // slot of 3, 8 <= 8 disables it.
  SendFlags(*this, ADV_WIDGET_HERO_DOWN, count <= firstHeroSlot + ADV_LIST_SLOTS, WIDGET_DISABLED);
  if (redraw) {
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    MarkSelectedListSlots();
  }
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, width, kScreenHeight);
}

void TAdventureMapWindow::UpdateHeroSlot(int slot, bool redraw, bool updateScreen) {
  const type_player* local = LocalPlayer();
  // Here -1 stands for the selected hero's row. If that hero is scrolled out of view, or its index
  // is negative because it is not in the list, nothing is updated.
  if (slot == -1) {
    if (!local) return;
    const int index = local->FindHero(local->selectedHero);
    if (index < firstHeroSlot || index >= firstHeroSlot + ADV_LIST_SLOTS) return;
    slot = index - firstHeroSlot;
  }
  if (slot < 0 || slot >= ADV_LIST_SLOTS) return;
  auto* portrait = static_cast<HeroSlotBorder*>(GetWidget(ADV_WIDGET_HERO_SLOT + slot));
  auto* movement = static_cast<iconWidget*>(GetWidget(ADV_WIDGET_MOVEMENT_BAR + slot));
  auto* spells = static_cast<iconWidget*>(GetWidget(ADV_WIDGET_SPELL_BAR + slot));
  if (!portrait || !movement || !spells) return;
  const int id = HeroOfSlot(slot);
  const type_hero* hero = id >= 0 ? &gpGame->heroes[id] : nullptr;
  // This test must come before the next one, which uses the portrait as an index into the traits
  // table.
  if (hero && hero->portrait >= HERO_TRAITS_COUNT) {
    LogOnce(gSaidPortrait, "a portrait outside the hero traits", hero->portrait);
    hero = nullptr;
  }
  if (hero && !*gHeroTraitsTable[hero->portrait].smallPortrait.c_str()) {
    // A traits table without the hero's picture (not read, or a row without it) names no bitmap to load.
    LogOnce(gSaidPortrait, "a portrait without a small picture", hero->portrait);
    hero = nullptr;
  }
  widget* three[3] = {portrait, movement, spells};
  if (!hero) {
    portrait->SetBitmap(kEmptySlot);
    portrait->selected = false;
    movement->frame = 0;
    spells->frame = 0;
    // An empty slot takes no mouse input; the flag comes back below as soon as a hero fills the
    // slot.
    for (widget* w : three) w->flags = static_cast<uint16_t>(w->flags & ~WIDGET_MOUSE_SENSITIVE);
  } else {
    for (widget* w : three) w->flags |= WIDGET_MOUSE_SENSITIVE;
    portrait->SetBitmap(gHeroTraitsTable[hero->portrait].smallPortrait.c_str());
    portrait->selected = local && local->selectedHero == id;
    movement->frame = MovementBarFrame(hero->movementLeft);
    spells->frame = SpellBarFrame(hero->spellPoints);
  }
  if (redraw) {
    for (widget* w : three) w->Draw();
    // The portrait's left column lies under the movement bar's last one: the selection rim goes over it,
    // as the whole list draws it, so that the slot looks the same however it was drawn last.
    if (portrait->selected) portrait->Draw();
  }
  if (updateScreen && gpWindowManager)
    gpWindowManager->UpdateScreenRegion(width - 191, 212 + 32 * slot, 48, 32);
}

void TAdventureMapWindow::UpdateTownList(int slot, bool redraw, bool updateScreen) {
  if (!LocalIsHumanSeat()) return;
  const type_player* local = LocalPlayer();
  const int count = local ? local->townCount : 0;
  // Scrolling works as in the hero list, with a position in the player's whole town list.
  firstTownSlot = ListFirstSlotFor(slot, firstTownSlot, count);
  // UpdateTownSlot only changes the icons' state, so without a redraw the old pictures stay on the
  // screen.
  for (int n = 0; n < ADV_LIST_SLOTS; ++n) UpdateTownSlot(n);
  SendFlags(*this, ADV_WIDGET_TOWN_UP, firstTownSlot == 0, WIDGET_DISABLED);
  SendFlags(*this, ADV_WIDGET_TOWN_DOWN, count <= firstTownSlot + ADV_LIST_SLOTS, WIDGET_DISABLED);
  if (redraw) {
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    MarkSelectedListSlots();
  }
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, width, kScreenHeight);
}

void TAdventureMapWindow::UpdateTownSlot(int slot) {
  auto* icon = static_cast<TownSlotIcon*>(GetWidget(ADV_WIDGET_TOWN_SLOT + slot));
  if (!icon) return;
  const int id = TownOfSlot(slot);
  if (id < 0) {
    icon->frame = 0;
    icon->selected = false;
    icon->flags = static_cast<uint16_t>(icon->flags & ~WIDGET_MOUSE_SENSITIVE);
    return;
  }
  const type_town& town = gpGame->towns[static_cast<size_t>(id)];
  const type_player* local = LocalPlayer();
  icon->flags |= WIDGET_MOUSE_SENSITIVE;
  // A portrait frame of 5 becomes icon frame 7, past the empty picture and the selection rim.
  icon->frame = 2 + town.PortraitFrame();
  icon->selected = local && local->selectedTown == id;
}

// Answers from the flag stored at the last update, not from the player's record, so a selection
// changed since then does not show here yet. A missing icon counts as not selected.
bool TAdventureMapWindow::TownSlotSelected(int slot) {
  auto* icon = static_cast<TownSlotIcon*>(GetWidget(ADV_WIDGET_TOWN_SLOT + slot));
  return icon && icon->selected;
}

// Runs after a full draw and paints the chosen town and hero again, so that their rims lie above
// neighbouring widgets. It sets the selected flags but clears none; clearing is left to the slot
// updates.
void TAdventureMapWindow::MarkSelectedListSlots() {
  const type_player* local = LocalPlayer();
  if (!local) return;
  for (int n = 0; n < ADV_LIST_SLOTS; ++n) {
    const int town = TownOfSlot(n);
    // The test for a valid id keeps an empty slot, which is -1, from matching a selection that is
    // also -1.
    if (town >= 0 && town == local->selectedTown) {
      auto* icon = static_cast<TownSlotIcon*>(GetWidget(ADV_WIDGET_TOWN_SLOT + n));
      icon->selected = true;
      icon->Draw();
    }
    const int hero = HeroOfSlot(n);
    auto* portrait = static_cast<HeroSlotBorder*>(GetWidget(ADV_WIDGET_HERO_SLOT + n));
    if (portrait && hero >= 0 && hero == local->selectedHero) {
      portrait->selected = true;
      portrait->Draw();
    }
  }
}

void TAdventureMapWindow::ResetTownList() {
  // With the first slot already at 0, the request for entry 0 counts as in view and keeps it. The
  // reset holds even when UpdateTownList returns early because the seat is not human.
  firstTownSlot = 0;
  UpdateTownList(0, true, true);
}

// --- The buttons ----------------------------------------------------------------------------------------

void TAdventureMapWindow::UpdateQuestLogButton(bool updateScreen) {
  // The count stays 0 without a game or without a human in the local seat, and the button is then
  // disabled.
  int open = 0;
  if (gpGame) {
    const int local = gpGame->GetLocalPlayer();
    if (local >= 0 && local < MAX_PLAYERS && gpGame->IsHumanSeat(local))
      for (const type_quest& quest : gpGame->map.quests)
        if (((quest.acceptedPlayers >> local) & 1) && !quest.done) ++open;
  }
  SendFlags(*this, ADV_WIDGET_QUEST_LOG, open == 0, WIDGET_DISABLED);
  DrawWidgets(false, ADV_WIDGET_QUEST_LOG, ADV_WIDGET_QUEST_LOG);
  // The comma joins both calls under the one condition, so neither runs when the button is
  // missing.
  if (updateScreen)
    if (widget* quest = GetWidget(ADV_WIDGET_QUEST_LOG)) quest->RefreshScreen(), quest->RequestRedraw();
}

void TAdventureMapWindow::UpdateSleepButton(const type_hero* hero) {
  // This follows the player whose turn it is, not the local one, so the button goes off during a
  // computer player's turn.
  const bool human = gpCurrentPlayer && gpCurrentPlayer->IsHuman();
  SetWidgetEnabled(ADV_WIDGET_SLEEP, human && hero);
}

void TAdventureMapWindow::UpdateSpellButton(const type_hero* hero) {
  const bool human = gpCurrentPlayer && gpCurrentPlayer->IsHuman();
  // A hero without an owner leaves the button as it was, whereas a null hero disables it.
  if (hero && hero->owner < 0) return;
  SetWidgetEnabled(ADV_WIDGET_SPELL, human && hero);
}

void TAdventureMapWindow::SetLevelButton(int level) {
  // Repeated calls with the same level stop here, so the sprite is not set and drawn again for
  // nothing.
  if (level == lastLevel) return;
  lastLevel = level;
  auto* levelButton = static_cast<button*>(GetWidget(ADV_WIDGET_LEVEL));
  if (!levelButton) return;
  levelButton->SendCommand(WIDGET_CMD_SET_SPRITE, reinterpret_cast<intptr_t>(kLevelArt[level == 1 ? 1 : 0]));
  // The player's colour is sent after the sprite, so that the new picture gets it as well.
  levelButton->SendCommand(WIDGET_CMD_PLAYER_COLOUR, gpGame ? gpGame->GetLocalPlayer() : 0);
  levelButton->Draw();
  levelButton->SendCommand(WIDGET_CMD_SET_FLAGS, WIDGET_UPDATE_NOW);
}

void TAdventureMapWindow::SetSleepButtonState(bool asleep) {
  if (static_cast<int32_t>(asleep) == lastAsleep) return;
  lastAsleep = asleep;
  auto* sleep = static_cast<button*>(GetWidget(ADV_WIDGET_SLEEP));
  if (!sleep) return;
  sleep->SendCommand(WIDGET_CMD_SET_SPRITE, reinterpret_cast<intptr_t>(kSleepArt[asleep ? 1 : 0]));
  // The key changes along with the picture: assign leaves one key, 'w' while asleep and 'z' while
  // awake, so the other no longer triggers the button.
  sleep->hotKeys.assign(1, kSleepKey[asleep ? 1 : 0]);
  sleep->SendCommand(WIDGET_CMD_PLAYER_COLOUR, gpGame ? gpGame->GetLocalPlayer() : 0);
  sleep->Draw();
  sleep->SendCommand(WIDGET_CMD_SET_FLAGS, WIDGET_UPDATE_NOW);
}

void TAdventureMapWindow::ColourButtonsForPlayer(bool redraw) {
  const int local = gpGame ? gpGame->GetLocalPlayer() : 0;
  // The loop counts through the ids, so the command buttons must keep consecutive numbers for all
  // of them to be coloured.
  for (int32_t id = ADV_WIDGET_KINGDOM; id <= ADV_WIDGET_END_TURN; ++id) SendCommand(WIDGET_CMD_PLAYER_COLOUR, id, local);
  if (redraw) DrawWidgets(false, ADV_WIDGET_KINGDOM, ADV_WIDGET_END_TURN);
}

void TAdventureMapWindow::RedrawBottomPanel(bool updateScreen) {
  DrawWidgets(false, ADV_WIDGET_BOTTOM_PANEL, ADV_WIDGET_BOTTOM_PANEL);
  // The view draws over the panel's background, so it has to come second. The region refreshed
  // below is the panel's rectangle from the constructor.
  if (bottomView) bottomView->Draw(false);
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(width - 195, 389, 188, 182);
}

// --- Mouse ---------------------------------------------------------------------------------------------

void TAdventureMapWindow::SetStatusLine(const std::string& text) {
  // Drawing changes the bitmap, and the region update then brings just this line's rectangle to
  // the screen.
  if (!statusLine) return;
  statusLine->SetText(text.c_str());
  statusLine->Draw();
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(statusLine->ScreenX(), statusLine->ScreenY(), statusLine->width,
                                        statusLine->height);
}

const std::string& TAdventureMapWindow::StatusText() const {
  // The reference points into the widget, so its contents change with the next SetStatusLine; copy
  // it to keep the old text.
  return statusLine->text;
}

void TAdventureMapWindow::MouseMoveOverWidgets(int32_t x, int32_t y) {
  // The chat line lies exactly over the status line, so writing hover text while it has the focus
  // would paint over what is being typed.
  if (focusId == ADV_WIDGET_CHAT) return;
  const widget* under = WidgetAt(x, y);
  const int32_t id = under ? under->id : -1;
  // The text is built only when the pointer reaches another widget. New data under a resting
  // pointer appears after it has left and returned.
  if (id == lastHoverId) return;
  lastHoverId = id;
  std::string text;
  if (id >= ADV_WIDGET_HERO_SLOT && id < ADV_WIDGET_TOWN_UP) {
    // Portraits, movement bars and spell bars form three blocks of ids, and the remainder gives
    // the row in any of them: with five slots, offset 7 is row 2. This needs the blocks to follow
    // one another without gaps.
    const int hero = HeroOfSlot((id - ADV_WIDGET_HERO_SLOT) % ADV_LIST_SLOTS);
    if (hero >= 0) {
      const type_hero& h = gpGame->heroes[hero];
      // A class outside the table falls back to class 0, so the name lookup stays within bounds.
      const int heroClass = h.heroClass >= 0 && h.heroClass < HERO_CLASS_COUNT ? h.heroClass : 0;
      text = FormatGeneralText(kHeroNameText, {h.name, gHeroClassTable[heroClass].name.c_str()});
    }
  } else if (id >= ADV_WIDGET_TOWN_SLOT && id < ADV_WIDGET_TOWN_SLOT + ADV_LIST_SLOTS) {
    const int town = TownOfSlot(id - ADV_WIDGET_TOWN_SLOT);
    if (town >= 0) {
      const type_town& t = gpGame->towns[static_cast<size_t>(town)];
      text = std::string(t.name) + ", " + ArrayText(kTownKindFirstLine + t.faction);
    }
  } else if (id >= RESOURCE_BAR_ID_FIRST_AMOUNT && id <= RESOURCE_BAR_ID_LAST) {
    // These ids have help rows too, so this branch must stand before the general one for the
    // status line to be blank over the resource bar.
    text.clear();
  } else if (id >= 0 && AdventureWindowHelpRow(id) >= 0) {
    text = HelpText(ADV_HELP_FIRST_ROW + AdventureWindowHelpRow(id)).status;
  } else if (id < 0) {
    // The cursor is reset only where no widget lies under the pointer; the text stays empty, which
    // clears the line.
    if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  }
  SetStatusLine(text);
}

// Answers 1 when the click is used up and 0 when the widget has no help row. A list slot uses the
// click up even when it is empty or no quick view is installed.
int TAdventureMapWindow::HandleRightClick(EventMessage& msg) {
  const int32_t id = msg.item;
  const int32_t w = width;
  if (id >= ADV_WIDGET_HERO_SLOT && id < ADV_WIDGET_TOWN_UP) {
    const int slot = (id - ADV_WIDGET_HERO_SLOT) % ADV_LIST_SLOTS;
    const int hero = HeroOfSlot(slot);
    if (hero >= 0 && gAdventureWindowServices.showHeroQuickView)
      gAdventureWindowServices.showHeroQuickView(hero, w - 292, 212 + 32 * slot + 16);
    return 1;
  }
  if (id >= ADV_WIDGET_TOWN_SLOT && id < ADV_WIDGET_TOWN_SLOT + ADV_LIST_SLOTS) {
    const int slot = id - ADV_WIDGET_TOWN_SLOT;
    const int town = TownOfSlot(slot);
    if (town >= 0 && gAdventureWindowServices.showTownQuickView)
      gAdventureWindowServices.showTownQuickView(town, w - 292, 212 + 32 * slot + 16);
    return 1;
  }
  const int row = AdventureWindowHelpRow(id);
  if (row < 0) return 0;
  const char* text = HelpText(ADV_HELP_FIRST_ROW + row).rightClick;
  int32_t boxWidth = 0, boxHeight = 0;
  // The box is measured first because its position depends on its size.
  MeasureNormalDialog(text, boxWidth, boxHeight);
  int32_t x = 0, y = 0;
  AdventureHelpBoxPlace(vorlix_getMapViewColumns(), boxWidth, boxHeight, x, y);
  if (gAdventureWindowServices.showHelpPopup) gAdventureWindowServices.showHelpPopup(text, x, y);
  return 1;
}
