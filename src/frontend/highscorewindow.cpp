/*
 * Takes a won game from its score to a saved table row, and shows the two tables in a window.
 * ShowWinScenarioScreen works out the score, plays the video under HighScoreEntryScreen's texts,
 * then calls EnterHighScore, which asks for the name, inserts the row and saves. RunHighScores
 * builds a THighScoreWindow and runs it modally with HighScoreHandler, which switches tables,
 * resets them and animates the icons. The two halves meet in gpHighScoreManager and
 * gLastHighScoreRow: the entry leaves the table to show and the row to highlight there, so it has
 * to be finished before the window is constructed.
 */
#include "frontend/highscorewindow.h"

#include <algorithm>
#include <cstring>

#include "frontend/campaignfile.h"
#include "frontend/campaignwindow.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/highscore.h"
#include "frontend/mainmenu.h"
#include "game/game.h"
#include "game/mapsprites.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// The constructor sets this and the destructor clears it. HighScoreHandler receives just a
// message, so this pointer is its way to the window.
THighScoreWindow* gHighScoreWindow = nullptr;

namespace {

constexpr int32_t kResultOk = 30722;
constexpr int kResetQuestion = 667;
constexpr int kNamePrompt = 97;
// Text ids in the order of the values HighScoreEntryScreen builds: days, base score, difficulty,
// final score, title. Changing one order means changing the other.
constexpr int kEntryCaptions[5] = {439, 440, 441, 442, 677};
// The names lie at consecutive ids, so difficulty 2 reads text 139.
constexpr int kFirstDifficultyName = 137;
constexpr int kHighScoreVideo = 21;
constexpr int32_t kHighlightColour = 8;
constexpr int32_t kTextColour = 1;
constexpr int32_t kEntryColour = 281;
constexpr int32_t kBoxHeight = 26;

// Centres the 800-pixel picture: an enlarged width of 1000 gives 100, a width of 800 gives 0.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

template <typename W>
W* Made(W* w) {
  if (!w) ExitGame("Out of memory!");
  return w;
}

// The creature of a row's score: the scenario rows' score as it stands, the campaign rows' divided by 5.
int RowCreature(int table, const type_high_score_entry& row) {
  return GetScoreTitleCreature(row.score, table == HIGH_SCORE_TABLE_SCENARIO);
}

}  // namespace

// --- The name dialog --------------------------------------------------------------------------------------

int CHighScoreEdit::HandleKey(EventMessage& msg) {
  if (!active) return 0;
  return textEntryWidget::HandleKey(msg);
}

void CHighScoreEdit::FocusNext() {
  // Without a link, with a disabled target or without a parent the focus stays where it is.
  if (next && !(next->flags & WIDGET_DISABLED) && parent) parent->SetFocusWidget(next->id);
}

void CHighScoreEdit::FocusPrevious() {
  if (previous && !(previous->flags & WIDGET_DISABLED) && parent) parent->SetFocusWidget(previous->id);
}

// The widget list is complete before LinkWidgets runs, and the focus is given by id after that.
// The dialog is centred across the screen: at a width of 800 its left edge is at 284.
CHSInputDlg::CHSInputDlg(const char* defaultName)
    : CHeroWindowEx((vorlix_getEnlargedWidth() - 232) / 2, 194, 232, 212, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  widgets.push_back(Made(new bitmapBorder(0, 0, 232, 212, HIGH_SCORE_NAME_ID_BACKGROUND, "HighName.pcx")));
  entry = Made(new CHighScoreEdit(18, 105, 199, 23, 41, defaultName, "smalfont.fnt", 1, FONT_CENTRE, nullptr, 0,
                                  HIGH_SCORE_NAME_ID_ENTRY, 0, 0, 0, 0, false));
  widgets.push_back(entry);
  widgets.push_back(Made(new textWidget(13, 13, 205, 100, GeneralText(kNamePrompt), "smalfont.fnt", 4,
                                        HIGH_SCORE_NAME_ID_PROMPT, FONT_CENTRE, 0, 0)));
  widgets.push_back(Made(new button(84, 143, 64, 32, HIGH_SCORE_NAME_ID_OK, "mubchck.def", 0, 1, 0, kKeyReturn)));
  status = Made(new textWidget(8, 186, 216, 18, "", "smalfont.fnt", 1, HIGH_SCORE_NAME_ID_STATUS, FONT_CENTRE, 0, 0));
  widgets.push_back(status);
  LinkWidgets();
  SetFocusWidget(HIGH_SCORE_NAME_ID_ENTRY);
  entry->SetActive(true);
  entry->SetVisible(true);
}

