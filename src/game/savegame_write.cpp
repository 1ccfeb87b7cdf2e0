// Writing the saved-game stream: type_game::WriteGame, section by section in the stream's order, and the
// carry-over of a completed campaign scenario's heroes and artifact into the campaign record.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/gz_stream.h"
#include "base/log.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "game/savegame_fields.h"

// Refilled from scratch by each WriteGame: the signature follows gInCampaign, and the version is
// SAVE_VERSION.
type_save_header gSaveHeader;
uint32_t gSavedHumanSeats[8] = {};

namespace {

// Campaign 3's first scenario keeps this hero out of the carried ones.
constexpr int kCampaignKeepingHero = 3;
constexpr int kHeroNotCarried = 75;

// The bytes go out with no length before them, so a reader has to know a block's size from its
// format. Zero bytes inside the string are written too, because size() is used and not a
// terminator.
bool WriteBlock(GzWriter& out, const std::string& bytes) {
  return out.WriteBytes(bytes.data(), bytes.size());
}

bool WriteArmy(GzWriter& out, const type_army& army) {
  uint8_t bytes[ARMY_SAVED_SIZE];
  army.Serialize(bytes);
  return out.WriteBytes(bytes, sizeof bytes);
}

// A uint16 count of a list the reader takes as a signed count.
bool WriteCount16(GzWriter& out, size_t count, const char* what, size_t limit = SAVE_MAX_LIST16) {
  // Tested before the count goes out, so a list that is too long fails without leaving a cut-down
  // count in the stream. At exactly the limit it still passes.
  if (count > limit) return out.Fail(std::string("too many ") + what);
  return out.WriteU16(static_cast<uint32_t>(count));
}

bool WriteCount8(GzWriter& out, size_t count, size_t limit, const char* what) {
  if (count > limit) return out.Fail(std::string("too many ") + what);
  return out.WriteU8(static_cast<uint32_t>(count));
}

// Once a write fails, the loop runs on but ok && keeps further values out of the stream. An empty
// list is just its zero count.
bool WriteU32List(GzWriter& out, const std::vector<uint32_t>& list, const char* what) {
  bool ok = WriteCount16(out, list.size(), what);
  for (uint32_t value : list) ok = ok && out.WriteU32(value);
  return ok;
}

bool WriteI32List(GzWriter& out, const std::vector<int32_t>& list, const char* what,
                  size_t limit = SAVE_MAX_LIST16) {
  bool ok = WriteCount16(out, list.size(), what, limit);
  // The cast keeps the bit pattern, so -1 goes out as 0xFFFFFFFF and a signed reader gets -1 back.
  for (int32_t value : list) ok = ok && out.WriteU32(static_cast<uint32_t>(value));
  return ok;
}

bool WriteRumours(GzWriter& out, const type_game& game) {
  // strnlen stops at the end of the array, so a rumour that fills currentRumour with no terminator
  // isn't read past its field.
  std::string current(game.currentRumour, strnlen(game.currentRumour, sizeof game.currentRumour));
  bool ok = out.WriteString16(current) && out.WriteBytes(game.tavernRumoursUsed, sizeof game.tavernRumoursUsed);
  if (ok && game.rumours.size() > SAVE_MAX_RUMOURS) return out.Fail("too many rumours");
  ok = ok && out.WriteU32(static_cast<uint32_t>(game.rumours.size()));
  for (const type_rumour& rumour : game.rumours) ok = ok && out.WriteString16(rumour.text) && out.WriteU8(rumour.told);
  return ok;
}

bool WriteBlackMarkets(GzWriter& out, const type_game& game) {
  bool ok = WriteCount8(out, game.blackMarkets.size(), SAVE_MAX_BLACK_MARKETS, "black markets");
  for (const type_black_market& market : game.blackMarkets) {
    // No count goes out for the artifacts: the length of the array is part of the format, and
    // changing it changes every market's record.
    for (int32_t artifact : market.artifacts) ok = ok && out.WriteU32(static_cast<uint32_t>(artifact));
  }
  return ok;
}

bool WriteSigns(GzWriter& out, const type_game& game) {
  bool ok = WriteCount8(out, game.signs.size(), MAP_MAX_SIGNS, "signs");
  for (const type_sign_text& sign : game.signs) ok = ok && out.WriteString16(sign.text) && out.WriteU8(sign.hasText);
  return ok;
}

bool WriteMines(GzWriter& out, const type_game& game) {
  bool ok = WriteCount8(out, game.mines.size(), MAP_MAX_MINES, "mines");
  for (const type_mine& mine : game.mines) {
    // A bad kind fails the whole save instead of being written or left out; the count before it
    // already promised one record for each mine.
    if (ok && !ValidMineKind(mine.kind)) return out.Fail("a mine of kind " + std::to_string(mine.kind));
    // Each field narrows to one byte, so an owner of -1 is stored as 255. The order in the braces
    // is the order in the stream.
    const uint8_t bytes[SAVE_MINE_SIZE] = {static_cast<uint8_t>(mine.owner),   static_cast<uint8_t>(mine.kind),
                                           mine.abandoned,
                                           static_cast<uint8_t>(mine.guardCreature), mine.guardCount,
                                           mine.x, mine.y, mine.level};
    ok = ok && out.WriteBytes(bytes, sizeof bytes);
  }
  return ok;
}

bool WriteDwellings(GzWriter& out, const type_game& game) {
  bool ok = WriteCount16(out, game.dwellings.size(), "dwellings");
  for (const type_dwelling& dwelling : game.dwellings) ok = ok && dwelling.Write(out);
  return ok;
}

bool WriteGarrisons(GzWriter& out, const type_game& game) {
  bool ok = WriteCount8(out, game.garrisons.size(), MAP_MAX_GARRISONS, "map garrisons");
  for (const type_map_garrison& garrison : game.garrisons) {
    ok = ok && out.WriteU8(static_cast<uint32_t>(garrison.owner)) && WriteArmy(out, garrison.army) &&
         out.WriteU8(garrison.x) && out.WriteU8(garrison.y) && out.WriteU8(garrison.level);
  }
  return ok;
}

bool WriteBoats(GzWriter& out, const type_game& game) {
  bool ok = WriteCount8(out, game.boats.size(), MAX_BOATS, "boats");
  for (const type_boat& boat : game.boats) {
    std::string placement;
    // This only fills a string, so it can run before ok is tested. The placement bytes close the
    // boat's record.
    boat.WritePlacement(placement);
    ok = ok && out.WriteU8(boat.inUse) && out.WriteU8(boat.index) && out.WriteU8(boat.subtype) &&
         out.WriteU8(boat.facing) && out.WriteU8(static_cast<uint32_t>(boat.owner)) &&
         out.WriteU16(static_cast<uint32_t>(boat.heroAboard)) && out.WriteU8(boat.heroAboardFlag) &&
         WriteBlock(out, placement);
  }
  return ok;
}

// Appends one player with no tags or counts; the order of the calls is the format. The hero,
// tavern and town arrays go out whole, empty places included, which gives every player the same
// size, as the assertion in SerializePlayers requires.
void PutPlayer(std::string& out, const type_player& player) {
  PutU8(out, static_cast<uint8_t>(player.number));
  PutU8(out, static_cast<uint8_t>(player.heroCount));
  PutI8(out, player.selectedHero);
  // Held in 32 bits but saved as one signed byte: -1 fits, a number above 127 doesn't.
  for (int32_t hero : player.heroes) PutI8(out, hero);
  for (int32_t hero : player.tavernHeroes) PutI8(out, hero);
  PutU8(out, player.keptByte);
  PutI32(out, player.personality);
  PutU8(out, player.bonusPuzzlePieces);
  PutU32(out, player.puzzleCentre);
  PutI8(out, player.townLossCountdown);
  PutU8(out, static_cast<uint8_t>(player.townCount));
  PutI8(out, player.selectedTown);
  for (int8_t town : player.towns) PutI8(out, town);
  for (int32_t amount : player.resources) PutI32(out, amount);
  for (uint32_t set : player.visitedSets) PutU32(out, set);
  PutU8(out, player.flagByte);
}

bool WriteUniversities(GzWriter& out, const type_game& game) {
  bool ok = WriteCount16(out, game.universities.size(), "universities");
  for (const type_university& university : game.universities) {
    for (int32_t skill : university.skills) ok = ok && out.WriteU32(static_cast<uint32_t>(skill));
  }
  return ok;
}

bool WriteBankSites(GzWriter& out, const type_game& game) {
  bool ok = WriteCount16(out, game.bankSites.size(), "creature-bank sites", CREATURE_BANK_MAX_SITES);
  for (const type_creature_bank_site& site : game.bankSites) {
    // The guards, resources and creature have a fixed layout; the artifact list comes last with
    // its own count, which also has its own limit.
    ok = ok && WriteArmy(out, site.guards);
    for (int32_t amount : site.rewardResources) ok = ok && out.WriteU32(static_cast<uint32_t>(amount));
    ok = ok && out.WriteU32(static_cast<uint32_t>(site.rewardCreature)) && out.WriteU8(site.rewardCreatureCount) &&
         WriteI32List(out, site.rewardArtifacts, "reward artifacts", CREATURE_BANK_MAX_REWARD_ARTIFACTS);
  }
  return ok;
}

// The heroes strongest first: primary skills plus the levels of every secondary skill, then experience.
int CarryStrength(const type_hero& hero) {
  // For example, a primary total of 12 with secondary levels 3, 2 and 1 gives 18. Experience isn't
  // added here; the sort uses it only to part equal sums.
  int strength = hero.GetPrimarySkillTotal();
  for (int8_t level : hero.skillLevel) strength += level;
  return strength;
}

}  // namespace

