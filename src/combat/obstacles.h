// The battlefield's obstacle kinds and obstacle groups, and the obstacle record of a placed obstacle.
// The tables are compiled in and never change. Game thread only.
#pragma once

#include <cstdint>

class CSprite;

constexpr int OBSTACLE_KIND_COUNT = 61;  // the kinds drawn at random, 0..60
constexpr int OBSTACLE_LAND_MINE = 61;   // the hidden mine of a siege, of the same form
constexpr int OBSTACLE_GROUP_COUNT = 29;
constexpr int OBSTACLE_GROUP_MAX_HEXES = 25;
constexpr int OBSTACLE_MAX_HEXES = 8;

// Terrain bits beyond the nine terrains 0..8.
enum : int { TERRAIN_BIT_BEACH = 12, TERRAIN_BIT_MAGIC_PLAINS = 13, TERRAIN_BIT_CURSED_GROUND = 14 };

struct type_obstacle_kind {
  uint32_t terrains;  // bit t allows terrain bit t
  uint8_t rowsUp;     // rows it reaches up from its base row
  uint8_t width;      // in columns
  uint8_t hexCount;
  uint8_t flat;                        // lies on the ground: drawn before everything that stands
  int8_t offsets[OBSTACLE_MAX_HEXES];  // from a base hex in an even row
  const char* sprite;
};

struct type_obstacle_group {
  uint32_t terrains;
  int16_t pictureX;
  int16_t pictureY;
  int16_t hexes[OBSTACLE_GROUP_MAX_HEXES + 1];  // ended by -1
};

// Kinds 0..60 and the land mine (61).
extern const type_obstacle_kind gObstacleKinds[OBSTACLE_KIND_COUNT + 1];
extern const type_obstacle_group gObstacleGroups[OBSTACLE_GROUP_COUNT];

// The hex that an offset of a kind names from a base hex: an offset hex that falls into an even row
// from a base in an odd row is one less. -1 when it lies off the field.
int ObstacleOffsetHex(int base, int offset);
// Hexes of a group before its -1, at most OBSTACLE_GROUP_MAX_HEXES.
int ObstacleGroupHexCount(const type_obstacle_group& group);

// An obstacle on the field: its index is its place in the combat manager's vector; a removed one keeps
// its record with no sprite and no hexes.
struct type_obstacle {
  CSprite* sprite = nullptr;
  const type_obstacle_kind* kind = nullptr;
  uint8_t baseHex = 0;
  uint8_t ownerSide = 255;  // 0 or 1, 255 none
  uint8_t visible = 1;      // 0 for a hidden mine
  int32_t strength = 0;
  int32_t roundsLeft = 0;  // 0 permanent
  int32_t endAnimation = -1;
};
