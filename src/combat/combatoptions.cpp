/*
 * Shows the battle options window and carries its clicks into the global preferences.
 * RunCombatOptions builds the window and runs it modally; messages arrive at the static Handler,
 * which finds the window through gpCombatOptionsWindow and passes them to WindowHandler. A release
 * goes to ApplyCombatOptionClick, which changes only gPrefs; the handler then applies altered
 * volumes, resets the controls from gPrefs and sets dirty. Widgets hold no settings of their own,
 * so each control follows from gPrefs and its widget id. The dirty flag is read after the modal
 * loop and decides whether the preferences are saved.
 */
#include "combat/combatoptions.h"

#include <memory>

#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "game/game.h"
#include "game/texttables.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

TCombatOptionsWindow* gpCombatOptionsWindow = nullptr;

namespace {

constexpr int32_t kPointerSet = 0;
constexpr int32_t kPopupMode = 4;
constexpr int16_t kLabel = -1;
constexpr int32_t kSidePanelsFull = 1;
constexpr int32_t kSidePanelsEffects = 2;
constexpr int kSpeedCount = 3;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// The id must lie in COMBAT_OPT_AUTO_FIRST .. + 4, as nothing is checked here; id 226 gives
// autoCombat[1].
int32_t& AutoCombatSetting(Preferences& prefs, int32_t id) {
  return prefs.autoCombat[id - COMBAT_OPT_AUTO_FIRST];
}

// The toggles of the display group and the preference field each reads.
int32_t* DisplaySetting(Preferences& prefs, int32_t id) {
  // The ids do not follow the array order: shading (236) uses element 2 and highlight (237)
  // element 1. UpdateShadowCheck and UpdateHighlightCheck must use the same pairing, or a click
  // would tick the wrong box. Null tells the caller that the id is no display toggle.
  switch (id) {
    case COMBAT_OPT_GRID:
      return &prefs.battleDisplay[0];
    case COMBAT_OPT_SHADING:
      return &prefs.battleDisplay[2];
    case COMBAT_OPT_HIGHLIGHT:
      return &prefs.battleDisplay[1];
    case COMBAT_OPT_SPELLBOOK:
      return &prefs.spellbookAnimation;
    default:
      return nullptr;
  }
}

std::string Label(int line, bool colon) {
  const char* text = GeneralText(line);
  // A std::string must not be built from a null pointer, so a missing text becomes an empty label.
  std::string s = text ? text : "";
  if (colon) s += ":";
  return s;
}

}  // namespace

int CombatOptionsHelpEntry(int32_t id) {
  // The close id, 30722, lies far outside the run of the other ids, so it gets entry 0 by itself.
  // The rest map by their distance from 200: 201 gives 1 and 238 gives 38. The background (200)
  // and the captions (-1) have no entry.
  if (id == COMBAT_OPT_CLOSE) return 0;
  if (id > COMBAT_OPT_BACKGROUND && id < COMBAT_OPT_BACKGROUND + COMBAT_OPTIONS_HELP_ENTRIES) return id - COMBAT_OPT_BACKGROUND;
  return -1;
}