// Fixed layout with no counts. The fields add up to 8 + 8 + 32 + 8 + 1 + 351 + 8 + 2 + 1 + 1 + 8 +
// 8 = 436 bytes, and the file name takes its full 351 whatever its length. A field added here
// changes the size that the assertion checks.
std::string SerializeSetup(const type_game_setup& setup) {
  std::string out;
  PutBytes(out, setup.playerOrder, sizeof setup.playerOrder);
  PutBytes(out, setup.handicap, sizeof setup.handicap);
  for (int32_t town : setup.townChoice) PutI32(out, town);
  PutBytes(out, setup.humanSeat, sizeof setup.humanSeat);
  PutU8(out, setup.difficulty);
  PutBytes(out, setup.mapFileName, sizeof setup.mapFileName);
  PutBytes(out, setup.furtherBytes, sizeof setup.furtherBytes);
  PutU16(out, setup.keptWord);
  PutU8(out, setup.humanPlayerCount);
  PutU8(out, setup.turnDuration);
  PutBytes(out, setup.startingHero, sizeof setup.startingHero);
  PutBytes(out, setup.startingBonus, sizeof setup.startingBonus);
  VORLIX_ASSERT(out.size() == SAVE_SETUP_SIZE);
  return out;
}

// The parameter is a reference to an array of exactly MAX_PLAYERS, so the stream needs no player
// count and a shorter array won't compile.
std::string SerializePlayers(const type_player (&players)[MAX_PLAYERS]) {
  std::string out;
  for (const type_player& player : players) PutPlayer(out, player);
  VORLIX_ASSERT(out.size() == MAX_PLAYERS * SAVE_PLAYER_SIZE);
  return out;
}

