// The front end's shows that take no choice: a campaign scenario's video with its spoken narration and the
// narration's text scrolling in a window beneath it, the intro and end-of-campaign videos inside their
// frame, and the video of a lost game. Each runs its own wait loop and returns when its show is over or the
// player skips it. Game thread only.
#pragma once

#include <cstdint>

#include "render/eventmessage.h"

// Narration numbers: a campaign's text base plus the scenario (0 to 22), and the interlude (23).
constexpr int NARRATION_COUNT = 24;
constexpr int NARRATION_INTERLUDE = 23;
// The catalogue's videos of the shows.
constexpr int VIDEO_CAMPAIGN_INTERLUDE = 48;
constexpr int VIDEO_INTRO = 17;
constexpr int VIDEO_LOST_GAME = 20;

// The narration's text window beneath the video: 608 x 82 at (x0 + 96, 510).
constexpr int32_t NARRATION_TEXT_X = 96;
constexpr int32_t NARRATION_TEXT_Y = 510;
constexpr int32_t NARRATION_TEXT_WIDTH = 608;
constexpr int32_t NARRATION_TEXT_HEIGHT = 82;
// The scroll stops once the text's last rows of this many stand in the window.
constexpr int32_t NARRATION_TEXT_TAIL = 76;

// The narration's sample name ("g1a" ... "e2Ae"); null outside 0..23.
const char* NarrationSampleName(int narration);
// Whole seconds by which a language's text finishes before its spoken narration ends (0 for most).
int32_t NarrationLeadSeconds(int language, int narration);
// The spoken narration's length as the wave data's bytes give it (11025 bytes a second).
int32_t NarrationDurationMs(int32_t waveBytes);
// Pixels a second the text scrolls: the text's height over the narration's time less the lead time; a
// rate below 1 (a short text, a lead time as long as the narration) is 1.
int32_t NarrationScrollRate(int32_t textHeight, int32_t durationMs, int32_t leadSeconds);

// Where the narration's text stands: it first slides up into the window by one line's height (lead), then
// scrolls (scroll) until its last NARRATION_TEXT_TAIL rows are shown.
struct NarrationTextScroll {
  int32_t lead = 0;
  int32_t scroll = 0;
  int32_t textHeight = 0;

  NarrationTextScroll(int32_t lineHeight, int32_t height) : lead(lineHeight), textHeight(height) {}
  // One pixel on.
  void Step();
  bool AtEnd() const { return lead <= 0 && scroll >= textHeight - NARRATION_TEXT_TAIL; }
  // The rows of the text bitmap (bitmapHeight high) shown now: from sourceRow, rows many, to the window's
  // row targetRow.
  void ShownRows(int32_t bitmapHeight, int32_t& sourceRow, int32_t& rows, int32_t& targetRow) const;
};

// Whether a message skips the framed intro or the lost-game video: Escape, or a left or right button press.
bool SkipsFramedVideo(const EventMessage& msg);

// The current campaign scenario's video (interlude clear) or the interlude's, with the narration.
void PlayCampaignVideo(int interlude);
// The narration while the opened video plays; returns when the narration (and its text) is over or a key
// other than F4 and F5 or a mouse button ends it.
void PlayCampaignNarration(int narration);
// A catalogue video inside the "IntroRim.pcx" frame, at (x0 + 80, 187), until it ends or the player skips it.
void PlayIntroVideo(int kind);
// The lost-game video over the whole 800-pixel area, then a fade out; unless skipped, then the music
// that plays on to its end.
void PlayLoseGameVideo();
