/*
 * Runs the campaign choice: the constructor brings the open campaigns in the progress record up to
 * date and builds the widgets from a table indexed by campaign number, then the handler turns
 * mouse moves into previews and clicks into the dialog's result. Widget ids are a base plus the
 * campaign number, so picture, description and campaign are reached from one another by
 * arithmetic. The handler is a plain function and finds its window through gCampaignWindow, which
 * the constructor sets and the destructor clears. A choice is left in the game's progress record
 * as well as in the result.
 */
#include "frontend/campaignwindow.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/campaignfile.h"
#include "frontend/mainmenu.h"
#include "game/game.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

TCampaignWindow* gCampaignWindow = nullptr;
int32_t gCampaignChoiceLastHover = -1;
uint8_t gCampaignMusicIndex = 0;
bool (*gCampaignJoinRequestPending)() = nullptr;

// By campaign number; the picture and the preview share the rectangle x, y, 200 x 116.
const type_campaign_choice_entry gCampaignChoiceTable[7] = {
    {"campgd1s.pcx", 90, 72, 7, 58, 192, 270, 96, 146},
    {"campgd2s.pcx", 42, 244, 8, 8, 364, 270, 48, 318},
    {"campneus.pcx", 313, 244, 10, 276, 364, 270, 319, 318},
    {"campgd3s.pcx", 33, 414, 9, 0, 532, 270, 39, 488},
    {"campev1s.pcx", 539, 72, 11, 504, 192, 270, 545, 146},
    {"campev2s.pcx", 585, 244, 12, 565, 364, 235, 590, 319},
    {"campscts.pcx", 404, 414, 13, 368, 532, 270, 410, 487},
};

namespace {

constexpr int16_t kBackgroundId = 100;
// Descriptions take ids 101 to 107, pictures 108 to 114 and check marks 115 to 121. The three
// ranges touch, so none can grow or move without the others, and the handler relies on the
// distance of 7 between the first two.
constexpr int16_t kFirstTextId = 101;
constexpr int16_t kFirstCheckId = 115;
constexpr int32_t kPictureWidth = 200, kPictureHeight = 116;
constexpr int kFirstDescriptionRow = 467;
// The finished campaigns' marks are made in this order.
constexpr int kCheckOrder[7] = {0, 1, 3, 4, 5, 2, 6};

int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

// The campaign must be 0 to 6. The table's positions are relative to the window, while the video
// is placed on the screen, hence the added left edge.
void OpenPreview(int campaign) {
  const type_campaign_choice_entry& e = gCampaignChoiceTable[campaign];
  OpenVideo(e.previewVideo, e.x + ScreenLeft(), e.y, kPictureWidth, kPictureHeight, true, false, false);
}

void Attach(std::vector<widget*>& widgets, widget* w) {
  if (!w) {
    fputs("Out of memory!\n", stderr);
    ExitGame("Out of memory!");
  }
  widgets.push_back(w);
}

int Close(EventMessage& msg, int32_t result) {
  return CloseMenuWindow(msg, result);
}

}  // namespace

// Campaigns 0, 2 and 4 together open 1 and 5, those two together open 3, and 3 opens the secret
// one. Flags are only set here, never cleared, and the tests read the finished flags alone, so one
// call opens everything earned so far.
void OpenEarnedCampaigns(type_campaign_progress& progress) {
  uint8_t* available = CampaignAvailable(progress);
  const uint8_t* finished = CampaignFinished(progress);
  if (finished[0] && finished[2] && finished[4]) available[1] = available[5] = 1;
  if (finished[1] && finished[5]) available[3] = 1;
  if (finished[3]) available[CAMPAIGN_SECRET] = 1;
}

TCampaignWindow::TCampaignWindow(bool fromMainMenu) : heroWindow(ScreenLeft(), 0, 800, 600, 0) {
  gCampaignWindow = this;
  CloseVideo();
  type_campaign_progress& progress = gpGame->campaign;
  uint8_t* available = CampaignAvailable(progress);
  if (fromMainMenu) {
    // The available flags lie inside the record, so the pointer taken above still holds after the
    // reset. They are set after it so that it cannot undo them.
    progress.Reset();
    available[0] = available[2] = available[4] = 1;
  } else {
    OpenEarnedCampaigns(progress);
  }
  CampaignSecretAvailable(progress) = available[CAMPAIGN_SECRET];

  Attach(widgets, new bitmapBorder16(0, 0, 800, 600, kBackgroundId, "campback.pcx"));
  Attach(widgets, new button(658, 480, 132, 106, CAMPAIGN_CHOICE_BACK, "cmpscan.def", 0, 1, 0, 0));
  // Stops before the secret campaign, which is handled below because it has a substitute picture
  // while closed; the others are simply left out.
  for (int n = 0; n < CAMPAIGN_SECRET; ++n) {
    if (!available[n]) continue;
    const type_campaign_choice_entry& e = gCampaignChoiceTable[n];
    OpenPreview(n);
    Attach(widgets, new bitmapBorder16(e.x, e.y, kPictureWidth, kPictureHeight,
                                       static_cast<int16_t>(CAMPAIGN_CHOICE_FIRST + n), e.picture));
  }
  if (CampaignSecretAvailable(progress)) {
    const type_campaign_choice_entry& e = gCampaignChoiceTable[CAMPAIGN_SECRET];
    OpenPreview(CAMPAIGN_SECRET);
    Attach(widgets,
           new bitmapBorder16(e.x, e.y, kPictureWidth, kPictureHeight,
                              static_cast<int16_t>(CAMPAIGN_CHOICE_FIRST + CAMPAIGN_SECRET), e.picture));
  } else {
    // Shares the background's id, which lies outside the picture range, so a click on it chooses
    // nothing.
    Attach(widgets, new bitmapBorder16(385, 401, 238, 143, kBackgroundId, "campnosc.pcx"));
  }
  const uint8_t* finished = CampaignFinished(progress);
  for (int n : kCheckOrder) {
    if (!finished[n]) continue;
    const type_campaign_choice_entry& e = gCampaignChoiceTable[n];
    Attach(widgets, new bitmapBorder(e.checkX, e.checkY, 42, 40, static_cast<int16_t>(kFirstCheckId + n),
                                     "CampChk.pcx"));
  }
  for (int n = 0; n < 7; ++n) {
    const type_campaign_choice_entry& e = gCampaignChoiceTable[n];
    const char* text = HelpText(kFirstDescriptionRow + n).status;
    Attach(widgets, new textWidget(e.textX, e.textY, e.textWidth, 34, text ? text : "", "medfont.fnt", 8,
                                   static_cast<int16_t>(kFirstTextId + n), FONT_CENTRE | FONT_MIDDLE, 0, 0));
  }
  LinkWidgets();
  // Finds the labels by id, so it has to come after all of them are attached and linked.
  HideDescriptions();
}

