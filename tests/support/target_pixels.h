// A render-target texture's pixels read back from GL, for the tests' pictures and the check each GL
// benchmark makes once of what it drew. Takes the renderer lock; the game thread, which holds the context.
#pragma once

#include <cstdint>
#include <vector>

class Vorlix__Texture;

// The target's pixels row by row as 32-bit words of format (SDL_PIXELFORMAT_ARGB8888 or ABGR8888); empty
// when the read fails (SDL_GetError says why).
std::vector<uint32_t> ReadTargetPixels(Vorlix__Texture* texture, uint32_t format);

// The window's picture as last presented, row by row as ARGB8888 words; empty when the read fails.
std::vector<uint32_t> ReadWindowPixels(int* width, int* height);
