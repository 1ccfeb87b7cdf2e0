// The window the standalone start-up partners (bench/bare_gl.cpp, bench/startup_floor.cpp) show their
// picture in: the program's default window size, 1280 x 720, with an OpenGL ES 2 context on the same
// driver as the program's. Header only: each of them is a program of its own, linked with SDL alone.
#pragma once

#include <SDL.h>

struct GLWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// Opens the window, titled title, with its context made current; false (SDL's error kept) when either
// fails, with what was made closed again. SDL's video must be initialised.
inline bool OpenGLWindow(const char* title, GLWindow& out) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  out.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  out.context = out.window ? SDL_GL_CreateContext(out.window) : nullptr;
  if (out.context) return true;
  if (out.window) SDL_DestroyWindow(out.window);
  out.window = nullptr;
  return false;
}

inline void CloseGLWindow(GLWindow& w) {
  if (w.context) SDL_GL_DeleteContext(w.context);
  if (w.window) SDL_DestroyWindow(w.window);
  w = GLWindow{};
}