bool ApplyCombatOptionClick(int32_t id) {
  Preferences& prefs = gPrefs;
  if (id == COMBAT_OPT_DEFAULTS) {
    SetDefaultCombatOptions();
    return true;
  }
  // The id itself carries the level: 205 - 202 stores level 3. Clicking the level already set
  // still counts as a change and returns true.
  if (id >= COMBAT_OPT_MUSIC_FIRST && id < COMBAT_OPT_MUSIC_FIRST + COMBAT_VOLUME_LEVELS) {
    prefs.musicVolume = id - COMBAT_OPT_MUSIC_FIRST;
    return true;
  }
  if (id >= COMBAT_OPT_SOUND_FIRST && id < COMBAT_OPT_SOUND_FIRST + COMBAT_VOLUME_LEVELS) {
    // Both sound fields are written together so that the saved level does not lag behind the
    // current one.
    prefs.soundVolume = prefs.savedSoundVolume = id - COMBAT_OPT_SOUND_FIRST;
    return true;
  }
  if (id >= COMBAT_OPT_AUTO_FIRST && id < COMBAT_OPT_AUTO_FIRST + 5) {
    int32_t& v = AutoCombatSetting(prefs, id);
    // Any nonzero value counts as on and turns to 0, so the field holds only 0 or 1 after a click.
    v = v ? 0 : 1;
    return true;
  }
  if (id >= COMBAT_OPT_SPEED_FIRST && id < COMBAT_OPT_SPEED_FIRST + kSpeedCount) {
    // The current speed's button is not hittable; a click that reaches it anyway changes nothing.
    if (prefs.battleSpeed == id - COMBAT_OPT_SPEED_FIRST) return false;
    prefs.battleSpeed = id - COMBAT_OPT_SPEED_FIRST;
    return true;
  }
  if (id == COMBAT_OPT_PANELS_FULL || id == COMBAT_OPT_PANELS_EFFECTS) {
    // Two boxes share one field, so at most one can be ticked. With mode 1 set, a click on the
    // effects box gives 2, and a second click on it gives 0, no panels.
    const int32_t value = id == COMBAT_OPT_PANELS_FULL ? kSidePanelsFull : kSidePanelsEffects;
    prefs.sidePanelMode = prefs.sidePanelMode == value ? 0 : value;
    return true;
  }
  // Reached only by ids that none of the ranges above took; an id that is no toggle either changes
  // nothing and returns false.
  if (int32_t* toggle = DisplaySetting(prefs, id)) {
    *toggle = *toggle ? 0 : 1;
    return true;
  }
  return false;
}

int32_t NextSidePanelSetting(int32_t setting) {
  // A setting outside 0..2, such as -1 or 7 from a damaged preference, also goes back to 0.
  return setting >= 0 && setting < kSidePanelsEffects ? setting + 1 : 0;
}

// --- the window -----------------------------------------------------------------------------------

