/*
 * Builds the demo dialog from test widgets whose paint callbacks draw straight into screenBitmap,
 * and gathers what happens in a report. RunWindowDemo points gReport at its local report and swaps
 * the help hook, runs the window modally on scripted input, then reads the result and puts both
 * back, so runs must not nest. It does not draw the backdrop; that is a separate call.
 */
#include "support/window_demo.h"

#include <cstring>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/winmgr.h"
#include "support/scripted_input.h"
#include "support/test_widgets.h"

namespace {

WindowDemoReport* gReport = nullptr;

// dx and dy count from the widget's corner: with the window at 200, 140, the OK button at 60, 200
// starts at screen pixel 260, 340.
void Fill(const BoxWidget& b, int16_t dx, int16_t dy, int16_t w, int16_t h, uint16_t colour) {
  screenBitmap->FillRect(b.parent->x + b.x + dx, b.parent->y + b.y + dy, w, h, colour);
}

void PaintBox(BoxWidget& b) {
  Fill(b, 0, 0, b.width, b.height, b.colour);
}

void PaintPanel(BoxWidget& b) {
  PaintBox(b);
  screenBitmap->DrawFrameRect(b.parent->x + b.x, b.parent->y + b.y, b.width, b.height, 0);
  screenBitmap->DrawFrameRect(b.parent->x + b.x + 3, b.parent->y + b.y + 3, b.width - 6, b.height - 6,
                              0x8410);
}

// The face is 2 pixels smaller than the black base each way, 108 x 38 on 110 x 40, so the black
// edge shows right and below, or left and above once pressed.
void PaintButton(BoxWidget& b) {
  const bool pressed = (b.flags & WIDGET_PRESSED) != 0;
  Fill(b, 0, 0, b.width, b.height, 0);
  Fill(b, pressed ? 2 : 0, pressed ? 2 : 0, static_cast<int16_t>(b.width - 2),
       static_cast<int16_t>(b.height - 2), b.colour);
}

// The cast is unchecked, so this may only be set on a LabelWidget.
void PaintStatus(BoxWidget& b) {
  PaintBox(b);
  const std::string& text = static_cast<LabelWidget&>(b).text;
  // Characters advance by 5 pixels, spaces included. At width 380 the last one drawn is index 73
  // (6 + 365 = 371, below 376).
  for (size_t i = 0; i < text.size() && 6 + static_cast<int>(i) * 5 < b.width - 4; ++i) {
    if (text[i] != ' ') Fill(b, static_cast<int16_t>(6 + i * 5), 5, 3, 10, DEMO_TEXT);
  }
}

void RecordHelp(const char* text, int, const DialogPicture*, int) {
  // A std::string cannot be built from null, so a null text is kept as an empty entry.
  if (gReport) gReport->help.push_back(text ? text : "");
}

}  // namespace

void DrawWindowDemoBackdrop() {
  const int32_t width = screenBitmap->Width, height = screenBitmap->Height;
  for (int band = 0; band < 12; ++band) {
    // Packed as 5-6-5 bits: red runs 0 to 22, green 10 to 54 and blue 28 to 6, so no field spills
    // into its neighbour.
    const uint16_t colour = static_cast<uint16_t>((band * 2) << 11 | (10 + band * 4) << 5 | (28 - band * 2));
    screenBitmap->FillRect(0, band * 50, width, 50, colour);
  }
  for (int x = 0; x < width; x += 40) screenBitmap->FillRect(x, 0, 1, height, 0x4208);
  gpWindowManager->UpdateScreenRegion(0, 0, width, height);
}

WindowDemoReport RunWindowDemo(const std::function<void()>& whileShown) {
  WindowDemoReport report;
  gReport = &report;
  const DialogHooks savedDialogHooks = gDialogHooks;
  gDialogHooks.showNormalDialog = RecordHelp;

  const WindowDemoLayout l;
  TestWindow window(l.x, l.y, l.width, l.height, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
  auto* panel = window.Make<BoxWidget>(0, 0, l.width, l.height, 1);
  panel->flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
  panel->colour = DEMO_PANEL;
  panel->paint = PaintPanel;
  auto* title = window.Make<BoxWidget>(8, 8, l.width - 16, 30, 2);
  title->flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
  title->colour = DEMO_TITLE;
  title->paint = PaintBox;
  auto* icon = window.Make<BoxWidget>(170, 70, 60, 60, 5);
  icon->colour = DEMO_ICON;
  icon->paint = PaintBox;
  icon->SetHelpTexts("An icon", "Icons show what a choice stands for.", true);
  auto* ok = window.Make<ClickWidget>(60, 200, 110, 40, 30722, 30722);
  ok->colour = DEMO_OK;
  ok->paint = PaintButton;
  ok->SetHelpTexts("Accept", nullptr, true);
  auto* cancel = window.Make<ClickWidget>(230, 200, 110, 40, 30721, 30721);
  cancel->colour = DEMO_CANCEL;
  cancel->paint = PaintButton;
  cancel->SetHelpTexts("Leave without changes", "Closes the dialog and keeps everything as it was.", true);
  auto* status = window.Make<LabelWidget>(10, 250, l.width - 20, 20, 50);
  status->colour = DEMO_STATUS;
  status->paint = PaintStatus;
  window.statusBar = status;

  window.handler = [&](EventMessage& msg) {
    if (msg.type == INPUT_KEY_DOWN && msg.subtype == 'S') {
      report.shownCalled = true;
      if (whileShown) whileShown();
      return 1;
    }
    if (msg.type == INPUT_MOUSE_MOVE) {
      const int answer = window.CHeroWindowEx::WindowHandler(msg);
      // The text is read after the base handler has run. Only a change from the last entry is
      // added, so a text that returns later is listed again.
      if (report.statuses.empty() || report.statuses.back() != status->text)
        report.statuses.push_back(status->text);
      return answer;
    }
    return BoxWidget::kPass;
  };

  {
    // The block ends the script's life before the hooks are restored.
    ScriptedInput script;
    script.Move(l.okX, l.okY)
        .Move(l.cancelX, l.cancelY)
        .RightDown(l.cancelX, l.cancelY)
        .RightUp(l.cancelX, l.cancelY)
        .Move(l.okX, l.okY)
        .Key('S')
        .LeftDown(l.okX, l.okY)
        .LeftUp(l.okX, l.okY);
    // Faded in from a held black screen.
    gpWindowManager->FadeScreen(1, 0, true);
    window.RunModal(true);
  }
  report.result = gpWindowManager->result;
  gDialogHooks = savedDialogHooks;
  gReport = nullptr;
  return report;
}
