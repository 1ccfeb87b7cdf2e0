// The multiplayer window that the main menu opens before a game of several people is chosen: hot seat
// (several people at this machine, each named in the hot-seat dialog), and network play through the store
// platform: going online, the list of the hosted games that the store's server browser finds, hosting a
// game with a name and an optional password (the input dialog), and joining a listed game or the game of
// a pending invitation. It ends with the window manager's result: 30722 and the game mode (2 network with
// a connected session, 3 hot seat with the names in gHotSeatNames) for the scenario selection, or 30721.
//
// The server browser and the invitation belong to the store wrapper; the window reaches them only through
// gMultiplayerStore (the wrapper's functions by default; empty entries mean "nothing listed, nothing pending").
//
// Main thread only; the store client and the browser work on the timer thread behind the wrapper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"
#include "net/mpwindowids.h"
#include "shell/herowindow.h"
#include "shell/textentry.h"

class button;
class iconWidget;
class slider;
class textWidget;

// The game kinds of a listed game and of the window's opening.
enum : int32_t { SESSION_KIND_NEW_GAME = 1, SESSION_KIND_SAVED_GAME = 2 };
// A listed game's status icon (the frame of "muGstat.def").
enum : int32_t { SESSION_FULL = 0, SESSION_OPEN = 1, SESSION_LOCKED = 2 };
// The byte between a session name's game and host parts.
constexpr char SESSION_NAME_SEPARATOR = static_cast<char>(0xFA);
constexpr int MP_VISIBLE_ROWS = 12;
constexpr int MP_ROW_STEP = 25;
constexpr int HOT_SEAT_NAME_SIZE = 21;
// The window refreshes an empty list this often once online; the browser starts at most one refresh
// in this time.
constexpr uint32_t MP_ONLINE_REFRESH_MS = 500;
constexpr uint32_t MP_LIST_REFRESH_MS = 1000;
// The name entry's and the hosted game's longest texts.
constexpr int MP_NAME_LENGTH = 21;
constexpr int MP_INPUT_LENGTH = 20;

// General text lines of the window.
constexpr int MP_HOT_SEAT_TITLE_TEXT = 447;
constexpr int MP_GAME_NAME_TEXT = 453;
constexpr int MP_PASSWORD_TEXT = 454;
constexpr int MP_JOIN_REFUSED_TEXT = 456;
constexpr int MP_JOIN_FAILED_TEXT = 458;
constexpr int MP_ONLINE_FAILED_TEXT = 459;

// A growable array of owned item pointers: RemoveAt hands the item back without deleting it, DeleteAll
// deletes every item.
template <typename T>
class CAutoArray {
 public:
  explicit CAutoArray(int grow = 8) : growStep(grow > 0 ? grow : 8) {}
  virtual ~CAutoArray() { delete[] items; }
  CAutoArray(const CAutoArray&) = delete;
  CAutoArray& operator=(const CAutoArray&) = delete;

  virtual int Add(T* item) {
    Reserve(count + 1);
    items[count] = item;
    return count++;
  }
  virtual T* GetAt(int index) const { return index >= 0 && index < count ? items[index] : nullptr; }
  virtual bool SetAt(int index, T* item) {
    if (index < 0 || index >= count) return false;
    items[index] = item;
    return true;
  }
  virtual T* RemoveAt(int index) {
    if (index < 0 || index >= count) return nullptr;
    T* taken = items[index];
    for (int i = index; i + 1 < count; ++i) items[i] = items[i + 1];
    --count;
    return taken;
  }
  virtual bool InsertAt(int index, T* item) {
    if (index < 0 || index > count) return false;
    Reserve(count + 1);
    for (int i = count; i > index; --i) items[i] = items[i - 1];
    items[index] = item;
    ++count;
    return true;
  }
  virtual int GetCount() const { return count; }
  void DeleteAll() {
    for (int i = 0; i < count; ++i) delete items[i];
    count = 0;
  }

