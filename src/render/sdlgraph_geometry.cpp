// The geometry of the widened screen: pure functions of the window size, HD factor and texture limit.
#include <algorithm>

#include "base/log.h"
#include "base/port_config.h"
#include "render/sdlgraph.h"

VorlixScreenGeometry vorlix_computeScreenGeometry(uint32_t windowWidth, uint32_t windowHeight, int hdFactor,
                                                  int maxTextureWidth) {
  VorlixScreenGeometry g;
  g.windowWidth = static_cast<int>(windowWidth);
  g.windowHeight = static_cast<int>(windowHeight);
  const float width = static_cast<float>(windowWidth);
  const float height = static_cast<float>(windowHeight);
  const float ratioH = height / static_cast<float>(ORIGINAL_SCREEN_HEIGHT);
  const float ratioW = width / static_cast<float>(ORIGINAL_SCREEN_WIDTH);
  vorlix_logMessage(3, "ratioW: %.4f\n", ratioW);
  vorlix_logMessage(3, "ratioH: %.4f\n", ratioH);
  vorlix_logMessage(3, "originalRatio: %.4f\n", 4.0f / 3.0f);
  int targetGameWidth = static_cast<int>(width / ratioH) & ~1;
  vorlix_logMessage(3, "targetGameWidth: %i\n", targetGameWidth);
  if (targetGameWidth < ORIGINAL_SCREEN_WIDTH) {
    targetGameWidth = ORIGINAL_SCREEN_WIDTH;
    vorlix_logMessage(3, "*targetGameWidth: %i\n", targetGameWidth);
  } else if (hdFactor * targetGameWidth > maxTextureWidth) {
    targetGameWidth = (maxTextureWidth / hdFactor) & ~1;
    VORLIX_ASSERT(targetGameWidth >= ORIGINAL_SCREEN_WIDTH);
    vorlix_logMessage(3, "*targetGameWidth: %i\n", targetGameWidth);
  }
  g.enlargedWidth = targetGameWidth;
  if (g.enlargedWidth == ORIGINAL_SCREEN_WIDTH) {
    // Bars only for a window narrower than 4:3; a wider one (the texture limit cut the width to 800)
    // gets the picture stretched across it instead of a negative bar.
    g.letterboxTop = std::max(0, static_cast<int>((height - width / 1.3333334f) * 0.5f));
  }
  return g;
}

SDL_Rect vorlix_pictureRect(const VorlixScreenGeometry& g) {
  return SDL_Rect{0, g.letterboxTop, g.windowWidth, g.windowHeight - 2 * g.letterboxTop};
}

SDL_Rect vorlix_gameRectToWindow(const VorlixScreenGeometry& g, int x, int y, int w, int h) {
  const float scaleX = static_cast<float>(g.windowWidth) / static_cast<float>(g.enlargedWidth);
  const float scaleY = static_cast<float>(g.windowHeight - 2 * g.letterboxTop) / ORIGINAL_SCREEN_HEIGHT;
  return SDL_Rect{static_cast<int>(x * scaleX), static_cast<int>(y * scaleY) + g.letterboxTop,
                  static_cast<int>(w * scaleX), static_cast<int>(h * scaleY)};
}

void vorlix_mapWindowToGame(const VorlixScreenGeometry& g, int windowX, int windowY, int* gameX, int* gameY) {
  const int enlargedWidth = g.enlargedWidth;
  windowX = std::clamp(windowX, 0, g.windowWidth);
  windowY = std::clamp(windowY, 0, g.windowHeight);
  const int pictureHeight = g.windowHeight - 2 * g.letterboxTop;
  if (g.windowWidth <= 0 || pictureHeight <= 0) {
    *gameX = *gameY = 0;
    return;
  }
  // Whole-number arithmetic: the single-precision quotient times the coordinate falls short of the edge
  // for many window sizes (the window's right edge would map to one column before the screen's).
  *gameX = static_cast<int>(static_cast<int64_t>(enlargedWidth) * windowX / g.windowWidth);
  // A point on a bar belongs to the picture's nearest row.
  const int intoPicture = std::clamp(windowY - g.letterboxTop, 0, pictureHeight);
  *gameY = static_cast<int>(static_cast<int64_t>(ORIGINAL_SCREEN_HEIGHT) * intoPicture / pictureHeight);
  VORLIX_ASSERT(*gameX >= 0 && *gameX <= enlargedWidth);
  VORLIX_ASSERT(*gameY >= 0 && *gameY <= ORIGINAL_SCREEN_HEIGHT);
}
