// Mines, flaggable structures, creature dwellings and creature camps: a hero of another team beats the
// guards first, then the object changes owner through the game state (which tells the other machines
// and keeps flags, income and victory conditions), and dwellings and camps offer their creatures.
#include <cstdio>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/creaturevisits_shared.h"
#include "adventure/objecttexts.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/mineoutput.h"
#include "game/position.h"
#include "game/texttables.h"

namespace {

enum : int {
  kRowMineQuestion = 84,
  kRowMineTaken = 85,
  kRowStructureFlagged = 69,
  kRowOneCreatureInvitation = 35,
  kRowFourCreatureInvitation = 36,
  kRowCampEmpty = 44,
  kRowCampQuestion = 112,
};
enum : int {
  kGeneralDwellingGuards = 422,
  kGeneralNoneLeft = 423,
  kGeneralJoined = 424,
  kGeneralNoRoom = 426,
};

constexpr int kCreatureCampType = 78;

bool SameTeam(int owner) {
  return gpGame && owner >= 0 && gCurrentPlayerIndex >= 0 && gpGame->AreAllies(owner, gCurrentPlayerIndex);
}

const char* DwellingName(const type_dwelling& dwelling) {
  return dwelling.objectType == DWELLING_FOUR_CREATURES ? FourCreatureGeneratorName(dwelling.subtype)
                                                        : CreatureGeneratorName(dwelling.subtype);
}

bool HasLevelAboveZero(const type_dwelling& dwelling) {
  for (int32_t kind : dwelling.creatures)
    if (IsCreatureKind(kind) && gCreatureTable[kind].level > 0) return true;
  return false;
}

// A signed 16-bit count from the map or a saved game: a negative one counts as none.
int32_t AvailableCount(int16_t available) {
  return available < 0 ? 0 : available;
}

// The level-0 creatures of the current player's own dwelling join for free. The visit and the
// recruitment differ in what happens when the army has no room: the visit gives up the creatures, the
// recruitment leaves them in the dwelling. Answers the message to show.
std::string JoinLevelZeroCreatures(type_hero& hero, type_dwelling& dwelling, bool keepWhenNoRoom) {
  std::string message;
  for (int slot = 0; slot < 4; ++slot) {
    const int32_t kind = dwelling.creatures[slot];
    if (!IsCreatureKind(kind) || gCreatureTable[kind].level != 0) continue;
    const int32_t count = AvailableCount(dwelling.available[slot]);
    const type_creature& creature = gCreatureTable[kind];
    if (count == 0) {
      AppendVisitText(message, FormatGeneralText(kGeneralNoneLeft, {creature.pluralName.c_str()}));
      continue;
    }
    const char* name = count == 1 ? creature.singularName.c_str() : creature.pluralName.c_str();
    if (hero.army.Add(kind, count)) {
      if (!keepWhenNoRoom) AppendVisitText(message, FormatGeneralText(kGeneralJoined, {count, name}));
      dwelling.available[slot] = 0;
      continue;
    }
    AppendVisitText(message, FormatGeneralText(kGeneralNoRoom, {name}));
    if (keepWhenNoRoom) continue;
    AppendVisitText(message, FormatGeneralText(kGeneralJoined, {count, name}));
    dwelling.available[slot] = 0;
  }
  return message;
}

void RecruitAtDwelling(type_hero& hero, type_dwelling& dwelling) {
  if (dwelling.owner == gCurrentPlayerIndex) {
    const std::string message = JoinLevelZeroCreatures(hero, dwelling, true);
    if (!message.empty()) ShowVisitText(message);
    if (!HasLevelAboveZero(dwelling)) return;
  }
  int32_t kinds[4];
  int32_t counts[4];
  for (int slot = 0; slot < 4; ++slot) {
    kinds[slot] = IsCreatureKind(dwelling.creatures[slot]) ? dwelling.creatures[slot] : -1;
    counts[slot] = kinds[slot] < 0 ? 0 : AvailableCount(dwelling.available[slot]);
  }
  const bool foreign = dwelling.owner >= 0 && dwelling.owner != gCurrentPlayerIndex;
  gCreatureVisitServices.recruitUnit(hero, kinds, counts, foreign);
  for (int slot = 0; slot < 4; ++slot) {
    if (kinds[slot] < 0) continue;
    const int32_t left = counts[slot] < 0 ? 0 : counts[slot];
    dwelling.available[slot] = static_cast<int16_t>(left > INT16_MAX ? INT16_MAX : left);
  }
}

// The camp's hiring: a person at its recruitment window, else the computer; answers the count left.
int32_t HireCreatures(type_hero& hero, int kind, int32_t count) {
  if (hero.owner >= 0 && hero.owner < MAX_PLAYERS && gpGame->players[hero.owner].IsHuman()) {
    int32_t kinds[4] = {kind, -1, -1, -1};
    int32_t counts[4] = {count, 0, 0, 0};
    gCreatureVisitServices.recruitUnit(hero, kinds, counts, false);
    return counts[0] < 0 ? 0 : counts[0];
  }
  return gCreatureVisitServices.aiRecruitFromDwelling(hero, kind, count);
}

}  // namespace

