#include "adventure/quest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/gz_stream.h"
#include "base/random.h"
#include "support/byte_fields.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/temp_home.h"

namespace {

type_quest SampleQuest() {
  type_quest q;
  q.wantedArtifact = 77;
  q.rewardKind = QUEST_REWARD_CREATURES;
  q.rewardValue = 121;
  q.rewardAmount = 65535;
  q.done = 1;
  q.completingPlayer = 6;
  q.visitedPlayers = 0xA5;
  q.acceptedPlayers = 0x5A;
  q.textSet = 2;
  q.messageNumber = 47;
  return q;
}

std::string Bytes(const type_quest& q) {
  uint8_t bytes[QUEST_SAVED_SIZE];
  q.Serialize(bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

TEST(Quest, TheRecordsTwentyTwoBytes) {
  std::string bytes = Bytes(SampleQuest());
  ASSERT_EQ(bytes.size(), 22u);
  struct Field {
    size_t offset, size;
    int64_t value;
  };
  const Field fields[] = {{0, 4, 77}, {4, 4, 10},    {8, 4, 121},   {12, 4, 65535}, {16, 1, 1},
                          {17, 1, 6}, {18, 1, 0xA5}, {19, 1, 0x5A}, {20, 1, 2},     {21, 1, 47}};
  for (const Field& f : fields)
    EXPECT_EQ(FieldAt(bytes, f.offset, f.size), AsField(f.value, f.size)) << f.offset;
  type_quest none;
  none.rewardKind = -1;
  std::string noneBytes = Bytes(none);
  EXPECT_EQ(FieldAt(noneBytes, 0, 4), 0xFFFFFFFFu) << "no wanted artifact";
  EXPECT_EQ(FieldAt(noneBytes, 17, 1), 255u) << "nobody completed it";
}

TEST(Quest, ARecordReadBackIsCheckedFieldByField) {
  struct Case {
    size_t offset, size;
    int64_t value;
    bool ok;
  };
  const Case cases[] = {
      {0, 4, -1, true},  {0, 4, 127, false}, {4, 4, 0, false},      {4, 4, 11, false},
      {4, 4, -1, true},  {8, 4, 122, false}, {12, 4, 65536, false}, {16, 1, 2, false},
      {17, 1, 8, false}, {17, 1, 255, true}, {20, 1, 3, false},     {21, 1, 48, false},
  };
  for (const Case& c : cases) {
    std::string bytes = Bytes(SampleQuest());
    PutField(bytes, c.offset, c.size, c.value);
    type_quest q;
    std::string error;
    EXPECT_EQ(q.Deserialize(reinterpret_cast<const uint8_t*>(bytes.data()), &error), c.ok)
        << c.offset << " = " << c.value << ": " << error;
    if (!c.ok) {
      EXPECT_EQ(q.wantedArtifact, -1) << "a refused record changes nothing";
    }
  }
  // The reward's own ids by its kind.
  type_quest spell = SampleQuest();
  spell.rewardKind = QUEST_REWARD_SPELL;
  spell.rewardValue = 70;
  type_quest read;
  EXPECT_FALSE(read.Deserialize(reinterpret_cast<const uint8_t*>(Bytes(spell).data()), nullptr));
  spell.rewardValue = 69;
  EXPECT_TRUE(read.Deserialize(reinterpret_cast<const uint8_t*>(Bytes(spell).data()), nullptr));
}

TEST(Quest, TheListInASavedGame) {
  TempHome home;
  std::string path = home.root() + "/quests.gz";
  for (size_t count : {size_t{0}, size_t{3}}) {
    std::vector<type_quest> quests(count, SampleQuest());
    if (count) quests[1].messageNumber = 12;
    gzFile out = gzopen(path.c_str(), "wb");
    GzWriter writer(out, path);
    ASSERT_EQ(WriteQuests(writer, quests), 0);
    EXPECT_EQ(writer.Offset(), 2 + 22 * count) << "a 16-bit count, then the records";
    gzclose(out);
    gzFile in = gzopen(path.c_str(), "rb");
    GzReader reader(in, path);
    std::vector<type_quest> read(5);
    ASSERT_EQ(ReadQuests(reader, read), 0) << reader.Error();
    gzclose(in);
    ASSERT_EQ(read.size(), count);
    if (count) {
      EXPECT_EQ(read[1].messageNumber, 12);
      EXPECT_EQ(Bytes(read[2]), Bytes(quests[2]));
    }
  }
  std::string bytes = MapBytes().U16(2).Bytes(Bytes(SampleQuest())).str();
  std::vector<type_quest> read;
  std::string error;
  EXPECT_EQ(ReadBytesWith(
                bytes,
                [](GzReader& in) {
                  std::vector<type_quest> list;
                  return ReadQuests(in, list);
                },
                &error),
            -1)
      << "the second record is missing";
  EXPECT_NE(error.find("short read of quest"), std::string::npos) << error;
  EXPECT_EQ(ReadBytesWith(MapBytes().U16(0xFFFF).str(),
                          [](GzReader& in) {
                            std::vector<type_quest> list;
                            return ReadQuests(in, list) == 0 && list.empty() ? 0 : -1;
                          }),
            0)
      << "a count below 1 is an empty list";
}

TEST(Quest, MessageNumbersAreNotRepeatedUntilAllWereGiven) {
  ResetQuestMessagePoolForTests();
  SRand(17);
  std::set<int> given;
  type_quest q;
  for (int i = 0; i < QUEST_MESSAGE_COUNT; ++i) {
    q.PickRandomMessage();
    given.insert(q.messageNumber);
  }
  EXPECT_EQ(given.size(), 48u);
  EXPECT_EQ(*given.rbegin(), 47);
  q.PickRandomMessage();
  EXPECT_LT(q.messageNumber, QUEST_MESSAGE_COUNT) << "the 49th giver gets a name again";
  ResetQuestMessagePoolForTests();
}
