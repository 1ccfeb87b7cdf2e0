// The message box running: its dialog built from a laid-out spec, its time limits, its handlers and
// answers, the right-click descriptions of its pictures, and its entry points.
#include <algorithm>
#include <cstdio>
#include <new>

#include "base/random.h"
#include "game/game.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/button.h"
#include "shell/dialogbox.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

// Describes the innermost running box. Run copies it and the deadline to locals before setting its
// own, and puts them back after the box is deleted, so handlers of the outer box find their state
// unchanged.
NormalDialogState gNormalDialog;
// A value other than 0 also keeps NormalDialogHandler from testing the turn time and the network
// again.
uint32_t gDialogCloseDeadline = 0;
// NormalDialogPopupHandler sets this on each message it gets and clears it on the click that
// closes the popup.
bool gNormalDialogPopupRunning = false;
NormalDialogHooks gNormalDialogHooks{};

namespace {

enum : int32_t { ID_CANCEL = DIALOG_RESULT_CANCEL, ID_YES = DIALOG_RESULT_YES, ID_NO = DIALOG_RESULT_NO };
constexpr const char* kButtonBorder = "Box64x30.pcx";
constexpr const char* kOkSprite = "iOkay.def";
constexpr const char* kCancelSprite = "iCancel.def";
// The button lies one pixel inside its 66 x 32 border.
constexpr int32_t kButtonWidth = 64, kButtonHeight = 30;
constexpr int32_t kBorderWidth = 66, kBorderHeight = 32;
// The button row's top, from the box's bottom.
constexpr int32_t kButtonRow = 62;
// A caller's close time in this range counts from now; other values are absolute ticks.
constexpr uint32_t kRelativeDelayLow = 2, kRelativeDelaySpan = 19997;
// General text entries.
constexpr int kTextOr = 5;
constexpr int kTextQuit = 70;
// The text colour of the box and its captions; centred text.
constexpr int32_t kTextColour = 1;

enum ButtonPlace { CENTRED, LEFT, RIGHT };

bool ComputerPlaysLocalTurn() {
  return gNormalDialogHooks.computerPlaysLocalTurn && gNormalDialogHooks.computerPlaysLocalTurn();
}

bool ScreenTurnTimeExpired() {
  return gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired();
}

bool HeldNetworkMessage() {
  return gWindowHooks.pollNetworkMessage && gWindowHooks.pollNetworkMessage();
}

// A turn limit counts outside campaigns only; a limit of 0 means untimed play.
bool TimedTurns() {
  return gTurnTimer.limit > 0 && !gInCampaign;
}

bool TurnTimerRunning() {
  return gNormalDialogHooks.turnTimerRunning ? gNormalDialogHooks.turnTimerRunning() : true;
}

bool PickingMode(int32_t mode) {
  return mode == DIALOG_MODE_CHOOSE || mode == DIALOG_MODE_CHOOSE_CANCEL;
}

// The deadline a box starts with (0: none).
uint32_t StartingDeadline(int32_t autoCloseDelay, uint32_t now) {
  // The caller's time comes first, then the turn limit or a waiting message, and the end of the
  // game overrides both. In a local, untimed game played by a person the caller's delay is not
  // used.
  uint32_t deadline = 0;
  if (gNetworkGame || TimedTurns() || ComputerPlaysLocalTurn()) {
    deadline = static_cast<uint32_t>(autoCloseDelay);
    // The unsigned subtraction tests 2 to 19999 with one comparison, as 0 and 1 wrap to huge
    // values. A delay of 5000 at tick 100000 gives 105000; a delay of 0 stays 0, which means no
    // time from the caller.
    if (static_cast<uint32_t>(autoCloseDelay) - kRelativeDelayLow <= kRelativeDelaySpan) deadline = now + autoCloseDelay;
  }
  if (deadline == 0) {
    // The sum is made in 64 bits so that start + limit cannot wrap. At tick 100000, a turn begun
    // at 40000 with a limit of 70000 ends at 110000, before 115000, so the box gets the deadline
    // 115000. A turn already over passes the test too.
    const bool turnEndsSoon = TimedTurns() && TurnTimerRunning() &&
                              static_cast<int64_t>(gTurnTimer.start) + gTurnTimer.limit <
                                  static_cast<int64_t>(now) + DIALOG_AUTO_CLOSE_MS;
    if (turnEndsSoon || HeldNetworkMessage()) deadline = now + DIALOG_AUTO_CLOSE_MS;
  }
  // This comes last so that it cancels a deadline from either source. Run may still set the
  // computer's short deadline afterwards.
  if (gGameOver) deadline = 0;
  return deadline;
}

uint16_t FrameColour() {
  uint16_t colour = 0xFFE0;
  if (TPalette16* game = ResourceManager::GetPalette(TEXT_BACKGROUND_PALETTE)) {
    // The entry is copied before the palette is released; without the palette the starting colour
    // stays.
    colour = game->colors[DIALOG_FRAME_COLOUR_ENTRY];
    ResourceManager::Release(game);
  }
  return colour;
}

void AddButton(TDialogBox& box, int32_t id, ButtonPlace place, bool disabled) {
  const int32_t w = box.width;
  int32_t bx = (w - kBorderWidth) / 2;
  // In a box 320 wide the borders start at 86 and 168, each ending or starting 8 pixels from the
  // middle. At 128 the limits apply and give 1 and 62, which keeps both borders inside the box.
  if (place == LEFT) bx = std::max(1, w / 2 - 74);
  if (place == RIGHT) bx = std::min(w / 2 + 8, w - kBorderWidth);
  const int32_t by = box.height - kButtonRow;
  // This choice gives both the picture and the key: OK and Yes get the OK sprite and Return, the
  // others the cancel sprite and Escape.
  const bool ok = id == DIALOG_RESULT_OK || id == ID_YES;
  // The border is added before its button and has an id of its own, so looking up the answer's id
  // finds the button and not the border.
  box.Own(new (std::nothrow) bitmapBorder(static_cast<int16_t>(bx), static_cast<int16_t>(by), kBorderWidth,
                                          kBorderHeight, static_cast<int16_t>(id + DIALOG_BUTTON_BORDER_OFFSET),
                                          kButtonBorder));
  auto* b = new (std::nothrow)
      button(static_cast<int16_t>(bx + 1), static_cast<int16_t>(by + 1), kButtonWidth, kButtonHeight,
             static_cast<int16_t>(id), ok ? kOkSprite : kCancelSprite, 0, 1, 0, ok ? kKeyReturn : kKeyEscape);
  if (b && disabled) b->flags |= WIDGET_DISABLED;
  box.Own(b);
}

// Each button's id is the answer it leaves. The right-click popup falls to the default and gets no
// button.
void AddButtons(TDialogBox& box, int32_t mode) {
  switch (mode) {
    case DIALOG_MODE_OK:
    case DIALOG_MODE_NOTICE_POPUP:
      AddButton(box, DIALOG_RESULT_OK, CENTRED, false);
      break;
    case DIALOG_MODE_CHOOSE:
      // Disabled until ChoosePicture enables it, so that OK cannot be clicked before a picture is
      // chosen.
      AddButton(box, DIALOG_RESULT_OK, CENTRED, true);
      break;
    case DIALOG_MODE_YES_NO:
      AddButton(box, ID_YES, LEFT, false);
      AddButton(box, ID_NO, RIGHT, false);
      break;
    case DIALOG_MODE_OK_CANCEL:
    case DIALOG_MODE_CHOOSE_CANCEL:
      // The two modes share this layout; OK starts disabled just in the one that asks for a
      // picture.
      AddButton(box, DIALOG_RESULT_OK, LEFT, mode == DIALOG_MODE_CHOOSE_CANCEL);
      AddButton(box, ID_CANCEL, RIGHT, false);
      break;
    case DIALOG_MODE_CANCEL_POPUP:
      AddButton(box, ID_CANCEL, CENTRED, false);
      break;
    default:
      break;
  }
}

// Turns the message into the close command with the result and clears the deadline. Answers 2.
int CloseWith(EventMessage& msg, int32_t result) {
  // The result is stored before the message is rewritten, because the message carries the close
  // command and not the answer.
  if (gpWindowManager) gpWindowManager->result = result;
  msg.type = INPUT_COMMAND;
  msg.subtype = WINDOW_CLOSE_COMMAND;
  msg.item = 10;
  // With the deadline gone, a later message cannot take the time-out branch and replace the stored
  // result.
  gDialogCloseDeadline = 0;
  return MSG_HANDLED_WITH_RESULT;
}

// A box that must close itself: at once when it has been open long enough, else at its open time plus
// the auto-close time. Answers 2 when it closes.
int CloseSoon(EventMessage& msg) {
  // For a box opened at tick 100000: asked at 104000, it gets the deadline 115000 and stays open;
  // asked at 120000, it closes now with the mode's default answer. If it is the deadline that
  // closes it, the result is 9999 instead.
  const uint32_t now = vorlix_getTicks();
  // The unsigned difference is the time elapsed even when the tick counter has wrapped since the
  // box opened.
  if (now - gNormalDialog.openTime >= DIALOG_AUTO_CLOSE_MS) return NormalDialogDefaultAnswer(msg);
  gDialogCloseDeadline = gNormalDialog.openTime + DIALOG_AUTO_CLOSE_MS;
  return MSG_NOT_HANDLED;
}

// Moves the visible frame to the chosen picture and enables OK. The choice can be changed until OK
// is clicked, since nothing closes here; the id kept in chosenPicture is what OK then answers
// with.
void ChoosePicture(int32_t chosen) {
  TDialogBox* box = gNormalDialog.box;
  if (!box) return;
  const int32_t other = chosen == DIALOG_RESULT_FIRST_PICTURE ? DIALOG_RESULT_SECOND_PICTURE : DIALOG_RESULT_FIRST_PICTURE;
  if (widget* frame = box->GetWidget(chosen)) frame->flags |= WIDGET_DRAWN;
  if (widget* frame = box->GetWidget(other)) frame->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
  if (widget* ok = box->GetWidget(DIALOG_RESULT_OK)) ok->flags &= static_cast<uint16_t>(~WIDGET_DISABLED);
  gNormalDialog.chosenPicture = chosen;
  // The flags alone change nothing on the screen, so the widgets are drawn again after they are
  // set.
  box->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

}  // namespace

// --- The picture frame ------------------------------------------------------------------------------

type_normal_dialog_frame::type_normal_dialog_frame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id,
                                                   uint16_t colour, int32_t pictureType, int32_t pictureSubtype)
    : coloredBorderFrame(x, y, width, height, id, colour), pictureType(pictureType), pictureSubtype(pictureSubtype) {
  // The frame starts hidden; ChoosePicture sets this flag when its picture is chosen.
  flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
}