  int growStep;
  T** items = nullptr;
  int capacity = 0;
  int count = 0;

 private:
  void Reserve(int wanted) {
    if (wanted <= capacity) return;
    const int grown = capacity + growStep > wanted ? capacity + growStep : wanted;
    T** larger = new T*[static_cast<size_t>(grown)];
    for (int i = 0; i < count; ++i) larger[i] = items[i];
    delete[] items;
    items = larger;
    capacity = grown;
  }
};

// One listed game.
struct CDPlaySession {
  int32_t maxPlayers = 0;
  int32_t players = 0;
  char name[128] = {};     // game name, 0xFA, host's persona name
  char lock[80] = {};      // not empty: the game has a password
  char address[16] = {};   // dotted IPv4 text
  int32_t kind = SESSION_KIND_NEW_GAME;
};
using CHeroSessions = CAutoArray<CDPlaySession>;

// One game the server browser lists, as the store wrapper gives it.
using ServerListEntry = SteamServerEntry;

// What the window needs of the store wrapper beyond the client: the server browser (a refresh started,
// whether its lists are complete, the entries, the lock released) and the invitation (its kind, its
// password, the connection to its server or to a listed one) and the persona name. By default the store
// wrapper's own; a test puts its own in. Null entries: no server listed, no invitation kind, no connection.
struct MultiplayerStore {
  void (*refreshServers)();
  bool (*serversRefreshed)();
  int (*serverCount)();
  bool (*serverEntry)(int index, ServerListEntry& out);
  void (*unlockServerList)();
  bool (*connectToBrowserServer)(int index);
  bool (*connectToInvitedServer)();
  bool (*joinRequestIsNewGame)();
  std::string (*joinRequestPassword)();
  // The logged-on user's persona name in the game's code page. Null: the wrapper's (vorlix_getPlayerName).
  std::string (*personaName)();
};
extern MultiplayerStore gMultiplayerStore;

// --- The rules ---------------------------------------------------------------------------------------------

// Full when its players reach its maximum, locked with a lock text, else open.
int32_t SessionStatus(const CDPlaySession& session);
// The game and host parts of a session name, split at the first separator (the host part empty without
// one).
void SplitSessionName(const char* name, std::string& game, std::string& host);
// Join: an open or locked game selected, and a persona name. Host: a persona name.
bool MayJoinSession(const CDPlaySession* selected, const std::string& persona);
bool MayHostGame(const std::string& persona);
// The hot-seat dialog's OK: at least two of the names hold text.
int FilledHotSeatNames(const std::vector<std::string>& names);
bool HotSeatNamesReady(const std::vector<std::string>& names);
// A hosted game's name with the configured language's mark ("[EN]name" ...).
std::string HostedGameName(int language, const std::string& name);
// The session name of a hosted game: game name, 0xFA, the persona name.
std::string HostedSessionName(const std::string& gameName, const std::string& persona);
// The scroll bar's range for a list: count - 12, at least 0.
int32_t SessionListScrollRange(int count);

// Empties the list; at most once per MP_LIST_REFRESH_MS starts the browser's refresh; once the browser
// has its lists complete, one entry per browser entry is appended and the browser's lock released.
void ListSessions(CHeroSessions& list);
// The local IPv4 address as dotted text into the buffer (at least 16 bytes); false (logged) when the
// host name or its address cannot be found.
bool GetIPAddress(char* buffer, size_t size);

// The names the hot-seat dialog took, in the order entered, for the scenario set-up: the k-th person
// seated takes the k-th name.
extern std::vector<std::string> gHotSeatNames;

// --- The windows -------------------------------------------------------------------------------------------

class CMPEdit : public textEntryWidget {
 public:
  using textEntryWidget::textEntryWidget;
  // Tab and Down move the focus to the next entry, Up to the previous one; other keys edit while active.
  int HandleKey(EventMessage& msg) override;
  bool IsCommitKey(const EventMessage& msg) override;

