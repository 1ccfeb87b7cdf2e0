// The hooks the start-up installs for parts of the program that were built before the code that now
// fills them: the full redraw after the window regains the focus, the scenario set-up of a new game, what
// the game-state hand-over asks of the sound manager and the video player, and the screens the map, the
// towns and the battles open (each screen family installs its own).
#include "adventure/mapplaces.h"
#include "ai/aibattlehooks.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "combat/combatwindow.h"
#include "frontend/campaignbrief.h"
#include "frontend/frontendhooks.h"
#include "frontend/frontmenus.h"
#include "frontend/highscorewindow.h"
#include "frontend/scenarioinfo.h"
#include "frontend/systemoptions.h"
#include "frontend/scenariosetup.h"
#include "frontend/selectionwindow.h"
#include "game/transferhooks.h"
#include "game/gamehooks.h"
#include "net/mpwindow.h"
#include "net/netgame.h"
#include "net/netplay.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"
#include "net/transferdlg.h"
#include "net/turntimer.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/herotrade.h"
#include "screens/kingdomoverview.h"
#include "screens/puzzlemap.h"
#include "screens/questlog.h"
#include "screens/quickwindows.h"
#include "screens/viewworld.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "town/altarhooks.h"
#include "town/garrisonwindow.h"
#include "town/markethooks.h"
#include "town/recruit.h"
#include "town/towngate.h"
#include "town/townmgr.h"
#include "town/townplaces.h"
#include "town/townshops.h"

namespace {

constexpr int32_t kScreenHeight = 600;

// The system step has already asked for a push of the whole screen (gbFullRedrawPending); this makes it.
void RedrawWholeScreen() {
  if (gpWindowManager && gpWindowManager->screenBitmap)
    gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), kScreenHeight);
}

void ReplayTerrainMusic(int track) {
  if (gpSoundManager) gpSoundManager->PlayTerrainMusic(track);
}

// The transfer's square shows its video in a loop until the transfer closes it.
// Network play that cannot go on ends the program after the player has read why.
void ExitAfterNetworkFailure(const char* text) {
  ShowNormalDialog(text, 1, nullptr, 0);
  ExitGame(nullptr);
}

void OpenTransferVideo(int kind, int32_t x, int32_t y, int32_t width, int32_t height) {
  OpenVideo(kind, x, y, width, height, true, false, false);
}

// The autopilot's named places: a town screen's buildings, else the map view's cells.
bool ProgramPlace(const std::string& name, int32_t& x, int32_t& y) {
  return TownScreenPlace(name, x, y) || MapCellPlace(name, x, y) || MultiPlayerWindowPlace(name, x, y);
}

}  // namespace

void InstallProgramHooks() {
  InstallCombatScreenHooks();
  InstallTownScreenHooks();
  gAutopilotHooks.place = ProgramPlace;
  gGameRuleHooks.turnTimeExpired = TurnTimeExpired;
  InstallRecruitHooks();
  InstallGarrisonWindowHooks();
  InstallAltarWindowHooks();
  InstallCreatureWindowHooks();
  gShellHooks.fullRedraw = RedrawWholeScreen;
  gFrontEndHooks.prepareScenarioSetup = PrepareScenarioSetup;
  InstallHighScoreHooks();
  InstallSystemOptionsHooks();
  InstallScenarioInfoHooks();
  gWindowHooks.drawScenarioPanel = DrawSelectionPanel;
  gGameTransferHooks.musicTrack = CurrentMusicTrack;
  gGameTransferHooks.replayMusicTrack = ReplayTerrainMusic;
  gGameTransferHooks.openVideo = OpenTransferVideo;
  gGameTransferHooks.closeVideo = CloseVideo;
  InstallTransferDrawHooks();
  InstallQuickViewScreens();
  InstallQuestLogHooks();
  InstallHeroScreenHooks();
  InstallHeroTradeHooks();
  InstallViewWorldHooks();
  InstallPuzzleMapHooks();
  InstallCampaignBriefHooks();
  InstallKingdomOverviewHooks();
  InstallTownShopHooks();
  InstallMarketHooks();
  InstallComputerBattleHooks();
  InstallComputerTurnHooks();
  InstallObjectValuationHooks();
  InstallTownGateHooks();
  InstallNetWaitHooks();
  InstallNetPlayHooks();
  InstallNetGameHooks();
  gNetFatalExit = ExitAfterNetworkFailure;
}
