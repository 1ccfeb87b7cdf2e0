#include "frontend/selectionwindow.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "adventure/savedialog.h"
#include "base/files.h"
#include "base/random.h"
#include "frontend/chatpanel.h"
#include "frontend/frontendhooks.h"
#include "frontend/optionspage.h"
#include "frontend/scenariotexts.h"
#include "frontend/setuppopups.h"
#include "game/game.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/basemanager.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/inputmgr.h"
#include "shell/keycodes.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/slider.h"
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
constexpr int32_t kKeyTab = 9, kKeyDelete = 127, kKeyBackspace = 8;
constexpr int32_t kKeyUp = 1073741906, kKeyDown = 1073741905, kKeyPageUp = 1073741899,
                  kKeyPageDown = 1073741902;
// The name of a save before any was made: the entry's text that keeps the list's selection.
constexpr const char kDefaultSaveName[] = "NEWGAME.gm1";
// Font colours: labels, texts, the selected row, titles.
constexpr int32_t kLabelColour = 2, kTextColour = 4, kSelectedColour = 5, kTitleColour = 8;
constexpr int32_t kSaveNameLimit = 61;
constexpr int32_t kPageWidth = 800;
constexpr int32_t kCampaignButton = 101;
// Widgets that commands never name share this id.
constexpr int16_t kPlainId = 100;
constexpr int16_t kListBackgroundId = 101, kPageTitleId = 300, kDescriptionLabelId = 104, kStripId = 327;
constexpr int16_t kEnemiesLabelId = 325;
// The rows: the first at (58, 122), 25 pixels a row.
constexpr int16_t kRowX = 58, kRowY = 122, kRowWidth = 314, kRowHeight = 25;
// The scroll bar: taller than the rows it scrolls by the headers above them; shorter in save mode, where
// the name's strip is below.
constexpr int16_t kSliderX = 376, kSliderY = 92, kSliderHeight = 480, kSaveSliderHeight = 428;
// Texts. General: the labels (player difficulty, rating, map difficulty, scenario name, description,
// victory, loss, allies, enemies), the list toggle's captions (new game, load), the list page's label,
// the rows' size names (36, 72, 108, any other), the waiting text, an empty games folder. Array: the list
// page's titles (new, load, save) and the map difficulty names (0..4).
constexpr int kTextPlayerDifficulty = 493, kTextRating = 219, kTextMapDifficulty = 495,
              kTextScenarioName = 496, kTextDescription = 497, kTextVictory = 498, kTextLoss = 499,
              kTextAllies = 391, kTextEnemies = 392, kTextShowScenarios = 501, kTextShowSaves = 656,
              kTextMapSizes = 511, kFirstSizeText = 512, kTextReading = 503, kTextNoSavedGames = 686;
constexpr int kFirstPageTitle = 223, kFirstMapDifficultyText = 137;
// The score's rating of each difficulty, in percent.
constexpr int32_t kRatings[5] = {80, 100, 130, 160, 200};
// The marks of a condition that is only the standard one.
constexpr int32_t kStandardVictoryFrame = 11, kStandardLossFrame = 3;

constexpr int32_t kSizes[5] = {36, 72, 108, 144, 0};
struct Place {
  int16_t x, y, w, h;
  const char* def;
};
constexpr Place kSizeButtons[5] = {{161, 52, 44, 33, "scsmbut.def"},
                                   {208, 52, 44, 33, "scmdbut.def"},
                                   {255, 52, 44, 33, "sclgbut.def"},
                                   {302, 52, 44, 33, "scxlbut.def"},
                                   {349, 52, 44, 33, "scalbut.def"}};
// The column headers, in the sort kinds of their columns: players, size, name, victory, loss.
constexpr int32_t kHeaderKinds[5] = {SORT_BY_PLAYERS, SORT_BY_SIZE, SORT_BY_NAME, SORT_BY_VICTORY,
                                     SORT_BY_LOSS};
constexpr Place kHeaders[5] = {{59, 92, 31, 28, "scbutt1.def"},
                               {91, 92, 32, 28, "scbutt2.def"},
                               {124, 92, 184, 33, "scbutt3.def"},
                               {309, 92, 32, 28, "scbutt4.def"},
                               {342, 92, 32, 28, "scbutt5.def"}};
