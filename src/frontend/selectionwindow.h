// The selection window: a scenario to start (mode 0), a saved game to load (mode 1) or the name to save
// under (mode 2). One 800 x 600 screen serves the three: the list page on the left (sizes, column headers,
// rows), the panel of the selected entry on the right (title, description, victory and loss texts, the
// allies and enemies of a new game), the difficulty buttons and the command buttons, each the screen's own
// picture. The buttons, the rows and the scroll bar are widgets; what changes with the selection (the
// rows' columns, the panel's texts and condition marks) is drawn straight onto the screen after them.
// Clicks and hot keys become the widget ids of the screen's table and go through HandleCommand, the one
// place that acts on them (a network host's replayed click comes the same way, through ReplayHostClick).
//
// A new game opens on the panel alone (the list toggle, key S, shows the list); a load and a save open on
// the list. Save mode lists the saved games of the games folder in 16 rows with the name entry below
// them; the saves' heads are read into a scratch game, so browsing never changes the running game. The
// window manager's result is 30721 after Back, else the id of what closed it (the action button, or the
// row of a double click).
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/lobby.h"
#include "frontend/setuprows.h"
#include "game/game.h"
#include "shell/herowindow.h"
#include "shell/textentry.h"

class button;
class CChatSlider;
class CChatWidget;
class CSingleSelectionChatEdit;
class CSprite;
class textButton;
class font;
class iconWidget;
class slider;
class textEntryWidget;
class textWidget;

constexpr size_t SELECTION_FILE_NAME_SIZE = 351;
constexpr int32_t SELECTION_MODE_NEW = 0;
constexpr int32_t SELECTION_MODE_LOAD = 1;
constexpr int32_t SELECTION_MODE_SAVE = 2;
constexpr int SCENARIO_NAME_SIZE = 61;
constexpr int SCENARIO_DESCRIPTION_SIZE = 351;
// The list's sort kinds.
enum : int32_t {
  SORT_BY_NAME = 1,
  SORT_BY_SIZE = 2,
  SORT_BY_PLAYERS = 3,
  SORT_BY_VICTORY = 4,
  SORT_BY_LOSS = 5
};
// The scans' file kinds, indexes of gScanExtensions.
enum : int32_t {
  SCAN_MAPS = 0,
  SCAN_SAVES = 1,
  SCAN_CAMPAIGN_SAVES = 2,
  SCAN_TUTORIAL_MAPS = 3,
  SCAN_TUTORIAL_SAVES = 4
};
constexpr int SCAN_EXTENSION_COUNT = 5;
// A folder keeps at most this many names of at most SCAN_NAME_LIMIT characters; longer names and the
// names beyond the count are left out of the list.
constexpr size_t SCAN_MAX_NAMES = 5000;
constexpr size_t SCAN_NAME_LIMIT = 63;
// The rows the list page shows at once (fewer in save mode: the name entry is below them).
constexpr int32_t SELECTION_LIST_ROWS = 18;
constexpr int32_t SELECTION_SAVE_LIST_ROWS = 16;
// The screen's widget ids that commands name.
enum : int16_t {
  SELECTION_ID_FIRST_DIFFICULTY = 105,
  SELECTION_ID_FIRST_ALLY_FLAG = 110,
  SELECTION_ID_FIRST_ENEMY_FLAG = 118,
  SELECTION_ID_LIST_TOGGLE = 126,
  SELECTION_ID_FIRST_SIZE = 134,
  SELECTION_ID_FIRST_ROW = 139,
  SELECTION_ID_NAME_ENTRY = 157,
  SELECTION_ID_ACTION = 183,
  SELECTION_ID_BACK = 185,
  SELECTION_ID_MAP_SIZE = 186,
  SELECTION_ID_FIRST_HEADER = 187,
  SELECTION_ID_LIST_SLIDER = 276
};
// The click command a widget id travels in (type 512, this subtype, item = the id).
constexpr int32_t SELECTION_CLICK_SUBTYPE = 13;
// The turn-duration index of a game without a time limit.
constexpr int32_t TURN_DURATION_NO_LIMIT = 10;
// Two row clicks closer than this start the selected entry.
constexpr uint32_t SELECTION_DOUBLE_CLICK_MS = 400;

