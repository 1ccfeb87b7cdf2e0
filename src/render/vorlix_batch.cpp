/*
 * Stores textured quads as ready-made corners, then turns them into interleaved triangle vertices
 * and sends them to GL in runs that share a texture. Queueing settles the program, blend mode and
 * colour; depth is worked out only at the flush, because it needs the final count. The functions
 * share vorlix_batch and GL state, so begin must come first: it sizes the element vector, prepares
 * the depth buffer and enables the vertex slots that the flush fills.
 */
#include "render/vorlix_batch.h"

#include <algorithm>

#include "base/log.h"
#include "render/sdlgraph.h"
#include "render/vorlix_gl.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

Vorlix__Batch vorlix_batch;

namespace {

// The slots are fixed numbers, not looked up per program, so a program used here must have its
// attributes bound to the same numbers before it is linked.
constexpr GLuint kVertexSlot = 10;
constexpr GLuint kTexCoordSlot = 11;
constexpr GLuint kColorSlot = 12;
// Two triangles of the corners right-top, left-top, right-bottom, left-bottom.
constexpr int kCornerOrder[6] = {0, 1, 3, 0, 3, 2};
// The same corners as the two triangles of a strip, as a single draw makes them (vorlix_drawTexture).
constexpr int kStripCornerOrder[6] = {0, 1, 2, 2, 1, 3};
// Position x, y, z, two texture coordinates and four colour values make 9; without depth, z drops
// out and 8 are used.
constexpr int kMaxFloatsPerVertex = 9;

}  // namespace

void vorlix_createDepthBuffer(int width, int height) {
  vorlix_deleteDepthBuffer();
  GLint previous = 0;
  glFunctions.GetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
  GLuint id = 0;
  glFunctions.GenRenderbuffers(1, &id);
  glFunctions.BindRenderbuffer(GL_RENDERBUFFER, id);
  glFunctions.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
  GLint bits = 0;
  glFunctions.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &bits);
  glFunctions.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
  vorlix_batch.depthBufferId = id;
  // A buffer without depth bits has no depth to give: 2^0 would pass for one.
  const int32_t depthBufferSize = bits > 0 && bits < 31 ? 1 << bits : 0;
  // 16 depth bits give 65536, half of which, 32768, is the element limit of one layer.
  vorlix_batch.depthBufferSize = depthBufferSize;
  VORLIX_ASSERT(depthBufferSize > 0);
}

void vorlix_setDepthBufferSize(int width, int height) {
  vorlix_batch.depthBufferWidth = width;
  vorlix_batch.depthBufferHeight = height;
}

void vorlix_deleteDepthBuffer() {
  if (vorlix_batch.depthBufferId != 0) glFunctions.DeleteRenderbuffers(1, &vorlix_batch.depthBufferId);
  vorlix_batch.depthBufferId = 0;
  vorlix_batch.depthBufferSize = 0;
}

void vorlix_beginLayeredRendering(Vorlix__Texture* target) {
  Vorlix__Batch& b = vorlix_batch;
  // vorlix_queueDraw writes by index instead of appending, so the vector must already hold
  // capacity elements.
  b.elements.resize(static_cast<size_t>(b.capacity));
  // The run's vertex array is made once and kept.
  if (b.runVertices.empty())
    b.runVertices.assign(static_cast<size_t>(VORLIX_BATCH_RUN_ELEMENTS) * 6 * kMaxFloatsPerVertex, 0.0f);
  b.count = 0;
  b.idx = 0;
  vorlix_lockRenderer();
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  b.layered = true;
  if (b.depthBufferId == 0) vorlix_createDepthBuffer(b.depthBufferWidth, b.depthBufferHeight);
  // Saves the blend state, as every series of draws does, and attaches the depth buffer.
  vorlix_setRenderTarget(target, b.depthBufferId);
  // Clear obeys the depth mask, which the end of an earlier batch turns off; without this line the
  // old depths would remain.
  glFunctions.DepthMask(GL_TRUE);
  // The first element of layer 0 gets depth 1, equal to the cleared value, and would fail under
  // GL_LESS.
  glFunctions.DepthFunc(GL_LEQUAL);
  glFunctions.DepthRangef(0.0f, 1.0f);
  glFunctions.ClearDepthf(1.0f);
  glFunctions.Clear(GL_DEPTH_BUFFER_BIT);
  b.lastTexture = nullptr;
  b.lastProgram = 0;
  b.currZLayer = 0;
  b.passes = 0;
  glFunctions.EnableVertexAttribArray(kVertexSlot);
  glFunctions.EnableVertexAttribArray(kTexCoordSlot);
  glFunctions.EnableVertexAttribArray(kColorSlot);
}

