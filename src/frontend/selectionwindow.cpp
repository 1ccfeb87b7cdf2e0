#include "frontend/selectionwindow.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "adventure/savedialog.h"
#include "base/files.h"
#include "frontend/scenariotexts.h"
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

constexpr int32_t kWidth = 360, kHeight = 110;
// General texts: a save that cannot be made ("%s"), the question before a save is overwritten ("%s").
constexpr int kTextCannotSave = 10, kTextOverwrite = 494;
constexpr int16_t kBoxId = 1, kFieldId = 2, kTitleId = 3, kPromptId = 4, kFrameId = 5, kFieldFrameId = 6;
constexpr int32_t kKeyReturn = 13, kKeyEscape = 27;
// The box's ground, an entry of the game palette, and the fonts' colours over it (font colour 1 the
// light text, 2 the gold of a title): light on dark, as the message boxes read.
constexpr int32_t kGroundColour = 32;
constexpr int32_t kTextColour = 1, kTitleColour = 2;
constexpr uint16_t kFrameColour = 0xFEA0;
constexpr int16_t kFieldX = 20, kFieldY = 44, kFieldWidth = kWidth - 40, kFieldHeight = 22;

// The list page of the new-game and load modes: 800 x 600 over the screen.
constexpr int32_t kPageWidth = 800;
constexpr int32_t kCampaignButton = 101;
constexpr int32_t kKeyUp = 1073741906, kKeyDown = 1073741905, kKeyPageUp = 1073741899,
                  kKeyPageDown = 1073741902;
// General text: load mode found no saved game.
constexpr int kTextNoSavedGames = 686;
constexpr int16_t kGroundId = 100, kPageTitleId = 300, kPanelTitleId = 104, kPanelTextId = 105;
constexpr int16_t kFirstSizeButton = 134, kFirstHeaderButton = 187, kActionButton = 183, kBackButton = 185;
constexpr int16_t kFirstRowId = 139;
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
// The column headers and the columns below them, in sort kinds: size, players, name, victory, loss.
constexpr int32_t kHeaderKinds[5] = {SORT_BY_SIZE, SORT_BY_PLAYERS, SORT_BY_NAME, SORT_BY_VICTORY,
                                     SORT_BY_LOSS};
constexpr PageButton kHeaders[5] = {{187, 58, 92, 40, 28, "Size"},
                                    {188, 100, 92, 52, 28, "Seats"},
                                    {189, 154, 92, 150, 28, "Name"},
                                    {190, 306, 92, 34, 28, "Win"},
                                    {191, 342, 92, 34, 28, "Loss"}};
constexpr PageButton kAction = {183, 414, 535, 166, 40, "Begin"};
constexpr PageButton kLoadAction = {183, 414, 535, 166, 40, "Load"};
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
  for (int i = 0; i < 4; ++i)
    if (size == static_cast<uint32_t>(kSizes[i])) return kSizeButtons[i].caption;
  return "";
}

}  // namespace

TSingleSelectionWindow::TSingleSelectionWindow(int32_t selectionMode)
    : heroWindow(selectionMode == SELECTION_MODE_SAVE ? (vorlix_getEnlargedWidth() - kWidth) / 2
                                                      : (ScreenWidth() - kPageWidth) / 2,
                 selectionMode == SELECTION_MODE_SAVE ? (ORIGINAL_SCREEN_HEIGHT - kHeight) / 2 : 0,
                 selectionMode == SELECTION_MODE_SAVE ? kWidth : kPageWidth,
                 selectionMode == SELECTION_MODE_SAVE ? kHeight : ORIGINAL_SCREEN_HEIGHT,
                 selectionMode == SELECTION_MODE_SAVE ? WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW : 0),
      mode(selectionMode) {
  loadMode = mode == SELECTION_MODE_LOAD;
  saveMode = mode == SELECTION_MODE_SAVE;
  if (saveMode) {
    BuildSavePage();
    return;
  }
  // The load menu's campaign button (its result is still the window manager's) lists campaign saves.
  gCampaignListFlag = (gpWindowManager && gpWindowManager->result == kCampaignButton) || gInCampaign ? 1 : 0;
  gSelectionWindow = this;
  gListRowCount = SELECTION_LIST_ROWS;
  // A new game starts without a time limit each time; a saved game brings its own (SelectRow).
  turnDuration = gpGame && loadMode ? gpGame->setup.turnDuration : TURN_DURATION_NO_LIMIT;
  if (gpGame && !loadMode) gpGame->setup.turnDuration = TURN_DURATION_NO_LIMIT;
  gNoSavedGamesNotice = 0;
  BuildListPage();
  lastClickTime = vorlix_getTicks();
  if (gpGame) {
    for (type_player& player : gpGame->players) player.Reset();
    BuildList();
  }
  // A saved game is chosen on the list; a new game opens on the panel of the last map alone.
  if (loadMode)
    ToggleListPage();
  else
    HideListPage();
  MarkDifficulty();
  ShowRows();
}

