/*
 * Drives a modal window of option controls whose displayed state is derived from gPrefs. The
 * constructor creates the widgets, attaches help and calls ShowValues; from then on WindowHandler
 * either closes the window with a command id as the window manager's result, or sends the click
 * through ApplySystemOptionClick, refreshes the controls and applies the side effects. Run reads
 * the result once the modal loop ends and does the deferred sharing and saving. Button groups and
 * volume bars are addressed as first id plus index, so the ids of a group have to stay
 * consecutive.
 */
#include "frontend/systemoptions.h"

#include <string>

#include "adventure/advcommands.h"
#include "adventure/advnet.h"
#include "game/game.h"
#include "game/texttables.h"
#include "net/turntimer.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

SystemOptionsNetHooks gSystemOptionsNetHooks{ResetTurnTimer, ShareQuickCombatChoice};
TSystemOptionsWindow* gSystemOptionsWindow = nullptr;

namespace {

constexpr int32_t kWidth = 481, kHeight = 487, kTop = 56;
constexpr int32_t kHeadingColour = 7;
constexpr int kTitleText = 569;
constexpr int kHeadingTexts[6] = {570, 571, 572, 21, 395, 396};
// Each heading stands just above its controls: 56 over the buttons at 77, 122 over those at 144,
// and so on down to 406 over the bar at 425.
constexpr int16_t kHeadingY[6] = {56, 122, 188, 254, 339, 406};
constexpr int kFirstCheckLabel = 573;
// The check boxes from the top, with their labels 573..578.
constexpr int32_t kChecks[6] = {SYSTEM_OPTION_PATH,      SYSTEM_OPTION_END_OF_TURN, SYSTEM_OPTION_QUICK_BATTLE,
                                SYSTEM_OPTION_NARRATION, SYSTEM_OPTION_TOWN_SCREEN, SYSTEM_OPTION_SPELLBOOK};
// The pressed look of the button of the current value: pressed, and not hittable so that it stays so.
constexpr uint16_t kPressedLook = WIDGET_PRESSED | WIDGET_NO_HIT_TEST;

// Narrows without a range check. The largest id passed here, SYSTEM_OPTION_RETURN at 30722, still
// fits below 32767.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

template <typename W>
W* Made(W* w) {
  // Checked before the pointer enters the widget list, because the loops over that list
  // dereference its entries untested.
  if (!w) ExitGame("Out of memory!");
  return w;
}

// The upper end is excluded: first 201 with count 10 accepts 201 to 210 and leaves 211 to the
// sound bar.
bool InRange(int32_t id, int32_t first, int count) {
  return id >= first && id < first + count;
}

}  // namespace

int SystemOptionsHelpEntry(int32_t id) {
  switch (id) {
    case SYSTEM_OPTION_MAIN_MENU:
      return 0;
    case SYSTEM_OPTION_LOAD:
      return 1;
    case SYSTEM_OPTION_SAVE:
      return 2;
    case SYSTEM_OPTION_RESTART:
      return 3;
    case SYSTEM_OPTION_QUIT:
      return 4;
    case SYSTEM_OPTION_RETURN:
      return 5;
    default:
      break;
  }
  // The offset continues after the six commands: 201 gives 6, 238 gives 43, 241 gives 46 and 242
  // gives 47. The display mode ids 239 and 240 fall between the two tests and get -1, so they
  // receive no help text.
  if ((id >= 201 && id <= 238) || id == SYSTEM_OPTION_TOWN_SCREEN || id == SYSTEM_OPTION_SPELLBOOK) return id - 195;
  return -1;
}

// Answers a pointer so that toggling and displaying share one mapping. ShowValues dereferences it
// without a test, so an id added to kChecks needs a case here too.
int32_t* SystemOptionsCheckSetting(Preferences& prefs, int32_t id) {
  switch (id) {
    case SYSTEM_OPTION_PATH:
      return &prefs.showPathBeforeWalk;
    case SYSTEM_OPTION_END_OF_TURN:
      return &prefs.warnEndOfTurn;
    case SYSTEM_OPTION_QUICK_BATTLE:
      return &prefs.quickCombat;
    case SYSTEM_OPTION_NARRATION:
      return &prefs.campaignNarration;
    case SYSTEM_OPTION_TOWN_SCREEN:
      return &prefs.townScreenFlag;
    case SYSTEM_OPTION_SPELLBOOK:
      return &prefs.spellbookAnimation;
    default:
      return nullptr;
  }
}

