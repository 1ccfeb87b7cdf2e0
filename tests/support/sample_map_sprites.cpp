#include "support/sample_map_sprites.h"

#include <algorithm>
#include <set>
#include <string>

#include "adventure/mapview_rules.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/map.h"
#include "game/mapsprites.h"
#include "support/sample_bitmaps.h"
#include "support/hd_text_writer.h"
#include "support/sample_maps.h"

namespace {

constexpr int kCell = 32;
constexpr uint32_t kMapObjectType = 67;
constexpr int kMapObjectFormat = 3;

bool Bobs(uint32_t kind) {
  return kind == OBJECT_KIND_MONSTER || (kind >= 71 && kind <= 75) || (kind >= 162 && kind <= 164);
}

// A rounded block inset from the cells' edges, lit from the top, crossed by diagonal bands that the
// second frame moves on; a selection ring (code 5) and a shadow (code 4) to the lower right.
Canvas8 Token(int width, int height, uint8_t ramp, int seed, int frame) {
  const int w = width * kCell, h = height * kCell;
  Canvas8 c(w, h);
  const int inset = 4, round = 5;
  for (int y = inset; y < h - inset - 2; ++y)
    for (int x = inset; x < w - inset - 2; ++x) {
      const int dx = std::min(x - inset, w - inset - 3 - x), dy = std::min(y - inset, h - inset - 3 - y);
      if (dx < round && dy < round && (round - dx) * (round - dx) + (round - dy) * (round - dy) > round * round)
        continue;
      const bool band = (x + y + seed * 3 + frame * 4) / 6 % 2 == 0;
      c.Set(x, y, ArtShade(ramp, 6 + (h - y) * 8 / h + (band ? 6 : 0)));
    }
  c.Ring(5);
  c.Shadow(3, 1, 4);
  return c;
}

// The frame's name without its extension, as the HD flag table knows it.
std::string FrameName(int number, int frame) {
  const std::string digits = std::to_string(number % 10000);
  return "MO" + std::string(4 - digits.size(), '0') + digits + std::to_string(frame);
}

SampleSprite MapSprite(const std::string& defName, int width, int height, bool bobs, int number) {
  static const uint8_t kRamps[] = {ART_GREY, ART_BROWN, ART_GOLD, ART_RED, ART_GREEN, ART_BLUE, ART_SAND, ART_PURPLE};
  DefGroupSpec group;
  for (int frame = 0; frame < (bobs ? 2 : 1); ++frame) {
    DefFrameSpec f;
    f.name = FrameName(number, frame) + ".pcx";
    f.format = kMapObjectFormat;
    f.stored = Token(width, height, kRamps[number % 8], number, frame).p;
    group.frames.push_back(std::move(f));
  }
  SampleSprite s;
  s.name = defName;
  s.def.type = kMapObjectType;
  s.def.width = static_cast<uint32_t>(width * kCell);
  s.def.height = static_cast<uint32_t>(height * kCell);
  s.def.palette = SampleArtPalette();
  s.def.groups = {group};
  return s;
}

}  // namespace

namespace {

// Every map sprite once, in the order that numbers them: its DEF name, size in cells, whether it bobs and
// whether its object shows its owner's flag.
template <typename Visit>
void ForEachMapSprite(Visit visit) {
  std::set<std::string> named;
  int number = 0;
  auto add = [&](const std::string& def, int width, int height, bool bobs, bool flagged) {
    if (!named.insert(def).second) return;
    visit(def, width, height, bobs, flagged, number++);
  };
  for (const SampleTemplateShape& t : SampleTemplateShapes())
    add(t.def, t.width, t.height, Bobs(t.kind), HasOwnerFlag(static_cast<int32_t>(t.kind)));
  for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact) add(ArtifactMapSpriteName(artifact), 1, 1, false, false);
  for (int creature = 0; creature < CREATURE_KIND_COUNT; ++creature)
    add(CreatureMapSpriteName(creature), 1, 1, true, false);
  // A town's looks are the size of its templates (sample_maps.cpp): three cells by two.
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction)
    for (int look : {TOWN_LOOK_VILLAGE, TOWN_LOOK_FORT, TOWN_LOOK_CAPITOL})
      add(TownMapSpriteName(faction, look), 3, 2, false, true);
  for (int resource = 0; resource < RESOURCE_COUNT; ++resource)
    add(ResourceMapSpriteName(resource), 1, 1, false, false);
  for (int terrain = 0; terrain < TERRAIN_KINDS; ++terrain) add(ObstacleMapSpriteName(terrain), 1, 1, false, false);
}

}  // namespace

std::vector<SampleSprite> SampleMapSprites() {
  std::vector<SampleSprite> sprites;
  ForEachMapSprite([&](const std::string& def, int width, int height, bool bobs, bool, int number) {
    sprites.push_back(MapSprite(def, width, height, bobs, number));
  });
  return sprites;
}

std::string SampleMapSpriteFlags() {
  std::string lines;
  ForEachMapSprite([&](const std::string&, int, int, bool bobs, bool flagged, int number) {
    if (!flagged) return;
    // The flag inside the token's upper left corner, where no neighbour's piece covers it.
    for (int frame = 0; frame < (bobs ? 2 : 1); ++frame) lines += SpriteFlagsLine(FrameName(number, frame), {{6, 6, false}});
  });
  return lines;
}