// One scenario or saved game of the list: what its header gave the game state, copied out of it.
struct type_scenario_entry {
  // No conditions, the header's player slots and the set-up reset, difficulty 1, the texts empty.
  type_scenario_entry();

  type_victory_condition victory;
  type_loss_condition loss;
  type_map_header header;
  type_game_setup setup;
  int8_t heroOwners[HERO_COUNT] = {};
  char name[SCENARIO_NAME_SIZE] = {};
  char description[SCENARIO_DESCRIPTION_SIZE] = {};
  int64_t fileTime = 0;  // seconds since 1970-01-01 UTC
  // Saved games only: the players' eliminated flags and the saved human seats.
  uint8_t eliminated[MAX_PLAYERS] = {};
  uint32_t seats[MAX_PLAYERS] = {};
};

extern const char* const gScanExtensions[SCAN_EXTENSION_COUNT];
// The kind of file the current scan lists (SCAN_MAPS ..).
extern int32_t gScanExtensionIndex;
class TSingleSelectionWindow;
// The open selection window (null when none): the sort order is the one of this window.
extern TSingleSelectionWindow* gSelectionWindow;
// The rows the open window shows at once.
extern int32_t gListRowCount;
// The load list lists campaign saves: set as the window opens from the load menu's campaign button.
extern int32_t gCampaignListFlag;
// The difficulty chosen for the scenario to start (0..4).
extern int32_t gChosenDifficulty;
// Load mode found no saved game: the window tells the player once.
extern int32_t gNoSavedGamesNotice;
// The names the list selects as it opens (a case-insensitive prefix of a row's file name).
extern char gCurrentMapName[SELECTION_FILE_NAME_SIZE];
extern char gCurrentSaveName[SELECTION_FILE_NAME_SIZE];

// The names in the folder that contain the extension of gScanExtensionIndex anywhere (so "A.z8m.bak" is
// one), in the order the folder gives them: their count, or -1 when the folder cannot be read.
int ListDirectory(const std::string& folder, std::vector<std::string>& names);
// "<current folder>/data/<name>".
std::string GetDataFolderPath(const std::string& name);
// "<user folder>/pref".
std::string GetPrefFolderPath();
// Save mode: the name the player confirmed, before its first dot and without the extension; empty when
// the player went back (nothing is to be saved).
extern char gChosenSaveName[SELECTION_FILE_NAME_SIZE];
// What the save appends to the chosen name (".gm1" for one person, ".cgm" in a campaign): set by the
// save dialog before it runs the window.
extern char gSaveExtension[16];
// Whether "<name><gSaveExtension>" is a file of the user's games folder that can be read.
bool SaveGameExists(const char* name);
// A typed name taken for the save: cut at its first dot; empty, or a name that would leave the games
// folder (a separator), is refused (the latter with a notice saying why); an existing save is
// overwritten only after a yes. Taken: gChosenSaveName is the name, gCurrentSaveName the file's name.
bool ConfirmSaveName(const char* typed);
// The victory text of the panel: the condition's own, followed by "or" and the standard victory's when
// the condition allows the standard victory too.
void FormatVictoryText(const type_victory_condition& victory, std::string& text);
// The loss text of the panel.
std::string FormatLossText(const type_loss_condition& loss);
// The map size icon's frame: 0..3 for the sizes 36, 72, 108, 144, 4 for any other.
int32_t MapSizeIconFrame(uint32_t mapSize);
// What the alliance flags show for each colour seen from the local colour: not playable (no flag), an
// ally (the same team of the header) or an enemy.
enum : int8_t { ALLIANCE_NONE = 0, ALLIANCE_ALLY = 1, ALLIANCE_ENEMY = 2 };
void AllianceFlags(const type_map_header& header, int32_t localColour, int8_t (&flags)[MAX_PLAYERS]);
// In a campaign whose current scenario is completed there is no going back from the screen: the game
// must be saved (or begun) before the campaign goes on.
bool CampaignScenarioCompleted(const type_game& game);

