// Map cells compared field by field, for the cross-checks of the map's readers and of stamping.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/map.h"

// Whether the cells are the same in every field (terrain, river, road, flags, the object the cell stands
// for) and in every covering entry; the first difference names the cell, the field and both values.
::testing::AssertionResult SameCells(const std::vector<type_map_cell>& expected,
                                     const std::vector<type_map_cell>& actual);
