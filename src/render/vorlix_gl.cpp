/*
 * Looks up GL entry points by name through SDL and keeps them in one table for the renderer's GL
 * calls. The lookup is a single pass with no fallback, and it needs a current GL context.
 */
#include "render/vorlix_gl.h"

#include <SDL.h>

#include "base/log.h"

// Zeroed at the start, so a call made before vorlix_loadGLFunctions has run would go through a
// null pointer.
VorlixGLFunctions glFunctions = {};

// Each entry is asserted on its own so that the log names the one that is missing.
#define LOAD(name)                                                                                      \
  do {                                                                                                  \
    glFunctions.name = reinterpret_cast<decltype(glFunctions.name)>(SDL_GL_GetProcAddress("gl" #name)); \
    VORLIX_ASSERT(glFunctions.name);                                                                    \
  } while (0)

// LOAD(Clear) asks for "glClear" and casts the result to the member's own type. A new entry point
// needs both a member named this way and a line here; without the line it stays null.
bool vorlix_loadGLFunctions() {
  LOAD(ActiveTexture);
  LOAD(AttachShader);
  LOAD(BindAttribLocation);
  LOAD(BindTexture);
  LOAD(BlendFuncSeparate);
  LOAD(CompileShader);
  LOAD(CompressedTexImage2D);
  LOAD(CreateProgram);
  LOAD(CreateShader);
  LOAD(DeleteTextures);
  LOAD(Disable);
  LOAD(DisableVertexAttribArray);
  LOAD(DrawArrays);
  LOAD(Enable);
  LOAD(EnableVertexAttribArray);
  LOAD(GenTextures);
  LOAD(GetAttribLocation);
  LOAD(GetError);
  LOAD(GetIntegerv);
  LOAD(GetProgramInfoLog);
  LOAD(GetShaderInfoLog);
  LOAD(GetShaderiv);
  LOAD(GetString);
  LOAD(GetUniformLocation);
  LOAD(IsEnabled);
  LOAD(LinkProgram);
  LOAD(ShaderSource);
  LOAD(TexParameterf);
  LOAD(TexParameteri);
  LOAD(Uniform1i);
  LOAD(Uniform2f);
  LOAD(Uniform3f);
  LOAD(Uniform4f);
  LOAD(UseProgram);
  LOAD(VertexAttribPointer);
  LOAD(Uniform1f);
  LOAD(GetProgramiv);
  LOAD(GetActiveUniform);
  LOAD(Clear);
  LOAD(ClearColor);
  LOAD(ClearDepthf);
  LOAD(GenRenderbuffers);
  LOAD(BindRenderbuffer);
  LOAD(RenderbufferStorage);
  LOAD(FramebufferRenderbuffer);
  LOAD(DepthRangef);
  LOAD(DepthFunc);
  LOAD(DepthMask);
  LOAD(Scissor);
  LOAD(TexImage2D);
  LOAD(GetRenderbufferParameteriv);
  LOAD(DeleteRenderbuffers);
  // Reached only when the assertions above have passed.
  glFunctions.loaded = true;
  return true;
}

#undef LOAD