// The window owns its widgets. The list is emptied after the deletes so that the base destructor,
// which runs next, finds no dangling pointers.
TCampaignWindow::~TCampaignWindow() {
  if (gCampaignWindow == this) gCampaignWindow = nullptr;
  for (widget* w : widgets) delete w;
  widgets.clear();
  CloseVideo();
}

void TCampaignWindow::HideDescriptions() {
  for (int n = 0; n < 7; ++n)
    SendCommand(WIDGET_CMD_CLEAR_FLAGS, kFirstTextId + n, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
}

int CampaignChoiceHandler(EventMessage& msg) {
  // Each message drives the preview on by a frame if one is due, whatever the message is.
  UpdateVideoFrame(true);
  TCampaignWindow* window = gCampaignWindow;
  if (!window) return 0;
  // Tested before the message's type, so any message, even a mouse move, is rewritten as a click
  // on Back and falls through to the command branch below.
  if (gCampaignJoinRequestPending && gCampaignJoinRequestPending()) {
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLICKED;
    msg.item = CAMPAIGN_CHOICE_BACK;
  } else if (msg.type == INPUT_KEY_DOWN) {
    return msg.subtype == kKeyEscape ? Close(msg, CAMPAIGN_CHOICE_BACK) : 1;
  } else if (msg.type == INPUT_MOUSE_MOVE) {
    const int32_t c = window->WidgetIdAt(msg.x, msg.y);
    // Moves within the same widget end here; otherwise the preview would be opened again with each
    // pixel of movement.
    if (c == gCampaignChoiceLastHover) return 1;
    gCampaignChoiceLastHover = c;
    if (c >= CAMPAIGN_CHOICE_FIRST && c <= CAMPAIGN_CHOICE_FIRST + CAMPAIGN_SECRET) {
      window->HideDescriptions();
      // Turns a picture's id into its description's: 110 for campaign 2 becomes 103.
      window->SendCommand(WIDGET_CMD_SET_FLAGS, c - 7, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
      OpenPreview(c - CAMPAIGN_CHOICE_FIRST);
    } else {
      CloseVideo();
      window->HideDescriptions();
    }
    if (c == CAMPAIGN_CHOICE_BACK)
      window->SendCommand(WIDGET_CMD_SET_FLAGS, CAMPAIGN_CHOICE_BACK, WIDGET_HIGHLIGHTED);
    else
      window->SendCommand(WIDGET_CMD_CLEAR_FLAGS, CAMPAIGN_CHOICE_BACK, WIDGET_HIGHLIGHTED);
    window->DrawWidgets(false, -65535, 65535);
    gpWindowManager->UpdateScreenRegion(window->x, 0, 800, 600);
    return 1;
  } else if (msg.type != INPUT_COMMAND) {
    return 1;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED) return 1;
  if (msg.item >= CAMPAIGN_CHOICE_FIRST && msg.item <= CAMPAIGN_CHOICE_FIRST + CAMPAIGN_SECRET) {
    const int n = msg.item - CAMPAIGN_CHOICE_FIRST;
    type_campaign_progress& progress = gpGame->campaign;
    progress.currentCampaign = static_cast<int8_t>(n);
    CampaignCustomFile(progress) = 0;
    // Choosing a campaign starts it from the beginning: its own completed marks are wiped, those
    // of the other campaigns stay.
    for (uint8_t& done : progress.completed[n]) done = 0;
    gCampaignMusicIndex = static_cast<uint8_t>(n);
    CloseVideo();
    return Close(msg, msg.item);
  }
  if (msg.item == CAMPAIGN_CHOICE_BACK) return Close(msg, CAMPAIGN_CHOICE_BACK);
  return 1;
}
