/*
 * Tests the quest giver's record from its saved bytes up to the reward a hero receives. The first
 * half turns sample quests into bytes, alters or cuts them and reads them back, alone or as a
 * counted list in a compressed stream. The second half runs visits through the adventure manager's
 * dispatcher, with a dialog hook that records each box and feeds back prepared answers, so a test
 * compares the sequence of boxes with the quest's state afterwards. The last tests call the reward
 * functions directly. Message pool, text tables and dialog hook are shared by the whole program,
 * so tests reset them or put them back.
 */
#include "adventure/quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/visitobject.h"
#include "base/gz_stream.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"
#include "base/random.h"
#include "support/byte_fields.h"
#include "support/game_fixture.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/temp_home.h"

namespace {

// A record the reader accepts, with several fields at their upper limit: creature 121, amount
// 65535, text set 2 and message 47. Raising one of these by one is then enough to make a refused
// record. The two player masks are each other's complement, so swapping them would be noticed.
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

// The string is built with an explicit length because the record contains zero bytes, which would
// otherwise end it early.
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
  // Offsets, sizes and values of the ten fields, laid end to end: four of 4 bytes and six single
  // bytes, 16 + 6 = 22.
  const Field fields[] = {{0, 4, 77}, {4, 4, 10},    {8, 4, 121},   {12, 4, 65535}, {16, 1, 1},
                          {17, 1, 6}, {18, 1, 0xA5}, {19, 1, 0x5A}, {20, 1, 2},     {21, 1, 47}};
  for (const Field& f : fields)
    EXPECT_EQ(FieldAt(bytes, f.offset, f.size), AsField(f.value, f.size)) << f.offset;
  // A fresh quest has no artifact and no completing player. Both are stored as -1, which fills the
  // field with ones: 0xFFFFFFFF in four bytes and 255 in one.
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
  // Each case changes one field of the valid sample, so a refusal can be traced to that field. The
  // -1 cases for artifact and reward kind pass because the sample is marked done, and the check
  // further down clears that mark.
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
      // The reader must not fill the record before all checks have passed. An untouched
      // wantedArtifact of -1 shows that a failed read left the fresh quest alone.
      EXPECT_EQ(q.wantedArtifact, -1) << "a refused record changes nothing";
    }
  }
  // No wanted artifact, or no reward, only in a quest the map made done at once.
  for (size_t offset : {size_t{0}, size_t{4}}) {
    std::string bytes = Bytes(SampleQuest());
    PutField(bytes, offset, 4, -1);
    // Offset 16 is the done byte. With it at 0, the same -1 that was accepted above has to be
    // refused, since an open quest needs something to ask for and something to give.
    PutField(bytes, 16, 1, 0);
    type_quest q;
    EXPECT_FALSE(q.Deserialize(reinterpret_cast<const uint8_t*>(bytes.data()), nullptr)) << offset;
  }
  // The reward's own ids by its kind.
  type_quest spell = SampleQuest();
  // The limit of the reward's value depends on its kind: 121 is fine for creatures, but spells end
  // at 69. Only rewardValue differs between the refused and the accepted read.
  spell.rewardKind = QUEST_REWARD_SPELL;
  spell.rewardValue = 70;
  type_quest read;
  // The temporary string from Bytes lives until the end of the full expression, so the pointer
  // stays valid during the call. Storing that pointer in a variable first would leave it dangling.
  EXPECT_FALSE(read.Deserialize(reinterpret_cast<const uint8_t*>(Bytes(spell).data()), nullptr));
  spell.rewardValue = 69;
  EXPECT_TRUE(read.Deserialize(reinterpret_cast<const uint8_t*>(Bytes(spell).data()), nullptr));
}

