// What no start-up to the main menu can leave out, as a program of its own beside the bare one
// (bench/bare_gl.cpp), to read the start-up's figures against: the same libraries as the game, its
// audio device opened and closed with the game's settings, the two full-screen HD render targets of the
// 2x screen (the picture drawn into and the one shown), the main menu's backdrop decoded and uploaded
// into the middle of the drawn picture (the game keeps no texture of the backdrop's own), and one scaled,
// filtered draw of the shown picture into the window: the driver's first shaded draw.
// Run in a folder holding the sample data set.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "gl_window.h"

namespace {

// The game's screen at the 2x factor for a 1280 x 720 window: 1066 x 600 game pixels, doubled.
constexpr int kScreenW = 2132, kScreenH = 1200;

GLuint Shader(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

GLuint CopyProgram() {
  GLuint program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER,
                                 "attribute vec2 p; attribute vec2 t; varying vec2 v;\n"
                                 "void main() { v = t; gl_Position = vec4(p, 0.0, 1.0); }"));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER,
                                 "precision mediump float; varying vec2 v; uniform sampler2D s;\n"
                                 "void main() { gl_FragColor = texture2D(s, v); }"));
  glBindAttribLocation(program, 0, "p");
  glBindAttribLocation(program, 1, "t");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? program : 0;
}

// A render target cleared to black, as the game makes its two HD pictures.
GLuint Target(int w, int h) {
  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return texture;
}

int Fail(const char* what) {
  fprintf(stderr, "floor: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return Fail("SDL_Init");
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1 << 10) != 0) return Fail("Mix_OpenAudio");
  GLWindow window;
  if (!OpenGLWindow("floor", window)) return Fail("no GL context");
  const GLuint drawn = Target(kScreenW, kScreenH);
  const GLuint shown = Target(kScreenW, kScreenH);

  SDL_Surface* backdrop = IMG_Load("data/bitmaps/credits_HD_x2.png");
  if (!backdrop) return Fail("credits_HD_x2.png");
  // Bytes R, G, B, A as they lie (the sample's picture already is so) go up without a converted copy.
  SDL_Surface* rgba = backdrop->format->format == SDL_PIXELFORMAT_ABGR8888
                          ? backdrop
                          : SDL_ConvertSurfaceFormat(backdrop, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return Fail("the backdrop's conversion");
  if (rgba->w > kScreenW || rgba->h > kScreenH) return Fail("the backdrop's size");
  glBindTexture(GL_TEXTURE_2D, drawn);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, (kScreenW - rgba->w) / 2, 0, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba->pixels);
  if (rgba != backdrop) SDL_FreeSurface(rgba);
  SDL_FreeSurface(backdrop);

  const GLuint program = CopyProgram();
  if (!program) return Fail("the copy program");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window.window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glBindTexture(GL_TEXTURE_2D, shown);
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1}, texels[8] = {0, 1, 1, 1, 0, 0, 1, 0};
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texels);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(window.window);
  glFinish();

  CloseGLWindow(window);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
