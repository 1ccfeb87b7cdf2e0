/*
 * Runs the window that shows one hero and lets the current human player rearrange artifacts, army
 * stacks and battle formation. OpenHeroScreen resets the shared selection state, builds the
 * window, fills it through Update and runs it modally or as a pop-up. WindowHandler then turns
 * messages into calls of the click functions, which change the hero record directly, refresh the
 * widgets concerned and redraw. The window and hero being shown live in globals that nearly every
 * helper reads, so both must stay set until the window is destroyed. A dismissal is only noted
 * while the window runs and is carried out after it has gone.
 */
#include "screens/heroscreen.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "combat/spellbookwindow.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "game/transferhooks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreens.h"
#include "screens/levelup.h"
#include "screens/questlog.h"
#include "screens/quickwindows.h"
#include "screens/splitdialog.h"
#include "screens/widgetbuilder.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"

// Set once the window is built and cleared after it is destroyed; while it is null the widget
// helpers below do nothing.
THeroScreenWindow* gpHeroScreen = nullptr;
// Set before the window is constructed and changed by SwitchToListedHero. The window's destructor
// hands a held artifact to this hero, so it must not be cleared earlier.
type_hero* gpHeroScreenHero = nullptr;
// The list place of the hero shown, which decides where the list frame stands; -1 when the hero is
// not among the listed heroes of the local player.
int gHeroListIndex = -1;
// Taken from OpenHeroScreen's dismissLock; any nonzero value makes HeroDismissalDisabled answer
// true.
int gHeroScreenDismissLocked = 0;

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr int32_t kDialogTextKey = 6;
constexpr int32_t kTextColour = 1;
constexpr int32_t kTitleColour = 7;
constexpr int32_t kKeyLeft = 0x40000050;
constexpr int32_t kKeyRight = 0x4000004F;
constexpr int32_t kKeyLeftShift = 0x400000E1;
constexpr int32_t kPointerSet = 0;
constexpr int32_t kArtifactCursorSet = 4;
// General texts: the level line, the dismissal question, the catapult's note.
constexpr int kTextLevelLine = 343;
constexpr int kTextDismiss = 23;
constexpr int kTextCatapult = 313;
constexpr int kSkillTactics = 19;
constexpr int kSpecialGroundMagicPlains = 46;
constexpr int kArtifactCatapult = 3;
// The hero list's frame and entries step down by this much.
constexpr int32_t kListStep = 54;
// Entry n and the frame around it both stand at kListTop + kListStep * n, so entry 2 is at 87 +
// 108 = 195.
constexpr int32_t kListTop = 87;
// The quick view of a listed hero, top-left corner.
constexpr int32_t kQuickViewX = 420, kQuickViewY = 370;

struct Point {
  int16_t x, y;
};
// Indexed by the hero's worn slot number and used for both rows of worn icons, so the order has to
// match hero.worn.
constexpr Point kWornPlaces[HERO_WORN_SLOTS] = {{444, 22},  {503, 234}, {444, 72},  {318, 61},  {497, 176},
                                                {444, 123}, {366, 61},  {545, 176}, {450, 287}, {318, 135},
                                                {334, 185}, {350, 236}, {366, 287}, {499, 22},  {545, 22},
                                                {545, 68},  {545, 114}, {545, 303}};
constexpr int16_t kPrimaryX[4] = {20, 90, 160, 230};
constexpr int16_t kPrimaryPictureX[4] = {32, 102, 172, 242};
constexpr int16_t kPrimaryValueX[4] = {31, 101, 171, 241};
// Frames 3 and 4 of the same sprite are the spell point and experience pictures, which is why the
// fourth skill skips to 5.
constexpr int32_t kPrimaryFrames[4] = {0, 1, 2, 5};
// Slot n stands in column n % 2 and row n / 2, and the two height tables below are indexed by that
// row. Slot 5 is column 1, row 2: picture at (161, 372), name at y 395, level at y 376.
constexpr Point kSkillPlaces[HERO_SCREEN_SKILL_SLOTS] = {{18, 276}, {161, 276}, {18, 324}, {161, 324},
                                                         {18, 372}, {161, 372}, {18, 420}, {161, 420}};
constexpr int16_t kSkillNameY[4] = {300, 347, 395, 443};
constexpr int16_t kSkillLevelY[4] = {280, 328, 376, 424};

// Each bad id a caller hands the screen is said once.
void LogBadOnce(const char* what, int value) {
  // Every key said so far, joined in one string. The closing semicolon keeps "army slot=1;" from
  // being found inside "army slot=12;".
  static std::string said;
  const std::string key = std::string(what) + "=" + std::to_string(value) + ";";
  if (said.find(key) != std::string::npos) return;
  said += key;
  vorlix_logMessage(3, "hero screen: %s %d is not one of its own; nothing done\n", what, value);
}

// Decides whether the hero may be changed, and answers false without a game or with a player index
// out of range.
bool CurrentPlayerHuman() {
  return gpGame && IsPlayerIndex(gCurrentPlayerIndex) && gpGame->players[gCurrentPlayerIndex].IsHuman();
}

// The hero list and the window's colour follow this player, while the right to change anything
// follows gCurrentPlayerIndex.
int LocalPlayerIndex() {
  return gpGame ? gpGame->GetLocalPlayer() : -1;
}

// Null without a game or a valid local player, so callers test it before reading.
type_player* LocalPlayerRecord() {
  const int local = LocalPlayerIndex();
  return gpGame && IsPlayerIndex(local) ? &gpGame->players[local] : nullptr;
}

// The local player's hero n (an index of the game's heroes), -1 beyond the list.
int ListedHero(int n) {
  // The count is held to the array's size before the entry is read, and an entry that is no valid
  // hero index is answered like a missing one. A result other than -1 can therefore index
  // gpGame->heroes directly.
  const type_player* player = LocalPlayerRecord();
  if (!player || n < 0 || n >= std::min<int>(player->heroCount, PLAYER_MAX_HEROES)) return -1;
  const int hero = player->heroes[n];
  return hero >= 0 && hero < HERO_COUNT ? hero : -1;
}

// Looks up by the hero's portrait number, not the hero id, and answers null when the number lies
// past the table.
const char* TraitsText(const type_hero& hero, bool large) {
  if (hero.portrait >= HERO_TRAITS_COUNT) return nullptr;
  const type_hero_traits& traits = gHeroTraitsTable[hero.portrait];
  return large ? traits.largePortrait.get() : traits.smallPortrait.get();
}

// The answer is the shared gTextBuffer, so the next call overwrites it; a text too long for the
// buffer is cut.
const char* IntoBuffer(const std::string& text) {
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  return gTextBuffer;
}

// Null when no window is open, the id is missing or the widget has another type, so a caller can
// test one pointer for all three.
template <typename W>
W* Widget(int32_t id) {
  return gpHeroScreen ? dynamic_cast<W*>(gpHeroScreen->GetWidget(id)) : nullptr;
}

