// A small window of the toolkit's real widgets on the sample data set's art, run end to end with
// scripted input, for a test and the widget screenshot tool: a stone background (bitmap pictures), the
// dialog border's corners (icons), a title (a label), a creature that plays its idle animation (an icon
// in its standing mode) inside a gold outline (a coloured frame), a tinted patch, a captioned OK button
// and a Cancel button on their button borders, and a status bar (a bitmap-backed label) that shows each
// widget's rollover text. The software cursor follows the script.
//
// The script: the mouse rests on the stone, on Cancel and on OK (rollover texts, the cursor's frame 1
// over the buttons), stage "before" is called, the left button goes down on OK, the mouse moves a pixel
// on it and stage "pressed" is called while OK shows itself pressed, the mouse leaves OK and comes back (OK springs back and is
// pressed again) and the button goes up over it: OK's click closes the window with its id.
//
// Needs the graphics, the sample data set's archives open (OpenSampleArt) and the input, mouse and
// window managers open (the mouse hooks and the idle tick installed); game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The window's rectangle and its widgets' places, in game pixels, for a screen of the given width.
struct WidgetDemoLayout {
  explicit WidgetDemoLayout(int32_t screenWidth);
  int32_t x, y;
  int32_t width = 320, height = 240;
  int32_t okX, okY;          // the centre of OK
  int32_t cancelX, cancelY;  // the centre of Cancel
  int32_t statusX, statusY;  // the status bar's top-left corner
};

constexpr int32_t WIDGET_DEMO_OK = 30725;
constexpr int32_t WIDGET_DEMO_CANCEL = 30726;

struct WidgetDemoReport {
  int32_t result = -1;                // the window manager's result after the loop
  std::vector<std::string> statuses;  // the status bar's text after each rollover change
  std::vector<std::string> stages;    // the stages called
  bool pressedSeen = false;           // OK showed its pressed frame during the press
  int32_t okPresses = 0;              // presses of OK (the first and the one after coming back)
};

// Writes the sample data set into folder, makes it the working folder and opens its archives (the LOD
// archives through the resource manager, the four PAK archives of the HD factor). Before the graphics
// start: they read the set's HD fonts and images. False with a reason.
bool OpenSampleArt(const std::string& folder, std::string& error);
// The same for a folder that holds the sample data set already.
bool OpenSampleArchives(const std::string& folder, std::string& error);
// Empties the resource cache and closes the PAK archives.
void CloseSampleArt();

// The screen behind the window: the stone tile over the whole screen, darkened (both pictures), pushed.
void DrawWidgetDemoBackdrop();
// Runs the window; stage(name) is called at "before" and "pressed".
WidgetDemoReport RunWidgetDemo(const std::function<void(const char* stage)>& stage);