constexpr const char* kDifficultyDefs[5] = {"gspbut3.def", "gspbut4.def", "gspbut5.def", "gspbut6.def",
                                            "gspbut7.def"};
constexpr const char* kActionDefs[3] = {"scnrbeg.def", "scnrlod.def", "scnrsav.def"};

// The list modes' window is also built without a screen (the world tool lists scenarios): the width the
// screen's geometry gives, 800 until the screen is made.
int32_t ScreenWidth() {
  return vorlix_getScreenGeometry().enlargedWidth;
}

std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}
std::string Label(int line) {
  return Text(line) + ":";
}

bool IsCommandId(int32_t id) {
  return (id >= SELECTION_ID_FIRST_DIFFICULTY && id < SELECTION_ID_FIRST_DIFFICULTY + 5) ||
         id == SELECTION_ID_LIST_TOGGLE ||
         (id >= SELECTION_ID_FIRST_SIZE && id < SELECTION_ID_FIRST_SIZE + 5) ||
         (id >= SELECTION_ID_FIRST_ROW && id < SELECTION_ID_FIRST_ROW + SELECTION_LIST_ROWS) ||
         id == SELECTION_ID_ACTION || id == SELECTION_ID_BACK ||
         (id >= SELECTION_ID_FIRST_HEADER && id < SELECTION_ID_FIRST_HEADER + 5) || id == ROW_ID_OPTIONS_TOGGLE ||
         (id >= ROW_ID_FIRST_HANDICAP && id < ROW_ID_FIRST_FLAG + 8) ||
         (id >= ROW_ID_FIRST_NAME && id < ROW_ID_FIRST_NAME + 8);
}

void SetShown(widget* w, bool shown) {
  if (!w) return;
  if (shown)
    w->flags |= WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  else
    w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

// The name up to its first dot.
void CutAtFirstDot(char* name) {
  if (char* dot = std::strchr(name, '.')) *dot = '\0';
}

void ListSliderMoved(int32_t value, heroWindow*) {
  if (gSelectionWindow) gSelectionWindow->ListScrollChanged(value);
}

}  // namespace

TSingleSelectionWindow::TSingleSelectionWindow(int32_t selectionMode)
    : CAdvPopup((ScreenWidth() - kPageWidth) / 2, 0, kPageWidth, ORIGINAL_SCREEN_HEIGHT, 0),
      mode(selectionMode) {
  closeResult = DIALOG_RESULT_CANCEL;
  loadMode = mode == SELECTION_MODE_LOAD;
  saveMode = mode == SELECTION_MODE_SAVE;
  // The load menu's campaign button (its result is still the window manager's) lists campaign saves.
  gCampaignListFlag = (gpWindowManager && gpWindowManager->result == kCampaignButton) || gInCampaign ? 1 : 0;
  gSelectionWindow = this;
  gListRowCount = saveMode ? SELECTION_SAVE_LIST_ROWS : SELECTION_LIST_ROWS;
  if (saveMode) {
    std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
    scratchGame = std::make_unique<type_game>();
  }
  // A new game starts without a time limit each time; a saved game brings its own (SelectRow).
  turnDuration = gpGame ? gpGame->setup.turnDuration : TURN_DURATION_NO_LIMIT;
  gNoSavedGamesNotice = 0;
  lastClickTime = vorlix_getTicks();
  if (gpGame && !saveMode)
    for (type_player& player : gpGame->players) player.Reset();
  hasBack = !(gpGame && CampaignScenarioCompleted(*gpGame));
  ForgetChosenPlayers();
  CreateWidgets();
  topRow = selectedRow = 0;
  if (gpGame) {
    if (mode == SELECTION_MODE_NEW)
      InitNewGameMode();
    else
      InitLoadMode();
  }
  if (!rowIndex.empty() || saveMode) MarkDifficulty();
  // A saved game is chosen (or a name proposed) on the list; a new game opens on the last map's panel.
  if (mode == SELECTION_MODE_NEW)
    HideListPage();
  else
    ToggleListPage();
  ShowMainButtons();
  // Every colour's starting hero is the map's and its bonus random until the options page chooses.
  std::fill(std::begin(gPresetRandomHeroes), std::end(gPresetRandomHeroes), -1);
  std::fill(std::begin(gStartingBonusChoice), std::end(gStartingBonusChoice), 3);
  if (saveMode) {
    SetShown(nameEntry, true);
    if (rowIndex.empty()) SelectRow(-1);
  }
  if (chatArea) ShowChatPanel(false);
  // A saved game keeps the difficulty it was played at.
  if (mode != SELECTION_MODE_NEW)
    for (button* b : difficultyButtons) b->SetEnabled(false);
  ShowRows();
}