// Left clicks and releases return false and are not consumed here. The description runs as a
// nested box, so this call returns after that popup has closed and Run has restored the outer
// box's state.
bool type_normal_dialog_frame::OnClick(bool pressed, bool rightButton) {
  if (!pressed || !rightButton) return false;
  std::string text;
  DialogPicture picture;
  if (!NormalDialogDescription(pictureType, pictureSubtype, text, picture)) return false;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_POPUP, -1, -1, picture.type, picture.subtype, PICTURE_NONE, 0, 0, 0,
                   PICTURE_NONE);
  return true;
}

namespace {

// One line "popup: <text>" (or "box: <text>" for a box that waits for an answer) with the text's line
// breaks written as \n.
void LogBoxText(const char* kind, const std::string& text) {
  std::string line;
  // A text of several lines would otherwise break the one-line-per-box form that a reading script
  // relies on.
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  fprintf(stderr, "%s: %s\n", kind, line.c_str());
  fflush(stderr);
}

}  // namespace

// --- Running a box ----------------------------------------------------------------------------------

void NormalDialogSpec::Run() {
  // Needs a spec that Layout has filled, as the places and sizes are used as they stand. The steps
  // are: save the outer state, set this box's, build the widgets, run the loop, delete the dialog,
  // restore.
  const uint32_t now = vorlix_getTicks();
  const NormalDialogState outer = gNormalDialog;
  const uint32_t outerDeadline = gDialogCloseDeadline;
  gDialogCloseDeadline = StartingDeadline(autoCloseDelay, now);
  gNormalDialog.openTime = now;
  gNormalDialog.mode = mode;
  gNormalDialog.chosenPicture = -1;

  TDialogBox* box = new (std::nothrow) TDialogBox();
  if (!box) {
    OutOfMemory();
    return;
  }
  gNormalDialog.box = box;
  // A borrowed pointer: the spec and its text must stay alive and unchanged while the box runs.
  gNormalDialog.text = text.c_str();
  box->LayoutFrame(x, y, width, height);
  const int32_t player = gpGame ? gpGame->GetLocalPlayer() : 0;
  // The frame's widgets take the player's colour here, before the text, buttons and pictures are
  // added.
  for (int32_t id = box->firstFrameId; id <= box->lastId; ++id) box->SendCommand(WIDGET_CMD_PLAYER_COLOUR, id, player);

  box->Own(new (std::nothrow) textWidget(static_cast<int16_t>(textX), static_cast<int16_t>(textY),
                                         static_cast<int16_t>(textWidth), static_cast<int16_t>(textHeight),
                                         text.c_str(), DIALOG_TEXT_FONT, kTextColour, -1, FONT_CENTRE, 0, 0));
  AddButtons(*box, mode);
  const uint16_t frameColour = FrameColour();
  int32_t firstCaptionY = -1;
  // k is the slot, not the place among the pictures shown, and the frame's id comes from it. Slots
  // 0 and 1 thus give 30729 and 30730, the two answers of a choice, so the pictures to choose from
  // belong in those slots.
  for (int32_t k = 0; k < DIALOG_MAX_PICTURES; ++k) {
    const NormalDialogComponent& c = components[k];
    if (c.Empty()) continue;
    box->Own(new (std::nothrow) iconWidget(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                                           static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), -1,
                                           c.spriteName.c_str(), c.frame, 0, false, 0, ICON_MODE_CORNER));
    if (!c.caption.empty())
      box->Own(new (std::nothrow) textWidget(static_cast<int16_t>(c.captionX), static_cast<int16_t>(c.captionY),
                                             static_cast<int16_t>(c.captionWidth),
                                             static_cast<int16_t>(c.captionHeight), c.caption.c_str(),
                                             DIALOG_CAPTION_FONT, kTextColour, -1, FONT_CENTRE, 0, 0));
    // One pixel outside the picture on each side: a picture 60 wide at x = 55 gets a frame 62 wide
    // at 54.
    box->Own(new (std::nothrow) type_normal_dialog_frame(
        static_cast<int16_t>(c.x - 1), static_cast<int16_t>(c.y - 1), static_cast<int16_t>(c.width + 2),
        static_cast<int16_t>(c.height + 2), static_cast<int16_t>(DIALOG_PICTURE_FRAME_ID + k), frameColour, c.type,
        c.subtype));
    // A caption's y is set for pictures without a caption too, so this is the first shown
    // picture's baseline.
    if (firstCaptionY < 0) firstCaptionY = c.captionY;
  }
  if (orFlag == 1) {
    const char* orText = GeneralText(kTextOr);
    int32_t orWidth = 0, lineHeight = 0;
    if (font* textFont = ResourceManager::GetFont(DIALOG_TEXT_FONT)) {
      orWidth = textFont->GetLineWidth(orText);
      lineHeight = textFont->Height();
      ResourceManager::Release(textFont);
    }
    // The word is centred in the box with its bottom on the pictures' baseline.
    box->Own(new (std::nothrow) textWidget(static_cast<int16_t>((box->width - orWidth) / 2),
                                           static_cast<int16_t>(std::max(firstCaptionY, 0) - lineHeight),
                                           static_cast<int16_t>(orWidth), static_cast<int16_t>(lineHeight), orText,
                                           DIALOG_TEXT_FONT, kTextColour, -1, FONT_CENTRE, 0, 0));
  }

  mouseManager* mouse = gpMouseManager && gpMouseManager->open == MANAGER_OPEN ? gpMouseManager : nullptr;
  // Read before the cursor is replaced below; -1 records that there is no open mouse manager and
  // nothing to put back.
  const int32_t cursorSet = mouse ? mouse->cursorSet : -1, cursorFrame = mouse ? mouse->cursorFrame : -1;
  if (mouse) {
    mouse->ShowMouseCursor(false);
    mouse->SetCursor(0, 0, false);
  }
  PauseVideo();
  // Replaces whatever StartingDeadline chose, and counts from here, after the widgets have been
  // built.
  if (ComputerPlaysLocalTurn()) gDialogCloseDeadline = vorlix_getTicks() + DIALOG_COMPUTER_TURN_CLOSE_MS;

  if (gpWindowManager) {
    // A run without a person says on standard error which box came, so that a script can tell and can
    // look at the words it showed.
    if (AutopilotActive()) LogBoxText(mode == DIALOG_MODE_POPUP ? "popup" : "box", text);
    // The right-click popup waits for a click without one of this file's handlers, so the deadline
    // tests in them do not run for it.
    if (mode == DIALOG_MODE_POPUP) {
      gpWindowManager->WaitForClick(box);
    } else if (mode == DIALOG_MODE_NOTICE_POPUP || mode == DIALOG_MODE_CANCEL_POPUP)
      gpWindowManager->RunModalDialog(box, NormalDialogPopupHandler, false);
    else
      gpWindowManager->RunModalDialog(box, NormalDialogHandler, false);
  }

  // Matches PauseVideo above; both stand outside the window manager test so that they stay paired
  // when no box is run.
  ResumeVideo();
  delete box;
  if (mouse && cursorSet >= 0) mouse->SetCursor(cursorFrame, cursorSet, false);
  // Restored after the box is deleted, so gNormalDialog.box no longer points to it. The answer is
  // not part of this state and stays in the window manager for the caller.
  gNormalDialog = outer;
  gDialogCloseDeadline = outerDeadline;
}

