// What a new game makes of the map's definitions: towns and placed heroes as records, random objects as
// concrete ones, and the look (template) that goes with what an object has become.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/random.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/mapsprites.h"
#include "game/texttables.h"

namespace {

constexpr int kRandomArtifactKinds = 5;  // kinds 65..69
// Indexed by kind - 65, so the order must follow the kinds: 65 may yield treasure, minor or major,
// 66 only treasure, 68 only major. Relics come from kind 69 alone.
constexpr int kRandomArtifactClasses[kRandomArtifactKinds] = {
    ARTIFACT_CLASS_TREASURE | ARTIFACT_CLASS_MINOR | ARTIFACT_CLASS_MAJOR, ARTIFACT_CLASS_TREASURE,
    ARTIFACT_CLASS_MINOR, ARTIFACT_CLASS_MAJOR, ARTIFACT_CLASS_RELIC};

// The creature levels of a random monster kind; false for any other kind.
bool RandomMonsterLevels(int32_t kind, int& low, int& high) {
  // Levels count from 0. On false, low and high are left unset, so a caller may read them only
  // after a true result.
  switch (kind) {
    case 71:
      low = 0;
      high = 6;
      return true;
    case 72:
    case 73:
    case 74:
    case 75:
      // One fixed level per kind: 72 gives 0 and 75 gives 3.
      low = high = kind - 72;
      return true;
    case 162:
    case 163:
    case 164:
      // The second run of kinds carries on where 75 stopped: 162 gives level 4, 164 gives level 6.
      low = high = kind - 158;
      return true;
    default:
      return false;
  }
}

// The town a town's entry cell stands for (its data is the town's index); null for none.
const type_town* TownOfCell(const type_map_cell& cell) {
  return gpGame->GetTown(cell.objectData);
}

// Picks the sprite from the cell's present kind and subtype, so both must be set before the call.
// A kind without a sprite rule keeps the name passed in as current.
std::string LookOf(const type_map_cell& cell, const std::string& current) {
  switch (cell.objectKind) {
    case OBJECT_KIND_ARTIFACT:
      return ArtifactMapSpriteName(cell.subtype);
    case OBJECT_KIND_MONSTER:
    case 71:
      return CreatureMapSpriteName(cell.subtype);
    case OBJECT_KIND_RANDOM_TOWN:
    case OBJECT_KIND_TOWN: {
      const type_town* town = TownOfCell(cell);
      // The capitol is tested before the fort, so a town that has both shows the capitol. A cell
      // with no town record falls back to the village look.
      int look = !town                ? TOWN_LOOK_VILLAGE
                 : town->HasCapitol() ? TOWN_LOOK_CAPITOL
                 : town->HasFort()    ? TOWN_LOOK_FORT
                                      : TOWN_LOOK_VILLAGE;
      return TownMapSpriteName(cell.subtype, look);
    }
    case OBJECT_KIND_RESOURCE:
      return ResourceMapSpriteName(cell.subtype);
    default:
      return current;
  }
}

// Appends a template and keeps a sprite place for it: the index, or -1 when the list is full.
int AppendTemplate(type_map& map, type_map_template&& t) {
  // The limit is tested before anything is moved or added, so a refused template leaves the map
  // unchanged. Callers must handle -1 before they narrow the index to 16 bits.
  if (map.templates.size() >= static_cast<size_t>(MAP_MAX_TEMPLATES)) return -1;
  map.PushTemplate(std::move(t));
  map.LoadTemplateSprite(map.templates.size() - 1);
  return static_cast<int>(map.templates.size()) - 1;
}

// A town of the map takes its owner through the ownership rules, as any later change of owner does.
void GiveTownOwner(type_game& game, int townId, int owner) {
  // Any owner value that is not a player index becomes -1, the value for an unowned town.
  game.SetTownOwner(townId, IsPlayerIndex(owner) ? owner : -1, false, false);
}

void NameTown(type_town& town, const type_map_town& definition) {
  memset(town.name, 0, sizeof town.name);
  const char* name = "";
  if (definition.hasName) {
    name = definition.name;
  } else {
    // The name is drawn from the pool of the definition's faction, so a random town needs its
    // faction written into the definition before this runs. A negative number means no name was
    // drawn, and the town's name stays empty.
    type_town_name drawn = DrawTownName(definition.faction);
    if (drawn.number >= 0) name = TextOrEmpty(gTownNames[drawn.faction][drawn.number]);
  }
  memset(town.name, 0, sizeof town.name);
  // The copy brings no terminator of its own; the zeros written just before end the name.
  memcpy(town.name, name, strnlen(name, MAP_TOWN_NAME_LIMIT));
}

// Whether the hero was carried into the campaign scenario: its id is among the carried heroes of the
// scenario's start block.
bool CarriedIntoScenario(const type_game& game, int id) {
  const type_campaign_progress& campaign = game.campaign;
  // Scenario 0 has no predecessor to carry heroes from. The id indexes heroOwners directly, so the
  // caller must have checked its range.
  if (!gInCampaign || campaign.currentScenario == 0 || game.heroOwners[id] != gCurrentPlayerIndex)
    return false;
  const type_campaign_scenario* entry = campaign.CurrentScenario();
  if (!entry || entry->startBlock < 0 || entry->startBlock >= CARRIED_BLOCKS) return false;
  // The stored count is capped at the slots a block has, so the loop cannot run past them.
  int count = std::min<int>(campaign.carriedHeroCount[entry->startBlock], CARRIED_HEROES);
  for (int slot = 0; slot < count; ++slot) {
    type_hero carried;
    if (campaign.GetCarriedHero(entry->startBlock, slot, carried) && carried.id == id) return true;
  }
  return false;
}

// A carried hero keeps its record; it starts the scenario rested, with its starting army and no marks
// of the last one.
void RefreshCarriedHero(type_hero& hero) {
  hero.destinationX = hero.destinationY = -1;
  GiveStartingArmy(hero.id, false);
  for (uint32_t& set : hero.visitedObjects) set = 0;
  hero.flags = 0;
  hero.townsVisited.reset();
  // The flags were cleared above, and HERO_IN_BOAT with them, so movement is asked for a hero on
  // land.
  hero.movementOfDay = hero.movementLeft = hero.GetMaxMovementPoints(false);
  hero.spellPoints = static_cast<int16_t>(hero.GetMaxSpellPoints());
  hero.asleep = 0;
  // 255 in both coordinates means no patrol point, as in SetupHeroFromMapDefinition.
  hero.patrolX = hero.patrolY = 255;
  hero.spell4Effect = hero.flightEffect = hero.waterWalkEffect = hero.spell2Effect = -1;
  hero.dimensionDoorCasts = 0;
  hero.spareByte = 2;
}

// The artifacts the definition gives, in place of those the hero had: worn ones in their slots (one
// that does not fit its slot is carried), then the backpack in order (a war machine, which is never
// carried, is worn).
void GiveDefinedArtifacts(type_hero& hero, const type_map_hero& definition) {
  // The old artifacts are all removed before the first new one is placed, so none of them can hold
  // a slot that the definition fills.
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) hero.UnequipArtifact(slot);
  for (type_artifact_slot& place : hero.backpack) place = type_artifact_slot{};
  hero.backpackCount = 0;
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) {
    // 255 marks an empty place in the definition, for worn slots and backpack alike.
    if (definition.worn[slot] == 255) continue;
    type_artifact_slot artifact{definition.worn[slot], -1};
    if (!hero.EquipArtifact(artifact, slot)) hero.AddToBackpack(artifact, -1);
  }
  for (int i = 0; i < std::min<int>(definition.backpackCount, HERO_BACKPACK_SIZE); ++i) {
    if (definition.backpack[i] == 255) continue;
    type_artifact_slot artifact{definition.backpack[i], -1};
    if (!hero.AddToBackpack(artifact, -1)) hero.EquipArtifact(artifact, -1);
  }
}

}  // namespace

