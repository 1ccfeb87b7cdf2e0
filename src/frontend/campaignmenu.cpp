// The campaign branch of the menus: the choice, then the briefing until a scenario begins or the choice
// is left; and the scenario's video between the two.
#include <memory>

#include "frontend/campaignbrief.h"
#include "frontend/campaignfile.h"
#include "frontend/campaignwindow.h"
#include "frontend/frontmenus.h"
#include "game/game.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/maindriver.h"
#include "shell/sideareas.h"
#include "shell/winmgr.h"

int32_t RunCampaignBrief() {
  auto brief = std::make_unique<TCampaignBrief>(0, false);
  gpWindowManager->RunModalDialog(brief.get(), CampaignBriefHandler, false);
  return gpWindowManager->result;
}

int CampaignMenu(int fromMainMenu) {
  gCampaignMode = 1;
  DrawMarbleSideAreas();
  gbFullRedrawPending = true;
  for (;;) {
    {
      auto choice = std::make_unique<TCampaignWindow>(fromMainMenu != 0);
      if (gpSoundManager) gpSoundManager->PlayMusic("MainMenu", 0, true);
      AutopilotStage("campaign");
      gpWindowManager->RunModalDialog(choice.get(), CampaignChoiceHandler, false);
    }
    if (gpWindowManager->result == CAMPAIGN_CHOICE_BACK) return 0;
    if (RunCampaignBrief() != BRIEF_CANCEL) return 1;
  }
}
