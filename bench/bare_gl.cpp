// The partner of the start-up benchmark: the least a program of ours does to show a picture. It opens SDL
// with an OpenGL ES 2 context on the same driver and window size as the program's default, clears the
// window, shows it and exits.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>

#include "gl_window.h"

int main(int, char**) {
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 1;
  }
  GLWindow window;
  if (!OpenGLWindow("bare", window)) {
    fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 1;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window.window);
  glFinish();
  CloseGLWindow(window);
  SDL_Quit();
  return 0;
}
