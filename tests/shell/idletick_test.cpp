// The idle tick: the palette cycling of the map's water, lava and rivers by its pace, the 60-millisecond
// music step, and its guard against re-entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include "adventure/advmgr.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/palette.h"
#include "render/soundmgr_linux.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "support/fake_mixer.h"
#include "support/shell_fixture.h"
#include "support/virtual_clock.h"

namespace {

// A sprite whose 16-bit palette holds colour i at index i.
std::unique_ptr<CSprite> NumberedSprite() {
  auto sprite = std::make_unique<CSprite>(nullptr, 69, 32, 32, 0, 0);
  uint16_t colours[PALETTE_COLOURS];
  std::iota(colours, colours + PALETTE_COLOURS, uint16_t{0});
  sprite->SetPalette16(colours);
  return sprite;
}

// Installs the fixture's own manager as gpAdvManager and zeroes the cycle counter, so each test
// counts idle ticks from 0. Time comes from the virtual clock and moves only when a test advances
// it.
class IdleTickTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    gpAdvManager = &manager;
    gPaletteCycleCounter = 0;
  }
  void TearDown() override {
    // The slots hold raw pointers to sprites that the tests own through unique_ptr. Those sprites
    // are already destroyed when TearDown runs, so the slots are cleared without being read.
    for (CSprite*& sprite : manager.mapSprites) sprite = nullptr;
    gpAdvManager = nullptr;
    gPaletteCycleCounter = 0;
    ShellTest::TearDown();
  }
  // The counter after an idle tick at the clock's time plus ms.
  int TickAfter(uint32_t ms) {
    clock.Advance(ms);
    IdleTick();
    return gPaletteCycleCounter;
  }

  advManager manager;
  VirtualClock clock;
};

