// The loading screen: the backdrop "loadbar.pcx" centred between marble side areas, a darkened box with one
// of four general texts in turn (725 to 728), and a progress bar of up to 20 pieces of "loadprog.def" that
// the map and saved-game readers step while they read. The front end and the main driver show it before a
// map or a saved game loads; the main driver releases it when the game run starts. While it is up a full
// redraw asked for by the system step waits (the shell's loadingScreenUp hook).
//
// Game thread only.
#pragma once

#include <cstdint>

class Bitmap16Bit;
class CSprite;

constexpr int32_t LOADING_BAR_PIECES = 20;

struct LoadingScreenState {
  Bitmap16Bit* backdrop = nullptr;
  CSprite* progress = nullptr;
  int32_t pieces = 0;
  bool up = false;
  int32_t textX = 0;
  int32_t textY = 0;
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  const char* text = "";
  // Advanced by one (modulo 4) by each loading screen that loads its art; kept between them.
  int32_t textIndex = 0;
};
extern LoadingScreenState gLoadingScreen;

// Loads the art when not held (the piece count back to 0, the next text), then draws the marble side areas,
// the backdrop, the pieces and the darkened text box with its text, and pushes the whole screen. Nothing
// when "loadbar.pcx" can't be had.
void ShowLoadingScreen();
// One more piece (at most 20), the system step, one input message taken and dropped, the pieces drawn and
// the bar's rectangle pushed. Nothing while the loading screen's art is not held.
void StepLoadingBar();
// Draws pieces 0 to count - 1 of the progress sprite over the backdrop; nothing without the sprite.
void DrawLoadingProgress();
// Clears the loading-screen flag and releases its art; the count, sprite and backdrop are cleared.
void ReleaseLoadingScreen();
// Whether the loading screen is up (the shell's loadingScreenUp hook).
bool IsLoadingScreenUp();

// Puts the state back without releasing anything (the tests empty the resource cache whole). Tests only.
void ResetLoadingScreenForTests();