// The widget list owns the widgets. entry and status point into it, so they are not deleted a
// second time.
CHSInputDlg::~CHSInputDlg() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

int CHSInputDlg::OnWidgetClick(int32_t id, bool& closeDialog) {
  if (id != HIGH_SCORE_NAME_ID_OK) return 0;
  // An empty name returns 1 like an accepted click but leaves closeDialog alone, so the player has
  // to type something before OK works.
  if (!(entry->flags & WIDGET_DISABLED) && entry->text.empty()) return 1;
  if (gpWindowManager) gpWindowManager->result = kResultOk;
  closeDialog = true;
  return 1;
}

widget* CHSInputDlg::GetStatusBar() {
  return status;
}

std::string CHSInputDlg::Name() const {
  return entry->text;
}

std::string DefaultHighScoreName() {
  if (!gpGame) return "";
  const int player = gpGame->GetLocalPlayer();
  return gpGame->GetPlayerName(player);
}

void EnterHighScore(int score, int days, int percent, int table, const char* title) {
  if (!gpHighScoreManager || !gpGame) return;
  // Folds an unknown table number into the scenario table, because the value indexes the tables
  // and gLastHighScoreRow below.
  if (table != HIGH_SCORE_TABLE_CAMPAIGN) table = HIGH_SCORE_TABLE_SCENARIO;
  // Just the value 1 counts here, while the title text in ShowWinScenarioScreen reacts to any
  // non-zero cheatUsed.
  const bool notRanked = gpGame->cheatUsed == 1;
  // The next THighScoreWindow opens on this table.
  gpHighScoreManager->shownTable = table;
  // A cheated campaign loses its rank in the campaign table alone; the campaign flag has no effect
  // on a scenario score.
  const bool ranks = !notRanked && !(table == HIGH_SCORE_TABLE_CAMPAIGN && gpGame->campaign.cheated);
  std::string name = DefaultHighScoreName();
  if (gpMouseManager) {
    gpMouseManager->SetCursor(0, 0, false);
    gpMouseManager->ShowMouseCursor(false);
  }
  if (gpWindowManager) {
    CHSInputDlg dialog(name.c_str());
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
    // The name is copied out while the dialog still exists. Without a window manager the default
    // name is used.
    name = dialog.Name();
  }
  const int row = PutHighScore(gpHighScoreManager->tables[table], name.c_str(), title, score, days, percent,
                               notRanked, ranks);
  // DrawTable compares this with its row numbers to choose the highlight colour, so a value
  // outside the rows highlights nothing.
  gLastHighScoreRow[table] = row;
  SaveHighScores();
  gHighScoreEntered = 1;
}

// --- The score screen ---------------------------------------------------------------------------------------

namespace {

// Draws five columns of 160 pixels that together fill the 800-pixel picture, so column 3 starts
// 480 pixels from its left edge. Each caption stands above its value.
void DrawEntryTexts(font* f, const std::string (&values)[5]) {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  // This test also covers the region update at the end: a non-null screen means there is a window
  // manager.
  if (!screen || !f) return;
  for (int i = 0; i < 5; ++i) {
    const int32_t x = ScreenLeft() + 160 * i;
    f->DrawText(GeneralText(kEntryCaptions[i]), screen, x, 450, 160, 100, kEntryColour, FONT_CENTRE | FONT_MIDDLE, -1);
    f->DrawText(values[i].c_str(), screen, x, 540, 160, 50, kEntryColour, FONT_CENTRE | FONT_MIDDLE, -1);
  }
  gpWindowManager->UpdateScreenRegion(ScreenLeft(), 0, 800, 600);
}

// Escape is the one key that ends the screen. For the mouse, a press and a release of either
// button both count.
bool EndsEntryScreen(const EventMessage& msg) {
  if (msg.type == INPUT_KEY_DOWN) return msg.subtype == kKeyEscape;
  return msg.type == INPUT_LEFT_DOWN || msg.type == INPUT_LEFT_UP || msg.type == INPUT_RIGHT_DOWN ||
         msg.type == INPUT_RIGHT_UP;
}

}  // namespace

