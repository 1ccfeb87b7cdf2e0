// The window manager (gpWindowManager): the game's 16-bit back buffer screenBitmap (the screen surface's
// pixels with the HD back-buffer texture), the stack of shown windows ordered by level, the modal loops
// every dialog runs in, the result of the last modal dialog, the push of changed rectangles to the
// presented screen, a saved rectangle for a cross-fade, and the fades of the whole screen to and from
// black. As a manager of the chain it offers each message to the widgets of every shown window.
//
// Modal loops nest: a dialog opened from a window's handler or widget runs its own loop, and the outer
// loop resumes with its next pass. gModalDepth counts the loops running; gbInModalLoop is true while it
// is above 0.
//
// Threads: everything here runs on the game thread. The fades and the cross-fade take the renderer lock
// around each group of HD draws (the timer thread presents under the same lock); the 16-bit back buffer
// is written without it. gbInModalLoop is also read by the timer thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/manager.h"

class Bitmap16Bit;
class heroWindow;
struct EventMessage;

// The close command that ends a modal loop: type 512 with this subtype; its item is the result.
constexpr int32_t WINDOW_CLOSE_COMMAND = 10;
// The selection window's command that redraws its scenario panel.
constexpr int32_t SELECTION_PANEL_COMMAND = 32;
// The steps of a cross-fade, and the step length asked for by -1.
constexpr int CROSS_FADE_STEPS = 8;
constexpr int CROSS_FADE_DEFAULT_STEP_MS = 33;
// The longest a fade step is held; a step that takes longer ends the fade early.
constexpr uint32_t FADE_STEP_MS = 50;

class heroWindowManager : public baseManager {
 public:
  using ModalHandler = int (*)(EventMessage& msg);

  // Result and hover id -1, no bitmaps, empty stack, screen not held.
  heroWindowManager();
  ~heroWindowManager() override;

  // Starts the screen layer once, attaches screenBitmap to the screen, clears and pushes the whole
  // screen, resets the cursor, and opens as type 32 "heroWindowManager". Answers 0.
  int Open(int priority) override;
  // While open: hides and unlinks every window from the top down, releases screenBitmap and savedRegion.
  void Close() override;
  // For each window from the top down: its focus widget, then its widgets top down (as
  // heroWindow::OfferMessageToWidgets); the first answer 1 or 2 is returned at once, else the last
  // window's answer (0 with no windows).
  int ProcessMessage(EventMessage& msg) override;

  // --- The window stack ---
  // Shows the window (a base window at level 0; level -1 one above the top) and links it above every
  // window of a lower or equal level; it becomes the current window. A window already shown is left.
  void AddWindow(heroWindow* window, int32_t level);
  // Hides the window (pushing what it uncovered), unlinks it and makes the previous window (or the top
  // one) current. Null is ignored.
  void RemoveWindow(heroWindow* window);
  // Offers a set-flags (5) or clear-flags (6) command with the disabled and update-at-once bits for the
  // widget id through ProcessMessage, so that it repaints in its disabled or enabled look at once.
  void SendWidgetDisableCommand(int32_t subtype, int32_t id);

  // --- Modal loops ---
  // Runs the window (or, with none, the handler alone) until a widget or the handler produces the close
  // command; see winmgr.cpp for the pass. Answers 0; the dialog's result is in `result`.
  int RunModalDialog(heroWindow* window, ModalHandler handler, bool fadeIn);
  // The loop of the scenario and saved-game selection window: its ProcessMessage is the handler.
  int RunSelectionWindowModal(heroWindow* window);
  // Shows an optional window and waits for a left press or release or a right release (or a network
  // message in a network game).
  void WaitForClick(heroWindow* window);

