/*
 * Runs the adventure map's options window and its system options, and turns the button chosen in
 * each into an action. A click in TAdventureOptionsWindow is stored as the window manager's result
 * and its message is rewritten into a close command; RunAdventureOptions reads that result and
 * starts the matching service once the window is gone. Both run methods put the selected hero on
 * the map before the pop-up and take it up again afterwards if it was held. SystemOptionsLeaveMap
 * takes an answer of the system options and stores it as the pending menu choice when it leaves
 * the map.
 */
#include "adventure/advoptions.h"

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "adventure/savedialog.h"
#include "game/game.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/heroscreens.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

int32_t TAdventureOptionsWindow::lastWidgetUnderMouse = -1;

namespace {

// The plain pointer: frame 0 of cursor set 0.
constexpr int32_t kPointerSet = 0;
// Around a pop-up of the map: the ambient loops trimmed to this budget, the pointer of the adventure set.
constexpr int kPopupSampleBudget = 4;
constexpr int32_t kPopupCursorSet = 1;
// The system options' commands that come back to the map.
constexpr int kSystemLoad = 102, kSystemQuit = 105, kSystemSave = 106, kSystemRestart = 107, kSystemMainMenu = 108;
constexpr int kRestartQuestion = 68;

struct OptionButton {
  int32_t id;
  int16_t y;
  const char* art;
  int32_t hotKey;
};
// The rows lie 58 pixels apart; each id is the widget's id and also the result that
// RunAdventureOptions switches on.
constexpr OptionButton kButtons[] = {{ADV_OPTION_VIEW_WORLD, 24, "AdvView.def", 'v'},
                                     {ADV_OPTION_PUZZLE, 82, "AdvPuz.def", 'p'},
                                     {ADV_OPTION_DIG, 140, "AdvDig.def", 'd'},
                                     {ADV_OPTION_SCENARIO_INFO, 198, "AdvInfo.def", 'i'},
                                     {ADV_OPTION_REPLAY, 256, "AdvTurn.def", 'r'}};

}  // namespace

// The entries follow the help rows, not the ids: dig has id 4 but entry 3, so its texts come from
// row 309 + 3 = 312, and OK has entry 6, row 315.
int AdventureOptionsHelpEntry(int32_t id) {
  switch (id) {
    case ADV_OPTION_VIEW_WORLD:
      return 0;
    case ADV_OPTION_PUZZLE:
      return 1;
    case ADV_OPTION_SCENARIO_INFO:
      return 2;
    case ADV_OPTION_DIG:
      return 3;
    case ADV_OPTION_REPLAY:
      return 4;
    case ADV_OPTION_OK:
      return 6;
    default:
      return -1;
  }
}

bool AdventureOptionsReplayAvailable() {
  if (!gpGame) return false;
  for (const auto& record : gpGame->replayRecords)
    if (record && record->player != gCurrentPlayerIndex) return true;
  return false;
}

TAdventureOptionsWindow::TAdventureOptionsWindow()
    : CAdvPopup((vorlix_getEnlargedWidth() - ADV_OPTIONS_WIDTH) / 2, ADV_OPTIONS_Y, ADV_OPTIONS_WIDTH,
                ADV_OPTIONS_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // The value is shared by the class, so it is reset here; otherwise a first move over the widget
  // last used in an earlier window would bring no hint.
  lastWidgetUnderMouse = -1;
  closeType = INPUT_COMMAND;
  closeSubtype = WIDGET_NOTE_CLOSE;
  closeResult = DIALOG_RESULT_CANCEL;
  auto* background = new bitmapBorder(0, 0, ADV_OPTIONS_WIDTH, ADV_OPTIONS_HEIGHT, ADV_OPTION_BACKGROUND, "AdvOpts.pcx");
  background->SetPlayerColour(gpGame ? gpGame->GetLocalPlayer() : 0);
  widgets.push_back(background);
  for (const OptionButton& b : kButtons)
    widgets.push_back(new button(25, b.y, 49, 51, static_cast<int16_t>(b.id), b.art, 0, 1, 0, b.hotKey));
  auto* ok = new button(203, 313, 64, 32, static_cast<int16_t>(ADV_OPTION_OK), "iOk6432.def", 0, 1, 0, kKeyReturn);
  ok->hotKeys.push_back(kKeyEscape);
  widgets.push_back(ok);
  statusBar = new textWidget(6, 360, 275, 20, "", "smalfont.fnt", 1, ADV_OPTION_STATUS, FONT_CENTRE | FONT_MIDDLE, 0,
                             0);
  widgets.push_back(statusBar);
  for (widget* w : widgets) {
    // The background and the status bar have no help entry and get no texts.
    const int entry = AdventureOptionsHelpEntry(w->id);
    if (entry < 0) continue;
    const type_help_text help = HelpText(ADV_OPTIONS_HELP_FIRST_ROW + entry);
    w->SetHelpTexts(help.status, help.rightClick, false);
  }
  LinkWidgets();

  auto disable = [this](int32_t id) {
    if (widget* w = GetWidget(id)) w->SetEnabled(false);
  };
  if (!AdventureOptionsReplayAvailable()) disable(ADV_OPTION_REPLAY);
  if (!GetSelectedHero()) disable(ADV_OPTION_DIG);
  // Without a human current player both buttons are disabled, whatever the two tests above found.
  if (!gpCurrentPlayer || !gpCurrentPlayer->IsHuman()) {
    disable(ADV_OPTION_REPLAY);
    disable(ADV_OPTION_DIG);
  }
}

// The window owns the widgets its constructor made with new. Clearing the list keeps the base
// destructor, which runs next, from meeting freed pointers.
TAdventureOptionsWindow::~TAdventureOptionsWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

