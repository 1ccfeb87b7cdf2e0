#include "game/mapsprites.h"

#include <string>

namespace {

// The number written with the digits given (leading zeros), kept to them so a name never grows past 12
// characters.
std::string Digits(int number, int digits) {
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  std::string text = std::to_string(((number % limit) + limit) % limit);
  return std::string(static_cast<size_t>(digits) - text.size(), '0') + text;
}

}  // namespace

std::string ArtifactMapSpriteName(int artifact) {
  return "ava" + Digits(artifact, 4) + ".def";
}

std::string CreatureMapSpriteName(int creatureKind) {
  return "avwc" + Digits(creatureKind, 3) + ".def";
}

std::string TownMapSpriteName(int faction, int look) {
  static const char kLooks[3] = {'v', 'f', 'c'};
  return "avtown" + Digits(faction, 1) +
         kLooks[look >= TOWN_LOOK_VILLAGE && look <= TOWN_LOOK_CAPITOL ? look : 0] + ".def";
}

std::string ResourceMapSpriteName(int resource) {
  return "avres" + Digits(resource, 1) + ".def";
}

std::string ObstacleMapSpriteName(int terrain) {
  return "avob" + Digits(terrain, 2) + ".def";
}
