#include "combat/combatwindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "combat/battledraw.h"
#include "combat/battleinput.h"
#include "combat/combatchat.h"
#include "combat/combatmgr.h"
#include "combat/combatoptions.h"
#include "combat/combatpanels.h"
#include "combat/combatresults.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/texttables.h"
#include "net/chatlog.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

TCombatWindow* gpCombatWindow = nullptr;

namespace {

constexpr int32_t kKeyUp = 0x40000052;
constexpr int32_t kKeyDown = 0x40000051;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kWindowLevel = 0;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

int32_t WindowX() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

TCombatWindow* WindowOf(const EventMessage& msg) {
  return dynamic_cast<TCombatWindow*>(msg.window);
}

// The function buttons' handlers act on a left release (the click notification) alone.
bool IsLeftClick(const EventMessage& msg) {
  return msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED && !(msg.flags & FLAG_RIGHT_BUTTON_COMMAND);
}

}  // namespace

// --- the status log ----------------------------------------------------------------------------------

int CombatStatusLog::Add(const std::string& text, MeasureLines measure, uint32_t now) {
  const size_t feed = text.find('\n');
  if (feed == std::string::npos) {
    lines.push_back(text);
    held += 1;
  } else {
    std::string joined = text;
    joined[feed] = ' ';
    if (measure && measure(joined.c_str()) >= 2) {
      lines.push_back(text.substr(0, feed));
      lines.push_back(text.substr(feed + 1));
      held += 2;
    } else {
      lines.push_back(joined);
      held += 1;
    }
  }
  held = std::min(held, 2);
  time = now;
  return Size() - held;
}

bool CombatStatusLog::TransientAllowed(bool force, uint32_t now) const {
  return force || held <= 0 || now - time >= COMBAT_LOG_HOLD_MS;
}

std::string CombatStatusLog::TextAt(int n) const {
  if (n < 0 || n >= Size()) return "";
  std::string text = lines[static_cast<size_t>(n)];
  if (n + 1 < Size()) text += "\n" + lines[static_cast<size_t>(n + 1)];
  return text;
}

int CombatStatusLog::ScrollTarget(int step) const {
  return std::max(0, std::min(Size() - 2, top + step));
}

void CombatStatusLog::Shown(int n, uint32_t now) {
  top = n;
  time = now;
}

bool CombatStatusLog::Expire(uint32_t now) {
  if (held <= 0 || now - time < COMBAT_LOG_HOLD_MS) return false;
  held = 0;
  return true;
}

int MeasureStatusLines(const char* text) {
  font* medium = ResourceManager::GetFont("medfont.fnt");
  return medium ? medium->CountLines(text, COMBAT_STATUS_WIDTH) : 1;
}

// --- the command bars -----------------------------------------------------------------------------

type_combat_sub_window::type_combat_sub_window(heroWindow* parentWindow, const char* backgroundName,
                                               int32_t playerColour)
    : TSubWindow(parentWindow, 0, COMBAT_BAR_Y, 800, COMBAT_BAR_HEIGHT) {
  auto* backdrop = new bitmapBorder(0, 0, 800, COMBAT_BAR_HEIGHT, I16(COMBAT_ID_BAR), backgroundName);
  backdrop->SetPlayerColour(playerColour);
  Add(backdrop);
  AddButton(COMBAT_ID_SURRENDER, 54, "icm001.def", 's');
  AddButton(COMBAT_ID_RETREAT, 105, "icm002.def", 'r');
  AddButton(COMBAT_ID_OPTIONS, 3, "icm003.def", 'o');
  AddButton(COMBAT_ID_AUTO, 156, "icm004.def", 'a');
  AddButton(COMBAT_ID_SPELLBOOK, 645, "icm005.def", 'c');
  AddButton(COMBAT_ID_WAIT, 696, "icm006.def", 'w');
  AddButton(COMBAT_ID_DEFEND, 747, "icm007.def", 'd');
  if (auto* defend = dynamic_cast<button*>(parent->GetWidget(COMBAT_ID_DEFEND))) defend->hotKeys.push_back(kKeySpace);
  // Automatic combat is no choice between two people at one battle.
  if (gpCombatManager && gpCombatManager->humanSeat[0] && gpCombatManager->humanSeat[1])
    if (widget* automatic = parent->GetWidget(COMBAT_ID_AUTO)) automatic->flags |= WIDGET_NO_HIT_TEST;
}