// --- Handlers ---------------------------------------------------------------------------------------

int NormalDialogHandler(EventMessage& msg) {
  if (msg.type == INPUT_NONE) AutopilotStage("box");
  if (gNormalDialogHooks.chatIdleStep) gNormalDialogHooks.chatIdleStep();
  // When this sets a deadline, the network test below is skipped, as it asks for 0 again. A box
  // that does not close yet still passes the same message on to its buttons.
  if (gDialogCloseDeadline == 0 && ScreenTurnTimeExpired()) {
    if (CloseSoon(msg) == MSG_HANDLED_WITH_RESULT) return MSG_HANDLED_WITH_RESULT;
  }
  if (gDialogCloseDeadline == 0 && gNetworkGame && HeldNetworkMessage()) {
    if (CloseSoon(msg) == MSG_HANDLED_WITH_RESULT) return MSG_HANDLED_WITH_RESULT;
  }
  return HandleNormalDialogButtons(msg);
}

int HandleNormalDialogButtons(EventMessage& msg) {
  // Tested before the message's type, so an idle message is enough to close the box in time.
  if (gDialogCloseDeadline != 0 && vorlix_getTicks() >= gDialogCloseDeadline)
    return CloseWith(msg, DIALOG_RESULT_TIMED_OUT);
  if (msg.type != INPUT_COMMAND || msg.subtype != WIDGET_NOTE_CLICKED) return MSG_HANDLED;
  const bool picking = PickingMode(gNormalDialog.mode);
  switch (msg.item) {
    case DIALOG_RESULT_OK:
      // In the picture modes OK answers with the chosen picture's id, 30729 or 30730, instead of
      // its own.
      return CloseWith(msg, picking ? gNormalDialog.chosenPicture : DIALOG_RESULT_OK);
    case DIALOG_RESULT_ANY:
    case ID_CANCEL:
    case ID_YES:
    case ID_NO:
      return CloseWith(msg, msg.item);
    case DIALOG_RESULT_FIRST_PICTURE:
    case DIALOG_RESULT_SECOND_PICTURE:
      // In other modes a left click on a picture has no effect and the box stays open.
      if (picking) ChoosePicture(msg.item);
      return MSG_HANDLED;
    default:
      return MSG_HANDLED;
  }
}