void TSingleSelectionWindow::CreateWidgets() {
  auto add = [this](widget* w) {
    widgets.push_back(w);
    return w;
  };
  auto label = [&](int16_t x0, int16_t y0, int16_t w, int16_t h, const std::string& text, int32_t colour,
                   int32_t alignment, int16_t id = kPlainId) {
    return static_cast<textWidget*>(
        add(new textWidget(x0, y0, w, h, text.c_str(), "smalfont.fnt", colour, id, alignment, 0, 0)));
  };
  widgets.reserve(111);
  // One of the two backgrounds, as chance has it: only what is seen depends on it.
  char background[16];
  snprintf(background, sizeof background, "gamselb%d.pcx", gCosmeticRandom.Next() % 100 + 1 < 51 ? 1 : 0);
  add(new bitmapBorder16(0, 0, kPageWidth, ORIGINAL_SCREEN_HEIGHT, kPlainId, background));
  add(new bitmapBorder(396, 6, 370, 585, kPlainId, "GSelPop1.pcx"));
  listPageWidgets.push_back(add(new bitmapBorder(39, 6, 445, 585, kListBackgroundId, "SCSelBck.pcx")));
  const char* title = ArrayText(kFirstPageTitle + mode);
  listPageWidgets.push_back(add(new textWidget(58, 24, 334, 23, title ? title : "", "medfont.fnt",
                                               kTitleColour, kPageTitleId, FONT_CENTRE, 0, 0)));
  CreateOptionsBackground();
  label(414, 435, 334, 19, Label(kTextPlayerDifficulty), kLabelColour, FONT_CENTRE, 129);
  label(665, 435, 84, 19, Label(kTextRating), kLabelColour, FONT_CENTRE, 130);
  label(414, 435, 90, 19, Text(kTextMapDifficulty), kLabelColour, FONT_CENTRE, 131);
  label(422, 28, 278, 18, Text(kTextScenarioName), kLabelColour, 0);
  label(422, 114, 278, 18, Text(kTextDescription), kLabelColour, 0, kDescriptionLabelId);
  conditionLabels[0] = label(422, 288, 278, 18, Text(kTextVictory), kLabelColour, 0);
  conditionLabels[1] = label(422, 344, 278, 18, Text(kTextLoss), kLabelColour, 0);
  mapSizeIcon = static_cast<iconWidget*>(add(new iconWidget(
      714, 28, 29, 23, SELECTION_ID_MAP_SIZE, "scnrmpsz.def", 0, 0, false, 0, ICON_MODE_CORNER)));
  // The allies and enemies of a new game (a load keeps the alliances of its game).
  const bool alliances = !saveMode && !loadMode;
  // Right-aligned against the flags, with room to the left for a longer word than the flags leave.
  SetShown(label(398, 403, 60, 23, Label(kTextAllies), kTextColour, FONT_RIGHT | FONT_MIDDLE), alliances);
  SetShown(
      label(559, 403, 78, 23, Label(kTextEnemies), kTextColour, FONT_RIGHT | FONT_MIDDLE, kEnemiesLabelId),
      alliances);
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < MAX_PLAYERS; ++c) {
      const int32_t firstId = side == 0 ? SELECTION_ID_FIRST_ALLY_FLAG : SELECTION_ID_FIRST_ENEMY_FLAG;
      allianceFlags[side][c] =
          new iconWidget(static_cast<int16_t>((side == 0 ? 460 : 640) + 15 * c), 405, 15, 20,
                         static_cast<int16_t>(firstId + c), "itgflags.def", c, 0, false, 0, ICON_MODE_CORNER);
      SetShown(add(allianceFlags[side][c]), false);
    }
  for (int32_t k = 0; k < gListRowCount; ++k) {
    auto* row = label(kRowX, static_cast<int16_t>(kRowY + kRowHeight * k), kRowWidth, kRowHeight, "",
                      kTextColour, 0, static_cast<int16_t>(SELECTION_ID_FIRST_ROW + k));
    rowWidgets.push_back(row);
    listPageWidgets.push_back(row);
  }
  if (saveMode) {
    add(new bitmapBorder(39, 520, 363, 65, kStripId, "gsstrip.pcx"));
    // The entry proposes the last name saved under, without its extension.
    CutAtFirstDot(gCurrentSaveName);
    nameEntry = new CSaveGameEdit(*this, 72, 542, 306, 21);
    nameEntry->Propose(gCurrentSaveName);
    add(nameEntry);
  }
  for (int i = 0; i < 5; ++i) {
    const Place& p = kSizeButtons[i];
    listPageWidgets.push_back(add(new button(
        p.x, p.y, p.w, p.h, static_cast<int16_t>(SELECTION_ID_FIRST_SIZE + i), p.def, 0, 1, 0, 0)));
  }
  for (int i = 0; i < 5; ++i) {
    const Place& p = kHeaders[i];
    listPageWidgets.push_back(add(new button(
        p.x, p.y, p.w, p.h, static_cast<int16_t>(SELECTION_ID_FIRST_HEADER + i), p.def, 0, 1, 0, 0)));
  }
  listSlider = new slider(kSliderX, kSliderY, 16, saveMode ? kSaveSliderHeight : kSliderHeight,
                          SELECTION_ID_LIST_SLIDER, 1, "SlideBuV.def", ListSliderMoved);
  listPageWidgets.push_back(add(listSlider));
  CreateOptionsPage();
  // The list toggle, where the options page can take the list's place: a new game (which opens on the
  // panel alone) and the load of several people.
  if (HasOptionsPage())
    add(new textButton(414, 81, 200, 20, SELECTION_ID_LIST_TOGGLE, "gspbutt.def",
                       Text(loadMode ? kTextShowSaves : kTextShowScenarios).c_str(), "smalfont.fnt", 0, 0, 0,
                       's', 0, kTextColour));
  CreateOptionsToggle();
  for (int d = 0; d < 5; ++d) {
    auto* b =
        new button(static_cast<int16_t>(506 + 32 * d), 456, 30, 46,
                   static_cast<int16_t>(SELECTION_ID_FIRST_DIFFICULTY + d), kDifficultyDefs[d], 0, 1, 0, 0);
    difficultyButtons.push_back(b);
    add(b);
  }
  // Begin is B; Load is L or Return; Save is S (Return is the name entry's, which the window takes).
  const int32_t actionKey = saveMode ? 's' : loadMode ? 'l' : 'b';
  actionButton = new button(414, 535, 166, 40, SELECTION_ID_ACTION, kActionDefs[mode], 0, 1, 0, actionKey);
  if (loadMode) actionButton->hotKeys.push_back(kKeyReturn);
  add(actionButton);
  if (hasBack) add(new button(584, 535, 166, 40, SELECTION_ID_BACK, "scnrback.def", 0, 1, 0, kKeyEscape));
  // The teams pop-up's spot over the allies and enemies (a load shows them only with several people).
  if (!saveMode && (!loadMode || gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT))
    add(new CHotspotWidget(456, 402, 310, 25, SETUP_ID_ALLIANCE_STRIP));
  if (gNetworkGame && !saveMode) CreateChatPanel();
  LinkWidgets();
  smallFont = ResourceManager::GetFont("smalfont.fnt");
  bigFont = ResourceManager::GetFont("bigfont.fnt");
  victoryIcons = ResourceManager::GetSprite("scnrvict.def");
  lossIcons = ResourceManager::GetSprite("scnrloss.def");
}