// The pointer travels as the command's integer argument. Some callers pass a local array or
// gTextBuffer, whose contents do not last beyond the caller's own use.
void SetText(int32_t id, const char* text) {
  if (gpHeroScreen) gpHeroScreen->SendCommand(WIDGET_CMD_SET_TEXT, id, reinterpret_cast<intptr_t>(text));
}

void SetNumber(int32_t id, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
  // enough.
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  SetText(id, text);
}

void ShowWidget(int32_t id, bool shown) {
  if (!gpHeroScreen) return;
  if (widget* w = gpHeroScreen->GetWidget(id)) w->SetVisible(shown);
}

void SetFrame(int32_t id, int32_t frame) {
  if (auto* icon = Widget<iconWidget>(id)) icon->SetFrame(frame);
}

void SetFlag(int32_t id, int32_t bits, bool set) {
  if (gpHeroScreen) gpHeroScreen->SendCommand(set ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id, bits);
}

// Changes only this one bit and leaves the widget's other flags alone; the cast is needed because
// the bit operations widen the 16-bit value to int.
void SetMouseSensitive(int32_t id, bool sensitive) {
  if (!gpHeroScreen) return;
  if (widget* w = gpHeroScreen->GetWidget(id)) {
    if (sensitive)
      w->flags = static_cast<uint16_t>(w->flags | WIDGET_MOUSE_SENSITIVE);
    else
      w->flags = static_cast<uint16_t>(w->flags & ~WIDGET_MOUSE_SENSITIVE);
  }
}

void SetTakesInput(int32_t id, bool takes) {
  if (!gpHeroScreen) return;
  if (widget* w = gpHeroScreen->GetWidget(id)) w->SetEnabled(takes);
}

// Most refresh functions only change widgets, so a handler calls this once after its last change.
// Before the window is shown it draws nothing.
void RedrawAll() {
  if (gpHeroScreen && gpHeroScreen->shown)
    gpHeroScreen->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void SetCursor(int32_t frame, int32_t set) {
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN) gpMouseManager->SetCursor(frame, set, false);
}

// Goes through the replaceable box pointer, centred by the two -1 values; the answer to a question
// is read from gpWindowManager->result afterwards.
void ScreenBox(const char* text, int32_t mode, int32_t type, int32_t subtype) {
  gScreensMessageBox(text, mode, -1, -1, type, subtype, PICTURE_NONE, 0);
}

// While this holds, the list frame stays hidden, dismissal is off and pressing another army slot
// selects it instead of moving a stack.
bool TownDialog() {
  return gTownDialogFlag != 0;
}

// WindowHandler has already set hoverId to -1 when PressArmySlot ends here, so the next mouse move
// over a widget computes the line once more.
void RecomputeStatus() {
  if (!gpHeroScreen || !gpHeroScreenHero || !gpWindowManager) return;
  UpdateHeroScreenStatusText(*gpHeroScreen, *gpHeroScreenHero, gpWindowManager->hoverId, TownDialog());
}

// --- the rules' pieces ---

bool ArtifactHeld() {
  // The id -1 means an empty slot throughout; Release resets to a default slot and relies on that
  // default carrying -1.
  return gHeldArtifact.id != -1;
}

// Takes the artifact onto the cursor.
void Hold(type_artifact_slot artifact) {
  gHeldArtifact = artifact;
  // The cursor frame is the artifact's id, so artifact 10 shows frame 10 of the artifact cursor
  // set.
  SetCursor(artifact.id, kArtifactCursorSet);
}

// Forgets the held artifact without storing it anywhere, so it may be called only after the
// artifact has been placed on the hero.
void Release() {
  gHeldArtifact = type_artifact_slot{};
  SetCursor(0, kPointerSet);
}

// A held artifact goes back to the hero: worn where a slot fits, else into the backpack. A full backpack
// keeps it on the cursor's hero: it stays held and is logged, never dropped.
void GiveHeldArtifactBack(type_hero& hero) {
  if (!ArtifactHeld()) return;
  // The held slot is emptied only after the hero has accepted the artifact, so it is neither lost
  // nor doubled. The cursor is left to the destructor, which calls this.
  if (hero.AddArtifact(gHeldArtifact)) {
    gHeldArtifact = type_artifact_slot{};
    return;
  }
  vorlix_logMessage(3, "hero screen: %s has no room for artifact %d; it stays held\n", hero.name,
                    gHeldArtifact.id);
}

// Put down on a backpack place: it goes in there and every later entry moves up one place; an empty
// place past the last item keeps the empty places before it. The hero's own refusals (a war machine, a
// full backpack) are asked of a copy, since the hero's backpack keeps its items packed where the screen
// keeps the places the player chose.
bool PutInBackpack(type_hero& hero, type_artifact_slot artifact, int place) {
  type_hero probe = hero;
  if (!probe.AddToBackpack(artifact, -1)) return false;
  const int last = hero.GetLastBackpackIndex();
  if (hero.backpack[place].id != -1) {
    // Shifting would write past the array when the last place is taken, so the request is refused
    // even if there are empty places before it.
    if (last + 1 >= HERO_BACKPACK_SIZE) return false;
    // Runs from the end downwards so that no entry is overwritten before it has moved. With place
    // 1 and last 3, entry 3 goes to 4, 2 to 3 and 1 to 2, which frees place 1.
    for (int p = last; p >= place; --p) hero.backpack[p + 1] = hero.backpack[p];
  }
  hero.backpack[place] = artifact;
  // The count rises by one whether the place was empty or had to be freed, and is held to the
  // backpack's size.
  hero.backpackCount = static_cast<uint8_t>(std::min<int>(hero.backpackCount + 1, HERO_BACKPACK_SIZE));
  return true;
}

// The hero's cell shows a hero's entry (it is on the map, not held by the map view).
bool ShowsHeroEntry(const type_hero& hero) {
  // A negative level is turned away before the cell is looked up.
  if (!gpGame || hero.level < 0) return false;
  const type_map_cell* cell = gpGame->map.GetCell(hero.x, hero.y, hero.level);
  return cell && cell->objectKind == OBJECT_KIND_HERO && cell->IsEntry();
}

// The split button leaves gSplitPending set until an army slot is pressed, while Shift counts only
// for the press it comes with.
bool IsSplitRequest(bool shift) {
  return gSplitPending != 0 || shift;
}

// Counts the occupied slots first, because a hero may not be left without troops: with one stack
// mayDismiss is false, with two it is true unless a town dialog is open.
void ArmySlotInfo(type_hero& hero, int slot, bool rightButton) {
  int stacks = 0;
  for (int s = 0; s < ARMY_SLOTS; ++s)
    if (hero.army.kind[s] != ARMY_EMPTY) ++stacks;
  const bool mayDismiss = !TownDialog() && stacks > 1;
  ShowArmySlotInfo(hero.army, slot, &hero, nullptr, mayDismiss, rightButton);
}

// Opens the book for viewing only; the last argument tells whether the hero stands on magic
// plains.
void DefaultSpellbook(type_hero& hero) {
  RunSpellbook(hero, nullptr, SPELLBOOK_VIEW, hero.GetSpecialGround() == kSpecialGroundMagicPlains);
}

