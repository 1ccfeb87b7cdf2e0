// The sprites of the map's templates: obtained by their DEF names when a map or a saved game is read with
// the sprite archives open, one place per template even when a read fails, given back when the templates
// are cleared; a template animates by its sprite's first group; the loading bar's steps over the sprites.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adventure/quest.h"
#include "game/game.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "shell/kb.h"
#include "shell/loadingbar.h"
#include "shell/shellhooks.h"
#include "support/def_writer.h"
#include "support/map_fixture.h"
#include "support/map_test_fixture.h"
#include "support/map_writer.h"
#include "support/saved_games.h"
#include "support/shell_art.h"
#include "support/widget_art.h"

namespace {

constexpr uint32_t kObstacle = 124;

// A test DEF: its entry name, its sheet, and the frame count of each group it lists (by group index).
struct TestDef {
  const char* entry;
  const char* sheet;
  std::vector<std::pair<uint32_t, int>> groups;
};

// "still" shows one frame in its first group and three in another; "bobbing" two in its first group;
// "later" lists no first group at all, only a second one of two frames.
const std::vector<TestDef>& TestDefs() {
  static const std::vector<TestDef> kDefs = {
      {"still.def", "STILL", {{0, 1}, {1, 3}}},
      {"bobbing.def", "BOBBING", {{0, 2}}},
      {"later.def", "LATER", {{1, 2}}},
  };
  return kDefs;
}

DefSpec BuildTestDef(const TestDef& d) {
  DefSpec def;
  def.type = 66;  // a type of several groups
  def.width = def.height = 8;
  def.palette = WidgetArtPalette();
  for (const auto& [index, frames] : d.groups) {
    DefGroupSpec group;
    group.index = index;
    for (int i = 0; i < frames; ++i) {
      DefFrameSpec f;
      f.name = std::string(d.sheet).substr(0, 5) + std::to_string(index) + std::to_string(i) + ".pcx";
      f.format = 1;
      f.stored = {8, 8, std::vector<uint8_t>(64, static_cast<uint8_t>(100 + i))};
      group.frames.push_back(f);
    }
    def.groups.push_back(group);
  }
  return def;
}

// The map's templates in order: the DEF each names (absent.def is in no archive; its mask is) and
// where its one object stands.
struct Placed {
  const char* def;
  int x, y;
};
const Placed kPlaced[] = {{"still.def", 1, 1},  {"bobbing.def", 3, 1}, {"still.def", 5, 1},
                          {"absent.def", 1, 4}, {"later.def", 3, 4}};
constexpr size_t kTemplates = std::size(kPlaced);

MapFileSpec PlacedMap() {
  MapFileSpec spec;
  spec.header.size = 8;
  for (const Placed& p : kPlaced) {
    const uint32_t t = spec.AddTemplate(MapTemplateSpec{p.def, 0, 0, kObstacle, 0, 0});
    spec.AddObject(p.x, p.y, 0, t);
  }
  return spec;
}

// A map of n templates, all naming still.def.
MapFileSpec StillMap(int n) {
  MapFileSpec spec;
  spec.header.size = 8;
  for (int i = 0; i < n; ++i) spec.AddObject(i, 0, 0, spec.AddTemplate(MapTemplateSpec{"still.def", 0, 0, kObstacle, 0, 0}));
  return spec;
}

std::string MapBytes(const MapFileSpec& spec) {
  return GzipBytes(BuildMapFile(spec));
}

int ReadMap(GzReader& in) {
  return gpGame->ReadMapFile(in);
}

std::vector<int> gSpritesAtSteps;

class TemplateSprites : public ShellArtTest {
 protected:
  void AddArt(ExtraArt& art) override {
    ShellArtTest::AddArt(art);
    for (const TestDef& d : TestDefs()) {
      const DefSpec def = BuildTestDef(d);
      art.dataSprites.push_back({d.entry, BuildDefEntry(def)});
      art.spriteSheets.push_back(BuildDefSheet(d.sheet, def, vorlix_hdFactor));
    }
    for (const char* mask : {"still.msk", "bobbing.msk", "later.msk", "absent.msk"})
      art.dataSprites.push_back({mask, BuildMaskEntry(1, 1)});
  }
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers(false);
    ResetGameGlobalsForTests();
    game = std::make_unique<type_game>();
    gpGame = game.get();
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    ResetQuestMessagePoolForTests();
    game->setup.Reset();
  }
  void TearDown() override {
    ReleaseLoadingScreen();
    game->map.ClearLists();
    ResetQuestMessagePoolForTests();
    ResetGameGlobalsForTests();
    game.reset();
    ShellArtTest::TearDown();
  }

  // Reads the map's bytes into the running game, what was said on standard error into said_.
  int Read(const std::string& bytes) {
    testing::internal::CaptureStderr();
    const int result = ReadBytesWith(bytes, ReadMap, &error_);
    said_ = testing::internal::GetCapturedStderr();
    return result;
  }
  void ExpectInStep() const {
    EXPECT_EQ(game->map.templateSprites.size(), game->map.templates.size());
  }
  // A reference of the test's own to a sprite.
  static CSprite* Hold(const char* name) { return ResourceManager::GetSprite(name); }