void TSingleSelectionWindow::InitNewGameMode() {
  turnDuration = TURN_DURATION_NO_LIMIT;
  gpGame->setup.turnDuration = TURN_DURATION_NO_LIMIT;
  // A network game's lobby registers its players; a guest's list comes from its host instead of the scan.
  OpenLobby();
  if (!lobby.listBuilt) BuildList();
  lobby.listReady = listReady;
}

void TSingleSelectionWindow::InitLoadMode() {
  // A saved game keeps its own time limit (SelectRow takes the selected save's).
  turnDuration = gpGame->setup.turnDuration;
  OpenLobby();
  if (!lobby.listBuilt) BuildList();
  lobby.listReady = listReady;
}

void TSingleSelectionWindow::ListScrollChanged(int32_t value) {
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  topRow = std::clamp(value, 0, std::max(0, count - gListRowCount));
  // The selection stays the chosen entry even while it is scrolled out of the view.
  ShowRows();
}

TSingleSelectionWindow::~TSingleSelectionWindow() {
  if (gSelectionWindow == this) gSelectionWindow = nullptr;
  for (resource* held : {static_cast<resource*>(smallFont), static_cast<resource*>(bigFont)})
    if (held) ResourceManager::Release(held);
  for (CSprite* held : {victoryIcons, lossIcons})
    if (held) ResourceManager::ReleaseSprite(held);
  for (widget* w : widgets) delete w;
  widgets.clear();
}