void vorlix_queueDraw(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect,
                      const Vorlix__DrawOptions* options, bool mirrorX, bool mirrorY, bool quarterTurn) {
  Vorlix__Batch& b = vorlix_batch;
  Vorlix__DrawOptions defaults;
  if (!options) options = &defaults;
  int code = options->programFlags;
  // A texture whose channel order differs from the target's takes the BGR program; with no target
  // set, order 1 is assumed.
  if (code < 4096 && src &&
      src->channelOrder != (vorlix_getShaderTarget() ? vorlix_getShaderTarget()->channelOrder : 1))
    code |= PROGRAM_BGR;
  if (!src || (code != TEX_SHADER && code != TEX_BGR_SHADER)) {
    vorlix_logMessage(3, "vorlix_queueDraw: program %d can't be queued\n", code);
    VORLIX_HALT();
  }
  // Grows before e is taken, because resize may move the elements: 1000 places become 2000.
  if (b.count == b.capacity) {
    b.capacity *= 2;
    b.elements.resize(static_cast<size_t>(b.capacity));
  }
  VorlixBatchElement& e = b.elements[static_cast<size_t>(b.count++)];
  e.idx = b.idx++;
  e.texture = src;
  e.blendMode = src->getBlendMode();
  e.layerHint = src->layerHint == 1 ? 1 : 0;
  // The depth flag picks the program here and the vertex layout at the flush, so it must not
  // change while elements are queued.
  if (b.depth) {
    e.program = vorlix_getProgram(code == TEX_SHADER ? TEX_Z_SHADER : TEX_BGR_Z_SHADER);
  } else {
    e.program = vorlix_getProgram(code);
  }
  float positions[8], texCoords[8], colour[4];
  vorlix_quadCorners(src, srcRect, dstRect, mirrorX, mirrorY, quarterTurn, positions, texCoords);
  vorlix_quadColour(src, options->alpha, colour);
  for (int corner = 0; corner < 4; ++corner) {
    e.positions[corner][0] = positions[corner * 2];
    e.positions[corner][1] = positions[corner * 2 + 1];
    e.texCoords[corner][0] = texCoords[corner * 2];
    e.texCoords[corner][1] = texCoords[corner * 2 + 1];
    for (int c = 0; c < 4; ++c) e.colours[corner][c] = colour[c];
  }
}

float vorlix_computeElementDepth(const VorlixBatchElement* src) {
  const Vorlix__Batch& b = vorlix_batch;
  const int32_t maxElementsPerLayer = b.depthBufferSize / 2;
  const float zPerElements = static_cast<float>(maxElementsPerLayer) / static_cast<float>(b.count);
  VORLIX_ASSERT(src->idx < maxElementsPerLayer);
  const float d =
      static_cast<float>(b.currZLayer * maxElementsPerLayer) + static_cast<float>(src->idx) * zPerElements;
  VORLIX_ASSERT_TEXT(d < static_cast<float>(b.depthBufferSize),
                     "((currZLayer*maxElementsPerLayer) + src->idx*zPerElements) < depthBufferSize");
  const float z = 1.0f - d / static_cast<float>(b.depthBufferSize);
  VORLIX_ASSERT(z >= 0.0 && z <= 1.0);
  return z;
}