void advManager::VisitMine(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask) {
  if (!cell || !hero || !gpGame) return;
  const int32_t index = cell->objectData;
  if (index < 0 || static_cast<size_t>(index) >= gpGame->mines.size()) {
    LogBadVisitIndex("mine record", index);
    return;
  }
  type_mine& mine = gpGame->mines[static_cast<size_t>(index)];
  if (SameTeam(mine.owner)) return;
  if (mine.guardCreature != -1) {
    if (!IsCreatureKind(mine.guardCreature)) {
      LogBadVisitIndex("mine guard creature", mine.guardCreature);
      return;
    }
    if (ask) {
      ClearBottomPanelRequest();
      if (!AskVisitQuestion(AdventureEventText(kRowMineQuestion))) return;
    } else if (gVisitServices.aiMapObjectValue(*hero, position) <= 0) {
      return;
    }
    // Guards of count 0 are gone: nothing to fight.
    if (mine.guardCount > 0) {
      int32_t survivors = 0;
      if (!FightGuardStack(*hero, mine.guardCreature, mine.guardCount, position, survivors)) {
        mine.guardCount = static_cast<uint8_t>(survivors < 0 ? 0 : (survivors > 255 ? 255 : survivors));
        return;
      }
    }
    hero->LevelUp();
    if (ask) ShowVisitText(AdventureEventText(kRowMineTaken));
    mine.guardCreature = -1;
    mine.guardCount = 0;
    // The battle put the walking hero back on the map and let go of it; the selected hero goes back to
    // being held off the map (and is put back when the selection moves on). Any other visitor, such as
    // a computer hero that is not the selection, stays on its cell: lifted without a hold, nothing would
    // ever put it back.
    if (gpCurrentPlayer && gpCurrentPlayer->selectedHero == hero->id) HoldSelectedHero();
  }
  if (ask) {
    if (mine.kind >= 0 && mine.kind < RESOURCE_COUNT) {
      const DialogPicture picture{mine.kind, -MineDailyOutput(mine.kind)};
      const char* text = mine.kind < MINE_EVENT_TEXT_COUNT ? gMineEventTexts[mine.kind] : "";
      ShowVisitText(text ? text : "", &picture, 1);
    } else {
      LogBadVisitIndex("mine resource kind", mine.kind);
    }
  }
  gpGame->SetMineOwner(index, gCurrentPlayerIndex, MINE_OWNER_CAPTURE);
}

void advManager::VisitFlaggableStructure(type_map_cell* cell, bool ask) {
  if (!cell || !gpGame) return;
  const int32_t index = cell->objectData;
  if (index < 0 || static_cast<size_t>(index) >= gpGame->mines.size()) {
    LogBadVisitIndex("mine record", index);
    return;
  }
  if (SameTeam(gpGame->mines[static_cast<size_t>(index)].owner)) return;
  if (ask) ShowVisitText(AdventureEventText(kRowStructureFlagged));
  gpGame->SetMineOwner(index, gCurrentPlayerIndex, MINE_OWNER_CAPTURE);
}

