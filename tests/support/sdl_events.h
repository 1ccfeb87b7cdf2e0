// SDL events as the platform would deliver them, for scripted input into the event timer and the input
// manager (tests and tools).
#pragma once

#include <SDL.h>

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE);
SDL_Event MouseMotion(Sint32 x, Sint32 y);
SDL_Event MouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y);
SDL_Event MouseWheel(Sint32 amount);
SDL_Event WindowEvent(Uint8 event);
SDL_Event PlainEvent(Uint32 type);
