// The campaign choice: the seven campaigns as pictures on one background, those not yet open left out,
// the finished ones with a check mark. Pointing at a campaign plays its preview video in the picture's
// place and shows its description below; a click chooses it (the window manager's result is 108 plus the
// campaign number), Back or Escape gives 30721. Game thread only; CampaignMenu builds, runs and destroys
// one per pass.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

struct EventMessage;
class type_campaign_progress;

enum : int32_t {
  CAMPAIGN_CHOICE_FIRST = 108,  // the picture of campaign 0; 108 + n for campaign n
  CAMPAIGN_CHOICE_BACK = 30721,
};

struct type_campaign_choice_entry {
  const char* picture;
  int16_t x, y;
  int32_t previewVideo;
  int16_t textX, textY, textWidth;
  int16_t checkX, checkY;
};
extern const type_campaign_choice_entry gCampaignChoiceTable[7];

class TCampaignWindow : public heroWindow {
 public:
  // From the main menu the progress starts afresh with Good1, Neutral1 and Evil1 open; otherwise the
  // completed campaigns open the further ones.
  explicit TCampaignWindow(bool fromMainMenu);
  ~TCampaignWindow() override;
  void HideDescriptions();
};

extern TCampaignWindow* gCampaignWindow;
// The id under the pointer at the last mouse move (-1 none); kept between openings.
extern int32_t gCampaignChoiceLastHover;
// The campaign whose music the briefing plays.
extern uint8_t gCampaignMusicIndex;

// Opens the further campaigns that the finished ones earn.
void OpenEarnedCampaigns(type_campaign_progress& progress);
int CampaignChoiceHandler(EventMessage& msg);
// The store platform's pending invitation: a set hook closes the choice and the briefing as Back would.
// Null (none yet): no invitation is ever pending.
extern bool (*gCampaignJoinRequestPending)();
