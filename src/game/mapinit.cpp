// The start state of the map's objects in a new game: which artifacts the map already uses, what each
// placed object holds (bit fields of its entry cell's data word, the records it numbers), the pairs of
// underground gates and where the grail lies. "random a..b" below is a + rand() % (b - a + 1).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/random.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "game/mapobjects.h"
#include "game/spell.h"
#include "shell/utils.h"

namespace {

// Kinds visited once per hero or player: their data word is their number.
constexpr int kNumberOnlyKinds[] = {4, 23, 32, 41, 47, 51, 61, 100, 107};

// This kind takes its bank type from the cell's subtype; kinds 24, 25, 84 and 85 pass a fixed type
// to CreatureBank.
constexpr int kCreatureBankKind = 16;
constexpr int kAbandonedMineGuard = 70;
constexpr int kMineRevealRadius = 3;
constexpr int kMaxObelisks = OBELISK_SLOTS;
// All ten bits of the spell field (13-22) set: the mark that kinds 88-90 replace with a drawn
// spell.
constexpr int kRandomSpell = 1023;
constexpr int kGrailRowMargin = 9;
constexpr int kDefaultMapViewHalfColumns = 10;
// The guards of a free artifact draw from the creatures that are not war machines.
constexpr int kGuardCreatures = 118;
// Indices kept in 12-bit fields of a data word.
constexpr size_t kMaxIndexInField = 4096;
// Sites are numbered in a 12-bit field, 0..4095, so the limit on sites must match what the field
// can hold.
static_assert(kMaxIndexInField == CREATURE_BANK_MAX_SITES);
constexpr int kSkillsNotTaught[2] = {6, 12};

// The width must stay below 32, as the shift that builds the mask is undefined at 32. Bits(0x1234,
// 4, 8) is 0x23.
uint32_t Bits(uint32_t word, int low, int width) {
  return (word >> low) & ((1u << width) - 1);
}

// Replaces one field and keeps the other bits. A value too wide for the field loses its upper bits
// and does not spill into the neighbour: SetBits(0xFF, 4, 4, 2) is 0x2F.
uint32_t SetBits(uint32_t word, int low, int width, uint32_t value) {
  uint32_t mask = ((1u << width) - 1) << low;
  return (word & ~mask) | ((value << low) & mask);
}

int Random(int low, int high) {
  return RandomInRange(low, high);
}

// An artifact of the classes, or -1 when none is left.
int DrawArtifact(int classMask) {
  int artifact = PickRandomArtifact(classMask);
  return artifact == NO_ARTIFACT ? -1 : artifact;
}

// The class of a roll 0..99: below each limit its class, above the last one the last class.
int ClassOfRoll(int roll, const int (&limits)[3], const int (&classes)[4]) {
  for (int i = 0; i < 3; ++i) {
    if (roll < limits[i]) return classes[i];
  }
  return classes[3];
}

// Walks the map once and gives each entry cell its start state. InitCell works on a copy of the
// data word; larger contents go into vectors of the game, and the word then keeps their index. The
// counters start at 0 with the object, so one instance serves one run.
class MapObjectInit {
 public:
  explicit MapObjectInit(type_game& game) : game_(game), map_(game.map) {}

  void Run() {
    // The order of level, row and column is part of the result. The random draws follow it, and
    // kinds 48 and 111 read numbers from cells that must have been visited before.
    for (int level = 0; level < map_.Levels(); ++level) {
      for (int y = 0; y < static_cast<int>(map_.size); ++y) {
        for (int x = 0; x < static_cast<int>(map_.size); ++x) {
          type_map_cell& cell = *map_.GetCell(x, y, level);
          // Non-entry cells are skipped, so an object with a single entry cell is set up once
          // however many cells it covers.
          if (cell.IsEntry()) InitCell(cell, x, y, level);
        }
      }
    }
  }

 private:
  uint32_t NextNumber(int kind) { return static_cast<uint32_t>(numbers_[kind]++); }

