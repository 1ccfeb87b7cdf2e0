/*
 * Writes the state of the front-end window that is up as key=value text, for the autopilot's dump
 * step. Installing puts DumpFrontEnd into the autopilot's hook and keeps the hook found there,
 * which serves alone when no front-end window is up and otherwise adds its lines after these. A
 * chain of tests on the windows' global pointers picks the window to describe, and the text is
 * built in memory and written once at the end.
 */
#include "frontend/frontenddump.h"

#include "base/files.h"
#include "frontend/campaignbrief.h"
#include "frontend/campaignfile.h"
#include "frontend/campaignwindow.h"
#include "frontend/gametype.h"
#include "frontend/highscorewindow.h"
#include "frontend/scenarioinfo.h"
#include "frontend/systemoptions.h"
#include "frontend/mainmenu.h"
#include "frontend/selectionwindow.h"
#include "frontend/setuppopups.h"
#include "game/game.h"
#include "net/chatlog.h"
#include "net/mpwindow.h"
#include "shell/slider.h"
#include "shell/widget.h"
#include "shell/autopilot.h"
#include "shell/winmgr.h"

namespace {

// The hook that was installed before DumpFrontEnd, null when there was none; both uses test it
// first.
bool (*gOtherDump)(const std::string& file) = nullptr;

// The options page while it is up: a "rows=" line per row in the page's order (its
// colour, the person's name or "computer", the town, hero id and bonus the row shows; -1 random) and
// "slider=" the turn slider's value.
std::string DumpOptionRows(TSingleSelectionWindow& w) {
  if (!w.lobby.optionsPageShown || !gpGame) return "";
  std::string text;
  SetupRows rows = w.Rows();
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    // Read as signed, so a seat value of 255 becomes -1 and the colour gets no row.
    if (static_cast<int8_t>(gpGame->setup.humanSeat[c]) < 0) continue;
    if (w.loadMode && gpGame->eliminated[c]) continue;
    const type_lobby_player* human = rows.FindPlayerBySlot(c);
    const type_lobby_player* occupant = rows.Occupant(c);
    text += "rows= colour=" + std::to_string(c) + " player=" + (human ? human->displayName : "computer") +
            " town=" + std::to_string(rows.GetRowTown(c)) + " hero=" + std::to_string(rows.GetRowHero(c)) +
            " bonus=" + std::to_string(occupant->bonus) + "\n";
  }
  // The value is -1 when there is no turn slider.
  text += "slider=" + std::to_string(w.turnSlider ? w.turnSlider->value : -1) + "\n";
  return text;
}

}  // namespace

void InstallFrontEndDump() {
  // A second install would save DumpFrontEnd as its own predecessor, and the dump would then call
  // itself without end.
  if (gAutopilotHooks.dump == DumpFrontEnd) return;
  gOtherDump = gAutopilotHooks.dump;
  gAutopilotHooks.dump = DumpFrontEnd;
}