TEST(Quest, TheListInASavedGame) {
  TempHome home;
  std::string path = home.root() + "/quests.gz";
  for (size_t count : {size_t{0}, size_t{3}}) {
    std::vector<type_quest> quests(count, SampleQuest());
    // Only the second record differs, so finding 12 at index 1 after reading shows that the order
    // was kept.
    if (count) quests[1].messageNumber = 12;
    gzFile out = gzopen(path.c_str(), "wb");
    GzWriter writer(out, path);
    ASSERT_EQ(WriteQuests(writer, quests), 0);
    // Three quests take 2 + 22 * 3 = 68 bytes, an empty list just 2. The offset counts bytes
    // before compression, not the size of the file.
    EXPECT_EQ(writer.Offset(), 2 + 22 * count) << "a 16-bit count, then the records";
    // The file has to be closed before it is reopened, because closing writes out what the
    // compressor still holds.
    gzclose(out);
    gzFile in = gzopen(path.c_str(), "rb");
    GzReader reader(in, path);
    // The target starts with five quests on purpose. The list must be replaced, so leftovers would
    // show as a wrong size, above all when the saved count is 0.
    std::vector<type_quest> read(5);
    ASSERT_EQ(ReadQuests(reader, read), 0) << reader.Error();
    gzclose(in);
    ASSERT_EQ(read.size(), count);
    if (count) {
      EXPECT_EQ(read[1].messageNumber, 12);
      EXPECT_EQ(Bytes(read[2]), Bytes(quests[2]));
    }
  }
  // The count says two but just one record follows, so the read has to fail on the second and name
  // what was short.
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
  // 0xFFFF is read as a signed 16-bit number, -1, and not as 65535 records. The lambda folds
  // success and emptiness into one result, so either failing gives -1.
  EXPECT_EQ(ReadBytesWith(MapBytes().U16(0xFFFF).str(),
                          [](GzReader& in) {
                            std::vector<type_quest> list;
                            return ReadQuests(in, list) == 0 && list.empty() ? 0 : -1;
                          }),
            0)
      << "a count below 1 is an empty list";
}

