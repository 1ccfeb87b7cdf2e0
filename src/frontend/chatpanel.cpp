/*
 * Builds and runs the lobby's chat panel, which takes the place of the description and condition
 * labels on the selection screen. A typed line goes from the edit through SendText to the owner's
 * SubmitLobbyChat, while shown lines come from gChatLog through RefreshLobbyChat into the area and
 * the slider; moving the slider scrolls the log and runs the same refresh. CreateChatPanel makes
 * the widgets once, hidden, and has to run first: showing and hiding only change flags, and they
 * do nothing while the area does not exist. Apart from the panel, a scenario can be selected by
 * its map's file name.
 */
#include "frontend/chatpanel.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "net/chatlog.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/keycodes.h"
#include "shell/winmgr.h"

namespace {

constexpr int16_t kAreaX = 417, kAreaY = 108, kAreaWidth = 313, kAreaHeight = 149;
constexpr int32_t kAreaColour = 13, kNamesColour = 4;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyUp = 1073741906, kKeyDown = 1073741905, kKeyPageUp = 1073741899,
                  kKeyPageDown = 1073741902;
constexpr int32_t kChatLineLimit = 127;
// The screen's description label, hidden while the panel is shown.
constexpr int16_t kDescriptionLabelId = 104;

// The log moves first, because the refresh sets the slider from the log's own position and would
// otherwise put it back.
void ChatScrollChanged(int32_t value, heroWindow*) {
  gChatLog.ScrollTo(value);
  if (gSelectionWindow) gSelectionWindow->RefreshLobbyChat();
}

// Null is accepted because callers pass on a widget looked up by id without checking it. The cast
// is needed since the complement is computed as int and the flags hold 16 bits.
void SetShownFlags(widget* w, bool shown) {
  if (!w) return;
  if (shown)
    w->flags |= WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  else
    w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

}  // namespace

// --- The widgets -----------------------------------------------------------------------------------------

CChatWidget::CChatWidget()
    : textWidget(kAreaX, kAreaY, kAreaWidth, kAreaHeight, "", "smalfont.fnt", kAreaColour, CHAT_PANEL_ID_AREA,
                 0, 0, 0) {}

CChatWidget::~CChatWidget() = default;

// The first drawing saves the screen under the area, and later ones put that copy back before the
// text. Without it new lines would be painted over the old ones. While the widget is hidden
// nothing is saved, so the copy cannot be taken at a time when the panel is not shown.
void CChatWidget::Draw() {
  if (!(flags & WIDGET_DRAWN) || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  if (savedValid) {
    saved->CopyClippedTo(0, 0, width, height, screen, ScreenX(), ScreenY(), 0);
  } else {
    // The copy's texture is made at the first drawing: a panel that is never shown (a lobby left at once,
    // a host whose chat stays hidden) costs no texture.
    if (!saved) saved = std::make_unique<Bitmap16Bit>("CChatSave", kAreaWidth, kAreaHeight);
    screen->CopyClippedTo(ScreenX(), ScreenY(), width, height, saved.get(), 0, 0, 0);
    savedValid = true;
  }
  textWidget::Draw();
}

void CChatSlider::SetCount(int32_t n) {
  // At least 1 even for an empty log, which keeps the range 0 to count - 1 valid for the clamp in
  // SetValue.
  count = std::max(1, n);
  // Lowered to the count, not below it: the next SetValue brings it inside.
  if (value > count) value = count;
}

void CChatSlider::SetValue(int32_t v) {
  previousValue = value;
  value = std::clamp(v, 0, count - 1);
  // With a track of 100, 5 lines and value 2 the thumb stands at 100 * 2 / 4 + 16 = 66. A single
  // line has no range to divide by and rests at 16. The product is 64 bits wide so that a long log
  // cannot overflow it.
  thumbPos = count == 1 ? 16 : static_cast<int32_t>(int64_t{trackLength} * value / (count - 1)) + 16;
}

CSingleSelectionChatEdit::CSingleSelectionChatEdit(TSingleSelectionWindow& window, int16_t x0, int16_t y0,
                                                   int16_t w, int16_t h)
    : CChatEdit(x0, y0, w, h, kChatLineLimit, "", "smalfont.fnt", 1, 0, "ircentry.pcx", 0, CHAT_PANEL_ID_LINE, 0,
                4, 6, 2, false),
      owner(window) {}

// Looks at the key alone and not at the message's type, which is left to the caller.
bool CSingleSelectionChatEdit::IsCommitKey(const EventMessage& msg) {
  switch (msg.subtype) {
    case kKeyEscape:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyDown:
    case kKeyUp:
    case kKeyTab:
      return true;
    default:
      return false;
  }
}

int CSingleSelectionChatEdit::HandleKey(EventMessage& msg) {
  // An empty line keeps Escape: the key that clears a line never takes the player out of the lobby.
  if (active && msg.subtype == kKeyEscape && !HasText()) return MSG_HANDLED;
  return CChatEdit::HandleKey(msg);
}

void CSingleSelectionChatEdit::SendText(const char* line, int32_t) {
  // Copied before the edit is cleared, since the line may point into the text that SetText
  // replaces. An empty line still clears and redraws the edit but sends nothing.
  const std::string said = line ? line : "";
  SetText("");
  Redraw();
  if (!said.empty()) owner.SubmitLobbyChat(said);
}

// Covers four roster slots from first, cut off at the roster's end. Free slots (network id 0) are
// skipped without a blank line, so with only slots 4 and 6 taken the second column shows two names
// directly under each other.
std::string LobbyNameColumn(const type_lobby_roster& roster, int first) {
  std::string text;
  for (int i = first; i < first + 4 && i < LOBBY_MAX_PLAYERS; ++i) {
    const type_lobby_player& p = roster.players[i];
    if (p.networkId != 0) text += std::string(p.displayName) + "\n";
  }
  return text;
}

// --- The screen's panel ----------------------------------------------------------------------------------

void TSingleSelectionWindow::CreateChatPanel() {
  chatFrame = new bitmapBorder(410, 102, 340, 184, CHAT_PANEL_ID_FRAME, "CHATPLUG.pcx");
  chatArea = new CChatWidget();
  chatSlider = new CChatSlider(732, kAreaY, 16, kAreaHeight, CHAT_PANEL_ID_SLIDER, 1, "SlideBuV.def",
                               ChatScrollChanged);
  chatLine = new CSingleSelectionChatEdit(*this, kAreaX, 262, 331, 20);
  // The columns stand at x 422 and 586 and share one id, so they are reached through their
  // pointers and not by an id lookup.
  for (int k = 0; k < 2; ++k)
    nameColumns[k] = new textWidget(static_cast<int16_t>(422 + 164 * k), 292, 160, 72, "", "smalfont.fnt",
                                    kNamesColour, CHAT_PANEL_ID_NAMES, 0, 0, 0);
  for (widget* w : {static_cast<widget*>(chatFrame), static_cast<widget*>(chatArea),
                    static_cast<widget*>(chatSlider), static_cast<widget*>(chatLine),
                    static_cast<widget*>(nameColumns[0]), static_cast<widget*>(nameColumns[1])}) {
    SetShownFlags(w, false);
    widgets.push_back(w);
  }
  // Made outside the loop above and so not hidden: it is the player's way to open the panel.
  chatButton = new textButton(622, 81, 128, 20, CHAT_PANEL_ID_BUTTON, "gspbut2.def",
                              Text(CHAT_PANEL_HIDDEN_TEXT).c_str(), "smalfont.fnt", 0, 0, 0, kKeyTab, 0, 4);
  widgets.push_back(chatButton);
}

void TSingleSelectionWindow::ShowChatPanel(bool redraw) {
  if (!chatArea) return;
  chatButton->caption = Text(CHAT_PANEL_SHOWN_TEXT);
  SetShownFlags(GetWidget(kDescriptionLabelId), false);
  for (textWidget* label : conditionLabels) SetShownFlags(label, false);
  for (widget* w : {static_cast<widget*>(chatFrame), static_cast<widget*>(chatLine),
                    static_cast<widget*>(chatSlider), static_cast<widget*>(chatArea)})
    SetShownFlags(w, true);
  // The names are brought up to date before the columns appear, so no earlier roster is shown.
  RefreshLobbyNameColumns();
  for (textWidget* column : nameColumns) SetShownFlags(column, true);
  lobby.chatPanelShown = true;
  chatLine->SetVisible(true);
  // The focus is given only after the line has been made visible. HideChatPanel goes the other way
  // and takes the focus off before hiding it.
  SetFocusWidget(CHAT_PANEL_ID_LINE);
  // A caller that draws the screen itself passes false and saves a second drawing.
  if (redraw) ShowRows();
}

void TSingleSelectionWindow::HideChatPanel() {
  if (!chatArea) return;
  chatButton->caption = Text(CHAT_PANEL_HIDDEN_TEXT);
  SetShownFlags(GetWidget(kDescriptionLabelId), true);
  for (textWidget* label : conditionLabels) SetShownFlags(label, true);
  if (chatLine->IsActive()) SetFocusWidget(-1);
  chatLine->SetVisible(false);
  for (widget* w : {static_cast<widget*>(chatFrame), static_cast<widget*>(chatLine),
                    static_cast<widget*>(chatSlider), static_cast<widget*>(chatArea),
                    static_cast<widget*>(nameColumns[0]), static_cast<widget*>(nameColumns[1])})
    SetShownFlags(w, false);
  // The area's copy of the screen under it is of the panel's time: taken again when it is next shown.
  chatArea->savedValid = false;
  lobby.chatPanelShown = false;
  ShowRows();
}

void TSingleSelectionWindow::RefreshLobbyNameColumns() {
  for (int k = 0; k < 2; ++k)
    if (nameColumns[k]) nameColumns[k]->SetText(LobbyNameColumn(lobby.roster, 4 * k).c_str());
}

// The text is composed again only when the log asks for it, and the changed mark is cleared right
// after. Area and slider are kept current even while the panel is hidden, so it opens with the
// right contents; drawing needs both the panel and the screen to be shown.
void TSingleSelectionWindow::RefreshLobbyChat() {
  if (!gNetworkGame || !chatArea) return;
  gChatLog.StampLines(vorlix_getTicks());
  if (gChatLog.NeedsComposing(chatArea)) {
    chatArea->SetText(gChatLog.ComposeVisibleText(CHAT_PANEL_LINES, chatArea).c_str());
    gChatLog.changed = false;
  }
  chatSlider->SetCount(gChatLog.Count());
  chatSlider->SetValue(gChatLog.NewestVisible());
  if (!lobby.chatPanelShown || !shown || !gpWindowManager) return;
  chatArea->Draw();
  chatSlider->Draw();
  for (const widget* w : {static_cast<const widget*>(chatArea), static_cast<const widget*>(chatSlider)})
    gpWindowManager->UpdateScreenRegion(w->ScreenX(), w->ScreenY(), w->width, w->height);
}

// Compares without regard to case and only over the length of the given name, so the beginning of
// a file name is enough and the first matching row wins. A null or empty name matches the first
// row; an empty list gives false.
bool TSingleSelectionWindow::SelectScenarioByName(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  for (int32_t row = 0; row < count; ++row) {
    if (strncasecmp(RowEntry(row)->setup.mapFileName, name ? name : "", length) != 0) continue;
    selectedRow = row;
    // Puts the row at the top unless that would leave blank rows at the end: with 50 entries and
    // 18 shown, row 40 gives a top of 32 and row 5 a top of 5. A list shorter than the window
    // gives a negative bound, raised to 0.
    topRow = std::max(0, std::min(row, count - gListRowCount));
    SelectRow(row);
    return true;
  }
  return false;
}
