// The credits: the lines of "data/credits.txt" scrolling up over the darkened main-menu backdrop, two
// pixels about every 30 ms, until the last has left the top or a key (not F4 or F5) or a mouse button
// ends the show. Game thread only.
#pragma once

#include <string>
#include <vector>

#include "render/eventmessage.h"

class font;

// The widest a credits line may be; a wider one is cut at its last character that fits.
constexpr int32_t CREDITS_WIDTH = 780;
// The shown part of the scroll: 780 x 580 at (x0 + 10, 10).
constexpr int32_t CREDITS_HEIGHT = 580;

// The display lines of a credits file's bytes: its second line (lines end at CR) split at each LF, every
// piece that ends with an LF a line (text after the last LF is not shown), each cut to CREDITS_WIDTH in
// the font. A missing (empty) or one-line file gives none.
std::vector<std::string> CreditsDisplayLines(const std::string& fileBytes, font& f);
// Whether a message ends one of the front end's shows (the credits, a campaign narration): a key other
// than F4 and F5, or a left or right button press.
bool EndsFrontEndShow(const EventMessage& msg);

// The scroll alone, over what the screen shows.
void ShowCreditsScroll();
// The credits as the main menu's Credits choice shows them: the backdrop, the scroll, the backdrop again.
void ShowCredits();
