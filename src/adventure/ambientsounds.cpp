/*
 * Works out which looping sound a map cell gives off, and turns a sound number into a file name
 * and a distance into a volume level. AmbientSoundOfCell tests a cell in a fixed order: open
 * water, then cells that are not an object's entry, then the entry cell's object by kind and
 * subtype. The number it returns indexes the name table, and -1 stands for silence in the helpers
 * as well. The answers come from constant tables; the game object is read just for mine records,
 * and nothing is kept between calls.
 */
#include "adventure/ambientsounds.h"

#include "game/game.h"
#include "game/map.h"
#include "game/mapobjects.h"

namespace {

// The position in this list is the sound number used by the tables below, so a name put in the
// middle would shift the meaning of the later numbers. The last entry, 69, is the one
// AMBIENT_SOUND_SEA refers to.
const char* const kAmbientSoundNames[AMBIENT_SOUND_COUNT] = {
    "LoopAnim.wav", "LoopArch.wav", "LoopAren.wav",  "LoopBehe.wav", "LoopBird.wav", "LoopBuoy.wav",
    "LoopCamp.wav", "LoopCave.wav", "LoopDead.wav",  "LoopDevl.wav", "LoopDog.wav",  "LoopDrag.wav",
    "LoopFact.wav", "LoopFall.wav", "LoopFire.wav",  "LoopFlag.wav", "LoopFoun.wav", "LoopGemP.wav",
    "LoopGrem.wav", "LoopGrif.wav", "LoopHarp.wav",  "LoopHors.wav", "LoopHydr.wav", "LoopLear.wav",
    "LoopLumb.wav", "LoopMagi.wav", "LoopMark.wav",  "LoopMerc.wav", "LoopMill.wav", "LoopMine.wav",
    "LoopMon1.wav", "LoopMon2.wav", "LoopMonk.wav",  "LoopMons.wav", "LoopOrc.wav",  "LoopPega.wav",
    "LoopPike.wav", "LoopSanc.wav", "LoopShrin.wav", "LoopStar.wav", "LoopSulf.wav", "LoopSwar.wav",
    "LoopSwor.wav", "LoopTita.wav", "LoopUnic.wav",  "LoopVolc.wav", "Loopair.wav",  "loopcrys.wav",
    "loopcurs.wav", "loopden.wav",  "loopdwar.wav",  "loopeart.wav", "loopelf.wav",  "loopfaer.wav",
    "loopgard.wav", "loopgate.wav", "loopgobl.wav",  "looplepr.wav", "loopmant.wav", "loopmedu.wav",
    "loopnaga.wav", "loopogre.wav", "loopsire.wav",  "loopskel.wav", "looptav.wav",  "loopvent.wav",
    "loopwind.wav", "loopwhir.wav", "loopwolf.wav",  "loopocea.wav"};

constexpr int32_t kVolumeByDistance[8] = {32, 28, 20, 10, 3, 2, 1, 0};

// Object kinds whose entry cell gives a sound whatever the subtype: (kind, sound).
constexpr int16_t kSoundByKind[][2] = {
    {4, 2},   {7, 26},  {99, 26}, {11, 5},  {12, 6},  {23, 41},  {35, 41},  {107, 41}, {25, 11}, {28, 53},
    {30, 16}, {48, 16}, {31, 13}, {32, 54}, {43, 30}, {44, 30},  {45, 31},  {47, 25},  {51, 27}, {78, 27},
    {55, 57}, {60, 14}, {61, 39}, {64, 15}, {80, 37}, {96, 37},  {84, 8},   {87, 24},  {88, 38}, {89, 38},
    {90, 38}, {92, 62}, {94, 21}, {95, 64}, {97, 49}, {100, 23}, {103, 55}, {106, 12}, {109, 28}, {111, 67},
    {112, 66}};

// Single-creature dwellings: (creature kind, sound).
constexpr int16_t kSoundByCreature[][2] = {
    {0, 36},   {2, 1},    {4, 19},   {6, 42},   {8, 32},   {10, 21},  {12, 37},  {14, 21},  {16, 50},
    {18, 52},  {20, 35},  {22, 54},  {24, 44},  {26, 11},  {28, 18},  {30, 19},  {34, 25},  {36, 25},
    {38, 60},  {40, 43},  {42, 14},  {44, 65},  {46, 10},  {48, 7},   {50, 14},  {52, 65},  {54, 9},
    {56, 63},  {58, 8},   {60, 8},   {62, 8},   {64, 8},   {66, 8},   {68, 11},  {70, 7},   {72, 20},
    {74, 7},   {76, 59},  {78, 0},   {80, 58},  {82, 11},  {84, 56},  {86, 68},  {88, 34},  {90, 61},
    {92, 4},   {94, 7},   {96, 3},   {98, 34},  {100, 1},  {102, 0},  {104, 23}, {106, 33}, {108, 33},
    {110, 22}, {112, 46}, {113, 51}, {114, 14}, {115, 16}};

constexpr int kCreatureDwellingSounds[7] = {7, 50, 19, 14, 59, 60, 23};  // kind 16 by subtype
constexpr int kMineSounds[7] = {24, 39, 40, 40, 47, 17, 29};              // by the mine's resource
constexpr int kAbandonedMineSound = 7;
constexpr int kCursedGroundSound = 48;
constexpr int kMagicPlainsSound = 25;
constexpr int kVolcanoKind = 158;
constexpr int kVolcanoSound = 45;

// The pointer carries no length, so the count passed in must match the array; a subtype outside it
// is silent instead of reading past the end.
int SubtypeSound(const int* sounds, int count, int subtype) {
  return subtype >= 0 && subtype < count ? sounds[subtype] : -1;
}

int MineSound(const type_game& game, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= game.mines.size()) return -1;
  const type_mine& mine = game.mines[static_cast<size_t>(index)];
  // Tested before the resource, because an abandoned mine has one sound whatever its kind.
  // Otherwise kind 6, for example, gives sound 29.
  if (mine.abandoned) return kAbandonedMineSound;
  return SubtypeSound(kMineSounds, 7, mine.kind);
}

}  // namespace

