// A stack's move on the sample screen, watched frame by frame as the presenter shows it: every picture
// presented while a stack walks, turns, flies or teleports must be what a whole frame of the battle as it
// stands then would show. An animation frame restores and redraws only a rectangle; a pose of the frame
// before that lies outside it would stay on screen as a trail until the move's closing whole frame, so the
// check runs at every present, not after the move.
// The same watch reads which pose each picture shows (the sample creatures' start, walking, end, standing
// and turning poses all differ) and which of the mover's sounds are heard then, so the order of groups
// and sounds of a move is checked on what was presented, not on the stack's fields.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combat/battledraw.h"
#include "combat/battlestack.h"
#include "combat/combathex.h"
#include "game/creature.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/shellhooks.h"
#include "support/battle_screen_fixture.h"
#include "support/fake_mixer.h"
#include "support/presenter.h"
#include "support/sample_screen.h"

namespace {

// What the watch saw of one presented frame of the move.
struct SeenFrame {
  int group = 0;
  int frame = 0;
  int differing = 0;   // battlefield pixels that differ from a whole frame of the same state
  char pose = '?';     // what the picture shows (see PoseOf)
  std::string sounds;  // the mover's sounds heard as it went out (see SoundsNow)
};

// The mover's sounds the watch follows: the first extra, the move and the second extra sound.
constexpr int kWatchedSounds[3] = {STACK_SOUND_EXTRA1, STACK_SOUND_MOVE, STACK_SOUND_EXTRA2};
constexpr char kSoundLetters[3] = {'1', 'm', '2'};

// The watch is reached from the idle tick and the present observer, plain function pointers.
struct MoveWatch {
  combatManager* manager = nullptr;
  type_battle_stack* mover = nullptr;
  void (*programIdleTick)() = nullptr;
  bool inside = false;
  bool presented = false;
  std::vector<uint16_t> shown;  // the battlefield of the SD picture the present step just showed
  std::vector<SeenFrame> frames;
  int shotAt = -1;  // the frame whose picture is saved (-1: none)
  std::vector<uint16_t> shot;
  FakeMixer* mixer = nullptr;
  Mix_Chunk* chunks[3] = {};  // each watched sound's chunk, once it was first heard
};

MoveWatch* gWatch = nullptr;

// The battlefield's pixels of a 16-bit picture of the enlarged width, row by row.
std::vector<uint16_t> FieldOf(const uint16_t* pixels, int pitchBytes) {
  const int left = (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
  std::vector<uint16_t> field;
  field.reserve(static_cast<size_t>(BATTLEFIELD_WIDTH) * BATTLEFIELD_HEIGHT);
  for (int y = 0; y < BATTLEFIELD_HEIGHT; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * (pitchBytes / 2) + left;
    field.insert(field.end(), row, row + BATTLEFIELD_WIDTH);
  }
  return field;
}

// In SD the present step shows the display surface: what it holds as the frame goes out is the frame.
void ObservePresent(bool switchFrame) {
  if (!gWatch || switchFrame) return;
  gWatch->shown =
      FieldOf(static_cast<const uint16_t*>(vorlix_displaySurface->pixels), vorlix_displaySurface->pitch);
  gWatch->presented = true;
}

// A whole frame of the battle as it stands, drawn into the screen buffer and taken from it; the buffer,
// the redraw rectangle and the clip flag are given back, so that the move goes on from what it drew.
std::vector<uint16_t> WholeFrameNow(combatManager& m) {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const size_t bytes = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->Height);
  std::vector<uint8_t> kept(bytes);
  memcpy(kept.data(), screen->pixels, bytes);
  const BattleRect area = RedrawAreaOf(m);
  const int32_t clip = m.clipToArea;
  m.clipToArea = 0;
  m.DrawBattlefield(false, false, false, 0, true, false);
  std::vector<uint16_t> whole = FieldOf(screen->pixels, screen->pitch);
  memcpy(screen->pixels, kept.data(), bytes);
  m.clipToArea = clip;
  SetRedrawArea(m, area);
  return whole;
}

// The whole frame of the battle with the mover in another pose; the mover is given its own back.
std::vector<uint16_t> WholeFrameAs(combatManager& m, type_battle_stack& mover, int group, int frame) {
  const int keptGroup = mover.group, keptFrame = mover.frame;
  mover.group = group;
  mover.frame = frame;
  std::vector<uint16_t> whole = WholeFrameNow(m);
  mover.group = keptGroup;
  mover.frame = keptFrame;
  return whole;
}

// Which pose the presented picture shows: the pose whose whole frame (in any of its frames) is the
// picture: S standing (group 2), B the start of a move (20), W walking (0), E the end of a move (21),
// T turning (7 to 10, alike in the sample art). '?' when none is, '*' when more than one is.
char PoseOf(MoveWatch& w) {
  static const struct {
    char pose;
    int groups[4];
  } kPoses[] = {{'S', {2, -1}}, {'B', {20, -1}}, {'W', {0, -1}}, {'E', {21, -1}}, {'T', {7, 8, 9, 10}}};
  char found = '?';
  for (const auto& p : kPoses) {
    bool shows = false;
    for (int group : p.groups) {
      if (group < 0) break;
      for (int f = 0; f < w.mover->sprite->GetFrameCount(group) && !shows; ++f)
        shows = WholeFrameAs(*w.manager, *w.mover, group, f) == w.shown;
    }
    if (shows) found = found == '?' ? p.pose : '*';
  }
  return found;
}

// The watched sounds playing now, by their letters. A sound is heard while the channel it last went to
// plays its chunk (a halted channel may be taken by the next sound).
std::string SoundsNow(MoveWatch& w) {
  std::string heard;
  if (!w.mixer) return heard;
  for (int i = 0; i < 3; ++i) {
    const sample* s = w.mover->sounds[kWatchedSounds[i]];
    if (!s || s->channel < 0 || s->channel >= 16) continue;
    const FakeChannel& channel = w.mixer->channels[s->channel];
    if (!w.chunks[i] && channel.playing) w.chunks[i] = channel.chunk;
    if (channel.playing && channel.chunk == w.chunks[i])
      heard += static_cast<char>(channel.loops < 0 ? toupper(kSoundLetters[i]) : kSoundLetters[i]);
  }
  return heard;
}

// Runs after every rectangle the window manager pushes (and in every wait): presents what changed, as
// the event timer would (none runs in the tests), and holds the presented picture against a whole frame.
void WatchIdleTick() {
  MoveWatch& w = *gWatch;
  if (w.programIdleTick) w.programIdleTick();
  if (w.inside) return;
  w.inside = true;
  w.presented = false;
  vorlix_presentFrame();
  if (w.presented) {
    const std::vector<uint16_t> whole = WholeFrameNow(*w.manager);
    SeenFrame seen{w.mover->group, w.mover->frame, 0, '?', SoundsNow(w)};
    for (size_t i = 0; i < whole.size(); ++i)
      if (whole[i] != w.shown[i]) ++seen.differing;
    seen.pose = PoseOf(w);
    if (static_cast<int>(w.frames.size()) == w.shotAt) w.shot = w.shown;
    w.frames.push_back(seen);
  }
  w.inside = false;
}

// The presented frames in order, runs of alike ones merged: each run is its pose, the sounds heard in
// brackets (a sound played to repeat in upper case) and its length after an x when above 1, as
// "S B(1) W(1M)x8 E(12) S(12)x2".
std::string Trace(const std::vector<SeenFrame>& frames) {
  std::string trace;
  for (size_t i = 0; i < frames.size();) {
    size_t n = 1;
    while (i + n < frames.size() && frames[i + n].pose == frames[i].pose &&
           frames[i + n].sounds == frames[i].sounds)
      ++n;
    if (!trace.empty()) trace += ' ';
    trace += frames[i].pose;
    if (!frames[i].sounds.empty()) trace += "(" + frames[i].sounds + ")";
    if (n > 1) trace += "x" + std::to_string(n);
    i += n;
  }
  return trace;
}

struct MoveCase {
  const char* name;
  int kind;           // 62 has every group of a move, 63 no start or end group, 54 teleports
  uint32_t flags;     // the mover's kind's flags (flying)
  int start;          // the mover's hex; it faces right
  int directions[3];  // the steps to its target (-1: no more)
  const char* trace;  // the presented frames (Trace)
  int shotFrame;      // the presented frame saved as a picture
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

// Every move starts with the mover redrawn alone (S) and ends standing; a walk or a flight starts with
// the first extra sound and the start group, then the repeating move sound, and ends with the second
// extra sound, the move sound halted, the end group and a standing frame.
const MoveCase kMoves[] = {
    // Down to the right twice: the second step's first pose lies a few rows below the first step's last.
    // The walk's closing whole frame stands after the end group's standing frame.
    {"DiagonalWalk", 62, 0, 2 * COMBAT_COLUMNS + 4, {2, 2, -1}, "S B(1) W(1M)x8 E(12) S(12)x2", 6},
    // The first step lies behind it: it turns (two groups and a standing frame), then walks.
    {"WalkBehindItself", 62, 0, 2 * COMBAT_COLUMNS + 8, {3, 3, -1}, "S Tx2 S B(1) W(1M)x8 E(12) S(12)x2", 8},
    // A sprite without the start and end groups walks at once and stands at once; the sounds are the same.
    {"WalkWithoutStartOrEndGroup", 63, 0, 2 * COMBAT_COLUMNS + 4, {2, 2, -1}, "S W(1M)x8 S(12)x2", 4},
    // Three rows down, one segment of the flight step (115 pixels): the start group, the carried walking
    // frames, the end group; then the landing's standing frame, the flight's closing whole frame and the
    // standing frame of the move.
    {"Flight", 62, CREATURE_FLIES, 2 * COMBAT_COLUMNS + 6, {2, 3, 2}, "S B(1) W(1M)x4 E(12) S(12)x3", 3},
    // Gone with the start group, back with the end group, no move sound and nothing in between.
    {"Teleport", 54, 0, 2 * COMBAT_COLUMNS + 6, {2, 3, 2}, "S B(1) E(12) S(12)x3", 2},
};

// The sample set's sounds played through a recording mixer, so that the watch hears the mover.
class MoveSounds {
 public:
  void Open() {
    keptVolume_ = gPrefs.soundVolume;
    gPrefs.soundVolume = 9;
    ASSERT_TRUE(OpenSoundArchives());
    mixer = std::make_unique<FakeMixer>();
    sound_ = std::make_unique<soundManager>();
    gpSoundManager = sound_.get();
    ASSERT_EQ(sound_->Open(-1), 0);
    ASSERT_FALSE(gNoSound);
  }
  // The stacks give their samples back first.
  void Close(combatManager* manager) {
    if (manager) manager->ReleaseBattleArt();
    if (sound_) sound_->Close();
    sound_.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer.reset();
    CloseSoundArchives();
    gPrefs.soundVolume = keptVolume_;
  }
  // Whether any channel started since the mixer came.
  bool AnyStarted() const {
    for (const FakeChannel& c : mixer->channels)
      if (c.started) return true;
    return false;
  }