// Both bounds are inclusive. For 1..3 the colour at index 3 wraps to index 1, the colours at 1 and
// 2 each move up one, and 0, 4 and 5 stay put. A range of one entry changes nothing.
TEST(PaletteRotation, EveryColourMovesUpAndTheLastBecomesTheFirst) {
  struct Case {
    int first, last;
    std::vector<uint16_t> expected;  // indexes 0 to 5 after one step
  };
  const Case cases[] = {
      {0, 5, {5, 0, 1, 2, 3, 4}},
      {1, 3, {0, 3, 1, 2, 4, 5}},
      {4, 4, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> colours = {0, 1, 2, 3, 4, 5};
    RotatePaletteRange(colours.data(), c.first, c.last);
    EXPECT_EQ(colours, c.expected) << c.first << ".." << c.last;
  }
}

// The expected palette is built with RotatePaletteRange itself, so this test proves which ranges
// turn, while the test above proves how a range turns.
TEST_F(IdleTickTest, EachCycledSpriteTurnsItsOwnRanges) {
  struct Case {
    int index;
    std::vector<std::pair<int, int>> ranges;
  };
  const Case cases[] = {
      {CYCLED_WATER_TERRAIN, {{229, 240}, {242, 253}}},
      {CYCLED_LAVA_TERRAIN, {{246, 254}}},
      {CYCLED_CLEAR_RIVER, {{183, 194}, {195, 200}}},
      {CYCLED_MUD_RIVER, {{228, 239}, {183, 188}, {240, 245}}},
      {CYCLED_LAVA_RIVER, {{240, 248}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CSprite> sprite = NumberedSprite();
    manager.mapSprites[c.index] = sprite.get();
    // The clock stands still through the loop, so without the reset only the first case would find
    // a cycling step due.
    ResetNewGameSettings();
    IdleTick();
    manager.mapSprites[c.index] = nullptr;
    std::vector<uint16_t> expected(PALETTE_COLOURS);
    std::iota(expected.begin(), expected.end(), uint16_t{0});
    // The ranges of a case never overlap, so their order does not matter. For the mud river, index
    // 228 receives colour 239 and index 240 receives 245.
    for (auto [first, last] : c.ranges) RotatePaletteRange(expected.data(), first, last);
    // The whole palette is compared, so a colour that moves outside the listed ranges fails too.
    EXPECT_EQ(std::vector<uint16_t>(sprite->palette16->colors, sprite->palette16->colors + PALETTE_COLOURS),
              expected)
        << "map sprite " << c.index;
  }
}

TEST_F(IdleTickTest, OtherMapSpritesAreNotCycled) {
  std::unique_ptr<CSprite> dirt = NumberedSprite(), icy = NumberedSprite();
  manager.mapSprites[0] = dirt.get();
  manager.mapSprites[12] = icy.get();
  IdleTick();
  // The counter shows that a cycling step did run, which gives the unchanged palettes below their
  // meaning.
  EXPECT_EQ(gPaletteCycleCounter, 1);
  for (uint16_t i = 0; i < PALETTE_COLOURS; ++i) {
    ASSERT_EQ(dirt->palette16->colors[i], i);
    ASSERT_EQ(icy->palette16->colors[i], i);
  }
}

TEST_F(IdleTickTest, ThePaceSetsTheStep) {
  struct Case {
    int pace;
    uint32_t step;
  };
  // Paces 0 and 2 share the 200 ms step, 1 and 3 the 110 ms step. For pace 1 the ticks fall at 0,
  // 109 and 110 ms after the reset and leave the counter at 1, 1 and 2.
  for (const Case& c : {Case{0, 200}, Case{1, 110}, Case{2, 200}, Case{3, 110}}) {
    gPaletteCyclePace = c.pace;
    gPaletteCycleCounter = 0;
    ResetNewGameSettings();
    EXPECT_EQ(TickAfter(0), 1) << "the first tick after a reset cycles, pace " << c.pace;
    EXPECT_EQ(TickAfter(c.step - 1), 1) << "pace " << c.pace;
    EXPECT_EQ(TickAfter(1), 2) << "pace " << c.pace;
  }
  // The pace is a global that the fixture does not restore.
  gPaletteCyclePace = 0;
}

TEST_F(IdleTickTest, WithCyclingOffTheTimeStillRunsButNothingTurns) {
  std::unique_ptr<CSprite> water = NumberedSprite();
  manager.mapSprites[CYCLED_WATER_TERRAIN] = water.get();
  gPaletteCyclingOn = 0;
  EXPECT_EQ(TickAfter(0), 0);
  EXPECT_EQ(water->palette16->colors[230], 230);
  gPaletteCyclingOn = 1;
  EXPECT_EQ(TickAfter(100), 0) << "the step missed while off still counts";
  // The tick at 0 ms used up its step while cycling was off, so the next one is due at 200 ms, not
  // at 100 ms. Index 230 then holds the colour that was at 229.
  EXPECT_EQ(TickAfter(100), 1);
  EXPECT_EQ(water->palette16->colors[230], 229);
}

// Adds a real soundManager over a fake mixer. The mixer is created before the manager opens and
// destroyed after it closes.
class IdleTickMusic : public IdleTickTest {
 protected:
  void SetUp() override {
    IdleTickTest::SetUp();
    savedPrefs = gPrefs;
    gPrefs.musicVolume = 9;
    mixer = std::make_unique<FakeMixer>();
    sound = std::make_unique<soundManager>();
    gpSoundManager = sound.get();
    ASSERT_EQ(sound->Open(-1), 0);
    std::filesystem::create_directories("data/mp3");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test asks for it.
    std::ofstream("data/mp3/Grass.mp3") << "a track";
  }
  void TearDown() override {
    sound->Close();
    sound.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer.reset();
    gPrefs = savedPrefs;
    IdleTickTest::TearDown();
  }
  bool Started() const { return HasCurrentMusic(); }

  Preferences savedPrefs;
  std::unique_ptr<FakeMixer> mixer;
  std::unique_ptr<soundManager> sound;
};

TEST_F(IdleTickMusic, TheMusicStepRunsEverySixtyMilliseconds) {
  // This tick uses up the music step at the current time, so the request below has to wait a full
  // interval.
  IdleTick();
  sound->PlayMusic("Grass", 0, false);
  TickAfter(IDLE_SLOW_WORK_MS - 1);
  EXPECT_FALSE(Started());
  TickAfter(1);
  EXPECT_TRUE(Started());
}

TEST_F(IdleTickMusic, TheTerrainThemePlayingIsKnownByItsCode) {
  std::ofstream("data/mp3/Snow.mp3") << "a track";
  std::ofstream("data/mp3/MainMenu.mp3") << "a track";
  EXPECT_EQ(CurrentMusicTrack(), -1) << "nothing plays";
  sound->PlayTerrainMusic(4);
  UpdateMusic();
  EXPECT_EQ(CurrentMusicName(), "Snow");
  EXPECT_EQ(CurrentMusicTrack(), 4);
  mixer->EndFade();
  sound->PlayMusic("MainMenu", 0, false);
  mixer->EndFade();
  UpdateMusic();
  EXPECT_EQ(CurrentMusicTrack(), -1) << "not a terrain theme";
  EXPECT_STREQ(TerrainMusicName(2), "Water");
  EXPECT_STREQ(TerrainMusicName(10), "Underground");
  // Codes without a theme give null, so a caller must check before using the name as a string.
  EXPECT_EQ(TerrainMusicName(1), nullptr);
  EXPECT_EQ(TerrainMusicName(11), nullptr);
}

// Starts at -1 so that a hook that was never called cannot pass for a counter value.
int gCounterInside = -1;

TEST_F(IdleTickMusic, AnIdleTickFromInsideItsOwnWorkDoesNothing) {
  sound->PlayMusic("Grass", 0, false);
  // The hook is a lambda without captures, so it reaches the clock through a static.
  static VirtualClock* clockInside = &clock;
  gSoundMixer.playingMusic = [] {
    // Time enough for every step of a tick that is not guarded.
    clockInside->Advance(1000);
    IdleTick();
    gCounterInside = gPaletteCycleCounter;
    return 0;
  };
  IdleTick();
  // The value 1 also shows the order within a tick: the palette has already cycled when the music
  // work calls this hook.
  EXPECT_EQ(gCounterInside, 1) << "the inner tick did not cycle again";
  EXPECT_EQ(gPaletteCycleCounter, 1);
  // No further time is needed here, because the hook's own 1000 ms already made the next step due.
  EXPECT_EQ(TickAfter(0), 2) << "the guard is lifted when the tick ends";
}

}  // namespace