class TSingleSelectionWindow;
// The save mode's name entry. The name it shows (the selected save's, or the last one used) is a
// proposal: the first character typed replaces it, so that typing a name gives that name. An edit that
// leaves a name other than the default one drops the list's selection; the keys that steer the list
// (and Enter, Escape, Tab, Delete, and the characters no file name takes) are left to the window.
class CSaveGameEdit : public textEntryWidget {
 public:
  CSaveGameEdit(TSingleSelectionWindow& owner, int16_t x, int16_t y, int16_t width, int16_t height);
  int HandleKey(EventMessage& msg) override;
  bool IsCommitKey(const EventMessage& msg) override;
  // Shows a proposed name, which the first typed character replaces.
  void Propose(const char* name);

  TSingleSelectionWindow& owner;
  bool proposal = true;
};

class TSingleSelectionWindow : public CAdvPopup {
 public:
  explicit TSingleSelectionWindow(int32_t mode);
  ~TSingleSelectionWindow() override;
  // The window's handling after its widgets had the message: the notice of an empty games folder once;
  // in save mode the pop-up's own closing (a turn whose time ran out, a network message for the map);
  // clicks (the widgets' click notifications) through HandleCommand; the list keys (Up and Down outside
  // save mode), the wheel, and Enter in save mode (the entry's name). Every key is consumed.
  int WindowHandler(EventMessage& msg) override;
  // What a click on the widget does: difficulty, list toggle, size filter, a row (a double click starts),
  // the action (begin, load, or the entry's name confirmed), Back (no name chosen), the column sorts.
  // close is set when the window is to close; the window manager's result is then set. fromHost: a
  // network guest replays its host's click.
  void HandleCommand(int32_t id, bool& close, bool fromHost);
  // The host's click (type 512, subtype 13, item = the widget id) replayed: 1, or 2 when it closed.
  int ReplayHostClick(EventMessage& msg);
  // Closes the window: the manager's result is the message's item (30721 after Back, the clicked id
  // after a start, a load or a save); the message becomes the close command.
  int ForceClose(EventMessage& msg) override;
  // The id of the command widget shown at a point of the window (window coordinates), or -1.
  int32_t CommandAt(int32_t px, int32_t py);

