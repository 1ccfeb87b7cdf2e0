// The world tool: the game state's readers and writers run headless from the command line, for tests,
// fuzz seeds and looking into files.
//
//   worldtool fixture                 the canned map names, one a line, the all-kinds map first
//   worldtool fixture NAME OUT        writes the canned map NAME to the file OUT
//   worldtool header MAP              the scenario header of a map file, one key=value a line
//   worldtool dump MAP                the map read whole: one line per placed object (kind and data
//                                     word), then the records of the stateful objects
//
// The masks of the templates come from "data/z8sprite.lod" below the working folder when there is one
// (or below the folder named by --data DIR), else from the sample data set's masks. Exit code 0 on
// success, 1 for a usage error, 2 when a file can't be read (with the reason on standard error).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/gz_stream.h"
#include "base/random.h"
#include "game/game.h"
#include "render/resourcemanager.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int minArgs;
  int maxArgs;
  int (*run)(const std::vector<std::string>& args);
};

int Fail(const std::string& why) {
  fprintf(stderr, "worldtool: %s\n", why.c_str());
  return 2;
}

// A fresh game state for the readers, with the rule generator at a fixed seed so that every run prints
// the same.
struct ToolGame {
  ToolGame() : owned(std::make_unique<type_game>()), game(*owned) {
    SRand(1);
    gpGame = &game;
    game.ResetForNewGame();
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
  }
  ~ToolGame() { gpGame = nullptr; }
  std::unique_ptr<type_game> owned;
  type_game& game;
};

std::string gDataFolder = ".";

// Opens the sprite archive for the template masks.
bool OpenMasks() {
  std::string path = JoinPath(JoinPath(gDataFolder, "data"), "z8sprite.lod");
  if (FileExists(path) && gDataSpriteLod.Open(path.c_str()) == 0) return true;
  return OpenSampleMasks();
}

int CommandFixture(const std::vector<std::string>& args) {
  if (args.empty()) {
    for (const std::string& name : MapFixtureNames()) printf("%s\n", name.c_str());
    return 0;
  }
  if (args.size() != 2) return Fail("fixture takes a name and an output file");
  MapFileSpec spec;
  if (!BuildMapFixture(args[0], spec)) return Fail("no fixture named " + args[0]);
  std::string error;
  if (!WriteMapFile(args[1], spec, error)) return Fail(error);
  return 0;
}

void PrintHeader(const type_game& game) {
  const type_map_header& h = game.header;
  printf("format_id=%u\nheader_flag=%u\ndifficulty=%u\nplayer_count=%u\nmin_humans=%u\nmax_humans=%u\n",
         h.formatId, h.headerFlag, h.difficulty, h.playerCount, h.minHumans, h.maxHumans);
  printf("map_size=%u\ntwo_levels=%u\nname=%s\ndescription=%s\nteam_count=%u\nteams=", h.mapSize, h.twoLevels,
         h.name.c_str(), h.description.c_str(), h.teamCount);
  for (int i = 0; i < 8; ++i) printf("%s%d", i ? "," : "", h.team[i]);
  printf("\n");
  for (int i = 0; i < 8; ++i) {
    const type_map_player_slot& s = h.slots[i];
    printf("slot%d=human:%u computer:%u value:%d towns:0x%02X free:%u", i, s.humanMayPlay, s.computerMayPlay,
           s.slotValue, s.allowedTowns, s.townChoiceFree);
    if (s.hasMainTown) {
      printf(" main_town:%d,%d,%d", PositionX(s.mainTownPosition), PositionY(s.mainTownPosition),
             PositionLevel(s.mainTownPosition));
    }
    printf(" hero_choice:%u main_hero:%d portrait:%d hero_name:%s\n", s.heroChoice, s.mainHero,
           s.mainHeroPortrait, s.mainHeroName);
  }
  const type_victory_condition& v = game.victory;
  printf(
      "victory=kind:%u standard:%u computer:%u artifact:%d creature:%d count:%d resource:%d amount:%d "
      "town:%d,%d,%d hall:%u castle:%u hero:%d,%d,%d monster:%d,%d,%d\n",
      v.kind, v.standardVictoryAllowed, v.appliesToComputer, v.artifact, v.creatureKind, v.creatureCount,
      v.resource, v.resourceAmount, v.townX, v.townY, v.townLevel, v.hallLevel, v.castleLevel, v.heroX,
      v.heroY, v.heroLevel, v.monsterX, v.monsterY, v.monsterLevel);
  const type_loss_condition& l = game.loss;
  printf("loss=kind:%u town:%d,%d,%d hero:%d,%d,%d days:%u\n", l.kind, l.townX, l.townY, l.townLevel, l.heroX,
         l.heroY, l.heroLevel, l.dayLimit);
  printf("unavailable_heroes=");
  bool first = true;
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    if (game.heroOwners[hero] != HERO_IN_TAVERN) continue;
    printf("%s%d", first ? "" : ",", hero);
    first = false;
  }
  printf("\n");
}

// Opens a map file by its path and runs the reader on it.
int ReadMap(const std::string& path, int (*read)(GzReader&)) {
  gzFile stream = OpenGzRead(path);
  if (!stream) return Fail("cannot open " + path);
  GzReader in(stream, path);
  int result = read(in);
  gzclose(stream);
  return result < 0 ? Fail(in.Error()) : 0;
}