  widget* next = nullptr;
  widget* previous = nullptr;
};
class CMPInputEdit : public CMPEdit {
 public:
  using CMPEdit::CMPEdit;
};
class CHotSeatEdit : public CMPEdit {
 public:
  using CMPEdit::CMPEdit;
};
// The persona name entry of the window: Enter is ignored; every other key edits and redraws the window.
class CMultiPlayerWindowEdit : public textEntryWidget {
 public:
  using textEntryWidget::textEntryWidget;
  int HandleKey(EventMessage& msg) override;
};

// Two labelled entries; the first (or, with passwordOnly, the second alone) must hold text for OK.
class CMPInputDlg : public CHeroWindowEx {
 public:
  // firstLabel null: only the password entry is shown and required.
  CMPInputDlg(const char* firstLabel, const char* secondLabel);
  ~CMPInputDlg() override;
  int WindowHandler(EventMessage& msg) override;
  int OnWidgetClick(int32_t id, bool& closeDialog) override;
  // OK enabled while the required entry holds text.
  void UpdateOk();
  std::string First() const;
  std::string Second() const;

  CMPInputEdit* entries[2] = {};
  button* ok = nullptr;
  bool passwordOnly;
};

class CHotSeatDlg : public CHeroWindowEx {
 public:
  CHotSeatDlg();
  ~CHotSeatDlg() override;
  int WindowHandler(EventMessage& msg) override;
  int OnWidgetClick(int32_t id, bool& closeDialog) override;
  void UpdateOk();
  std::vector<std::string> Names() const;

  CHotSeatEdit* entries[HOT_SEAT_NAMES] = {};
  button* ok = nullptr;
};

class TMultiPlayerWindow : public CHeroWindowEx {
 public:
  // newGame: opened for a new game (else a saved game); invited: opened through an invitation (no hot
  // seat). Deletes the last sent hand-over state and takes the persona name into the name entry.
  TMultiPlayerWindow(bool newGame, bool invited);
  ~TMultiPlayerWindow() override;

  int WindowHandler(EventMessage& msg) override;
  int OnWidgetClick(int32_t id, bool& closeDialog) override;
  // The per-pass work: the automatic refresh, an invitation turned into a click.
  void OnPass(EventMessage& msg);

  bool GoOnline();
  void GoOffline();
  void RefreshList();
  void DrawList();
  // Host, join and hot seat answer true when the window closes with the result.
  bool Host();
  bool Join();
  bool HotSeat();
  // The buttons' states from the online flag, the selection and the persona name.
  void UpdateButtons();
  std::string Persona() const;
  const CDPlaySession* Selected() const;
  int32_t Kind() const { return newGame ? SESSION_KIND_NEW_GAME : SESSION_KIND_SAVED_GAME; }

  CHeroSessions sessions;
  int32_t selectedRow = -1;
  int32_t firstRow = 0;
  bool online = false;
  bool newGame;
  bool invited;
  uint32_t lastRefresh = 0;
  uint32_t refreshInterval = 0;
  CMultiPlayerWindowEdit* nameEntry = nullptr;
  button* buttons[6] = {};  // hot seat, online, host, join, refresh, cancel
  iconWidget* rowIcons[MP_VISIBLE_ROWS] = {};
  textWidget* rowTexts[MP_VISIBLE_ROWS][3] = {};
  slider* scroll = nullptr;
  std::string typedPassword;
};
// The window of the running loop; null otherwise.
extern TMultiPlayerWindow* gpMultiPlayerWindow;

// The autopilot's place "session:NAME": the middle of the visible row whose game is NAME (with or without
// its language mark), in the central area's coordinates; false when no such row shows.
bool MultiPlayerWindowPlace(const std::string& name, int32_t& x, int32_t& y);

// Runs the window modally; the window manager's result is 30722 with the game mode set (2 or 3) or
// 30721.
int32_t RunMultiPlayerWindow(bool newGame);
// Puts the state above back, the store joint to the wrapper's own. Tests only.
void ResetMultiPlayerWindowForTests();