const type_map_header& TSingleSelectionWindow::PanelHeader() const {
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  return chosen ? chosen->header : gpGame->header;
}

void TSingleSelectionWindow::DrawAllianceFlags() {
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  int8_t flags[MAX_PLAYERS] = {};
  if (!saveMode && !loadMode && chosen) {
    int32_t local = -1;
    for (int c = 0; c < MAX_PLAYERS && local < 0; ++c)
      if (chosen->setup.humanSeat[c] == 1) local = c;
    // Before the seats are given, the person plays the first colour a person may play.
    for (int c = 0; c < MAX_PLAYERS && local < 0; ++c)
      if (chosen->header.slots[c].humanMayPlay) local = c;
    AllianceFlags(chosen->header, local, flags);
  }
  for (int c = 0; c < MAX_PLAYERS; ++c) {
    SetShown(allianceFlags[0][c], flags[c] == ALLIANCE_ALLY);
    SetShown(allianceFlags[1][c], flags[c] == ALLIANCE_ENEMY);
  }
}

void TSingleSelectionWindow::ShowRows() {
  if (listSlider) {
    const int32_t count = static_cast<int32_t>(rowIndex.size());
    listSlider->SetCount(std::max(1, count - gListRowCount + 1));
    listSlider->SetValue(topRow);
  }
  const type_map_header& header = gpGame || RowEntry(selectedRow) ? PanelHeader() : type_map_header{};
  if (mapSizeIcon) mapSizeIcon->SetFrame(MapSizeIconFrame(header.mapSize));
  DrawAllianceFlags();
  // A scenario whose header is not of the playable format cannot be started or loaded; nor can a load
  // without saved games.
  if (actionButton && !saveMode) {
    const type_scenario_entry* chosen = RowEntry(selectedRow);
    actionButton->SetEnabled(chosen && chosen->header.formatId == MAP_FORMAT_ID);
  }
  if (shown && gpWindowManager) {
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    DrawScenarioPanel();
  }
}

void TSingleSelectionWindow::DrawScenarioInfo() {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!screen || !smallFont || (rowIndex.empty() && !saveMode) || !gpGame) return;
  const type_scenario_entry* chosen = RowEntry(selectedRow);
  auto text = [&](const std::string& t, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t colour,
                  int32_t flags,
                  font* f) { f->DrawText(t.c_str(), screen, x + bx, y + by, bw, bh, colour, flags, -1); };
  std::string title = chosen ? chosen->name : gpGame->header.name;
  if (chosen && !chosen->name[0]) title = Text(509);
  if (bigFont) text(title, 422, 46, 324, 30, kTitleColour, 0, bigFont);
  if (chosen && mode != SELECTION_MODE_NEW && chosen->fileTime > 0) {
    // When the save was made, in local time.
    const time_t when = static_cast<time_t>(chosen->fileTime);
    tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%d/%d/%d - %d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
             local.tm_hour, local.tm_min);
    text(stamp, 422, 28, 278, 18, kTextColour, FONT_RIGHT, smallFont);
  }
  const type_map_header& header = PanelHeader();
  // The chat panel stands where the description and the conditions are.
  const bool chat = lobby.chatPanelShown;
  if (!chat) text(chosen ? chosen->description : header.description, 422, 136, 300, 134, kTextColour, 0, smallFont);
  const char* difficulty =
      header.difficulty < 5 ? ArrayText(kFirstMapDifficultyText + header.difficulty) : nullptr;
  text(difficulty ? difficulty : "", 414, 454, 89, 48, kTextColour, FONT_CENTRE | FONT_MIDDLE, smallFont);
  char rating[16];
  snprintf(rating, sizeof rating, "%d%%", kRatings[std::clamp(gChosenDifficulty, 0, 4)]);
  text(rating, 666, 454, 83, 48, kTextColour, FONT_CENTRE | FONT_MIDDLE, smallFont);
  if (chat) return;
  const type_victory_condition& victory = chosen ? chosen->victory : gpGame->victory;
  const type_loss_condition& loss = chosen ? chosen->loss : gpGame->loss;
  std::string victoryText;
  FormatVictoryText(victory, victoryText);
  text(victoryText, 456, 305, 288, 32, kTextColour, 0, smallFont);
  text(FormatLossText(loss), 456, 364, 288, 32, kTextColour, 0, smallFont);
  const int32_t victoryFrame = victory.kind == CONDITION_NONE ? kStandardVictoryFrame : victory.kind;
  const int32_t lossFrame = loss.kind == CONDITION_NONE ? kStandardLossFrame : loss.kind;
  if (victoryIcons && victoryFrame < victoryIcons->GetFrameCount(0))
    victoryIcons->DrawFrame(0, victoryFrame, 0, 0, victoryIcons->Width, victoryIcons->Height, screen, x + 420,
                            y + 308, false, false);
  if (lossIcons && lossFrame < lossIcons->GetFrameCount(0))
    lossIcons->DrawFrame(0, lossFrame, 0, 0, lossIcons->Width, lossIcons->Height, screen, x + 420, y + 365,
                         false, false);
}

