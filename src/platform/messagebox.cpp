#include "platform/messagebox.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool vorlix_realDisplayInUse() {
  if (getenv("ARDENT_HEADLESS")) return false;
  const char* driver = getenv("SDL_VIDEODRIVER");
  if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) return false;
  return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
}

void vorlix_showMessageBox(const char* caption, const char* text) {
  // write(2) rather than stdio: this runs on failing paths, signal handlers included.
  const char* parts[] = {"[", caption, "] ", text, "\n"};
  for (const char* part : parts) {
    size_t left = strlen(part);
    while (left > 0) {
      ssize_t n = write(STDERR_FILENO, part, left);
      if (n <= 0) break;
      part += n;
      left -= static_cast<size_t>(n);
    }
  }
  if (vorlix_realDisplayInUse()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
