/*
 * Turns a name like "cell:12,7" into the middle of that map cell, failing when it lies outside the
 * view.
 */
#include "adventure/mapplaces.h"

#include <cstdio>

#include "adventure/advmgr.h"
#include "game/position.h"
#include "render/sdlgraph.h"

bool MapCellPlace(const std::string& name, int32_t& x, int32_t& y) {
  advManager* manager = gpAdvManager;
  if (!manager || !manager->window) return false;
  int column = 0, row = 0, used = 0;
  // %n is not counted in the result; comparing it with the length rejects trailing text, as in
  // "cell:3,4x".
  if (std::sscanf(name.c_str(), "cell:%d,%d%n", &column, &row, &used) != 2 ||
      used != static_cast<int>(name.size()))
    return false;
  const uint32_t origin = manager->viewOrigin.load();
  // The inverse of the map view's cell under a point: 32-pixel cells from 8 pixels in.
  const int32_t screenX = 8 + (column - PositionX(origin)) * 32 + 16;
  const int32_t screenY = 8 + (row - PositionY(origin)) * 32 + 16;
  if (!manager->IsPointInMapView(screenX, screenY)) return false;
  // Shifted only after the view test; a width of 1000 takes off 100.
  x = screenX - (vorlix_getEnlargedWidth() - 800) / 2;
  y = screenY;
  return true;
}
