/*
 * Builds one dialog from real widgets, drives it with scripted input and reports what happened.
 * The archives are opened first, then the window is laid out, filled by Build and run in a modal
 * loop, while an idle hook animates the creature and watches OK. The window's message handler and
 * the idle hook both write into the same report, which the run returns by value. The hook is a
 * plain function, so the window, the press counters and the next step time live in file-level
 * variables that a run sets before its loop starts.
 */
#include "support/widget_demo.h"

#include <unistd.h>

#include <cstdio>

#include "platform/ticks.h"
#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/sample_data.h"
#include "support/scripted_input.h"

namespace {

// Ids: the pictures that make the window's face, the creature's own corner (its backing, outline and
// the creature, redrawn together when it moves), the buttons' borders, the buttons and the status bar.
enum : int16_t {
  // The border takes 14 ids from ID_FIRST_PIECE, 3 to 16 for a 320 x 256 window, so a larger
  // layout would run into ID_TITLE. The backing, outline and creature must keep neighbouring ids,
  // because the idle step redraws them as the range 19 to 21.
  ID_BACKGROUND = 1,
  ID_FIRST_PIECE = 3,
  ID_TITLE = 17,
  ID_TINT = 18,
  ID_CREATURE_BACK = 19,
  ID_FRAME = 20,
  ID_CREATURE = 21,
  ID_OK_BORDER = 22,
  ID_CANCEL_BORDER = 23,
  ID_STATUS = 24,
};
// The creature's corner of the window, redrawn when it moves.
constexpr int16_t kCreatureArea[4] = {120, 66, 80, 84};
constexpr uint32_t CREATURE_STEP_MS = 150;
// The sample game palette's light grey, as a colour entry of the fonts.
constexpr int32_t TEXT_WHITE = 0x100 | 255;
constexpr uint16_t GOLD = 0xFEA0, RED = 0xF800;

class DemoWindow : public CHeroWindowEx {
 public:
  explicit DemoWindow(const WidgetDemoLayout& l) : CHeroWindowEx(l.x, l.y, l.width, l.height, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {}
  // The window owns what Make allocated, so a widget must not be deleted elsewhere.
  ~DemoWindow() override {
    for (widget* w : widgets) delete w;
  }
  // The sensitivity flag is cleared before AddWidget, so the window receives the widget in its
  // final state. Ownership passes to the window; the returned pointer is for further setup.
  template <typename W, typename... Args>
  W* Make(bool sensitive, Args... args) {
    W* w = new W(args...);
    if (!sensitive) w->flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
    widgets.push_back(w);
    AddWidget(w);
    return w;
  }
  widget* GetStatusBar() override { return status; }
  int OnWidgetClick(int32_t id, bool& closeDialog) override {
    // The captioned OK clicks (13); it closes the dialog with its id as the result.
    if (id == WIDGET_DEMO_OK) {
      closeDialog = true;
      if (gpWindowManager) gpWindowManager->result = id;
    }
    return 0;
  }
  // The S key is consumed here and marks the "before" stage, which is recorded even when no
  // callback was given.
  int WindowHandler(EventMessage& msg) override {
    if (msg.type == INPUT_KEY_DOWN && msg.subtype == 'S') {
      if (gpMouseManager) gpMouseManager->RedrawCursor(false);
      if (stage) stage("before");
      report->stages.push_back("before");
      return MSG_HANDLED;
    }
    const int answer = CHeroWindowEx::WindowHandler(msg);
    // Compared after the base class has handled the message, so a rollover text set by it is seen
    // at once. Repeats in a row collapse into one entry, but a text that returns later is listed
    // again.
    if (status && (report->statuses.empty() || report->statuses.back() != status->text))
      report->statuses.push_back(status->text);
    return answer;
  }

  textWidget* status = nullptr;
  iconWidget* creature = nullptr;
  textButton* ok = nullptr;
  WidgetDemoReport* report = nullptr;
  std::function<void(const char*)> stage;
};

DemoWindow* gWindow = nullptr;
void (*gIdleBefore)() = nullptr;
uint32_t gNextStep = 0;
bool gOkWasPressed = false;
int gPressedTicks = 0;
bool gInStep = false;

// Every idle tick: the creature's idle animation every 150 ms, and OK's presses.
void DemoIdle() {
  if (gIdleBefore) gIdleBefore();
  // Drawing and the stage callback below can run the idle tick again; gInStep makes such a nested
  // call leave after the earlier hook has run.
  if (!gWindow || !gWindow->shown || gInStep) return;
  gInStep = true;
  const bool pressed = (gWindow->ok->flags & WIDGET_PRESSED) != 0;
  // Counts the change from up to pressed, not the ticks held. Leaving OK and coming back therefore
  // gives 2.
  if (pressed && !gOkWasPressed) ++gWindow->report->okPresses;
  gPressedTicks = pressed ? gPressedTicks + 1 : 0;
  // The press's first idle tick comes inside the push of its picture: the stage waits for the next.
  if (gPressedTicks == 2 && gWindow->report->okPresses == 1) {
    // The okPresses test keeps the second press from calling the stage again when it too reaches
    // its second tick.
    gWindow->report->pressedSeen = true;
    if (gpMouseManager) gpMouseManager->RedrawCursor(false);
    if (gWindow->stage) gWindow->stage("pressed");
    gWindow->report->stages.push_back("pressed");
  }
  gOkWasPressed = pressed;
  const uint32_t now = vorlix_getTicks();
  // The signed difference stays right when the tick counter wraps: with the next step at 0x10 and
  // now at 0xFFFFFFF0 it is -32, so the step still waits.
  if (static_cast<int32_t>(now - gNextStep) >= 0) {
    // Counted from now rather than from the missed time, so a long pause gives one step and not a
    // burst.
    gNextStep = now + CREATURE_STEP_MS;
    gWindow->creature->StepIdleAnimation();
    gWindow->DrawWidgets(false, ID_CREATURE_BACK, ID_CREATURE);
    // The area is relative to the window, so the window's corner is added to get screen
    // coordinates.
    gpWindowManager->UpdateScreenRegion(gWindow->x + kCreatureArea[0], gWindow->y + kCreatureArea[1],
                                        kCreatureArea[2], kCreatureArea[3]);
  }
  gInStep = false;
}

void Build(DemoWindow& w, const WidgetDemoLayout& l) {
  w.Make<bitmapBorder>(false, 0, 0, 256, 256, ID_BACKGROUND, "DiBoxBck.pcx");
  w.Make<bitmapBorder>(false, 256, 0, 64, 256, ID_BACKGROUND + 1, "DiBoxBck.pcx");
  // The border: corners, then the top and bottom edges, then the left and right edges.
  int16_t id = ID_FIRST_PIECE;
  // For 320 x 256 the last column starts at 256 and the last row at 192.
  const int16_t right = static_cast<int16_t>(l.width - 64), bottom = static_cast<int16_t>(l.height - 64);
  const int16_t corners[4][2] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
  for (int frame = 0; frame < 4; ++frame)
    w.Make<iconWidget>(false, corners[frame][0], corners[frame][1], 64, 64, id++, "dialgbox.def", frame, 0, false,
                       0, ICON_MODE_CORNER);
  // The corners use two of the 64-pixel pieces: 320 / 64 - 2 leaves 3, at 64, 128 and 192. A size
  // that is not a multiple of 64 would leave a gap before the far corner.
  for (int i = 1; i <= l.width / 64 - 2; ++i) {
    w.Make<iconWidget>(false, 64 * i, 0, 64, 64, id++, "dialgbox.def", 6, 0, false, 0, ICON_MODE_CORNER);
    w.Make<iconWidget>(false, 64 * i, bottom, 64, 64, id++, "dialgbox.def", 7, 0, false, 0, ICON_MODE_CORNER);
  }
  for (int i = 1; i <= l.height / 64 - 2; ++i) {
    w.Make<iconWidget>(false, 0, 64 * i, 64, 64, id++, "dialgbox.def", 4, 0, false, 0, ICON_MODE_CORNER);
    w.Make<iconWidget>(false, right, 64 * i, 64, 64, id++, "dialgbox.def", 5, 0, false, 0, ICON_MODE_CORNER);
  }
  w.Make<textWidget>(false, 64, 26, 192, 24, "WIDGETS", "bigfont.fnt", TEXT_WHITE, ID_TITLE, FONT_CENTRE, 0, 0);
  auto* tint = w.Make<coloredBorderFrame>(false, 24, 76, 72, 64, ID_TINT, RED);
  tint->tinted = 1;
  // One pixel smaller than the outline on each side, so the backing stays within the rim.
  w.Make<bitmapBorder>(false, kCreatureArea[0] + 1, kCreatureArea[1] + 1, kCreatureArea[2] - 2,
                       kCreatureArea[3] - 2, ID_CREATURE_BACK, "DiBoxBck.pcx");
  w.Make<coloredBorderFrame>(false, kCreatureArea[0], kCreatureArea[1], kCreatureArea[2], kCreatureArea[3], ID_FRAME,
                             GOLD);
  w.creature = w.Make<iconWidget>(false, 124, 70, 72, 76, ID_CREATURE, "scrtr.def", 0, 0, false, 0,
                                  ICON_MODE_STANDING);
  // The 66 x 32 border sits one pixel outside the 64 x 30 button: at 43, 151 in the window, with
  // the button at 44, 152.
  w.Make<bitmapBorder>(false, l.okX - l.x - 33, l.okY - l.y - 16, 66, 32, ID_OK_BORDER, "Box64x30.pcx");
  w.ok = w.Make<textButton>(true, l.okX - l.x - 32, l.okY - l.y - 15, 64, 30, WIDGET_DEMO_OK, "iOkay.def", "OK",
                            "smalfont.fnt", 0, 0, 0, 13, 0, TEXT_WHITE);
  w.ok->SetHelpTexts("Accept and close", nullptr, false);
  w.Make<bitmapBorder>(false, l.cancelX - l.x - 33, l.cancelY - l.y - 16, 66, 32, ID_CANCEL_BORDER, "Box64x30.pcx");
  auto* cancel = w.Make<button>(true, l.cancelX - l.x - 32, l.cancelY - l.y - 15, 64, 30, WIDGET_DEMO_CANCEL,
                                "iCancel.def", 0, 1, 1, 27);
  cancel->SetHelpTexts("Leave without a change", nullptr, false);
  w.status = w.Make<bitmapBackedTextWidget>(true, l.statusX - l.x, l.statusY - l.y, 288, 14, "", "smalfont.fnt",
                                            TEXT_WHITE, ID_STATUS, FONT_CENTRE | FONT_MIDDLE, 0, 0,
                                            "DiBoxBck.pcx");
  // The status bar takes the rollover's texts but is never the widget under the mouse.
  w.status->flags |= WIDGET_NO_HIT_TEST;
}

}  // namespace

// The height given here replaces the header's default, and 256 is four whole border pieces. For a
// screen 800 wide the window starts at 240, 172 and OK's centre is 316, 339.
WidgetDemoLayout::WidgetDemoLayout(int32_t screenWidth)
    : x((screenWidth - 320) / 2), y((600 - 256) / 2), height(256) {
  okX = x + 44 + 32;
  okY = y + 152 + 15;
  cancelX = x + 212 + 32;
  cancelY = y + 152 + 15;
  statusX = x + 16;
  statusY = y + 206;
}

bool OpenSampleArt(const std::string& folder, std::string& error) {
  return WriteSampleData(folder, error) && OpenSampleArchives(folder, error);
}

// The working folder changes for the whole process and stays changed on failure; the data paths
// below are relative to it.
bool OpenSampleArchives(const std::string& folder, std::string& error) {
  if (chdir(folder.c_str()) != 0) {
    error = "cannot enter " + folder;
    return false;
  }
  vorlix_initLocalizedNameSets();
  const std::string factor = vorlix_hdFactor == 2 ? "x2" : "x3";
  const std::string loc = vorlix_getLocFolder();
  // Another copy of the test program can remove a shared set it takes for an earlier build's: say which
  // archive went missing rather than hand the archive reader no file.
  const auto open = [&error](const std::string& path, PakManager*& pak) {
    // The old reader is dropped and the pointer cleared first, so a failed open leaves null and
    // not a dangling pointer.
    delete pak;
    pak = nullptr;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
      error = "cannot open " + path;
      return false;
    }
    pak = PakManager::open(file, path.c_str());
    return true;
  };
  // Stops at the first archive that fails, with its path in error. Those opened before it stay
  // open until CloseSampleArt.
  if (!open("data/bitmap_DXT_com_" + factor + ".pak", bitmapPAK_com) ||
      !open("data/sprite_DXT_com_" + factor + ".pak", spritePAK_com) ||
      !open(loc + "bitmap_DXT_loc_" + factor + ".pak", bitmapPAK_loc) ||
      !open(loc + "sprite_DXT_loc_" + factor + ".pak", spritePAK_loc))
    return false;
  ResourceManager::SetLocFolder(loc.c_str());
  if (!ResourceManager::Init()) {
    error = "the sample data set's archives do not open";
    return false;
  }
  vorlix_loadSpriteFlagsInfo();
  return true;
}

