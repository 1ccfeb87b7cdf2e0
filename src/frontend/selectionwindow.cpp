#include "frontend/selectionwindow.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "adventure/savedialog.h"
#include "base/files.h"
#include "frontend/frontendhooks.h"
#include "frontend/scenariotexts.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/basemanager.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/dialoghooks.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

char gChosenSaveName[SELECTION_FILE_NAME_SIZE] = {};
char gSaveExtension[16] = ".gm1";

namespace {

// General texts: a save that cannot be made ("%s"), the question before a save is overwritten ("%s"),
// the "or" between a special victory and the standard one.
constexpr int kTextCannotSave = 10, kTextOverwrite = 494, kTextOr = 5;
constexpr int32_t kKeyReturn = 13, kKeyEscape = 27, kKeyTab = 9, kKeyDelete = 127;
// The name of a save before any was made: the entry's text that keeps the list's selection.
constexpr const char kDefaultSaveName[] = "NEWGAME.gm1";
// The box's ground, an entry of the game palette, and the fonts' colours over it (font colour 1 the
// light text, 2 the gold of a title): light on dark, as the message boxes read.
constexpr int32_t kGroundColour = 32;
constexpr int32_t kTextColour = 1, kTitleColour = 2;
constexpr uint16_t kFrameColour = 0xFEA0;
// Save mode's name entry and the strip around it, below the 16 rows.
constexpr int16_t kEntryX = 72, kEntryY = 542, kEntryWidth = 306, kEntryHeight = 21;
constexpr int16_t kStripId = 327, kStripX = 39, kStripY = 520, kStripWidth = 363, kStripHeight = 65;
constexpr int32_t kSaveNameLimit = 61;
// The list page of the new-game and load modes: 800 x 600 over the screen.
constexpr int32_t kPageWidth = 800;
constexpr int32_t kCampaignButton = 101;
constexpr int32_t kKeyUp = 1073741906, kKeyDown = 1073741905, kKeyPageUp = 1073741899,
                  kKeyPageDown = 1073741902;
// Array texts: the map difficulty names 0..4.
constexpr int kFirstMapDifficultyText = 137;
// General text: load mode found no saved game.
constexpr int kTextNoSavedGames = 686;
constexpr int16_t kGroundId = 100, kPageTitleId = 300, kPanelTitleId = 104, kPanelTextId = 105;
constexpr int16_t kActionButton = SELECTION_ID_ACTION, kBackButton = SELECTION_ID_BACK;
constexpr int16_t kFirstRowId = SELECTION_ID_FIRST_ROW;
constexpr int16_t kRowX = 58, kRowY = 122, kRowHeight = 25;

// A clickable caption in a frame: the least form's button.
struct PageButton {
  int16_t id, x, y, w, h;
  const char* caption;
};
constexpr int32_t kSizes[5] = {36, 72, 108, 144, 0};
constexpr PageButton kSizeButtons[5] = {{134, 161, 52, 44, 33, "S"},
                                        {135, 208, 52, 44, 33, "M"},
                                        {136, 255, 52, 44, 33, "L"},
                                        {137, 302, 52, 44, 33, "XL"},
                                        {138, 349, 52, 44, 33, "All"}};
// The column headers and the columns below them, in sort kinds: players, size, name, victory, loss.
constexpr int32_t kHeaderKinds[5] = {SORT_BY_PLAYERS, SORT_BY_SIZE, SORT_BY_NAME, SORT_BY_VICTORY,
                                     SORT_BY_LOSS};
constexpr PageButton kHeaders[5] = {{187, 59, 92, 31, 28, "Seats"},
                                    {188, 91, 92, 32, 28, "Size"},
                                    {189, 124, 92, 184, 33, "Name"},
                                    {190, 309, 92, 32, 28, "Win"},
                                    {191, 342, 92, 32, 28, "Loss"}};
constexpr PageButton kAction = {183, 414, 535, 166, 40, "Begin"};
constexpr PageButton kLoadAction = {183, 414, 535, 166, 40, "Load"};
constexpr PageButton kSaveAction = {183, 414, 535, 166, 40, "Save"};
constexpr PageButton kBack = {185, 584, 535, 166, 40, "Back"};
// New-game mode: the button that shows or hides the list page (its key "s").
constexpr PageButton kListToggle = {126, 414, 81, 200, 20, "Scenario list"};
// The difficulties 0..4, each captioned with the score's rating it gives, in percent (the label says so:
// the sign does not fit the narrow buttons).
constexpr PageButton kDifficulties[5] = {{105, 506, 456, 30, 46, "80"},
                                         {106, 538, 456, 30, 46, "100"},
                                         {107, 570, 456, 30, 46, "130"},
                                         {108, 602, 456, 30, 46, "160"},
                                         {109, 634, 456, 30, 46, "200"}};

// The list modes' window is also built without a screen (the world tool lists scenarios): the width the
// screen's geometry gives, 800 until the screen is made.
int32_t ScreenWidth() {
  return vorlix_getScreenGeometry().enlargedWidth;
}

bool Inside(const PageButton& b, int32_t x, int32_t y) {
  return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

const char* SizeCaption(uint32_t size) {
  const int32_t frame = MapSizeIconFrame(size);
  return frame < 4 ? kSizeButtons[frame].caption : "";
}

const PageButton& ActionButton(int32_t mode) {
  return mode == SELECTION_MODE_SAVE ? kSaveAction : mode == SELECTION_MODE_LOAD ? kLoadAction : kAction;
}

// The name up to its first dot.
void CutAtFirstDot(char* name) {
  if (char* dot = std::strchr(name, '.')) *dot = '\0';
}

}  // namespace

TSingleSelectionWindow::TSingleSelectionWindow(int32_t selectionMode)
    : heroWindow((ScreenWidth() - kPageWidth) / 2, 0, kPageWidth, ORIGINAL_SCREEN_HEIGHT, 0),
      mode(selectionMode) {
  loadMode = mode == SELECTION_MODE_LOAD;
  saveMode = mode == SELECTION_MODE_SAVE;
  // The load menu's campaign button (its result is still the window manager's) lists campaign saves.
  gCampaignListFlag = (gpWindowManager && gpWindowManager->result == kCampaignButton) || gInCampaign ? 1 : 0;
  gSelectionWindow = this;
  gListRowCount = saveMode ? SELECTION_SAVE_LIST_ROWS : SELECTION_LIST_ROWS;
  if (saveMode) {
    std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
    scratchGame = std::make_unique<type_game>();
    // The entry proposes the last name saved under, without its extension.
    CutAtFirstDot(gCurrentSaveName);
  }
  // A new game starts without a time limit each time; a saved game brings its own (SelectRow).
  turnDuration = gpGame ? gpGame->setup.turnDuration : TURN_DURATION_NO_LIMIT;
  gNoSavedGamesNotice = 0;
  hasBack = !(gpGame && CampaignScenarioCompleted(*gpGame));
  BuildListPage();
  // Every colour's starting hero is the map's and its bonus random until the options page chooses.
  std::fill(std::begin(gPresetRandomHeroes), std::end(gPresetRandomHeroes), -1);
  std::fill(std::begin(gStartingBonusChoice), std::end(gStartingBonusChoice), 3);
  lastClickTime = vorlix_getTicks();
  if (gpGame) {
    if (!saveMode)
      for (type_player& player : gpGame->players) player.Reset();
    if (mode == SELECTION_MODE_NEW)
      InitNewGameMode();
    else
      InitLoadMode();
  }
  // A saved game is chosen (or a name proposed) on the list; a new game opens on the last map's panel.
  if (mode == SELECTION_MODE_NEW)
    HideListPage();
  else
    ToggleListPage();
  if (saveMode && rowIndex.empty()) SelectRow(-1);
  MarkDifficulty();
  ShowRows();
}

void TSingleSelectionWindow::InitNewGameMode() {
  // Insertion point: a network game's lobby registers its players here, and a guest's list comes from
  // its host instead of the scan.
  turnDuration = TURN_DURATION_NO_LIMIT;
  gpGame->setup.turnDuration = TURN_DURATION_NO_LIMIT;
  BuildList();
}

void TSingleSelectionWindow::InitLoadMode() {
  // A saved game keeps its own time limit (SelectRow takes the selected save's).
  turnDuration = gpGame->setup.turnDuration;
  BuildList();
}

void TSingleSelectionWindow::ListScrollChanged(int32_t value) {
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  topRow = std::clamp(value, 0, std::max(0, count - gListRowCount));
  // The selection stays the chosen entry even while it is scrolled out of the view.
  ShowRows();
}

TSingleSelectionWindow::~TSingleSelectionWindow() {
  if (gSelectionWindow == this) gSelectionWindow = nullptr;
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TSingleSelectionWindow::BuildListPage() {
  auto add = [this](widget* w) { widgets.push_back(w); };
  auto addButton = [&](const PageButton& b) {
    add(new textWidget(b.x, b.y, b.w, b.h, b.caption, "smalfont.fnt", kTextColour, b.id,
                       FONT_CENTRE | FONT_MIDDLE, 0, 0));
    add(new coloredBorderFrame(b.x, b.y, b.w, b.h, static_cast<int16_t>(b.id + 1000), kFrameColour));
  };
  // What the list page shows and hides: from here to the rows' last cell.
  const size_t pageFirst = widgets.size() + 1;
  add(new textWidget(0, 0, kPageWidth, ORIGINAL_SCREEN_HEIGHT, "", "smalfont.fnt", kTextColour, kGroundId, 0,
                     kGroundColour, 0));
  const char* title = saveMode   ? "Save the game as"
                      : loadMode ? "Choose a saved game to load"
                                 : "Choose a scenario to start";
  add(new textWidget(58, 24, 334, 23, title, "medfont.fnt", kTitleColour, kPageTitleId, FONT_CENTRE, 0, 0));
  for (const PageButton& b : kSizeButtons) addButton(b);
  for (const PageButton& b : kHeaders) addButton(b);
  for (int32_t k = 0; k < gListRowCount; ++k) {
    const int16_t top = static_cast<int16_t>(kRowY + kRowHeight * k);
    for (int c = 0; c < 5; ++c) {
      const PageButton& column = kHeaders[c];
      auto* cell = new textWidget(column.x, top, column.w, kRowHeight, "", "smalfont.fnt", kTextColour,
                                  static_cast<int16_t>(c == 2 ? kFirstRowId + k : 0),
                                  c == 2 ? FONT_MIDDLE : FONT_CENTRE | FONT_MIDDLE, 0, 0);
      (c == 2 ? rowLabels : rowCells).push_back(cell);
      add(cell);
    }
  }
  listPageWidgets.assign(widgets.begin() + static_cast<std::ptrdiff_t>(pageFirst), widgets.end());
  if (mode == SELECTION_MODE_NEW) addButton(kListToggle);
  add(new textWidget(414, 435, 334, 19, "Difficulty, the score's rating in %:", "smalfont.fnt", kTextColour,
                     129, FONT_CENTRE, 0, 0));
  for (const PageButton& b : kDifficulties) {
    addButton(b);
    difficultyButtons.push_back(static_cast<textWidget*>(widgets[widgets.size() - 2]));
  }
  panelTitle =
      new textWidget(422, 28, 340, 40, "", "medfont.fnt", kTitleColour, kPanelTitleId, FONT_CENTRE, 0, 0);
  panelText = new textWidget(422, 110, 340, 320, "", "smalfont.fnt", kTextColour, kPanelTextId, 0, 0, 0);
  add(panelTitle);
  add(panelText);
  addButton(ActionButton(mode));
  if (hasBack) addButton(kBack);
  if (saveMode)
    add(new coloredBorderFrame(kStripX, kStripY, kStripWidth, kStripHeight, kStripId, kFrameColour));
  // The page's clicks are the window's own (by the widget under them): no label takes a press for itself.
  for (widget* w : widgets) w->flags &= ~WIDGET_MOUSE_SENSITIVE;
  if (saveMode) {
    nameEntry = new CSaveGameEdit(*this, kEntryX, kEntryY, kEntryWidth, kEntryHeight);
    nameEntry->Propose(gCurrentSaveName);
    add(nameEntry);
  }
  LinkWidgets();
}

static const char* const kNoGameHere[2] = {"There is no scenario here.", "There is no saved game here yet."};

std::string TSingleSelectionWindow::PanelText() const {
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  // Save mode with no row chosen shows the game being saved.
  const bool running = !chosen && saveMode && gpGame;
  if (!chosen && !running) return listReady ? kNoGameHere[mode == SELECTION_MODE_NEW ? 0 : 1] : "";
  const type_map_header& header = chosen ? chosen->header : gpGame->header;
  const type_victory_condition& victory = chosen ? chosen->victory : gpGame->victory;
  const type_loss_condition& loss = chosen ? chosen->loss : gpGame->loss;
  std::string body = chosen ? GetPanelTitle(selectedRow) : std::string(gpGame->setup.mapFileName);
  if (chosen && mode != SELECTION_MODE_NEW && chosen->fileTime > 0) {
    // When the save was made, in local time.
    const time_t when = static_cast<time_t>(chosen->fileTime);
    tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "   %d/%d/%d - %d:%02d", local.tm_mday, local.tm_mon + 1,
             local.tm_year + 1900, local.tm_hour, local.tm_min);
    body += stamp;
  }
  char sizeLine[200];
  snprintf(sizeLine, sizeof sizeLine, "\n\nSize %s, %d players, %d may be people.\n\n",
           SizeCaption(header.mapSize), header.playerCount, header.maxHumans);
  body += sizeLine;
  if (header.difficulty < 5) {
    const char* difficulty = ArrayText(kFirstMapDifficultyText + header.difficulty);
    body += std::string("Map difficulty: ") + (difficulty ? difficulty : "") + ".\n\n";
  }
  body += chosen ? chosen->description : gpGame->header.description.c_str();
  std::string victoryText;
  FormatVictoryText(victory, victoryText);
  if (!victoryText.empty()) body += "\n\n" + victoryText;
  const std::string lossText = FormatLossText(loss);
  if (!lossText.empty()) body += "\n\n" + lossText;
  // A new game's allies and enemies, seen from the first person's colour.
  if (mode == SELECTION_MODE_NEW && chosen) {
    int32_t local = -1;
    for (int c = 0; c < MAX_PLAYERS && local < 0; ++c)
      if (chosen->setup.humanSeat[c] == 1) local = c;
    int8_t flags[MAX_PLAYERS];
    AllianceFlags(header, local, flags);
    std::string allies, enemies;
    for (int c = 0; c < MAX_PLAYERS; ++c) {
      if (flags[c] == ALLIANCE_NONE) continue;
      std::string& list = flags[c] == ALLIANCE_ALLY ? allies : enemies;
      const char* name = c < PLAYER_COLOR_NAME_COUNT && gPlayerColorNames[c] ? gPlayerColorNames[c] : "";
      list += (list.empty() ? "" : ", ") + std::string(*name ? name : std::to_string(c + 1));
    }
    if (local >= 0)
      body += "\n\nAllies: " + (allies.empty() ? std::string("none") : allies) +
              ".  Enemies: " + (enemies.empty() ? std::string("none") : enemies) + ".";
  }
  return body;
}

// The shown rows' columns (size, players, name, special victory and loss marks) and the selected entry's
// panel; pushed to the screen when the window is up.
void TSingleSelectionWindow::ShowRows() {
  if (rowLabels.empty()) return;
  for (int32_t k = 0; k < static_cast<int32_t>(rowLabels.size()); ++k) {
    const int32_t row = topRow + k;
    const type_scenario_entry* entry = RowEntry(row);
    const bool lit = entry && row == selectedRow;
    char players[16] = "";
    if (entry) snprintf(players, sizeof players, "%d/%d", entry->header.maxHumans, entry->header.playerCount);
    const std::string cells[5] = {players, entry ? SizeCaption(entry->header.mapSize) : "",
                                  entry ? GetRowText(row) : "",
                                  entry && entry->victory.kind != CONDITION_NONE ? "*" : "",
                                  entry && entry->loss.kind != CONDITION_NONE ? "*" : ""};
    for (int c = 0; c < 5; ++c) {
      textWidget* cell = c == 2
                             ? rowLabels[static_cast<size_t>(k)]
                             : rowCells[static_cast<size_t>(k) * 4 + static_cast<size_t>(c < 2 ? c : c - 1)];
      cell->SetText(cells[c].c_str());
      // The selected row in the title's gold: light on the page's dark ground, as every row reads.
      cell->colour = lit ? kTitleColour : kTextColour;
    }
  }
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  std::string title;
  if (chosen)
    title = mode == SELECTION_MODE_NEW ? chosen->name : chosen->setup.mapFileName;
  else if (saveMode && gpGame)
    title = gpGame->header.name;
  panelTitle->SetText(title.c_str());
  panelText->SetText(PanelText().c_str());
  if (shown && gpWindowManager) {
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    gpWindowManager->UpdateScreenRegion(x, y, width, height);
  }
}

void TSingleSelectionWindow::ToggleListPage() {
  if (listPageShown) {
    HideListPage();
    return;
  }
  for (widget* w : listPageWidgets) w->SetVisible(true);
  listPageShown = true;
}

void TSingleSelectionWindow::HideListPage() {
  for (widget* w : listPageWidgets) w->SetVisible(false);
  listPageShown = false;
}

void TSingleSelectionWindow::MarkDifficulty() {
  const int32_t chosen = gpGame && !saveMode ? gpGame->setup.difficulty : gChosenDifficulty;
  for (size_t d = 0; d < difficultyButtons.size(); ++d)
    difficultyButtons[d]->colour = static_cast<int32_t>(d) == chosen ? kTitleColour : kTextColour;
}

bool TSingleSelectionWindow::SecondClickOfDouble(uint32_t now) {
  if (now - lastClickTime < SELECTION_DOUBLE_CLICK_MS) return true;
  lastClickTime = now;
  return false;
}

int32_t TSingleSelectionWindow::CommandAt(int32_t px, int32_t py) const {
  if (Inside(ActionButton(mode), px, py)) return kActionButton;
  if (hasBack && Inside(kBack, px, py)) return kBackButton;
  if (mode == SELECTION_MODE_NEW && Inside(kListToggle, px, py)) return kListToggle.id;
  for (const PageButton& b : kDifficulties)
    if (Inside(b, px, py)) return b.id;
  if (!listPageShown) return -1;
  for (int i = 0; i < 5; ++i) {
    if (Inside(kSizeButtons[i], px, py)) return kSizeButtons[i].id;
    if (Inside(kHeaders[i], px, py)) return kHeaders[i].id;
  }
  if (px >= kRowX && px < kRowX + 314 && py >= kRowY && py < kRowY + kRowHeight * gListRowCount)
    return kFirstRowId + (py - kRowY) / kRowHeight;
  return -1;
}

int32_t TSingleSelectionWindow::HotKeyCommand(int32_t key) const {
  // Begin is B and Load L or Return; Save is Return, which the name entry leaves to the window. Back is
  // Escape, while there is a Back.
  if (key == kKeyEscape) return hasBack ? kBackButton : -1;
  if (saveMode) return key == kKeyReturn ? kActionButton : -1;
  if (key == (loadMode ? 'l' : 'b') || (loadMode && key == kKeyReturn)) return kActionButton;
  if (key == 's' && mode == SELECTION_MODE_NEW) return kListToggle.id;
  return -1;
}

void TSingleSelectionWindow::HandleCommand(int32_t id, bool& close, bool /*fromHost*/) {
  // Insertion point: the network host sends its clicks on the shared settings to its guests.
  close = false;
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  if (id >= SELECTION_ID_FIRST_DIFFICULTY && id < SELECTION_ID_FIRST_DIFFICULTY + 5) {
    // A saved game keeps its difficulty.
    if (mode != SELECTION_MODE_NEW) return;
    gChosenDifficulty = id - SELECTION_ID_FIRST_DIFFICULTY;
    if (gpGame) gpGame->setup.difficulty = static_cast<uint8_t>(gChosenDifficulty);
    MarkDifficulty();
    ShowRows();
  } else if (id == SELECTION_ID_LIST_TOGGLE) {
    if (mode != SELECTION_MODE_NEW) return;
    ToggleListPage();
    ShowRows();
  } else if (id >= SELECTION_ID_FIRST_SIZE && id < SELECTION_ID_FIRST_SIZE + 5) {
    SetSizeFilter(kSizes[id - SELECTION_ID_FIRST_SIZE]);
  } else if (id >= SELECTION_ID_FIRST_ROW && id < SELECTION_ID_FIRST_ROW + gListRowCount) {
    const int32_t k = id - SELECTION_ID_FIRST_ROW;
    if (saveMode) {
      clickedSaveRow = k;
      if (topRow + k < count) SelectRow(topRow + k);
      return;
    }
    if (topRow + k >= count) return;
    // The second click of a double click starts what is selected, whichever row it hits.
    if (SecondClickOfDouble(vorlix_getTicks())) {
      HandleCommand(kActionButton, close, false);
      return;
    }
    SelectRow(topRow + k);
  } else if (id == kActionButton) {
    if (saveMode) {
      close = ConfirmSaveName(nameEntry ? nameEntry->text.c_str() : "");
    } else {
      // A scenario whose header is not of the playable format cannot be started or loaded.
      const type_scenario_entry* chosen = RowEntry(selectedRow);
      close = chosen && chosen->header.formatId == MAP_FORMAT_ID;
    }
    if (close && gpWindowManager) gpWindowManager->result = DIALOG_RESULT_OK;
  } else if (id == kBackButton) {
    if (!hasBack) return;
    if (saveMode) std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
    close = true;
  } else if (id >= SELECTION_ID_FIRST_HEADER && id < SELECTION_ID_FIRST_HEADER + 5) {
    SortByColumn(kHeaderKinds[id - SELECTION_ID_FIRST_HEADER]);
  }
}

int TSingleSelectionWindow::ReplayHostClick(EventMessage& msg) {
  bool close = false;
  HandleCommand(msg.item, close, true);
  if (close) return ForceClose(msg, gpWindowManager ? gpWindowManager->result : DIALOG_RESULT_OK);
  return MSG_HANDLED;
}

int TSingleSelectionWindow::ForceClose(EventMessage& msg, int32_t result) {
  if (gpWindowManager) gpWindowManager->result = result;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = result;
  return MSG_HANDLED_WITH_RESULT;
}

// Page Up and Page Down move the view a page less one row, the selection keeping its place in it; Up and
// Down step the selection (not in save mode, where the entry's name is the choice).
void TSingleSelectionWindow::MoveInList(int32_t key) {
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  const int32_t offset = selectedRow - topRow;
  int32_t next = selectedRow;
  if (key == kKeyPageUp) {
    topRow = std::max(0, topRow - gListRowCount + 1);
    next = topRow + offset;
  } else if (key == kKeyPageDown) {
    if (count > gListRowCount) topRow = std::min(topRow + gListRowCount - 1, count - gListRowCount);
    next = topRow + offset;
  } else if (key == kKeyUp || key == kKeyDown) {
    if (saveMode) return;
    next = selectedRow + (key == kKeyUp ? -1 : 1);
  } else {
    return;
  }
  if (count > 0 && (!saveMode || selectedRow >= 0)) SelectRow(std::clamp(next, 0, count - 1));
  ShowRows();
}

int TSingleSelectionWindow::ProcessMessage(EventMessage& msg) {
  if (loadMode && gNoSavedGamesNotice) {
    // Told once, as the window first takes input.
    gNoSavedGamesNotice = 0;
    const char* notice = GeneralText(kTextNoSavedGames);
    ShowNormalDialog(notice ? notice : "", DIALOG_MODE_OK, nullptr, 0);
  }
  int32_t command = -1;
  if (msg.type == INPUT_KEY_DOWN) {
    command = HotKeyCommand(msg.subtype);
    if (command < 0) {
      if (listPageShown) MoveInList(msg.subtype);
      return MSG_HANDLED;
    }
  } else if (msg.type == INPUT_LEFT_DOWN) {
    command = CommandAt(msg.x - x, msg.y - y);
    if (command < 0) return MSG_NOT_HANDLED;
  } else if (msg.type == INPUT_COMMAND && msg.subtype == SELECTION_CLICK_SUBTYPE) {
    command = msg.item;
  } else if (msg.type == INPUT_WHEEL) {
    const int32_t count = static_cast<int32_t>(rowIndex.size());
    if (!listPageShown || saveMode || count <= gListRowCount) return MSG_HANDLED;
    ListScrollChanged(msg.x > 0 ? topRow - 1 : topRow + 1);
    return MSG_HANDLED;
  } else {
    return MSG_NOT_HANDLED;
  }
  bool close = false;
  HandleCommand(command, close, false);
  if (!close) return MSG_HANDLED;
  return ForceClose(msg, gpWindowManager ? gpWindowManager->result : DIALOG_RESULT_OK);
}

CSaveGameEdit::CSaveGameEdit(TSingleSelectionWindow& window, int16_t x, int16_t y, int16_t width,
                             int16_t height)
    : textEntryWidget(x, y, width, height, kSaveNameLimit, "", "smalfont.fnt", kTextColour, 0, nullptr, 0,
                      SELECTION_ID_NAME_ENTRY, 0, 0, 0, 0, false),
      owner(window) {}

void CSaveGameEdit::Propose(const char* name) {
  SetText(name ? name : "");
  proposal = true;
  RedrawIfVisible();
}

bool CSaveGameEdit::IsCommitKey(const EventMessage& msg) {
  switch (msg.subtype) {
    case kKeyTab:
    case kKeyReturn:
    case kKeyEscape:
    case '%':
    case '\'':
    case '*':
    case kKeyDelete:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyDown:
    case kKeyUp:
      return true;
    default:
      return false;
  }
}

int CSaveGameEdit::HandleKey(EventMessage& msg) {
  const bool typed = TranslateTypedChar(msg) != 0 && !(msg.flags & MOD_FLAG_CTRL);
  if (active && !IsCommitKey(msg) && proposal && typed) {
    // A typed name replaces the proposed one.
    SetText("");
  }
  const std::string before = text;
  const int answer = textEntryWidget::HandleKey(msg);
  if (answer == MSG_NOT_HANDLED) return answer;
  // A key that types nothing (Shift held for a capital) leaves the proposal standing.
  if (typed || text != before) proposal = false;
  if (strcasecmp(text.c_str(), kDefaultSaveName) != 0 && owner.selectedRow >= 0) owner.SelectRow(-1);
  return answer;
}

bool SaveGameExists(const char* name) {
  const std::string path =
      JoinPath(JoinPath(GetPrefFolderPath(), "games"), std::string(name) + gSaveExtension);
  return access(path.c_str(), R_OK) == 0;
}

bool ConfirmSaveName(const char* typed) {
  std::string name = typed ? typed : "";
  name.resize(std::min(name.find('.'), name.size()));
  if (name.empty()) return false;
  std::string reason;
  if (!CheckTypedSaveName(name.c_str(), gSaveExtension, reason)) {
    const std::string text = FormatGeneralText(kTextCannotSave, {name.c_str()}) + "\n\n" + reason;
    ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
    return false;
  }
  if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_YES;
  if (SaveGameExists(name.c_str())) {
    const std::string question = FormatGeneralText(kTextOverwrite, {name.c_str()});
    ShowNormalDialog(question.c_str(), DIALOG_MODE_YES_NO, nullptr, 0);
  }
  if (gpWindowManager && gpWindowManager->result != DIALOG_RESULT_YES) return false;
  std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
  std::strncpy(gChosenSaveName, name.c_str(), sizeof gChosenSaveName - 1);
  // CheckTypedSaveName left room for the extension.
  const std::string file = name + gSaveExtension;
  std::memset(gCurrentSaveName, 0, sizeof gCurrentSaveName);
  std::memcpy(gCurrentSaveName, file.c_str(), std::min(file.size(), sizeof gCurrentSaveName - 1));
  return true;
}

void FormatVictoryText(const type_victory_condition& victory, std::string& text) {
  const bool special = victory.kind != CONDITION_NONE;
  const int index = special ? victory.kind + 1 : 0;
  text = index < VICTORY_TEXT_COUNT && gVictoryTexts[index] ? gVictoryTexts[index] : "";
  if (special && victory.standardVictoryAllowed && gVictoryTexts[0]) {
    const char* orText = GeneralText(kTextOr);
    text += std::string(" ") + (orText ? orText : "") + " " + gVictoryTexts[0];
  }
}

std::string FormatLossText(const type_loss_condition& loss) {
  const int index = loss.kind == CONDITION_NONE ? 0 : loss.kind + 1;
  return index < LOSS_TEXT_COUNT && gLossTexts[index] ? gLossTexts[index] : "";
}

int32_t MapSizeIconFrame(uint32_t mapSize) {
  for (int32_t i = 0; i < 4; ++i)
    if (mapSize == static_cast<uint32_t>(kSizes[i])) return i;
  return 4;
}

void AllianceFlags(const type_map_header& header, int32_t localColour, int8_t (&flags)[MAX_PLAYERS]) {
  for (int c = 0; c < MAX_PLAYERS; ++c) {
    const type_map_player_slot& slot = header.slots[c];
    const bool playable = slot.humanMayPlay || slot.computerMayPlay;
    if (!playable || localColour < 0 || localColour >= MAX_PLAYERS)
      flags[c] = ALLIANCE_NONE;
    else
      flags[c] = header.TeamOf(c) == header.TeamOf(localColour) ? ALLIANCE_ALLY : ALLIANCE_ENEMY;
  }
}

bool CampaignScenarioCompleted(const type_game& game) {
  if (!gInCampaign) return false;
  const type_campaign_progress& record = game.campaign;
  const int campaign = record.currentCampaign, scenario = record.currentScenario;
  if (campaign < 0 || campaign >= CAMPAIGN_COUNT || scenario < 0 || scenario >= CAMPAIGN_SCENARIOS)
    return false;
  return record.completed[campaign][scenario] != 0;
}

void DrawSelectionPanel(heroWindow* window, EventMessage&) {
  if (window && window == gSelectionWindow) gSelectionWindow->ShowRows();
}

void RunSelectionWindowModal(TSingleSelectionWindow& window) {
  if (!gpWindowManager) return;
  if (window.nameEntry) {
    window.SetFocusWidget(SELECTION_ID_NAME_ENTRY);
    window.nameEntry->SetVisible(true);
  }
  gpWindowManager->RunSelectionWindowModal(&window);
}