bool DumpFrontEnd(const std::string& file) {
  std::string text;
  const int32_t result = gpWindowManager ? gpWindowManager->result : -1;
  // The first pointer that is set wins, so the order matters when several windows exist: a window
  // opened over another has to be tested before it. The two campaign windows also need gpGame and
  // are passed over without it.
  if (gHighScoreWindow) {
    text = "window=highscores mode=0\nresult=" + std::to_string(result) +
           "\ntable=" + std::to_string(gHighScoreWindow->table) + "\n";
  } else if (gSystemOptionsWindow) {
    text = "window=systemoptions mode=0\nresult=" + std::to_string(result) + "\n";
  } else if (gScenarioInfoDialog) {
    text = "window=scenarioinfo mode=0\nresult=" + std::to_string(result) +
           "\nrows=" + std::to_string(gScenarioInfoDialog->rowCount) + "\nvictory=" +
           gScenarioInfoDialog->victoryText + "\nloss=" + gScenarioInfoDialog->lossText + "\n";
  } else if (gCampaignBriefWindow && gpGame) {
    text = "window=briefing mode=" + std::to_string(gCampaignBriefViewMode) +
           "\nresult=" + std::to_string(result) +
           "\ncampaign=" + std::to_string(gpGame->campaign.currentCampaign) +
           "\nname=" + gCampaignHeader.name + "\nscenario=" + std::to_string(gCampaignBriefSelection) +
           "\nbonus=" + std::to_string(gpGame->campaign.chosenOption) + "\n";
  } else if (gCampaignWindow && gpGame) {
    std::string open, finished;
    const uint8_t* available = CampaignAvailable(gpGame->campaign);
    const uint8_t* done = CampaignFinished(gpGame->campaign);
    for (int n = 0; n < CAMPAIGN_CATALOGUE_COUNT; ++n) {
      // The comma goes before each number but the first: campaigns 0, 2 and 5 give "0,2,5", and
      // none leaves the value empty.
      if (available[n]) open += (open.empty() ? "" : ",") + std::to_string(n);
      if (done[n]) finished += (finished.empty() ? "" : ",") + std::to_string(n);
    }
    text = "window=campaign mode=0\nresult=" + std::to_string(result) + "\nopen=" + open +
           "\nfinished=" + finished + "\n";
  } else if (gpMultiPlayerWindow) {
    const TMultiPlayerWindow& w = *gpMultiPlayerWindow;
    text = "window=multiplayer mode=" + std::to_string(w.newGame ? 0 : 1) + "\nresult=" + std::to_string(result) +
           "\nonline=" + std::to_string(w.online ? 1 : 0) + "\nrows=" + std::to_string(w.sessions.GetCount()) +
           "\nselected=" + std::to_string(w.selectedRow) + "\n";
    // The two arrays run in step, so a new button needs an entry in both at the same place and a
    // higher loop bound.
    const int16_t ids[] = {MP_ID_HOT_SEAT, MP_ID_ONLINE, MP_ID_HOST, MP_ID_JOIN, MP_ID_REFRESH};
    const char* names[] = {"hotseat", "online", "host", "join", "refresh"};
    for (size_t i = 0; i < 5; ++i) {
      const widget* b = const_cast<TMultiPlayerWindow&>(w).GetWidget(ids[i]);
      text += std::string(names[i]) + "=" + (!b ? "none" : (b->flags & WIDGET_DISABLED) ? "disabled" : "enabled") + "\n";
    }
  } else if (gSelectionWindow) {
    const TSingleSelectionWindow& w = *gSelectionWindow;
    // Here highlight and selected both report selectedRow.
    text = "window=selection mode=" + std::to_string(w.mode) + "\nresult=" + std::to_string(result) +
           "\nhighlight=" + std::to_string(w.selectedRow) + "\nselected=" + std::to_string(w.selectedRow) +
           "\ntop=" + std::to_string(w.topRow) + "\npage=" + (w.listPageShown ? "list" : w.lobby.optionsPageShown ? "options" : "none") +
           "\ndifficulty=" + std::to_string(gChosenDifficulty) + "\nturns=" + std::to_string(w.turnDuration) +
           "\nchosen=" + gChosenSaveName + "\nsort=" + std::to_string(w.sortKind) +
           (w.descending ? " descending" : "") + "\nsize=" + std::to_string(w.sizeFilter) +
           "\nrows=" + std::to_string(w.rowIndex.size()) + "\n";
    for (int32_t row = 0; row < static_cast<int32_t>(w.rowIndex.size()); ++row)
      text += std::string("file=") + w.RowEntry(row)->setup.mapFileName + "\n";
    // Adds nothing unless the options page is shown. Its row lines also begin with "rows=", so a
    // reader must tell them from the count above by the "colour=" that follows.
    text += DumpOptionRows(*gSelectionWindow);
    // A network game's chat panel: shown or not, then the log's lines, oldest first.
    if (w.chatArea) {
      text += std::string("chatpanel=") + (w.lobby.chatPanelShown ? "shown" : "hidden") + "\n";
      for (int i = 0; i < gChatLog.Count(); ++i) text += std::string("chat=") + gChatLog.Line(i) + "\n";
    }
    // In a network game's lobby: this machine's part and the people of the roster, each with its slot.
    if (w.LobbyActive()) {
      text += std::string("lobby=") + (w.IsLobbyHost() ? "host" : "guest") + "\npeople=";
      bool first = true;
      for (const type_lobby_player& p : w.lobby.roster.players) {
        // Skipped entries leave first as it is, so the comma goes only between people who are
        // listed: two of them at slots 0 and 3 give "Ann:0,Bob:3".
        if (p.networkId == 0) continue;
        text += std::string(first ? "" : ",") + p.displayName + ":" + std::to_string(p.slot);
        first = false;
      }
      text += "\n";
    }
  } else if (gpGameTypeWindow) {
    text = "window=gametype mode=" + std::to_string(gpGameTypeWindow->mode) +
           "\nresult=" + std::to_string(result) + "\nhighlight=" + std::to_string(gGameTypeLastHover) + "\n";
  } else if (gpMainMenu) {
    text = "window=mainmenu mode=0\nresult=" + std::to_string(result) +
           "\nhighlight=" + std::to_string(gMainMenuLastHover) + "\n";
  } else {
    // No front-end window is up: the file is left to the earlier hook, and without one nothing is
    // written and the answer is false.
    return gOtherDump && gOtherDump(file);
  }
  // A set-up pop-up held up by the right button, over whichever window opened it.
  if (gSetupPopupShown.kind != SETUP_POPUP_NONE) {
    const type_setup_popup_state& p = gSetupPopupShown;
    text += std::string("popup=") + SetupPopupKindName(p.kind) + " size=" + std::to_string(p.width) + "x" +
            std::to_string(p.height) + " at=" + std::to_string(p.x) + "," + std::to_string(p.y) + "\n";
  }
  // The dump the front end found installed (the adventure manager's) still says what it knows, closed or
  // not: its lines follow the front end's, so a reader of either finds its own keys.
  std::string other;
  // The earlier hook writes to the same file, so its output is read back here before the final
  // write replaces it. If it fails, or its file cannot be read, the front end's lines are written
  // alone.
  if (gOtherDump && gOtherDump(file) && ReadWholeFile(file, other)) text += other;
  return WriteFileAtomic(file, text);
}