int NormalDialogDefaultAnswer(EventMessage& msg) {
  // Cancel's id stands for the modes without a case below, such as OK/Cancel.
  int32_t answer = ID_CANCEL;
  switch (gNormalDialog.mode) {
    case DIALOG_MODE_OK:
    case DIALOG_MODE_NOTICE_POPUP:
      answer = DIALOG_RESULT_OK;
      break;
    case DIALOG_MODE_YES_NO:
      // A question nobody answered counts as refused.
      answer = ID_NO;
      break;
    case DIALOG_MODE_CHOOSE:
    case DIALOG_MODE_CHOOSE_CANCEL:
      // The low bit of the random number picks one of the two pictures, whatever the player had
      // marked so far.
      answer = DIALOG_RESULT_FIRST_PICTURE + (Rand() & 1);
      break;
    default:
      break;
  }
  if (gpWindowManager) gpWindowManager->result = answer;
  msg.type = INPUT_COMMAND;
  msg.subtype = WINDOW_CLOSE_COMMAND;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}

int NormalDialogPopupHandler(EventMessage& msg) {
  // Unlike the standard handler, this one tests no deadline; a notice popup closes here through
  // its button.
  gNormalDialogPopupRunning = true;
  RunIdleTick();
  // The range takes in the OK id 30722 of mode 5, yet the answer stored is Cancel's id, so a
  // caller cannot tell the two buttons apart.
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED && msg.item >= DIALOG_RESULT_ANY &&
      msg.item <= DIALOG_RESULT_OK) {
    gNormalDialogPopupRunning = false;
    if (gpWindowManager) gpWindowManager->result = ID_CANCEL;
    msg.type = INPUT_COMMAND;
    msg.subtype = WINDOW_CLOSE_COMMAND;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  return MSG_HANDLED;
}