TCombatOptionsWindow::TCombatOptionsWindow()
    : heroWindow((vorlix_getEnlargedWidth() - COMBAT_OPTIONS_WIDTH) / 2, COMBAT_OPTIONS_Y, COMBAT_OPTIONS_WIDTH,
                 COMBAT_OPTIONS_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // Handler is static and reaches the window only through this pointer, so it must be set before
  // the modal loop starts.
  gpCombatOptionsWindow = this;
  auto* background = new bitmapBorder(0, 0, 481, 431, I16(COMBAT_OPT_BACKGROUND), "comopbck.pcx");
  background->SetPlayerColour(gpGame ? gpGame->GetLocalPlayer() : 0);
  widgets.push_back(background);
  widgets.push_back(new button(246, 359, 100, 48, I16(COMBAT_OPT_DEFAULTS), "codefaul.def", 1, 0, 0, 0));
  auto* close = new button(357, 359, 100, 48, I16(COMBAT_OPT_CLOSE), "soretrn.def", 1, 0, 0, kKeyReturn);
  // Escape leaves the window as every other window of the game is left: the changes made stay made.
  close->hotKeys.push_back(kKeyEscape);
  widgets.push_back(close);
  // Ten icons a row, one for each level and 19 pixels apart: level 3 stands at x = 29 + 57 = 86.
  // ShowVolumeBar later leaves only the icon of the current level drawn.
  for (int i = 0; i < COMBAT_VOLUME_LEVELS; ++i) {
    widgets.push_back(new iconWidget(I16(29 + 19 * i), 303, 18, 36, I16(COMBAT_OPT_MUSIC_FIRST + i), "syslb.def", 0, 0,
                                     false, 0, ICON_MODE_CORNER));
    widgets.push_back(new iconWidget(I16(29 + 19 * i), 369, 18, 36, I16(COMBAT_OPT_SOUND_FIRST + i), "syslb.def", 0, 0,
                                     false, 0, ICON_MODE_CORNER));
  }
  const char* speedArt[kSpeedCount] = {"sysopb9.def", "sysob10.def", "sysob11.def"};
  for (int i = 0; i < kSpeedCount; ++i)
    widgets.push_back(new button(I16(28 + 64 * i), 225, 62, 32, I16(COMBAT_OPT_SPEED_FIRST + i), speedArt[i], 0, 1, 0, 0));
  auto check = [this](int16_t x, int16_t y, int32_t id) {
    widgets.push_back(new iconWidget(x, y, 32, 24, I16(id), "sysopchk.def", 0, 0, false, 0, ICON_MODE_CORNER));
  };
  // The loop index is both the row and the offset from the first id, so the boxes must stay in the
  // order of the autoCombat array; the captions below repeat the same row spacing.
  for (int i = 0; i < 5; ++i) check(246, I16(84 + 30 * i), COMBAT_OPT_AUTO_FIRST + i);
  check(246, 283, COMBAT_OPT_PANELS_FULL);
  check(246, 313, COMBAT_OPT_PANELS_EFFECTS);
  // Shared by the boxes here and their captions further down, which keeps each pair on one row.
  // The entries follow the ids 235..238.
  const int16_t displayY[4] = {55, 88, 122, 154};
  for (int i = 0; i < 4; ++i) check(24, displayY[i], COMBAT_OPT_GRID + i);

  auto label = [this](int16_t x, int16_t y, int16_t w, int16_t h, const std::string& text, const char* fontName,
                      int32_t colour, int32_t align) {
    auto* t = new textWidget(x, y, w, h, "", fontName, colour, kLabel, align, 0, 0);
    t->SetText(text.c_str());
    widgets.push_back(t);
  };
  label(26, 19, 432, 28, Label(393, false), "bigfont.fnt", 7, 5);
  label(26, 204, 193, 20, Label(394, false), "medfont.fnt", 7, 5);
  label(26, 283, 193, 20, Label(395, false), "medfont.fnt", 7, 5);
  label(26, 349, 193, 20, Label(396, false), "medfont.fnt", 7, 5);
  label(248, 56, 211, 20, Label(397, false), "medfont.fnt", 7, 5);
  label(248, 255, 211, 20, Label(398, false), "medfont.fnt", 7, 5);
  // The text lines are not consecutive, so the table gives one for each automatic-combat box, in
  // id order.
  const int autoLines[5] = {399, 400, 401, 152, 402};
  for (int i = 0; i < 5; ++i) label(283, I16(84 + 30 * i), 182, 24, Label(autoLines[i], false), "medfont.fnt", 1, 4);
  label(283, 283, 182, 24, Label(403, false), "medfont.fnt", 1, 4);
  label(283, 313, 182, 24, Label(404, false), "medfont.fnt", 1, 4);
  const int displayLines[4] = {405, 406, 407, 578};
  for (int i = 0; i < 4; ++i) label(61, displayY[i], 168, 24, Label(displayLines[i], false), "medfont.fnt", 1, 4);

  // Must come after all widgets have been added. Entry n reads row 331 + n, so the defaults button
  // (201) takes row 332; captions and background are skipped.
  for (widget* w : widgets) {
    const int entry = CombatOptionsHelpEntry(w->id);
    if (entry < 0) continue;
    const type_help_text help = HelpText(COMBAT_OPTIONS_HELP_ROW + entry);
    w->SetHelpTexts(help.status, help.rightClick, false);
  }
  LinkWidgets();
  // The icons above were all built with frame 0, so the window shows the real settings only after
  // this call, which finds the controls by id.
  UpdateAllControls();
  if (gpMouseManager) gpMouseManager->SetCursor(0, kPointerSet, false);
}

