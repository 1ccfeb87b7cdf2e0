/*
 * Runs the multiplayer screen: it lists the games found, and hosts one, joins one or collects the
 * names for a hot-seat game. RunMultiPlayerWindow shows the window modally; each message passes
 * OnPass, which may turn it into a button click, and OnWidgetClick then starts the chosen path.
 * What is known of other games comes through the function table gMultiplayerStore, which
 * ListSessions copies into the window's session list and DrawList shows. Going online comes before
 * listing, hosting and joining. The dialogs hand back their outcome in gpWindowManager->result, to
 * be read right after the modal run.
 */
#include "net/mpwindow.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/port_config.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/texttables.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamObj.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netgame.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/basemanager.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/preferences.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Replaced only when the hot-seat dialog is accepted, and then holds the names without the blanks,
// in the order of the entries.
std::vector<std::string> gHotSeatNames;
// Set for the life of the window, so that its name entry and MultiPlayerWindowPlace can reach it;
// null otherwise.
TMultiPlayerWindow* gpMultiPlayerWindow = nullptr;

namespace {

// The result a dialog leaves when accepted. Callers compare against this value alone, so any other
// result counts as cancelled.
constexpr int32_t kResultOk = 30722;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyDown = 0x40000051;
constexpr int32_t kKeyUp = 0x40000052;
constexpr int32_t kSelectedColour = 5;
// Indexed by kind in DrawList: the first for new games and empty rows, the second for saved games.
constexpr int32_t kKindColours[2] = {1, 4};
constexpr int32_t kLabelColour = 4;
constexpr int32_t kHostNameTextLength = 80;

// The tick of the last refresh the browser was asked for; 0 none since the window opened.
uint32_t gLastServerRefresh = 0;
// A separate flag, so that the first request after opening passes even when the tick count is
// still below the refresh interval.
bool gServerRefreshAsked = false;
// The browser lists only games of the kind the window was opened for.
bool gSessionIsNewGameForList = true;

// The store wrapper's server browser and invitation, as the window reaches them. The window has no search
// field, so every game of the window's kind is asked for.
void RefreshBrowserServers() {
  vorlix_refreshServers("", gSessionIsNewGameForList);
}
int BrowserServerCount() {
  return static_cast<int>(vorlix_getServerCount());
}
bool BrowserServerEntry(int index, ServerListEntry& out) {
  // The sign is tested before the cast, which would turn -1 into a very large index.
  if (index < 0 || static_cast<uint32_t>(index) >= vorlix_getServerCount()) return false;
  vorlix_getServersBrowser()->getEntry(static_cast<uint32_t>(index), &out);
  return true;
}
bool ConnectToBrowserServer(int index) {
  // A negative index means no row is selected and fails without asking the wrapper.
  return index >= 0 && vorlix_connectToBrowserServer(static_cast<uint32_t>(index));
}

template <typename W>
W* Made(W* w) {
  if (!w) ExitGame("Out of memory!");
  return w;
}

const char* Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

void ShowBox(int line) {
  ShowNormalDialog(Text(line), DIALOG_MODE_OK, nullptr, 0);
}

int32_t ScreenLeft(int32_t width) {
  // An 800 wide window on an enlarged width of 1024 starts at 112.
  return (vorlix_getEnlargedWidth() - width) / 2;
}

// The popup's place in the 800 x 600 window, and the list's within it.
constexpr int16_t kPopupX = 173, kPopupY = 55;
// The sums put the list at (187, 113), its first row at (193, 119) and the buttons at y 485, all
// relative to the window.
constexpr int16_t kListX = kPopupX + 14, kListY = kPopupY + 58;
constexpr int16_t kListWidth = 426, kListHeight = 310;
constexpr int16_t kRowX = kListX + 6, kRowY = kListY + 6;
constexpr int16_t kButtonY = kPopupY + 430;

// One button of the bottom row; a hotKey of 0 means that no key presses it.
struct WindowButton {
  int16_t id;
  int16_t x;
  const char* def;
  int32_t hotKey;
};
// The order is relied on elsewhere: UpdateButtons lists its states in the same order, and the
// destructor takes entry 0 to be the hot-seat button. The buttons are 64 wide and stand 72 apart,
// which leaves gaps of 8.
constexpr WindowButton kWindowButtons[6] = {
    {MP_ID_HOT_SEAT, kPopupX + 12, "muBhot.def", 0},  {MP_ID_ONLINE, kPopupX + 84, "mubonl.def", 0},
    {MP_ID_HOST, kPopupX + 156, "muBhost.def", 0},    {MP_ID_JOIN, kPopupX + 228, "muBjoin.def", 0},
    {MP_ID_REFRESH, kPopupX + 300, "muBsrch.def", 0}, {MP_ID_CANCEL, kPopupX + 372, "muBcanc.def", kKeyEscape},
};

// Both flags change together, so that callers can read WIDGET_DISABLED alone as the previous state
// and redraw only on a change.
void SetEnabledLook(widget* w, bool enabled) {
  if (!w) return;
  if (enabled)
    w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_DISABLED | WIDGET_INPUT_IGNORED));
  else
    w->flags = static_cast<uint16_t>(w->flags | WIDGET_DISABLED | WIDGET_INPUT_IGNORED);
}

void RedrawWidget(heroWindow& window, widget* w) {
  // The constructors set button states before their window is on screen, and then there is nothing
  // to draw yet.
  if (!w || !window.shown) return;
  window.DrawWidgets(false, w->id, w->id);
  // A widget's place is relative to its window, the screen region is not, hence the sums.
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window.x + w->x, window.y + w->y, w->width, w->height);
}

