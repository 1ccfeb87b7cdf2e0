// Known hero and town records for the saved-form tests and the fuzz seeds: every field holds a value of
// its own, valid against SampleRecordBounds(), so a field written to or read from a wrong place shows.
#pragma once

#include "game/hero.h"
#include "game/town.h"

// A 36 x 36 map with two levels and four towns.
type_record_bounds SampleRecordBounds();
type_hero MakeSampleHero();
type_town MakeSampleTown();
