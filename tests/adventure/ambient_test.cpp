// The map's ambient loops: which sound a cell gives off, and how the adventure manager's four slots take,
// re-level and stop them as the view's centre moves, on the recording twin of the mixer with the loops
// in a sound archive of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/ambientsounds.h"
#include "game/game.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sndarchive.h"
#include "render/soundmgr_linux.h"
#include "shell/preferences.h"
#include "support/fake_mixer.h"
#include "support/rules_fixture.h"
#include "support/sample_data.h"
#include "support/snd_writer.h"
#include "support/temp_home.h"
#include "support/wav_writer.h"

namespace {

// Object kinds whose entry cell gives a fixed sound, and the sound.
struct Source {
  int kind;
  int sound;
};
constexpr Source kArena{4, 2}, kBuoy{11, 5}, kCamp{12, 6}, kDragon{25, 11}, kFall{31, 13}, kMill{109, 28};

// Setup order matters: the archive is written before it is opened, and the fake mixer exists
// before the sound manager opens. gPrefs and gSpriteBudget are saved first and put back in
// TearDown, so a test may change both.
class AmbientSoundTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    savedPrefs_ = gPrefs;
    savedBudget_ = gSpriteBudget;
    gPrefs.soundVolume = 9;
    gSpriteBudget = 8000;
    std::vector<SoundFixtureEntry> loops{{"default", ToneWav(30, 0.0)}};
    for (int sound = 0; sound < AMBIENT_SOUND_COUNT; ++sound) {
      const std::string name = AmbientSoundName(sound);
      // The archive entry is the sound's file name cut at its first dot; a name without a dot
      // stays whole, as find then gives npos. Each loop gets a tone argument of its own, such as
      // 480 for sound 28.
      loops.push_back({name.substr(0, name.find('.')), ToneWav(30, 200.0 + 10 * sound)});
    }
    std::string error;
    ASSERT_TRUE(WriteSampleFile(GetSoundArchivePath("ardent.snd"), BuildSoundArchive(loops), error)) << error;
    ASSERT_TRUE(OpenSoundArchives());
    mixer_ = std::make_unique<FakeMixer>();
    sound_ = std::make_unique<soundManager>();
    gpSoundManager = sound_.get();
    ASSERT_EQ(sound_->Open(-1), 0);
    Resize(20);
    manager_ = std::make_unique<advManager>();
  }
  void TearDown() override {
    // The loops are referenced from the manager's own array, so they are released while the
    // manager still exists. Clearing each entry leaves no pointer to a released sample behind when
    // the manager is destroyed next.
    for (sample*& s : manager_->ambientSamples) {
      ResourceManager::Release(s);
      s = nullptr;
    }
    manager_.reset();
    sound_->Close();
    sound_.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer_.reset();
    CloseSoundArchives();
    gPrefs = savedPrefs_;
    gSpriteBudget = savedBudget_;
    RulesTest::TearDown();
  }

  void Resize(int size) {
    MakeMap(size, false);
    SetMapSize(size);
  }
  // Stamps the entry cell of an object of the kind.
  void Place(int x, int y, const Source& source) {
    // The assertion leaves only this helper when the cell does not exist; the test that called it
    // goes on with a recorded failure.
    type_map_cell* cell = game->map.GetCell(x, y, 0);
    ASSERT_NE(cell, nullptr);
    cell->objectKind = source.kind;
    cell->flags |= CELL_ENTRY;
  }
  // The slot holding the sound, -1 when none does.
  int SlotOf(int sound) const {
    // Element 0 of a slot is the sound number and element 1 its distance. A free slot holds -1 as
    // its sound, so asking for sound -1 would find the first free slot.
    for (int slot = 0; slot < ADV_AMBIENT_SLOTS; ++slot)
      if (manager_->ambientSlots[slot][0] == sound) return slot;
    return -1;
  }
  // The volume level the sound's channel plays at; -1 when its loop does not play.
  int PlayingLevel(int sound) const {
    // Having a channel number is not enough: the channel may have passed to another sample since.
    // Only when it still plays this very loop is its volume the loop's level.
    const sample* loop = manager_->ambientSamples[sound];
    if (!loop || !ChannelPlaysSample(loop->channel, loop)) return -1;
    return GetChannelVolume(loop->channel);
  }

  // The working folder the sound archive is written to, for the test's life.
  TempHome home_;
  // Members are destroyed in reverse order of declaration, which would take the manager after the
  // sound manager and the mixer. TearDown therefore resets them by hand, with the manager first.
  std::unique_ptr<advManager> manager_;
  std::unique_ptr<FakeMixer> mixer_;
  std::unique_ptr<soundManager> sound_;
  Preferences savedPrefs_{};
  int32_t savedBudget_ = 0;
};