// The saved form as the file holds it: the count, then the 22 bytes of each record.
std::string WrittenBytes(const std::vector<type_quest>& quests) {
  TempHome home;
  const std::string path = home.root() + "/golden.gz";
  gzFile out = gzopen(path.c_str(), "wb");
  GzWriter writer(out, path);
  EXPECT_EQ(WriteQuests(writer, quests), 0);
  gzclose(out);
  gzFile in = gzopen(path.c_str(), "rb");
  std::string bytes(256, '\0');
  const int n = gzread(in, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(in);
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  return bytes;
}

TEST(Quest, TheWrittenListIsGoldenAndEveryShortReadFails) {
  EXPECT_EQ(WrittenBytes({}), std::string("\0\0", 2)) << "no quests: the count alone";
  type_quest q;
  // Each byte from 0x01 to 0x16 occurs once, so a field written at the wrong place, or with its
  // bytes in another order, cannot pass by chance. Most of these values are out of range: the
  // writer stores what it is given, and the checks belong to reading. That is why the read-back
  // below uses a valid sample.
  q.wantedArtifact = 0x01020304;
  q.rewardKind = 0x05060708;
  q.rewardValue = 0x090A0B0C;
  q.rewardAmount = 0x0D0E0F10;
  q.done = 0x11;
  q.completingPlayer = 0x12;
  q.visitedPlayers = 0x13;
  q.acceptedPlayers = 0x14;
  q.textSet = 0x15;
  q.messageNumber = 0x16;
  const std::string bytes = WrittenBytes({q});
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(FieldAt(bytes, 0, 2), 1u) << "the count";
  const struct {
    size_t offset, size;
    uint32_t value;
  } fields[] = {{0, 4, 0x01020304}, {4, 4, 0x05060708}, {8, 4, 0x090A0B0C}, {12, 4, 0x0D0E0F10},
                {16, 1, 0x11},      {17, 1, 0x12},      {18, 1, 0x13},      {19, 1, 0x14},
                {20, 1, 0x15},      {21, 1, 0x16}};
  for (const auto& f : fields) EXPECT_EQ(FieldAt(bytes, 2 + f.offset, f.size), f.value) << f.offset;

  // A valid record read back equals the one written; any prefix of the stream fails.
  const std::string valid = WrittenBytes({SampleQuest()});
  // Static, so that the lambda can write to it without a capture.
  static std::string gRead;
  EXPECT_EQ(ReadBytesWith(valid,
                          [](GzReader& in) {
                            std::vector<type_quest> list;
                            if (ReadQuests(in, list) != 0 || list.size() != 1) return -1;
                            gRead = Bytes(list[0]);
                            return 0;
                          }),
            0);
  EXPECT_EQ(gRead, Bytes(SampleQuest()));
  // Cuts the 24-byte stream at each length from 0 to 23, which covers a missing count, half a
  // count and a record broken inside any field. The full length is left out because it succeeds.
  for (size_t n = 0; n < valid.size(); ++n) {
    EXPECT_EQ(ReadBytesWith(valid.substr(0, n),
                            [](GzReader& in) {
                              std::vector<type_quest> list;
                              return ReadQuests(in, list);
                            }),
              -1)
        << "cut after " << n << " bytes";
  }
}

// The promised 30000 records would take 660000 bytes while the stream holds 44. The list must grow
// record by record, so a false count costs no memory, and the call still reports failure.
TEST(Quest, ACountPromisingMoreThanTheStreamHoldsAppendsOnlyWhatWasRead) {
  const std::string two = Bytes(SampleQuest()) + Bytes(SampleQuest());
  static size_t gKept;
  EXPECT_EQ(ReadBytesWith(MapBytes().U16(30000).Bytes(two).str(),
                          [](GzReader& in) {
                            std::vector<type_quest> list;
                            const int result = ReadQuests(in, list);
                            gKept = list.size();
                            return result;
                          }),
            -1);
  EXPECT_EQ(gKept, 2u) << "the records read stay; nothing was sized by the count";
}

TEST(Quest, MessageNumbersAreNotRepeatedUntilAllWereGiven) {
  // The pool of numbers already given is shared between quests and tests, so it is emptied before
  // and after. Without the first reset, an earlier pick could force a repeat among the 48 below.
  ResetQuestMessagePoolForTests();
  SRand(17);
  std::set<int> given;
  type_quest q;
  for (int i = 0; i < QUEST_MESSAGE_COUNT; ++i) {
    q.PickRandomMessage();
    given.insert(q.messageNumber);
  }
  // Forty-eight picks giving 48 different numbers mean that none was repeated, and a largest value
  // of 47 then means that 0 to 47 were all used.
  EXPECT_EQ(given.size(), 48u);
  EXPECT_EQ(*given.rbegin(), 47);
  q.PickRandomMessage();
  EXPECT_LT(q.messageNumber, QUEST_MESSAGE_COUNT) << "the 49th giver gets a name again";
  ResetQuestMessagePoolForTests();
}

// --- The visit and the reward, through the dispatcher ------------------------------------------------------

namespace {

struct QuestBox {
  int line = -1;  // the "Seer N" line of the text
  std::string text;
  int mode = 0;
  std::vector<DialogPicture> pictures;
};
std::vector<QuestBox> gQuestBoxes;
std::deque<int32_t> gQuestAnswers;

// Takes the place of the dialog on the screen. Besides recording the box it must leave a result in
// the window manager, since the visiting code reads the player's answer there. Answers are used
// first to last, and an empty queue answers OK, so boxes with nothing to choose need no entry.
void RecordQuestBox(const char* text, int mode, const DialogPicture* pictures, int count) {
  QuestBox box;
  box.text = text ? text : "";
  box.mode = mode;
  sscanf(box.text.c_str(), "Seer %d", &box.line);
  for (int i = 0; i < count; ++i) box.pictures.push_back(pictures[i]);
  gQuestBoxes.push_back(box);
  if (gpWindowManager) {
    gpWindowManager->result = gQuestAnswers.empty() ? DIALOG_RESULT_OK : gQuestAnswers.front();
    if (!gQuestAnswers.empty()) gQuestAnswers.pop_front();
  }
}

constexpr int kWanted = 7;
constexpr int kSet = 1;  // every line below is its group's first + 1

// Builds a 20 x 20 map with a quest giver at (10, 10) who wants artifact 7 and pays 1000 of
// resource 6. Hero 1 of player 0 stands at (5, 5) without the artifact. Each test calls Visit with
// the answers to give, then compares the returned line numbers and the state of Quest().
class QuestGivers : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, false);
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    std::string text;
    for (int line = 0; line < SEER_HUT_TEXT_LINES; ++line) {
      // Only lines of the done, reminder, hand-over and offer groups carry a %s for an inserted
      // name. Groups start every five lines and use three of them, so from 11 to 23 the remainders
      // 4 and 0 are left out: 11 to 13, 16 to 18 and 21 to 23 remain.
      const bool named = (line >= 1 && line <= 3) || (line >= 11 && line <= 23 && line % 5 != 4 && line % 5 != 0);
      text += "Seer " + std::to_string(line) + (named ? " %s" : "") + "\r\n";
    }
    seer = std::make_unique<TTextResource>("seerhut.txt", static_cast<int32_t>(text.size()), text.data());
    ASSERT_TRUE(KeepSeerHutTexts(*seer));
    ResetObjectVisitsForTests();
    ResetCreatureVisitsForTests();
    InstallObjectVisitHooks();
    // Set after the visit hooks are installed, so that the recorder is the dialog handler in force
    // when a test starts.
    gDialogHooks.showNormalDialog = RecordQuestBox;
    gQuestBoxes.clear();
    gQuestAnswers.clear();
    for (int p : {0, 1}) game->players[p].humanSeat = game->players[p].humanControlled = 1;
    hero = &PlaceHero(1, 0, 5, 5, 0);
    type_quest q;
    q.wantedArtifact = kWanted;
    q.rewardKind = QUEST_REWARD_RESOURCE;
    q.rewardValue = 6;
    q.rewardAmount = 1000;
    q.textSet = kSet;
    q.messageNumber = 4;
    game->map.quests.push_back(q);
    type_map_cell& cell = *game->map.GetCell(10, 10, 0);
    cell.objectKind = OBJECT_KIND_QUEST;
    // For a quest giver the data word is the index into the map's quests, here the one just added.
    cell.objectData = 0;
    cell.flags |= CELL_ENTRY;
  }
  // The manager and the window manager are members of the fixture, so the globals have to stop
  // pointing at them before it is destroyed. keptManager took the old pointer at construction,
  // before SetUp replaced it.
  void TearDown() override {
    ClearSeerHutTextsForTests();
    ResetCreatureVisitsForTests();
    ResetObjectVisitsForTests();
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    GameTest::TearDown();
  }
  // A visit as the dispatcher makes it for a person, answered in order (then OK).
  std::vector<int> Visit(type_hero& h, std::initializer_list<int32_t> answers) {
    SetCurrentPlayer(h.owner);
    gQuestBoxes.clear();
    gQuestAnswers = answers;
    manager.VisitObject(&h, game->map.GetCell(10, 10, 0), PackPosition(10, 10, 0), true);
    std::vector<int> lines;
    for (const QuestBox& b : gQuestBoxes) lines.push_back(b.line);
    return lines;
  }
  type_quest& Quest() { return game->map.quests[0]; }
  int32_t Gold(int p) const { return game->players[p].resources[6]; }

  type_hero* hero = nullptr;
  advManager* keptManager = gpAdvManager;
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> seer;
};

}  // namespace