  // --- Screen updates ---
  // Pushes a rectangle of the back buffer to the presented screen (the whole screen when a full redraw is
  // pending; nothing while the screen is held), kept inside the screen.
  void UpdateScreenRegion(int32_t x, int32_t y, int32_t width, int32_t height);
  // Fills the back buffer black and pushes it whole as UpdateScreenRegion does; the screen layer presents
  // nothing new when it showed black already (vorlix_clearScreen).
  void ClearScreen();
  // Hands a non-empty rectangle to the screen layer's UpdateScreenRect.
  void RefreshScreenArea(int32_t x, int32_t y, int32_t width, int32_t height);
  // Saves a rectangle of the back buffer (both pictures, clipped to the screen) for the next cross-fade.
  // Nothing while gbScreenTransitions is 0.
  void SaveRegion(int32_t x, int32_t y, int32_t width, int32_t height);
  // Blends the saved rectangle into the new picture now in the back buffer in eight steps of stepMs
  // (-1: 33 ms), then shows the new picture and drops the saved one. Without a saved rectangle of the
  // clipped size the new picture is shown at once. Nothing while gbScreenTransitions is 0.
  void CrossFadeRegion(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stepMs);
  // The same for rectangles given by inclusive corners.
  void CaptureScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void BlendScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t stepMs);
  // Fades the screen to black in three steps; with keepPicture the back buffer keeps the old picture
  // (the screen shows black), ready for FadeIn.
  void FadeOut(bool keepPicture);
  // Fades from black to the picture the back buffer holds, in two dimmed steps.
  void FadeIn();
  // Mode 1: fade out (holding the picture, the cursor hidden and the screen held when holdPicture is
  // set); any other mode: fade in and show the cursor again if the screen was held.
  void FadeScreen(int32_t mode, int32_t ignored, bool holdPicture);

  int32_t result = -1;
  int32_t hoverId = -1;
  Bitmap16Bit* screenBitmap = nullptr;
  int32_t screenRight = 0;
  int32_t screenBottom = 0;
  int32_t screenLeft = 0;
  int32_t screenTop = 0;
  bool screenHeld = false;
  Bitmap16Bit* savedRegion = nullptr;
  heroWindow* bottomWindow = nullptr;
  heroWindow* topWindow = nullptr;
  heroWindow* currentWindow = nullptr;
  heroWindow* previousWindow = nullptr;

 private:
  // UpdateScreenRegion's push; cleared fills the back buffer black first, and pushes through
  // vorlix_clearScreen.
  void PushScreenRegion(int32_t x, int32_t y, int32_t width, int32_t height, bool cleared);
  // Clips a rectangle to the screen as SaveRegion does; false when nothing is left.
  static bool ClipToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
  // One fade step at shift s from the snapshot; false when the step took longer than FADE_STEP_MS.
  bool FadeStep(Bitmap16Bit* snapshot, int shift);
  void ReleaseScreenBitmaps();
};

extern heroWindowManager* gpWindowManager;

// Number of modal loops running.
extern int32_t gModalDepth;
// Number of modal loops that have begun to take input (counted after the input flush at their start):
// a new dialog shows as a new count even where one follows another between two looks, and input put in
// the ring once the count has moved reaches the dialog.
extern uint32_t gModalLoopsEntered;
// Whether a modal loop runs (gModalDepth above 0). Read by the timer thread's input queue.
extern std::atomic<bool> gbInModalLoop;
// Shared with the adventure map: the outermost modal loop sets it to 1 unless already non-zero and
// clears it when it ends.
extern uint8_t gActivityMark;
// The next UpdateScreenRegion pushes the whole screen and clears it.
extern bool gbFullRedrawPending;
// The screen-transition switch: SaveRegion and CrossFadeRegion do nothing while it is 0.
extern int32_t gbScreenTransitions;

// One step of the cross-fade for a pixel of the current 16-bit format (gPixelFormat): for each channel
// taken in place, old + (new - old) x step / 8 rounded down, masked with the channel's mask.
uint16_t CrossFadePixel(uint16_t oldPixel, uint16_t newPixel, int step);
// One fade step for a pixel of the current format: each channel taken in place, shifted right by shift
// and masked with the channel's mask.
uint16_t FadePixel(uint16_t pixel, int shift);
// The pixels of one fade step: every pixel of `from` as FadePixel gives it, written to the same place of
// `to` (of the same size), two pixels at a time as one 32-bit word with doubled channel masks.
void FadePicture(const Bitmap16Bit& from, Bitmap16Bit& to, int shift);
// The pixels of one cross-fade step: the rectangle of `to` at (x, y), of the two pictures' size, gets
// CrossFadePixel of the old and the new picture's pixels. The rectangle must lie inside `to`, which must
// be neither of the two.
void CrossFadePicture(const Bitmap16Bit& oldPicture, const Bitmap16Bit& newPicture, Bitmap16Bit& to,
                      int32_t x, int32_t y, int step);

// Puts the globals above back to their start values. Tests only.
void ResetWindowManagerGlobalsForTests();