void TSingleSelectionWindow::BuildSavePage() {
  std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
  box = new textWidget(0, 0, kWidth, kHeight, "", "smalfont.fnt", kTextColour, kBoxId, 0, kGroundColour, 0);
  widgets.push_back(box);
  widgets.push_back(new coloredBorderFrame(0, 0, kWidth, kHeight, kFrameId, kFrameColour));
  widgets.push_back(new textWidget(0, 12, kWidth, 20, "Save the game as", "medfont.fnt", kTitleColour,
                                   kTitleId, FONT_CENTRE, 0, 0));
  widgets.push_back(new coloredBorderFrame(kFieldX - 2, kFieldY - 2, kFieldWidth + 4, kFieldHeight + 4,
                                           kFieldFrameId, kFrameColour));
  nameField = new textEntryWidget(
      kFieldX, kFieldY, kFieldWidth, kFieldHeight, static_cast<int32_t>(SELECTION_FILE_NAME_SIZE), "",
      "medfont.fnt", kTextColour, 0, nullptr, 0, kFieldId, 0, TEXT_ENTRY_FRAME_INSET, 4, 3, false);
  widgets.push_back(nameField);
  widgets.push_back(new textWidget(0, kFieldY + kFieldHeight + 12, kWidth, 16,
                                   "Return saves, Escape cancels.", "smalfont.fnt", kTextColour, kPromptId,
                                   FONT_CENTRE, 0, 0));
  LinkWidgets();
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
  add(new textWidget(58, 24, 334, 23, loadMode ? "Choose a saved game to load" : "Choose a scenario to start",
                     "medfont.fnt", kTitleColour, kPageTitleId, FONT_CENTRE, 0, 0));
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
  if (!loadMode) addButton(kListToggle);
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
  addButton(loadMode ? kLoadAction : kAction);
  addButton(kBack);
  // The page's clicks are the window's own (by place): no label takes a press for itself.
  for (widget* w : widgets) w->flags &= ~WIDGET_MOUSE_SENSITIVE;
  LinkWidgets();
}

