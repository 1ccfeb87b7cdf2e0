// Writes map files for fixtures and the sample data set: the scenario header, the rumours and the map
// body (terrain, object templates, placed objects with their kind records, timed events), little-endian,
// as one gzip stream; and the mask entries of the sprite archive that the templates name. Every field is
// given by the caller, so tests can write what no real map would say.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/lod_writer.h"

// Little-endian fields appended to a byte string.
class MapBytes {
 public:
  MapBytes& U8(uint32_t v);
  MapBytes& U16(uint32_t v);
  MapBytes& U32(uint32_t v);
  MapBytes& Bytes(const std::string& bytes);
  // A map string: uint32 length, then the characters.
  MapBytes& Str(const std::string& text);
  MapBytes& Zeros(size_t n);
  const std::string& str() const { return bytes_; }
  operator const std::string&() const { return bytes_; }

 private:
  std::string bytes_;
};

// Template masks as 48-bit numbers: the cell c columns left of and r rows above the anchor is bit
// 47 - 8r - c.
uint64_t MaskCell(int column, int row);
// The cells of a width x height block at the anchor.
uint64_t MaskBlock(int width, int height);

struct MapSlotSpec {
  uint8_t human = 0;
  uint8_t computer = 0;
  int8_t value = -1;
  uint8_t allowedTowns = 0xFF;
  uint8_t townChoiceFree = 0;
  uint8_t hasMainTown = 0;
  uint8_t townX = 0, townY = 0, townLevel = 0;
  uint8_t heroChoice = 0;
  uint8_t mainHero = 255;
  uint8_t portrait = 255;
  std::string heroName;
};