void advManager::VisitCreatureDwelling(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (!cell || !hero || !gpGame) return;
  const int index = gpGame->FindDwellingAt(PositionX(position), PositionY(position), PositionLevel(position));
  if (index < 0 || static_cast<size_t>(index) >= gpGame->dwellings.size()) {
    LogBadVisitIndex("dwelling position", static_cast<int64_t>(position));
    return;
  }
  type_dwelling& dwelling = gpGame->dwellings[static_cast<size_t>(index)];
  const bool ownTeam = SameTeam(dwelling.owner);
  if (!ownTeam && dwelling.guards.HasCreatures()) {
    if (ask) {
      ClearBottomPanelRequest();
      const int64_t guards = dwelling.guards.GetTotalCount();
      const int32_t quantity = guards > INT32_MAX ? INT32_MAX : static_cast<int32_t>(guards);
      if (!AskVisitQuestion(FormatGeneralText(kGeneralDwellingGuards,
                                              {DwellingName(dwelling), GetQuantityText(quantity, 0)})))
        return;
    } else if (gVisitServices.aiMapObjectValue(*hero, position) <= 0) {
      return;
    }
    if (!gVisitServices.battleFromMap(*hero, dwelling.guards, -1)) return;
  }
  if (!ownTeam) gpGame->SetDwellingOwner(index, gCurrentPlayerIndex);

  if (!ask) {
    if (dwelling.owner == gCurrentPlayerIndex || dwelling.owner < 0)
      gCreatureVisitServices.aiRecruitFromObject(*hero, dwelling);
    return;
  }

  std::string invitation;
  const auto creatureName = [&](int slot) -> const char* {
    const int32_t kind = dwelling.creatures[slot];
    return IsCreatureKind(kind) ? gCreatureTable[kind].pluralName.c_str() : "";
  };
  if (cell->objectKind == DWELLING_FOUR_CREATURES) {
    FormatChecked(
        invitation, AdventureEventText(kRowFourCreatureInvitation),
        {DwellingName(dwelling), creatureName(0), creatureName(1), creatureName(2), creatureName(3)});
  } else {
    FormatChecked(invitation, AdventureEventText(kRowOneCreatureInvitation),
                  {DwellingName(dwelling), creatureName(0)});
  }
  if (!AskVisitQuestion(invitation)) return;

  if (dwelling.owner == gCurrentPlayerIndex) {
    const std::string message = JoinLevelZeroCreatures(*hero, dwelling, false);
    if (!message.empty()) ShowVisitText(message);
    if (!HasLevelAboveZero(dwelling)) return;
  }
  RecruitAtDwelling(*hero, dwelling);
}

void advManager::VisitCreatureCamp(type_hero* hero, type_map_cell* cell, bool ask) {
  if (!cell || !hero || !gpGame) return;
  const int kind = cell->subtype;
  int32_t forHire = cell->objectData < 0 ? 0 : cell->objectData;
  const char* campName = gObjectNames[kCreatureCampType] ? gObjectNames[kCreatureCampType] : "";
  if (!ask) {
    if (forHire == 0) return;
    if (!IsCreatureKind(kind)) {
      LogBadVisitIndex("camp creature", kind);
      return;
    }
    cell->objectData = HireCreatures(*hero, kind, forHire);
    return;
  }
  if (forHire == 0) {
    std::string text;
    FormatChecked(text, AdventureEventText(kRowCampEmpty), {campName});
    ShowVisitText(text);
    return;
  }
  std::string question;
  FormatChecked(question, AdventureEventText(kRowCampQuestion),
                {campName, IsCreatureKind(kind) ? gCreatureTable[kind].pluralName.c_str() : ""});
  if (!AskVisitQuestion(question)) return;
  if (!IsCreatureKind(kind)) {
    LogBadVisitIndex("camp creature", kind);
    return;
  }
  forHire = HireCreatures(*hero, kind, forHire);
  cell->objectData = forHire;
}