  // The list (scenariolist.cpp). BuildList scans the folder of the mode, reads every file's header, sorts
  // by name and selects the current map's or save's row; it overwrites the game state's scenario part
  // with what it reads, and leaves the selected row's there.
  void BuildList();
  // The first fill of the list of a new game (no time limit) and of a load (the running game's limit
  // until a save is chosen); save mode fills it as a load does.
  void InitNewGameMode();
  void InitLoadMode();
  // The list's scroll bar moved (and the wheel): the first row shown, kept within the list; the
  // selection is kept.
  void ListScrollChanged(int32_t value);
  // A file's header through the game state into the entry: 0, or 1 when it cannot be read.
  int ReadEntry(const std::string& fileName, type_scenario_entry& entry);
  // The same kind again reverses the order, another kind sorts ascending; then the first row is selected.
  void SortByColumn(int32_t kind);
  void SortList(int32_t kind);
  // 0 shows every size, else only maps of that size; the first row of the new view is selected.
  void SetSizeFilter(int32_t size);
  // The selected entry's conditions, header, set-up and heroes (and a save's seats) into the game state.
  void ApplySelectedEntry();
  // Load and save modes (not a network load): after a yes, the selected save's file is removed from the
  // games folder and its entry from the list; the first row is then selected, or none when the list is
  // empty. Only a plain file name of the folder is removed.
  void DeleteSelectedSavedGame();
  // The selected row (-1 none), scrolled into the shown rows; the panel's widgets follow it.
  void SelectRow(int32_t row);
  // A row's text: the file name of a save, the scenario name of a map (general text 508 outside the
  // view, 509 for an empty name); -1 the set-up's file name. The panel's title is the other name.
  std::string GetRowText(int32_t row) const;
  std::string GetPanelTitle(int32_t row) const;
  // The entry a row of the view shows, or null.
  const type_scenario_entry* RowEntry(int32_t row) const;
  // The widgets that follow the selection (the map size icon, the alliance flags, the action button and
  // the scroll bar) brought up to date, then, when the window is up, every widget and the panel drawn.
  void ShowRows();
  // What the widgets do not draw, straight onto the screen: the list page's label and rows (players,
  // size, name, victory and loss marks), and the selected entry's panel (DrawScenarioInfo).
  void DrawScenarioPanel();
  void DrawScenarioInfo();
  // The allies' and enemies' flags of a new game, seen from the first person's colour (the flag widgets
  // shown or hidden; no flags in save mode, nor in a load).
  void DrawAllianceFlags();
  // The list page (sizes, headers, rows, scroll bar) shown or hidden: new-game mode opens with the panel
  // alone.
  void ToggleListPage();
  void HideListPage();
  // Shows and enables a widget; the command buttons of the mode.
  void ShowControl(int32_t id);
  void ShowMainButtons();
  // The chosen difficulty's button marked.
  void MarkDifficulty();
  // A click on a list row at the tick count now: true when it is the second of a double click (under
  // SELECTION_DOUBLE_CLICK_MS after the last one, or after the window opened), which starts the selected
  // entry; otherwise the time is kept for the next.
  bool SecondClickOfDouble(uint32_t now);

  // The lobby of a network game (lobbyscreen.cpp; lobby.h says what it checks). OpenLobby resets the
  // lobby's state as the screen opens and, on a guest, says hello and lists the session's players.
  // LobbyPass is the screen's step: the host's list senders, then one received message; true when the
  // screen must close (leave: as cancelled), with the close result.
  type_lobby_state lobby;
  void OpenLobby();
  bool LobbyPass(bool& leave, int32_t& result);
  bool LobbyActive() const;
  bool HandleLobbyMessage(std::vector<uint8_t> message, bool& leave);
  bool IsLobbyHost() const;
  bool IsMultiHumanSetup() const;
  type_lobby_player* FindOwnLobbyPlayer();
  void AddListSender(int32_t id);
  void RunListSenders();
  void RunListPass(type_list_sender& sender);
  void SendRequestedEntries(type_list_sender& sender);
  void SendListSent(type_list_sender& sender);
  void SendLobbyState(type_list_sender& sender);
  void QueueEntryRequest(int32_t id, int32_t index);
  void RemoveListSender(int32_t id);
  void SendGameSetup(int32_t destination);
  void SendLobbyTables(int32_t destination);
  void SetTurnDuration(int32_t index);
  void OnPlayerHello(const std::vector<uint8_t>& message, int32_t senderId);
  // False when the host's version is refused (the screen closes as cancelled).
  bool OnListHeader(const std::vector<uint8_t>& message);
  void OnListComplete();
  void OnScenarioAnnounce(const std::vector<uint8_t>& message);
  void OnHeroCycleRequest(const std::vector<uint8_t>& message);
  void OnHeroChoice(const std::vector<uint8_t>& message, int32_t slot, int32_t choice);
  void OnBonusChoice(const std::vector<uint8_t>& message, int32_t senderId, int32_t slot, int32_t bonus);
  void OnTownChoice(const std::vector<uint8_t>& message, int32_t senderId, int32_t slot, int32_t town);
  void OnReturnToList(int32_t hostId);
  void OnLobbyTables(const std::vector<uint8_t>& message);
  void OnListSent(int32_t senderId);
  void OnLobbyPlayerLeft(int32_t id);
  void ReturnToListState();
  // The Begin button of a lobby (or of hot seat): true when the game was started.
  bool BeginScenario();
  bool StartNewScenarioSession();
  bool StartSavedGameSession();
  bool StartReceivedGame(const std::vector<uint8_t>& message);
  void SubmitLobbyChat(const std::string& text);
  void ShowLobbyChatLine(int32_t id, const std::string& text, bool noRefresh);
  void ReplyLobbyPing(int32_t senderId, uint32_t tick);
  void ShowLobbyPingResult(int32_t senderId, uint32_t tick);
  void ShowIncompatibleVersion(const std::vector<uint8_t>& message);
  // The lobby's sends of a row's change (to every other machine), and the people's hero choices after a
  // change of slots (entries 1..7; the host's own travels in the tables).
  void SendLobbyTownChoice(int32_t slot, int32_t town);
  void SendLobbyHeroCycle(int32_t direction);
  void SendLobbyHeroChoice(int32_t slot, int32_t choice);
  void SendLobbyBonusChoice(int32_t slot, int32_t bonus);
  void BroadcastHeroChoices();