void vorlix_flushLayeredRendering() {
  Vorlix__Batch& b = vorlix_batch;
  b.lastFlushRuns = 0;
  b.lastFlushDrawCalls = 0;
  if (b.count == 0) return;
  std::vector<const VorlixBatchElement*> sorted(static_cast<size_t>(b.count));
  for (int32_t i = 0; i < b.count; ++i) sorted[static_cast<size_t>(i)] = &b.elements[static_cast<size_t>(i)];
  std::sort(sorted.begin(), sorted.end(), vorlix_compareBatchElements);
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  VORLIX_ASSERT_TEXT(vorlix_shaderRenderingActive(), "rendering_shader");
  glFunctions.ActiveTexture(GL_TEXTURE0);
  if (b.depth) {
    glFunctions.DepthMask(GL_TRUE);
    glFunctions.Enable(GL_DEPTH_TEST);
  } else {
    // Without the depth test, overlaps follow the sorted order, so queue order holds only among
    // quads of one texture, and the stored depths stay untouched.
    glFunctions.DepthMask(GL_FALSE);
    glFunctions.Disable(GL_DEPTH_TEST);
  }
  const GLuint programZ = vorlix_getProgram(TEX_Z_SHADER), programBgrZ = vorlix_getProgram(TEX_BGR_Z_SHADER);
  const GLuint programTex = vorlix_getProgram(TEX_SHADER), programBgr = vorlix_getProgram(TEX_BGR_SHADER);
  const int floatsPerVertex = b.depth ? 9 : 8;
  for (auto it1 = sorted.begin(); it1 != sorted.end();) {
    auto runEnd = it1;
    while (runEnd != sorted.end() && (*runEnd)->texture == (*it1)->texture) ++runEnd;
    ++b.lastFlushRuns;
    (*it1)->texture->bind();
    // The first element's blend mode and program serve the whole run, so queued elements of one
    // texture must agree on both.
    vorlix_applyBlendMode((*it1)->blendMode);
    if (b.depth) {
      VORLIX_ASSERT_TEXT((*it1)->program == programZ || (*it1)->program == programBgrZ,
                         "(*it1)->program == program_TEX_Z || (*it1)->program == program_TEX_BGR_Z");
    } else {
      VORLIX_ASSERT_TEXT((*it1)->program == programTex || (*it1)->program == programBgr,
                         "(*it1)->program == program_TEX || (*it1)->program == program_TEX_BGR");
    }
    glFunctions.UseProgram((*it1)->program);
    vorlix_setUniformSampler((*it1)->program, "texSampler");
    b.lastTexture = (*it1)->texture;
    b.lastProgram = (*it1)->program;
    // A run longer than the vertex array is drawn a chunk at a time.
    while (it1 != runEnd) {
      // A run of 10000 elements takes three calls, of 4096, 4096 and 1808.
      const auto chunk = std::min<ptrdiff_t>(runEnd - it1, VORLIX_BATCH_RUN_ELEMENTS);
      float* v = b.runVertices.data();
      for (ptrdiff_t i = 0; i < chunk; ++i) {
        const VorlixBatchElement* e = it1[i];
        const float z = b.depth ? vorlix_computeElementDepth(e) : 0.0f;
        for (int corner : b.stripCorners ? kStripCornerOrder : kCornerOrder) {
          *v++ = e->positions[corner][0];
          *v++ = e->positions[corner][1];
          if (b.depth) *v++ = z;
          *v++ = e->texCoords[corner][0];
          *v++ = e->texCoords[corner][1];
          for (int c = 0; c < 4; ++c) *v++ = e->colours[corner][c];
        }
      }
      const GLsizei stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
      const float* base = b.runVertices.data();
      // These point into client memory, which DrawArrays reads during the call, so the next chunk
      // may overwrite it; no buffer may be bound to GL_ARRAY_BUFFER. With depth the parts start at
      // floats 0, 3 and 5, otherwise at 0, 2 and 4.
      glFunctions.VertexAttribPointer(kVertexSlot, b.depth ? 3 : 2, GL_FLOAT, GL_FALSE, stride, base);
      glFunctions.VertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, stride, base + (b.depth ? 3 : 2));
      glFunctions.VertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, stride, base + (b.depth ? 5 : 4));
      glFunctions.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(chunk * 6));
      ++b.lastFlushDrawCalls;
      it1 += chunk;
    }
  }
  b.count = 0;
}

// Draws nothing: elements still queued are dropped by the next begin, so the last flush must come
// before this.
void vorlix_endLayeredRendering() {
  Vorlix__Batch& b = vorlix_batch;
  glFunctions.DisableVertexAttribArray(kVertexSlot);
  glFunctions.DisableVertexAttribArray(kTexCoordSlot);
  glFunctions.DisableVertexAttribArray(kColorSlot);
  glFunctions.DepthMask(GL_FALSE);
  glFunctions.Disable(GL_DEPTH_TEST);
  vorlix_endShaderRendering();
  b.layered = false;
  b.lastTexture = nullptr;
  b.lastProgram = 0;
  // Comes last, since another thread may use GL once the lock is free.
  vorlix_unlockRenderer();
}