// Expects the video to be open already and leaves closing it to the caller. The loop ends when
// AdvanceVideo returns false or EndsEntryScreen accepts a message.
void HighScoreEntryScreen(const char* title, int base, int final, int days) {
  font* f = ResourceManager::GetFont("HiScore.fnt");
  const int difficulty = gpGame ? gpGame->setup.difficulty : 1;
  // A difficulty outside the known levels gives an empty text instead of reading a neighbouring
  // text id.
  const char* difficultyName = difficulty >= 0 && difficulty < DIFFICULTY_LEVELS ? ArrayText(kFirstDifficultyName + difficulty) : "";
  const std::string values[5] = {std::to_string(days), std::to_string(base), difficultyName ? difficultyName : "",
                                 std::to_string(final), title ? title : ""};
  // Drops queued input, since a click left over from before would end the screen on its first
  // pass.
  if (gpInputManager) gpInputManager->FlushInputMessages();
  DrawVideoFrame();
  DrawEntryTexts(f, values);
  while (AdvanceVideo()) {
    IdleTick();
    vorlix_processSystemEvents();
    EventMessage msg{};
    if (gpInputManager) gpInputManager->GetInputMessage(msg);
    if (msg.type == INPUT_NONE) AutopilotStage("scores");
    if (EndsEntryScreen(msg)) break;
    if (IsVideoFrameReady()) {
      // A new frame replaces the picture under the texts, so they are drawn again after it.
      // DrawEntryTexts then pushes the whole 800 by 600 area.
      UpdateVideoFrame(false);
      DrawEntryTexts(f, values);
    }
    WaitForVideoFrame();
  }
  if (f) ResourceManager::Release(f);
}

// Runs the steps in a fixed order: score and title, video with texts, name dialog, fade-out. The
// video is closed before the dialog opens, and no step runs without a game.
void ShowWinScenarioScreen(int singleScenario) {
  if (!gpGame) return;
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  // Transitions stay off for the whole sequence and are set to 1 at the end, whatever the value
  // was before.
  gbScreenTransitions = 0;
  int base = 0, final = 0, days = 0, percent = 100;
  std::string title;
  if (singleScenario) {
    base = ComputeHighScore();
    final = FinalHighScore(base, gpGame->setup.difficulty);
    percent = DifficultyPercent(gpGame->setup.difficulty);
    days = HighScoreDays(gpGame->day, gpGame->week, gpGame->month);
    title = gpGame->header.name;
  } else {
    // A campaign has no difficulty step: its average score serves as base and final alike, and
    // percent keeps its starting value of 100.
    base = final = gpGame->campaign.AverageScore();
    days = gpGame->campaign.TotalDays();
    title = GetCampaignName();
  }
  // This text, taken from the final score, is for the video screen. The table row gets the plain
  // map or campaign name in title instead.
  const std::string titleText = ScoreTitleText(GetScoreTitleCreature(final, singleScenario != 0), gpGame->cheatUsed != 0);
  DrawMarbleSideAreas();
  gbFullRedrawPending = true;
  if (gpSoundManager) gpSoundManager->PlayMusic("WinScenario", 0, true);
  OpenVideo(kHighScoreVideo, ScreenLeft(), 0, 800, 600, true, false, false);
  HighScoreEntryScreen(titleText.c_str(), base, final, days);
  CloseVideo();
  EnterHighScore(final, days, percent, singleScenario ? HIGH_SCORE_TABLE_SCENARIO : HIGH_SCORE_TABLE_CAMPAIGN,
                 title.c_str());
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  gbScreenTransitions = 1;
  if (gpWindowManager) gpWindowManager->FadeOut(false);
}

// --- The high-score window ------------------------------------------------------------------------------------

THighScoreWindow::THighScoreWindow() : heroWindow(ScreenLeft(), 0, 800, 600, 0) {
  gHighScoreWindow = this;
  // Opens on the table of the last entry. Without a manager the campaign table is chosen.
  table = gpHighScoreManager && gpHighScoreManager->shownTable == HIGH_SCORE_TABLE_SCENARIO
              ? HIGH_SCORE_TABLE_SCENARIO
              : HIGH_SCORE_TABLE_CAMPAIGN;
  button* exit = Made(new button(726, 346, 41, 199, HIGH_SCORE_ID_EXIT, "HiScExt.def", 0, 1, 0, kKeyReturn));
  exit->hotKeys.push_back(kKeyEscape);
  widgets.push_back(exit);
  widgets.push_back(Made(new button(726, 114, 41, 199, HIGH_SCORE_ID_RESET, "HiScRes.def", 0, 1, 0, 0)));
  widgets.push_back(Made(new button(31, 114, 41, 199, HIGH_SCORE_ID_CAMPAIGNS, "HiScCam.def", 0, 1, 0, 'c')));
  widgets.push_back(Made(new button(31, 346, 41, 199, HIGH_SCORE_ID_SCENARIOS, "HiScSta.def", 0, 1, 0, 's')));
  // Both tables' icons sit in the same places, row 3 at y 26 + 150 = 176 for example, so they
  // start hidden and ShowTable turns on one set. The ids 1004 and 1015 leave room for eleven rows
  // before the two ranges would meet.
  for (int t = 0; t < 2; ++t) {
    const int16_t first = t == HIGH_SCORE_TABLE_SCENARIO ? HIGH_SCORE_ID_FIRST_SCENARIO_ICON : HIGH_SCORE_ID_FIRST_CAMPAIGN_ICON;
    for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
      icons[t][r] = Made(new iconWidget(649, static_cast<int16_t>(26 + 50 * r), 64, 64, static_cast<int16_t>(first + r),
                                        nullptr, 0, 0, false, 0, ICON_MODE_CORNER));
      icons[t][r]->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
      widgets.push_back(icons[t][r]);
    }
  }
  backgrounds[HIGH_SCORE_TABLE_CAMPAIGN] = ResourceManager::GetBitmap16("hiscore2.pcx");
  backgrounds[HIGH_SCORE_TABLE_SCENARIO] = ResourceManager::GetBitmap16("hiscore.pcx");
  LinkWidgets();
  // Needs the icon widgets created above, as it sets a sprite on each of them.
  LoadIcons();
  lastStep = vorlix_getTicks();
}

