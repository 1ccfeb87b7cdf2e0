// The OpenGL ES 2 entry points that the shader renderer and the compressed textures call, loaded once
// through SDL into glFunctions (each named after its GL function without the "gl" prefix).
// Loaded on the game thread at start-up with the context current; read by whoever holds the renderer
// lock (render/sdlgraph.h) afterwards.
#pragma once

#include <GLES2/gl2.h>

struct VorlixGLFunctions {
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
  PFNGLBINDTEXTUREPROC BindTexture;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLDELETETEXTURESPROC DeleteTextures;
  PFNGLDISABLEPROC Disable;
  PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray;
  PFNGLDRAWARRAYSPROC DrawArrays;
  PFNGLENABLEPROC Enable;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
  PFNGLGENTEXTURESPROC GenTextures;
  PFNGLGETATTRIBLOCATIONPROC GetAttribLocation;
  PFNGLGETERRORPROC GetError;
  PFNGLGETINTEGERVPROC GetIntegerv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLGETSTRINGPROC GetString;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLISENABLEDPROC IsEnabled;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLTEXPARAMETERFPROC TexParameterf;
  PFNGLTEXPARAMETERIPROC TexParameteri;
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLUNIFORM2FPROC Uniform2f;
  PFNGLUNIFORM3FPROC Uniform3f;
  PFNGLUNIFORM4FPROC Uniform4f;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  PFNGLUNIFORM1FPROC Uniform1f;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETACTIVEUNIFORMPROC GetActiveUniform;
  PFNGLCLEARPROC Clear;
  PFNGLCLEARCOLORPROC ClearColor;
  PFNGLCLEARDEPTHFPROC ClearDepthf;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
  PFNGLDEPTHRANGEFPROC DepthRangef;
  PFNGLDEPTHFUNCPROC DepthFunc;
  PFNGLDEPTHMASKPROC DepthMask;
  PFNGLSCISSORPROC Scissor;
  PFNGLTEXIMAGE2DPROC TexImage2D;
  PFNGLGETRENDERBUFFERPARAMETERIVPROC GetRenderbufferParameteriv;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
  bool loaded;
};

extern VorlixGLFunctions glFunctions;

// Fills glFunctions through SDL_GL_GetProcAddress; a missing entry halts with the assertion that names
// it ("glFunctions.ActiveTexture"). Answers true.
bool vorlix_loadGLFunctions();