int CommandHeader(const std::vector<std::string>& args) {
  ToolGame tool;
  int result = ReadMap(args[0], [](GzReader& in) { return gpGame->header.Read(in); });
  if (result == 0) PrintHeader(tool.game);
  return result;
}

void PrintArmy(const type_army& army) {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (army.kind[i] != -1) printf(" %d:%d", army.kind[i], army.count[i]);
  }
}

void PrintWorld(const type_game& game) {
  const type_map& map = game.map;
  printf("map_size=%u two_levels=%u cells=%zu templates=%zu objects=%zu rumours=%zu\n", map.size,
         map.twoLevels, map.cells.size(), map.templates.size(), map.objects.size(), game.rumours.size());
  for (size_t i = 0; i < map.objects.size(); ++i) {
    const type_map_object& o = map.objects[i];
    const type_map_template& t = map.TemplateOf(o);
    printf("object %zu kind=%d subtype=%d at=%u,%u,%u template=%u data=0x%08X%s\n", i, t.kind, t.subtype, o.x,
           o.y, o.level, o.templateIndex, static_cast<uint32_t>(o.objectData), t.invalid ? " invalid" : "");
  }
  for (size_t i = 0; i < game.dwellings.size(); ++i) {
    const type_dwelling& d = game.dwellings[i];
    printf("dwelling %zu type=%d subtype=%d at=%u,%u,%u owner=%d creatures=%d,%d,%d,%d\n", i, d.objectType,
           d.subtype, d.x, d.y, d.level, d.owner, d.creatures[0], d.creatures[1], d.creatures[2],
           d.creatures[3]);
  }
  for (size_t i = 0; i < game.mines.size(); ++i) {
    const type_mine& m = game.mines[i];
    printf("mine %zu kind=%d owner=%d abandoned=%u at=%u,%u,%u\n", i, m.kind, m.owner, m.abandoned, m.x, m.y,
           m.level);
  }
  for (size_t i = 0; i < game.garrisons.size(); ++i) {
    const type_map_garrison& g = game.garrisons[i];
    printf("garrison %zu owner=%d at=%u,%u,%u army=", i, g.owner, g.x, g.y, g.level);
    PrintArmy(g.army);
    printf("\n");
  }
  for (size_t i = 0; i < game.boats.size(); ++i) {
    const type_boat& b = game.boats[i];
    printf("boat %zu at=%d,%d,%d subtype=%u owner=%d on_map=%u\n", i, b.x, b.y, b.level, b.subtype, b.owner,
           b.onMap);
  }
  for (size_t i = 0; i < game.signs.size(); ++i)
    printf("sign %zu has_text=%u text=%s\n", i, game.signs[i].hasText, game.signs[i].text.c_str());
  for (size_t i = 0; i < map.quests.size(); ++i) {
    const type_quest& q = map.quests[i];
    printf("quest %zu wanted=%d reward=%d value=%d amount=%d done=%u text_set=%u\n", i, q.wantedArtifact,
           q.rewardKind, q.rewardValue, q.rewardAmount, q.done, q.textSet);
  }
  for (size_t i = 0; i < game.mapTowns.size(); ++i) {
    const type_map_town& t = game.mapTowns[i];
    printf("town %zu owner=%d faction=%u name=%s custom=%u fort=%u garrison=", i, t.owner, t.faction, t.name,
           t.customBuildings, t.hasFort);
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      if (t.garrisonKinds[s] != -1) printf(" %d:%d", t.garrisonKinds[s], t.garrisonCounts[s]);
    }
    printf("\n");
  }
  for (int h = 0; h < HERO_COUNT; ++h) {
    const type_map_hero& d = game.mapHeroes[h];
    if (PositionsEqual(d.position, NO_POSITION)) continue;
    printf("hero %d owner=%d at=%d,%d,%d experience=%d name=%s owner_entry=%d\n", h, d.owner,
           PositionX(d.position), PositionY(d.position), PositionLevel(d.position), d.experience, d.name,
           game.heroOwners[h]);
  }
  printf("events=%zu guarded_messages=%zu monster_messages=%zu timed_events=%zu town_events=%zu\n",
         map.events.size(), map.guardedMessages.size(), map.monsterMessages.size(), map.timedEvents.size(),
         map.townEvents.size());
  if (game.grailX >= 0)
    printf("grail at=%d,%d,%d radius=%u\n", game.grailX, game.grailY, game.grailLevel, game.grailRadius);
}

int CommandDump(const std::vector<std::string>& args) {
  ToolGame tool;
  if (!OpenMasks()) return Fail("no masks for the templates");
  int result = ReadMap(args[0], [](GzReader& in) { return gpGame->ReadMapFile(in); });
  gDataSpriteLod.Close();
  if (result == 0) PrintWorld(tool.game);
  return result;
}

const Command kCommands[] = {
    {"fixture", "fixture [NAME OUT]", 0, 2, CommandFixture},
    {"header", "header MAP", 1, 1, CommandHeader},
    {"dump", "dump MAP", 1, 1, CommandDump},
};

int Usage() {
  fprintf(stderr, "usage: worldtool [--data DIR] <command>\ncommands:\n");
  for (const Command& c : kCommands) fprintf(stderr, "  %s\n", c.usage);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--data") {
    gDataFolder = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (static_cast<int>(rest.size()) < c.minArgs || static_cast<int>(rest.size()) > c.maxArgs)
      return Usage();
    return c.run(rest);
  }
  return Usage();
}