THighScoreWindow::~THighScoreWindow() {
  // Clears the pointer only if it still names this window, so a window built later keeps its own.
  if (gHighScoreWindow == this) gHighScoreWindow = nullptr;
  for (widget* w : widgets) delete w;
  widgets.clear();
  for (Bitmap16Bit*& b : backgrounds) {
    if (b) ResourceManager::Release(b);
    b = nullptr;
  }
}

// Also called after a reset, when the rows hold new scores and so may need other creatures.
void THighScoreWindow::LoadIcons() {
  if (!gpHighScoreManager) return;
  for (int t = 0; t < 2; ++t) {
    for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
      icons[t][r]->SetSprite(CreatureMapSpriteName(RowCreature(t, gpHighScoreManager->tables[t][r])).c_str());
      // The stored frame and the widget's frame go back to 0 together, because the new sprite may
      // have fewer frames than the old one.
      frames[t][r] = 0;
      icons[t][r]->frame = 0;
    }
  }
}

// The button flags are set before the screen is tested, so they are right even when nothing can be
// drawn. The background then covers the previous rows before the new texts go on.
void THighScoreWindow::DrawTable() {
  const int16_t shownButton = table == HIGH_SCORE_TABLE_SCENARIO ? HIGH_SCORE_ID_SCENARIOS : HIGH_SCORE_ID_CAMPAIGNS;
  const int16_t otherButton = table == HIGH_SCORE_TABLE_SCENARIO ? HIGH_SCORE_ID_CAMPAIGNS : HIGH_SCORE_ID_SCENARIOS;
  if (widget* w = GetWidget(shownButton)) w->flags |= WIDGET_HIGHLIGHTED;
  if (widget* w = GetWidget(otherButton)) w->flags &= static_cast<uint16_t>(~WIDGET_HIGHLIGHTED);
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!screen || !gpHighScoreManager) return;
  if (Bitmap16Bit* b = backgrounds[table]) b->CopyClippedTo(0, 0, std::min<int32_t>(800, b->Width), std::min<int32_t>(600, b->Height), screen, x, y, 0);
  font* f = ResourceManager::GetFont("medfont.fnt");
  if (!f) return;
  const bool scenarios = table == HIGH_SCORE_TABLE_SCENARIO;
  // Positions are relative to the window, and a null text is drawn as an empty one.
  auto text = [&](const char* s, int32_t tx, int32_t ty, int32_t w, int32_t colour) {
    f->DrawText(s ? s : "", screen, x + tx, y + ty, w, kBoxHeight, colour, FONT_CENTRE | FONT_MIDDLE, -1);
  };
  text(GeneralText(434), 88, 11, 58, kTextColour);
  text(GeneralText(435), 163, 11, 122, kTextColour);
  text(GeneralText(scenarios ? 436 : 673), 303, 11, 210, kTextColour);
  if (scenarios) {
    text(GeneralText(437), 531, 11, 52, kTextColour);
    text(GeneralText(76), 601, 11, 52, kTextColour);
  } else {
    // Campaigns have no days column, so the score takes the width of both: 531 + 122 = 653, the
    // same right edge as the scenario score at 601 + 52.
    text(GeneralText(76), 531, 11, 122, kTextColour);
  }
  for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
    const type_high_score_entry& row = gpHighScoreManager->tables[table][r];
    const int32_t colour = gLastHighScoreRow[table] == r ? kHighlightColour : kTextColour;
    const int32_t ty = 53 + 50 * r;
    text(std::to_string(r + 1).c_str(), 88, ty, 58, colour);
    text(row.name, 163, ty, 122, colour);
    text(row.title, 303, ty, 210, colour);
    if (scenarios) {
      text(std::to_string(row.days).c_str(), 531, ty, 52, colour);
      text(std::to_string(row.score).c_str(), 601, ty, 52, colour);
    } else {
      text(std::to_string(row.score).c_str(), 531, ty, 122, colour);
    }
  }
  ResourceManager::Release(f);
}