void DefaultHeroQuickView(const type_hero& hero, int32_t x, int32_t y) {
  TQuickHeroWindow view(hero, 2);
  // The given x is meant for the original screen width, so half of the extra width is added: 224
  // extra pixels move 420 to 532.
  view.x = x + (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2;
  view.y = y;
  ShowQuickViewUntilClick(view);
}

}  // namespace

// Replaceable entry points; the click code tests each pointer and skips the action when it is
// null.
HeroScreenServices gHeroScreenServices{DefaultSpellbook, DefaultHeroQuickView};

// --- the window ---------------------------------------------------------------------------------------

THeroScreenWindow::THeroScreenWindow()
    : CAdvPopup((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + HERO_SCREEN_X, HERO_SCREEN_Y,
                HERO_SCREEN_WIDTH, HERO_SCREEN_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // Widgets are added from back to front: the background first, the army portraits before their
  // frames, the lower worn row before the worn row. The text widgets start without words;
  // OpenHeroScreen fills the fixed ones from the dialog's text table and Update writes the
  // changing ones.
  ScreenWidgetBuilder b(*this);
  b.Bitmap(0, 0, HERO_SCREEN_WIDTH, HERO_SCREEN_HEIGHT, 0, "heroscr3.pcx");
  b.Text(82, 30, 220, 40, HERO_SCREEN_ID_NAME, "bigfont.fnt", kTitleColour, FONT_CENTRE);
  b.Text(82, 57, 220, 30, HERO_SCREEN_ID_LEVEL_LINE, "medfont.fnt", kTextColour, FONT_CENTRE);
  // Created without a picture; Update sets the portrait of the hero being shown.
  b.Bitmap(19, 19, 58, 64, HERO_SCREEN_ID_PORTRAIT, nullptr);
  for (int n = 0; n < 4; ++n)
    b.Text(kPrimaryX[n], 91, 66, 18, 101 + n, kSmallFont, kTitleColour, FONT_CENTRE);
  b.Text(68, 184, 90, 18, HERO_SCREEN_ID_SPECIALTY_CAPTION, kSmallFont, kTextColour, 0);
  b.Text(68, 232, 90, 18, HERO_SCREEN_ID_EXPERIENCE_CAPTION, kSmallFont, kTextColour, 0);
  b.Text(211, 232, 90, 18, HERO_SCREEN_ID_SPELL_POINTS_CAPTION, kSmallFont, kTextColour, 0);
  b.Text(371, 431, 66, 40, 108, kSmallFont, kTextColour, 0);
  b.Text(511, 431, 66, 40, 109, kSmallFont, kTextColour, 0);
  for (int n = 0; n < 4; ++n)
    b.Text(kPrimaryValueX[n], 158, 44, 18, HERO_SCREEN_ID_FIRST_PRIMARY_VALUE + n, kSmallFont, kTextColour,
           FONT_CENTRE);
  for (int n = 0; n < ARMY_SLOTS; ++n)
    b.Icon(15 + 66 * n, 485, 58, 64, HERO_SCREEN_ID_FIRST_ARMY_PORTRAIT + n, "twcrport.def", 0);
  for (int n = 0; n < ARMY_SLOTS; ++n)
    b.Text(15 + 66 * n, 534, 58, 18, HERO_SCREEN_ID_FIRST_ARMY_COUNT + n, "Verd10B.fnt", kTextColour,
           FONT_RIGHT);
  for (int n = 0; n < 4; ++n)
    b.Icon(kPrimaryPictureX[n], 111, 42, 42, HERO_SCREEN_ID_FIRST_PRIMARY + n, "pskil42.def",
           kPrimaryFrames[n]);
  // These share their places with the portraits and use frame 1 of the same sprite as a selection
  // frame. WindowHandler recognises army presses by the ids of this row, not by those of the
  // portraits.
  for (int n = 0; n < ARMY_SLOTS; ++n)
    b.Icon(15 + 66 * n, 485, 58, 64, HERO_SCREEN_ID_FIRST_ARMY + n, "twcrport.def", 1);
  for (int n = 0; n < HERO_SCREEN_SKILL_SLOTS; ++n)
    b.Icon(kSkillPlaces[n].x, kSkillPlaces[n].y, 44, 44, HERO_SCREEN_ID_FIRST_SKILL + n, "secskill.def", 0);
  for (int n = 0; n < HERO_SCREEN_SKILL_SLOTS; ++n)
    b.Text(n % 2 ? 211 : 68, kSkillNameY[n / 2], 90, 18, HERO_SCREEN_ID_FIRST_SKILL_NAME + n, kSmallFont,
           kTextColour, 0);
  for (int n = 0; n < HERO_SCREEN_SKILL_SLOTS; ++n)
    b.Text(n % 2 ? 211 : 68, kSkillLevelY[n / 2], 90, 18, HERO_SCREEN_ID_FIRST_SKILL_LEVEL + n, kSmallFont,
           kTextColour, 0);
  for (int w = 0; w < HERO_WORN_SLOTS; ++w)
    b.Icon(kWornPlaces[w].x, kWornPlaces[w].y, 44, 44, HERO_SCREEN_ID_FIRST_LOWER_WORN + w, "artifact.def",
           0);
  // The ids of this upper row are the ones ClickWornSlot accepts; the row beneath it only
  // displays.
  for (int w = 0; w < HERO_WORN_SLOTS; ++w)
    b.Icon(kWornPlaces[w].x, kWornPlaces[w].y, 44, 44, HERO_SCREEN_ID_FIRST_WORN + w, "artifact.def", 0);
  for (int n = 0; n < HERO_SCREEN_BACKPACK_PLACES; ++n)
    b.Icon(338 + 46 * n, 357, 44, 44, HERO_SCREEN_ID_FIRST_BACKPACK + n, "artifact.def", 0);
  // Frame 3 is the neutral one for morale and luck, since RefreshPrimarySkills adds 3 to a value
  // between -3 and 3.
  b.Icon(182, 184, 44, 44, HERO_SCREEN_ID_MORALE, "imrlb.def", 3);
  b.Icon(240, 184, 44, 44, HERO_SCREEN_ID_LUCK, "ilckb.def", 3);
  b.Icon(18, 180, 44, 44, HERO_SCREEN_ID_SPECIALTY_PICTURE, "un44.def", 0);
  b.Icon(19, 229, 42, 42, HERO_SCREEN_ID_EXPERIENCE_PICTURE, "pskil42.def", 4);
  b.Icon(162, 229, 42, 42, HERO_SCREEN_ID_SPELL_POINTS_PICTURE, "pskil42.def", 3);
  b.Icon(605, 7, 58, 64, HERO_SCREEN_ID_CREST, "crest58.def", 8);
  // The entries start empty and RefreshHeroListEntry fills them. With a town dialog open Update
  // skips that, so the list stays blank.
  for (int n = 0; n < HERO_SCREEN_LIST_ENTRIES; ++n)
    b.Bitmap(611, kListTop + kListStep * n, 48, 32, HERO_SCREEN_ID_FIRST_HERO_LIST + n, nullptr);
  b.Bitmap(611, kListTop, 48, 32, HERO_SCREEN_ID_HERO_LIST_FRAME, "hpsyyy.pcx");
  b.Bitmap(8, 559, 656, 19, HERO_SCREEN_ID_STATUS_BACKGROUND, "HeroBar.pcx");
  b.Text(8, 559, 656, 19, HERO_SCREEN_ID_STATUS, kSmallFont, kTextColour, FONT_CENTRE);
  b.Text(68, 204, 90, 18, HERO_SCREEN_ID_SPECIALTY, kSmallFont, kTextColour, 0);
  b.Text(68, 252, 90, 18, HERO_SCREEN_ID_EXPERIENCE, kSmallFont, kTextColour, 0);
  b.Text(211, 252, 90, 18, HERO_SCREEN_ID_SPELL_POINTS, kSmallFont, kTextColour, 0);
  b.Button(539, 519, 54, 32, HERO_SCREEN_ID_SPLIT, "hsbtns9.def", 0, 0);
  b.Button(315, 430, 52, 36, HERO_SCREEN_ID_QUEST_LOG, "hsbtns4.def", 0, 'q');
  b.Button(454, 430, 52, 36, HERO_SCREEN_ID_DISMISS, "hsbtns2.def", 0, 'd');
  b.Button(610, 516, 52, 36, HERO_SCREEN_ID_LEAVE, "hsbtns.def", 1, kKeyReturn);
  b.Button(314, 356, 22, 46, HERO_SCREEN_ID_BACKPACK_BACK, "hsbtns3.def", 0, kKeyLeft);
  b.Button(567, 356, 22, 46, HERO_SCREEN_ID_BACKPACK_FORWARD, "hsbtns5.def", 0, kKeyRight);
  b.Button(481, 483, 54, 32, HERO_SCREEN_ID_SPREAD, "hsbtns6.def", 0, 'l');
  b.Button(481, 519, 54, 32, HERO_SCREEN_ID_GROUPED, "hsbtns7.def", 0, 't');
  b.Button(539, 483, 54, 32, HERO_SCREEN_ID_TACTICS, "hsbtns8.def", 0, 'b');
  LinkWidgets();
  // The split button was built with key code 0; its key list is emptied so that it is worked by
  // the mouse alone.
  for (widget* w : widgets)
    if (auto* b = dynamic_cast<button*>(w); b && b->id == HERO_SCREEN_ID_SPLIT) b->hotKeys.clear();
}

THeroScreenWindow::~THeroScreenWindow() {
  // Must run while gpHeroScreenHero still names the hero, which is why OpenHeroScreen destroys the
  // window before clearing that pointer.
  if (gpHeroScreenHero) GiveHeldArtifactBack(*gpHeroScreenHero);
  // If the hero had no room, the artifact is still held and the cursor keeps showing it.
  if (!ArtifactHeld()) SetCursor(0, kPointerSet);
  gSelectedArmySlot = -1;
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

// Sets an ordinary OK result and turns the message into a close command, so OpenHeroScreen treats
// a forced close as leaving and not as a dismissal.
int THeroScreenWindow::ForceClose(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_OK;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}

// Rewrites the widgets from the hero record but paints nothing; callers follow it with RedrawAll
// when the window is already on screen.
void THeroScreenWindow::Update() {
  type_hero* hero = gpHeroScreenHero;
  // The helpers reach widgets through gpHeroScreen, so updating any other window object would
  // change the wrong one.
  if (!hero || gpHeroScreen != this) return;
  const int local = LocalPlayerIndex();
  // Without a valid local player the window takes colour 0.
  for (widget* w : widgets) w->SendCommand(WIDGET_CMD_PLAYER_COLOUR, IsPlayerIndex(local) ? local : 0);
  SetText(HERO_SCREEN_ID_NAME, hero->name);
  // A class number outside the table gives an empty name, so the level line can still be
  // formatted.
  const char* className = hero->heroClass >= 0 && hero->heroClass < HERO_CLASS_COUNT
                              ? gHeroClassTable[hero->heroClass].name.get()
                              : "";
  SetText(HERO_SCREEN_ID_LEVEL_LINE,
          IntoBuffer(FormatGeneralText(kTextLevelLine, {hero->heroLevel, className})));
  if (TownDialog())
    ShowWidget(HERO_SCREEN_ID_HERO_LIST_FRAME, false);
  else
    RefreshHeroList();
  for (int n = 0; n < ARMY_SLOTS; ++n) ShowWidget(HERO_SCREEN_ID_FIRST_ARMY + n, false);
  SetFlag(HERO_SCREEN_ID_DISMISS, WIDGET_DISABLED, HeroDismissalDisabled(*hero));
  if (auto* portrait = Widget<bitmapBorder>(HERO_SCREEN_ID_PORTRAIT))
    portrait->SetBitmap(TraitsText(*hero, true));
  RefreshPrimarySkills();
  // The specialty picture goes by hero id, whereas the portrait above goes by the portrait number;
  // the two can differ.
  SetFrame(HERO_SCREEN_ID_SPECIALTY_PICTURE, hero->id);
  const bool knownHero = hero->id >= 0 && hero->id < HERO_COUNT;
  SetText(HERO_SCREEN_ID_SPECIALTY, knownHero ? gHeroSpecialtyTable[hero->id].texts[0] : "");
  SetNumber(HERO_SCREEN_ID_EXPERIENCE, hero->experience);
  // One bit drives both formation buttons, so exactly one of them is highlighted.
  const bool grouped = (hero->spareByte & HERO_ARRANGEMENT_GROUPED) != 0;
  SetFlag(HERO_SCREEN_ID_GROUPED, WIDGET_HIGHLIGHTED, grouped);
  SetFlag(HERO_SCREEN_ID_SPREAD, WIDGET_HIGHLIGHTED, !grouped);
  const bool tactics = hero->GetSkillLevel(kSkillTactics) > 0;
  SetFlag(HERO_SCREEN_ID_TACTICS, WIDGET_DISABLED, !tactics);
  // The stored tactics bit may be set on a hero without the skill, so the highlight asks for both.
  SetFlag(HERO_SCREEN_ID_TACTICS, WIDGET_HIGHLIGHTED,
          tactics && (hero->spareByte & HERO_ARRANGEMENT_TACTICS));
  char points[32];
  snprintf(points, sizeof points, "%d/%d", hero->spellPoints, hero->GetMaxSpellPoints());
  SetText(HERO_SCREEN_ID_SPELL_POINTS, points);
  // Frames 0 to 7 belong to the players and 8 is the crest for a hero without an owner.
  SetFrame(HERO_SCREEN_ID_CREST, IsPlayerIndex(hero->owner) ? hero->owner : 8);
  RefreshArmySlots(*hero);
  for (int n = 0; n < HERO_SCREEN_SKILL_SLOTS; ++n) {
    // Slots from skillCount on are not asked for; they count as empty and their three widgets are
    // hidden.
    const int skill = n < hero->skillCount ? hero->GetSkillInSlot(n) : -1;
    const int level = skill >= 0 ? hero->GetSkillLevel(skill) : 0;
    const bool shown = skill >= 0 && level >= 1;
    if (shown) {
      // Each skill has three frames, one per level, after three leading ones: skill 0 at level 1
      // is frame 3, skill 19 at level 2 is 57 + 2 + 2 = 61.
      SetFrame(HERO_SCREEN_ID_FIRST_SKILL + n, 3 * skill + 2 + level);
      SetText(HERO_SCREEN_ID_FIRST_SKILL_NAME + n, gSecondarySkillTable[skill].name.get());
      SetText(HERO_SCREEN_ID_FIRST_SKILL_LEVEL + n,
              gSkillLevelNames[level - 1] ? gSkillLevelNames[level - 1] : "");
    }
    ShowWidget(HERO_SCREEN_ID_FIRST_SKILL + n, shown);
    ShowWidget(HERO_SCREEN_ID_FIRST_SKILL_NAME + n, shown);
    ShowWidget(HERO_SCREEN_ID_FIRST_SKILL_LEVEL + n, shown);
  }
  RefreshWornArtifacts();
  RefreshBackpack();
  // Update always leaves the split button off; RefreshArmySelection is what turns it on, and only
  // while a slot is selected.
  SetFlag(HERO_SCREEN_ID_SPLIT, WIDGET_DISABLED, true);
  // Another player's turn shows the hero read-only; leaving still works.
  const bool human = CurrentPlayerHuman();
  for (int n = 0; n < ARMY_SLOTS; ++n) SetTakesInput(HERO_SCREEN_ID_FIRST_ARMY + n, human);
  for (int32_t id : {HERO_SCREEN_ID_SPLIT, HERO_SCREEN_ID_DISMISS, HERO_SCREEN_ID_SPREAD,
                     HERO_SCREEN_ID_GROUPED, HERO_SCREEN_ID_TACTICS})
    SetTakesInput(id, human);
  SetTakesInput(HERO_SCREEN_ID_LEAVE, true);
}

void THeroScreenWindow::RefreshHeroList() {
  // Hidden first because only the entry matching gHeroListIndex shows it again; with an index of
  // -1 it stays hidden.
  ShowWidget(HERO_SCREEN_ID_HERO_LIST_FRAME, false);
  for (int n = 0; n < HERO_SCREEN_LIST_ENTRIES; ++n) RefreshHeroListEntry(n);
}

void THeroScreenWindow::RefreshHeroListEntry(int n) {
  if (n < 0 || n >= HERO_SCREEN_LIST_ENTRIES || gpHeroScreen != this) return;
  const int32_t id = HERO_SCREEN_ID_FIRST_HERO_LIST + n;
  const int listed = ListedHero(n);
  // A place without a hero loses its picture and no longer reacts to the mouse.
  if (listed < 0) {
    SetMouseSensitive(id, false);
    if (auto* entry = Widget<bitmapBorder>(id)) entry->SetBitmap(nullptr);
    return;
  }
  SetMouseSensitive(id, true);
  if (auto* entry = Widget<bitmapBorder>(id)) entry->SetBitmap(TraitsText(gpGame->heroes[listed], false));
  // The single frame widget is moved to the chosen entry, not drawn once per entry.
  if (n == gHeroListIndex) {
    SendCommand(WIDGET_CMD_SET_Y, HERO_SCREEN_ID_HERO_LIST_FRAME, kListTop + kListStep * n);
    ShowWidget(HERO_SCREEN_ID_HERO_LIST_FRAME, true);
  }
}

// --- the rules ----------------------------------------------------------------------------------------

bool HeroDismissalDisabled(const type_hero& hero) {
  // A locked screen or a town dialog settles the answer before the hero or the game is looked at.
  if (gHeroScreenDismissLocked || TownDialog()) return true;
  // A hero standing in a town's entrance cannot be dismissed.
  if (hero.onMap && hero.coveredKind == OBJECT_KIND_TOWN && hero.coveredEntry) return true;
  // Nor can the hero whose loss would lose the scenario.
  if (gpGame && gpGame->loss.kind == LOSS_LOSE_HERO && gpGame->loss.targetHero == hero.id) return true;
  const type_player* local = LocalPlayerRecord();
  // The last hero of a player without towns must stay, as the player would have nothing left.
  return local && local->townCount == 0 && local->heroCount == 1;
}

// Shows the troops and decides which slots are framed. Normally that is the selected slot alone;
// while a split is pending it is each possible target, meaning empty slots and other slots of the
// selected kind. With kinds 5, empty, 5, 7 and slot 0 selected, a pending split frames slots 1 and
// 2 but neither 0 nor 3.
void RefreshArmySlots(const type_hero& hero) {
  const int sel = gSelectedArmySlot;
  const bool selected = sel >= 0 && sel < ARMY_SLOTS;
  for (int n = 0; n < ARMY_SLOTS; ++n) {
    const int kind = hero.army.kind[n];
    bool frame = false;
    if (kind == ARMY_EMPTY) {
      frame = gSplitPending != 0;
    } else {
      // Creature pictures begin at frame 2, so kind 0 is frame 2; frame 1 is the selection frame.
      SetFrame(HERO_SCREEN_ID_FIRST_ARMY_PORTRAIT + n, kind + 2);
      SetNumber(HERO_SCREEN_ID_FIRST_ARMY_COUNT + n, hero.army.count[n]);
      frame = (n == sel && !gSplitPending) ||
              (gSplitPending && selected && n != sel && kind == hero.army.kind[sel]);
    }
    ShowWidget(HERO_SCREEN_ID_FIRST_ARMY_PORTRAIT + n, kind != ARMY_EMPTY);
    ShowWidget(HERO_SCREEN_ID_FIRST_ARMY_COUNT + n, kind != ARMY_EMPTY);
    ShowWidget(HERO_SCREEN_ID_FIRST_ARMY + n, frame);
  }
}

// Called after gSelectedArmySlot changes. Unlike the other refresh functions it also redraws, so
// its callers need not.
void RefreshArmySelection() {
  if (gpHeroScreenHero) RefreshArmySlots(*gpHeroScreenHero);
  SetFlag(HERO_SCREEN_ID_SPLIT, WIDGET_DISABLED, gSelectedArmySlot < 0);
  RedrawAll();
}

// A negative id hides the icon and leaves its last frame in place.
void SetArtifactIcon(int32_t id, int32_t artifact) {
  if (artifact >= 0) SetFrame(id, artifact);
  ShowWidget(id, artifact >= 0);
}

void RefreshWornArtifacts() {
  const type_hero* hero = gpHeroScreenHero;
  if (!hero) return;
  for (int w = 0; w < HERO_WORN_SLOTS; ++w) {
    const int32_t worn = hero->worn[w].id;
    // While an artifact is held, each slot it fits shows the highlight on top and the worn piece
    // moves to the lower row. Otherwise the lower row is hidden and the upper one shows the piece
    // itself. Call this again whenever gHeldArtifact changes.
    if (ArtifactHeld() && ArtifactFitsSlot(gHeldArtifact.id, w)) {
      SetArtifactIcon(HERO_SCREEN_ID_FIRST_LOWER_WORN + w, worn);
      SetArtifactIcon(HERO_SCREEN_ID_FIRST_WORN + w, HERO_SCREEN_SLOT_HIGHLIGHT_FRAME);
    } else {
      SetArtifactIcon(HERO_SCREEN_ID_FIRST_LOWER_WORN + w, -1);
      SetArtifactIcon(HERO_SCREEN_ID_FIRST_WORN + w, worn);
    }
  }
}

void RefreshBackpack() {
  const type_hero* hero = gpHeroScreenHero;
  if (!hero) return;
  // There is no scroll offset: widget n shows backpack place n, and the arrows change the hero's
  // own backpack. ClickBackpackSlot depends on this when it takes the widget number as the place.
  for (int n = 0; n < HERO_SCREEN_BACKPACK_PLACES; ++n)
    SetArtifactIcon(HERO_SCREEN_ID_FIRST_BACKPACK + n, hero->backpack[n].id);
  // Goes by the last occupied place and not the item count, so an item beyond the visible places
  // turns the arrows on even when there are gaps before it.
  const bool scrolls = hero->GetLastBackpackIndex() + 1 > HERO_SCREEN_BACKPACK_PLACES;
  for (int32_t id : {HERO_SCREEN_ID_BACKPACK_BACK, HERO_SCREEN_ID_BACKPACK_FORWARD}) {
    SetFlag(id, WIDGET_DISABLED, !scrolls);
    SetMouseSensitive(id, scrolls);
  }
}

void RefreshPrimarySkills() {
  const type_hero* hero = gpHeroScreenHero;
  if (!hero) return;
  for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n)
    SetNumber(HERO_SCREEN_ID_FIRST_PRIMARY_VALUE + n, hero->GetPrimarySkill(n));
  // The icons cover only -3 to 3: luck 5 is held to 3 and shows frame 6, luck -1 shows frame 2.
  SetFrame(HERO_SCREEN_ID_LUCK, std::clamp(hero->GetLuck(nullptr, false, true), -3, 3) + 3);
  SetFrame(HERO_SCREEN_ID_MORALE, std::clamp(hero->GetMorale(true), -3, 3) + 3);
}

// With nothing held a press describes, opens or lifts the piece; with an artifact held a left
// press puts it on, exchanging it for what was there.
void ClickWornSlot(int32_t id, bool rightButton) {
  type_hero* hero = gpHeroScreenHero;
  const int w = id - HERO_SCREEN_ID_FIRST_WORN;
  if (!hero) return;
  if (w < 0 || w >= HERO_WORN_SLOTS) {
    LogBadOnce("worn slot widget", id);
    return;
  }
  // A reference into the hero, so its contents change as soon as the slot is equipped or emptied;
  // the code below copies it first where the old piece is still needed.
  type_artifact_slot& slot = hero->worn[w];
  if (!ArtifactHeld()) {
    if (slot.id == -1) return;
    if (rightButton) {
      ShowArtifactDescription(slot, true);
      return;
    }
    // A left press on the book opens it and never lifts it. This stands before the human check, so
    // the book can also be opened during another player's turn.
    if (w == HERO_WORN_SPELL_BOOK) {
      if (gHeroScreenServices.openSpellbook) gHeroScreenServices.openSpellbook(*hero);
      RedrawAll();
      return;
    }
    // The catapult cannot be lifted either; a left press only explains it.
    if (w == HERO_WORN_CATAPULT) {
      ScreenBox(GeneralText(kTextCatapult), DIALOG_MODE_OK, PICTURE_ARTIFACT, kArtifactCatapult);
      return;
    }
    if (!CurrentPlayerHuman()) return;
    // Copied before UnequipArtifact, since slot refers to the entry being emptied.
    const type_artifact_slot taken = slot;
    hero->UnequipArtifact(w);
    Hold(taken);
    RefreshPrimarySkills();
    RefreshWornArtifacts();
    RedrawAll();
    return;
  }
  // A held artifact that does not fit stays on the cursor, and a right press does nothing while
  // one is held.
  if (rightButton || !ArtifactFitsSlot(gHeldArtifact.id, w)) return;
  const type_artifact_slot held = gHeldArtifact;
  if (slot.id == -1) {
    hero->EquipArtifact(held, w);
    RefreshPrimarySkills();
    Release();
  } else {
    // The exchange copies the old piece, empties the slot, puts the new one on and only then takes
    // the old piece onto the cursor. Hold overwrites gHeldArtifact, which is why held was copied
    // above.
    const type_artifact_slot old = slot;
    hero->UnequipArtifact(w);
    hero->EquipArtifact(held, w);
    RefreshPrimarySkills();
    Hold(old);
  }
  // Runs after Hold or Release, because the highlights depend on what is held now.
  RefreshWornArtifacts();
  RedrawAll();
}

void ClickBackpackSlot(int32_t id, bool rightButton) {
  type_hero* hero = gpHeroScreenHero;
  const int b = id - HERO_SCREEN_ID_FIRST_BACKPACK;
  if (!hero) return;
  if (b < 0 || b >= HERO_SCREEN_BACKPACK_PLACES) {
    LogBadOnce("backpack widget", id);
    return;
  }
  if (!ArtifactHeld()) {
    // A copy, because RemoveFromBackpack changes the place before Hold needs the artifact.
    const type_artifact_slot entry = hero->backpack[b];
    if (entry.id == -1) return;
    if (rightButton) {
      ShowArtifactDescription(entry, true);
      return;
    }
    if (!CurrentPlayerHuman()) return;
    hero->RemoveFromBackpack(b);
    Hold(entry);
    RefreshBackpack();
    // The worn slots are refreshed too, as those that fit the lifted artifact must now be
    // highlighted.
    RefreshWornArtifacts();
    RedrawAll();
    return;
  }
  if (rightButton) return;
  // On refusal the hero's own explanation is shown and the artifact stays on the cursor, so the
  // player can try elsewhere.
  if (!PutInBackpack(*hero, gHeldArtifact, b)) {
    const std::string text = hero->GetBackpackAddText(gHeldArtifact.id);
    ScreenBox(IntoBuffer(text), DIALOG_MODE_OK, PICTURE_NONE, 0);
    return;
  }
  Release();
  RefreshBackpack();
  RefreshWornArtifacts();
  RedrawAll();
}

// A left press first selects a stack. A second press on the same slot opens its information, and a
// press on another slot splits, merges or swaps, or only changes the selection when a town dialog
// is open. A right press opens the information without needing a selection.
void PressArmySlot(int s, bool rightButton, bool shift) {
  type_hero* hero = gpHeroScreenHero;
  if (!hero) return;
  if (s < 0 || s >= ARMY_SLOTS) {
    LogBadOnce("army slot", s);
    return;
  }
  type_army& army = hero->army;
  // Any selection outside the army counts as none, so sel can index the army once it is not
  // negative.
  const int sel = gSelectedArmySlot >= 0 && gSelectedArmySlot < ARMY_SLOTS ? gSelectedArmySlot : -1;
  if (rightButton) {
    if (army.kind[s] == ARMY_EMPTY) return;
    gSplitPending = 0;
    ArmySlotInfo(*hero, s, true);
    // The information window may have upgraded or dismissed the stack, which can change more than
    // the slot itself, so the whole window is refreshed.
    if (gpHeroScreen) gpHeroScreen->Update();
    RedrawAll();
    return;
  }
  if (sel < 0) {
    if (army.kind[s] == ARMY_EMPTY) return;
    gSelectedArmySlot = s;
    RefreshArmySelection();
  } else if (s == sel) {
    // The request is used up before the information window runs, so it cannot affect a later
    // press.
    gSplitPending = 0;
    ArmySlotInfo(*hero, s, false);
    gSelectedArmySlot = -1;
    if (gpHeroScreen) gpHeroScreen->Update();
    RedrawAll();
  } else if (TownDialog()) {
    // An empty slot leaves the present selection as it was.
    if (army.kind[s] != ARMY_EMPTY) gSelectedArmySlot = s;
    RefreshArmySelection();
  } else if (IsSplitRequest(shift) && (army.kind[s] == ARMY_EMPTY || army.kind[s] == army.kind[sel])) {
    gSplitPending = 0;
    // Reached only for an empty target or one of the same kind, the only slots that can take part
    // of the stack.
    SplitCreatureStacks(army, sel, army, s, true, true);
    gSelectedArmySlot = -1;
    RefreshArmySelection();
  } else {
    // Equal kinds merge: 10 moved onto 5 gives 15. The source loses both its kind and its count,
    // since an empty slot is recognised by its kind.
    if (army.kind[s] == army.kind[sel]) {
      army.count[s] += army.count[sel];
      army.kind[sel] = ARMY_EMPTY;
      army.count[sel] = 0;
    } else {
      // Swapping with an empty slot simply moves the stack.
      army.SwapSlot(sel, army, s);
    }
    gSelectedArmySlot = -1;
    RefreshArmySelection();
  }
  RecomputeStatus();
}

// --- the handler --------------------------------------------------------------------------------------

namespace {

// The upper end is excluded: first 10 with count 7 covers 10 to 16.
bool InRange(int32_t id, int32_t first, int count) {
  return id >= first && id < first + count;
}

// The presses that open an information box (nothing while an artifact is held).
bool IsInformationWidget(int32_t id) {
  // The last test takes skill pictures, names and levels as one run of ids, so those three groups
  // must stay consecutive.
  return id == HERO_SCREEN_ID_PORTRAIT || id == HERO_SCREEN_ID_SPECIALTY_CAPTION ||
         id == HERO_SCREEN_ID_SPECIALTY_PICTURE || id == HERO_SCREEN_ID_SPECIALTY ||
         id == HERO_SCREEN_ID_EXPERIENCE_CAPTION || id == HERO_SCREEN_ID_EXPERIENCE ||
         id == HERO_SCREEN_ID_EXPERIENCE_PICTURE || id == HERO_SCREEN_ID_SPELL_POINTS_CAPTION ||
         id == HERO_SCREEN_ID_SPELL_POINTS || id == HERO_SCREEN_ID_SPELL_POINTS_PICTURE ||
         InRange(id, HERO_SCREEN_ID_FIRST_SKILL, 3 * HERO_SCREEN_SKILL_SLOTS);
}

void SwitchToListedHero(int n) {
  const int listed = ListedHero(n);
  // A selected slot or a held artifact belongs to the hero now shown. Switching then would apply
  // the selection to another army, or let the destructor give the artifact to the wrong hero.
  if (listed < 0 || gSelectedArmySlot >= 0 || ArtifactHeld() || !gpHeroScreen) return;
  // Set before Update, which reads it to place the list frame.
  gHeroListIndex = n;
  gpHeroScreenHero = &gpGame->heroes[listed];
  gpHeroScreen->Update();
  RedrawAll();
}

// The box leaves its answer in the window manager's result. On Yes that is replaced by
// HERO_SCREEN_DISMISSED and the message becomes a close command; the hero is not removed until
// OpenHeroScreen has destroyed the window.
void AskDismissal(EventMessage& msg, int& answer) {
  ScreenBox(GeneralText(kTextDismiss), DIALOG_MODE_YES_NO, PICTURE_NONE, 0);
  if (!gpWindowManager || gpWindowManager->result != DIALOG_RESULT_YES) return;
  gpWindowManager->result = HERO_SCREEN_DISMISSED;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  answer = MSG_HANDLED_WITH_RESULT;
}

}  // namespace

int THeroScreenWindow::WindowHandler(EventMessage& msg) {
  // The base class goes first, and any nonzero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  type_hero* hero = gpHeroScreenHero;
  if (!hero) return MSG_HANDLED;
  if (msg.type == INPUT_MOUSE_MOVE) {
    const int32_t under = WidgetIdAt(msg.x, msg.y);
    // The status line is computed only when the widget under the mouse changes, not on every move.
    if (gpWindowManager && under != gpWindowManager->hoverId) {
      gpWindowManager->hoverId = under;
      UpdateHeroScreenStatusText(*this, *hero, under, TownDialog());
    }
    return MSG_HANDLED;
  }
  // Pressing or releasing Shift forgets the hovered widget and posts a mouse move, so the status
  // line is computed anew even though the mouse stands still.
  if ((msg.type == INPUT_KEY_DOWN || msg.type == INPUT_KEY_UP) && msg.subtype == kKeyLeftShift) {
    if (gpWindowManager) gpWindowManager->hoverId = -1;
    if (gpInputManager) gpInputManager->PostMouseMoveMessage();
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  // A command may change what the status line should say, so the next mouse move has to compute it
  // again.
  if (gpWindowManager) gpWindowManager->hoverId = -1;
  const int32_t id = msg.item;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  // Slots, list entries and information widgets act on the press; the buttons further down act on
  // the completed left click. The slots and list are tested before ArtifactHeld because they have
  // their own rules for a held artifact.
  if (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
    if (InRange(id, HERO_SCREEN_ID_FIRST_WORN, HERO_WORN_SLOTS)) {
      ClickWornSlot(id, right);
    } else if (InRange(id, HERO_SCREEN_ID_FIRST_BACKPACK, HERO_SCREEN_BACKPACK_PLACES)) {
      ClickBackpackSlot(id, right);
    } else if (InRange(id, HERO_SCREEN_ID_FIRST_ARMY, ARMY_SLOTS)) {
      PressArmySlot(id - HERO_SCREEN_ID_FIRST_ARMY, right, (msg.flags & MOD_FLAG_SHIFT) != 0);
    } else if (InRange(id, HERO_SCREEN_ID_FIRST_HERO_LIST, HERO_SCREEN_LIST_ENTRIES)) {
      const int n = id - HERO_SCREEN_ID_FIRST_HERO_LIST;
      const int listed = ListedHero(n);
      if (right && listed >= 0 && gHeroScreenServices.showHeroQuickView)
        gHeroScreenServices.showHeroQuickView(gpGame->heroes[listed], kQuickViewX, kQuickViewY);
      else if (!right)
        SwitchToListedHero(n);
    } else if (ArtifactHeld()) {
      // The hero's figures say nothing while an artifact rides on the cursor.
    } else if (InRange(id, HERO_SCREEN_ID_FIRST_PRIMARY, PRIMARY_SKILL_COUNT)) {
      ShowPrimarySkillInfo(*hero, id - HERO_SCREEN_ID_FIRST_PRIMARY, right);
    } else if (id == HERO_SCREEN_ID_MORALE || id == HERO_SCREEN_ID_LUCK) {
      const int32_t mode = right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK;
      if (id == HERO_SCREEN_ID_MORALE)
        ShowMoraleInfo(*hero, mode);
      else
        ShowLuckInfo(*hero, mode);
    } else if (IsInformationWidget(id) ||
               (right && id >= HERO_SCREEN_ID_SPREAD && id <= HERO_SCREEN_ID_DISMISS)) {
      ShowHeroScreenInfo(*hero, id, right);
    }
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED || right) return MSG_HANDLED;
  int answer = MSG_HANDLED;
  switch (id) {
    case HERO_SCREEN_ID_SPREAD:
    case HERO_SCREEN_ID_GROUPED:
    case HERO_SCREEN_ID_TACTICS:
      // Spread clears the grouped bit, grouped sets it and tactics flips its own, leaving the
      // other bits of the byte as they are. Update then brings the highlights into line.
      if (id == HERO_SCREEN_ID_SPREAD)
        hero->spareByte = static_cast<uint8_t>(hero->spareByte & ~HERO_ARRANGEMENT_GROUPED);
      if (id == HERO_SCREEN_ID_GROUPED)
        hero->spareByte = static_cast<uint8_t>(hero->spareByte | HERO_ARRANGEMENT_GROUPED);
      if (id == HERO_SCREEN_ID_TACTICS)
        hero->spareByte = static_cast<uint8_t>(hero->spareByte ^ HERO_ARRANGEMENT_TACTICS);
      Update();
      RedrawAll();
      break;
    case HERO_SCREEN_ID_SPLIT:
      // Nothing is split yet: this marks the possible targets, and PressArmySlot performs the
      // split on the next press.
      gSplitPending = 1;
      RefreshArmySlots(*hero);
      RedrawAll();
      break;
    case HERO_SCREEN_ID_QUEST_LOG:
      OpenQuestLog(hero->owner);
      break;
    case HERO_SCREEN_ID_DISMISS:
      AskDismissal(msg, answer);
      break;
    case HERO_SCREEN_ID_BACKPACK_BACK:
    case HERO_SCREEN_ID_BACKPACK_FORWARD:
      // Scrolling changes the hero's backpack itself, so the new arrangement remains after the
      // window closes.
      if (id == HERO_SCREEN_ID_BACKPACK_BACK)
        hero->ScrollBackpackBack();
      else
        hero->ScrollBackpackForward();
      RefreshBackpack();
      RedrawAll();
      break;
    default:
      break;
  }
  return answer;
}

// --- opening ------------------------------------------------------------------------------------------

int OpenHeroScreen(int heroId, int dismissLock, int keepMap, int popup) {
  if (!gpGame || heroId < 0 || heroId >= HERO_COUNT) {
    LogBadOnce("hero", heroId);
    return 0;
  }
  gHeldArtifact = type_artifact_slot{};
  // A split request or selection from an earlier screen must not act on this hero's army.
  gSplitPending = 0;
  gSelectedArmySlot = -1;
  gHeroScreenDismissLocked = dismissLock;
  if (gGameTransferHooks.trimObjectSpriteCache) gGameTransferHooks.trimObjectSpriteCache(4);
  type_hero& hero = gpGame->heroes[heroId];
  gpHeroScreenHero = &hero;
  std::unique_ptr<THeroScreenWindow> window(new (std::nothrow) THeroScreenWindow());
  if (!window) {
    OutOfMemory();
    return 0;
  }
  gpHeroScreen = window.get();
  // Comes before Update, which then writes the hero's own values over the changing texts.
  SetDialogTextsFromTable(window.get(), kDialogTextKey);
  // The current human player's selected hero is put on the map if its cell does not already show
  // it.
  if (CurrentPlayerHuman() && gpGame->players[gCurrentPlayerIndex].selectedHero == heroId && gpAdvManager &&
      !ShowsHeroEntry(hero))
    gpAdvManager->PutSelectedHeroOnMap(0);
  // Stays -1 when the hero belongs to someone else or is not listed, and then no entry is framed.
  gHeroListIndex = -1;
  for (int n = 0; n < HERO_SCREEN_LIST_ENTRIES; ++n)
    if (ListedHero(n) == heroId) gHeroListIndex = n;
  window->Update();
  if (popup) {
    if (gpWindowManager) gpWindowManager->WaitForClick(window.get());
  } else {
    window->RunModal(false);
  }
  // Read right after the window ends, before later calls can store another result.
  const int32_t result = gpWindowManager ? gpWindowManager->result : -1;
  // The hero shown last may be another of the list.
  type_hero* shown = gpHeroScreenHero;
  // The destructor returns a held artifact, so this comes before the hero is removed and before
  // either global is cleared.
  window.reset();
  gpHeroScreen = nullptr;
  // A pop-up cannot dismiss, whatever result the window manager holds.
  if (!popup && result == HERO_SCREEN_DISMISSED && shown) {
    shown->RemoveFromGame(false);
    gpHeroScreenHero = nullptr;
    // With keepMap set the hero still goes, but the fade, the radar and the hero list are left to
    // the caller.
    if (!keepMap && gpAdvManager) {
      gpAdvManager->PlayPickupFade(0);
      gpAdvManager->DrawRadar(gpAdvManager->viewOrigin.load(), true, false, false, false);
      gpAdvManager->UpdateHeroList(-1, 1, 1);
    }
    return 1;
  }
  // Artifacts and troops may have changed here, so the day's movement allowance is worked out
  // again, by the boat's rules when the hero is aboard. This applies to the hero shown last.
  if (shown) shown->movementOfDay = shown->GetMaxMovementPoints((shown->flags & HERO_IN_BOAT) != 0);
  gpHeroScreenHero = nullptr;
  return 0;
}

// --- the program's hooks ------------------------------------------------------------------------------

namespace {

void OpenFromMap(int heroId) {
  // The selected hero's own screen goes through the map's surroundings (sounds, redraw).
  const type_player* local = LocalPlayerRecord();
  if (gpAdvManager && local && local->selectedHero == heroId) {
    gpAdvManager->OpenLocalHeroScreen();
    return;
  }
  // Other heroes open directly, with dismissal unlocked, the map refreshed after a dismissal and
  // the window modal.
  OpenHeroScreen(heroId, 0, 0, 0);
}

void OpenForGameState(type_hero& hero) {
  OpenHeroScreen(hero.id, 0, 0, 0);
}

}  // namespace

// Must run before the map or the game state can open this screen, since both reach it only through
// these pointers.
void InstallHeroScreenHooks() {
  gAdvCommandServices.heroScreen = OpenFromMap;
  gHeroScreenHooks.openHeroScreen = OpenForGameState;
  gHeroScreenHooks.runLevelUpWindow = RunLevelUpWindowModal;
}