// The shown rows' columns (size, players, name, special victory and loss marks) and the selected entry's
// panel; pushed to the screen when the window is up.
void TSingleSelectionWindow::ShowRows() {
  if (saveMode || rowLabels.empty()) return;
  for (int32_t k = 0; k < static_cast<int32_t>(rowLabels.size()); ++k) {
    const int32_t row = topRow + k;
    const type_scenario_entry* entry = RowEntry(row);
    const bool lit = entry && row == selectedRow;
    char players[16] = "";
    if (entry) snprintf(players, sizeof players, "%d/%d", entry->header.maxHumans, entry->header.playerCount);
    const std::string cells[5] = {entry ? SizeCaption(entry->header.mapSize) : "", players,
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
  panelTitle->SetText(chosen ? (mode == SELECTION_MODE_NEW ? chosen->name : chosen->setup.mapFileName) : "");
  std::string body;
  if (chosen) {
    char head[200];
    snprintf(head, sizeof head, "%s\n\nSize %s, %d players, %d may be people.\n\n",
             GetPanelTitle(selectedRow).c_str(), SizeCaption(chosen->header.mapSize),
             chosen->header.playerCount, chosen->header.maxHumans);
    body = head;
    body += chosen->description;
    const int victory = chosen->victory.kind == CONDITION_NONE ? 0 : chosen->victory.kind + 1;
    const int loss = chosen->loss.kind == CONDITION_NONE ? 0 : chosen->loss.kind + 1;
    if (victory < VICTORY_TEXT_COUNT && gVictoryTexts[victory])
      body += std::string("\n\n") + gVictoryTexts[victory];
    if (loss < LOSS_TEXT_COUNT && gLossTexts[loss]) body += std::string("\n\n") + gLossTexts[loss];
  } else if (listReady) {
    body = loadMode ? "There is no saved game here yet." : "There is no scenario here.";
  }
  panelText->SetText(body.c_str());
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
  const int32_t chosen = gpGame ? gpGame->setup.difficulty : gChosenDifficulty;
  for (size_t d = 0; d < difficultyButtons.size(); ++d)
    difficultyButtons[d]->colour = static_cast<int32_t>(d) == chosen ? kTitleColour : kTextColour;
}

bool TSingleSelectionWindow::SecondClickOfDouble(uint32_t now) {
  if (now - lastClickTime < SELECTION_DOUBLE_CLICK_MS) return true;
  lastClickTime = now;
  return false;
}

int TSingleSelectionWindow::HandleListMessage(EventMessage& msg) {
  if (loadMode && gNoSavedGamesNotice) {
    // Told once, as the window first takes input.
    gNoSavedGamesNotice = 0;
    const char* notice = GeneralText(kTextNoSavedGames);
    ShowNormalDialog(notice ? notice : "", DIALOG_MODE_OK, nullptr, 0);
  }
  int32_t command = -1;
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  if (msg.type == INPUT_KEY_DOWN) {
    // Begin is B; Load is L or Return.
    if (msg.subtype == (loadMode ? 'l' : 'b') || (loadMode && msg.subtype == kKeyReturn)) {
      command = kActionButton;
    } else if (msg.subtype == kKeyEscape) {
      command = kBackButton;
    } else if (msg.subtype == 's' && !loadMode) {
      ToggleListPage();
      ShowRows();
      return MSG_HANDLED;
    } else if (!listPageShown) {
      return MSG_HANDLED;
    } else if (msg.subtype == kKeyUp || msg.subtype == kKeyDown) {
      if (count > 0) SelectRow(std::clamp(selectedRow + (msg.subtype == kKeyUp ? -1 : 1), 0, count - 1));
      return MSG_HANDLED;
    } else if (msg.subtype == kKeyPageUp || msg.subtype == kKeyPageDown) {
      // The view moves a page less one row; the selection keeps its place in the view.
      const int32_t offset = selectedRow - topRow;
      if (msg.subtype == kKeyPageUp)
        topRow = std::max(0, topRow - gListRowCount + 1);
      else if (count > gListRowCount)
        topRow = std::min(topRow + gListRowCount - 1, count - gListRowCount);
      if (count > 0) SelectRow(std::clamp(topRow + offset, 0, count - 1));
      return MSG_HANDLED;
    } else {
      return MSG_HANDLED;
    }
  } else if (msg.type == INPUT_LEFT_DOWN) {
    const int32_t px = msg.x - x, py = msg.y - y;
    if (Inside(kAction, px, py))
      command = kActionButton;
    else if (Inside(kBack, px, py))
      command = kBackButton;
    if (!loadMode && Inside(kListToggle, px, py)) {
      ToggleListPage();
      ShowRows();
      return MSG_HANDLED;
    }
    for (int d = 0; d < 5; ++d) {
      // A saved game keeps its difficulty.
      if (loadMode || !Inside(kDifficulties[d], px, py)) continue;
      gChosenDifficulty = d;
      if (gpGame) gpGame->setup.difficulty = static_cast<uint8_t>(d);
      MarkDifficulty();
      ShowRows();
      return MSG_HANDLED;
    }
    if (!listPageShown && command < 0) return MSG_NOT_HANDLED;
    for (int i = 0; i < 5 && listPageShown; ++i) {
      if (Inside(kSizeButtons[i], px, py)) {
        SetSizeFilter(kSizes[i]);
        return MSG_HANDLED;
      }
      if (Inside(kHeaders[i], px, py)) {
        SortByColumn(kHeaderKinds[i]);
        return MSG_HANDLED;
      }
    }
    if (listPageShown && px >= kRowX && px < kRowX + 318 && py >= kRowY &&
        py < kRowY + kRowHeight * gListRowCount) {
      const int32_t row = topRow + (py - kRowY) / kRowHeight;
      if (row >= count) return MSG_HANDLED;
      // The second click of a double click starts what is selected, whichever row it hits.
      if (SecondClickOfDouble(vorlix_getTicks())) {
        command = kActionButton;
      } else {
        SelectRow(row);
        return MSG_HANDLED;
      }
    }
    if (command < 0) return MSG_NOT_HANDLED;
  } else {
    return MSG_NOT_HANDLED;
  }
  // A scenario whose header is not of the playable format cannot be started or loaded.
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  if (command == kActionButton && (!chosen || chosen->header.formatId != MAP_FORMAT_ID)) return MSG_HANDLED;
  const int32_t result = command == kActionButton ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
  if (gpWindowManager) gpWindowManager->result = result;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = result;
  return MSG_HANDLED_WITH_RESULT;
}

int TSingleSelectionWindow::ProcessMessage(EventMessage& msg) {
  if (!saveMode) return HandleListMessage(msg);
  if (msg.type != INPUT_KEY_DOWN || (msg.subtype != kKeyReturn && msg.subtype != kKeyEscape))
    return MSG_NOT_HANDLED;
  const bool taken = msg.subtype == kKeyReturn;
  if (taken && !ConfirmSaveName(nameField->text.c_str())) return MSG_HANDLED;  // the window stays
  if (!taken) std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
  if (gpWindowManager) gpWindowManager->result = taken ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = taken ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
  return MSG_HANDLED_WITH_RESULT;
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

void RunSelectionWindowModal(TSingleSelectionWindow& window) {
  if (!gpWindowManager) return;
  if (!window.saveMode) {
    gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
    return;
  }
  window.SetFocusWidget(kFieldId);
  window.nameField->SetVisible(true);
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
}
