// The sample data set's map-object sprites: a DEF (with its HD sheets, through the sample sprites) for the
// template of every canned map and for every look a new game gives an object (each artifact, wandering
// monster, town of a faction and its three looks, resource and obstacle of a terrain), since a template's
// sprite is obtained by its name whenever a map or a saved game is read with the sprite archives open.
// Each is a token of the template's size in cells, 32 x 32 pixels a cell; creatures and monsters bob in
// two frames (their templates animate), the others stand still in one.
#pragma once

#include <string>
#include <vector>

#include "support/sample_sprites.h"

std::vector<SampleSprite> SampleMapSprites();
// The HD flag table's lines ("data/spriteFlagsInfo.txt") for the frames of the sprites whose objects
// show their owner's flag (mines, dwellings, towns and the other owned kinds): one flag each.
std::string SampleMapSpriteFlags();