// Gives the cell's object a template that matches the cell's kind and subtype; set those first. A
// new template is appended instead of editing the old one, because other objects may point to the
// same template and would change their look too.
void ChangeObjectTemplate(type_map_cell& cell) {
  VORLIX_ASSERT(gpGame);
  type_map& map = gpGame->map;
  if (cell.objectIndex < 0 || static_cast<size_t>(cell.objectIndex) >= map.objects.size()) return;
  int index = cell.objectIndex;
  int32_t oldKind = map.TemplateOf(map.objects[static_cast<size_t>(index)]).kind;
  // A copy, so that size and the other properties carry over and the list can grow without leaving
  // a dangling reference.
  type_map_template look = map.TemplateOf(map.objects[static_cast<size_t>(index)]);
  look.defName = LookOf(cell, look.defName);
  look.kind = cell.objectKind;
  look.subtype = cell.subtype;
  int templateIndex = AppendTemplate(map, std::move(look));
  // With the template list full the object keeps its old look.
  if (templateIndex < 0) return;
  type_map_object& object = map.objects[static_cast<size_t>(index)];
  object.templateIndex = static_cast<uint16_t>(templateIndex);
  const type_map_template& t = map.templates[static_cast<size_t>(templateIndex)];
  // The object's position is the right-hand bottom corner of its footprint, which extends left and
  // up: at x 10 with width 3 it covers columns 10, 9 and 8.
  for (int c = 0; c < t.width; ++c) {
    for (int r = 0; r < t.height; ++r) {
      type_map_cell* covered = map.GetCell(object.x - c, object.y - r, object.level);
      // Skips places beyond the map edge, the cell already updated by the caller, and cells where
      // a different object is the one recorded.
      if (!covered || covered == &cell || covered->objectIndex != index) continue;
      // Only plain cells that still show the old kind follow the change; entry cells keep theirs.
      if (!covered->IsEntry() && covered->objectKind == oldKind) covered->objectKind = t.kind;
    }
  }
}