// At setting 9 the levels are 32, 28, 20 and 10 for distances 0 to 3, where the distance is the
// larger of the two offsets: (17, 16) seen from (19, 19) is 2 and 3 away, so level 10. With five
// sources in reach the last one offered finds no slot, which in the second case is (9, 8).
TEST_F(AmbientSoundTest, ARestartPlaysTheFourNearestInRingOrder) {
  struct Placed {
    int x, y;
    Source source;
    int level;  // expected volume level, -1: not playing
  };
  struct Case {
    const char* what;
    int cx, cy;
    std::vector<Placed> sources;
  };
  // Around (10, 10) the distance-2 ring runs, for each step j, through its four sides in turn: (12, 12)
  // is offered at j = 0, (9, 8) only at j = 1.
  const Case cases[] = {
      {"distances 0, 1, 1, 2, 3", 10, 10,
       {{10, 10, kArena, 32}, {11, 10, kBuoy, 28}, {9, 10, kCamp, 28}, {12, 10, kDragon, 20}, {13, 10, kFall, -1}}},
      {"distances 0, 1, 1, 2, 2", 10, 10,
       {{10, 10, kArena, 32}, {11, 11, kBuoy, 28}, {9, 9, kCamp, 28}, {9, 8, kFall, -1}, {12, 12, kDragon, 20}}},
      {"a map corner", 0, 0, {{0, 0, kArena, 32}, {1, 1, kBuoy, 28}, {3, 0, kFall, 10}}},
      {"the far corner", 19, 19, {{19, 19, kArena, 32}, {17, 16, kMill, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Resize(20);
    for (const Placed& p : c.sources) Place(p.x, p.y, p.source);
    manager_->UpdateAmbientSounds(PackPosition(c.cx, c.cy, 0), 1);
    for (const Placed& p : c.sources) {
      SCOPED_TRACE(testing::Message() << "sound " << p.source.sound);
      EXPECT_EQ(PlayingLevel(p.source.sound), p.level);
      EXPECT_EQ(SlotOf(p.source.sound) != -1, p.level != -1);
    }
  }
}

// The farther cell is stamped first to show that the order of placing does not matter: the mill at
// distance 1 decides the slot's distance and level, not the one at distance 3.
TEST_F(AmbientSoundTest, OneSoundOnTwoCellsTakesOneSlotAtTheNearerDistance) {
  Place(13, 10, kMill);
  Place(11, 10, kMill);
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
  const int slot = SlotOf(kMill.sound);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(manager_->ambientSlots[0][1], 1);
  EXPECT_EQ(PlayingLevel(kMill.sound), 28);
  for (int other = 1; other < ADV_AMBIENT_SLOTS; ++other) EXPECT_EQ(manager_->ambientSlots[other][0], -1);
}

TEST_F(AmbientSoundTest, AStepRelevelsWhatIsFoundAgainAndStopsWhatIsLeftBehind) {
  Place(11, 10, kMill);
  Place(13, 10, kDragon);
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
  ASSERT_EQ(PlayingLevel(kMill.sound), 28);
  ASSERT_EQ(PlayingLevel(kDragon.sound), 10);
  // The channel numbers are read before the step. Afterwards the dragon's slot is gone, and only
  // its old channel can still show that the loop was stopped and not just forgotten.
  const int millChannel = manager_->ambientSamples[kMill.sound]->channel;
  const int started = mixer_->channels[millChannel].started;
  const int dragonChannel = manager_->ambientSamples[kDragon.sound]->channel;

  // The centre moves one cell: the mill goes from distance 1 to 2, level 28 to 20, and the dragon
  // from 3 to 4, beyond the outermost ring. The 0 means no restart, so the mill's loop may run on.
  manager_->UpdateAmbientSounds(PackPosition(9, 10, 0), 0);
  EXPECT_EQ(PlayingLevel(kMill.sound), 20) << "found again at distance 2";
  EXPECT_EQ(mixer_->channels[millChannel].started, started) << "the loop goes on, it is not started again";
  EXPECT_EQ(SlotOf(kDragon.sound), -1);
  EXPECT_FALSE(mixer_->channels[dragonChannel].playing) << "four cells away it stops";
}

// The arena at (14, 10) is four cells from the first centre and out of reach, but only two from
// (12, 10). Were the cells still searched at sound setting 0, it would take a slot there.
TEST_F(AmbientSoundTest, WithoutASettingOrAPositionAnUpdateOnlyResets) {
  struct Case {
    const char* what;
    int setting;
    uint32_t position;
  };
  const Case cases[] = {{"sound setting 0", 0, PackPosition(12, 10, 0)}, {"no position", 9, PackPosition(-1, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Resize(20);
    Place(11, 10, kMill);
    Place(14, 10, kArena);
    gPrefs.soundVolume = 9;
    manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
    ASSERT_EQ(SlotOf(kArena.sound), -1);
    gPrefs.soundVolume = c.setting;
    manager_->UpdateAmbientSounds(c.position, 0);
    const int slot = SlotOf(kMill.sound);
    ASSERT_NE(slot, -1) << "without restart the loop keeps its slot";
    EXPECT_EQ(manager_->ambientSlots[slot][1], AMBIENT_FAR);
    EXPECT_EQ(SlotOf(kArena.sound), -1) << "nothing new is offered";
    manager_->UpdateAmbientSounds(c.position, 1);
    EXPECT_EQ(SlotOf(kMill.sound), -1) << "a restart frees every slot";
  }
}

TEST_F(AmbientSoundTest, AFreeSlotIsTakenBeforeOneWhoseSoundIsNearer) {
  Place(12, 10, kDragon);
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
  ASSERT_EQ(SlotOf(kDragon.sound), 0);
  const int channel = manager_->ambientSamples[kDragon.sound]->channel;
  // The map changes next to the view: a nearer source comes.
  Place(11, 10, kMill);
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 0);
  EXPECT_EQ(SlotOf(kDragon.sound), 0);
  EXPECT_EQ(SlotOf(kMill.sound), 1);
  EXPECT_TRUE(mixer_->channels[channel].playing);
  EXPECT_EQ(PlayingLevel(kMill.sound), 28);
}

TEST_F(AmbientSoundTest, StoppingASlotLeavesAChannelThatAnotherSoundTookOver) {
  Place(11, 10, kMill);
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
  const sample* loop = manager_->ambientSamples[kMill.sound];
  const int channel = loop->channel;
  // The loop was cut and another sound of the group started on its channel.
  mixer_->EndChannel(channel);
  std::string wav = ToneWav(30, 900.0);
  sample other("other.wav", reinterpret_cast<const uint8_t*>(wav.data()), static_cast<int32_t>(wav.size()));
  other.group = 2;
  ASSERT_EQ(PlaySample(&other, -1), channel);
  // Both updates are restarts, so both free the mill's slot while the loop's old channel plays the
  // other sound. Stopping by channel number alone would cut that sound off; the stop has to check
  // which sample plays there.
  manager_->UpdateAmbientSounds(PackPosition(10, 10, 0), 1);
  manager_->UpdateAmbientSounds(PackPosition(-1, 0, 0), 1);
  EXPECT_EQ(SlotOf(kMill.sound), -1);
  EXPECT_TRUE(mixer_->channels[channel].playing) << "the other sound plays on";
}

TEST_F(AmbientSoundTest, TheTrimKeepsTheSlotsLoopsAndTheBudget) {
  struct Case {
    const char* what;
    int mapSize;
    int32_t memory;
    int keptBesideTheSlots;  // of the four older loops, in sound order
  };
  const Case cases[] = {{"144 map, setting 5", 144, 5, 0}, {"36 map, setting 5", 36, 5, 1},
                        {"setting 8000", 36, 8000, 4}};
  // In ascending sound order, 2, 5, 6 and 11: the trim keeps from the low end, so with room for
  // one beside the slots it is the arena's loop that stays.
  const Source older[] = {kArena, kBuoy, kCamp, kDragon};
  const Source newer[] = {kFall, kMill, {7, 26}, {84, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_->UpdateAmbientSounds(PackPosition(-1, 0, 0), 1);
    for (sample*& s : manager_->ambientSamples) {
      ResourceManager::Release(s);
      s = nullptr;
    }
    Resize(c.mapSize);
    // The former case left its own budget here; all eight loops have to load before this case's
    // budget applies.
    gSpriteBudget = 8000;
    for (int i = 0; i < 4; ++i) Place(4 + i, 5, older[i]);
    for (int i = 0; i < 4; ++i) Place(24 + i, 25, newer[i]);
    // The first update loads the four older loops; the second, a restart elsewhere, loads the
    // newer ones and gives them the slots. Each group spans offsets -1 to 2 around its centre, so
    // all four are within reach.
    manager_->UpdateAmbientSounds(PackPosition(5, 5, 0), 1);
    manager_->UpdateAmbientSounds(PackPosition(25, 25, 0), 1);
    gSpriteBudget = c.memory;
    manager_->TrimAmbientSampleCache(4);
    for (const Source& s : newer) EXPECT_NE(manager_->ambientSamples[s.sound], nullptr) << s.sound;
    int kept = 0;
    for (int i = 0; i < 4; ++i) {
      const bool loaded = manager_->ambientSamples[older[i].sound] != nullptr;
      EXPECT_EQ(loaded, i < c.keptBesideTheSlots) << older[i].sound;
      kept += loaded;
    }
    EXPECT_EQ(kept, c.keptBesideTheSlots);
  }
}

TEST_F(AmbientSoundTest, CellsGiveTheirSoundsByTerrainGroundAndObject) {
  // Mine objects point into this list by objectData: 0 is a mine of kind 5, 1 an abandoned one,
  // and 2 is just past the end, for the out-of-range row.
  game->mines.resize(2);
  game->mines[0].kind = 5;
  game->mines[1].abandoned = 1;
  struct Case {
    const char* what;
    int terrain, frame, kind, subtype, data;
    bool entry;
    int ground;
    int sound;
  };
  const Case cases[] = {
      {"sea", TERRAIN_WATER, 20, 0, -1, 0, false, 0, 69},
      {"water frame 21", TERRAIN_WATER, 21, 0, -1, 0, false, 0, -1},
      {"cursed ground", 2, 0, 0, -1, 0, false, OBJECT_KIND_GROUND_21, 48},
      {"magic plains", 2, 0, 0, -1, 0, false, OBJECT_KIND_GROUND_46, 25},
      {"volcano", 2, 0, 158, -1, 0, false, 0, 45},
      {"a mill's other cell", 2, 0, 109, -1, 0, false, 0, -1},
      {"a mill", 2, 0, 109, -1, 0, true, 0, 28},
      {"creature dwelling 16 subtype 6", 2, 0, 16, 6, 0, true, 0, 23},
      {"creature dwelling 16 subtype 7", 2, 0, 16, 7, 0, true, 0, -1},
      {"four-creature dwelling subtype 1", 2, 0, 20, 1, 0, true, 0, 12},
      {"garrison subtype 0", 2, 0, 33, 0, 0, true, 0, 41},
      {"mine of resource 5", 2, 0, OBJECT_KIND_MINE, 0, 0, true, 0, 17},
      {"abandoned mine", 2, 0, OBJECT_KIND_MINE, 0, 1, true, 0, 7},
      {"mine record out of range", 2, 0, OBJECT_KIND_MINE, 0, 2, true, 0, -1},
      {"dwelling subtype 0 (creature 106)", 2, 0, 17, 0, 0, true, 0, 33},
      {"dwelling subtype 56 (creature 0)", 2, 0, 17, 56, 0, true, 0, 36},
      {"dwelling subtype out of range", 2, 0, 17, DWELLING1_SUBTYPES, 0, true, 0, -1},
      {"an object without a sound", 2, 0, 98, 0, 0, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSpecialGround(c.ground);
    type_map_cell* cell = game->map.GetCell(3, 3, 0);
    cell->terrainType = c.terrain;
    cell->terrainPicture = static_cast<uint8_t>(c.frame);
    cell->objectKind = c.kind;
    cell->subtype = static_cast<int16_t>(c.subtype);
    cell->objectData = c.data;
    // Assigned, not combined, so an entry bit set by an earlier row is cleared. The other inputs
    // are written for each row as well, ground included, because all rows share cell (3, 3).
    cell->flags = static_cast<uint16_t>(c.entry ? CELL_ENTRY : 0);
    EXPECT_EQ(manager_->GetAmbientSound(3, 3, 0), c.sound);
  }
  EXPECT_EQ(manager_->GetAmbientSound(-1, 3, 0), -1);
  EXPECT_EQ(manager_->GetAmbientSound(20, 3, 0), -1);
}

}  // namespace