TEST_F(QuestGivers, AHeroCarryingTheArtifactIsAskedAtOnceAndCompletesInOneVisit) {
  ASSERT_TRUE(hero->AddToBackpack({kWanted, -1}, -1));
  const int32_t gold = Gold(0);
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_YES, DIALOG_RESULT_YES}), (std::vector<int>{21 + kSet, 16 + kSet}));
  ASSERT_EQ(gQuestBoxes.size(), 2u);
  EXPECT_EQ(gQuestBoxes[0].mode, DIALOG_MODE_YES_NO);
  ASSERT_EQ(gQuestBoxes[0].pictures.size(), 1u);
  EXPECT_EQ(gQuestBoxes[0].pictures[0].type, 8) << "the offer shows the wanted artifact";
  EXPECT_EQ(gQuestBoxes[0].pictures[0].subtype, kWanted);
  ASSERT_EQ(gQuestBoxes[1].pictures.size(), 1u);
  EXPECT_EQ(gQuestBoxes[1].pictures[0].type, 6) << "the hand-over shows the reward";
  EXPECT_EQ(gQuestBoxes[1].pictures[0].subtype, 1000);
  EXPECT_EQ(Quest().done, 1);
  EXPECT_EQ(Quest().completingPlayer, 0);
  // Both masks hold one bit per player, so 1 stands for player 0, while completingPlayer holds the
  // plain number 0.
  EXPECT_EQ(Quest().visitedPlayers, 1);
  EXPECT_EQ(Quest().acceptedPlayers, 1);
  EXPECT_FALSE(hero->HasArtifact(kWanted)) << "the artifact was handed over";
  EXPECT_EQ(Gold(0), gold + 1000);
}