int TAdventureOptionsWindow::WindowHandler(EventMessage& msg) {
  // The base sees the message first, and any non-zero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  IdleTick();
  if ((msg.flags & FLAG_RIGHT_BUTTON_COMMAND) &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    // A widget with help has shown it already (the base's right-click help); none is left to show.
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    int32_t result = msg.item;
    switch (msg.item) {
      case ADV_OPTION_VIEW_WORLD:
      case ADV_OPTION_PUZZLE:
      case ADV_OPTION_DIG:
      case ADV_OPTION_REPLAY:
      case ADV_OPTION_OK:
        break;
      case ADV_OPTION_SCENARIO_INFO:
        // In a campaign the briefing opens while this window is still up, so that a restart chosen
        // there can replace the button's id as the result. Outside a campaign the window closes
        // first and RunAdventureOptions opens the scenario information.
        if (gInCampaign && gAdvCommandServices.scenarioInfo &&
            gAdvCommandServices.scenarioInfo() == ADVENTURE_ANSWER_RESTART)
          result = ADVENTURE_ANSWER_RESTART;
        break;
      default:
        return MSG_HANDLED;
    }
    if (gpWindowManager) gpWindowManager->result = result;
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    widget* under = WidgetAt(msg.x, msg.y);
    const int32_t id = under ? under->id : -1;
    // The hint is set and drawn only when the widget changes, so moves within one button cost
    // nothing more. Leaving the widgets gives -1, which has no help entry and empties the bar.
    if (id != lastWidgetUnderMouse) {
      lastWidgetUnderMouse = id;
      ++statusChanges;
      if (gpMouseManager) gpMouseManager->SetCursor(0, kPointerSet, false);
      const int entry = AdventureOptionsHelpEntry(id);
      const char* hint = entry >= 0 && under && under->statusText ? under->statusText : "";
      statusBar->SendCommand(WIDGET_CMD_SET_TEXT, reinterpret_cast<intptr_t>(hint));
      DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    }
    return MSG_HANDLED;
  }
  return MSG_HANDLED;
}

int advManager::RunAdventureOptions() {
  TrimAmbientSampleCache(kPopupSampleBudget);
  if (gpMouseManager) gpMouseManager->SetCursor(0, kPopupCursorSet, false);
  // Read before the next call puts the hero on the map; the end of the method needs it to decide
  // whether to take the hero up again.
  const bool held = selectedHeroHeld != 0;
  PutSelectedHeroOnMap(1);
  int32_t result = DIALOG_RESULT_CANCEL;
  {
    // The inner block destroys the window before the chosen action starts. Without a window
    // manager nothing is shown and the result stays cancel.
    TAdventureOptionsWindow window;
    if (gpWindowManager) {
      gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
      result = gpWindowManager->result;
    }
  }
  switch (result) {
    case ADV_OPTION_VIEW_WORLD:
      if (gAdvCommandServices.viewWorld) gAdvCommandServices.viewWorld();
      break;
    case ADV_OPTION_PUZZLE:
      if (gAdvCommandServices.puzzleMap) gAdvCommandServices.puzzleMap();
      break;
    case ADV_OPTION_SCENARIO_INFO:
      if (!gInCampaign && gAdvCommandServices.scenarioInfo) gAdvCommandServices.scenarioInfo();
      break;
    case ADV_OPTION_DIG:
      DigForUltimateArtifact(-1, 0, 0);
      break;
    case ADV_OPTION_REPLAY:
      ReplayOpponentMoves();
      break;
    default:
      break;
  }
  // Skipped when an action above has already left a hero held, or when the player has no selected
  // hero (below 0).
  if (held && !selectedHeroHeld && gpCurrentPlayer && gpCurrentPlayer->selectedHero >= 0)
    SetSelectedHero(gpCurrentPlayer->selectedHero, 1, 0, 1);
  return result;
}

// Storing gPendingMenuChoice is a side effect, so call this only to act on an answer. Saving
// (106), and a declined restart that RunSystemOptions has turned into cancel, leave the pending
// choice alone.
bool SystemOptionsLeaveMap(int result) {
  switch (result) {
    case kSystemLoad:
    case kSystemQuit:
    case kSystemRestart:
    case kSystemMainMenu:
      gPendingMenuChoice = result;
      return true;
    default:
      return false;
  }
}

int advManager::RunSystemOptions() {
  TrimAmbientSampleCache(kPopupSampleBudget);
  if (gpMouseManager) gpMouseManager->SetCursor(0, kPopupCursorSet, false);
  const bool held = selectedHeroHeld != 0;
  PutSelectedHeroOnMap(1);
  // Kept so that the step sounds are loaded again only if the window changed the speed.
  const int32_t speedBefore = gPrefs.ownMoveSpeed;
  int result = gAdvCommandServices.systemOptionsWindow ? gAdvCommandServices.systemOptionsWindow()
                                                       : DIALOG_RESULT_CANCEL;
  switch (result) {
    case kSystemSave:
      SaveGameDialog(false);
      break;
    case kSystemRestart:
      // A restart loses the game in play: only a Yes keeps it.
      ShowNormalDialog(GeneralText(kRestartQuestion), DIALOG_MODE_YES_NO, nullptr, 0);
      // Any answer but Yes turns the restart into a cancel, which SystemOptionsLeaveMap does not
      // treat as leaving.
      if (!gpWindowManager || gpWindowManager->result != DIALOG_RESULT_YES) result = DIALOG_RESULT_CANCEL;
      break;
    default:
      break;
  }
  if (held && !selectedHeroHeld && gpCurrentPlayer && gpCurrentPlayer->selectedHero >= 0)
    SetSelectedHero(gpCurrentPlayer->selectedHero, 1, 0, 1);
  if (gPrefs.ownMoveSpeed != speedBefore) LoadHeroStepSounds();
  return result;
}
