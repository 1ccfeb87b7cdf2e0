// What the adventure map reads of the view-world screen (the whole map at a smaller scale, opened from
// the adventure screen or by the two view spells): whether it is open and its zoom, by which the radar
// picks its view frame. The screen itself sets them while it runs.
//
// Game thread only.
#pragma once

#include <cstdint>

// The three zooms of the view-world screen.
constexpr float VIEW_WORLD_ZOOM_LARGE = 16.0f;
constexpr float VIEW_WORLD_ZOOM_MEDIUM = 11.84f;
constexpr float VIEW_WORLD_ZOOM_SMALL = 7.68f;

// Set while the view-world screen is open.
extern int32_t gViewWorldOpen;
// Its zoom while open (one of the three above).
extern float gViewWorldZoom;
