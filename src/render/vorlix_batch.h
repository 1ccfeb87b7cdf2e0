// The depth-sorted draw batch. The adventure map draws thousands of small quads from a few sheet pages:
// while a batch is open on a target, every vorlix_drawTexture (render/vorlix_shader.h) is queued instead
// of drawn. At the end of each drawing pass the queue is sorted by texture, so that each page is bound
// once, and drawn; in a depth-tested pass every element carries a depth from its place in the queue, so
// that of two overlapping quads the later-queued one stays in front whatever order they are drawn in.
//
// Calling order (the adventure map's drawing): vorlix_beginLayeredRendering; for each pass: set or clear
// vorlix_batch.depth, set vorlix_batch.idx to 0, queue the pass's draws, vorlix_flushLayeredRendering,
// and after a depth pass advance vorlix_batch.currZLayer and zero vorlix_batch.count;
// vorlix_endLayeredRendering.
//
// The renderer lock (render/sdlgraph.h): vorlix_beginLayeredRendering takes it and
// vorlix_endLayeredRendering releases it, and nothing else does in between: the batch holds it from
// begin to end (the present step on the timer thread waits until the map frame is whole), so the draws
// queued meanwhile must not take it (vorlix_drawSheetFrame does not while the batch is open), and the
// caller must not hold it at begin nor release it before end.
//
// Game thread only; the state below is the game thread's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class Vorlix__Texture;
struct Vorlix__DrawOptions;

// One queued quad.
struct VorlixBatchElement {
  int32_t idx = 0;  // its place in the pass
  uint32_t program = 0;
  Vorlix__Texture* texture = nullptr;
  SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
  float positions[4][2] = {};  // normalised: right-top, left-top, right-bottom, left-bottom
  float texCoords[4][2] = {};
  float colours[4][4] = {};
  uint8_t layerHint = 0;  // the texture's layer hint is 1: drawn after every element without it
};

// The elements a run's vertex array holds: a longer run of one texture is drawn in several calls.
constexpr int32_t VORLIX_BATCH_RUN_ELEMENTS = 4096;
constexpr int32_t VORLIX_BATCH_START_CAPACITY = 1000;

struct Vorlix__Batch {
  bool layered = false;  // draws are queued
  bool depth = false;    // the current pass is depth-tested
  // Each quad split along the diagonal a single draw splits it on (vorlix_drawTexture's strip), so that
  // a batch of scaled copies samples exactly the texels the same copies drawn one by one would.
  bool stripCorners = false;
  std::vector<VorlixBatchElement> elements;
  int32_t capacity = VORLIX_BATCH_START_CAPACITY;  // doubled whenever full
  int32_t count = 0;
  int32_t idx = 0;  // the next element's place
  int32_t currZLayer = 0;
  Vorlix__Texture* lastTexture = nullptr;
  uint32_t lastProgram = 0;
  uint32_t depthBufferId = 0;
  int32_t depthBufferSize = 0;                          // 2 to the power of the depth bits
  int32_t depthBufferWidth = 0, depthBufferHeight = 0;  // the size the first pass makes it
  std::vector<float> runVertices;
  // The caller's pass counter (cleared at begin), and what the last flush did.
  int32_t passes = 0;
  int32_t lastFlushRuns = 0;
  int32_t lastFlushDrawCalls = 0;
};
extern Vorlix__Batch vorlix_batch;

// Makes the depth renderbuffer (DEPTH_COMPONENT16 of that size; one made before is deleted) and sets
// depthBufferSize from its depth bits; none halts. Under the renderer lock.
void vorlix_createDepthBuffer(int width, int height);
// The size of the depth buffer the first pass makes when none was made (InitGraphics gives the HD screen
// size): a depth buffer as large as the screen is memory the driver fills, which most screens never use.
void vorlix_setDepthBufferSize(int width, int height);
// Deletes it (ShutdownGraphics, under the renderer lock).
void vorlix_deleteDepthBuffer();

// Opens the batch on target (whose size must be the depth buffer's): takes the renderer lock, makes the
// depth buffer when there is none yet, clears it to 1.
void vorlix_beginLayeredRendering(Vorlix__Texture* target);
// Queues a draw (vorlix_drawTexture's arguments); only textured draws of TEX_SHADER are accepted, any
// other halts. The global colour mode does not apply.
void vorlix_queueDraw(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect,
                      const Vorlix__DrawOptions* options, bool mirrorX, bool mirrorY, bool quarterTurn);
// Draws the queue sorted (vorlix_compareBatchElements), one bind and as few calls as the run's vertex
// array allows per run of one texture, and empties it. Nothing at all when the queue is empty.
void vorlix_flushLayeredRendering();
// Closes the batch: restores the GL state and releases the renderer lock.
void vorlix_endLayeredRendering();

// The depth of an element in the flush of count elements: layer currZLayer's half of the depth range,
// divided evenly among the elements; later elements and later layers are nearer (smaller).
float vorlix_computeElementDepth(const VorlixBatchElement* src);
// The sort order, a strict weak order: elements without the layer hint first, then by texture, then by
// their place in the pass.
bool vorlix_compareBatchElements(const VorlixBatchElement* a, const VorlixBatchElement* b);
