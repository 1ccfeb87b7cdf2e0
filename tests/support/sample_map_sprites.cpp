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

// A town: light stone walls with battlements, two towers under red roofs, a keep behind them and a dark gate
// in the lower right cell (the cell the town stands on, where a hero enters), so that it reads as a town
// against any ground; the owner's flag sits in the upper left corner as on every flagged object.
Canvas8 TownToken(int width, int height) {
  const int w = width * kCell, h = height * kCell;
  Canvas8 c(w, h);
  const int wallTop = h / 2 + 4, bottom = h - 4, towerW = 12;
  auto stone = [](int x, int y) {
    return ArtShade(ART_GREY, 20 + ((x / 4 + y / 3) % 2) * 3 - (y % 3 == 0 ? 2 : 0));
  };
  // The keep, behind the wall, with its roof.
  const int keepL = w / 2 - 12, keepR = w / 2 + 12, keepTop = 16;
  for (int y = keepTop; y < wallTop; ++y)
    for (int x = keepL; x < keepR; ++x) c.Set(x, y, stone(x, y));
  for (int y = 4; y < keepTop; ++y) {
    const int half = (y - 4) * 14 / (keepTop - 4);
    for (int x = w / 2 - half; x <= w / 2 + half; ++x)
      c.Set(x, y, ArtShade(ART_RED, 16 + (x < w / 2 ? 4 : 0)));
  }
  // The wall with its battlements.
  for (int y = wallTop; y < bottom; ++y)
    for (int x = 4; x < w - 4; ++x) c.Set(x, y, stone(x, y));
  for (int x = 4; x < w - 4; x += 6) c.Fill(x, wallTop - 3, 3, 3, ArtShade(ART_GREY, 24));
  // The towers and their pointed roofs.
  for (const int left : {4, w - kCell - towerW + 2}) {
    for (int y = wallTop - 12; y < bottom; ++y)
      for (int x = left; x < left + towerW; ++x) c.Set(x, y, stone(x + 2, y));
    for (int y = wallTop - 24; y < wallTop - 12; ++y) {
      const int half = (y - (wallTop - 24)) * (towerW / 2 + 1) / 12;
      for (int x = left + towerW / 2 - half; x < left + towerW / 2 + half; ++x)
        c.Set(x, y, ArtShade(ART_RED, 18 + (x < left + towerW / 2 ? 4 : 0)));
    }
    c.Fill(left + towerW / 2 - 1, wallTop - 6, 2, 4, ArtShade(ART_GREY, 4));
  }
  // The gate.
  const int gate = w - kCell / 2;
  c.Fill(gate - 7, bottom - 14, 14, 14, ArtShade(ART_BROWN, 4));
  c.Fill(gate - 5, bottom - 16, 10, 2, ArtShade(ART_BROWN, 4));
  c.Ring(5);
  c.Shadow(3, 1, 4);
  return c;
}

// The frame's name without its extension, as the HD flag table knows it.
std::string FrameName(int number, int frame) {
  const std::string digits = std::to_string(number % 10000);
  return "MO" + std::string(4 - digits.size(), '0') + digits + std::to_string(frame);
}

// A number of the sprite's own name (FNV-1a): its colour and bands stay when sprites are added before it.
uint32_t NameHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (const char ch : name) {
    h ^= static_cast<uint8_t>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    h *= 16777619u;
  }
  return h;
}

SampleSprite MapSprite(const std::string& defName, int width, int height, bool bobs, bool town, int number) {
  static const uint8_t kRamps[] = {ART_GREY,  ART_BROWN, ART_GOLD, ART_RED,
                                   ART_GREEN, ART_BLUE,  ART_SAND, ART_PURPLE};
  const uint32_t look = NameHash(defName);
  DefGroupSpec group;
  for (int frame = 0; frame < (bobs ? 2 : 1); ++frame) {
    DefFrameSpec f;
    f.name = FrameName(number, frame) + ".pcx";
    f.format = kMapObjectFormat;
    f.stored = (town ? TownToken(width, height)
                     : Token(width, height, kRamps[look % 8], static_cast<int>(look / 8 % 6), frame))
                   .p;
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

// Every map sprite once, in the order that numbers them: its DEF name, size in cells, whether it bobs,
// whether its object shows its owner's flag and whether it is a town's.
template <typename Visit>
void ForEachMapSprite(Visit visit) {
  std::set<std::string> named;
  int number = 0;
  auto add = [&](const std::string& def, int width, int height, bool bobs, bool flagged, bool town = false) {
    if (!named.insert(def).second) return;
    visit(def, width, height, bobs, flagged, town, number++);
  };
  for (const SampleTemplateShape& t : SampleTemplateShapes())
    add(t.def, t.width, t.height, Bobs(t.kind), HasOwnerFlag(static_cast<int32_t>(t.kind)),
        t.kind == OBJECT_KIND_TOWN || t.kind == OBJECT_KIND_RANDOM_TOWN);
  for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact) add(ArtifactMapSpriteName(artifact), 1, 1, false, false);
  for (int creature = 0; creature < CREATURE_KIND_COUNT; ++creature)
    add(CreatureMapSpriteName(creature), 1, 1, true, false);
  // A town's looks are the size of its templates (sample_maps.cpp): three cells by two.
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction)
    for (int look : {TOWN_LOOK_VILLAGE, TOWN_LOOK_FORT, TOWN_LOOK_CAPITOL})
      add(TownMapSpriteName(faction, look), 3, 2, false, true, true);
  for (int resource = 0; resource < RESOURCE_COUNT; ++resource)
    add(ResourceMapSpriteName(resource), 1, 1, false, false);
  for (int terrain = 0; terrain < TERRAIN_KINDS; ++terrain) add(ObstacleMapSpriteName(terrain), 1, 1, false, false);
}

}  // namespace

std::vector<SampleSprite> SampleMapSprites() {
  std::vector<SampleSprite> sprites;
  ForEachMapSprite([&](const std::string& def, int width, int height, bool bobs, bool, bool town,
                       int number) { sprites.push_back(MapSprite(def, width, height, bobs, town, number)); });
  return sprites;
}

std::string SampleMapSpriteFlags() {
  std::string lines;
  ForEachMapSprite([&](const std::string&, int, int, bool bobs, bool flagged, bool, int number) {
    if (!flagged) return;
    // The flag inside the token's upper left corner, where no neighbour's piece covers it.
    for (int frame = 0; frame < (bobs ? 2 : 1); ++frame)
      lines += SpriteFlagsLine(FrameName(number, frame), {{6, 6, false}});
  });
  return lines;
}