TCombatOptionsWindow::~TCombatOptionsWindow() {
  // The window owns its widgets. The list is emptied after the deletes so that the base
  // destructor, which runs next, finds no dangling pointers.
  for (widget* w : widgets) delete w;
  widgets.clear();
  if (gpCombatOptionsWindow == this) gpCombatOptionsWindow = nullptr;
}

void TCombatOptionsWindow::SetCheck(int32_t id, bool on) {
  // A missing widget, or one that is not an icon, gives null and is skipped. Only the frame
  // changes; drawing is left to the caller.
  if (auto* icon = dynamic_cast<iconWidget*>(GetWidget(id))) icon->frame = on ? 1 : 0;
}

void TCombatOptionsWindow::ShowVolumeBar(int32_t firstId, int32_t level) {
  for (int i = 0; i < COMBAT_VOLUME_LEVELS; ++i) {
    auto* icon = dynamic_cast<iconWidget*>(GetWidget(firstId + i));
    if (!icon) continue;
    // Exactly one icon is drawn, with the level as its frame: level 3 shows widget 205 at frame 3.
    // A level outside 0..9 matches none and leaves the whole bar hidden. The other flag bits are
    // kept.
    if (i == level) {
      icon->flags = static_cast<uint16_t>(icon->flags | WIDGET_DRAWN);
      icon->frame = level;
    } else {
      icon->flags = static_cast<uint16_t>(icon->flags & ~WIDGET_DRAWN);
    }
  }
}

void TCombatOptionsWindow::UpdateSpeedButtons() {
  for (int i = 0; i < kSpeedCount; ++i) {
    widget* w = GetWidget(COMBAT_OPT_SPEED_FIRST + i);
    if (!w) continue;
    // The button of the current speed is taken out of hit testing and the others are put back, so
    // after a change the former speed can be chosen again.
    if (gPrefs.battleSpeed == i)
      w->flags = static_cast<uint16_t>(w->flags | WIDGET_NO_HIT_TEST);
    else
      w->flags = static_cast<uint16_t>(w->flags & ~WIDGET_NO_HIT_TEST);
  }
}

void TCombatOptionsWindow::UpdateGridCheck() {
  SetCheck(COMBAT_OPT_GRID, gPrefs.battleDisplay[0] != 0);
}

void TCombatOptionsWindow::UpdateShadowCheck() {
  SetCheck(COMBAT_OPT_SHADING, gPrefs.battleDisplay[2] != 0);
}

void TCombatOptionsWindow::UpdateHighlightCheck() {
  SetCheck(COMBAT_OPT_HIGHLIGHT, gPrefs.battleDisplay[1] != 0);
}

// Resets everything and not just the clicked control, because one click can alter several: the
// defaults button touches many settings, and ticking one side-panel box clears the other.
void TCombatOptionsWindow::UpdateAllControls() {
  UpdateSpeedButtons();
  for (int i = 0; i < 5; ++i) SetCheck(COMBAT_OPT_AUTO_FIRST + i, gPrefs.autoCombat[i] != 0);
  SetCheck(COMBAT_OPT_PANELS_FULL, gPrefs.sidePanelMode == kSidePanelsFull);
  SetCheck(COMBAT_OPT_PANELS_EFFECTS, gPrefs.sidePanelMode == kSidePanelsEffects);
  UpdateGridCheck();
  UpdateShadowCheck();
  UpdateHighlightCheck();
  SetCheck(COMBAT_OPT_SPELLBOOK, gPrefs.spellbookAnimation != 0);
  ShowVolumeBar(COMBAT_OPT_MUSIC_FIRST, gPrefs.musicVolume);
  ShowVolumeBar(COMBAT_OPT_SOUND_FIRST, gPrefs.soundVolume);
}

