/*
 * Checks the steps that turn map records into a game ready to play: random objects made concrete,
 * towns and heroes built from their definitions, and objects added afterwards. The map tests
 * describe a small map in a MapFileSpec, read it, run the step and look at the cells, objects and
 * templates it leaves in game->map; the read must come first, because the steps work on what it
 * stored. Script queues the random numbers a step will draw, which fixes both the outcomes and
 * their order. The hero tests need no map file and hand a definition straight to
 * SetupHeroFromMapDefinition.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/random.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/fogofwar.h"
#include "game/gamestart.h"
#include "support/newgame_fixture.h"
#include "support/sample_maps.h"

namespace {

using namespace MapRecords;

class MapSetupTest : public NewGameTest {
 protected:
  // One level of 16 by 16 cells, so coordinates run from 0 to 15.
  static MapFileSpec OneLevel() {
    MapFileSpec spec;
    spec.header.size = 16;
    return spec;
  }
  // Returns the template's index for AddObject. The action mask holds only the anchor cell, so an
  // object is entered at the very place it is added. Without a def name the fixture's name for the
  // kind is used.
  static uint32_t Template(MapFileSpec& spec, int kind, int subtype = 0, const std::string& def = "") {
    return spec.AddTemplate(MapTemplateSpec{def.empty() ? FixtureDefName(kind) : def, 0, MaskCell(0, 0),
                                            static_cast<uint32_t>(kind), static_cast<uint32_t>(subtype), 0});
  }
  const type_map_cell& Cell(int x, int y, int level = 0) const { return *game->map.GetCell(x, y, level); }
  // Goes from the cell to the object it stands for and on to that object's template. The cell must
  // stand for an object: an index of -1 would turn into a huge one in the cast.
  const type_map_template& LookAt(int x, int y, int level = 0) const {
    const type_map_cell& cell = Cell(x, y, level);
    return game->map.TemplateOf(game->map.objects[static_cast<size_t>(cell.objectIndex)]);
  }
};

// Random artifacts, monsters and resources become concrete in the order of the walk, each with the look
// of what it became.
TEST_F(MapSetupTest, RandomObjectsBecomeConcrete) {
  MapFileSpec spec = OneLevel();
  // The kinds in order: any artifact, a relic, any monster, a monster of level 6, a resource, a
  // monster of level 1. One number is scripted for each.
  spec.AddObject(1, 1, 0, Template(spec, 65), Artifact());
  spec.AddObject(2, 1, 0, Template(spec, 69), Artifact());
  spec.AddObject(3, 1, 0, Template(spec, 71), Monster(0, 0));
  spec.AddObject(4, 1, 0, Template(spec, 164), Monster(30, 0));
  spec.AddObject(5, 1, 0, Template(spec, 76), Resource(0));
  spec.AddObject(6, 1, 0, Template(spec, 73), Monster(0, 0));
  ASSERT_EQ(Read(spec), 0) << error_;
  // Taken before the replacement, so that the looks it adds can be counted.
  size_t templates = game->map.templates.size();
  // Classes 2, 4 and 8 (7..110): the first; relics: the third; any level of the 118 creatures that are
  // not war machines: kind 5; level 6 (16 kinds, 12 and 13 of each faction): the second; resource 13 % 7;
  // level 1: the first.
  Script({0, 2, 5, 1, 13, 0});
  ReplaceRandomObjects();
  // Numbers left over would mean that some object was replaced without its draw.
  EXPECT_EQ(ScriptLeft(), 0u);
  struct Expected {
    int x;
    int kind;
    int subtype;
    // Levels count from 0 with two kinds each per faction, so level 6 begins at kind 12 and level
    // 1 at kind 2. Draw 1 therefore gives monster 13 at x 4, and draw 0 gives monster 2 at x 6.
    const char* look;
  } expected[] = {{1, OBJECT_KIND_ARTIFACT, 7, "ava0007.def"}, {2, OBJECT_KIND_ARTIFACT, 113, "ava0113.def"},
                  {3, OBJECT_KIND_MONSTER, 5, "avwc005.def"},  {4, OBJECT_KIND_MONSTER, 13, "avwc013.def"},
                  {5, OBJECT_KIND_RESOURCE, 6, "avres6.def"},  {6, OBJECT_KIND_MONSTER, 2, "avwc002.def"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.x);
    EXPECT_EQ(Cell(e.x, 1).objectKind, e.kind);
    EXPECT_EQ(Cell(e.x, 1).subtype, e.subtype);
    EXPECT_EQ(LookAt(e.x, 1).defName, e.look);
    EXPECT_EQ(LookAt(e.x, 1).kind, e.kind);
    EXPECT_EQ(LookAt(e.x, 1).subtype, e.subtype);
  }
  // The low 12 bits of the data word hold the 30 given to Monster above.
  EXPECT_EQ(Cell(4, 1).objectData & 0xFFF, 30) << "the monster keeps its data";
  EXPECT_EQ(game->map.templates.size(), templates + 6);
  // Both lists share one index, so a template added without its sprite entry would put them out of
  // step.
  EXPECT_EQ(game->map.templateSprites.size(), game->map.templates.size());
}

// A new look keeps the footprint; the object's other cells that stood for its old kind take the new one,
// the cells of other objects keep theirs.
TEST_F(MapSetupTest, ANewLookReachesTheWholeFootprint) {
  MapFileSpec spec = OneLevel();
  // Two cells wide with its anchor at (6, 6), so it also covers (5, 6), which is no entry. The
  // obstacle on (5, 7) lies next to the footprint and must not change with it.
  spec.AddObject(6, 6, 0, spec.AddTemplate(MapTemplateSpec{"hut2x1.def", 0, MaskCell(0, 0), 66, 0, 0}),
                 Artifact());
  spec.AddObject(5, 7, 0, spec.AddTemplate(MapTemplateSpec{"k124.def", 0, 0, 124, 0, 0}));
  ASSERT_EQ(Read(spec), 0) << error_;
  ASSERT_EQ(Cell(5, 6).objectKind, 66);
  ASSERT_FALSE(Cell(5, 6).IsEntry());
  // The artifacts to choose from start at 7, so draw 3 gives 7 + 3 = 10.
  Script({3});
  ReplaceRandomObjects();
  EXPECT_EQ(Cell(6, 6).objectKind, OBJECT_KIND_ARTIFACT);
  EXPECT_EQ(Cell(6, 6).subtype, 10);
  EXPECT_EQ(Cell(5, 6).objectKind, OBJECT_KIND_ARTIFACT) << "the object's other cell";
  EXPECT_EQ(Cell(5, 7).objectKind, OBJECT_KIND_OBSTACLE);
  const type_map_template& look = LookAt(6, 6);
  // The size is still that of the replaced template, while the def name is the artifact's.
  EXPECT_EQ(look.width, 2);
  EXPECT_EQ(look.height, 1);
  EXPECT_EQ(look.defName, "ava0010.def");
}

// The towns of the map: a defined town, a player's random town of the player's town type, an ownerless
// random town of a random type; names, owners' lists, garrisons, buildings, the guild's spells and looks.
TEST_F(MapSetupTest, TownsFromTheMapsDefinitions) {
  static const std::string kName = "Fixton";
  // The second stack names a creature but counts none, to show that the count decides whether a
  // slot is filled.
  static const Army kGarrison{{{28, 40}, {29, 0}}};
  MapFileSpec spec = OneLevel();
  MapRecords::Town defined;
  defined.owner = 0;
  defined.name = &kName;
  defined.garrison = &kGarrison;
  // Bits 0 to 3 allow spells 0 to 3. The town keeps the reverse, a set of excluded spells, so each
  // spell from 4 on is expected in it.
  defined.spells[0] = 0x0F;
  MapRecords::Town ofPlayer;
  ofPlayer.owner = 1;
  MapRecords::Town ownerless;
  ownerless.hasFort = 0;
  spec.AddObject(3, 3, 0, Template(spec, OBJECT_KIND_TOWN, 2, "k098s2.def"), TownRecord(defined));
  spec.AddObject(8, 3, 0, Template(spec, OBJECT_KIND_RANDOM_TOWN), TownRecord(ofPlayer));
  spec.AddObject(12, 3, 0, Template(spec, OBJECT_KIND_RANDOM_TOWN), TownRecord(ownerless));
  // Gives player 1 the town type 3, which its random town takes without a draw. It has to be set
  // before the towns are built.
  game->setup.townChoice[1] = 3;
  ASSERT_EQ(Read(spec), 0) << error_;
  // The defined town: building 31 by chance 30 (29 % 100 + 1). The player's: name 5, no building 31. The
  // ownerless one: type 6, name 2, dwelling levels 0, 2, 3 miss, level 1 gets 5 + 1 % 3 creatures.
  Script({29, 5, 30, 6, 2, 99, 0, 1, 99, 99});
  // The towns are built in map order from one queue of numbers, so one draw more or less for a
  // town shifts those of the towns after it. For building 31 the draw 29 counts as 30 and just
  // meets the chance of 30, while the draw 30 counts as 31 and misses.
  BuildTownsFromMap();
  EXPECT_EQ(ScriptLeft(), 0u);
  ASSERT_EQ(game->towns.size(), 3u);

  const type_town& a = game->towns[0];
  EXPECT_EQ(a.id, 0);
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(a.faction, 2);
  EXPECT_EQ(a.owner, 0);
  EXPECT_STREQ(a.name, "Fixton");
  EXPECT_EQ(a.garrison.kind[0], 28);
  EXPECT_EQ(a.garrison.count[0], 40);
  EXPECT_EQ(a.garrison.kind[1], -1) << "a stack of no creatures stays empty";
  for (int b : {7, 5, 30, 31}) EXPECT_TRUE(a.Built(b)) << b;
  for (int s = 0; s < SPELL_COUNT; ++s) EXPECT_EQ(a.excludedSpells.test(static_cast<size_t>(s)), s > 3) << s;
  EXPECT_EQ(LookAt(3, 3).defName, "avtown2f.def");

  const type_town& b = game->towns[1];
  EXPECT_EQ(b.faction, 3);
  EXPECT_EQ(b.owner, 1);
  EXPECT_EQ(Cell(8, 3).objectKind, OBJECT_KIND_TOWN);
  EXPECT_EQ(Cell(8, 3).subtype, 3);
  // The type found for a random town is also written back to the map's own town record.
  EXPECT_EQ(game->mapTowns[1].faction, 3);
  // The record has no name, so the town takes one from its type's names: type 3, draw 5.
  EXPECT_STREQ(b.name, "Town3-5");
  EXPECT_FALSE(b.Built(31));
  EXPECT_EQ(LookAt(8, 3).defName, "avtown3f.def");
  EXPECT_EQ(LookAt(8, 3).kind, OBJECT_KIND_TOWN);

  const type_town& c = game->towns[2];
  EXPECT_EQ(c.faction, 6);
  EXPECT_EQ(c.owner, -1);
  EXPECT_STREQ(c.name, "Town6-2");
  EXPECT_EQ(c.garrison.kind[0], GetFactionCreature(6, 1));
  EXPECT_EQ(c.garrison.count[0], 6);
  // The dwelling levels that missed leave no stack behind.
  EXPECT_EQ(c.garrison.CountStacks(), 1);
  EXPECT_TRUE(c.Built(30) && c.Built(31));
  // This record has hasFort 0: building 5 is absent, and the look ends in v where those of the
  // other two towns end in f.
  EXPECT_FALSE(c.Built(5));
  EXPECT_EQ(LookAt(12, 3).defName, "avtown6v.def");

  EXPECT_EQ(game->players[0].townCount, 1);
  // A player's list holds town indices, here 0 for the first player and 1 for the second.
  EXPECT_EQ(game->players[0].towns[0], 0);
  EXPECT_EQ(game->players[1].townCount, 1);
  EXPECT_EQ(game->players[1].towns[0], 1);
}

// A town of the map takes its owner through the change-of-owner rules: the owner's list and its sight.
TEST_F(MapSetupTest, ThePlayersTownsFollowTheChangeOfOwner) {
  MapFileSpec spec = OneLevel();
  MapRecords::Town owned;
  owned.owner = 4;
  spec.AddObject(3, 3, 0, Template(spec, OBJECT_KIND_TOWN, 2, "k098s2.def"), TownRecord(owned));
  ASSERT_EQ(Read(spec), 0) << error_;
  BuildTownsFromMap();
  ASSERT_EQ(game->towns.size(), 1u);
  EXPECT_EQ(game->towns[0].owner, 4);
  EXPECT_EQ(game->players[4].townCount, 1);
  EXPECT_EQ(game->players[4].towns[0], 0);
  // The visibility word has one bit for each player; the shift by 4 picks the owner's.
  auto explored = [](int x, int y) { return (*VisibilityWordAt(gpGame->map, x, y, 0) >> 4) & 1; };
  EXPECT_EQ(explored(3, 3), 1) << "the owner sees around its town";
  EXPECT_EQ(explored(1, 3), 1);
}

class MapHeroTest : public MapSetupTest {
 protected:
  // Sets none of the has... flags, so a test switches on just the parts the hero is to take from
  // the map.
  type_map_hero Definition(int hero) {
    type_map_hero d;
    d.owner = 2;
    d.heroId = hero;
    d.position = PackPosition(4, 5, 0);
    // One point short of level 2, which begins at 1000.
    d.experience = 999;
    d.patrolRadius = 3;
    return d;
  }
};

TEST_F(MapHeroTest, APlacedHeroFromItsDefinition) {
  type_map_hero d = Definition(40);
  d.hasName = 1;
  strcpy(d.name, "Named");
  d.hasPortrait = 1;
  d.portrait = 77;
  d.hasSkills = 1;
  d.skillCount = 3;
  d.skills[0] = 7;
  d.skillLevels[0] = 2;
  d.skills[1] = 12;
  d.skillLevels[1] = 3;
  d.skills[2] = 20;
  d.skillLevels[2] = 200;  // a map may say any level; a hero holds at most expert
  d.hasArmy = 1;
  for (int i = 0; i < ARMY_SLOTS; ++i) d.armyKinds[i] = -1;
  d.armyKinds[0] = 3;
  d.armyCounts[0] = 10;
  d.armyKinds[1] = 4;
  d.armyCounts[1] = 0;
  d.hasArtifacts = 1;
  // Fills the slots with 0xFF bytes, which stand for no artifact, so that only the slots set below
  // hold one.
  memset(d.worn, 0xFF, sizeof d.worn);
  memset(d.backpack, 0xFF, sizeof d.backpack);
  d.worn[0] = 8;  // attack + 3
  d.backpack[0] = 44;
  d.backpackCount = 1;
  type_hero& hero = game->heroes[40];
  // An army of the hero's own, which the definition's army has to replace and not join.
  hero.army.Add(50, 5);
  SetupHeroFromMapDefinition(hero, d);
  EXPECT_EQ(hero.x, 4);
  EXPECT_EQ(hero.y, 5);
  EXPECT_EQ(hero.level, 0);
  EXPECT_EQ(hero.owner, 2);
  EXPECT_EQ(hero.heroClass, 5);
  EXPECT_STREQ(hero.name, "Named");
  EXPECT_EQ(hero.portrait, 77);
  EXPECT_EQ(hero.skillCount, 3);
  EXPECT_EQ(hero.skillLevel[7], 2);
  EXPECT_EQ(hero.skillLevel[12], 3);
  // The level 200 from the map is cut down to 3.
  EXPECT_EQ(hero.skillLevel[20], 3);
  EXPECT_EQ(hero.GetSkillInSlot(1), 12);
  EXPECT_EQ(hero.army.kind[0], 3);
  EXPECT_EQ(hero.army.count[0], 10);
  EXPECT_EQ(hero.army.CountStacks(), 1) << "a stack counted below 1 stays empty";
  EXPECT_EQ(hero.worn[0].id, 8);
  EXPECT_EQ(hero.primarySkill[0], 5 + 3) << "its class's attack and the artifact's";
  EXPECT_EQ(hero.worn[WORN_SLOT_SPELL_BOOK].id, -1) << "the definition's artifacts replace the hero's";
  EXPECT_EQ(hero.backpackCount, 1);
  EXPECT_EQ(hero.backpack[0].id, 44);
  EXPECT_EQ(hero.experience, 999);
  EXPECT_EQ(hero.heroLevel, 1);
  EXPECT_EQ(hero.patrolRadius, 3);
  EXPECT_EQ(hero.patrolX, 4);
  EXPECT_EQ(hero.patrolY, 5);
  // The maximum is worked out here from the finished hero, so points filled in before a skill or
  // artifact that changes it would not match.
  EXPECT_EQ(hero.spellPoints, hero.GetMaxSpellPoints());
  EXPECT_EQ(hero.movementLeft, hero.GetMaxMovementPoints(false));
  EXPECT_EQ(hero.movementOfDay, hero.movementLeft);

  // Without name, skills, army or artifacts the hero keeps its own; a radius of 255 means no patrol.
  type_hero& plain = game->heroes[41];
  plain.army.Add(50, 5);
  type_map_hero p = Definition(41);
  p.patrolRadius = 255;
  p.experience = 1000;
  SetupHeroFromMapDefinition(plain, p);
  EXPECT_STREQ(plain.name, "Hero41");
  EXPECT_EQ(plain.army.kind[0], 50);
  // The byte 255 becomes a radius of -1, while the patrol's x keeps 255 as its mark for no place.
  EXPECT_EQ(plain.patrolRadius, -1);
  EXPECT_EQ(plain.patrolX, 255);
  EXPECT_EQ(plain.experience, 1000);
  EXPECT_EQ(plain.heroLevel, 2) << "the experience raises its level";
}

// A hero carried into a later campaign scenario keeps its record: it starts rested, with its starting
// army and no marks of the last scenario.
TEST_F(MapHeroTest, ACarriedHeroIsOnlyRefreshed) {
  gInCampaign = 1;
  SetCurrentPlayer(1);
  game->campaign.currentCampaign = 0;
  // The scenario after number 0, from which the hero is carried below.
  game->campaign.currentScenario = 1;
  type_hero& hero = game->heroes[41];
  hero.experience = 7777;
  // From here to the spare byte the hero gets traces of a past scenario, each unlike its refreshed
  // value, so that a field the refresh skips shows up.
  hero.destinationX = hero.destinationY = 3;
  hero.flags = HERO_STABLES | HERO_IN_BOAT;
  hero.visitedObjects[4] = 0xFF;
  hero.townsVisited.set(2);
  hero.asleep = 1;
  hero.spellPoints = 0;
  hero.movementLeft = 0;
  hero.spell2Effect = 2;
  hero.dimensionDoorCasts = 2;
  hero.spareByte = 9;
  game->campaign.SetCarriedHero(0, 0, hero);
  // The count makes the stored record valid; at 0 the hero does not pass for carried, as the end
  // of the test uses.
  game->campaign.carriedHeroCount[0] = 1;
  game->heroOwners[41] = 1;
  gHeroTraitsTable[41].startCreatures[0] = 6;
  // Equal bounds leave 2 as the only possible size of the starting stack.
  gHeroTraitsTable[41].creatureLow[0] = gHeroTraitsTable[41].creatureHigh[0] = 2;
  type_map_hero d = Definition(41);
  // The name tells the two ways of setup apart: a carried hero ignores it, any other takes it.
  d.hasName = 1;
  strcpy(d.name, "Renamed");
  SetupHeroFromMapDefinition(hero, d);
  EXPECT_EQ(hero.experience, 7777);
  EXPECT_STREQ(hero.name, "Hero41") << "nothing else comes from the definition";
  // The place does come from the definition, since the hero has to stand on the new map. Its
  // patrol radius of 3 is ignored, so patrolX is 255 below.
  EXPECT_EQ(hero.x, 4);
  EXPECT_EQ(hero.destinationX, -1);
  EXPECT_EQ(hero.flags, 0u);
  EXPECT_EQ(hero.visitedObjects[4], 0u);
  EXPECT_FALSE(hero.townsVisited.any());
  EXPECT_EQ(hero.asleep, 0);
  EXPECT_EQ(hero.spellPoints, hero.GetMaxSpellPoints());
  EXPECT_EQ(hero.movementLeft, hero.GetMaxMovementPoints(false));
  EXPECT_EQ(hero.spell2Effect, -1);
  EXPECT_EQ(hero.dimensionDoorCasts, 0);
  EXPECT_EQ(hero.spareByte, 2);
  EXPECT_EQ(hero.patrolX, 255);
  EXPECT_EQ(hero.army.kind[0], 6);

  // The same hero is set up from its definition when it was not carried in.
  game->campaign.carriedHeroCount[0] = 0;
  // The hero and definition are those of the first call; only the carried count differs.
  SetupHeroFromMapDefinition(hero, d);
  EXPECT_STREQ(hero.name, "Renamed");
}

TEST_F(MapSetupTest, ObjectsAddedToTheMap) {
  MapFileSpec spec = OneLevel();
  spec.Cell(3, 3, 0).terrain = 5;
  // AddMapObject needs a template of the asked kind on the map, so this obstacle and the monster
  // below provide one for 124 and one for 71.
  spec.AddObject(10, 10, 0, spec.AddTemplate(MapTemplateSpec{"k124.def", 0, 0, 124, 0, 0}));
  spec.AddObject(11, 11, 0, Template(spec, 71), Monster(0, 0));
  ASSERT_EQ(Read(spec), 0) << error_;
  size_t objects = game->map.objects.size();
  // The result is the new object's index, which equals the number of objects before the call, or
  // -1 when nothing was added.
  int obstacle = game->AddMapObject(3, 3, 0, OBJECT_KIND_OBSTACLE, 0, 0);
  ASSERT_EQ(obstacle, static_cast<int>(objects));
  EXPECT_EQ(game->map.TemplateOf(game->map.objects[objects]).defName, "avob05.def")
      << "by the cell's terrain";
  EXPECT_EQ(Cell(3, 3).objectKind, OBJECT_KIND_OBSTACLE);
  EXPECT_EQ(Cell(3, 3).objectIndex, obstacle);
  // Asked for as kind 71, a random monster, but with subtype 9 given it goes onto the map as the
  // concrete monster 9, without a replacement step.
  int monster = game->AddMapObject(4, 4, 0, 71, 9, 0x55);
  ASSERT_EQ(monster, obstacle + 1);
  const type_map_template& look = game->map.TemplateOf(game->map.objects[static_cast<size_t>(monster)]);
  EXPECT_EQ(look.kind, OBJECT_KIND_MONSTER);
  EXPECT_EQ(look.defName, "avwc009.def");
  EXPECT_EQ(Cell(4, 4).objectKind, OBJECT_KIND_MONSTER);
  EXPECT_TRUE(Cell(4, 4).IsEntry());
  EXPECT_EQ(Cell(4, 4).subtype, 9);
  EXPECT_EQ(Cell(4, 4).objectData, 0x55);
  EXPECT_EQ(game->AddMapObject(5, 5, 0, 7, 0, 0), -1) << "the map has no template of the kind";
  EXPECT_EQ(game->AddMapObject(16, 5, 0, OBJECT_KIND_OBSTACLE, 0, 0), -1) << "off the map";
  // Only the two calls that succeeded added an object; the refused ones left the list alone.
  EXPECT_EQ(game->map.objects.size(), objects + 2);
  EXPECT_EQ(game->map.templateSprites.size(), game->map.templates.size());
}

}  // namespace
