// A small battle record for the record tests and the fuzz seeds: a hero of player 1 with two stacks
// attacking a town of player 2 on a 36-cell two-level map, defended by its garrison hero.
#pragma once

#include "adventure/battlerecords.h"
#include "game/placement.h"

BattleRecord SampleBattleRecord();
// The bounds the sample's places fit.
type_record_bounds SampleBattleRecordBounds();