// Changes only the preferences passed in; sound, drawing and the display switch are left to
// WindowHandler. The id ranges do not overlap, and ShowValues holds the reverse of these offsets,
// so both have to change together.
bool ApplySystemOptionClick(Preferences& prefs, int32_t id) {
  if (InRange(id, SYSTEM_OPTION_MUSIC_FIRST, SYSTEM_OPTION_VOLUME_LEVELS)) {
    prefs.musicVolume = id - SYSTEM_OPTION_MUSIC_FIRST;
  } else if (InRange(id, SYSTEM_OPTION_SOUND_FIRST, SYSTEM_OPTION_VOLUME_LEVELS)) {
    // The saved volume follows the click as well: id 214 sets both fields to 3.
    prefs.soundVolume = prefs.savedSoundVolume = id - SYSTEM_OPTION_SOUND_FIRST;
  } else if (InRange(id, SYSTEM_OPTION_OWN_SPEED_FIRST, 4)) {
    // The first button means speed 1, so id 226 gives 226 - 223 = 3.
    prefs.ownMoveSpeed = id - (SYSTEM_OPTION_OWN_SPEED_FIRST - 1);
  } else if (InRange(id, SYSTEM_OPTION_OTHER_SPEED_FIRST, 4)) {
    // This group starts at speed 2: id 228 gives 228 - 226 = 2 and id 231 gives 5.
    prefs.otherMoveSpeed = id - (SYSTEM_OPTION_OTHER_SPEED_FIRST - 2);
    // Assigned on each click of the group, so choosing a slower speed clears the flag again.
    prefs.hideOtherMoves = id == SYSTEM_OPTION_FASTEST_OTHER_SPEED ? 1 : 0;
  } else if (InRange(id, SYSTEM_OPTION_SCROLL_FIRST, 3)) {
    prefs.mapScroll = id - SYSTEM_OPTION_SCROLL_FIRST;
  } else if (id == SYSTEM_OPTION_SD || id == SYSTEM_OPTION_HD) {
    prefs.hdDisplay = id - SYSTEM_OPTION_SD;
  } else if (int32_t* check = SystemOptionsCheckSetting(prefs, id)) {
    *check = *check ? 0 : 1;
  } else {
    return false;
  }
  return true;
}