void ReplaceRandomObjects() {
  VORLIX_ASSERT(gpGame);
  type_map& map = gpGame->map;
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < static_cast<int>(map.size); ++y) {
      for (int x = 0; x < static_cast<int>(map.size); ++x) {
        type_map_cell& cell = *map.GetCell(x, y, level);
        // An object is replaced once, through its entry cell; ChangeObjectTemplate then passes the
        // new kind to the other cells it covers. Random towns are left for BuildTownsFromMap.
        if (!cell.IsEntry()) continue;
        int32_t kind = cell.objectKind;
        int low, high;
        if (kind >= 65 && kind < 65 + kRandomArtifactKinds) {
          int artifact = PickRandomArtifact(kRandomArtifactClasses[kind - 65]);
          // With no artifact of its classes left the object stays as the map has it.
          if (artifact == NO_ARTIFACT) continue;
          cell.objectKind = OBJECT_KIND_ARTIFACT;
          cell.subtype = static_cast<int16_t>(artifact);
        } else if (RandomMonsterLevels(kind, low, high)) {
          int creature = PickRandomCreatureOfLevel(low, high);
          // A negative result means no creature was found, and the object stays random.
          if (creature < 0) continue;
          cell.objectKind = OBJECT_KIND_MONSTER;
          cell.subtype = static_cast<int16_t>(creature);
        } else if (kind == OBJECT_KIND_RANDOM_RESOURCE) {
          cell.objectKind = OBJECT_KIND_RESOURCE;
          cell.subtype = static_cast<int16_t>(Rand() % RESOURCE_COUNT);
        } else {
          continue;
        }
        ChangeObjectTemplate(cell);
      }
    }
  }
}