  std::unique_ptr<type_game> game;
  std::string error_;
  std::string said_;
};

TEST_F(TemplateSprites, EachTemplateHasTheSpriteOfItsDefNameAndAnimatesByItsFirstGroup) {
  ASSERT_EQ(Read(MapBytes(PlacedMap())), 0) << error_;
  const type_map& map = game->map;
  ASSERT_EQ(map.templates.size(), kTemplates);
  ASSERT_EQ(map.templateSprites.size(), kTemplates);
  for (size_t i = 0; i < kTemplates; ++i) ASSERT_NE(map.templateSprites[i], nullptr) << i;
  EXPECT_STREQ(map.templateSprites[0]->name, "STILL.DEF");
  EXPECT_STREQ(map.templateSprites[1]->name, "BOBBING.DEF");
  EXPECT_EQ(map.templateSprites[2], map.templateSprites[0]) << "one sprite for one name";
  EXPECT_EQ(map.templateSprites[0]->refCount, 2);
  // A name that no archive holds shows the default sprite itself (a sprite of its own name would want a
  // sheet of that name).
  EXPECT_STREQ(map.templateSprites[3]->name, "DEFAULT.DEF");
  EXPECT_THAT(said_, testing::HasSubstr("No sprite 'absent.def' for a map object"));
  EXPECT_EQ(ResourceManager::HasSprite("absent.def"), false) << "nothing cached under the absent name";

  struct Case {
    size_t index;
    bool animates;
    const char* why;
  };
  const Case cases[] = {
      {0, false, "one frame in the first group, three in another"},
      {1, true, "two frames in the first group"},
      {2, false, "the same sprite as the first"},
      {3, false, "the default sprite has one frame"},
      {4, false, "no first group"},
      {kTemplates, false, "no such template"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.TemplateAnimates(c.index), c.animates) << c.why;
    if (c.index >= kTemplates) continue;
    const type_map_cell* cell = map.GetCell(kPlaced[c.index].x, kPlaced[c.index].y, 0);
    EXPECT_EQ((cell->flags & CELL_ANIMATED) != 0, c.animates) << "the stamped cell: " << c.why;
  }
  // Stamping the whole map asks each template once; every cell worked out again, asking the templates
  // and sprites for each entry, comes out the same.
  const std::vector<type_map_cell> stamped = map.cells;
  for (type_map_cell& cell : game->map.cells) game->map.RefreshCell(cell, false);
  for (size_t i = 0; i < stamped.size(); ++i) {
    EXPECT_EQ(map.cells[i].flags, stamped[i].flags) << i;
    EXPECT_EQ(map.cells[i].objectKind, stamped[i].objectKind) << i;
    EXPECT_EQ(map.cells[i].objectIndex, stamped[i].objectIndex) << i;
    EXPECT_EQ(map.cells[i].subtype, stamped[i].subtype) << i;
  }
}

TEST_F(TemplateSprites, ClearingTheTemplatesGivesTheirReferencesBack) {
  const size_t cachedBefore = ResourceManager::CachedCount();
  CSprite* still = Hold("still.def");
  CSprite* fallback = Hold("default.def");
  ASSERT_EQ(Read(MapBytes(PlacedMap())), 0) << error_;
  EXPECT_EQ(still->refCount, 3);
  EXPECT_EQ(fallback->refCount, 2);
  // A second map read empties the templates first: the first read's references go back.
  ASSERT_EQ(Read(MapBytes(PlacedMap())), 0) << error_;
  EXPECT_EQ(still->refCount, 3);
  EXPECT_EQ(fallback->refCount, 2);
  game->map.ClearLists();
  EXPECT_TRUE(game->map.templateSprites.empty());
  EXPECT_EQ(still->refCount, 1) << "back to the test's own reference";
  EXPECT_EQ(fallback->refCount, 1);
  ResourceManager::ReleaseSprite(still);
  ResourceManager::ReleaseSprite(fallback);
  EXPECT_EQ(ResourceManager::CachedCount(), cachedBefore) << "every sprite and frame destroyed";
}

// Whatever byte a map file ends at, the sprites stay one per template read and every reference goes
// back when the templates are cleared.
TEST_F(TemplateSprites, AMapCutAnywhereKeepsTheSpritesInStepAndLeaksNoReference) {
  const std::string bytes = BuildMapFile(PlacedMap());
  CSprite* held[] = {Hold("still.def"), Hold("bobbing.def"), Hold("later.def"), Hold("default.def")};
  const size_t cached = ResourceManager::CachedCount();
  size_t withSprites = 0;
  for (size_t n = 0; n < bytes.size(); ++n) {
    ASSERT_EQ(Read(bytes.substr(0, n)), -1) << n;
    ASSERT_EQ(game->map.templateSprites.size(), game->map.templates.size()) << n;
    if (!game->map.templateSprites.empty() && game->map.templateSprites[0]) ++withSprites;
    game->map.ClearLists();
    for (CSprite* sprite : held) ASSERT_EQ(sprite->refCount, 1) << n << " " << sprite->name;
    ASSERT_EQ(ResourceManager::CachedCount(), cached) << n;
  }
  EXPECT_GT(withSprites, 0u) << "some cuts fall after the sprites were obtained";
  for (CSprite* sprite : held) ResourceManager::ReleaseSprite(sprite);
}