void TSingleSelectionWindow::DrawScenarioPanel() {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!listReady || !screen) return;
  DrawScenarioInfo();
  DrawOptionRows();
  if (listPageShown && smallFont) {
    smallFont->DrawText(Text(kTextMapSizes).c_str(), screen, x + 58, y + 54, 100, 30, kLabelColour,
                        FONT_CENTRE | FONT_MIDDLE, -1);
    for (int32_t k = 0; k < visibleRows; ++k) {
      const int32_t row = topRow + k, top = y + kRowY + kRowHeight * k;
      const type_scenario_entry* e = RowEntry(row);
      if (!e) continue;
      const int32_t colour = row == selectedRow ? kSelectedColour : kTextColour;
      const int32_t centred = FONT_CENTRE | FONT_MIDDLE;
      char players[16];
      snprintf(players, sizeof players, "%d/%d", e->header.playerCount, e->header.maxHumans);
      smallFont->DrawText(players, screen, x + 58, top, 30, kRowHeight, colour, centred, -1);
      smallFont->DrawText(Text(kFirstSizeText + std::min(MapSizeIconFrame(e->header.mapSize), 3)).c_str(),
                          screen, x + 90, top, 30, kRowHeight, colour, centred, -1);
      smallFont->DrawText(GetRowText(row).c_str(), screen, x + 124, top, 184, kRowHeight, colour, centred,
                          -1);
      const int32_t victoryFrame =
          e->victory.kind == CONDITION_NONE ? kStandardVictoryFrame : e->victory.kind;
      const int32_t lossFrame = e->loss.kind == CONDITION_NONE ? kStandardLossFrame : e->loss.kind;
      if (victoryIcons && victoryFrame < victoryIcons->GetFrameCount(0))
        victoryIcons->DrawFrame(0, victoryFrame, 0, 0, victoryIcons->Width, victoryIcons->Height, screen,
                                x + 309, top + 1, false, false);
      if (lossIcons && lossFrame < lossIcons->GetFrameCount(0))
        lossIcons->DrawFrame(0, lossFrame, 0, 0, lossIcons->Width, lossIcons->Height, screen, x + 342,
                             top + 1, false, false);
    }
  }
  gpWindowManager->UpdateScreenRegion(x, y, width, height);
}

void TSingleSelectionWindow::ShowControl(int32_t id) {
  widget* w = GetWidget(id);
  SetShown(w, true);
  if (w) w->SetEnabled(true);
}

void TSingleSelectionWindow::ShowMainButtons() {
  for (int32_t id :
       {static_cast<int32_t>(SELECTION_ID_LIST_TOGGLE), static_cast<int32_t>(SELECTION_ID_ACTION)})
    ShowControl(id);
  for (int32_t d = 0; d < 5; ++d) ShowControl(SELECTION_ID_FIRST_DIFFICULTY + d);
  if (HasOptionsPage()) ShowControl(ROW_ID_OPTIONS_TOGGLE);
  if (loadMode && rowIndex.empty() && actionButton) actionButton->SetEnabled(false);
}