// The slider's callback: its value is the index of the session shown in the top row.
void ListScrolled(int32_t value, heroWindow* window) {
  auto* mp = dynamic_cast<TMultiPlayerWindow*>(window);
  if (!mp) return;
  mp->firstRow = value;
  mp->DrawList();
}

// Deletes the state this machine sent last as its hand-over, a file of the preferences folder whose name
// the preferences give; only a name of that family ("rmt...") is ever removed.
void DeleteLastSentState() {
  const char* name = gPrefs.sendCompleteName;
  // The name may fill its field without a closing zero, so its length is measured within the field
  // and the path is built from exactly that many characters.
  const size_t length = strnlen(name, sizeof gPrefs.sendCompleteName);
  if (length < 3 || strncasecmp(name, "rmt", 3) != 0) return;
  if (!IsSafeNetworkFileName(name, sizeof gPrefs.sendCompleteName)) return;
  std::error_code ec;
  // The error is collected and dropped: a file that is already gone must not stop the window from
  // opening, and this form of remove does not throw for it.
  std::filesystem::remove(PrefFilePath(std::string(name, length)), ec);
}

}  // namespace

// The functions are matched to the fields by position, so a change of order in MultiplayerStore
// has to be repeated here.
const MultiplayerStore kWrapperStore = {RefreshBrowserServers,  vorlix_serversRefreshed,        BrowserServerCount,
                                       BrowserServerEntry,     vorlix_unlockServerList,        ConnectToBrowserServer,
                                       vorlix_connectToInvitedServer, vorlix_joinRequestIsNewGame,
                                       vorlix_getJoinRequestPassword, nullptr};
// The table in use, a copy that can be replaced function by function. Its users test each pointer
// before the call, so a missing function means a missing answer, not a crash.
MultiplayerStore gMultiplayerStore = kWrapperStore;

// --- The rules ---------------------------------------------------------------------------------------------

int32_t SessionStatus(const CDPlaySession& session) {
  // Full is tested before locked, so a full game with a password shows as full and cannot be
  // joined. A game with 0 of 0 seats counts as full too.
  if (session.players >= session.maxPlayers) return SESSION_FULL;
  if (session.lock[0]) return SESSION_LOCKED;
  return SESSION_OPEN;
}

void SplitSessionName(const char* name, std::string& game, std::string& host) {
  const std::string whole = name ? name : "";
  const size_t separator = whole.find(SESSION_NAME_SEPARATOR);
  // Without a separator the position is npos and substr takes the whole name as the game, leaving
  // the host empty. With several, the first one splits.
  game = whole.substr(0, separator);
  host = separator == std::string::npos ? std::string() : whole.substr(separator + 1);
}

// A locked game may be chosen: Join asks for its password.
bool MayJoinSession(const CDPlaySession* selected, const std::string& persona) {
  return selected && SessionStatus(*selected) != SESSION_FULL && !persona.empty();
}

bool MayHostGame(const std::string& persona) {
  return !persona.empty();
}

// Blanks may stand anywhere: "Ann", "", "Bob" counts 2, which is just enough for
// HotSeatNamesReady.
int FilledHotSeatNames(const std::vector<std::string>& names) {
  int filled = 0;
  for (const std::string& name : names)
    if (!name.empty()) ++filled;
  return filled;
}

bool HotSeatNamesReady(const std::vector<std::string>& names) {
  return FilledHotSeatNames(names) >= 2;
}

std::string HostedGameName(int language, const std::string& name) {
  static const char* const kMarks[] = {"[EN]", "[FR]", "[IT]", "[DE]", "[ES]", "[PL]", "[RU]"};
  const char* mark = language >= 0 && language < 7 ? kMarks[language] : kMarks[0];
  return mark + name;
}

// The counterpart of SplitSessionName, which takes the two parts apart again for the list.
std::string HostedSessionName(const std::string& gameName, const std::string& persona) {
  return gameName + SESSION_NAME_SEPARATOR + persona;
}

// The highest first row: 0 while the games fit the visible rows, and one more for each game beyond
// them.
int32_t SessionListScrollRange(int count) {
  return std::max(0, count - MP_VISIBLE_ROWS);
}

void ListSessions(CHeroSessions& list) {
  // Emptied before the interval is looked at, so a call too soon after the last request leaves an
  // empty list.
  list.DeleteAll();
  const uint32_t now = vorlix_getTicks();
  // The unsigned difference stays right when the tick counter wraps.
  if (gServerRefreshAsked && now - gLastServerRefresh < MP_LIST_REFRESH_MS) return;
  gServerRefreshAsked = true;
  gLastServerRefresh = now;
  const MultiplayerStore& store = gMultiplayerStore;
  if (store.refreshServers) store.refreshServers();
  // The answer to a request may come later. Until then the list stays empty, and OnPass asks again
  // after its interval.
  if (!store.serversRefreshed || !store.serversRefreshed()) return;
  const int count = store.serverCount ? store.serverCount() : 0;
  for (int i = 0; i < count; ++i) {
    ServerListEntry entry;
    if (!store.serverEntry || !store.serverEntry(i, entry)) continue;
    auto* session = new CDPlaySession;
    // Cut to 8 while still unsigned: 4294967295 becomes 8, where a plain cast to a signed number
    // would make it -1.
    session->maxPlayers = static_cast<int32_t>(std::min<uint32_t>(entry.maxPlayers, 8));
    session->players = static_cast<int32_t>(std::min<uint32_t>(entry.players, 8));
    // The precision bounds the read to the entry's field, which may have no closing zero; snprintf
    // bounds the write and closes the copy.
    snprintf(session->name, sizeof session->name, "%.*s", static_cast<int>(sizeof entry.serverName),
             entry.serverName);
    snprintf(session->lock, sizeof session->lock, "%.*s", static_cast<int>(sizeof entry.password),
             entry.password);
    snprintf(session->address, sizeof session->address, "%.*s", static_cast<int>(sizeof entry.address),
             entry.address);
    // The entries carry no kind here: the browser was asked for one kind only, so every session
    // gets that one.
    session->kind = gSessionIsNewGameForList ? SESSION_KIND_NEW_GAME : SESSION_KIND_SAVED_GAME;
    list.Add(session);
  }
  // Only after the loop, when the entries wanted are copied into sessions of our own.
  if (store.unlockServerList) store.unlockServerList();
}