  // The player rows (setuprows.cpp): the rules' view of this window, the town-change follow-up (the
  // occupant's town, its hero random again, the conflicts resolved; the row redrawn unless noRedraw), the
  // flag click, the own name's entry and its commit, the names of the rows, and one row drawn at its
  // place (position -1: its own), its rectangle pushed to the screen when update is set.
  SetupRows Rows();
  void SetTownChoice(int32_t slot, int32_t town, bool noRedraw);
  void OnSlotClicked(int32_t slot);
  void OpenNameEntry(int32_t slot);
  void RenameOwnPlayer(int32_t slot, const char* text);
  void RefreshRowNames();
  void DrawPlayerRow(int32_t slot, bool update, int32_t position);

  // The advanced options page (optionspage.cpp), in new-game mode and in a network or hot-seat load.
  // ToggleOptionsPage shows it (hiding the list page; the rows cleared first after a new selection) or
  // hides it. AssignColours gives the people their colours; GiveFreeColour the first free colour a person
  // may play to a newcomer (false when none); BuildHeroChoices each person's candidates for its town;
  // ApplyPlayersToGame the rows into the game state. HandleRowCommand takes the row ids (203..266,
  // 284..291): false for another id.
  bool HasOptionsPage() const;
  bool ControlsSettings() const;
  void ToggleOptionsPage();
  void HideOptionsPage();
  void AssignColours();
  bool GiveFreeColour(int32_t networkId);
  void BuildHeroChoices();
  void ApplyPlayersToGame(bool setCurrentPlayer);
  bool HandleRowCommand(int32_t id);
  // A new selection: every row's town and hero choices cleared, the colours given again.
  void SetupRowsSelected(bool changed);
  // The page laid out again and redrawn; the rows drawn over the page (from DrawScenarioPanel).
  void RefreshOptionsPage();
  void DrawOptionRows();
  // A pop-up of the screen closed: what it held back is shown.
  void PopupClosed();
  // A right press on a row's hero, town or bonus picture, or on the alliance strip, shows its pop-up
  // (setuppopups.cpp); a list row shows nothing; other widgets their right-click text.
  bool ShowWidgetHelp(int32_t id) override;
  // The lobby's chat panel (chatpanel.cpp): made with the widgets in a network game outside save mode.
  void CreateChatPanel();
  void ShowChatPanel(bool redraw);
  void HideChatPanel();
  // The chat log's lines into the area and the scroll bar (network games), drawn while the panel is up.
  void RefreshLobbyChat();
  void RefreshLobbyNameColumns();
  // The first row whose file name starts with the text (case-insensitive) selected and scrolled to.
  bool SelectScenarioByName(const char* name);
  CChatWidget* chatArea = nullptr;
  CChatSlider* chatSlider = nullptr;
  CSingleSelectionChatEdit* chatLine = nullptr;
  widget* chatFrame = nullptr;
  textWidget* nameColumns[2] = {};
  textButton* chatButton = nullptr;
  textWidget* conditionLabels[2] = {};  // "victory" and "loss": hidden with their texts under the chat
  // The selection's and the host's clicks mirrored (called where the screen acts on them).
  void LobbyRowSelected();
  void LobbyHostClicked(int32_t id);