void BuildTownsFromMap() {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  type_map& map = game.map;
  // Must come before the loop, since NameTown draws from these pools for each unnamed town.
  ResetTownNamePools();
  // One record per definition, at the same index, so a cell's data selects both. A definition that
  // no entry cell refers to still gets a record with its id.
  game.towns.assign(game.mapTowns.size(), type_town{});
  for (size_t i = 0; i < game.towns.size(); ++i) game.towns[i].id = static_cast<uint8_t>(i);
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < static_cast<int>(map.size); ++y) {
      for (int x = 0; x < static_cast<int>(map.size); ++x) {
        type_map_cell& cell = *map.GetCell(x, y, level);
        if (!cell.IsEntry() ||
            (cell.objectKind != OBJECT_KIND_TOWN && cell.objectKind != OBJECT_KIND_RANDOM_TOWN))
          continue;
        int id = cell.objectData;
        if (id < 0 || static_cast<size_t>(id) >= game.mapTowns.size()) continue;
        type_map_town& definition = game.mapTowns[static_cast<size_t>(id)];
        type_town& town = game.towns[static_cast<size_t>(id)];
        town.x = static_cast<uint8_t>(x);
        town.y = static_cast<uint8_t>(y);
        town.level = static_cast<uint8_t>(level);
        town.id = static_cast<uint8_t>(id);
        if (cell.objectKind == OBJECT_KIND_RANDOM_TOWN) {
          // A town of a player takes the player's town type; one without owner (or of a player with no
          // town type) a random one.
          int owner = definition.owner;
          // With a valid owner whose townChoice is 3, the town becomes faction 3; a choice of -1
          // leads to a random roll.
          int chosen = IsPlayerIndex(owner) ? game.setup.townChoice[owner] : -1;
          int faction = chosen >= 0 && chosen < TOWN_FACTIONS ? chosen : Rand() % TOWN_FACTIONS;
          cell.objectKind = OBJECT_KIND_TOWN;
          cell.subtype = static_cast<int16_t>(faction);
          // Written back to the definition because NameTown and the town record below take the
          // faction from there.
          definition.faction = static_cast<uint8_t>(faction);
          ChangeObjectTemplate(cell);
        }
        NameTown(town, definition);
        town.faction = static_cast<int8_t>(definition.faction);
        // The town starts unowned, so the call to GiveTownOwner below is what first assigns it to
        // a player.
        town.owner = -1;
        for (int32_t& growth : town.extraGrowth) growth = 0;
        GiveTownOwner(game, id, definition.owner);
        town.InitGarrison(definition);
        town.SetupBuildingsFromMap(definition);
        town.UpdateUsableBuildings();
        // The definition names the spells the guild may hold.
        town.excludedSpells = ~definition.spells;
        // The excluded spells must be set before the guild is filled.
        town.FillMageGuild();
        // Repeated for every town once its buildings are known, because the look depends on
        // HasCapitol and HasFort.
        ChangeObjectTemplate(cell);
      }
    }
  }
}