// The widget list is filled before anything looks a widget up by id. The tutorial and network
// restrictions come after ShowValues and are laid over the values it has shown.
TSystemOptionsWindow::TSystemOptionsWindow()
    : CAdvPopup((vorlix_getEnlargedWidth() - kWidth) / 2, kTop, kWidth, kHeight,
                WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  gSystemOptionsWindow = this;
  widgets.push_back(Made(new bitmapBorder(0, 0, I16(kWidth), I16(kHeight), SYSTEM_OPTION_BACKGROUND, "SysOpBck.pcx")));
  struct Command {
    int32_t id;
    int16_t x, y;
    const char* art;
    int32_t key;
  };
  const Command commands[6] = {{SYSTEM_OPTION_LOAD, 246, 298, "soload.def", 'l'},
                               {SYSTEM_OPTION_SAVE, 357, 298, "sosave.def", 's'},
                               {SYSTEM_OPTION_RESTART, 246, 357, "sorstrt.def", 'r'},
                               {SYSTEM_OPTION_MAIN_MENU, 357, 357, "somain.def", 'm'},
                               {SYSTEM_OPTION_QUIT, 246, 415, "soquit.def", 'q'},
                               {SYSTEM_OPTION_RETURN, 357, 415, "soretrn.def", kKeyEscape}};
  for (const Command& c : commands)
    widgets.push_back(Made(new button(c.x, c.y, 100, 48, I16(c.id), c.art, 0, 1, 0, c.key)));
  const char* ownArt[4] = {"sysopb1.def", "sysopb2.def", "sysopb3.def", "sysopb4.def"};
  // The buttons are 46 wide at a step of 48, so they start at 28, 76, 124 and 172 and end at 218.
  // The scroll row (62 wide, step 64) and the display mode row end at 218 too.
  for (int i = 0; i < 4; ++i)
    widgets.push_back(
        Made(new button(I16(28 + 48 * i), 77, 46, 32, I16(SYSTEM_OPTION_OWN_SPEED_FIRST + i), ownArt[i], 0, 1, 0, 0)));
  const char* otherArt[4] = {"sysopb5.def", "sysopb6.def", "sysopb7.def", "sysopb8.def"};
  for (int i = 0; i < 4; ++i)
    widgets.push_back(Made(
        new button(I16(28 + 48 * i), 144, 46, 32, I16(SYSTEM_OPTION_OTHER_SPEED_FIRST + i), otherArt[i], 0, 1, 0, 0)));
  const char* scrollArt[3] = {"sysopb9.def", "sysob10.def", "sysob11.def"};
  for (int i = 0; i < 3; ++i)
    widgets.push_back(
        Made(new button(I16(28 + 64 * i), 210, 62, 32, I16(SYSTEM_OPTION_SCROLL_FIRST + i), scrollArt[i], 0, 1, 0, 0)));
  // The HD button stands on the left although its id is the higher one; PressOne goes by id, so
  // the placement does not matter to it.
  widgets.push_back(Made(new button(28, 276, 94, 32, SYSTEM_OPTION_HD, "sysob12.def", 0, 1, 0, 0)));
  widgets.push_back(Made(new button(124, 276, 94, 32, SYSTEM_OPTION_SD, "sysob13.def", 0, 1, 0, 0)));
  for (int i = 0; i < 6; ++i)
    widgets.push_back(Made(new iconWidget(246, I16(55 + 32 * i), 32, 24, I16(kChecks[i]), "sysopchk.def", 0, 0, false, 0,
                                          ICON_MODE_CORNER)));
  // Each bar is ten separate icons 19 apart, one per level, which also serve as the click targets.
  // ShowVolumeBar decides which one is drawn.
  for (int i = 0; i < SYSTEM_OPTION_VOLUME_LEVELS; ++i) {
    widgets.push_back(Made(new iconWidget(I16(29 + 19 * i), 359, 18, 36, I16(SYSTEM_OPTION_MUSIC_FIRST + i), "syslb.def",
                                          0, 0, false, 0, ICON_MODE_CORNER)));
    widgets.push_back(Made(new iconWidget(I16(29 + 19 * i), 425, 18, 36, I16(SYSTEM_OPTION_SOUND_FIRST + i), "syslb.def",
                                          0, 0, false, 0, ICON_MODE_CORNER)));
  }
  widgets.push_back(Made(new textWidget(26, 19, 432, 28, GeneralText(kTitleText), "bigfont.fnt", kHeadingColour, -1,
                                        FONT_CENTRE | FONT_MIDDLE, 0, 0)));
  for (int i = 0; i < 6; ++i)
    widgets.push_back(Made(new textWidget(26, kHeadingY[i], 193, 20, GeneralText(kHeadingTexts[i]), "medfont.fnt",
                                          kHeadingColour, -1, FONT_CENTRE | FONT_MIDDLE, 0, 0)));
  for (int i = 0; i < 6; ++i)
    widgets.push_back(Made(new textWidget(282, I16(55 + 32 * i), 182, 24, GeneralText(kFirstCheckLabel + i),
                                          "medfont.fnt", 1, -1, FONT_MIDDLE, 0, 0)));
  for (widget* w : widgets) {
    const int entry = SystemOptionsHelpEntry(w->id);
    // Widgets without an entry, such as the background with id 200, keep no help. For the others
    // id 201 gives entry 6 and so row 265.
    if (entry < 0) continue;
    const type_help_text help = HelpText(SYSTEM_OPTIONS_HELP_ROW + entry);
    w->SetHelpTexts(help.status, help.rightClick, false);
  }
  LinkWidgets();
  changed = false;
  // Kept for Run to compare with: a quick-battle box toggled twice ends at its opening value and
  // is not shared.
  quickBattleAtOpening = gPrefs.quickCombat;
  ShowValues();
  if (gpGame && gpGame->tutorial) {
    for (int32_t id : {SYSTEM_OPTION_END_OF_TURN, SYSTEM_OPTION_QUICK_BATTLE}) {
      // Only the picture is set to 0; the player's stored preference stays as it was.
      SetCheck(id, 0);
      if (widget* w = GetWidget(id))
        w->flags = static_cast<uint16_t>((w->flags | kPressedLook) & ~WIDGET_MOUSE_SENSITIVE);
    }
  }
  // ShowValues does not touch the command buttons, so later refreshes leave these flags as set
  // here.
  if (gNetworkGame) {
    if (widget* w = GetWidget(SYSTEM_OPTION_RESTART)) w->flags |= WIDGET_DISABLED;
    if (widget* w = GetWidget(SYSTEM_OPTION_LOAD)) w->flags |= kPressedLook;
  }
}