  std::unique_ptr<FakeMixer> mixer;

 private:
  std::unique_ptr<soundManager> sound_;
  int32_t keptVolume_ = 0;
};

class MoveScreenTest : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    if (HasFatalFailure()) return;
    // Quick combat would play no animation at all.
    gPrefs.quickCombat = 0;
    // In SD the present step shows the display surface, which the watch reads as each frame goes out.
    SwitchHDSDWithPresenter(false);
    sounds.Open();
  }
  void TearDown() override {
    vorlix_setPresentObserverForTests(nullptr);
    if (gWatch) gShellHooks.idleTick = gWatch->programIdleTick;
    gWatch = nullptr;
    sounds.Close(manager.get());
    ShownBattleTest::TearDown();
  }
  // Places the mover of a kind (facing right) and an enemy, and opens the battle window over them.
  type_battle_stack& PlaceMover(int kind, uint32_t flags, int hex) {
    gCreatureTable[kind].speed = 10;
    gCreatureTable[kind].flags = (gCreatureTable[kind].flags & ~(CREATURE_FLIES | CREATURE_TWO_HEX)) | flags;
    manager->LoadBattleArt();
    type_battle_stack& mover = Place(0, 0, kind, hex, 12);
    Place(1, 0, 14, 5 * COMBAT_COLUMNS + 12, 9);
    Open();
    // The software cursor is drawn into the SD picture where a pushed rectangle meets it.
    mouse->HideMouseCursor();
    // What the set-up drew goes out now: the watch sees only the move's own pictures.
    vorlix_presentFrame();
    return mover;
  }
  // Orders the move as the battle does and watches every frame presented meanwhile.
  bool WatchMove(MoveWatch& watch, type_battle_stack& mover, int target) {
    watch.manager = manager.get();
    watch.mover = &mover;
    watch.mixer = sounds.mixer.get();
    watch.programIdleTick = gShellHooks.idleTick;
    gWatch = &watch;
    gShellHooks.idleTick = WatchIdleTick;
    vorlix_setPresentObserverForTests(ObservePresent);
    const bool moved = mover.MoveTo(target, false);
    vorlix_setPresentObserverForTests(nullptr);
    gShellHooks.idleTick = watch.programIdleTick;
    gWatch = nullptr;
    return moved;
  }