// --- Entry points -----------------------------------------------------------------------------------

namespace {

void RunPictures(const char* text, int32_t mode, const DialogPicture* pictures, int32_t count,
                 int32_t autoCloseDelay) {
  NormalDialogSpec spec;
  spec.text = text ? text : "";
  spec.mode = mode;
  spec.autoCloseDelay = autoCloseDelay;
  // Set must come before Layout, which needs the sizes, and Layout before Run, which needs the
  // places. Pictures past the last slot are dropped here, so longer lists have to be split by the
  // caller.
  for (int32_t k = 0; k < count && k < DIALOG_MAX_PICTURES; ++k) spec.components[k].Set(pictures[k].type, pictures[k].subtype);
  spec.Layout();
  spec.Run();
}

void ShowFromRules(const char* text, int mode, const DialogPicture* pictures, int count, int32_t autoCloseDelay) {
  if (count > DIALOG_MAX_PICTURES) {
    // A list too long for one box goes out as a series of OK boxes, and the mode asked for is not
    // passed on.
    ShowNormalDialogComponents(text, std::vector<DialogPicture>(pictures, pictures + count), autoCloseDelay);
    return;
  }
  // A negative count is taken as no pictures.
  RunPictures(text, mode, pictures, std::max(count, 0), autoCloseDelay);
}

int ConfirmQuit() {
  ShowNormalDialog(GeneralText(kTextQuit), DIALOG_MODE_YES_NO, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0, 0, 0,
                   PICTURE_NONE);
  // Read straight after the box, before another box can replace the result. Without a window
  // manager nothing was asked, and the answer is No.
  return gpWindowManager ? gpWindowManager->result : ID_NO;
}

}  // namespace