TEST_F(QuestGivers, NoKeepsTheQuestAcceptedAndEveryLaterVisitorIsToldItIsDone) {
  // Accepted without the artifact; reminded on the next visit.
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_YES}), (std::vector<int>{21 + kSet, 26 + kSet}));
  EXPECT_EQ(Visit(*hero, {}), std::vector<int>{11 + kSet});
  ASSERT_EQ(gQuestBoxes[0].pictures.size(), 1u);
  EXPECT_EQ(gQuestBoxes[0].pictures[0].subtype, kWanted);
  // With the artifact: asked, No keeps it; the next visit asks again and Yes completes.
  ASSERT_TRUE(hero->AddToBackpack({kWanted, -1}, -1));
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_NO}), (std::vector<int>{6 + kSet, 31 + kSet}));
  EXPECT_EQ(Quest().done, 0);
  EXPECT_TRUE(hero->HasArtifact(kWanted));
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_FIRST_PICTURE}), std::vector<int>{6 + kSet})
      << "the reward's picture answers as Yes does";
  EXPECT_EQ(Quest().done, 1);
  EXPECT_FALSE(hero->HasArtifact(kWanted));
  // Another player's hero, and the completing hero again: the done text with the giver's name.
  type_hero& other = PlaceHero(2, 1, 7, 7, 0);
  ASSERT_TRUE(other.AddToBackpack({kWanted, -1}, -1));
  for (type_hero* h : {&other, hero}) {
    EXPECT_EQ(Visit(*h, {}), std::vector<int>{1 + kSet});
    // The done line receives the giver's name, itself a line of the text file: the first name line
    // plus the quest's message number, 4.
    EXPECT_EQ(gQuestBoxes[0].text, "Seer 2 Seer " + std::to_string(SEER_HUT_NAMES + 4));
  }
  EXPECT_TRUE(other.HasArtifact(kWanted)) << "a done quest takes nothing";
  // Bits 0 and 1 are set, 1 + 2 = 3: player 1 counts as a visitor though the quest was done before
  // the visit.
  EXPECT_EQ(Quest().visitedPlayers, 3);
  EXPECT_EQ(Quest().completingPlayer, 0);
}

TEST_F(QuestGivers, RefusingTheOfferOrTheHandOverLeavesTheArtifact) {
  ASSERT_TRUE(hero->AddToBackpack({kWanted, -1}, -1));
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_NO}), (std::vector<int>{21 + kSet, 31 + kSet}));
  EXPECT_EQ(Quest().acceptedPlayers, 0);
  // The first refusal left nothing accepted, so this visit starts with the offer again. Accepting
  // it and then refusing the hand-over are separate decisions: the accepted bit stays, the quest
  // remains open and the hero keeps the artifact.
  EXPECT_EQ(Visit(*hero, {DIALOG_RESULT_YES, DIALOG_RESULT_NO}),
            (std::vector<int>{21 + kSet, 16 + kSet, 31 + kSet}));
  EXPECT_EQ(Quest().acceptedPlayers, 1);
  EXPECT_EQ(Quest().done, 0);
  EXPECT_TRUE(hero->HasArtifact(kWanted));
}

TEST_F(QuestGivers, AFullBackpackSkipsAnArtifactRewardButTheQuestIsDone) {
  Quest().rewardKind = QUEST_REWARD_ARTIFACT;
  Quest().rewardValue = 40;
  const uint32_t slots = gArtifactTable[kWanted].slots;
  // The wanted artifact has to be worn, not carried. Taken from the backpack, it would free a
  // place there and the reward would fit. The shared table is changed for this and restored after
  // the visit.
  gArtifactTable[kWanted].slots = 1;  // worn in body slot 0
  ASSERT_TRUE(hero->EquipArtifact({kWanted, -1}, 0));
  while (hero->CountBackpackArtifacts(true) < HERO_BACKPACK_SIZE) ASSERT_TRUE(hero->AddToBackpack({20, -1}, -1));
  Visit(*hero, {DIALOG_RESULT_YES, DIALOG_RESULT_YES});
  gArtifactTable[kWanted].slots = slots;
  EXPECT_EQ(Quest().done, 1);
  EXPECT_FALSE(hero->HasArtifact(kWanted)) << "the wanted artifact is taken";
  EXPECT_FALSE(hero->HasArtifact(40)) << "the reward found no room";
}

