/*
 * Holds the campaign progress record to its exact saved bytes, its built-in scenario rules and the
 * values a load refuses, then checks what it does to a game when a scenario starts. The record
 * tests mostly compare the output of Saved, so unused slots and cleared bytes count as much as
 * named fields. The later tests work on the game of the GameTest fixture: they choose a campaign,
 * scenario and option, call ApplyScenarioSettings, ApplyStartingBonus or PlaceMapHeroes, and look
 * at the heroes, towns, players and the calls kept in gRecorder.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/victory.h"
#include "game/game.h"
#include "game/record_io.h"
#include "support/byte_fields.h"
#include "support/game_fixture.h"
#include "support/game_records.h"
#include "support/replay_records.h"
#include "support/temp_home.h"

namespace {

std::string Saved(const type_campaign_progress& campaign) {
  std::string bytes;
  campaign.Serialize(bytes);
  return bytes;
}

// Entries run campaign by campaign, 32 to each, so 1/2 is entry 1 * 32 + 2 = 34. Campaign 8 is one
// past the last and gives the offset where the table ends.
size_t EntryOffset(int campaign, int scenario) {
  return CAMPAIGN_TABLE_OFFSET + static_cast<size_t>(campaign * CAMPAIGN_SCENARIOS + scenario) *
                                     CAMPAIGN_SCENARIO_SAVED_SIZE;
}

// Two such blocks of 8976 bytes fill the record from 8319 up to the hero counts at 26271.
constexpr size_t kBlockSize = CARRIED_HEROES * HERO_IMAGE_SIZE;

TEST(CampaignSavedForm, GoldenLayout) {
  std::unique_ptr<type_campaign_progress> campaign = MakeSampleCampaign();
  // cleared10 starts at byte 10, so index 99 is byte 109, the last one before the completed flags
  // at 110.
  campaign->cleared10[99] = 0x5A;
  campaign->cheated = 1;
  const std::string bytes = Saved(*campaign);
  ASSERT_EQ(bytes.size(), CAMPAIGN_SAVED_SIZE);
  EXPECT_EQ(CAMPAIGN_SAVED_SIZE, 26281u);
  // The plain offsets pin the layout even if a constant and the writing code change together. The
  // results are three tables of 8 * 32 entries: one-byte flags from 110, two-byte days from 110 +
  // 256 = 366 and two-byte scores from 366 + 512 = 878, ending at 1390. A negative value is
  // compared at the width of its field, so -1 over 8 bytes means eight 0xFF bytes. The two block
  // bytes 1 and 5 read as 0x0501 because the low byte comes first.
  const ByteField fields[] = {
      {0, 1, 2, "current scenario"},
      {1, 1, 4, "current campaign"},
      {2, 3, 0, "cleared bytes"},
      {5, 4, 3, "scenario count"},
      {9, 1, 1, "cheated in the campaign"},
      {109, 1, 0x5A, "last cleared byte before the results"},
      {110 + 4 * 32 + 0, 1, 1, "completed 4/0"},
      {110 + 4 * 32 + 2, 1, 0, "completed 4/2"},
      {366 + (4 * 32 + 1) * 2, 2, 130, "days 4/1"},
      {878 + (4 * 32 + 0) * 2, 2, 210, "score 4/0"},
      {878 + (4 * 32 + 1) * 2, 2, -5, "score 4/1"},
      {1390, 8, 0, "cleared bytes"},
      {1398, 4, 1, "chosen option"},
      {EntryOffset(0, 0) + 0, 4, 6200, "0/0 experience limit"},
      {EntryOffset(0, 0) + 5, 1, 4, "0/0 carry count"},
      {EntryOffset(0, 0) + 14, 4, -1, "0/0 first artifact"},
      {EntryOffset(1, 2) + 0, 4, INT32_MAX, "1/2 experience limit"},
      {EntryOffset(1, 2) + 14, 4, 103, "1/2 first artifact"},
      {EntryOffset(1, 2) + 18, 1, 1, "1/2 its key byte"},
      {EntryOffset(1, 2) + 19, 4, 52, "1/2 second artifact"},
      {EntryOffset(1, 2) + 23, 1, 4, "1/2 its key byte"},
      {EntryOffset(1, 2) + 26, 1, 1, "1/2 difficulty"},
      {EntryOffset(3, 1) + 4, 1, 7, "3/1 heroes brought"},
      {EntryOffset(4, 2) + 6, 4, 1, "4/2 start block, changed"},
      {EntryOffset(4, 2) + 10, 4, 3, "4/2 end block"},
      {EntryOffset(2, 2) + 24, 2, 0x0501, "2/2 block bytes"},
      {EntryOffset(7, 31), 4, INT32_MAX, "the last entry"},
      {8314, 4, 98, "carried artifact"},
      {8318, 1, 5, "its key byte"},
      {8319, 8, -1, "block 0 empty"},
      {8319 + kBlockSize - 8, 8, -1, "block 0 empty to its end"},
      {8319 + kBlockSize + HERO_IMAGE_ID_OFFSET, 4, 127, "block 1, hero 0: its id"},
      {8319 + kBlockSize + HERO_IMAGE_SIZE, 8, -1, "block 1, slot 1 empty"},
      {26271, 1, 0, "block 0 count"},
      {26272, 1, 1, "block 1 count"},
      {26273, 1, 127, "placed hero 0"},
      {26274, 7, -1, "placed heroes 1..7"},
  };
  for (const ByteField& f : fields) {
    EXPECT_EQ(FieldAt(bytes, f.offset, f.size), AsField(f.value, f.size)) << f.what << " at " << f.offset;
  }
  std::string image;
  type_hero hero = MakeSampleHero();
  // The expected image has onMap at 0, so a carried hero stored with the flag still set would fail
  // here.
  hero.onMap = 0;
  hero.WriteImage(image);
  EXPECT_EQ(bytes.substr(CAMPAIGN_HEROES_OFFSET + kBlockSize, HERO_IMAGE_SIZE), image);
  // The carried artifact follows the last table entry with no gap.
  EXPECT_EQ(EntryOffset(8, 0), CAMPAIGN_ARTIFACT_OFFSET);
}

// The built-in rules of the campaign scenarios; every other entry keeps the defaults.
TEST(CampaignScenarioTable, BuiltInValues) {
  constexpr int32_t kMax = INT32_MAX;
  // Within a campaign the numbers chain: 3/0 lets 7 heroes go on, 3/1 brings 7 and lets 6 go on,
  // and 3/2 brings 6. In campaigns 2 and 4 the first two scenarios fill blocks 0 and 1 with up to
  // 8 heroes each, and the third brings 8 from one of them. An artifact of -1 means none.
  struct Row {
    int c, s;
    int32_t limit;
    int brought, carry, start, end, art1, key1, art2, key2, block1, block2, difficulty;
  } rows[] = {
      {0, 0, 6200, 0, 4, 0, 0, -1, 0, -1, 0, 0, 0, 0},    {0, 1, 20600, 4, 8, 0, 0, -1, 0, -1, 0, 0, 0, 1},
      {0, 2, kMax, 8, 0, 0, 3, -1, 0, -1, 0, 0, 0, 1},    {1, 0, kMax, 0, 0, 0, 0, 49, 0, -1, 0, 0, 0, 1},
      {1, 1, kMax, 0, 0, 0, 0, 73, 2, 53, 3, 0, 0, 1},    {1, 2, kMax, 0, 0, 0, 0, 103, 1, 52, 4, 0, 0, 1},
      {1, 3, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 2},    {2, 0, 20600, 0, 8, 0, 0, -1, 0, -1, 0, 1, 1, 0},
      {2, 1, 20600, 0, 8, 1, 1, -1, 0, -1, 0, 5, 5, 0},   {2, 2, kMax, 8, 0, 2, 3, -1, 0, -1, 0, 1, 5, 1},
      {3, 0, kMax, 0, 7, 0, 0, -1, 0, -1, 0, 0, 0, 2},    {3, 1, kMax, 7, 6, 0, 0, -1, 0, -1, 0, 0, 0, 2},
      {3, 2, kMax, 6, 0, 0, 3, -1, 0, -1, 0, 0, 0, 2},    {4, 0, 20600, 0, 8, 0, 0, -1, 0, -1, 0, 2, 2, 0},
      {4, 1, 20600, 0, 8, 1, 1, -1, 0, -1, 0, 2, 2, 0},   {4, 2, kMax, 8, 0, 2, 3, -1, 0, -1, 0, 2, 2, 1},
      {5, 0, kMax, 0, 0, 0, 0, 84, 0, -1, 0, 5, 5, 1},    {5, 1, kMax, 0, 0, 0, 0, 76, 2, 53, 3, 5, 5, 1},
      {5, 2, kMax, 0, 0, 0, 0, 104, 1, 52, 4, 5, 5, 1},   {5, 3, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 5, 5, 2},
      {6, 0, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 6, 6, 1},    {6, 1, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 6, 6, 1},
      {6, 2, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 6, 6, 1},
      // Defaults.
      {0, 3, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0},    {2, 3, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0},
      {6, 3, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0},    {7, 0, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0},
      {7, 31, kMax, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0},
  };
  auto campaign = std::make_unique<type_campaign_progress>();
  // The rows check just the entries they name. This count goes over all 256, so a rule that
  // slipped into an entry not listed here is caught as well.
  int nonDefault = 0;
  for (const auto& byCampaign : campaign->scenarios) {
    for (const type_campaign_scenario& entry : byCampaign) {
      nonDefault += entry.experienceLimit != kMax || entry.brought || entry.carryCount || entry.startBlock ||
                    entry.endBlock || entry.carryArtifacts[0] != -1 || entry.carryArtifacts[1] != -1 ||
                    entry.blockBytes[0] || entry.blockBytes[1] || entry.difficulty;
    }
  }
  EXPECT_EQ(nonDefault, 23) << "the 23 built-in entries, and no other";
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "campaign " << r.c << ", scenario " << r.s);
    const type_campaign_scenario& e = campaign->scenarios[r.c][r.s];
    EXPECT_EQ(e.experienceLimit, r.limit);
    EXPECT_EQ(e.brought, r.brought);
    EXPECT_EQ(e.carryCount, r.carry);
    EXPECT_EQ(e.startBlock, r.start);
    EXPECT_EQ(e.endBlock, r.end);
    EXPECT_EQ(e.carryArtifacts[0], r.art1);
    EXPECT_EQ(e.carryArtifactKeys[0], r.key1);
    EXPECT_EQ(e.carryArtifacts[1], r.art2);
    EXPECT_EQ(e.carryArtifactKeys[1], r.key2);
    EXPECT_EQ(e.blockBytes[0], r.block1);
    EXPECT_EQ(e.blockBytes[1], r.block2);
    EXPECT_EQ(e.difficulty, r.difficulty);
  }
}

TEST(CampaignProgress, ResetClearsEverythingAndRebuildsTheTable) {
  auto fresh = std::make_unique<type_campaign_progress>();
  std::unique_ptr<type_campaign_progress> campaign = MakeSampleCampaign();
  // The bytes without a named use are filled too, since Reset has to clear them along with the
  // rest: they are part of the saved form.
  campaign->cleared2[1] = campaign->cleared10[50] = campaign->cheated = campaign->cleared1390[7] = 9;
  // One built-in entry and one default entry are spoilt, so Reset must rebuild the whole table and
  // not just the 23 built-in entries.
  campaign->scenarios[2][2].startBlock = 0;
  campaign->scenarios[7][7].difficulty = 4;
  campaign->carriedHeroCount[0] = 3;
  campaign->Reset();
  EXPECT_EQ(Saved(*campaign), Saved(*fresh));
  const std::string bytes = Saved(*campaign);
  // An empty hero slot is all 0xFF bytes, not zeros; how many slots are in use is told by the
  // counts, which do go back to 0.
  EXPECT_EQ(bytes.substr(CAMPAIGN_HEROES_OFFSET, 2 * kBlockSize), std::string(2 * kBlockSize, '\xFF'));
  EXPECT_EQ(FieldAt(bytes, CAMPAIGN_HERO_COUNTS_OFFSET, 2), 0u);
  EXPECT_EQ(bytes.substr(CAMPAIGN_PLACED_OFFSET), std::string(8, '\xFF'));
  EXPECT_EQ(campaign->chosenOption, -1);
  EXPECT_EQ(campaign->carriedArtifact, -1);
  EXPECT_EQ(campaign->carriedArtifactKey, 0);
  // Everything before the completed flags is zero after a reset, the current campaign and scenario
  // included.
  EXPECT_EQ(bytes.substr(0, CAMPAIGN_COMPLETED_OFFSET), std::string(CAMPAIGN_COMPLETED_OFFSET, '\0'));
  type_hero hero;
  EXPECT_FALSE(campaign->GetCarriedHero(1, 0, hero)) << "no carried hero after a reset";
}

TEST(CampaignProgress, ClearingACarriedBlock) {
  std::unique_ptr<type_campaign_progress> campaign = MakeSampleCampaign();
  type_hero hero = MakeSampleHero();
  hero.onMap = 0;
  // Hero 17 goes into block 0 beside the sample's hero 127 in block 1, so clearing the wrong
  // block, or both, can be told from the ids.
  hero.id = 17;
  campaign->SetCarriedHero(0, 0, hero);
  campaign->carriedHeroCount[0] = 1;
  campaign->ClearCarriedHeroBlock(1);
  const std::string bytes = Saved(*campaign);
  EXPECT_EQ(bytes.substr(CAMPAIGN_HEROES_OFFSET + kBlockSize, kBlockSize), std::string(kBlockSize, '\xFF'));
  EXPECT_EQ(campaign->carriedHeroCount[1], 0);
  // The sample has hero 127 in its placed list. Clearing a block empties that list too, although
  // it is kept outside the blocks.
  EXPECT_EQ(bytes.substr(CAMPAIGN_PLACED_OFFSET), std::string(8, '\xFF'));
  type_hero read;
  ASSERT_TRUE(campaign->GetCarriedHero(0, 0, read)) << "the other block is kept";
  EXPECT_EQ(read.id, 17);
  EXPECT_FALSE(campaign->GetCarriedHero(1, 0, read));
}

TEST(CampaignProgress, RoundTripThroughTheGzipStream) {
  TempHome home;
  std::unique_ptr<type_campaign_progress> campaign = MakeSampleCampaign();
  // Unused slots are carried byte for byte, so a load and a save give the same file.
  memset(campaign->carriedHeroes[0][5], 0x11, 40);
  const std::string saved = Saved(*campaign);
  std::string path = home.root() + "/campaign.gz";
  gzFile out = gzopen(path.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(campaign->Write(out), 0);
  ASSERT_EQ(gzclose(out), Z_OK);

  auto read = std::make_unique<type_campaign_progress>();
  gzFile in = gzopen(path.c_str(), "rb");
  ASSERT_EQ(read->Read(in), 0);
  // The stream holds one record, so a second read must fail at its end. The comparison that
  // follows also shows that this failed read left the record alone.
  EXPECT_EQ(read->Read(in), -1) << "nothing left";
  gzclose(in);
  EXPECT_EQ(Saved(*read), saved);
  type_hero hero;
  ASSERT_TRUE(read->GetCarriedHero(1, 0, hero));
  EXPECT_EQ(hero.id, 127);
  EXPECT_STREQ(hero.name, "Twelve Chars");
  EXPECT_EQ(hero.experience, 987654);
}

// Everything that indexes a table, names a block, an artifact, a key colour or a hero is checked; a failed
// read leaves the record as it was.
TEST(CampaignProgress, ReadRefusesBadValues) {
  std::unique_ptr<type_campaign_progress> sample = MakeSampleCampaign();
  const std::string good = Saved(*sample);
  const size_t entry = EntryOffset(3, 1);
  const size_t secondBlock = CAMPAIGN_HEROES_OFFSET + kBlockSize;
  // Many cases take the first value outside a range: scenario 32, campaign 8, artifact 127, 9
  // heroes. An artifact may be -1 for none, so -2 is the bad one. The end block refuses 2 although
  // 3 is a built-in value, and the start block refuses 3 although 2 is one. Raising the count of
  // block 0 to 1 makes its empty slot count as a hero, whose 0xFF bytes then fail the hero check.
  const ByteField cases[] = {
      {0, 1, 32, "current scenario 32"},
      {0, 1, -1, "current scenario -1"},
      {1, 1, 8, "current campaign 8"},
      {5, 4, 33, "scenario count 33"},
      {5, 4, -1, "scenario count -1"},
      {entry + 4, 1, 9, "heroes brought 9"},
      {entry + 5, 1, -1, "heroes carried -1"},
      {entry + 6, 4, 3, "start block 3"},
      {entry + 10, 4, 2, "end block 2"},
      {entry + 14, 4, 127, "carry artifact 127"},
      {entry + 18, 1, 8, "artifact key byte 8"},
      {entry + 19, 4, -2, "carry artifact -2"},
      {entry + 26, 1, 5, "difficulty 5"},
      {CAMPAIGN_ARTIFACT_OFFSET, 4, 127, "carried artifact 127"},
      {CAMPAIGN_ARTIFACT_OFFSET + 4, 1, -1, "artifact key byte -1"},
      {CAMPAIGN_HERO_COUNTS_OFFSET, 1, 9, "carried hero count 9"},
      {CAMPAIGN_HERO_COUNTS_OFFSET + 1, 1, -1, "carried hero count -1"},
      {CAMPAIGN_HERO_COUNTS_OFFSET, 1, 1, "carried hero 0 of block 0"},
      {secondBlock + HERO_IMAGE_ID_OFFSET, 4, 200, "carried hero 0 of block 1"},
      {CAMPAIGN_PLACED_OFFSET + 3, 1, -2, "placed hero -2"},
  };
  for (const ByteField& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    PutField(bad, c.offset, c.size, c.value);
    // The record starts out equal to the good bytes, so a bad field stored before the failure
    // would show in its saved form.
    std::unique_ptr<type_campaign_progress> record = MakeSampleCampaign();
    ByteReader reader(bad.data(), bad.size());
    EXPECT_FALSE(record->Deserialize(reader));
    // The error has to name the very field that was spoilt, which shows that the read did not stop
    // for some other reason.
    EXPECT_NE(reader.Error().find(c.what), std::string::npos) << reader.Error();
    EXPECT_EQ(Saved(*record), good);
  }
  // The block bytes and the chosen option are not indices: any value reads.
  std::string other = good;
  PutField(other, entry + 24, 2, 0xFFFF);
  PutField(other, CAMPAIGN_OPTION_OFFSET, 4, 7);
  auto record = std::make_unique<type_campaign_progress>();
  ByteReader reader(other.data(), other.size());
  EXPECT_TRUE(record->Deserialize(reader)) << reader.Error();
  // The odd values are also written back unchanged, so reading does not bring them into a range.
  EXPECT_EQ(Saved(*record), other);
}

TEST(CampaignProgress, EveryTruncationFails) {
  TempHome home;
  const std::string good = Saved(*MakeSampleCampaign());
  // A default record differs from the sample, so fields stored from a cut record before the read
  // fails would show in the comparison with the bytes taken here.
  auto record = std::make_unique<type_campaign_progress>();
  const std::string before = Saved(*record);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ByteReader reader(good.data(), cut);
    if (record->Deserialize(reader)) {
      ADD_FAILURE() << "a record cut at " << cut << " was read";
      // One successful read has already replaced the record, so going on would only repeat the
      // failure.
      break;
    }
  }
  EXPECT_EQ(Saved(*record), before);
  // The same through the gzip stream, for a few cuts: nothing at all, a single byte, two section
  // starts and a record that lacks just its last byte.
  for (size_t cut : {size_t{0}, size_t{1}, CAMPAIGN_TABLE_OFFSET, CAMPAIGN_HEROES_OFFSET, good.size() - 1}) {
    std::string path = home.root() + "/cut.gz";
    gzFile out = gzopen(path.c_str(), "wb");
    gzwrite(out, good.data(), static_cast<unsigned>(cut));
    gzclose(out);
    gzFile in = gzopen(path.c_str(), "rb");
    EXPECT_EQ(record->Read(in), -1) << cut;
    gzclose(in);
  }
  EXPECT_EQ(Saved(*record), before);
}

// The average is rounded to a whole number first and then multiplied by 5: 10, 20 and 31 make 61,
// (61 + 1) / 3 gives 20, and 20 * 5 is 100. For -9 and 0, (-9 + 1) / 2 is -4, which gives -20.
// Scores count whether or not the scenario is completed, but days need the completed flag: without
// the middle scenario 5 + 7 makes 12. With no scenarios both results are 0, so the division must
// be skipped.
TEST(CampaignProgress, AverageScoreAndTotalDays) {
  struct Case {
    std::vector<int16_t> scores;
    std::vector<int16_t> days;
    std::vector<uint8_t> completed;
    int average;
    int total;
  } cases[] = {
      {{10, 20, 31}, {5, 6, 7}, {1, 1, 1}, 100, 18},
      {{7}, {40}, {1}, 35, 40},
      {{10, 11}, {1, 1}, {1, 1}, 55, 2},  // a half rounds up: (21 + 1) / 2
      {{10, 10, 11}, {1, 1, 1}, {1, 1, 1}, 50, 3},  // a third rounds down: (31 + 1) / 3
      {{10, 20, 31}, {5, 6, 7}, {1, 0, 1}, 100, 12},  // the days of an unfinished scenario do not count
      {{-9, 0}, {3, 3}, {0, 0}, -20, 0},
      {{}, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    auto campaign = std::make_unique<type_campaign_progress>();
    campaign->currentCampaign = 6;
    campaign->scenarioCount = static_cast<int32_t>(c.scores.size());
    for (size_t s = 0; s < c.scores.size(); ++s) {
      campaign->scores[6][s] = c.scores[s];
      campaign->daysTaken[6][s] = c.days[s];
      campaign->completed[6][s] = c.completed[s];
    }
    // Results of another campaign and beyond the count are not looked at.
    campaign->scores[5][0] = campaign->daysTaken[5][0] = 999;
    campaign->completed[5][0] = 1;
    campaign->scores[6][c.scores.size()] = 500;
    campaign->daysTaken[6][c.scores.size()] = 500;
    campaign->completed[6][c.scores.size()] = 1;
    EXPECT_EQ(campaign->AverageScore(), c.average) << c.scores.size();
    EXPECT_EQ(campaign->TotalDays(), c.total) << c.scores.size();
  }
}

class CampaignStartTest : public GameTest {};

TEST_F(CampaignStartTest, ScenarioSettings) {
  // Entries 2/2 and 4/2 are built with start block 2, and the option replaces it: option 1 gives
  // block 1, options 0 and 2 give block 0. In 4/2 the option also sets the town of player 2 to 3
  // or 5, or leaves it at 7. In 2/0 it decides whether hero 117, hero 123 or neither gets the
  // owner value 64.
  struct Case {
    int c, s, option;
    int32_t startBlock;  // after, and kept in the entry
    int32_t townOfPlayer2;
    int8_t owner117, owner123;
    int difficulty;
  } cases[] = {
      {2, 2, 1, 1, 7, -1, -1, 1},  {2, 2, 0, 0, 7, -1, -1, 1}, {2, 2, 2, 0, 7, -1, -1, 1},
      {4, 2, 0, 0, 3, -1, -1, 1},  {4, 2, 1, 1, 5, -1, -1, 1}, {4, 2, 2, 0, 7, -1, -1, 1},
      {0, 2, -1, 0, 3, -1, -1, 1}, {2, 0, 0, 0, 7, 64, -1, 0}, {2, 0, 1, 0, 7, -1, 64, 0},
      {2, 0, 2, 0, 7, -1, -1, 0},  {3, 0, 0, 0, 7, -1, -1, 2}, {2, 1, 1, 1, 7, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c << "/" << c.s << " option " << c.option);
    // ApplyScenarioSettings writes the start block into the scenario entry, so without a reset the
    // next case would start from the changed value.
    game->campaign.Reset();
    game->campaign.currentCampaign = static_cast<int8_t>(c.c);
    game->campaign.currentScenario = static_cast<int8_t>(c.s);
    game->campaign.chosenOption = c.option;
    // These starting values show which fields were touched: a town of 7 or an owner of -1 means
    // left alone. No case expects difficulty 4, so it has to be replaced by the entry's own each
    // time.
    game->setup.townChoice[2] = 7;
    game->setup.difficulty = 4;
    game->heroOwners[117] = game->heroOwners[123] = -1;
    game->campaign.ApplyScenarioSettings(*game);
    EXPECT_EQ(game->campaign.scenarios[c.c][c.s].startBlock, c.startBlock);
    EXPECT_EQ(game->setup.townChoice[2], c.townOfPlayer2);
    EXPECT_EQ(game->heroOwners[117], c.owner117);
    EXPECT_EQ(game->heroOwners[123], c.owner123);
    EXPECT_EQ(game->setup.difficulty, c.difficulty);
  }
}

TEST_F(CampaignStartTest, CarriedArtifactGoesToTheLocalPlayersFirstHero) {
  type_campaign_progress& campaign = game->campaign;
  campaign.currentCampaign = 7;  // no starting bonus
  campaign.carriedArtifact = 98;
  campaign.carriedArtifactKey = 5;
  const uint32_t oldSlots = gArtifactTable[98].slots;
  // With a single fitting slot the outcome is fixed: the first copy must be worn in slot 3, and
  // the next one finds it taken.
  gArtifactTable[98].slots = 1u << 3;  // worn in slot 3 only

  // The scenario is won by the artifact; player 3 plays here, alone in the game with a town.
  game->victory.kind = VICTORY_ACQUIRE_ARTIFACT;
  game->victory.artifact = 98;
  gRecorder.texts[281] = "Found: %s";
  gLocalTurn = 1;
  for (int p = 0; p < MAX_PLAYERS; ++p) game->eliminated[p] = p != 3;
  type_player& local = game->players[3];
  local.humanSeat = local.humanControlled = 1;
  local.townCount = 1;

  // No hero: no artifact, but the key mark all the same.
  campaign.ApplyStartingBonus(*game);
  EXPECT_EQ(game->victory.satisfied, 0);
  EXPECT_EQ(gGameOver, 0);
  // A key mark holds one bit per player. This first call comes before player 3 is made local and
  // current, so it sets bit 0; the next one adds bit 3, which makes 1 | 8.
  EXPECT_EQ(game->keyMarks[5], 1);

  gLocalPlayerIndex = 3;
  SetCurrentPlayer(3);
  type_hero& hero = game->heroes[10];
  hero.id = 10;
  local.heroCount = 1;
  local.heroes[0] = 10;
  gRecorder.calls.clear();
  campaign.ApplyStartingBonus(*game);
  EXPECT_EQ(hero.worn[3].id, 98);
  // An ordinary artifact has -1 here; the scroll in the next test carries 31 in the same field.
  EXPECT_EQ(hero.worn[3].extra, -1);
  EXPECT_EQ(hero.backpackCount, 0);
  EXPECT_EQ(game->victory.satisfied, 1) << "the acquire-artifact victory is checked and met";
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 1);
  ASSERT_EQ(gRecorder.Named("showNormalDialog").size(), 1u);
  // The expected text takes the name from the table itself, so it holds whatever names the table
  // has at this point.
  EXPECT_EQ(gRecorder.Named("showNormalDialog")[0].text, "Found: " + std::string(gArtifactTable[98].name.c_str()));
  EXPECT_EQ(game->keyMarks[5], 1 | 8);

  // When no worn slot fits (the one it fits is taken), the backpack.
  gRecorder.calls.clear();
  campaign.ApplyStartingBonus(*game);
  EXPECT_EQ(hero.backpackCount, 1);
  EXPECT_EQ(hero.backpack[0].id, 98);

  // Without a carried artifact nothing of this happens.
  campaign.carriedArtifact = -1;
  // The earlier calls must be dropped, or the check for an empty recorder would see them.
  gRecorder.calls.clear();
  campaign.ApplyStartingBonus(*game);
  EXPECT_TRUE(gRecorder.calls.empty());
  EXPECT_EQ(hero.backpackCount, 1);
  gArtifactTable[98].slots = oldSlots;
}

TEST_F(CampaignStartTest, StartingBonuses) {
  // The hero bonuses find their hero by its map position, so each check first puts one at the
  // position its option names.
  auto heroAt = [this](int id, int x, int y, int level) -> type_hero& {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.x = static_cast<int16_t>(x);
    hero.y = static_cast<int16_t>(y);
    hero.level = static_cast<int16_t>(level);
    return hero;
  };
  // The recorder is emptied first, so each check sees only the calls of its own bonus.
  auto apply = [this](int c, int s, int option) {
    gRecorder.calls.clear();
    game->campaign.currentCampaign = static_cast<int8_t>(c);
    game->campaign.currentScenario = static_cast<int8_t>(s);
    game->campaign.chosenOption = option;
    game->campaign.ApplyStartingBonus(*game);
  };
  SetCurrentPlayer(2);

  // Resources of the current player: +5 each of four.
  apply(0, 0, 2);
  // Resources 1, 3, 4 and 5 get 5 each; the others must stay at 0.
  const int32_t resources[7] = {0, 5, 0, 5, 5, 5, 0};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(game->players[2].resources[r], resources[r]) << r;
  apply(1, 0, 0);
  EXPECT_EQ(game->players[2].resources[6], 10000);

  // Creatures to the hero at the position.
  type_hero& first = heroAt(20, 64, 57, 0);
  apply(0, 0, 1);
  EXPECT_EQ(first.army.kind[0], 0);
  EXPECT_EQ(first.army.count[0], 14);
  // Artifacts and scrolls go through the artifact rules: worn where a slot fits, else into the backpack,
  // with the acquire-artifact victory checked.
  const uint32_t oldSlots = gArtifactTable[6].slots;
  // Artifact 6 is made to fit slot 2 alone, so the result does not depend on the tables loaded in
  // this process.
  gArtifactTable[6].slots = 1u << 2;
  game->players[2].heroCount = 1;
  game->players[2].heroes[0] = 20;
  game->victory.kind = VICTORY_ACQUIRE_ARTIFACT;
  game->victory.artifact = 6;
  game->victory.appliesToComputer = 1;
  apply(0, 0, 0);
  EXPECT_EQ(first.worn[2].id, 6);
  EXPECT_EQ(game->victory.satisfied, 1);
  game->players[2].heroCount = 0;
  gArtifactTable[6].slots = oldSlots;
  type_hero& scholar = heroAt(21, 10, 65, 0);
  // A scroll fits no slot (whatever tables an earlier test of the process loaded): it goes to the pack.
  const uint32_t scrollSlots = gArtifactTable[1].slots;
  gArtifactTable[1].slots = 0;
  apply(1, 1, 0);
  gArtifactTable[1].slots = scrollSlots;
  ASSERT_EQ(scholar.backpackCount, 1);
  EXPECT_EQ(scholar.backpack[0].id, 1);
  // The scroll keeps its 31 in the backpack; dropping it would leave a scroll with the plain -1.
  EXPECT_EQ(scholar.backpack[0].extra, 31);

  // A skill is learnt, or a known one is set to the level.
  type_hero& skilled = heroAt(22, 34, 1, 0);
  apply(3, 0, 1);
  EXPECT_EQ(skilled.skillLevel[2], 1);
  EXPECT_EQ(skilled.skillCount, 1);
  // The option sets the level and does not raise it: a known skill at 3 drops to 1, and the skill
  // count stays at 1 because nothing new is learnt.
  skilled.skillLevel[2] = 3;
  apply(3, 0, 1);
  EXPECT_EQ(skilled.skillLevel[2], 1);
  EXPECT_EQ(skilled.skillCount, 1);

  // Buildings in every town the option names, and only there.
  int a = AddTown(12, 10, 0, 1, 2);
  int b = AddTown(12, 35, 0, 1, 2);
  // This town is one cell beside the position (12, 35) that the option names, so it must get
  // nothing.
  AddTown(13, 35, 0, 1, 2);
  int c = AddTown(8, 92, 0, 1, 2);
  apply(1, 3, 1);
  std::vector<RecordedCall> built = {{"townBuildBuilding", {a, 0, 0, 0}, {}, {}},
                                     {"townBuildBuilding", {b, 0, 0, 0}, {}, {}},
                                     {"townBuildBuilding", {c, 0, 0, 0}, {}, {}}};
  // The whole list is compared, so a fourth building, a missing one or another order fails.
  EXPECT_EQ(gRecorder.calls, built);

  // Creatures to a town go to its garrison hero's army when it has one.
  int fort = AddTown(14, 95, 0, 1, 2);
  apply(3, 1, 0);
  EXPECT_EQ(game->towns[static_cast<size_t>(fort)].garrison.count[0], 35);
  game->towns[static_cast<size_t>(fort)].garrisonHero = 23;
  game->heroes[23].id = 23;
  apply(3, 1, 0);
  EXPECT_EQ(game->heroes[23].army.kind[0], 5);
  // The 35 are from the first call. The second lot went to hero 23 alone and must not be added
  // here as well.
  EXPECT_EQ(game->towns[static_cast<size_t>(fort)].garrison.count[0], 35);

  // Nothing without a hero or town at the position, for another option, or another campaign.
  const std::string before = [this] {
    std::string bytes;
    for (const type_hero& hero : game->heroes) hero.Serialize(bytes);
    for (const type_town& town : game->towns) town.Serialize(bytes);
    for (const type_player& player : game->players) PutBytes(bytes, player.resources, sizeof player.resources);
    return bytes;
  }();
  apply(0, 2, 0);
  apply(0, 0, 3);
  apply(7, 0, 0);
  apply(2, 0, 1);
  EXPECT_TRUE(gRecorder.calls.empty());
  std::string after;
  for (const type_hero& hero : game->heroes) hero.Serialize(after);
  for (const type_town& town : game->towns) town.Serialize(after);
  for (const type_player& player : game->players) PutBytes(after, player.resources, sizeof player.resources);
  EXPECT_EQ(after, before);
}

// Sets up scenario 3/1 on a 16 by 16 map with definitions that differ in what PlaceMapHeroes looks
// at. Of player 1's heroes, 9 and 5 are in the placed list, 6 is in it but beyond the count of 2,
// and 7 has experience instead. Hero 8 belongs to player 2, 10 is imprisoned, 11 is defined right
// of the town's entry, and 12 lies off the map at x = -1.
class PlaceMapHeroesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
    // With every other definition off the map, only the heroes defined below can be placed.
    for (type_map_hero& definition : game->mapHeroes) definition.position = NO_POSITION;
    gInCampaign = 1;
    game->campaign.currentCampaign = 3;
    game->campaign.currentScenario = 1;
    // The count is that of block 0, the start block of 3/1.
    game->campaign.carriedHeroCount[0] = 2;
    game->campaign.placedHeroes[0] = 9;
    game->campaign.placedHeroes[1] = 5;
    game->campaign.placedHeroes[2] = 6;  // beyond the count
    SetCurrentPlayer(1);
    town = AddTown(10, 10, 0, 0, 0);
    Define(5, 1, 1, 3, 3);
    Define(6, 1, 1, 4, 4);
    Define(7, 1, 1, 5, 5);
    game->mapHeroes[7].experience = 1000;
    Define(8, 2, 2, 6, 6);
    Define(9, 1, 1, 7, 7);
    Define(10, HERO_IMPRISONED, 0, 11, 10);
    Define(11, 0, 0, 11, 10);
    Define(12, 0, 0, -1, 3);
    gRecorder.calls.clear();
  }
  // The two owners are separate: reservedFor goes into the game's owner table and owner into the
  // map's definition. Hero 10 needs both, being imprisoned in the first and of player 0 in the
  // second.
  void Define(int id, int8_t reservedFor, int8_t owner, int x, int y) {
    game->heroes[id].id = id;
    game->heroOwners[id] = reservedFor;
    game->mapHeroes[id].heroId = id;
    game->mapHeroes[id].owner = owner;
    game->mapHeroes[id].position = PackPosition(x, y, 0);
  }
  // The heroes set up from their definitions: they stand where these put them, on level 0 (a hero
  // never set up has no position, level -1).
  std::vector<int> SetUpHeroes() const {
    std::vector<int> ids;
    for (int id = 0; id < HERO_COUNT; ++id) {
      if (game->heroes[id].level == 0) ids.push_back(id);
    }
    return ids;
  }
  std::vector<int> HeroList(int player) const {
    const type_player& record = game->players[player];
    return std::vector<int>(record.heroes, record.heroes + record.heroCount);
  }
  int town = 0;
};

TEST_F(PlaceMapHeroesTest, LaterCampaignScenarioPlacesOnlyCarriedOrExperiencedHeroes) {
  game->heroes[5].skillLevel[SKILL_SCOUTING] = 3;  // sees farther than the others
  // Each player is a team of one, so the visibility bits below can be told apart by owner.
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  game->PlaceMapHeroes();
  // The rule about carried or experienced heroes holds back only hero 6, of the current player 1.
  // Heroes 8, 10 and 11 of other players have neither and are still set up, and 12 fails for its
  // position.
  EXPECT_EQ(SetUpHeroes(), (std::vector<int>{5, 7, 8, 9, 10, 11}));
  EXPECT_EQ(HeroList(1), (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(HeroList(2), (std::vector<int>{8}));
  EXPECT_EQ(HeroList(0), (std::vector<int>{11})) << "an imprisoned hero joins no list";
  EXPECT_EQ(game->heroes[6].onMap, 0);
  EXPECT_EQ(game->heroes[10].onMap, 0);
  EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectKind, OBJECT_KIND_HERO);

  // A hero defined right of a town's entry stands on it; an imprisoned one is not moved.
  EXPECT_EQ(game->mapHeroes[11].position, PackPosition(10, 10, 0));
  EXPECT_EQ(game->mapHeroes[10].position, PackPosition(11, 10, 0));
  EXPECT_EQ(game->towns[static_cast<size_t>(town)].visitingHero, 11);

  // Each placed hero shows its owner the map within its scouting radius, without a replay record.
  const int far = game->heroes[5].GetScoutingRadius();
  const int near = game->heroes[11].GetScoutingRadius();
  // Guards the test itself: if the skill given to hero 5 were lost while he is set up, both radii
  // would be equal and the checks below would prove less.
  ASSERT_GT(far, near);
  auto seen = [](int x, int y) { return gVisibilityMap[static_cast<size_t>(y * 16 + x)]; };
  EXPECT_EQ(seen(3, 3) & 2, 2);
  // The radius includes its last cell. Player p has bit 1 << p, so player 1 is 2 here, while for
  // player 0 the cell one step beyond hero 11's radius stays dark.
  EXPECT_EQ(seen(3 + far, 3) & 2, 2);
  EXPECT_EQ(seen(6, 6) & 4, 4);
  EXPECT_EQ(seen(10, 10) & 1, 1);
  EXPECT_EQ(seen(10 + near + 1, 10) & 1, 0);
  EXPECT_TRUE(game->replayRecords.empty());
}

TEST_F(PlaceMapHeroesTest, EveryDefinedHeroOtherwise) {
  // Each case takes away one condition of the carried-hero rule: a later scenario, being in a
  // campaign, or a carried count above 0. Any one missing brings hero 6 back.
  struct Case {
    const char* name;
    int32_t inCampaign;
    int8_t scenario;
    int8_t carried;
  } cases[] = {{"first scenario", 1, 0, 2}, {"no campaign", 0, 1, 2}, {"nothing carried", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gInCampaign = c.inCampaign;
    game->campaign.currentScenario = c.scenario;
    game->campaign.carriedHeroCount[0] = c.carried;
    gRecorder.calls.clear();
    for (type_player& player : game->players) player.Reset();
    // SetUpHeroes goes by level 0, so the heroes of the previous pass would be counted again
    // without this.
    for (type_hero& hero : game->heroes) hero.level = -1;
    game->PlaceMapHeroes();
    EXPECT_EQ(SetUpHeroes(), (std::vector<int>{5, 6, 7, 8, 9, 10, 11}));
    // Hero 10 is left out because an imprisoned hero is never put on the map. The others must be
    // lifted so that the next pass finds their cells free.
    for (int id : {5, 6, 7, 8, 9, 11}) game->heroes[id].LiftFromMap();
  }
}

}  // namespace
