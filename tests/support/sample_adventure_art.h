// The sample data set's adventure-map art: what the adventure manager loads when a game's turns start.
// The terrain tiles, rivers, roads, path arrows, view corners, shroud, radar rectangle and attack frames;
// the hero bodies by class, the boats with their wakes and flags, the hero flags by owner; and the dialog
// and quick-view art that the manager keeps loaded for the run, with the window's level button.
//
// Every frame shows which sprite and frame it is and whether it is drawn mirrored: a light wedge in its
// top-left corner points right (a mirrored frame shows it top right, pointing left; a flipped one at the
// bottom), and the frame number stands in binary as dots along its lower edge. Frame names avoid the
// names the renderer cycles palettes for, so that every sheet holds one picture per frame.
#pragma once

#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Tile frames of each terrain sprite (the canned maps use frames below this).
constexpr int SAMPLE_TERRAIN_FRAMES = 40;

std::vector<SampleSprite> SampleAdventureSprites();
// The adventure map's 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleAdventureBitmaps();
// The adventure window's pictures (part of SampleAdventureBitmaps).
std::vector<SampleIndexedBitmap> SampleAdventureWindowBitmaps();