  int32_t mode;
  bool loadMode = false;
  bool saveMode = false;
  // Save mode: the saves' heads are read here, never into the running game.
  std::unique_ptr<type_game> scratchGame;
  CSaveGameEdit* nameEntry = nullptr;
  int32_t clickedSaveRow = -1;  // the row of the view last clicked in save mode
  // No Back in a campaign whose scenario is completed.
  bool hasBack = true;
  std::vector<type_scenario_entry> entries;
  std::vector<int32_t> rowIndex;  // row r of the view shows entries[rowIndex[r]]
  int32_t visibleRows = 0;
  int32_t sortKind = 0;
  int32_t descending = 0;
  int32_t sizeFilter = 0;
  int32_t topRow = 0;
  int32_t selectedRow = 0;
  int32_t turnDuration = 10;
  // Set by a new selection: the options page clears the rows' choices the next time it opens.
  bool rowsNeedReset = true;
  slider* turnSlider = nullptr;
  bool listReady = false;
  bool listPageShown = false;
  uint32_t lastClickTime = 0;              // the last row click taken, or the window's opening
  std::vector<textWidget*> rowWidgets;     // the shown rows' click areas; the panel draws their content
  std::vector<widget*> listPageWidgets;    // the list page: background, title, sizes, headers, rows, bar
  std::vector<button*> difficultyButtons;  // the difficulties 0..4
  slider* listSlider = nullptr;
  iconWidget* mapSizeIcon = nullptr;
  // The allies' flags (0) and the enemies' (1), a colour each: every redraw of the rows sets which show.
  iconWidget* allianceFlags[2][MAX_PLAYERS] = {};
  button* actionButton = nullptr;

 private:
  void CreateWidgets();
  void RebuildRowIndex();
  int ReadSaveEntry(const std::string& fileName, type_scenario_entry& entry);
  void MoveInList(int32_t key);
  // The selected entry's scenario (header, conditions, description) as the panel shows it: the row's
  // entry, or in save mode with none the running game's.
  const type_map_header& PanelHeader() const;
  bool LobbyMessageAllowed(const std::vector<uint8_t>& message, const NetMsgHeader& header);
  void LobbyRedraw();
  void LobbyChatLine(const std::string& line, bool system, bool noRefresh);
  void MarkEntryReceived(int32_t index);
  bool ListHoldsFile(const char* name) const;
  void CreateOptionsBackground();
  void CreateOptionsPage();
  void CreateOptionsToggle();
  void PlaceOptionRows();
  std::vector<int32_t> RowWidgetIds(int32_t colour) const;
  bool MayChangeSlot(int32_t senderId, int32_t slot);
  bool RunHostWait(std::vector<uint8_t>& next);
  void SetLobbyTurnTimer();
  bool SendStartedGame();
  // The fonts and the condition marks the panel draws with, held while the window lives.
  font* smallFont = nullptr;
  font* bigFont = nullptr;
  CSprite* victoryIcons = nullptr;
  CSprite* lossIcons = nullptr;
};

// Runs the window with the window manager's selection loop (the save mode's name entry focused).
void RunSelectionWindowModal(TSingleSelectionWindow& window);
// The selection loop's panel hook: redraws the open window's panel.
void DrawSelectionPanel(heroWindow* window, EventMessage& msg);