bool GetIPAddress(char* buffer, size_t size) {
  if (!buffer || size < 16) return false;
  buffer[0] = 0;
  // One character more than gethostname is told of, and zeroed, so a name cut at the limit is
  // still terminated.
  char host[kHostNameTextLength + 1] = {};
  if (gethostname(host, kHostNameTextLength) != 0) {
    // Kept at once, as later calls may change errno.
    const int error = errno;
    vorlix_logMessage(3, "GetIPAddress: gethostname_err=%d (0x%04X) - %s\n", error, error, strerror(error));
    return false;
  }
  vorlix_logMessage(3, "GetIPAddress: Host name is %s\n", host);
  addrinfo hints{};
  // Asks for IPv4 only, since the buffer is sized for such an address and the loop below reads
  // nothing else.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int error = getaddrinfo(host, nullptr, &hints, &found);
  if (error != 0 || !found) {
    vorlix_logMessage(3, "GetIPAddress: getaddrinfo failed with error: %d (0x%04X) - %s\n", error, error,
                      gai_strerror(error));
    if (found) freeaddrinfo(found);
    return false;
  }
  bool ok = false;
  // Stops at the first address that converts, in the resolver's order; with several network
  // addresses that one wins.
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    ok = inet_ntop(AF_INET, &in->sin_addr, buffer, static_cast<socklen_t>(size)) != nullptr;
  }
  freeaddrinfo(found);
  if (ok) vorlix_logMessage(3, "GetIPAddress: IPv4 address %s\n", buffer);
  return ok;
}

// --- The entries -------------------------------------------------------------------------------------------

int CMPEdit::HandleKey(EventMessage& msg) {
  // Tab and the arrows move the focus along the next and previous links and are always answered as
  // handled, even with no neighbour or a disabled one, so they never reach the text editing.
  if (!active) return MSG_NOT_HANDLED;
  widget* target = nullptr;
  if (msg.subtype == kKeyTab || msg.subtype == kKeyDown) target = next;
  if (msg.subtype == kKeyUp) target = previous;
  if (msg.subtype == kKeyTab || msg.subtype == kKeyDown || msg.subtype == kKeyUp) {
    if (target && parent && !(target->flags & WIDGET_DISABLED)) parent->SetFocusWidget(target->id);
    return MSG_HANDLED;
  }
  return textEntryWidget::HandleKey(msg);
}

bool CMPEdit::IsCommitKey(const EventMessage& msg) {
  return msg.subtype == kKeyReturn || msg.subtype == kKeyEscape;
}

int CMultiPlayerWindowEdit::HandleKey(EventMessage& msg) {
  // Enter is left unhandled, so that it stays free for the window instead of going into the name.
  if (!active || msg.subtype == kKeyReturn) return MSG_NOT_HANDLED;
  const int answer = textEntryWidget::HandleKey(msg);
  if (answer != MSG_NOT_HANDLED && gpMultiPlayerWindow) gpMultiPlayerWindow->UpdateButtons();
  return answer;
}

// --- The input dialog --------------------------------------------------------------------------------------

