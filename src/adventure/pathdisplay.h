// The path display: the selected hero's route drawn over the map as a chain of arrows with a cross at the
// destination (frames of "adag.def", words of the adventure manager's path overlay), arrows beyond the
// day's points 25 frames further on, and the move-hero button enabled while a step is reachable today.
// The manager's operations are in pathdisplay.cpp (advManager::ShowPath, ClearPath,
// SearchPathForSelectedHero, RefreshPathAfterChange). Game thread only.
#pragma once

#include <cstdint>

// The arrow frame (less 1) of a route cell, by 8 x the next step's direction + this step's direction.
extern const uint8_t kPathArrowTable[64];
// The overlay word of a route cell: 1 for the destination, else 2 + the arrow frame; 25 more when the
// day's points do not reach it.
constexpr uint16_t PATH_WORD_DESTINATION = 1;
constexpr uint16_t PATH_WORD_NOT_TODAY = 25;
uint16_t PathOverlayWord(int direction, int nextDirection, bool destination, bool reachableToday);

// The move-hero button (widget 7 of the adventure window).
constexpr int32_t ADV_WIDGET_MOVE_HERO = 7;
