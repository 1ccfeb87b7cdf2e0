/*
 * Turns a name such as "building:12" into a point a script can press, by scanning the open town
 * window's hit map twice: once to average the building's pixels and once to pick the pixel closest
 * to that average. x and y are written only when the answer is true.
 */
#include "town/townplaces.h"

#include <cstdlib>
#include <vector>

#include "game/buildings.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

// The building's pixel nearest to the middle of all its pixels (its centre, kept on the building where it
// is not convex).
bool TownScreenPlace(const std::string& name, int32_t& x, int32_t& y) {
  const std::string prefix = "building:";
  if (name.compare(0, prefix.size(), prefix) != 0 || !gpTownManager || !gpTownManager->window) return false;
  char* end = nullptr;
  const long building = strtol(name.c_str() + prefix.size(), &end, 10);
  // Needs at least one digit and nothing after the number, so "building:" and "building:5x" both
  // fail.
  if (end == name.c_str() + prefix.size() || *end || building < 0 || building >= BUILDING_COUNT) return false;
  const std::vector<uint16_t>& hit = gpTownManager->window->hitMap;
  const uint16_t code = static_cast<uint16_t>(building + 1);
  long long sumX = 0, sumY = 0, count = 0;
  for (size_t i = 0; i < hit.size(); ++i)
    if (hit[i] == code) {
      sumX += static_cast<long long>(i % TOWN_SCREEN_WIDTH);
      sumY += static_cast<long long>(i / TOWN_SCREEN_WIDTH);
      ++count;
    }
  if (count == 0) return false;
  const long long cx = sumX / count, cy = sumY / count;
  long long best = -1;
  for (size_t i = 0; i < hit.size(); ++i) {
    if (hit[i] != code) continue;
    const long long px = static_cast<long long>(i % TOWN_SCREEN_WIDTH),
                    py = static_cast<long long>(i / TOWN_SCREEN_WIDTH);
    const long long d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
    // On equal distances the first pixel in row order stays.
    if (best < 0 || d < best) {
      best = d;
      x = static_cast<int32_t>(px);
      y = static_cast<int32_t>(py);
    }
  }
  return true;
}