  void InitCell(type_map_cell& cell, int x, int y, int level);
  uint32_t ArtifactGuard(uint32_t data, int artifact);
  uint32_t CreatureBank(uint32_t data, int bank);
  uint32_t SeaTeleporter(const type_map_cell& cell, uint32_t data);
  uint32_t University(uint32_t data);

  type_game& game_;
  type_map& map_;
  // The next free number of each kind, indexed by the kind itself.
  int numbers_[MAP_OBJECT_KIND_COUNT] = {};
};

// A case that ends in break has its changed copy written back at the bottom. A case that ends in
// return leaves the word as it is or has written the cell itself; a break there would put the old
// copy over it.
void MapObjectInit::InitCell(type_map_cell& cell, int x, int y, int level) {
  uint32_t data = static_cast<uint32_t>(cell.objectData);
  uint32_t position = PackPosition(x, y, level);
  int kind = cell.objectKind;
  for (int numbered : kNumberOnlyKinds) {
    if (kind == numbered) {
      cell.objectData = static_cast<int32_t>(NextNumber(kind));
      return;
    }
  }
  switch (kind) {
    case OBJECT_KIND_ARTIFACT:
      // Bit 31 set keeps the guard that the word already describes. ArtifactGuard writes no higher
      // than bit 30, so it leaves this mark alone.
      if (!(data & 0x80000000u)) data = ArtifactGuard(data, cell.subtype);
      break;
    case OBJECT_KIND_REWARD: {
      static const int kClasses[5] = {ARTIFACT_CLASS_TREASURE | ARTIFACT_CLASS_MINOR | ARTIFACT_CLASS_MAJOR,
                                      ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_MINOR, ARTIFACT_CLASS_MAJOR,
                                      ARTIFACT_CLASS_RELIC};
      int low = static_cast<int16_t>(data & 0xFFFF);
      // The low half read as a signed number asks for a random artifact: -1..-5 pick entries 0..4
      // of the table. 0xFFFD is -3, which picks entry 2, a minor artifact.
      if (low >= -5 && low <= -1) {
        int artifact = DrawArtifact(kClasses[-low - 1]);
        // With none of the class left the object keeps what the map gave it.
        if (artifact >= 0) data = static_cast<uint32_t>(artifact);
      }
      break;
    }
    case 7: {
      type_black_market market;
      static const int kClasses[7] = {
          ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_MINOR,
          ARTIFACT_CLASS_MINOR,    ARTIFACT_CLASS_MINOR,    ARTIFACT_CLASS_MAJOR};
      for (int i = 0; i < 7; ++i) market.artifacts[i] = DrawArtifact(kClasses[i]);
      // The index is taken before the push, so it names the market about to be added. A slot holds
      // -1 when its class had no artifact left.
      data = static_cast<uint32_t>(game_.blackMarkets.size());
      game_.blackMarkets.push_back(market);
      break;
    }
    case 12: {
      int resource = Random(0, 5);
      int amount = Random(4, 6);
      // The resource sits in bits 0-3 and the amount in bits 4-7: resource 3 with amount 5 gives
      // 0x53.
      data = static_cast<uint32_t>(resource) | static_cast<uint32_t>(amount) << 4;
      break;
    }
    case kCreatureBankKind:
      data = CreatureBank(data, cell.subtype);
      break;
    case 24:
      data = CreatureBank(data, 8);
      break;
    case 25:
      data = CreatureBank(data, 10);
      break;
    case 84:
      data = CreatureBank(data, 9);
      break;
    case 85:
      data = CreatureBank(data, 7);
      break;
    case OBJECT_KIND_DWELLING:
    case OBJECT_KIND_DWELLING4: {
      int dwelling = game_.FindDwellingAt(x, y, level);
      // Hands the record's own owner to the setter. The return matters: writing back the copy
      // taken at the top would undo anything the setter put in the cell.
      if (dwelling >= 0) game_.SetDwellingOwner(dwelling, game_.dwellings[static_cast<size_t>(dwelling)].owner);
      return;
    }
    // These two kinds are only reported; their cells stay unchanged.
    case 18:
    case 19: {
      char text[200];
      snprintf(
          text, sizeof text,
          "CREATURE_GENERATOR_%d found at X:%03d - Y: %03d - Z: %03d\nPlease replace it with the appropriate "
          "single generator.",
          kind == 18 ? 2 : 3, x, y, level);
      fprintf(stderr, "Message: %s\n", text);
      return;
    }
    case 22:
      data = SetBits(data, 0, 5, NextNumber(kind));
      if (Rand() % 100 < 20) {
        int artifact = DrawArtifact(ARTIFACT_CLASS_TREASURE | ARTIFACT_CLASS_MINOR);
        // The 0x80 is the top bit of the field, bit 13 of the word, and marks that an artifact is
        // there: artifact 10 is stored as 0x8A. It keeps artifact 0 distinct from no artifact.
        data = SetBits(data, 6, 8, artifact >= 0 ? static_cast<uint32_t>(artifact) | 0x80u : 0);
      } else {
        data = SetBits(data, 6, 8, 0);
      }
      break;
    case 29:
      data = static_cast<uint32_t>(Random(0, 3));
      break;
    case 30:
      data = SetBits(data, 5, 8, 0);
      // One roll in four stores 15 in bits 13-16, the others 1..3.
      if (Rand() % 4 == 0) {
        data = SetBits(data, 13, 4, 15);
      } else {
        data = SetBits(data, 13, 4, static_cast<uint32_t>(Random(1, 3)));
      }
      break;
    case OBJECT_KIND_GARRISON:
      if (cell.objectData >= 0 && static_cast<size_t>(cell.objectData) < game_.garrisons.size())
        game_.SetGarrisonOwner(cell.objectData, game_.garrisons[static_cast<size_t>(cell.objectData)].owner);
      return;
    case 39: {
      data = SetBits(data, 0, 5, NextNumber(kind));
      int amount = Random(1, 5);
      int resource = Random(0, 5);
      data = SetBits(data, 6, 4, static_cast<uint32_t>(amount));
      data = SetBits(data, 10, 4, static_cast<uint32_t>(resource));
      break;
    }
    case OBJECT_KIND_LIGHTHOUSE:
      data = static_cast<uint32_t>(game_.FindMineAt(x, y, level));
      break;
    case 44:
    case 45: {
      // The subtype picks one of three lists, so a value outside 0..2 leaves the cell untouched.
      // The stored word is the position's index in that list.
      if (cell.subtype < 0 || cell.subtype > 2) return;
      std::vector<uint32_t>& list =
          (kind == 44 ? game_.oneWayExits : game_.twoWayTeleporters)[static_cast<size_t>(cell.subtype)];
      data = static_cast<uint32_t>(list.size());
      list.push_back(position);
      break;
    }
    case 48: {
      // An object with two entry cells side by side must be numbered once. The left cell comes
      // first in the walk, so the right one copies its finished word, including bit 6.
      const type_map_cell* left = map_.GetCell(x - 1, y, level);
      if (left && left->IsEntry() && left->objectKind == 48) {
        data = static_cast<uint32_t>(left->objectData);
      } else {
        data = SetBits(data, 0, 5, NextNumber(kind));
        data |= 0x40u;
      }
      break;
    }
    case OBJECT_KIND_MINE: {
      int index = game_.FindMineAt(x, y, level);
      if (index < 0) return;
      type_mine& mine = game_.mines[static_cast<size_t>(index)];
      // Only the mine's record changes here, hence the return. The guard count of 100..200 fits
      // its 8-bit field.
      if (mine.abandoned) {
        mine.guardCreature = kAbandonedMineGuard;
        mine.guardCount = static_cast<uint8_t>(Random(100, 200));
      } else if (mine.owner >= 0) {
        game_.RevealCircle(mine.x, mine.y, mine.level, mine.owner, kMineRevealRadius, false);
      }
      return;
    }
    case OBJECT_KIND_MONSTER:
      // A count of 0 in the low 12 bits means that the map left it open, so it is drawn from the
      // creature's group range. An empty or reversed range gives the low end.
      if (Bits(data, 0, 12) == 0 && IsCreatureKind(cell.subtype)) {
        const type_creature& creature = gCreatureTable[cell.subtype];
        int low = creature.mapGroupLow, high = creature.mapGroupHigh;
        int count = high <= low ? low : Random(low, high);
        data = SetBits(data, 0, 12, static_cast<uint32_t>(count));
      }
      break;
    case 55:
      data = SetBits(data, 0, 5, NextNumber(kind));
      data = SetBits(data, 6, 4, static_cast<uint32_t>(5 + Rand() % 2));
      data |= 1u << 10;
      break;
    case 57:
      // Obelisks past the slot limit get no number and are not counted. PlaceGrail reads this
      // count, so it has to run after this pass.
      if (game_.obeliskCount >= kMaxObelisks) return;
      data = game_.obeliskCount++;
      break;
    case 63: {
      // A spell of level 5 that may be found on the map; none while the spell table marks none.
      bool any = false;
      // Looks for a match first because the draw below repeats until it finds one and would not
      // end on a table without any.
      for (int s = 0; s < SPELL_COUNT; ++s) any = any || (gSpellTable[s].level == 5 && gSpellTable[s].randomChoice);
      // The spell sits above the eight visitor bits (5-12), where a visit cannot change it.
      data = SetBits(data, 5, 8, 0);
      if (!any) {
        // Bit 0 clear says that there is no spell here, bit 0 set that bits 13-20 hold one.
        data = SetBits(data, 0, 1, 0);
        break;
      }
      int spell;
      do {
        spell = Rand() % SPELL_COUNT;
      } while (gSpellTable[spell].level != 5 || !gSpellTable[spell].randomChoice);
      data = SetBits(data, 13, 8, static_cast<uint32_t>(spell));
      data |= 1u;
      break;
    }
    case 78: {
      int creature = Rand() % 118;
      // The cell's subtype becomes the drawn creature, and the data word its growth.
      cell.subtype = static_cast<int16_t>(creature);
      data = static_cast<uint32_t>(gCreatureTable[creature].growth);
      break;
    }
    case OBJECT_KIND_RESOURCE:
      // As with monsters, 0 means that the map named no amount; an amount it did name is kept.
      if (Bits(data, 0, 19) == 0) {
        int resource = cell.subtype;
        bool common = resource == 0 || resource == 2 || resource == RESOURCE_GOLD;
        data = SetBits(data, 0, 19, static_cast<uint32_t>(common ? Random(5, 10) : Random(3, 6)));
      }
      break;
    case OBJECT_KIND_TEACHER:
      if (Bits(data, 0, 3) != 0) data = SetBits(data, 3, 3, static_cast<uint32_t>(Random(0, 3)));
      break;
    case 82: {
      // Twenty rolls in a hundred leave content 0, seventy give 1 and ten give 2 with an artifact
      // in bits 3-10.
      int roll = Random(0, 99);
      if (roll < 20) {
        data = SetBits(data, 0, 3, 0);
      } else if (roll < 90) {
        data = SetBits(data, 0, 3, 1);
      } else {
        int artifact = DrawArtifact(ARTIFACT_CLASS_TREASURE);
        // Without a treasure left the chest holds what the roll below 90 gives.
        if (artifact < 0) {
          data = SetBits(data, 0, 3, 1);
        } else {
          data = SetBits(data, 0, 3, 2);
          data = SetBits(data, 3, 8, static_cast<uint32_t>(artifact));
        }
      }
      break;
    }
    case 86: {
      int roll = Random(0, 99);
      // The limits are running totals, so the classes get 55, 20, 20 and 5 rolls of a hundred: a
      // roll of 75 is no longer minor but major.
      int artifactClass = ClassOfRoll(
          roll, {55, 75, 95},
          {ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_MINOR, ARTIFACT_CLASS_MAJOR, ARTIFACT_CLASS_RELIC});
      // With the class used up, the -1 fills the whole word.
      data = static_cast<uint32_t>(DrawArtifact(artifactClass));
      break;
    }
    case OBJECT_KIND_SHIPYARD: {
      int owner = static_cast<int8_t>(data & 0xFF);
      if (owner == -1) return;
      // The low byte is a signed owner, where 0xFF is -1, no owner. It is reset before
      // SetObjectOwner runs, so that call starts from an unowned shipyard, and an invalid player
      // number leaves it unowned.
      cell.objectData = static_cast<int32_t>(SetBits(data, 0, 8, 0xFF));
      if (IsPlayerIndex(owner)) game_.SetObjectOwner(position, owner);
      return;
    }
    case 88:
    case 89:
    case 90:
      if (Bits(data, 13, 10) == kRandomSpell) {
        // Kinds 88, 89 and 90 ask for 1, 2 and 3. When no spell is found the field keeps its
        // random mark.
        int spell = PickRandomSpell(kind - 87);
        if (spell >= 0) data = SetBits(data, 13, 10, static_cast<uint32_t>(spell));
      }
      data = SetBits(data, 5, 8, 0);
      break;
    case 101: {
      // The tutorial's fixed roll of 60 lands in the second band and stores 3 in bits 9-12; it
      // also takes no number from the random sequence.
      int roll = game_.tutorial ? 60 : Random(0, 99);
      data = SetBits(data, 8, 1, 0);
      int artifact = -1;
      if (roll >= 95) {
        artifact = DrawArtifact(ARTIFACT_CLASS_TREASURE);
        // Without a treasure left the chest holds the highest gold value instead.
        if (artifact < 0) roll = 94;
      }
      // The gold tests come after the artifact draw because a failed draw lowers the roll to 94,
      // which must then fall into the third band. Reaching the last branch therefore means that
      // the artifact is valid.
      if (roll < 32) {
        data = SetBits(data, 9, 4, 2);
      } else if (roll < 64) {
        data = SetBits(data, 9, 4, 3);
      } else if (roll < 95) {
        data = SetBits(data, 9, 4, 4);
      } else {
        data = SetBits(data, 0, 8, static_cast<uint32_t>(artifact));
        data |= 1u << 8;
      }
      break;
    }
    case 102:
      data = SetBits(data, 0, 5, NextNumber(kind));
      data = SetBits(data, 5, 8, 0);
      data = SetBits(data, 13, 3, static_cast<uint32_t>(Random(0, 2)));
      break;
    case OBJECT_KIND_GATE:
      // The two gate vectors run in parallel: the word is the index into both, and -1 stands for
      // no partner until PairUndergroundGates runs.
      data = static_cast<uint32_t>(game_.gatePositions.size());
      game_.gatePositions.push_back(position);
      game_.gatePartners.push_back(-1);
      break;
    case 104:
      data = University(data);
      break;
    case 105: {
      int amount = Random(2, 5);
      int resource = Random(0, 5);
      data = SetBits(data, 0, 5, static_cast<uint32_t>(amount));
      data = SetBits(data, 23, 4, static_cast<uint32_t>(resource));
      // Bits 13 and 14 say what is there: 1 is the resource alone, 0 nothing and 3 the resource
      // with an artifact in bits 15-22. Rolls 0-9 give 0, 10-49 try for 3, and the others stay at
      // 1.
      data = SetBits(data, 13, 2, 1);
      int roll = Random(0, 99);
      if (roll < 10) {
        data = SetBits(data, 13, 1, 0);
      } else if (roll < 50) {
        int artifact = DrawArtifact(ARTIFACT_CLASS_TREASURE | ARTIFACT_CLASS_MINOR);
        // Without an artifact left the object keeps its resource.
        if (artifact >= 0) {
          data = SetBits(data, 15, 8, static_cast<uint32_t>(artifact));
          data = SetBits(data, 13, 2, 3);
        }
      }
      break;
    }
    case 108: {
      int roll = Random(0, 99);
      int artifactClass = ClassOfRoll(
          roll, {30, 80, 95},
          {ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_MINOR, ARTIFACT_CLASS_MAJOR, ARTIFACT_CLASS_RELIC});
      int artifact = DrawArtifact(artifactClass);
      // Without an artifact left the object holds nothing: its full mark stays clear.
      if (artifact >= 0) {
        data = SetBits(data, 13, 8, static_cast<uint32_t>(artifact));
        data |= 1u;
      }
      break;
    }
    case 109:
      data = SetBits(data, 1, 12, 0);
      data |= 1u;
      break;
    case 111:
      data = SeaTeleporter(cell, data);
      // Each entry cell adds its position, even when it shares its number with other cells of the
      // same object.
      game_.seaTeleporters.push_back(position);
      break;
    case 112: {
      int resource = Random(1, 5);
      data = SetBits(data, 0, 4, static_cast<uint32_t>(resource));
      data = SetBits(data, 5, 8, 0);
      data = SetBits(data, 13, 4, static_cast<uint32_t>(Random(3, 6)));
      break;
    }
    case 113: {
      int skill;
      // Draws again on the two excluded skills, so the others keep equal chances.
      do {
        skill = Random(0, SECONDARY_SKILL_COUNT - 1);
      } while (skill == kSkillsNotTaught[0] || skill == kSkillsNotTaught[1]);
      data = SetBits(data, 13, 7, static_cast<uint32_t>(skill));
      data = SetBits(data, 5, 8, 0);
      break;
    }
    default:
      return;
  }
  // Reached by the cases that end in break; this is where their work on the copy takes effect.
  cell.objectData = static_cast<int32_t>(data);
}

// The guard of a free artifact: none, condition 2 or 3, a resource by the artifact's class, or creatures
// worth its cost.
uint32_t MapObjectInit::ArtifactGuard(uint32_t data, int artifact) {
  if (!IsArtifactId(artifact)) return data;
  const type_artifact& record = gArtifactTable[artifact];
  int roll = Random(0, 99);
  if (roll < 48) return SetBits(data, 0, 4, 0);
  if (roll < 54) return SetBits(data, 0, 4, 2);
  if (roll < 60) return SetBits(data, 0, 4, 3);
  if (roll < 80) {
    int condition = record.artifactClass == ARTIFACT_CLASS_TREASURE ? 1
                    : record.artifactClass == ARTIFACT_CLASS_MINOR  ? 4
                                                                    : 5;
    data = SetBits(data, 0, 4, static_cast<uint32_t>(condition));
    // Bits 12-15 hold the kind of resource, while the condition set above follows from the
    // artifact's class.
    return SetBits(data, 12, 4, static_cast<uint32_t>(Random(0, 5)));
  }
  // A creature worth nothing could guard any artifact in any number: only creatures of some value count.
  auto fits = [&](int kind) {
    int value = gCreatureTable[kind].armyValue;
    return value > 0 && value <= record.cost;
  };
  // Counts the fitting creatures first, then walks to the one at the drawn place. Both loops must
  // use the same test and range, or the walk could end past the last creature.
  int count = 0;
  for (int kind = 0; kind < kGuardCreatures; ++kind) count += fits(kind);
  if (count == 0) return SetBits(data, 0, 4, 0);
  int n = Rand() % count;
  int guard = 0;
  for (; guard < kGuardCreatures; ++guard) {
    // n goes down only on a creature that fits, as the right side is not evaluated otherwise. With
    // n = 2 the third fitting creature is taken.
    if (fits(guard) && n-- == 0) break;
  }
  int value = gCreatureTable[guard].armyValue;
  // Adding half the value rounds to the nearest number: cost 1000 and value 300 give 1150 / 300 =
  // 3. A fitting creature costs no more than the artifact, so there is at least one guard.
  int64_t guards = (static_cast<int64_t>(record.cost) + value / 2) / value;
  data = SetBits(data, 0, 4, 6);
  data = SetBits(data, 4, 8, static_cast<uint32_t>(guard));
  // The count has 15 bits, 16-30, and is capped at their maximum; without the cap a larger one
  // would lose its upper bits and could end up small.
  return SetBits(data, 16, 15, static_cast<uint32_t>(std::min<int64_t>(guards, 0x7FFF)));
}

uint32_t MapObjectInit::CreatureBank(uint32_t data, int bank) {
  data = SetBits(data, 5, 8, 0);
  // A bank of no known type, or one past what the data word can number, gets no site.
  if (bank < 0 || bank >= CREATURE_BANK_COUNT || game_.bankSites.size() >= kMaxIndexInField) return data;
  type_creature_bank_site site;
  site.Clear();
  GenerateCreatureBank(site, bank, PickRandomArtifact);
  // The index must be stored before the push, while the size still equals the new site's place.
  data = SetBits(data, 13, 12, static_cast<uint32_t>(game_.bankSites.size()));
  game_.bankSites.push_back(std::move(site));
  return data;
}

// A sea teleporter is numbered at its cell two columns left of and one row above its anchor; its other
// entry cells share that number.
uint32_t MapObjectInit::SeaTeleporter(const type_map_cell& cell, uint32_t data) {
  // A template position packs the row into the upper four bits and the column into the lower four,
  // so this is row 1, column 2.
  constexpr uint8_t kNumberedAt = 1 << 4 | 2;
  uint8_t at = 0xFF;
  for (const type_covering_entry& entry : cell.covering) {
    // Other objects can cover the same cell, so only the entry of the cell's own object tells
    // where in the template it lies.
    if (entry.objectIndex == static_cast<uint16_t>(cell.objectIndex)) at = entry.templatePosition;
  }
  if (at == kNumberedAt) return NextNumber(111);
  if (cell.objectIndex < 0 || static_cast<size_t>(cell.objectIndex) >= map_.objects.size()) return data;
  const type_map_object& object = map_.objects[static_cast<size_t>(cell.objectIndex)];
  // Copies the word of the numbered cell, which has its number only if the walk has already passed
  // it.
  const type_map_cell* numbered = map_.GetCell(object.x - 2, object.y - 1, object.level);
  return numbered ? static_cast<uint32_t>(numbered->objectData) : data;
}

uint32_t MapObjectInit::University(uint32_t data) {
  data = SetBits(data, 5, 8, 0);
  // The index field has 12 bits. Past 4096 records the word keeps what the map gave it in that
  // field, apart from the cleared visitor bits.
  if (game_.universities.size() >= kMaxIndexInField) return data;
  RandomPool skills(0, SECONDARY_SKILL_COUNT - 1);
  type_university university;
  for (int32_t& skill : university.skills) skill = skills.Draw();
  data = SetBits(data, 13, 12, static_cast<uint32_t>(game_.universities.size()));
  game_.universities.push_back(university);
  return data;
}

}  // namespace

