// What a mine of each resource (0 wood .. 6 gold) yields its owner a day.
#pragma once

#include <cstdint>

// 0 for a resource outside 0..6.
int32_t MineDailyOutput(int resource);