  MoveSounds sounds;
};

class StackMoveScreen : public MoveScreenTest, public testing::WithParamInterface<MoveCase> {};

int TargetOf(int start, const int (&directions)[3]) {
  int target = start;
  for (int d : directions)
    if (d >= 0) target = GetHexNeighbour(target, d);
  return target;
}

TEST_P(StackMoveScreen, EveryPresentedFrameIsAWholeFrameOfTheBattle) {
  const MoveCase& c = GetParam();
  const int target = TargetOf(c.start, c.directions);
  ASSERT_TRUE(IsHexOnField(target));
  type_battle_stack& mover = PlaceMover(c.kind, c.flags, c.start);
  ASSERT_NE(mover.sprite, nullptr);
  ASSERT_EQ(mover.facing, 1);
  for (int slot : {STACK_SOUND_EXTRA1, STACK_SOUND_MOVE, STACK_SOUND_EXTRA2})
    ASSERT_NE(mover.sounds[slot], nullptr) << "the sample set lacks a sound of kind " << c.kind;

  MoveWatch watch;
  watch.shotAt = c.shotFrame;
  ASSERT_TRUE(WatchMove(watch, mover, target));

  EXPECT_EQ(mover.hex, target);
  EXPECT_EQ(mover.group, 2);
  EXPECT_EQ(mover.moving, 0);
  // The order of the poses and sounds; a watch that saw no frame of the move fails here too.
  EXPECT_EQ(Trace(watch.frames), c.trace);
  for (size_t i = 0; i < watch.frames.size(); ++i) {
    const SeenFrame& f = watch.frames[i];
    EXPECT_EQ(f.differing, 0) << "presented frame " << i << " (group " << f.group << ", frame " << f.frame
                              << ") differs from a whole frame in " << f.differing << " pixels";
  }
  SavePictureWhenAsked(watch.shot, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT,
                       std::string("stack_move_") + c.name);
}

// A battle hidden by quick combat runs the same move with nothing drawn or heard and no time passing.
TEST_P(StackMoveScreen, AHiddenBattleMovesWithoutPicturesSoundsOrTime) {
  const MoveCase& c = GetParam();
  const int target = TargetOf(c.start, c.directions);
  // The combat manager decides as it opens whether the battle is shown, and so whether anything of it is
  // presented, loaded or played.
  gPrefs.quickCombat = 1;
  manager->shown = manager->presented = !manager->IsBattleHidden();
  type_battle_stack& mover = PlaceMover(c.kind, c.flags, c.start);
  const uint32_t start = clock_.Now();
  MoveWatch watch;
  ASSERT_TRUE(WatchMove(watch, mover, target));
  EXPECT_EQ(mover.hex, target);
  EXPECT_EQ(mover.group, 2);
  EXPECT_EQ(mover.frame, 0);
  EXPECT_EQ(mover.moving, 0);
  EXPECT_EQ(Trace(watch.frames), "");
  EXPECT_FALSE(sounds.AnyStarted());
  EXPECT_EQ(clock_.Now(), start);
}

INSTANTIATE_TEST_SUITE_P(Moves, StackMoveScreen, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