// Rebuilds the drawn marks from scratch: first the excluded artifacts, then those lying on the
// map. Marks set earlier are lost, so this belongs before InitMapObjects starts to draw.
void type_game::MarkMapArtifacts() {
  if (gInCampaign) {
    if (const type_campaign_scenario* entry = campaign.CurrentScenario()) {
      // Artifacts that the campaign scenario carries over are added to the exclusions themselves,
      // so they are copied into the drawn marks below.
      for (int32_t artifact : entry->carryArtifacts) {
        if (IsArtifactId(artifact)) artifactExcluded[artifact] = 1;
      }
    }
  }
  for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact)
    artifactDrawn[artifact] = artifactExcluded[artifact];
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < static_cast<int>(map.size); ++y) {
      for (int x = 0; x < static_cast<int>(map.size); ++x) {
        const type_map_cell& cell = *map.GetCell(x, y, level);
        if (cell.IsEntry() && cell.objectKind == OBJECT_KIND_ARTIFACT && IsArtifactId(cell.subtype))
          artifactDrawn[cell.subtype] = 1;
      }
    }
  }
}

void type_game::InitMapObjects() {
  MapObjectInit(*this).Run();
}

// Goes through the gates in list order and ties each free one to the nearest free gate on another
// level. The choice is greedy: an early gate can take the partner that would have been closer to a
// later one.
void type_game::PairUndergroundGates() {
  gatePartners.resize(gatePositions.size(), -1);
  for (size_t i = 0; i < gatePositions.size(); ++i) {
    if (gatePartners[i] != -1) continue;
    uint32_t from = gatePositions[i];
    int best = -1;
    int bestDistance = 0;
    // Looking forward is enough: an earlier gate still without a partner found no free gate on
    // another level, and this one would have been such a gate.
    for (size_t j = i + 1; j < gatePositions.size(); ++j) {
      uint32_t to = gatePositions[j];
      if (gatePartners[j] != -1 || PositionLevel(to) == PositionLevel(from)) continue;
      double dx = PositionX(to) - PositionX(from);
      double dy = PositionY(to) - PositionY(from);
      // The distance loses its fraction, so offsets (3, 4) and (5, 1) both count as 5. On a tie
      // the strict comparison keeps the gate that comes first in the list.
      int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
      if (best < 0 || distance < bestDistance) {
        best = static_cast<int>(j);
        bestDistance = distance;
      }
    }
    if (best < 0) continue;
    // Both directions are written, which also makes the outer loop skip the partner. A gate
    // without a match keeps -1.
    gatePartners[i] = best;
    gatePartners[static_cast<size_t>(best)] = static_cast<int32_t>(i);
  }
}

