/*
 * Sends a message to standard error piece by piece, then also opens an SDL error box when the
 * environment points to a real display.
 */
#include "platform/messagebox.h"

#include "platform/crash.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

bool vorlix_realDisplayInUse() {
  if (getenv("ARDENT_HEADLESS")) return false;
  const char* driver = getenv("SDL_VIDEODRIVER");
  if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) return false;
  // getenv is null only for an unset variable, so one set to an empty string still counts.
  return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
}

void vorlix_showMessageBox(const char* caption, const char* text) {
  // Not stdio: this runs on failing paths, signal handlers included.
  for (const char* part : {"[", caption, "] ", text, "\n"}) vorlix_writeAll(STDERR_FILENO, part);
  // Comes last, so the text is already out if the box blocks or fails.
  if (vorlix_realDisplayInUse()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
