/*
 * Fills in single SDL events by value, each zeroed first so that fields not set here, such as
 * timestamps and window ids, read as 0; nothing is put in SDL's queue.
 */
#include "support/sdl_events.h"

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  // Depends on SDL's current key map: a key that the map lacks gets SDL_SCANCODE_UNKNOWN.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event MouseMotion(Sint32 x, Sint32 y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  // Follows the type, so anything but SDL_MOUSEBUTTONDOWN reads as released.
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event MouseWheel(Sint32 amount) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = amount;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return event;
}

SDL_Event WindowEvent(Uint8 windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  return event;
}

SDL_Event PlainEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}