TEST_F(QuestGivers, RewardsByKind) {
  struct Case {
    const char* what;
    int32_t kind, value, amount;
    void (*before)(type_hero&);
    bool (*after)(const type_hero&);
  };
  // The rewards are given without a visit. Values stop at a limit instead of wrapping: 990 + 50
  // spell points end at 999, attack 97 + 5 at 99. A skill is raised to the reward's level, not by
  // it, and never lowered. The luck value is a signed byte, 0xFE being -2, so 1 becomes -1.
  const Case cases[] = {
      {"skill at 3 over 1 rises by 2", 7, 9, 3, [](type_hero& h) { h.AddSecondarySkill(9, 1); },
       [](const type_hero& h) { return h.GetSkillLevel(9) == 3; }},
      {"skill at 2 over 3 changes nothing", 7, 9, 2, [](type_hero& h) { h.AddSecondarySkill(9, 3); },
       [](const type_hero& h) { return h.GetSkillLevel(9) == 3; }},
      {"a new skill needs a free place", 7, 9, 2,
       [](type_hero& h) {
         // Fills all skill places with other skills, so skill 9 finds no room. A hero who already
         // has the skill needs no free place, as the first two rows show.
         for (int s = 0; s < HERO_MAX_SKILLS; ++s) h.AddSecondarySkill(s, 1);
       },
       [](const type_hero& h) { return h.GetSkillLevel(9) == 0; }},
      {"990 spell points + 50", 2, 50, 0, [](type_hero& h) { h.spellPoints = 990; },
       [](const type_hero& h) { return h.spellPoints == 999; }},
      {"attack + 5 stops at 99", 6, 0, 5, [](type_hero& h) { h.primarySkill[0] = 97; },
       [](const type_hero& h) { return h.primarySkill[0] == 99; }},
      {"luck - 2", 4, 0xFE, 0, [](type_hero& h) { h.tempLuck = 1; },
       [](const type_hero& h) { return h.tempLuck == -1; }},
      {"a spell without a spell book", 9, 12, 0, [](type_hero&) {},
       [](const type_hero& h) { return h.learnedSpells[12] == 0; }},
      {"a spell with one", 9, 12, 0,
       [](type_hero& h) { h.worn[WORN_SLOT_SPELL_BOOK] = {ARTIFACT_SPELL_BOOK, -1}; },
       [](const type_hero& h) { return h.learnedSpells[12] == 1 && h.availableSpells[12] == 1; }},
      {"creatures join", 10, 33, 12, [](type_hero& h) { h.army.Clear(); },
       [](const type_hero& h) { return h.army.kind[0] == 33 && h.army.count[0] == 12; }},
  };
  // The spell rows need a known level for spell 12. The table is shared, so the old level is kept
  // and put back after the loop.
  const auto spellLevel = gSpellTable[12].level;
  gSpellTable[12].level = 1;
  int id = 10;
  for (const Case& c : cases) {
    // A fresh hero for each case keeps one reward from affecting the next. Ids run from 10 to 18,
    // clear of the fixture's hero 1, and the remainder keeps the column inside the 20 cells of the
    // map.
    type_hero& h = PlaceHero(id, 0, id % 20, 1, 0);
    ++id;
    c.before(h);
    type_quest q;
    q.rewardKind = c.kind;
    q.rewardValue = c.value;
    q.rewardAmount = c.amount;
    q.GiveReward(h, true);
    EXPECT_TRUE(c.after(h)) << c.what;
    h.RemoveFromGame(true);
  }
  gSpellTable[12].level = spellLevel;
}

TEST_F(QuestGivers, ThePictureAndAmountOfEachRewardKind) {
  struct Case {
    int32_t kind, value, amount;
    int32_t picture, shown;
  };
  // Some amounts are packed. A skill shows as 3 * skill + level + 2, so skill 5 at level 2 gives
  // 19; creatures put the count above the low 16 bits, 12 * 65536 + 33 = 786465. Luck, morale-like
  // and primary skill bytes are signed: 0xFD gives -3. Kinds 0 and 11 lie outside the valid range
  // and give -1 twice.
  const Case cases[] = {
      {1, 1000, 0, 17, 1000},  {2, 30, 0, 34, 30},  {3, 0xFF, 0, 14, -1}, {4, 2, 0, 11, 2},
      {5, 4, 700, 4, 700},     {6, 2, 0xFD, 32, -3}, {7, 5, 2, 20, 3 * 5 + 2 + 2}, {8, 40, 0, 8, 40},
      {9, 12, 0, 9, 12},       {10, 33, 12, 21, 12 * 65536 + 33},               {0, 1, 1, -1, -1},
      {11, 1, 1, -1, -1},
  };
  for (const Case& c : cases) {
    type_quest q;
    q.rewardKind = c.kind;
    q.rewardValue = c.value;
    q.rewardAmount = c.amount;
    EXPECT_EQ(q.GetRewardPicture(), c.picture) << "kind " << c.kind;
    EXPECT_EQ(q.GetRewardAmount(*hero), c.shown) << "kind " << c.kind;
  }
}
