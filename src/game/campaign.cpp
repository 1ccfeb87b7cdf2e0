// The campaign progress record: its reset, its built-in scenario table, the carried heroes, the end-of-
// campaign summaries and its saved form.
#include "game/campaign.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/log.h"
#include "game/artifact.h"
#include "game/map.h"
#include "game/record_io.h"

namespace {

const char* const kRecord = "campaign progress";
// The same value as the default experience limit of type_campaign_scenario, so a row with it
// leaves that limit open.
constexpr int32_t kNoLimit = INT32_MAX;
constexpr int kDifficulties = 5;
constexpr int kKeyColours = 8;

// One row of the table below. InitScenarioTable uses campaign and scenario directly as array
// indices, so a new row must keep them below CAMPAIGN_COUNT and CAMPAIGN_SCENARIOS.
struct BuiltInScenario {
  int8_t campaign;
  int8_t scenario;
  int32_t experienceLimit;
  int8_t brought;
  int8_t carryCount;
  int32_t startBlock;
  int32_t endBlock;
  int32_t artifacts[2];
  int8_t artifactKeys[2];
  uint8_t blockBytes[2];
  uint8_t difficulty;
};

// The campaign scenarios whose rules differ from the defaults.
constexpr BuiltInScenario kBuiltInScenarios[] = {
    {0, 0, 6200, 0, 4, 0, 0, {-1, -1}, {0, 0}, {0, 0}, 0},
    {0, 1, 20600, 4, 8, 0, 0, {-1, -1}, {0, 0}, {0, 0}, 1},
    {0, 2, kNoLimit, 8, 0, 0, CARRIED_BLOCK_NONE, {-1, -1}, {0, 0}, {0, 0}, 1},
    {1, 0, kNoLimit, 0, 0, 0, 0, {49, -1}, {0, 0}, {0, 0}, 1},
    {1, 1, kNoLimit, 0, 0, 0, 0, {73, 53}, {2, 3}, {0, 0}, 1},
    {1, 2, kNoLimit, 0, 0, 0, 0, {103, 52}, {1, 4}, {0, 0}, 1},
    {1, 3, kNoLimit, 0, 0, 0, 0, {-1, -1}, {0, 0}, {0, 0}, 2},
    {2, 0, 20600, 0, 8, 0, 0, {-1, -1}, {0, 0}, {1, 1}, 0},
    {2, 1, 20600, 0, 8, 1, 1, {-1, -1}, {0, 0}, {5, 5}, 0},
    {2, 2, kNoLimit, 8, 0, CARRIED_BLOCK_BY_OPTION, CARRIED_BLOCK_NONE, {-1, -1}, {0, 0}, {1, 5}, 1},
    {3, 0, kNoLimit, 0, 7, 0, 0, {-1, -1}, {0, 0}, {0, 0}, 2},
    {3, 1, kNoLimit, 7, 6, 0, 0, {-1, -1}, {0, 0}, {0, 0}, 2},
    {3, 2, kNoLimit, 6, 0, 0, CARRIED_BLOCK_NONE, {-1, -1}, {0, 0}, {0, 0}, 2},
    {4, 0, 20600, 0, 8, 0, 0, {-1, -1}, {0, 0}, {2, 2}, 0},
    {4, 1, 20600, 0, 8, 1, 1, {-1, -1}, {0, 0}, {2, 2}, 0},
    {4, 2, kNoLimit, 8, 0, CARRIED_BLOCK_BY_OPTION, CARRIED_BLOCK_NONE, {-1, -1}, {0, 0}, {2, 2}, 1},
    {5, 0, kNoLimit, 0, 0, 0, 0, {84, -1}, {0, 0}, {5, 5}, 1},
    {5, 1, kNoLimit, 0, 0, 0, 0, {76, 53}, {2, 3}, {5, 5}, 1},
    {5, 2, kNoLimit, 0, 0, 0, 0, {104, 52}, {1, 4}, {5, 5}, 1},
    {5, 3, kNoLimit, 0, 0, 0, 0, {-1, -1}, {0, 0}, {5, 5}, 2},
    {6, 0, kNoLimit, 0, 0, 0, 0, {-1, -1}, {0, 0}, {6, 6}, 1},
    {6, 1, kNoLimit, 0, 0, 0, 0, {-1, -1}, {0, 0}, {6, 6}, 1},
    {6, 2, kNoLimit, 0, 0, 0, 0, {-1, -1}, {0, 0}, {6, 6}, 1},
};

// Carried heroes come from earlier scenarios' maps: their images are checked against the largest map.
type_record_bounds CarriedHeroBounds() {
  type_record_bounds bounds;
  bounds.mapSize = MAP_MAX_SIZE;
  bounds.levels = MAP_MAX_LEVELS;
  bounds.townCount = 256;
  return bounds;
}

// Writes 27 bytes, CAMPAIGN_SCENARIO_SAVED_SIZE: 14 for the first five fields, 10 for the two
// artifacts with their keys, 2 block bytes and the difficulty. ReadScenario takes them in the same
// order, so a change here needs the same change there.
void PutScenario(std::string& out, const type_campaign_scenario& entry) {
  PutI32(out, entry.experienceLimit);
  PutI8(out, entry.brought);
  PutI8(out, entry.carryCount);
  PutI32(out, entry.startBlock);
  PutI32(out, entry.endBlock);
  for (int i = 0; i < 2; ++i) {
    PutI32(out, entry.carryArtifacts[i]);
    PutI8(out, entry.carryArtifactKeys[i]);
  }
  PutBytes(out, entry.blockBytes, sizeof entry.blockBytes);
  PutU8(out, entry.difficulty);
}

// An id of -1 passes as no artifact, but its key byte must still lie in 0 to 7.
bool CheckArtifact(ByteReader& reader, const char* what, int32_t artifact, int32_t key) {
  return CheckRange(reader, kRecord, what, artifact, -1, ARTIFACT_COUNT - 1) &&
         CheckRange(reader, kRecord, "artifact key byte", key, 0, kKeyColours - 1);
}

// Reads the whole entry first and checks it afterwards, so the entry is already filled when a
// check fails. Deserialize allows for that by passing entries of a temporary record.
bool ReadScenario(ByteReader& reader, type_campaign_scenario& entry) {
  bool complete = reader.ReadI32(entry.experienceLimit, "experience limit") &&
                  ReadI8(reader, entry.brought, "heroes brought") &&
                  ReadI8(reader, entry.carryCount, "heroes carried") &&
                  reader.ReadI32(entry.startBlock, "start block") && reader.ReadI32(entry.endBlock, "end block");
  for (int i = 0; i < 2 && complete; ++i) {
    complete = reader.ReadI32(entry.carryArtifacts[i], "carry artifact") &&
               ReadI8(reader, entry.carryArtifactKeys[i], "carry artifact key byte");
  }
  complete = complete && reader.ReadBytes(entry.blockBytes, sizeof entry.blockBytes, "block bytes") &&
             reader.ReadU8(entry.difficulty, "difficulty");
  if (!complete) return false;
  if (!CheckRange(reader, kRecord, "heroes brought", entry.brought, 0, CARRIED_HEROES) ||
      !CheckRange(reader, kRecord, "heroes carried", entry.carryCount, 0, CARRIED_HEROES) ||
      !CheckRange(reader, kRecord, "start block", entry.startBlock, 0, CARRIED_BLOCK_BY_OPTION) ||
      !CheckRange(reader, kRecord, "difficulty", entry.difficulty, 0, kDifficulties - 1)) {
    return false;
  }
  // A plain range check cannot do this one: 0, 1 and 3 are valid, while 2, the by-option value,
  // has a meaning only as a start block.
  if (entry.endBlock != 0 && entry.endBlock != 1 && entry.endBlock != CARRIED_BLOCK_NONE) {
    return reader.Fail("campaign progress: end block " + std::to_string(entry.endBlock) + " names no block");
  }
  for (int i = 0; i < 2; ++i) {
    if (!CheckArtifact(reader, "carry artifact", entry.carryArtifacts[i], entry.carryArtifactKeys[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The constructor runs this too, which gives carriedHeroes and placedHeroes their first values, as
// they have no initialisers of their own.
void type_campaign_progress::Reset() {
  currentScenario = 0;
  currentCampaign = 0;
  memset(cleared2, 0, sizeof cleared2);
  scenarioCount = 0;
  cheated = 0;
  memset(cleared10, 0, sizeof cleared10);
  memset(completed, 0, sizeof completed);
  memset(daysTaken, 0, sizeof daysTaken);
  memset(scores, 0, sizeof scores);
  memset(cleared1390, 0, sizeof cleared1390);
  chosenOption = -1;
  InitScenarioTable();
  carriedArtifact = -1;
  carriedArtifactKey = 0;
  memset(carriedHeroes, 0xFF, sizeof carriedHeroes);
  memset(carriedHeroCount, 0, sizeof carriedHeroCount);
  // Works as a fill with -1 because the elements are single bytes: 0xFF in each reads back as -1.
  memset(placedHeroes, -1, sizeof placedHeroes);
}

void type_campaign_progress::InitScenarioTable() {
  // Defaults go into all 256 entries before the 23 built-in rows are laid over them. This also
  // brings back a by-option start block that ApplyScenarioSettings replaced with the resolved one.
  for (auto& campaign : scenarios) {
    for (type_campaign_scenario& entry : campaign) entry = type_campaign_scenario{};
  }
  for (const BuiltInScenario& built : kBuiltInScenarios) {
    type_campaign_scenario& entry = scenarios[built.campaign][built.scenario];
    entry.experienceLimit = built.experienceLimit;
    entry.brought = built.brought;
    entry.carryCount = built.carryCount;
    entry.startBlock = built.startBlock;
    entry.endBlock = built.endBlock;
    for (int i = 0; i < 2; ++i) {
      entry.carryArtifacts[i] = built.artifacts[i];
      entry.carryArtifactKeys[i] = built.artifactKeys[i];
      entry.blockBytes[i] = built.blockBytes[i];
    }
    entry.difficulty = built.difficulty;
  }
}

// The placed heroes are cleared whichever block is named, since there is one list for both; the
// other block keeps its heroes and count.
void type_campaign_progress::ClearCarriedHeroBlock(int block) {
  VORLIX_ASSERT(block >= 0 && block < CARRIED_BLOCKS);
  memset(carriedHeroes[block], 0xFF, sizeof carriedHeroes[block]);
  memset(placedHeroes, -1, sizeof placedHeroes);
  carriedHeroCount[block] = 0;
}

// AverageScore and TotalDays also use the null result as their test that currentCampaign can index
// the result arrays.
type_campaign_scenario* type_campaign_progress::CurrentScenario() {
  if (currentCampaign < 0 || currentCampaign >= CAMPAIGN_COUNT || currentScenario < 0 ||
      currentScenario >= CAMPAIGN_SCENARIOS) {
    return nullptr;
  }
  return &scenarios[currentCampaign][currentScenario];
}

const type_campaign_scenario* type_campaign_progress::CurrentScenario() const {
  // The other overload writes nothing, so dropping const for the call changes nothing, and the
  // result becomes const again.
  return const_cast<type_campaign_progress*>(this)->CurrentScenario();
}

int type_campaign_progress::AverageScore() const {
  if (scenarioCount <= 0 || !CurrentScenario()) return 0;
  // A count above 32 is cut to the array's width; the test above keeps n at 1 or more, so the
  // division is defined.
  int n = std::min<int32_t>(scenarioCount, CAMPAIGN_SCENARIOS);
  int sum = 0;
  for (int s = 0; s < n; ++s) sum += scores[currentCampaign][s];
  // Adding n / 2 rounds a sum that is not negative to the nearest average before the factor 5, so
  // results are multiples of 5. Scores 7, 8 and 8 give (23 + 1) / 3 = 8, then 40; 7, 7 and 8 give
  // 23 / 3 = 7, then 35.
  return (sum + n / 2) / n * 5;
}

int type_campaign_progress::TotalDays() const {
  if (scenarioCount <= 0 || !CurrentScenario()) return 0;
  int n = std::min<int32_t>(scenarioCount, CAMPAIGN_SCENARIOS);
  int days = 0;
  for (int s = 0; s < n; ++s) {
    // A scenario within the count but not completed adds nothing: with days 30, 12 and 25 and only
    // the first and last completed, the total is 55.
    if (completed[currentCampaign][s]) days += daysTaken[currentCampaign][s];
  }
  return days;
}

bool type_campaign_progress::GetCarriedHero(int block, int slot, type_hero& hero) const {
  // The slot is held against the block's count, not its capacity, so bytes left in slots beyond
  // the count are not parsed.
  if (block < 0 || block >= CARRIED_BLOCKS || slot < 0 || slot >= carriedHeroCount[block]) return false;
  ByteReader reader(carriedHeroes[block][slot], HERO_IMAGE_SIZE);
  return hero.ReadImage(reader, CarriedHeroBounds());
}

void type_campaign_progress::SetCarriedHero(int block, int slot, const type_hero& hero) {
  VORLIX_ASSERT(block >= 0 && block < CARRIED_BLOCKS && slot >= 0 && slot < CARRIED_HEROES);
  std::string image;
  hero.WriteImage(image);
  // Copies a fixed HERO_IMAGE_SIZE bytes, so WriteImage must deliver at least that many.
  // GetCarriedHero finds the hero only once carriedHeroCount[block] is above the slot.
  memcpy(carriedHeroes[block][slot], image.data(), HERO_IMAGE_SIZE);
}

// Appends to whatever out already holds. The order of the fields is the saved format: Deserialize
// reads them in this order, and the offsets in the header point into it.
void type_campaign_progress::Serialize(std::string& out) const {
  size_t start = out.size();
  // Room for the whole record at once: grown field by field, its 26 KiB are copied over and over.
  out.reserve(start + CAMPAIGN_SAVED_SIZE);
  PutI8(out, currentScenario);
  PutI8(out, currentCampaign);
  PutBytes(out, cleared2, sizeof cleared2);
  PutI32(out, scenarioCount);
  PutU8(out, cheated);
  PutBytes(out, cleared10, sizeof cleared10);
  PutBytes(out, completed, sizeof completed);
  // The 16-bit values go through PutI16 one by one, while arrays of single bytes can be written
  // whole, as they have no byte order.
  for (const auto& campaign : daysTaken) {
    for (int16_t days : campaign) PutI16(out, days);
  }
  for (const auto& campaign : scores) {
    for (int16_t score : campaign) PutI16(out, score);
  }
  PutBytes(out, cleared1390, sizeof cleared1390);
  PutI32(out, chosenOption);
  for (const auto& campaign : scenarios) {
    for (const type_campaign_scenario& entry : campaign) PutScenario(out, entry);
  }
  PutI32(out, carriedArtifact);
  PutI8(out, carriedArtifactKey);
  PutBytes(out, carriedHeroes, sizeof carriedHeroes);
  PutBytes(out, carriedHeroCount, sizeof carriedHeroCount);
  PutBytes(out, placedHeroes, sizeof placedHeroes);
  // Counts only the bytes added here, so earlier contents of out do not disturb it. A field added
  // or widened without a new CAMPAIGN_SAVED_SIZE trips it.
  VORLIX_ASSERT(out.size() - start == CAMPAIGN_SAVED_SIZE);
}

bool type_campaign_progress::Deserialize(ByteReader& reader) {
  // The record is large: read into a fresh one on the heap, so the stack stays small.
  auto read = std::make_unique<type_campaign_progress>();
  bool complete = ReadI8(reader, read->currentScenario, "current scenario") &&
                  ReadI8(reader, read->currentCampaign, "current campaign") &&
                  reader.ReadBytes(read->cleared2, sizeof read->cleared2, "cleared bytes") &&
                  reader.ReadI32(read->scenarioCount, "scenario count") &&
                  reader.ReadU8(read->cheated, "cheated flag") &&
                  reader.ReadBytes(read->cleared10, sizeof read->cleared10, "cleared bytes") &&
                  reader.ReadBytes(read->completed, sizeof read->completed, "completed flags");
  // The loops run on after a failure, but complete short-circuits each read, so the reader is not
  // touched again.
  for (auto& campaign : read->daysTaken) {
    for (int16_t& days : campaign) complete = complete && reader.ReadI16(days, "days taken");
  }
  for (auto& campaign : read->scores) {
    for (int16_t& score : campaign) complete = complete && reader.ReadI16(score, "score");
  }
  complete = complete && reader.ReadBytes(read->cleared1390, sizeof read->cleared1390, "cleared bytes") &&
             reader.ReadI32(read->chosenOption, "chosen option");
  for (auto& campaign : read->scenarios) {
    for (type_campaign_scenario& entry : campaign) complete = complete && ReadScenario(reader, entry);
  }
  complete = complete && reader.ReadI32(read->carriedArtifact, "carried artifact") &&
             ReadI8(reader, read->carriedArtifactKey, "carried artifact key byte") &&
             reader.ReadBytes(read->carriedHeroes, sizeof read->carriedHeroes, "carried heroes") &&
             reader.ReadBytes(read->carriedHeroCount, sizeof read->carriedHeroCount, "carried hero counts") &&
             reader.ReadBytes(read->placedHeroes, sizeof read->placedHeroes, "placed heroes");
  if (!complete) return false;
  // The indices stop one below their array sizes, while the scenario count may equal
  // CAMPAIGN_SCENARIOS, since it is a number of entries.
  if (!CheckRange(reader, kRecord, "current scenario", read->currentScenario, 0, CAMPAIGN_SCENARIOS - 1) ||
      !CheckRange(reader, kRecord, "current campaign", read->currentCampaign, 0, CAMPAIGN_COUNT - 1) ||
      !CheckRange(reader, kRecord, "scenario count", read->scenarioCount, 0, CAMPAIGN_SCENARIOS) ||
      !CheckArtifact(reader, "carried artifact", read->carriedArtifact, read->carriedArtifactKey)) {
    return false;
  }
  for (int8_t id : read->placedHeroes) {
    if (!CheckRange(reader, kRecord, "placed hero", id, -1, HERO_COUNT - 1)) return false;
  }
  for (int block = 0; block < CARRIED_BLOCKS; ++block) {
    int count = read->carriedHeroCount[block];
    if (!CheckRange(reader, kRecord, "carried hero count", count, 0, CARRIED_HEROES)) return false;
    // Only slots below the count are parsed; the bytes of the others are kept as they were read.
    for (int slot = 0; slot < count; ++slot) {
      type_hero hero;
      // A reader of its own confines each hero to its image, and its error text is passed on with
      // slot and block added.
      ByteReader image(read->carriedHeroes[block][slot], HERO_IMAGE_SIZE);
      if (!hero.ReadImage(image, CarriedHeroBounds())) {
        return reader.Fail("campaign progress: carried hero " + std::to_string(slot) + " of block " +
                           std::to_string(block) + ": " + image.Error());
      }
    }
  }
  *this = *read;
  return true;
}

int type_campaign_progress::Write(gzFile stream) const {
  std::string bytes;
  Serialize(bytes);
  return GzWriteAll(stream, bytes) ? 0 : -1;
}

int type_campaign_progress::Read(gzFile stream) {
  // Exactly one record's length is asked for, so whatever follows it in the stream is left for the
  // next read.
  std::string bytes(CAMPAIGN_SAVED_SIZE, '\0');
  if (!GzReadAll(stream, bytes.data(), bytes.size())) return -1;
  ByteReader reader(bytes.data(), bytes.size());
  if (Deserialize(reader)) return 0;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reader.Error().c_str());
  return -1;
}