void SetupHeroFromMapDefinition(type_hero& hero, const type_map_hero& definition) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  hero.x = static_cast<int16_t>(PositionX(definition.position));
  hero.y = static_cast<int16_t>(PositionY(definition.position));
  hero.level = static_cast<int16_t>(PositionLevel(definition.position));
  hero.owner = definition.owner;
  // The test uses the id the record already has, before the definition's id is applied. A carried
  // hero takes only position and owner from the definition; its name, skills, army and artifacts
  // there are ignored.
  if (hero.id >= 0 && hero.id < HERO_COUNT && CarriedIntoScenario(game, hero.id)) {
    RefreshCarriedHero(hero);
    return;
  }
  if (definition.heroId >= 0 && definition.heroId < HERO_COUNT) hero.id = definition.heroId;
  VORLIX_ASSERT(hero.id >= 0 && hero.id < HERO_COUNT);
  hero.heroClass = gHeroTraitsTable[hero.id].heroClass;
  // The signed cast turns a stored 255 into -1, which the next test reads as no patrol. Otherwise
  // the hero patrols around its starting place.
  hero.patrolRadius = static_cast<int8_t>(definition.patrolRadius);
  if (hero.patrolRadius < 0) {
    hero.patrolX = hero.patrolY = 255;
  } else {
    hero.patrolX = static_cast<uint8_t>(hero.x);
    hero.patrolY = static_cast<uint8_t>(hero.y);
  }
  if (definition.hasName) {
    memset(hero.name, 0, sizeof hero.name);
    memcpy(hero.name, definition.name, strnlen(definition.name, HERO_NAME_SIZE - 1));
  }
  if (definition.hasPortrait) hero.portrait = definition.portrait;
  // The defined skills replace the present ones entirely. Unknown skill numbers are skipped and
  // levels are capped at 3.
  if (definition.hasSkills) {
    memset(hero.skillLevel, 0, sizeof hero.skillLevel);
    memset(hero.skillSlot, 0, sizeof hero.skillSlot);
    hero.skillCount = 0;
    for (int i = 0; i < std::min<int>(definition.skillCount, HERO_MAX_SKILLS); ++i) {
      int skill = definition.skills[i];
      if (skill < SECONDARY_SKILL_COUNT)
        hero.AddSecondarySkill(skill, std::min<int>(definition.skillLevels[i], 3));
    }
  }
  if (definition.hasArmy) {
    hero.army.Clear();
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      // Stacks keep their slot numbers, so a gap in the definition stays a gap. A count below 1 or
      // an invalid creature leaves the slot cleared.
      if (definition.armyCounts[i] >= 1 && IsCreatureKind(definition.armyKinds[i])) {
        hero.army.kind[i] = definition.armyKinds[i];
        hero.army.count[i] = definition.armyCounts[i];
      }
    }
  }
  if (definition.hasArtifacts) GiveDefinedArtifacts(hero, definition);
  // Reset first because GainExperience adds: a definition with 1000 must end at 1000, whatever the
  // record held.
  hero.experience = 0;
  hero.GainExperience(definition.experience, true, false);
  hero.UpdateAvailableSpells();
  // Spell points and movement are filled last, when skills, army, artifacts and experience are
  // final.
  hero.spellPoints = static_cast<int16_t>(hero.GetMaxSpellPoints());
  hero.movementOfDay = hero.movementLeft = hero.GetMaxMovementPoints((hero.flags & HERO_IN_BOAT) != 0);
}

// Returns the new object's index, or -1 with no object added. The object limit is tested before
// the template is appended, so a full object list does not leave an unused template behind.
int type_game::AddMapObject(int cellX, int cellY, int cellLevel, int kind, int subtype, int32_t data) {
  if (!map.GetCell(cellX, cellY, cellLevel) || map.objects.size() >= static_cast<size_t>(MAP_MAX_OBJECTS))
    return -1;
  // The map must already have a template of this kind; the first one found serves as the model for
  // size and other properties.
  auto first = std::find_if(map.templates.begin(), map.templates.end(),
                            [kind](const type_map_template& t) { return t.kind == kind; });
  if (first == map.templates.end()) return -1;
  type_map_template copy = *first;
  if (kind == OBJECT_KIND_OBSTACLE) {
    copy.defName = ObstacleMapSpriteName(map.GetCell(cellX, cellY, cellLevel)->terrainType);
  } else if (kind == 71) {
    copy.defName = CreatureMapSpriteName(subtype);
    // Kind 71 is only used to find the model; the object is placed as an ordinary monster of the
    // given subtype.
    copy.kind = OBJECT_KIND_MONSTER;
  }
  copy.subtype = subtype;
  int templateIndex = AppendTemplate(map, std::move(copy));
  if (templateIndex < 0) return -1;
  type_map_object object;
  object.objectData = data;
  object.x = static_cast<uint8_t>(cellX);
  object.y = static_cast<uint8_t>(cellY);
  object.level = static_cast<uint8_t>(cellLevel);
  object.templateIndex = static_cast<uint16_t>(templateIndex);
  object.randomByte = static_cast<uint8_t>(gCosmeticRandom.Next());
  map.objects.push_back(object);
  int index = static_cast<int>(map.objects.size()) - 1;
  // The object is stamped by index, so it must already be in the list with its template set.
  map.StampObject(index, true);
  return index;
}