// The window owns its widgets. The list is emptied after the deletes so that the base destructor,
// which runs next, finds no dangling pointers in it.
TSystemOptionsWindow::~TSystemOptionsWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
  if (gSystemOptionsWindow == this) gSystemOptionsWindow = nullptr;
}

// Shows a level by drawing one icon and hiding the other nine: level 7 draws the icon with id
// firstId + 7 at frame 7. A level outside 0..9 hides them all.
void TSystemOptionsWindow::ShowVolumeBar(int32_t firstId, int32_t level) {
  for (int i = 0; i < SYSTEM_OPTION_VOLUME_LEVELS; ++i) {
    auto* icon = dynamic_cast<iconWidget*>(GetWidget(firstId + i));
    if (!icon) continue;
    if (i == level) {
      icon->flags |= WIDGET_DRAWN;
      icon->frame = level;
    } else {
      icon->flags = static_cast<uint16_t>(icon->flags & ~WIDGET_DRAWN);
    }
  }
}

// Makes the buttons act as one exclusive group by releasing all but the chosen one. If chosen lies
// outside the group, all of them end up released.
void TSystemOptionsWindow::PressOne(int32_t firstId, int count, int32_t chosen) {
  for (int i = 0; i < count; ++i) {
    widget* w = GetWidget(firstId + i);
    if (!w) continue;
    if (firstId + i == chosen)
      w->flags |= kPressedLook;
    else
      w->flags = static_cast<uint16_t>(w->flags & ~kPressedLook);
  }
}

void TSystemOptionsWindow::SetCheck(int32_t id, int32_t value) {
  if (auto* icon = dynamic_cast<iconWidget*>(GetWidget(id))) icon->frame = value ? 1 : 0;
}

// Sets only flags and frames, so the caller has to draw afterwards. The offsets undo those of
// ApplySystemOptionClick: own speed 3 gives 223 + 3 = 226, the button that sets speed 3.
void TSystemOptionsWindow::ShowValues() {
  ShowVolumeBar(SYSTEM_OPTION_MUSIC_FIRST, gPrefs.musicVolume);
  ShowVolumeBar(SYSTEM_OPTION_SOUND_FIRST, gPrefs.soundVolume);
  PressOne(SYSTEM_OPTION_OWN_SPEED_FIRST, 4, SYSTEM_OPTION_OWN_SPEED_FIRST - 1 + gPrefs.ownMoveSpeed);
  PressOne(SYSTEM_OPTION_OTHER_SPEED_FIRST, 4, SYSTEM_OPTION_OTHER_SPEED_FIRST - 2 + gPrefs.otherMoveSpeed);
  PressOne(SYSTEM_OPTION_SCROLL_FIRST, 3, SYSTEM_OPTION_SCROLL_FIRST + gPrefs.mapScroll);
  PressOne(SYSTEM_OPTION_SD, 2, SYSTEM_OPTION_SD + gPrefs.hdDisplay);
  for (int32_t id : kChecks) {
    // The tutorial's two fixed boxes keep showing 0.
    if (gpGame && gpGame->tutorial && (id == SYSTEM_OPTION_END_OF_TURN || id == SYSTEM_OPTION_QUICK_BATTLE)) continue;
    SetCheck(id, *SystemOptionsCheckSetting(gPrefs, id));
  }
}

// The question leaves its answer in the window manager's result, the same field that later carries
// this window's command, so the answer is read at once. Without a window manager the answer counts
// as no, and the timer is reset only after a yes.
bool TSystemOptionsWindow::ConfirmLeave() {
  ShowNormalDialog(GeneralText(SYSTEM_OPTIONS_LEAVE_QUESTION), DIALOG_MODE_YES_NO, nullptr, 0);
  if (!gpWindowManager || gpWindowManager->result != DIALOG_RESULT_YES) return false;
  if (gSystemOptionsNetHooks.resetTurnTimer) gSystemOptionsNetHooks.resetTurnTimer();
  return true;
}

int TSystemOptionsWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  IdleTick();
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  // A right click on a widget with help has shown it already (the pop-up's own handling); the others
  // show nothing.
  if (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) return MSG_HANDLED;
  if (msg.subtype == WIDGET_NOTE_PRESSED) {
    // The range 235..242 takes in the two display mode buttons as well as the six check boxes. A
    // press only makes the sound; the setting changes on the click.
    if (msg.item >= SYSTEM_OPTION_PATH && msg.item <= SYSTEM_OPTION_SPELLBOOK) PlayButtonClick(gpButtonSample);
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED) return MSG_HANDLED;
  const int32_t id = msg.item;
  switch (id) {
    case SYSTEM_OPTION_LOAD:
    case SYSTEM_OPTION_QUIT:
    case SYSTEM_OPTION_MAIN_MENU:
      if (!ConfirmLeave()) return MSG_HANDLED;
      [[fallthrough]];
    case SYSTEM_OPTION_SAVE:
    case SYSTEM_OPTION_RESTART:
    case SYSTEM_OPTION_RETURN:
      // Stored after ConfirmLeave, whose dialog has left its own answer in this field. Run reads
      // the id from here.
      if (gpWindowManager) gpWindowManager->result = id;
      // The click message itself is turned into the close command, which the changed return value
      // hands back to the caller.
      msg.type = INPUT_COMMAND;
      msg.subtype = WIDGET_NOTE_CLOSE;
      msg.item = 10;
      return MSG_HANDLED_WITH_RESULT;
    default:
      break;
  }
  // Taken before ApplySystemOptionClick overwrites them, so that the tests below can tell a real
  // change.
  const int32_t music = gPrefs.musicVolume, sound = gPrefs.soundVolume, hd = gPrefs.hdDisplay;
  if (!ApplySystemOptionClick(gPrefs, id)) return MSG_HANDLED;
  changed = true;
  ShowValues();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  // Raised around both volume calls and then put back to its earlier value, so a caller that had
  // already set it finds it still set.
  const bool force = gSoundOverride;
  gSoundOverride = true;
  // A click on the bar applies the volume even when the level is the same as before.
  if (gPrefs.musicVolume != music || InRange(id, SYSTEM_OPTION_MUSIC_FIRST, SYSTEM_OPTION_VOLUME_LEVELS))
    ApplyMusicVolume();
  if (gPrefs.soundVolume != sound || InRange(id, SYSTEM_OPTION_SOUND_FIRST, SYSTEM_OPTION_VOLUME_LEVELS))
    ApplySoundVolume();
  gSoundOverride = force;
  // Choosing the mode already in use switches nothing.
  if ((id == SYSTEM_OPTION_SD || id == SYSTEM_OPTION_HD) && gPrefs.hdDisplay != hd)
    vorlix_switchHDSD(gPrefs.hdDisplay == 1, true);
  return MSG_HANDLED;
}

int32_t TSystemOptionsWindow::Run() {
  if (!gpWindowManager) return DIALOG_RESULT_CANCEL;
  gpWindowManager->RunModalDialog(this, DefaultDialogHandler, false);
  // Kept aside and put back at the end, so that neither the sharing hook nor the saving can alter
  // the result that callers see.
  const int32_t result = gpWindowManager->result;
  if (changed) {
    if (gNetworkGame && gPrefs.quickCombat != quickBattleAtOpening && gSystemOptionsNetHooks.shareQuickBattle)
      gSystemOptionsNetHooks.shareQuickBattle(gPrefs.quickCombat);
    SavePreferences();
  }
  gpWindowManager->result = result;
  return result;
}

int RunSystemOptionsWindow() {
  // The window is a local, so its widgets are deleted and gSystemOptionsWindow is cleared before
  // the caller acts on the result.
  TSystemOptionsWindow window;
  return window.Run();
}

void InstallSystemOptionsHooks() {
  gAdvCommandServices.systemOptionsWindow = RunSystemOptionsWindow;
}