std::string SerializeFixedFields(const type_game& game) {
  std::string out;
  for (int32_t hero : game.extraTavernHeroes) PutI32(out, hero);
  PutBytes(out, game.heroOwners, sizeof game.heroOwners);
  PutU8(out, game.keptByte7);
  PutU8(out, game.playerSlotCount);
  PutI16(out, game.grailX);
  PutI16(out, game.grailY);
  PutI8(out, game.grailLevel);
  PutU8(out, game.grailRadius);
  PutU8(out, game.grailPlaced);
  PutU8(out, game.grailRefusalShown);
  PutU8(out, game.cheatUsed);
  PutU16(out, game.day);
  PutU16(out, game.week);
  PutU16(out, game.month);
  for (uint32_t word : game.perPlayerWords) PutU32(out, word);
  for (int32_t artifact : game.merchantArtifacts) PutI32(out, artifact);
  PutBytes(out, game.teamVisitMarks, sizeof game.teamVisitMarks);
  PutBytes(out, game.keyMarks, sizeof game.keyMarks);
  for (uint16_t mask : game.cartographerMasks) PutU16(out, mask);
  PutBytes(out, game.cartographerVisits, sizeof game.cartographerVisits);
  // Four zero bytes close the block. They count towards SAVE_FIXED_FIELDS_SIZE, so leaving them
  // out would trip the assertion below.
  PutU32(out, 0);
  VORLIX_ASSERT(out.size() == SAVE_FIXED_FIELDS_SIZE);
  return out;
}

