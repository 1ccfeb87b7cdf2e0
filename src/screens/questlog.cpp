/*
 * Shows a modal, scrolling list of the quests a player has accepted and nobody has completed.
 * Opening it collects indexes into the running game's quest records, sets the slider's range from
 * their number, writes the rows and runs the window until it closes. A slider move comes back
 * through the global window pointer, sets the top entry and rewrites the same sixteen row widgets.
 * That pointer is valid only while OpenQuestLog runs; outside it, slider reports are ignored.
 */
#include "screens/questlog.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "adventure/advcommands.h"
#include "adventure/quest.h"
#include "adventure/rollovertext.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/map.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Borrowed, not owned: the unique_ptr in OpenQuestLog deletes the window.
TQuestLogWindow* gpQuestLog = nullptr;

namespace {

constexpr int32_t kRowX = 45;
constexpr int32_t kFirstRowY = 122;
constexpr int32_t kRowWidth = 285;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kRowColour = 1;
// The plain pointer: frame 0 of cursor set 0.
constexpr int32_t kPointerSet = 0;

const char* ArtifactNameOf(int32_t artifact) {
  return IsArtifactId(artifact) ? gArtifactTable[artifact].name.c_str() : "";
}

// The giver's name of a quest record of the running game, for the map's status line.
const char* GiverNameOfRecord(int record) {
  if (!gpGame || record < 0 || static_cast<size_t>(record) >= gpGame->map.quests.size()) return "";
  return QuestGiverName(gpGame->map.quests[static_cast<size_t>(record)]);
}

}  // namespace

std::vector<int> CollectOpenQuests(const std::vector<type_quest>& quests, int player) {
  std::vector<int> open;
  // This also keeps the shift below within the width of the player mask.
  if (!IsPlayerIndex(player)) return open;
  for (size_t i = 0; i < quests.size(); ++i) {
    const type_quest& quest = quests[i];
    // With acceptedPlayers 0x05, players 0 and 2 pass and player 1 does not.
    if (((quest.acceptedPlayers >> player) & 1u) != 0 && quest.done == 0) open.push_back(static_cast<int>(i));
  }
  return open;
}

const char* QuestLogRowText(const type_quest& quest) {
  const std::string text =
      FormatGeneralText(QUEST_LOG_ROW_TEXT, {ArtifactNameOf(quest.wantedArtifact), QuestGiverName(quest)});
  // The local string dies on return, so the answer has to live in the shared buffer, where the
  // next formatted text overwrites it. A longer text is cut.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  return gTextBuffer;
}

TQuestLogWindow::TQuestLogWindow()
    : CAdvPopup((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + QUEST_LOG_X, QUEST_LOG_Y,
                QUEST_LOG_WIDTH, QUEST_LOG_HEIGHT, WINDOW_SAVE_BACKGROUND) {
  widgets.push_back(new (std::nothrow) bitmapBorder(0, 0, QUEST_LOG_WIDTH, QUEST_LOG_HEIGHT,
                                                    QUEST_LOG_ID_BACKGROUND, "QuestLog.pcx"));
  // Row ids run on from QUEST_LOG_ID_FIRST_ROW without gaps, because FillRows addresses a row by
  // adding its number. Row 15 lies at y = 122 + 20 * 15 = 422.
  for (int32_t row = 0; row < QUEST_LOG_ROWS; ++row)
    widgets.push_back(new (std::nothrow) textWidget(
        kRowX, static_cast<int16_t>(kFirstRowY + kRowHeight * row), kRowWidth, kRowHeight, "", "smalfont.fnt",
        kRowColour, static_cast<int16_t>(QUEST_LOG_ID_FIRST_ROW + row), FONT_CENTRE, 0, 0));
  widgets.push_back(new (std::nothrow) slider(335, 112, 16, 343, QUEST_LOG_ID_SLIDER, 1, "OvButn2.def",
                                              QuestLogSliderChanged));
  widgets.push_back(new (std::nothrow) button(324, 470, 32, 32, static_cast<int16_t>(QUEST_LOG_ID_LEAVE),
                                              "QLexit.def", 0, 1, 1, kKeyReturn));
  LinkWidgets();
}

TQuestLogWindow::~TQuestLogWindow() {
  for (widget* w : widgets) {
    // Each widget leaves the window before it is deleted, and the vector is emptied before the
    // base destructor runs, so neither is left holding freed pointers.
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

int TQuestLogWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  return HandleNormalDialogButtons(msg);
}

void TQuestLogWindow::FillRows() {
  const std::vector<type_quest>* records = gpGame ? &gpGame->map.quests : nullptr;
  for (int row = 0; row < QUEST_LOG_ROWS; ++row) {
    // With top 3, row 2 shows entry 5. A negative top is raised to 0 before the cast, which would
    // otherwise make it a huge index.
    const size_t entry = static_cast<size_t>(std::max(top, 0)) + static_cast<size_t>(row);
    const char* text = "";
    // A row past the end of the list is emptied: a shorter list never shows the quests of a longer one.
    if (records && entry < quests.size()) {
      const size_t record = static_cast<size_t>(quests[entry]);
      if (record < records->size()) text = QuestLogRowText((*records)[record]);
    }
    // The text may point into gTextBuffer, which the next row overwrites, so the widget has to
    // take its copy during this command.
    SendCommand(WIDGET_CMD_SET_TEXT, QUEST_LOG_ID_FIRST_ROW + row, reinterpret_cast<intptr_t>(text));
  }
}

void QuestLogSliderChanged(int32_t value, heroWindow*) {
  if (!gpQuestLog) return;
  gpQuestLog->top = value;
  gpQuestLog->FillRows();
  gpQuestLog->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void OpenQuestLog(int player) {
  if (gpMouseManager) gpMouseManager->SetCursor(0, kPointerSet, false);
  std::unique_ptr<TQuestLogWindow> window(new (std::nothrow) TQuestLogWindow());
  if (!window) {
    OutOfMemory();
    return;
  }
  gpQuestLog = window.get();
  if (gpGame) window->quests = CollectOpenQuests(gpGame->map.quests, player);
  // The number of top positions that still fill the window: 20 quests give 5, and with the top at
  // 4 the rows show entries 4 to 19. Sixteen quests or fewer give 1.
  const int32_t positions = std::max(static_cast<int32_t>(window->quests.size()) - (QUEST_LOG_ROWS - 1), 1);
  window->SendCommand(SLIDER_CMD_RESET, QUEST_LOG_ID_SLIDER, positions);
  window->FillRows();
  window->RunModal(false);
  // Cleared before the unique_ptr destroys the window at the end of the function, so no report can
  // reach a dying window.
  gpQuestLog = nullptr;
}

void InstallQuestLogHooks() {
  gAdvCommandServices.questLog = OpenQuestLog;
  gQuestGiverName = GiverNameOfRecord;
}