// A given position with radius 0 is taken as it stands, without the digging test. Otherwise a
// diggable cell is drawn from a square around the centre, clipped to the margins of the map.
void type_game::PlaceGrail() {
  if (grailX != -1 && grailRadius == 0) {
    grailPlaced = 1;
    return;
  }
  int size = static_cast<int>(map.size);
  if (grailX == -1) {
    // A grailX of -1 means that the map names no place. Without obelisks there is then no grail;
    // with them the search starts from the middle of the map on a random level.
    if (obeliskCount == 0) return;
    grailX = static_cast<int16_t>(size / 2);
    grailY = static_cast<int16_t>(size / 2);
    grailLevel = static_cast<int8_t>(Rand() % map.Levels());
    grailRadius = 127;
  }
  int half =
      gGameRuleHooks.mapViewHalfColumns ? gGameRuleHooks.mapViewHalfColumns() : kDefaultMapViewHalfColumns;
  // The margins keep the cell away from the edges by the half width of the view and a fixed number
  // of rows. With size 36, half 10, centre 18 and radius 127, x runs 11..25 and y runs 9..27.
  int left = std::max(grailX - grailRadius, half + 1);
  int right = std::min(grailX + grailRadius, size - half - 1);
  int top = std::max(grailY - grailRadius, kGrailRowMargin);
  int bottom = std::min(grailY + grailRadius, size - kGrailRowMargin);
  auto diggable = [&](int level) {
    int count = 0;
    for (int x = left; x <= right; ++x) {
      for (int y = top; y <= bottom; ++y) {
        const type_map_cell* cell = map.GetCell(x, y, level);
        count += cell && cell->CanDig();
      }
    }
    return count;
  };
  int level = grailLevel;
  int count = diggable(level);
  // The other level is tried only when the chosen one has no diggable cell in the same square.
  if (count == 0 && map.Levels() == 2) {
    level = 1 - level;
    count = diggable(level);
  }
  // With no cell on either level grailPlaced is not set, although the centre chosen above may
  // already be stored.
  if (count == 0) return;
  int n = Rand() % count;
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      const type_map_cell* cell = map.GetCell(x, y, level);
      // The order of the tests matters: n goes down only on diggable cells, so exactly n of them
      // are skipped. The bounds and the test match the count above, so a cell is found before the
      // loops end.
      if (!cell || !cell->CanDig() || n-- > 0) continue;
      grailX = static_cast<int16_t>(x);
      grailY = static_cast<int16_t>(y);
      grailLevel = static_cast<int8_t>(level);
      grailPlaced = 1;
      return;
    }
  }
}