const char* AmbientSoundName(int sound) {
  return sound >= 0 && sound < AMBIENT_SOUND_COUNT ? kAmbientSoundNames[sound] : nullptr;
}

int32_t AmbientVolumeForDistance(int distance) {
  return distance >= 0 && distance < 8 ? kVolumeByDistance[distance] : 0;
}

int AmbientSoundOfCreature(int creatureKind) {
  // Kinds missing from the table fall through to -1: kind 2 gives sound 1, kind 3 gives nothing.
  for (const auto& entry : kSoundByCreature)
    if (entry[0] == creatureKind) return entry[1];
  return -1;
}

int AmbientSoundOfCell(const type_game& game, const type_map_cell& cell) {
  // Comes first, so on such water the sea drowns out an object standing in the same cell. Frame 20
  // still counts as sea, 21 does not.
  if (cell.terrainType == TERRAIN_WATER && static_cast<int8_t>(cell.terrainPicture) < AMBIENT_SEA_FRAME_LIMIT)
    return AMBIENT_SOUND_SEA;
  if (!cell.IsEntry()) {
    // Special ground is heard just where no object covers it. An object's other cells are silent,
    // the volcano kind excepted.
    if (cell.objectKind == OBJECT_KIND_NONE) {
      const int32_t ground = cell.GetSpecialGround();
      if (ground == OBJECT_KIND_GROUND_21) return kCursedGroundSound;
      if (ground == OBJECT_KIND_GROUND_46) return kMagicPlainsSound;
      return -1;
    }
    return cell.objectKind == kVolcanoKind ? kVolcanoSound : -1;
  }
  // These kinds need the subtype or a record to choose a sound. Each case returns its own answer,
  // so a subtype without a sound gives -1 and does not go on to the table by kind.
  switch (cell.objectKind) {
    case 16:
      return SubtypeSound(kCreatureDwellingSounds, 7, cell.subtype);
    case OBJECT_KIND_DWELLING4:
      return cell.subtype == 0 ? 43 : cell.subtype == 1 ? 12 : -1;
    case OBJECT_KIND_GARRISON:
      return cell.subtype == 0 ? 41 : cell.subtype == 1 ? 25 : -1;
    case OBJECT_KIND_MINE:
      return MineSound(game, cell.objectData);
    case OBJECT_KIND_DWELLING:
      // The subtype indexes kDwellingCreatures on the next line, so it has to be inside that table
      // first.
      if (cell.subtype < 0 || cell.subtype >= DWELLING1_SUBTYPES) return -1;
      return AmbientSoundOfCreature(kDwellingCreatures[cell.subtype]);
    default:
      break;
  }
  for (const auto& entry : kSoundByKind)
    if (entry[0] == cell.objectKind) return entry[1];
  return -1;
}
