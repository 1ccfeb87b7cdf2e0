/*
 * Copies colours from shared palettes into a picture's own, either one player's range or a whole
 * named palette. The sprite functions check their arguments and then use the two copying
 * functions, which answer false before writing anything when the source is not there.
 */
#include "render/playerpalette.h"

#include <cstring>
#include <memory>

#include "render/bitmaphd.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/resourcemanager.h"

bool ApplyPlayerColours(int32_t colour, TPalette16* palette16, TPalette24* palette24) {
  // The colour comes from outside data (a map's owner, a network message): never an index past the
  // eight ranges.
  if (colour < 0 || colour >= PLAYER_COLOUR_COUNT) return false;
  // Owned here, so it is freed on every return.
  const std::unique_ptr<TPalette24> players(ResourceManager::GetPlayerPalette());
  if (!players) return false;
  const TPalette16 converted(*players);
  // Colour 3 starts at entry 96, so entries 96 to 127 land in 224 to 255.
  const int first = colour * PLAYER_PALETTE_ENTRIES;
  for (int i = 0; i < PLAYER_PALETTE_ENTRIES; ++i) {
    if (palette16) palette16->colors[PLAYER_PALETTE_FIRST_ENTRY + i] = converted.colors[first + i];
    if (palette24) memcpy(palette24->colors[PLAYER_PALETTE_FIRST_ENTRY + i], players->colors[first + i], 3);
  }
  return true;
}

bool CopyNamedPalette(const char* name, uint16_t* colours) {
  if (!name) return false;
  TPalette16* found = ResourceManager::GetPalette(name);
  if (!found) return false;
  memcpy(colours, found->colors, sizeof found->colors);
  // Released only after the copy, since found->colors is read until then.
  ResourceManager::Release(found);
  return true;
}

void SetSpritePalette(CSprite* sprite, const char* name) {
  uint16_t colours[PALETTE_COLOURS];
  // The buffer is uninitialised until the copy succeeds, so a failed lookup must not reach the
  // sprite.
  if (sprite && CopyNamedPalette(name, colours)) sprite->SetPalette16(colours);
}

void SetSpritePlayerColour(CSprite* sprite, int32_t colour) {
  if (!sprite || colour < 0 || colour >= PLAYER_COLOUR_COUNT) return;
  sprite->SelectPlayerColour(colour);
  ApplyPlayerColours(colour, sprite->palette16, sprite->palette24);
}