// Empties the scenario's end block, fills it with the local player's strongest heroes, then picks
// the artifact to carry. WriteGame calls it before serializing the campaign, so the saved record
// holds the result. Because the block is cleared first, saving a completed scenario again replaces
// the carried heroes and doesn't add to them.
void type_game::CarryOverCampaignHeroes() {
  VORLIX_ASSERT(gpGame == this);
  type_campaign_scenario* entry = campaign.CurrentScenario();
  if (!entry) return;
  // An end block of CARRIED_BLOCK_NONE wipes every block; a valid one wipes only itself, so heroes
  // carried by other scenarios stay. Other values clear nothing, and the range test below then
  // carries nothing either.
  if (entry->endBlock == CARRIED_BLOCK_NONE) {
    for (int block = 0; block < CARRIED_BLOCKS; ++block) campaign.ClearCarriedHeroBlock(block);
  } else if (entry->endBlock >= 0 && entry->endBlock < CARRIED_BLOCKS) {
    campaign.ClearCarriedHeroBlock(entry->endBlock);
  }

  if (entry->carryCount > 0 && entry->endBlock >= 0 && entry->endBlock < CARRIED_BLOCKS) {
    int local = GetLocalPlayer();
    bool keepsHero = campaign.currentCampaign == kCampaignKeepingHero && campaign.currentScenario == 0;
    std::vector<type_hero> copies;
    for (type_hero& hero : heroes) {
      if (hero.owner != local || (keepsHero && hero.id == kHeroNotCarried)) continue;
      // Read before the hero is lifted, so that only a hero who stood on the map is put back. The
      // copy is taken in between and so holds the lifted state, not a place on this scenario's
      // map.
      bool stood = hero.onMap != 0;
      hero.LiftFromMap();
      copies.push_back(hero);
      if (stood) hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
    }
    // Strengths 20, 20 and 23 with experience 5000, 8000 and 1000 sort as third, second, first.
    // Heroes equal in both keep their order in the heroes array, which makes the choice
    // repeatable.
    std::stable_sort(copies.begin(), copies.end(), [](const type_hero& a, const type_hero& b) {
      int strengthA = CarryStrength(a);
      int strengthB = CarryStrength(b);
      if (strengthA != strengthB) return strengthA > strengthB;
      return a.experience > b.experience;
    });
    // The smallest of three numbers: five heroes with a carryCount of 3 keep at most 3, and never
    // more than CARRIED_HEROES. With no heroes, kept is 0 and the block stays empty.
    int kept = std::min<int>(static_cast<int>(copies.size()), std::min<int>(entry->carryCount, CARRIED_HEROES));
    campaign.carriedHeroCount[entry->endBlock] = static_cast<int8_t>(kept);
    for (int slot = 0; slot < kept; ++slot) campaign.SetCarriedHero(entry->endBlock, slot, copies[slot]);
  }

  // Reset first, so an artifact from an earlier scenario doesn't remain when neither candidate is
  // held.
  campaign.carriedArtifact = -1;
  campaign.carriedArtifactKey = 0;
  // The first held artifact wins and takes the key at its own index. With {-1, 12}, the first
  // entry is skipped and 12 is carried with key 1 of the array if a hero has it.
  for (int i = 0; i < 2; ++i) {
    int32_t artifact = entry->carryArtifacts[i];
    if (artifact == -1) continue;
    bool held = std::any_of(std::begin(heroes), std::end(heroes), [artifact](const type_hero& hero) {
      // The test for owner >= 0 keeps a negative current player index from matching heroes whose
      // owner is the same negative number.
      return hero.owner == gCurrentPlayerIndex && hero.owner >= 0 && hero.HasArtifact(artifact);
    });
    if (held) {
      campaign.carriedArtifact = artifact;
      campaign.carriedArtifactKey = entry->carryArtifactKeys[i];
      break;
    }
  }
}