void TSingleSelectionWindow::ToggleListPage() {
  if (listPageShown) {
    HideListPage();
    return;
  }
  HideOptionsPage();
  for (widget* w : listPageWidgets) {
    SetShown(w, true);
    w->SetEnabled(true);
  }
  listPageShown = true;
  if (!listReady && gpGame) {
    // Read once, with the waiting text up while the headers are read.
    if (shown && gpWindowManager && smallFont) {
      DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
      smallFont->DrawText(Text(kTextReading).c_str(), gpWindowManager->screenBitmap, x + 123, y + 122, 184,
                          25, kTextColour, FONT_CENTRE | FONT_MIDDLE, -1);
      gpWindowManager->UpdateScreenRegion(x, y, width, height);
    }
    BuildList();
  }
}

void TSingleSelectionWindow::HideListPage() {
  for (widget* w : listPageWidgets) SetShown(w, false);
  listPageShown = false;
}

void TSingleSelectionWindow::MarkDifficulty() {
  const int32_t chosen = gpGame && !saveMode ? gpGame->setup.difficulty : gChosenDifficulty;
  for (size_t d = 0; d < difficultyButtons.size(); ++d) {
    button* b = difficultyButtons[d];
    if (static_cast<int32_t>(d) == chosen)
      b->flags |= WIDGET_HIGHLIGHTED;
    else
      b->flags = static_cast<uint16_t>(b->flags & ~WIDGET_HIGHLIGHTED);
  }
}

bool TSingleSelectionWindow::SecondClickOfDouble(uint32_t now) {
  if (now - lastClickTime < SELECTION_DOUBLE_CLICK_MS) return true;
  lastClickTime = now;
  return false;
}

int32_t TSingleSelectionWindow::CommandAt(int32_t px, int32_t py) {
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    const widget* w = *it;
    const bool live = (w->flags & WIDGET_DRAWN) && (w->flags & WIDGET_MOUSE_SENSITIVE) &&
                      !(w->flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED));
    if (live && IsCommandId(w->id) && px >= w->x && px < w->x + w->width && py >= w->y &&
        py < w->y + w->height)
      return w->id;
  }
  return -1;
}

void TSingleSelectionWindow::HandleCommand(int32_t id, bool& close, bool fromHost) {
  close = false;
  if (id == CHAT_PANEL_ID_BUTTON) {
    // Each machine's own view: never sent, and not while a guest's list is still arriving.
    if (!chatArea || lobby.helloPending) return;
    if (lobby.chatPanelShown)
      HideChatPanel();
    else
      ShowChatPanel(true);
    return;
  }
  if (LobbyActive() && !fromHost) {
    // A guest follows its host's choices and never begins; the host's clicks on the shared settings go
    // to its guests.
    if (!IsLobbyHost() && id != SELECTION_ID_BACK) return;
    LobbyHostClicked(id);
    if (id == SELECTION_ID_ACTION) {
      close = BeginScenario();
      return;
    }
  }
  const int32_t count = static_cast<int32_t>(rowIndex.size());
  // A scenario whose header is not of the playable format cannot be started or loaded.
  auto start = [this]() {
    const type_scenario_entry* chosen = RowEntry(selectedRow);
    const bool startable = chosen && chosen->header.formatId == MAP_FORMAT_ID;
    // One machine's new or loaded game takes its people from the rows after the window closes.
    if (startable && !saveMode && !gNetworkGame) KeepChosenPlayers(lobby.roster);
    return startable;
  };
  if (id >= SELECTION_ID_FIRST_DIFFICULTY && id < SELECTION_ID_FIRST_DIFFICULTY + 5) {
    // A saved game keeps its difficulty.
    if (mode != SELECTION_MODE_NEW) return;
    gChosenDifficulty = id - SELECTION_ID_FIRST_DIFFICULTY;
    if (gpGame) gpGame->setup.difficulty = static_cast<uint8_t>(gChosenDifficulty);
    MarkDifficulty();
    ShowRows();
  } else if (id == SELECTION_ID_LIST_TOGGLE) {
    if (!HasOptionsPage()) return;
    ToggleListPage();
    ShowRows();
  } else if (id == ROW_ID_OPTIONS_TOGGLE) {
    ToggleOptionsPage();
    ShowRows();
  } else if (HandleRowCommand(id)) {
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
      close = start();
      return;
    }
    SelectRow(topRow + k);
  } else if (id == SELECTION_ID_ACTION) {
    if (saveMode) {
      close = ConfirmSaveName(nameEntry ? nameEntry->text.c_str() : "");
    } else {
      close = start();
    }
  } else if (id == SELECTION_ID_BACK) {
    if (!hasBack) return;
    if (saveMode) std::memset(gChosenSaveName, 0, sizeof gChosenSaveName);
    close = true;
  } else if (id >= SELECTION_ID_FIRST_HEADER && id < SELECTION_ID_FIRST_HEADER + 5) {
    SortByColumn(kHeaderKinds[id - SELECTION_ID_FIRST_HEADER]);
  }
}