struct MapHeaderSpec {
  uint32_t formatId = 14;
  uint8_t headerFlag = 1;
  uint32_t size = 36;
  uint8_t twoLevels = 0;
  std::string name = "Fixture";
  std::string description = "A map written by the tests.";
  uint8_t difficulty = 1;
  MapSlotSpec slots[8];
  uint8_t victoryKind = 255;
  std::string victoryDetails;  // the bytes after the kind
  uint8_t lossKind = 255;
  std::string lossDetails;
  uint8_t teamCount = 0;
  uint8_t teams[8] = {};
  uint8_t heroBits[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

struct MapTemplateSpec {
  std::string def;
  uint64_t passability = 0;
  uint64_t action = 0;
  uint32_t kind = 0;
  uint32_t subtype = 0;
  uint8_t flat = 0;
};

struct MapObjectSpec {
  uint8_t x = 0, y = 0, level = 0;
  uint32_t templateIndex = 0;
  std::string record;  // the kind's record, built with MapRecords
};

struct MapTimedEventSpec {
  std::string name = "event";
  std::string message;
  int32_t resources[7] = {};
  uint8_t players = 0xFF;
  uint8_t computer = 0;
  uint16_t firstDay = 0;
  uint16_t repeat = 0;
};

// One cell of the terrain: terrain type, picture, river and road with their pictures, cell bits.
struct MapTerrainCell {
  int8_t terrain = 2;
  uint8_t picture = 0;
  uint8_t river = 0, riverPicture = 0, road = 0, roadPicture = 0;
  uint8_t bits = 0;
};

struct MapFileSpec {
  MapHeaderSpec header;
  std::vector<std::pair<std::string, std::string>> rumours;  // name, text
  // Per level, size x size cells by rows; empty levels are filled with grass.
  std::vector<std::vector<MapTerrainCell>> terrain;
  std::vector<MapTemplateSpec> templates;
  std::vector<MapObjectSpec> objects;
  std::vector<MapTimedEventSpec> timedEvents;

  // The terrain cell of a level, making the levels as needed.
  MapTerrainCell& Cell(int x, int y, int level);
  // Appends a template and answers its index.
  uint32_t AddTemplate(const MapTemplateSpec& t);
  void AddObject(int x, int y, int level, uint32_t templateIndex, const std::string& record = "");
};

std::string BuildMapHeader(const MapHeaderSpec& header);
// The whole file, not yet compressed.
std::string BuildMapFile(const MapFileSpec& spec);
// A gzip stream of the bytes, at a compression level 0..9.
std::string GzipBytes(const std::string& bytes, int level = 1);
// Compresses and writes the file, making its folders; false with a reason.
bool WriteMapFile(const std::string& path, const MapFileSpec& spec, std::string& error);

// A mask entry of the sprite archive: width, height and the two masks of the mask file.
std::string BuildMaskEntry(uint8_t width, uint8_t height, uint64_t first = 0, uint64_t second = 0);

// The kind records that follow a placed object, as the map file holds them.
namespace MapRecords {
struct Army {
  std::vector<std::pair<int8_t, uint16_t>> stacks;  // up to 7; the rest are written empty
};
std::string ArmyBytes(const Army& army);
std::string GuardedMessage(const std::string& message, const Army* guards);
// Artifacts (kinds 5, 65-69): with a message and guards when given.
std::string Artifact(const std::string* message = nullptr, const Army* guards = nullptr);
std::string Resource(uint32_t amount, const std::string* message = nullptr);
std::string SpellScroll(uint8_t spell, const std::string* message = nullptr);

struct EventContent {
  const std::string* message = nullptr;
  const Army* guards = nullptr;
  uint32_t experience = 0;
  uint32_t spellPoints = 0;
  int8_t morale = 0;
  int8_t luck = 0;
  int32_t resources[7] = {};
  uint8_t primary[4] = {};
  std::vector<std::pair<int8_t, int8_t>> skills;
  std::vector<int8_t> artifacts;
  std::vector<int8_t> spells;
  std::vector<std::pair<int8_t, uint16_t>> creatures;
};
std::string Content(const EventContent& content);
std::string MapEvent(const EventContent& content, uint8_t players, uint8_t computer, uint8_t once);
std::string Owned(int8_t owner);  // dwellings, mines, lighthouses, shipyards: owner and 3 reserved bytes
std::string AbandonedMine(uint8_t allowedResources);
std::string Garrison(int8_t owner, const Army& army);
std::string Grail(uint8_t radius);
std::string Monster(uint16_t count, uint8_t disposition, const std::string* message = nullptr,
                    const int32_t* treasure = nullptr, int8_t artifact = -1, uint8_t noQuestion = 0,
                    uint8_t noGrowth = 0);
std::string Sign(const std::string& text);
std::string Teacher(uint8_t kind, uint8_t value);
std::string SpellShrine(int8_t spell);
// A quest: the wanted artifact (255 none), the reward kind and its fields as the kind writes them.
std::string Quest(uint8_t wantedArtifact, uint8_t rewardKind, const std::string& rewardFields);

struct Town {
  int8_t owner = -1;
  const std::string* name = nullptr;
  const Army* garrison = nullptr;
  uint8_t arrangement = 0;
  bool custom = false;
  uint64_t built = 0, forbidden = 0;
  uint8_t hasFort = 1;
  uint8_t spells[9] = {};
  std::vector<MapTimedEventSpec> events;
  std::vector<uint64_t> eventBuildings;  // one per event
  std::vector<std::vector<uint16_t>> eventCreatures;
};
std::string TownRecord(const Town& town);

struct Hero {
  int8_t owner = 0;
  int8_t id = -1;
  const std::string* name = nullptr;
  uint32_t experience = 0;
  int portrait = -1;  // -1 none
  std::vector<std::pair<uint8_t, uint8_t>> skills;
  bool hasSkills = false;
  const Army* army = nullptr;
  uint8_t arrangement = 0;
  bool hasArtifacts = false;
  uint8_t worn[18] = {255, 255, 255, 255, 255, 255, 255, 255, 255,
                      255, 255, 255, 255, 255, 255, 255, 255, 255};
  std::vector<uint8_t> backpack;
  uint8_t patrolRadius = 0;
};
std::string HeroRecord(const Hero& hero);
}  // namespace MapRecords