// Writes the sections in a fixed order, chained through ok so that the first failure stops all
// later output. Returns 0, or -1 after logging the reason; bytes already written are not taken
// back. The game must be gpGame, since the header's saved form takes its conditions from there.
int type_game::WriteGame(gzFile stream) {
  VORLIX_ASSERT(gpGame == this);
  GzWriter out(stream, "saved game");
  const bool inCampaign = gInCampaign != 0;
  gSaveHeader = type_save_header{};
  memcpy(gSaveHeader.signature, inCampaign ? SAVE_SIGNATURE_CAMPAIGN : SAVE_SIGNATURE_SCENARIO,
         SAVE_SIGNATURE_SIZE);
  gSaveHeader.version = SAVE_VERSION;

  bool ok = out.WriteBytes(gSaveHeader.signature, sizeof gSaveHeader.signature) &&
            out.WriteU32(gSaveHeader.version) && out.WriteBytes(gSaveHeader.reserved, sizeof gSaveHeader.reserved) &&
            header.WriteSave(out) == 0 && WriteBlock(out, SerializeSetup(setup)) && out.WriteU16(inCampaign ? 1 : 0);
  if (ok && inCampaign) {
    const type_campaign_scenario* entry = campaign.CurrentScenario();
    // Saving a completed scenario changes the campaign record, and this must come before Serialize
    // or the save would hold the old carried heroes.
    if (entry && campaign.completed[campaign.currentCampaign][campaign.currentScenario]) CarryOverCampaignHeroes();
    std::string record;
    campaign.Serialize(record);
    ok = WriteBlock(out, record);
  }
  ok = ok && out.WriteBytes(saveName, sizeof saveName) && out.WriteU16(keptValue) && out.WriteU8(keptByte10) &&
       out.WriteBytes(eliminated, sizeof eliminated);
  // Each flag takes a full 32-bit word, and any nonzero seat flag is written as 1.
  for (const type_player& player : players) ok = ok && out.WriteU32(player.humanSeat ? 1 : 0);
  ok = ok && out.WriteU32(static_cast<uint32_t>(gCurrentPlayerIndex));

  ok = ok && WriteRumours(out, *this) && WriteBlackMarkets(out, *this) &&
       map.WriteSave(out, static_cast<int32_t>(header.mapSize), header.twoLevels != 0) == 0 && WriteSigns(out, *this) &&
       WriteMines(out, *this) && WriteDwellings(out, *this) && WriteGarrisons(out, *this) && WriteBoats(out, *this) &&
       out.WriteU8(obeliskCount) && out.WriteBytes(obeliskVisits, sizeof obeliskVisits) &&
       WriteBlock(out, SerializePlayers(players));
  ok = ok && WriteCount8(out, towns.size(), SAVE_MAX_TOWNS, "towns");
  for (const type_town& town : towns) {
    std::string record;
    town.Serialize(record);
    ok = ok && WriteBlock(out, record);
  }
  // Room for every hero at once: grown hero by hero, the block is copied over and over as it doubles.
  std::string heroBytes;
  heroBytes.reserve(std::size(heroes) * HERO_SAVED_SIZE);
  // No hero count is written: the array's fixed length sets how many records follow.
  for (const type_hero& hero : heroes) hero.Serialize(heroBytes);
  ok = ok && WriteBlock(out, heroBytes) && WriteBlock(out, SerializeFixedFields(*this));

  // A two-level map of size 72 has 2 * 72 * 72 = 10368 cells and so takes 20736 bytes. The size
  // comes from the header, as it does for map.WriteSave above.
  size_t cells = static_cast<size_t>(header.twoLevels ? 2 : 1) * header.mapSize * header.mapSize;
  // A shorter visibility map would be read past its end in the loop below. A longer one passes,
  // and its extra cells are not saved.
  if (ok && gVisibilityMap.size() < cells) ok = out.Fail("the visibility map is smaller than the map");
  if (ok) {
    std::string visibility(cells * 2, '\0');
    for (size_t i = 0; i < cells; ++i) {
      // Low byte first on any machine: 0x0103 becomes 03 01. The guarded bit, 0x0100, goes out in
      // the second byte, though RebuildAfterLoad works it out afresh.
      visibility[2 * i] = static_cast<char>(gVisibilityMap[i] & 0xFF);
      visibility[2 * i + 1] = static_cast<char>(gVisibilityMap[i] >> 8);
    }
    ok = WriteBlock(out, visibility);
  }
  // The number of lists isn't written, only each list's own count, so an empty list still needs
  // its zero.
  for (const auto& list : twoWayTeleporters) ok = ok && WriteU32List(out, list, "two-way teleporters");
  for (const auto& list : oneWayExits) ok = ok && WriteU32List(out, list, "one-way exits");
  ok = ok && WriteU32List(out, seaTeleporters, "sea teleporters") &&
       WriteU32List(out, gatePositions, "gate positions") && WriteI32List(out, gatePartners, "gate partners") &&
       WriteUniversities(out, *this) && WriteBankSites(out, *this);
  if (ok) {
    std::string records;
    // The records are built in memory first, so a refused replay list adds nothing to the stream
    // but still fails the save.
    ok = SerializeReplayRecords(records) ? WriteBlock(out, records) : out.Fail("the replay list cannot be saved");
  }
  if (!ok) {
    // A step can fail without leaving a reason in the writer, so an empty error gets a general
    // text.
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n",
                      out.Error().empty() ? "a record could not be written" : out.Error().c_str());
    return -1;
  }
  return 0;
}