int TSingleSelectionWindow::ReplayHostClick(EventMessage& msg) {
  bool close = false;
  HandleCommand(msg.item, close, true);
  if (!close) return MSG_HANDLED;
  if (msg.item == SELECTION_ID_BACK) msg.item = DIALOG_RESULT_CANCEL;
  return ForceClose(msg);
}

int TSingleSelectionWindow::ForceClose(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->result = msg.item;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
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

int TSingleSelectionWindow::WindowHandler(EventMessage& msg) {
  if (!saveMode) {
    bool leave = false;
    int32_t result = 0;
    if (LobbyPass(leave, result)) {
      msg.item = result;
      return ForceClose(msg);
    }
  }
  if (loadMode && gNoSavedGamesNotice) {
    // Told once, as the window first takes input.
    gNoSavedGamesNotice = 0;
    ShowNormalDialog(Text(kTextNoSavedGames).c_str(), DIALOG_MODE_OK, nullptr, 0);
    if (actionButton) actionButton->SetEnabled(false);
    ShowRows();
  }
  if (saveMode) {
    if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  } else if (const int answer = CHeroWindowEx::WindowHandler(msg)) {
    return answer;
  }
  if (msg.type == INPUT_KEY_DOWN) {
    if (msg.subtype == kKeyBackspace || msg.subtype == kKeyDelete) {
      DeleteSelectedSavedGame();
      return MSG_HANDLED;
    }
    if (saveMode && msg.subtype == kKeyReturn) {
      if (!ConfirmSaveName(nameEntry ? nameEntry->text.c_str() : "")) return MSG_HANDLED;
      msg.item = SELECTION_ID_ACTION;
      return ForceClose(msg);
    }
    if (listPageShown) MoveInList(msg.subtype);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_KEY_UP) return MSG_HANDLED;
  if (msg.type == INPUT_COMMAND && msg.subtype == SELECTION_CLICK_SUBTYPE) {
    bool close = false;
    HandleCommand(msg.item, close, false);
    if (!close) return MSG_HANDLED;
    if (msg.item == SELECTION_ID_BACK) msg.item = DIALOG_RESULT_CANCEL;
    return ForceClose(msg);
  }
  if (msg.type == INPUT_WHEEL) {
    const int32_t count = static_cast<int32_t>(rowIndex.size());
    if (!listPageShown || saveMode || count <= gListRowCount) return MSG_HANDLED;
    ListScrollChanged(msg.x > 0 ? topRow - 1 : topRow + 1);
    return MSG_HANDLED;
  }
  return MSG_NOT_HANDLED;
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
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyDown:
    case kKeyUp:
      return true;
    default:
      break;
  }
  // A keypad key without a character of its own counts as the character it would type: the keypad's '*'
  // stays out of a name as the code 42 does.
  EventMessage key = msg;
  if (key.item == 0) inputManager::TranslateKeypadKey(key);
  switch (key.subtype) {
    case kKeyTab:
    case kKeyReturn:
    case kKeyEscape:
    case '%':
    case '\'':
    case '*':
    case kKeyDelete:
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
  if (window && window == gSelectionWindow) gSelectionWindow->DrawScenarioPanel();
}

void RunSelectionWindowModal(TSingleSelectionWindow& window) {
  if (!gpWindowManager) return;
  // A window run again after it closed (hiding it took its widgets off the drawing list).
  if (!window.bottomWidget) window.LinkWidgets();
  if (window.nameEntry) {
    // The entry keeps the picture under it from its first drawing on: made visible as the window runs.
    window.SetFocusWidget(SELECTION_ID_NAME_ENTRY);
    window.nameEntry->SetVisible(true);
  }
  gpWindowManager->RunSelectionWindowModal(&window);
}