void ShowNormalDialog(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1, int32_t subtype1,
                      int32_t type2, int32_t subtype2, int32_t orFlag, int32_t autoCloseDelay, int32_t type3) {
  NormalDialogSpec spec;
  spec.text = text ? text : "";
  spec.mode = mode;
  spec.x = x;
  spec.y = y;
  spec.orFlag = orFlag;
  spec.autoCloseDelay = autoCloseDelay;
  // PICTURE_NONE leaves its slot empty without moving the others up, so a second picture keeps the
  // id 30730 even when the first is missing.
  spec.components[0].Set(type1, subtype1);
  spec.components[1].Set(type2, subtype2);
  spec.components[2].Set(type3, 0);
  spec.Layout();
  spec.Run();
}

void ShowNormalDialogComponents(const char* text, const std::vector<DialogPicture>& pictures,
                                int32_t autoCloseDelay) {
  if (pictures.empty()) {
    RunPictures(text, DIALOG_MODE_OK, nullptr, 0, autoCloseDelay);
    return;
  }
  // Each box runs to its end before the next is built, so the result left behind is the last
  // box's. With eight slots, ten pictures make a box of 8 and one of 2.
  for (size_t first = 0; first < pictures.size(); first += DIALOG_MAX_PICTURES) {
    const size_t count = std::min<size_t>(DIALOG_MAX_PICTURES, pictures.size() - first);
    RunPictures(first == 0 ? text : "", DIALOG_MODE_OK, pictures.data() + first, static_cast<int32_t>(count),
                autoCloseDelay);
  }
}

void MeasureNormalDialog(const char* text, int32_t& width, int32_t& height) {
  NormalDialogSpec spec;
  spec.text = text ? text : "";
  // Set before Layout because it changes the size: other modes add 50 for the buttons and have a
  // least width of 256 instead of 128. No dialog is built or run.
  spec.mode = DIALOG_MODE_POPUP;
  spec.Layout();
  width = spec.width;
  height = spec.height;
}

void InstallNormalDialogHooks() {
  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture* pictures, int count) {
    // The delay 0 means no time from the caller; StartingDeadline can still set one for the turn
    // limit or a waiting message.
    ShowFromRules(text, mode, pictures, count, 0);
  };
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* pictures, int count,
                                    int32_t autoCloseDelay) { ShowFromRules(text, mode, pictures, count, autoCloseDelay); };
  gShellHooks.confirmQuit = ConfirmQuit;
}

void ResetNormalDialogForTests() {
  // Forgets the box pointer without deleting it, so no box may be running.
  gNormalDialog = NormalDialogState{};
  gDialogCloseDeadline = 0;
  gNormalDialogPopupRunning = false;
  gNormalDialogHooks = NormalDialogHooks{};
}