CMPInputDlg::CMPInputDlg(const char* firstLabel, const char* secondLabel)
    : CHeroWindowEx(ScreenLeft(232), 194, 232, 212, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      passwordOnly(firstLabel == nullptr) {
  // Two pairs of label and entry, 62 pixels apart: the labels stand at y 16 and 78, their entries
  // 24 lower at 40 and 102.
  widgets.push_back(Made(new bitmapBorder(0, 0, 232, 212, MP_INPUT_ID_BACKGROUND, "MuDialog.pcx")));
  const char* labels[2] = {firstLabel ? firstLabel : "", secondLabel ? secondLabel : ""};
  const int16_t labelIds[2] = {MP_INPUT_ID_FIRST_LABEL, MP_INPUT_ID_SECOND_LABEL};
  const int16_t entryIds[2] = {MP_INPUT_ID_FIRST, MP_INPUT_ID_SECOND};
  for (int i = 0; i < 2; ++i) {
    const int16_t top = static_cast<int16_t>(16 + i * 62);
    widgets.push_back(Made(new textWidget(17, top, 198, 20, labels[i], "smalfont.fnt", kLabelColour, labelIds[i],
                                          FONT_CENTRE, 0, 0)));
    // The password is typed in the open only as stars: someone may be watching the screen.
    entries[i] = Made(new CMPInputEdit(17, static_cast<int16_t>(top + 24), 198, 23, MP_INPUT_LENGTH, "",
                                       "smalfont.fnt", 1, FONT_CENTRE | FONT_MIDDLE, nullptr, 0, entryIds[i], 0, 0,
                                       0, 0, i == 1));
    widgets.push_back(entries[i]);
  }
  // Down or Tab leads from the first entry to the second, Up leads back.
  entries[0]->next = entries[1];
  entries[1]->previous = entries[0];
  ok = Made(new button(36, 160, 64, 32, MP_INPUT_ID_OK, "mubchck.def", 0, 1, 0, kKeyReturn));
  widgets.push_back(ok);
  widgets.push_back(Made(new button(132, 160, 64, 32, MP_INPUT_ID_CANCEL, "mubcanc.def", 0, 1, 0, kKeyEscape)));
  LinkWidgets();
  // Asking for a password alone, the first pair is neither drawn nor offered anything.
  if (passwordOnly) {
    for (widget* w : widgets)
      if (w->id == MP_INPUT_ID_FIRST || w->id == MP_INPUT_ID_FIRST_LABEL)
        w->flags = static_cast<uint16_t>((w->flags | WIDGET_WITHDRAWN | WIDGET_NO_HIT_TEST) & ~WIDGET_DRAWN);
    // The links are cut as well, or Up in the password would give the focus to the entry that is
    // not shown.
    entries[1]->previous = nullptr;
    entries[0]->next = nullptr;
  }
  // The focus first: an entry made visible saves the screen under it at its next draw, which must be the
  // window's own.
  SetFocusWidget(passwordOnly ? MP_INPUT_ID_SECOND : MP_INPUT_ID_FIRST);
  for (CMPInputEdit* e : entries)
    if (e->flags & WIDGET_DRAWN) e->SetVisible(true);
  // Both entries start empty, so OK starts disabled.
  UpdateOk();
}

CMPInputDlg::~CMPInputDlg() {
  // The vector owns every widget; entries and ok only point into it and are not deleted on their
  // own.
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void CMPInputDlg::UpdateOk() {
  // Only one entry decides: the password when it is asked for alone, otherwise the first. A game
  // can therefore be hosted without a password.
  const bool filled = !entries[passwordOnly ? 1 : 0]->text.empty();
  const bool was = !(ok->flags & WIDGET_DISABLED);
  SetEnabledLook(ok, filled);
  if (was != filled) RedrawWidget(*this, ok);
}

int CMPInputDlg::WindowHandler(EventMessage& msg) {
  if (msg.type == INPUT_KEY_DOWN || (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_PRESSED)) UpdateOk();
  return CHeroWindowEx::WindowHandler(msg);
}

int CMPInputDlg::OnWidgetClick(int32_t id, bool& closeDialog) {
  if (id == MP_INPUT_ID_OK) {
    // Tested again whatever the button looks like: with an empty text the click is taken, but the
    // dialog stays open.
    if (entries[passwordOnly ? 1 : 0]->text.empty()) return 1;
    // Host and Join read this after the modal run, and only then take the texts from the dialog.
    if (gpWindowManager) gpWindowManager->result = kResultOk;
    closeDialog = true;
    return 1;
  }
  if (id == MP_INPUT_ID_CANCEL) {
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
    closeDialog = true;
    return 1;
  }
  return 0;
}

std::string CMPInputDlg::First() const {
  return entries[0]->text;
}

std::string CMPInputDlg::Second() const {
  return entries[1]->text;
}

// --- The hot-seat dialog -----------------------------------------------------------------------------------

CHotSeatDlg::CHotSeatDlg()
    : CHeroWindowEx(ScreenLeft(363), 96, 363, 407, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  widgets.push_back(Made(new bitmapBorder(0, 0, 363, 407, HOT_SEAT_ID_BACKGROUND, "muhotsea.pcx")));
  widgets.push_back(Made(new textWidget(10, 14, 343, 30, Text(MP_HOT_SEAT_TITLE_TEXT), "bigfont.fnt", 4,
                                        HOT_SEAT_ID_TITLE, FONT_CENTRE, 0, 0)));
  for (int i = 0; i < HOT_SEAT_NAMES; ++i) {
    entries[i] = Made(new CHotSeatEdit(60, static_cast<int16_t>(56 + i * 36), 243, 23, HOT_SEAT_NAME_SIZE, "",
                                       "smalfont.fnt", 1, FONT_CENTRE | FONT_MIDDLE, nullptr, 0,
                                       static_cast<int16_t>(HOT_SEAT_ID_FIRST_NAME + i), 0, 0, 0, 0, false));
    widgets.push_back(entries[i]);
  }
  for (int i = 0; i < HOT_SEAT_NAMES; ++i) {
    // The links form a ring, so Tab in the last entry goes to the first. For the previous one the
    // count is added before subtracting, which keeps entry 0 from asking for index -1.
    entries[i]->next = entries[(i + 1) % HOT_SEAT_NAMES];
    entries[i]->previous = entries[(i + HOT_SEAT_NAMES - 1) % HOT_SEAT_NAMES];
  }
  ok = Made(new button(90, 356, 64, 32, HOT_SEAT_ID_OK, "mubchck.def", 0, 1, 0, kKeyReturn));
  widgets.push_back(ok);
  widgets.push_back(Made(new button(209, 356, 64, 32, HOT_SEAT_ID_CANCEL, "mubcanc.def", 0, 1, 0, kKeyEscape)));
  LinkWidgets();
  // The focus comes before the entries are made visible, for the reason given in CMPInputDlg.
  SetFocusWidget(HOT_SEAT_ID_FIRST_NAME);
  for (CHotSeatEdit* e : entries) e->SetVisible(true);
  UpdateOk();
}

CHotSeatDlg::~CHotSeatDlg() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// One name for each entry, blanks included; HotSeat drops those later.
std::vector<std::string> CHotSeatDlg::Names() const {
  std::vector<std::string> names;
  for (const CHotSeatEdit* e : entries) names.push_back(e->text);
  return names;
}

void CHotSeatDlg::UpdateOk() {
  const bool ready = HotSeatNamesReady(Names());
  const bool was = !(ok->flags & WIDGET_DISABLED);
  SetEnabledLook(ok, ready);
  if (was != ready) RedrawWidget(*this, ok);
}

int CHotSeatDlg::WindowHandler(EventMessage& msg) {
  // An invitation takes the player to its game: the names are not wanted any more.
  if (vorlix_hasJoinRequest()) {
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
    // The message is overwritten with a close command and the base handler is skipped, so whatever
    // it carried is dropped. The request itself stays pending, for TMultiPlayerWindow::OnPass to
    // find.
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  if (msg.type == INPUT_KEY_DOWN || (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_PRESSED)) UpdateOk();
  return CHeroWindowEx::WindowHandler(msg);
}

int CHotSeatDlg::OnWidgetClick(int32_t id, bool& closeDialog) {
  if (id == HOT_SEAT_ID_OK) {
    // Checked again on the click: with fewer than two names it is taken but closes nothing.
    if (!HotSeatNamesReady(Names())) return 1;
    if (gpWindowManager) gpWindowManager->result = kResultOk;
    closeDialog = true;
    return 1;
  }
  if (id == HOT_SEAT_ID_CANCEL) {
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
    closeDialog = true;
    return 1;
  }
  return 0;
}

// --- The window --------------------------------------------------------------------------------------------

TMultiPlayerWindow::TMultiPlayerWindow(bool forNewGame, bool openedByInvitation)
    : CHeroWindowEx(ScreenLeft(800), 0, 800, 600, 0), newGame(forNewGame), invited(openedByInvitation) {
  gpMultiPlayerWindow = this;
  // A new window starts without a past request, so its first listing is not held back by the
  // interval of an earlier one.
  gServerRefreshAsked = false;
  gLastServerRefresh = 0;
  DeleteLastSentState();
  widgets.push_back(Made(new bitmapBorder(kPopupX, kPopupY, 454, 490, MP_ID_BACKGROUND, "mupopup.pcx")));
  widgets.push_back(Made(new bitmapBorder(kListX, kListY, kListWidth, kListHeight, MP_ID_LIST_PANEL, "mumap.pcx")));
  const std::string persona = Persona();
  nameEntry = Made(new CMultiPlayerWindowEdit(kPopupX + 20, kPopupY + 20, 414, 23, MP_NAME_LENGTH, persona.c_str(),
                                              "smalfont.fnt", 1, FONT_MIDDLE, nullptr, 0, MP_ID_NAME_ENTRY, 0, 0, 0, 0,
                                              false));
  widgets.push_back(nameEntry);
  // Each row is a status icon and three texts: game, host and number of players. They start empty
  // and are filled by DrawList, which changes the same widgets as the list scrolls.
  for (int row = 0; row < MP_VISIBLE_ROWS; ++row) {
    const int16_t y = static_cast<int16_t>(kRowY + row * MP_ROW_STEP);
    rowIcons[row] = Made(new iconWidget(kRowX, y, 20, 20, static_cast<int16_t>(MP_ID_FIRST_ROW_ICON + row), "muGstat.def",
                                        SESSION_OPEN, 0, false, 0, 0));
    widgets.push_back(rowIcons[row]);
    // The columns begin 26, 160 and 294 from the row's left edge; widths of 128 leave gaps of 6
    // between them.
    const int16_t xs[3] = {static_cast<int16_t>(kRowX + 26), static_cast<int16_t>(kRowX + 160),
                           static_cast<int16_t>(kRowX + 294)};
    const int16_t ws[3] = {128, 128, 30};
    const int16_t ids[3] = {static_cast<int16_t>(MP_ID_FIRST_ROW + row), static_cast<int16_t>(MP_ID_FIRST_ROW_HOST + row),
                            static_cast<int16_t>(MP_ID_FIRST_ROW_COUNT + row)};
    for (int c = 0; c < 3; ++c) {
      rowTexts[row][c] = Made(new textWidget(xs[c], y, ws[c], 20, "", "smalfont.fnt", kKindColours[0], ids[c],
                                             c == 2 ? FONT_CENTRE : 0, 0, 0));
      widgets.push_back(rowTexts[row][c]);
    }
  }
  // A single position until RefreshList knows how many games there are.
  scroll = Made(new slider(kListX + kListWidth - 22, kListY + 4, 16, kListHeight - 8, MP_ID_SCROLL, 1, "SlideBuV.def",
                           ListScrolled));
  widgets.push_back(scroll);
  for (int i = 0; i < 6; ++i) {
    const WindowButton& b = kWindowButtons[i];
    // Made even when it will not be offered, so that loops over buttons find six of them; the
    // destructor then has to delete it by itself.
    buttons[i] = Made(new button(b.x, kButtonY, 64, 32, b.id, b.def, 0, 1, 0, b.hotKey));
    // Hot seat is not offered to a player who came for an invitation's game.
    if (b.id == MP_ID_HOT_SEAT && invited) continue;
    widgets.push_back(buttons[i]);
  }
  LinkWidgets();
  SetFocusWidget(MP_ID_NAME_ENTRY);
  nameEntry->SetVisible(true);
  // The window is not shown yet: these two calls only set texts, icons and button states, and
  // leave the drawing out.
  DrawList();
  UpdateButtons();
}

TMultiPlayerWindow::~TMultiPlayerWindow() {
  sessions.DeleteAll();
  for (widget* w : widgets) delete w;
  widgets.clear();
  // The hot-seat button is not in the vector of an invited window.
  if (invited) delete buttons[0];
  // Cleared only while it still points here, so that a window opened in the meantime keeps its
  // place.
  if (gpMultiPlayerWindow == this) gpMultiPlayerWindow = nullptr;
}

std::string TMultiPlayerWindow::Persona() const {
  // A name function in the store table goes before the wrapper's own player name.
  return gMultiplayerStore.personaName ? gMultiplayerStore.personaName() : vorlix_getPlayerName(true);
}

// Callers take a null answer as nothing selected; a selectedRow of -1 stands for that.
const CDPlaySession* TMultiPlayerWindow::Selected() const {
  return sessions.GetAt(selectedRow);
}

void TMultiPlayerWindow::UpdateButtons() {
  const std::string persona = Persona();
  // In the order of kWindowButtons: hot seat and cancel are always open, online needs a name, host
  // a connection and a name, join also a selected game that is not full, and refresh only the
  // connection.
  const bool states[6] = {true, !persona.empty(), online && MayHostGame(persona),
                          online && MayJoinSession(Selected(), persona), online, true};
  for (int i = 0; i < 6; ++i) {
    if (!buttons[i]) continue;
    const bool was = !(buttons[i]->flags & WIDGET_DISABLED);
    SetEnabledLook(buttons[i], states[i]);
    if (was != states[i]) RedrawWidget(*this, buttons[i]);
  }
}

void TMultiPlayerWindow::DrawList() {
  for (int row = 0; row < MP_VISIBLE_ROWS; ++row) {
    const int index = firstRow + row;
    const CDPlaySession* session = sessions.GetAt(index);
    std::string game, host;
    // A row without a session goes through the same steps with empty texts, which wipes what it
    // showed before.
    if (session) SplitSessionName(session->name, game, host);
    char count[16] = {};
    if (session) snprintf(count, sizeof count, "%d", session->players);
    // The selection's colour goes before the kind's. The index is of the session, not of the row,
    // so the mark moves with the list when it scrolls.
    const int32_t colour = index == selectedRow ? kSelectedColour
                           : session && session->kind == SESSION_KIND_SAVED_GAME ? kKindColours[1]
                                                                                 : kKindColours[0];
    const char* texts[3] = {game.c_str(), host.c_str(), count};
    for (int c = 0; c < 3; ++c) {
      rowTexts[row][c]->SetText(texts[c]);
      rowTexts[row][c]->colour = colour;
    }
    rowIcons[row]->SetVisible(session != nullptr);
    // The status doubles as the frame number of the icon, so the SESSION_ values must match the
    // frames of its picture.
    if (session) rowIcons[row]->SetFrame(SessionStatus(*session));
  }
  if (!shown) return;
  // The panel is drawn first, to cover the old rows, and the screen is updated once at the end for
  // the whole list. The second call draws every id from the first game text to the last player
  // count.
  DrawWidgets(false, MP_ID_LIST_PANEL, MP_ID_LIST_PANEL);
  DrawWidgets(false, MP_ID_FIRST_ROW, MP_ID_FIRST_ROW_COUNT + MP_VISIBLE_ROWS - 1);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x + kListX, y + kListY, kListWidth, kListHeight);
}

void TMultiPlayerWindow::RefreshList() {
  // Keeps the name as typed, cut to one character less than MP_NAME_LENGTH.
  snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%.*s", MP_NAME_LENGTH - 1, nameEntry->text.c_str());
  ListSessions(sessions);
  // Noted even when nothing was found, so that OnPass waits a whole interval before it tries
  // again.
  lastRefresh = vorlix_getTicks();
  // The selection is a row number and is only pulled back into range: row 4 becomes 2 when three
  // games are left, and -1 when none is. Another game may stand in that row afterwards.
  selectedRow = std::min(selectedRow, sessions.GetCount() - 1);
  firstRow = 0;
  // The slider counts positions, one more than the highest first row: three games too many give
  // the positions 0 to 3.
  scroll->SetCount(SessionListScrollRange(sessions.GetCount()) + 1);
  scroll->SetValue(0);
  DrawList();
  UpdateButtons();
}

bool TMultiPlayerWindow::GoOnline() {
  // Any earlier network game is ended before the new one begins, so the Online button can be
  // pressed again while online.
  EndNetworkGame();
  gGameType = GAME_MODE_NETWORK;
  BeginNetworkGame();
  if (!CreateNetworkSession()) {
    ShowBox(MP_ONLINE_FAILED_TEXT);
    EndNetworkGame();
    return false;
  }
  online = true;
  refreshInterval = MP_ONLINE_REFRESH_MS;
  RefreshList();
  return true;
}

void TMultiPlayerWindow::GoOffline() {
  online = false;
  // With the interval at 0 OnPass asks for no more lists. The network game itself is ended by the
  // caller.
  refreshInterval = 0;
  sessions.DeleteAll();
  selectedRow = -1;
  DrawList();
  UpdateButtons();
}

void TMultiPlayerWindow::OnPass(EventMessage& msg) {
  const uint32_t now = vorlix_getTicks();
  // Repeats by itself only while the list is empty; once games are listed, the Refresh button or a
  // new click on Online asks again.
  if (online && sessions.GetCount() == 0 && refreshInterval && now - lastRefresh > refreshInterval) RefreshList();
  if (!vorlix_hasJoinRequest()) return;
  const bool sameKind = gMultiplayerStore.joinRequestIsNewGame &&
                        gMultiplayerStore.joinRequestIsNewGame() == newGame;
  // A pending invitation replaces the message by a click. For a game of this window's kind the
  // first pass clicks Online, and the next one, now online, clicks Join. For the other kind it
  // clicks Cancel, and the request stays pending.
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLICKED;
  msg.item = sameKind ? (online ? MP_ID_JOIN : MP_ID_ONLINE) : MP_ID_CANCEL;
}

bool TMultiPlayerWindow::Host() {
  gPendingDepartedPeer = 0;
  const std::string persona = Persona().empty() ? Text(NET_PLAYER_NAME_TEXT) : Persona();
  snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", persona.c_str());
  std::string gameName, password;
  {
    // The dialog lives only in this block, so it is gone before the connection starts; its texts
    // are copied out first.
    CMPInputDlg dialog(Text(MP_GAME_NAME_TEXT), Text(MP_PASSWORD_TEXT));
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
    if (gpWindowManager->result != kResultOk) return false;
    gameName = dialog.First();
    password = dialog.Second();
  }
  // The name the others see and take apart again: mark and game name, the separator, then the
  // host's name.
  const std::string session = HostedSessionName(HostedGameName(vorlix_config.language, gameName), persona);
  char address[16] = {};
  // Without an address of its own this machine cannot be found by the others: the host fails as any
  // other failure to host does, and the player keeps the window.
  bool connected = GetIPAddress(address, sizeof address);
  if (connected) {
    auto* configuration = new __ServerConf(newGame ? 1 : 0, session.c_str(), password.c_str());
    vorlix_createClient();
    g_pClient->setHosting(configuration);
    // Gives up the reference held here once the client has been handed the configuration.
    configuration->release();
    vorlix_clientUpdate();
    // Waits for as long as the connection is being made. The outcome is asked from the wrapper
    // afterwards, not from the dialog.
    CNetworkProgressDlg wait(1, vorlix_isConnecting);
    wait.Show(0, true);
    wait.RunModal(false);
    // The client is tested again, because it may have gone while the wait was running.
    connected = g_pClient && vorlix_isConnected();
  }
  if (!connected) {
    // The client is not destroyed on the spot, only marked for it.
    g_bDestroyClient = 1;
    g_bForgetServer = 1;
    ShowBox(NET_HOST_FAILED_TEXT);
    return false;
  }
  // The local player gets its id and name before the game is opened to others.
  gLocalNetPlayer.m_dpid = AddLocalPlayerName(gPrefs.playerName);
  gLocalNetPlayer.SetName(vorlix_getPlayerName(false).c_str());
  return HostNetworkGame(password.c_str());
}

bool TMultiPlayerWindow::Join() {
  if (gGameType != GAME_MODE_NETWORK) return false;
  gPendingDepartedPeer = 0;
  const std::string persona = Persona().empty() ? Text(NET_PLAYER_NAME_TEXT) : Persona();
  snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", persona.c_str());
  // Asked once and kept, so that the choice of server and of password agree even if the request
  // changes during the wait.
  const bool byInvitation = vorlix_hasJoinRequest();
  typedPassword.clear();
  if (!byInvitation) {
    const CDPlaySession* chosen = Selected();
    // The button is enabled only for an open or locked row; a click that comes anyway joins nothing.
    if (!chosen || SessionStatus(*chosen) == SESSION_FULL) return false;
    if (SessionStatus(*chosen) == SESSION_LOCKED) {
      // A null first label makes the dialog ask for the password alone.
      CMPInputDlg dialog(nullptr, Text(MP_PASSWORD_TEXT));
      gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
      DrawList();
      if (gpWindowManager->result != kResultOk) return false;
      typedPassword = dialog.Second();
    }
    DrawList();
  }
  // Reset before connecting, so that a refusal found at the end belongs to this attempt.
  gJoinResult = JOIN_PENDING;
  vorlix_createClient();
  // A missing function counts as a failed request: the wait is skipped and the failure path below
  // runs.
  const bool asked = byInvitation
                         ? gMultiplayerStore.connectToInvitedServer && gMultiplayerStore.connectToInvitedServer()
                         : gMultiplayerStore.connectToBrowserServer &&
                               gMultiplayerStore.connectToBrowserServer(selectedRow);
  bool connected = false;
  if (asked) {
    CNetworkProgressDlg wait(2, vorlix_isConnecting);
    wait.Show(0, true);
    wait.RunModal(false);
    connected = g_pClient && vorlix_isConnected();
  }
  bool joined = false;
  if (connected) {
    gLocalNetPlayer.m_dpid = AddLocalPlayerName(gPrefs.playerName);
    gLocalNetPlayer.SetName(vorlix_getPlayerName(false).c_str());
    // An invitation brings its password from the store; otherwise it is the typed one, empty for
    // an open game.
    const std::string password = byInvitation && gMultiplayerStore.joinRequestPassword
                                     ? gMultiplayerStore.joinRequestPassword()
                                     : typedPassword;
    joined = JoinNetworkGame(password.c_str());
  } else {
    g_bDestroyClient = 1;
    vorlix_clearJoinRequest();
  }
  if (joined) return true;
  // Only an explicit refusal gets its own text; a result still pending is reported as a failure.
  ShowBox(gJoinResult == JOIN_REFUSED ? MP_JOIN_REFUSED_TEXT : MP_JOIN_FAILED_TEXT);
  // The window stays open and online after a failed join, so the network game and its session are
  // set up afresh for the next attempt.
  gGameType = GAME_MODE_NETWORK;
  BeginNetworkGame();
  CreateNetworkSession();
  DrawList();
  UpdateButtons();
  return false;
}

bool TMultiPlayerWindow::HotSeat() {
  std::vector<std::string> names;
  {
    CHotSeatDlg dialog;
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
    if (gpWindowManager->result != kResultOk) return false;
    names = dialog.Names();
  }
  gHotSeatNames.clear();
  // "Ann", "", "Bob" becomes "Ann", "Bob": the seats close up over blank entries.
  for (const std::string& name : names)
    if (!name.empty()) gHotSeatNames.push_back(name);
  gGameType = GAME_TYPE_HOT_SEAT;
  return true;
}

int TMultiPlayerWindow::OnWidgetClick(int32_t id, bool& closeDialog) {
  bool done = false;
  int32_t result = kResultOk;
  if (id >= MP_ID_FIRST_ROW && id < MP_ID_FIRST_ROW + MP_VISIBLE_ROWS) {
    // With the list scrolled to 5, a click on the third row selects session 7. A click on an empty
    // row leaves the selection as it was. Only the game name's ids are taken here, not those of
    // host and count.
    const int index = firstRow + id - MP_ID_FIRST_ROW;
    if (sessions.GetAt(index)) selectedRow = index;
    DrawList();
    UpdateButtons();
    return 1;
  }
  switch (id) {
    case MP_ID_ONLINE:
      // Failing to go online closes the window as if it had been cancelled, after the message box
      // of GoOnline.
      if (!GoOnline()) {
        done = true;
        result = DIALOG_RESULT_CANCEL;
      }
      break;
    case MP_ID_REFRESH:
      if (online) RefreshList();
      break;
    case MP_ID_HOST:
      // Tested here as well as in the button's state. A false answer from Host or Join keeps the
      // window open for another try.
      if (online) done = Host();
      break;
    case MP_ID_JOIN:
      if (online) done = Join();
      break;
    case MP_ID_HOT_SEAT:
      done = HotSeat();
      break;
    case MP_ID_CANCEL:
      // The list is emptied while the window still stands; the network game is ended in either
      // case, online or not.
      if (online) GoOffline();
      EndNetworkGame();
      done = true;
      result = DIALOG_RESULT_CANCEL;
      break;
    default:
      return 0;
  }
  if (done) {
    // Becomes the answer of RunMultiPlayerWindow. It is written only when the window closes, as
    // the dialogs run from here use the same field.
    gpWindowManager->result = result;
    closeDialog = true;
  }
  return 1;
}

int TMultiPlayerWindow::WindowHandler(EventMessage& msg) {
  AutopilotStage("multiplayer");
  // Before the base handler, so that a message rewritten into a click is acted on in the same
  // pass.
  OnPass(msg);
  return CHeroWindowEx::WindowHandler(msg);
}

// Finds a listed game by name, as in "session:Duel", and gives the point in the window where a
// click selects it. Only rows now in view are searched; x and y are left alone when nothing
// matches.
bool MultiPlayerWindowPlace(const std::string& name, int32_t& x, int32_t& y) {
  const std::string prefix = "session:";
  if (!gpMultiPlayerWindow || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string wanted = name.substr(prefix.size());
  const TMultiPlayerWindow& w = *gpMultiPlayerWindow;
  for (int row = 0; row < MP_VISIBLE_ROWS; ++row) {
    const CDPlaySession* session = w.sessions.GetAt(w.firstRow + row);
    if (!session) break;
    std::string game, host;
    SplitSessionName(session->name, game, host);
    // A language mark is four characters: "[EN]Duel" has 8, the wanted "Duel" 4, and the brackets
    // stand at 0 and 3. The name matches with or without its mark.
    const bool marked = game.size() == wanted.size() + 4 && game[0] == '[' && game[3] == ']';
    if (game != wanted && !(marked && game.compare(4, std::string::npos, wanted) == 0)) continue;
    // The middle of the game text, which starts at 26, is 128 wide and 20 high: row 0 gives (283,
    // 129).
    x = kRowX + 26 + 64;
    y = kRowY + row * MP_ROW_STEP + 10;
    return true;
  }
  return false;
}

int32_t RunMultiPlayerWindow(bool forNewGame) {
  // Set before the window is made, as every later listing asks the browser for this kind.
  gSessionIsNewGameForList = forNewGame;
  TMultiPlayerWindow window(forNewGame, vorlix_hasJoinRequest());
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
  return gpWindowManager->result;
}

void ResetMultiPlayerWindowForTests() {
  gMultiplayerStore = kWrapperStore;
  gHotSeatNames.clear();
  gServerRefreshAsked = false;
  gLastServerRefresh = 0;
  gSessionIsNewGameForList = true;
}