type_combat_sub_window::~type_combat_sub_window() {
  for (widget* w : widgets) {
    if (parent) parent->RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

widget* type_combat_sub_window::Add(widget* w) {
  w->x = I16(w->x + x);
  w->y = I16(w->y + y);
  widgets.push_back(w);
  lowId = std::min<int32_t>(lowId, w->id);
  highId = std::max<int32_t>(highId, w->id);
  if (parent) parent->AddWidget(w);
  const int entry = TCombatWindow::GetBarHelpIndex(w->id);
  if (entry >= 0) {
    const type_help_text help = HelpText(COMBAT_BAR_HELP_ROW + entry);
    w->SetHelpTexts(help.status, help.rightClick, true);
  }
  return w;
}

void type_combat_sub_window::AddButton(int32_t id, int16_t bx, const char* def, int32_t key) {
  Add(new button(bx, 5, 48, 36, I16(id), def, 0, 1, 0, key));
}

void type_combat_sub_window::DisableButtons() {
  for (int32_t id : commandIds_)
    if (widget* w = parent->GetWidget(id)) w->flags |= WIDGET_NO_HIT_TEST;
  parent->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(parent->x + x, y, width, height);
}

void type_combat_sub_window::EnableButtons(bool autoCombat) {
  const bool twoPeople = gpCombatManager && gpCombatManager->humanSeat[0] && gpCombatManager->humanSeat[1];
  for (int32_t id : commandIds_) {
    widget* w = parent->GetWidget(id);
    if (!w) continue;
    // A command the side to act may not give is drawn disabled and takes neither its click nor its key.
    if (!gpCombatManager || gpCombatManager->CommandOffered(id)) {
      w->flags &= static_cast<uint16_t>(~WIDGET_DISABLED);
    } else {
      w->flags |= WIDGET_DISABLED;
    }
    if (id == COMBAT_ID_AUTO && (twoPeople || !autoCombat)) continue;
    w->flags &= static_cast<uint16_t>(~WIDGET_NO_HIT_TEST);
  }
  parent->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(parent->x + x, y, width, height);
}

TCombatControlSubWindow::TCombatControlSubWindow(heroWindow* parentWindow, int32_t playerColour)
    : type_combat_sub_window(parentWindow, "cbar.pcx", playerColour) {
  status = new bitmapBackedTextWidget(214, 7, COMBAT_STATUS_WIDTH, 32, "", "smalfont.fnt", 1, I16(COMBAT_ID_STATUS),
                                      FONT_CENTRE, 0, 0, "cRollovr.pcx");
  Add(status);
  up = new type_func_button(624, 5, 18, 17, I16(COMBAT_ID_LOG_UP), "ComSlide.def", 0, 1, 0, kKeyUp, OnLogUp);
  up->disabledFrame = 2;
  Add(up);
  down = new type_func_button(624, 24, 18, 17, I16(COMBAT_ID_LOG_DOWN), "ComSlide.def", 2, 3, 0, kKeyDown, OnLogDown);
  down->disabledFrame = 3;
  Add(down);
  up->flags |= WIDGET_DISABLED;
  down->flags |= WIDGET_DISABLED;
}

void TCombatControlSubWindow::SetStatusText(const char* text) {
  if (!status) return;
  status->SetText(text);
  status->SendCommand(WIDGET_CMD_DRAW, 0);
  status->SendCommand(WIDGET_CMD_SET_FLAGS, WIDGET_UPDATE_NOW);
}

int TCombatControlSubWindow::OnLogUp(EventMessage& msg) {
  if (!IsLeftClick(msg)) return 0;
  if (TCombatWindow* window = WindowOf(msg)) window->ScrollLog(-1);
  return 1;
}

int TCombatControlSubWindow::OnLogDown(EventMessage& msg) {
  if (!IsLeftClick(msg)) return 0;
  if (TCombatWindow* window = WindowOf(msg)) window->ScrollLog(1);
  return 1;
}

TCombatPlacementSubWindow::TCombatPlacementSubWindow(heroWindow* parentWindow, int32_t playerColour)
    : type_combat_sub_window(parentWindow, "CoPlacbr.pcx", playerColour) {
  Add(new button(213, 4, 198, 36, I16(COMBAT_ID_NEXT_PLACEMENT), "ICM011.def", 0, 1, 0, kKeySpace));
  Add(new button(419, 4, 198, 36, I16(COMBAT_ID_END_TACTICS), "ICM012.def", 0, 1, 0, kKeyReturn));
}

void TCombatPlacementSubWindow::DisableButtons() {
  for (int32_t id : {COMBAT_ID_NEXT_PLACEMENT, COMBAT_ID_END_TACTICS})
    if (widget* w = parent->GetWidget(id)) w->flags |= WIDGET_NO_HIT_TEST;
  type_combat_sub_window::DisableButtons();
}

// --- the window -----------------------------------------------------------------------------------

TCombatWindow::TCombatWindow(bool tactics) : heroWindow(WindowX(), 0, 800, 600, WINDOW_BASE) {
  gpCombatWindow = this;
  field = new border(0, 0, 800, BATTLEFIELD_HEIGHT, I16(COMBAT_ID_FIELD), 1);
  AddWidget(field);
  overlay = new textWidget(75, 100, 520, 440, "", "medfont.fnt", 13, I16(COMBAT_ID_CHAT_OVERLAY), FONT_BOTTOM, 0, 0);
  // The chat log only shows over the field: clicks under it are the battlefield's.
  overlay->flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
  AddWidget(overlay);
  if (tactics) {
    bar = new TCombatPlacementSubWindow(this, BarColour());
    for (int32_t id : {COMBAT_ID_SPELLBOOK, COMBAT_ID_WAIT, COMBAT_ID_DEFEND})
      if (widget* w = GetWidget(id)) w->flags |= WIDGET_DISABLED;
  } else {
    bar = new TCombatControlSubWindow(this, BarColour());
  }
  chatLine = new CCombatChatEdit();
  AddWidget(chatLine);
  panels = new CombatSidePanels(this);
}

TCombatWindow::~TCombatWindow() {
  delete panels;
  panels = nullptr;
  RemoveWidget(chatLine);
  delete chatLine;
  chatLine = nullptr;
  delete bar;
  bar = nullptr;
  RemoveWidget(overlay);
  RemoveWidget(field);
  delete overlay;
  delete field;
  if (gpCombatWindow == this) gpCombatWindow = nullptr;
}

int32_t TCombatWindow::BarColour() {
  const combatManager* m = gpCombatManager;
  if (m && m->sideToAct >= 0 && m->sideToAct < BATTLE_SIDES && m->owners[m->sideToAct] >= 0)
    return m->owners[m->sideToAct];
  return gpGame ? gpGame->GetLocalPlayer() : 0;
}

void TCombatWindow::Hide(bool update) {
  delete bar;
  bar = nullptr;
  heroWindow::Hide(update);
}

void TCombatWindow::OnWidgetHover(widget* w) {
  if (!w) return;
  if (log.held > 0 && (!w->statusText || w->id == COMBAT_ID_LOG_UP || w->id == COMBAT_ID_LOG_DOWN)) return;
  SetStatusText(w->statusText ? w->statusText : "");
}

void TCombatWindow::SetStatusText(const char* text) {
  if (bar && !chatOpen) bar->SetStatusText(text);
}

void TCombatWindow::AddLogText(const char* text, bool logLine, bool force) {
  const combatManager* m = gpCombatManager;
  if (!text || !m || m->IsBattleHidden() || !bar || !bar->status || !m->IsScreenShown() || m->battleOver) return;
  const uint32_t now = vorlix_getTicks();
  if (!logLine) {
    if (log.TransientAllowed(force, now)) SetStatusText(text);
    return;
  }
  if (AutopilotActive()) {
    // A run without a person says on standard error what the battle logged, so that a script can tell.
    std::string line;
    for (const char* c = text; *c; ++c) line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    fprintf(stderr, "battle: %s\n", line.c_str());
    fflush(stderr);
  }
  ShowLogLine(log.Add(text, MeasureStatusLines, now));
}

void TCombatWindow::ShowLogLine(int n) {
  if (n < 0 || n >= log.Size()) return;
  const std::string text = log.TextAt(n);
  if (bar) bar->OnLogShown(n, log.Size());
  SetStatusText(text.c_str());
  log.Shown(n, vorlix_getTicks());
}

void TCombatWindow::ScrollLog(int step) {
  if (bar) ShowLogLine(log.ScrollTarget(step));
}

void TCombatWindow::UpdateLogTimer() {
  if (!log.Expire(vorlix_getTicks())) return;
  const combatManager* m = gpCombatManager;
  if (m && m->IsScreenShown() && !m->battleOver && !chatOpen) SetStatusText("");
}

void TCombatWindow::InstallControlBar() {
  delete bar;
  bar = new TCombatControlSubWindow(this, BarColour());
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(WindowX(), 0, 800, 600);
}

int TCombatWindow::GetBarHelpIndex(int32_t id) {
  if (id >= COMBAT_ID_SURRENDER && id <= COMBAT_ID_AUTO) return id - COMBAT_ID_SURRENDER;
  if (id == COMBAT_ID_STATUS) return 4;
  if (id == COMBAT_ID_LOG_UP || id == COMBAT_ID_LOG_DOWN) return 5;
  if (id >= COMBAT_ID_SPELLBOOK && id <= COMBAT_ID_DEFEND) return 6 + id - COMBAT_ID_SPELLBOOK;
  if (id == COMBAT_ID_NEXT_PLACEMENT) return 9;
  if (id == COMBAT_ID_END_TACTICS) return 10;
  return -1;
}

bool TCombatWindow::ShowBarHelp(int32_t id) {
  const int entry = GetBarHelpIndex(id);
  if (entry < 0) return false;
  const type_help_text help = HelpText(COMBAT_BAR_HELP_ROW + entry);
  const char* text = help.rightClick && *help.rightClick ? help.rightClick : help.status;
  if (!text || !*text) return false;
  int32_t w = 0, h = 0;
  MeasureNormalDialog(text, w, h);
  ShowNormalDialog(text, 4, WindowX() + (800 - w) / 2, (600 - h) / 2, -1, 0, -1, 0, 0, 0, -1);
  return true;
}

void TCombatWindow::RefreshChatOverlay() {
  if (!overlay) return;
  if (gChatLog.RefreshWidget(overlay, CHAT_LOG_SCREEN_LINES, vorlix_getTicks())) overlayChanged = true;
}

bool TCombatWindow::TakeChatOverlayChange() {
  const bool changed = overlayChanged || (overlay && gChatLog.NeedsComposing(overlay));
  overlayChanged = false;
  return changed;
}

// --- the combat manager's screen hooks ---------------------------------------------------------------

namespace {

// The battle's plain cursor until the battle's input picks one for the hex under the mouse.
constexpr int32_t kBattleCursorSet = 2;
// The hides of the cursor that the screen beneath the battle held when it opened: a battle begun by a
// hero's walk opens while the walk has the cursor hidden. The battle is played with the mouse and shows
// its cursor whatever was hidden beneath; the screen beneath gets its hides back when the battle closes.
int32_t gHidesBeneathBattle = 0;

bool OpenCombatScreen(bool tactics) {
  if (!gpWindowManager) return false;
  gHidesBeneathBattle = gpMouseManager ? std::max(gpMouseManager->hideCount, 0) : 0;
  // The screen beneath goes to black and is held there, the cursor hidden, while the battle is drawn
  // unseen; ShowOpenedCombatScreen brings it up.
  gpWindowManager->FadeScreen(1, 0, true);
  // The chat log's lines keep their time while the battle opens.
  gChatLog.Pause(vorlix_getTicks());
  auto* window = new TCombatWindow(tactics);
  gpWindowManager->AddWindow(window, kWindowLevel);
  // The picture beneath stays in the back buffer; beside the centred battle screen the leather covers it.
  if (SideAreaWidth() > 0) DrawLeatherSideAreas();
  if (gpCombatManager) {
    gpCombatManager->backgroundPrepared = 0;
    gpCombatManager->DrawBattlefield(true, false, false, 0, true, false);
  }
  window->DrawWidgets(true, COMBAT_ID_BAR, WIDGET_ID_HIGHEST);
  return true;
}

void ShowOpenedCombatScreen() {
  if (!gpWindowManager) return;
  if (gpMouseManager) gpMouseManager->SetCursor(0, kBattleCursorSet, false);
  // Fades in from black to the drawn battle, and shows the cursor hidden at the open again.
  gpWindowManager->FadeScreen(0, 0, false);
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(true);
}

void CloseCombatScreen() {
  TCombatWindow* window = gpCombatWindow;
  if (!window) return;
  if (gpWindowManager) {
    if (gpMouseManager) gpMouseManager->HideMouseCursor();
    gpWindowManager->FadeOut(false);
    gpWindowManager->RemoveWindow(window);
  }
  delete window;
  if (gpCombatManager) gpCombatManager->backgroundPrepared = 0;
  // The screen the battle returns to draws itself again over the black; its cursor is the one it had,
  // hidden as often as it was when the battle opened.
  if (gpWindowManager && gpMouseManager) {
    gpMouseManager->ShowMouseCursor(false);
    for (int32_t i = 0; i < gHidesBeneathBattle; ++i) gpMouseManager->HideMouseCursor();
  }
  gHidesBeneathBattle = 0;
}

void ResumeChatLog() {
  gChatLog.ResumeAfterPause(vorlix_getTicks());
}

bool ChatOverlayChanged() {
  return gpCombatWindow && gpCombatWindow->TakeChatOverlayChange();
}

void LogText(const char* text) {
  if (gpCombatWindow) gpCombatWindow->AddLogText(text, true, false);
}

void LogRow(int row, const char* name, int number) {
  if (!gpCombatWindow) return;
  const char* format = GeneralText(row);
  if (!format || !*format) return;
  // The rows take a name, a number or both; the one that fits the row's conversions is its text.
  const std::string label = name ? name : "";
  const bool hasText = std::string(format).find("%s") != std::string::npos;
  const bool hasNumber = std::string(format).find("%d") != std::string::npos;
  std::string text;
  if (hasText && hasNumber) {
    text = FormatGeneralText(row, {label.c_str(), number});
  } else if (hasText) {
    text = FormatGeneralText(row, {label.c_str()});
  } else if (hasNumber) {
    text = FormatGeneralText(row, {number});
  } else {
    text = format;
  }
  if (!text.empty()) gpCombatWindow->AddLogText(text.c_str(), true, false);
}

void TurnStarted(bool localHuman) {
  combatManager* m = gpCombatManager;
  if (!m || !gpCombatWindow) return;
  m->currentHexMarker = m->GetActiveStack() ? m->GetActiveStack()->hex : -1;
  if (gpCombatWindow->bar) {
    if (localHuman) {
      gpCombatWindow->bar->EnableButtons(true);
    } else {
      gpCombatWindow->bar->DisableButtons();
    }
  }
  gpCombatWindow->UpdateLogTimer();
  m->DrawBattlefield(true, false, false, 0, true, false);
  m->RefreshControlState();
}

// The battlefield's input reaches the screen's own parts: the grid and shading, the side panels, the
// options window and the spellbook.
void PlaceCursorShadow(int hex) {
  if (!gpCombatManager) return;
  if (hex < 0) {
    gpCombatManager->ShowCursorShadow(-1, {});
  } else {
    gpCombatManager->ShowCursorShadow(hex, {hex});
  }
}

void RedrawGridAndShade() {
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown()) return;
  // The marks live in the background: drawn again over it a shade would darken twice, and one switched
  // off would stay. The background is composed afresh with the marks of the settings now, for the
  // active stack's reach now.
  m->DrawGridAndShade(false, true);
  m->backgroundPrepared = 0;
  m->DrawBattlefield(true, false, false, 0, true, false);
}

void ShowStackPanel(const type_battle_stack& stack, int /*mode*/) {
  // The panel's form follows the side-panel setting, which the input passes as the mode.
  ShowStackSidePanel(stack.side, stack.slot);
}

bool RunOptionsWindow() {
  // The window writes the preferences itself when something changed.
  RunCombatOptions();
  return false;
}

}  // namespace

void InstallCombatScreenHooks() {
  InstallBattleInput();
  gBattleInputHooks.placeCursorShadow = PlaceCursorShadow;
  gBattleInputHooks.redrawGridAndShade = RedrawGridAndShade;
  gBattleInputHooks.showHeroPanel = ShowHeroSidePanel;
  gBattleInputHooks.showStackPanel = ShowStackPanel;
  gBattleInputHooks.hidePanels = HideSidePanels;
  gBattleInputHooks.runOptionsWindow = RunOptionsWindow;
  gCombatHooks.turnStarted = TurnStarted;
  gCombatHooks.openWindow = OpenCombatScreen;
  gCombatHooks.showOpenedWindow = ShowOpenedCombatScreen;
  gCombatHooks.closeWindow = CloseCombatScreen;
  gCombatHooks.resumeChatLog = ResumeChatLog;
  gCombatHooks.chatLogChanged = ChatOverlayChanged;
  gCombatHooks.addLogText = LogText;
  gCombatHooks.logRow = LogRow;
  gCombatHooks.showResults = ShowCombatResults;
  InstallBattleAnimationHooks();
  InstallBattleEffectHooks();
}