int TCombatOptionsWindow::Handler(EventMessage& msg) {
  // With no window open the message is simply reported as handled.
  return gpCombatOptionsWindow ? gpCombatOptionsWindow->WindowHandler(msg) : MSG_HANDLED;
}

int TCombatOptionsWindow::WindowHandler(EventMessage& msg) {
  IdleTick();
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  // Right-button commands are dealt with first and always end here, so a right click can never
  // fall through and change a setting.
  if ((msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) &&
      (msg.flags & FLAG_RIGHT_BUTTON_COMMAND)) {
    const int entry = CombatOptionsHelpEntry(msg.item);
    if (entry >= 0) {
      const type_help_text help = HelpText(COMBAT_OPTIONS_HELP_ROW + entry);
      if (help.rightClick && *help.rightClick) {
        int32_t w = 0, h = 0;
        MeasureNormalDialog(help.rightClick, w, h);
        // Centres the popup by its measured size: a text 200 high starts at (600 - 200) / 2 = 200.
        ShowNormalDialog(help.rightClick, kPopupMode, (vorlix_getEnlargedWidth() - w) / 2, (600 - h) / 2, -1, 0, -1, 0,
                         0, 0, -1);
      }
    }
    return MSG_HANDLED;
  }
  if (msg.subtype == WIDGET_NOTE_PRESSED) {
    if (msg.item >= COMBAT_OPT_AUTO_FIRST && msg.item <= COMBAT_OPT_SPELLBOOK) PlayButtonClick(gpButtonSample);
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED) return MSG_HANDLED;
  if (msg.item == COMBAT_OPT_CLOSE) {
    // The message is rewritten in place into the close command, and the different return value
    // tells the caller that it now carries one. The result is stored in the window manager for
    // whoever ran the dialog.
    msg.type = INPUT_COMMAND;
    msg.subtype = WINDOW_CLOSE_COMMAND;
    msg.item = 10;
    if (gpWindowManager) gpWindowManager->result = COMBAT_OPT_CLOSE;
    return MSG_HANDLED_WITH_RESULT;
  }
  // Kept from before the click because ApplyCombatOptionClick only stores the levels. Comparing
  // afterwards catches the defaults button too, which may change both, and leaves the mixer alone
  // otherwise.
  const int32_t music = gPrefs.musicVolume;
  const int32_t sound = gPrefs.soundVolume;
  if (!ApplyCombatOptionClick(msg.item)) return MSG_HANDLED;
  if (gPrefs.musicVolume != music) ApplyMusicVolume();
  if (gPrefs.soundVolume != sound) ApplySoundVolume();
  UpdateAllControls();
  // Set before the redraw and never cleared here; RunCombatOptions saves because of it, even if
  // later clicks restore the old values.
  dirty = 1;
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, width, height);
  return MSG_HANDLED;
}

void RunCombatOptions() {
  if (!gpWindowManager) return;
  bool changed = false;
  {
    TCombatOptionsWindow window;
    gpWindowManager->RunModalDialog(&window, TCombatOptionsWindow::Handler, false);
    // Copied out because the window is destroyed at the end of this block, before the saving and
    // redrawing below.
    changed = window.dirty != 0;
  }
  if (changed) SavePreferences();
  if (combatManager* m = gpCombatManager) {
    // Done whether or not a setting changed. The flag is cleared before the draw call, and also
    // when the battle screen is not shown, so it does not depend on a redraw happening now.
    m->backgroundPrepared = 0;
    if (m->IsScreenShown()) m->DrawBattlefield(true, false, false, 0, true, false);
  }
  if (gpCombatWindow) gpCombatWindow->DrawWidgets(true, COMBAT_ID_BAR, WIDGET_ID_HIGHEST);
}

void CycleSidePanelSetting() {
  // Changes and saves the setting only; panels already on the screen are neither shown nor hidden
  // here.
  gPrefs.sidePanelMode = NextSidePanelSetting(gPrefs.sidePanelMode);
  SavePreferences();
}