void THighScoreWindow::ShowTable() {
  for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
    // Hides the pair of icons sharing this place before one of them is shown.
    for (int t = 0; t < 2; ++t) icons[t][r]->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    icons[table][r]->flags |= WIDGET_DRAWN;
  }
  // The table comes first because its background would otherwise cover the buttons and icons.
  DrawTable();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void THighScoreWindow::StepIcons() {
  for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
    iconWidget* icon = icons[table][r];
    const int32_t count = icon->FramesOf(0);
    // Wraps at the end, so frame 7 of 8 is followed by 0. The test on count avoids a division by
    // zero for an icon without frames.
    frames[table][r] = count > 0 ? (frames[table][r] + 1) % count : 0;
    icon->SendCommand(ICON_CMD_SET_FRAME, frames[table][r]);
  }
  // The background is drawn again so that no trace of the previous frame stays behind the icons.
  DrawTable();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// Handles keys and clicks first and returns from them, so the icons advance on messages that are
// neither a closing key nor a widget click.
int HighScoreHandler(EventMessage& msg) {
  IdleTick();
  THighScoreWindow* window = gHighScoreWindow;
  if (!window) return MSG_NOT_HANDLED;
  // A pending join request turns the current message into a click on the exit button, which then
  // closes the window by the normal path below.
  if (gCampaignJoinRequestPending && gCampaignJoinRequestPending()) {
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLICKED;
    msg.item = HIGH_SCORE_ID_EXIT;
  }
  if (msg.type == INPUT_KEY_DOWN && (msg.subtype == kKeyReturn || msg.subtype == kKeyEscape))
    return CloseMenuWindow(msg, HIGH_SCORE_ID_EXIT);
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    switch (msg.item) {
      case HIGH_SCORE_ID_CAMPAIGNS:
      case HIGH_SCORE_ID_SCENARIOS:
        window->table = msg.item == HIGH_SCORE_ID_SCENARIOS ? HIGH_SCORE_TABLE_SCENARIO : HIGH_SCORE_TABLE_CAMPAIGN;
        window->ShowTable();
        return MSG_HANDLED;
      case HIGH_SCORE_ID_RESET:
        ShowNormalDialog(GeneralText(kResetQuestion), DIALOG_MODE_YES_NO, nullptr, 0);
        // The answer is left in the window manager's result, so it is read straight after the
        // dialog.
        if (gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES) {
          ResetHighScoreTables();
          SaveHighScores();
          // The sprites are refreshed here; the row texts follow with the next StepIcons, which
          // redraws the whole table.
          window->LoadIcons();
        }
        return MSG_HANDLED;
      case HIGH_SCORE_ID_EXIT:
        return CloseMenuWindow(msg, HIGH_SCORE_ID_EXIT);
      default:
        return MSG_HANDLED;
    }
  }
  const uint32_t now = vorlix_getTicks();
  // The unsigned difference survives a wrap of the tick counter: from 4294967200 to 150 it is 246,
  // which is a step. A difference of exactly 200 still waits.
  if (now - window->lastStep > HIGH_SCORE_ICON_STEP_MS) {
    window->lastStep = now;
    window->StepIcons();
  }
  return MSG_NOT_HANDLED;
}

void RunHighScores() {
  DrawLeatherSideAreas();
  // The window's own push covers the game area only: the sides go with one push of the whole screen.
  gbFullRedrawPending = true;
  // Lives on the stack for the modal run, so gHighScoreWindow is cleared again when this function
  // returns.
  THighScoreWindow window;
  window.ShowTable();
  gpWindowManager->RunModalDialog(&window, HighScoreHandler, false);
}

namespace {

// Gives the hook a function that returns int32_t and takes no arguments.
int32_t ComputeHighScoreHook() {
  return ComputeHighScore();
}

}  // namespace

void InstallHighScoreHooks() {
  gFrontEndHooks.computeHighScore = ComputeHighScoreHook;
  gFrontEndHooks.resetHighScoreTables = ResetHighScoreTables;
}