TEST_F(TemplateSprites, ASavedGameLoadObtainsTheSpritesAgainAndAFailedOneGivesItsOwnBack) {
  game->ResetForNewGame();
  ASSERT_EQ(Read(MapBytes(PlacedMap())), 0) << error_;
  std::string saved;
  ASSERT_TRUE(SaveGameBytes(*game, saved));
  CSprite* still = game->map.templateSprites[0];
  ASSERT_EQ(still->refCount, 2);

  auto load = [this](const std::string& bytes) {
    gzFile stream = OpenBytesAsGz(bytes);
    testing::internal::CaptureStderr();
    const int result = game->ReadGame(stream, &error_);
    said_ = testing::internal::GetCapturedStderr();
    gzclose(stream);
    return result;
  };
  ASSERT_EQ(load(saved), 0) << error_;
  const type_map& map = game->map;
  ASSERT_EQ(map.templates.size(), kTemplates);
  ASSERT_EQ(map.templateSprites.size(), kTemplates);
  EXPECT_EQ(map.templateSprites[0], still) << "the cached sprite, obtained again";
  EXPECT_EQ(still->refCount, 2) << "the replaced map's references went back";
  EXPECT_STREQ(map.templateSprites[3]->name, "DEFAULT.DEF");
  EXPECT_THAT(said_, testing::HasSubstr("No sprite 'absent.def'"));
  EXPECT_TRUE(map.TemplateAnimates(1));
  EXPECT_FALSE(map.TemplateAnimates(0));

  // Cut at its last byte the saved game fails after its map was read whole: the separate game it was
  // read into gives its references back, and the running game keeps its own.
  const size_t cached = ResourceManager::CachedCount();
  ASSERT_LT(load(saved.substr(0, saved.size() - 1)), 0);
  EXPECT_EQ(still->refCount, 2);
  EXPECT_EQ(ResourceManager::CachedCount(), cached);
  EXPECT_EQ(map.templateSprites[0], still);
}

// The loading bar steps after a third and two thirds of the sprites and after them all; by then a third,
// two thirds and all of them are obtained. Before: the terrain, half the templates (from two on) and the
// template reads; after: the objects.
TEST_F(TemplateSprites, TheLoadingBarStepsAfterEachThirdOfTheSprites) {
  ASSERT_TRUE(LoadGeneralText());
  struct Case {
    int templates;
    std::vector<int> obtainedAtSteps;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {0, 0, 1, 1}},
      {2, {0, 0, 0, 1, 2, 2}},
      {3, {0, 0, 0, 1, 2, 3, 3}},
      {6, {0, 0, 0, 2, 4, 6, 6}},
      {7, {0, 0, 0, 2, 4, 7, 7}},
  };
  // A step runs the idle tick more than once; the first run after the piece is added counts.
  gShellHooks.idleTick = [] {
    if (static_cast<int>(gSpritesAtSteps.size()) == gLoadingScreen.pieces) return;
    const std::vector<CSprite*>& sprites = gpGame->map.templateSprites;
    gSpritesAtSteps.push_back(static_cast<int>(std::count_if(sprites.begin(), sprites.end(),
                                                             [](const CSprite* s) { return s != nullptr; })));
  };
  for (const Case& c : cases) {
    game->map.ClearLists();
    ShowLoadingScreen();
    gSpritesAtSteps.clear();
    EXPECT_EQ(Read(MapBytes(StillMap(c.templates))), 0) << error_;
    EXPECT_EQ(gSpritesAtSteps, c.obtainedAtSteps) << c.templates << " templates";
    EXPECT_EQ(gLoadingScreen.pieces, static_cast<int>(c.obtainedAtSteps.size()));
    ReleaseLoadingScreen();
  }
  gShellHooks.idleTick = nullptr;
}

// The headless readers open the masks alone: no sprite is asked for, every template keeps an empty
// place, and nothing animates by its sprite.
class HeadlessTemplateSprites : public MapReadTest {};

TEST_F(HeadlessTemplateSprites, WithoutTheSpriteArchivesNoSpriteIsAskedFor) {
  ASSERT_FALSE(ResourceManager::spriteArchivesOpen);
  testing::internal::CaptureStderr();
  ASSERT_EQ(LoadFixture("allkinds"), 0) << error_;
  const std::string said = testing::internal::GetCapturedStderr();
  const type_map& map = game->map;
  ASSERT_GT(map.templates.size(), 100u);
  ASSERT_EQ(map.templateSprites.size(), map.templates.size());
  for (size_t i = 0; i < map.templates.size(); ++i) {
    EXPECT_EQ(map.templateSprites[i], nullptr) << i;
    EXPECT_FALSE(map.TemplateAnimates(i)) << i;
  }
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
  EXPECT_THAT(said, testing::Not(testing::HasSubstr("GetSprite")));
  EXPECT_THAT(said, testing::Not(testing::HasSubstr("No sprite")));
}

}  // namespace