void DrawWidgetDemoBackdrop() {
  Bitmap816* stone = ResourceManager::GetBitmap8("DiBoxBck.pcx");
  const int32_t width = vorlix_getEnlargedWidth();
  for (int32_t y = 0; y < ORIGINAL_SCREEN_HEIGHT; y += stone->Height)
    for (int32_t x = 0; x < width; x += stone->Width)
      stone->DrawToBitmap(0, 0, stone->Width, stone->Height, screenBitmap, x, y, false);
  ResourceManager::Release(stone);
  screenBitmap->DarkenRect(0, 0, width, ORIGINAL_SCREEN_HEIGHT);
  gpWindowManager->UpdateScreenRegion(0, 0, width, ORIGINAL_SCREEN_HEIGHT);
}

// The pointers are cleared after deletion, so the archives can be opened again or closed twice.
void CloseSampleArt() {
  ResourceManager::ReleaseAll();
  for (PakManager** pak : {&spritePAK_com, &bitmapPAK_com, &spritePAK_loc, &bitmapPAK_loc}) {
    delete *pak;
    *pak = nullptr;
  }
}

WidgetDemoReport RunWidgetDemo(const std::function<void(const char* stage)>& stage) {
  WidgetDemoReport report;
  const WidgetDemoLayout l(vorlix_getEnlargedWidth());
  DemoWindow window(l);
  window.report = &report;
  window.stage = stage;
  Build(window, l);

  gWindow = &window;
  gOkWasPressed = false;
  gPressedTicks = 0;
  // Due at once, so the creature takes its first step on the first idle tick that finds the window
  // shown.
  gNextStep = vorlix_getTicks();
  gIdleBefore = gShellHooks.idleTick;
  gShellHooks.idleTick = DemoIdle;
  {
    ScriptedInput script;
    // OK reaches 32 pixels sideways and 15 up and down from its centre: the moves by 1 and 2
    // pixels stay on it, while 60 down leaves it but stays inside the window.
    script.Move(l.x + 20, l.y + 100)
        .Move(l.cancelX, l.cancelY)
        .Move(l.okX, l.okY)
        .Key('S')
        .LeftDown(l.okX, l.okY)
        .Move(l.okX + 1, l.okY)
        .Move(l.okX, l.okY + 60)
        .Move(l.okX + 2, l.okY + 1)
        .LeftUp(l.okX + 2, l.okY + 1);
    gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, true);
  }
  // The earlier hook returns and gWindow is cleared before the local window is destroyed, so no
  // idle tick can reach a dead window.
  gShellHooks.idleTick = gIdleBefore;
  gWindow = nullptr;
  report.result = gpWindowManager->result;
  return report;
}
