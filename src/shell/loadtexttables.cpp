// LoadTextTables: every text and rule table the game reads at start-up, in the order the tables depend
// on each other.
#include "adventure/objecttexts.h"
#include "adventure/quest.h"
#include "adventure/visitrecords.h"
#include "combat/battleheroes.h"
#include "combat/battlestack.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "frontend/scenariotexts.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/tablerows.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"

TTextResource* gGeneralTextTable = nullptr;
TTextResource* gAdventureEventTable = nullptr;

namespace {

const char* GeneralTextLine(int entry) {
  const TTextResource* table = gGeneralTextTable;
  if (!table || entry < 0 || static_cast<size_t>(entry) >= table->lines.size()) return nullptr;
  return table->lines[static_cast<size_t>(entry)];
}

// A line table kept for the program's life (the orderly exit empties the cache). Its lines are read by
// number when needed; a line the table does not have reads as none.
bool KeepLineTable(const char* name, TTextResource*& table) {
  table = ResourceManager::GetResource(name);
  return table != nullptr || TableError("Text table %s is missing.", name);
}

bool LoadAdventureEventTable() {
  return KeepLineTable("advevent.txt", gAdventureEventTable);
}

}  // namespace

bool LoadGeneralText() {
  if (!KeepLineTable("genrltxt.txt", gGeneralTextTable)) return false;
  gShellHooks.generalText = GeneralTextLine;
  return true;
}

void ForgetTextTablesForTests() {
  gGeneralTextTable = nullptr;
  gAdventureEventTable = nullptr;
  ForgetScenarioTextsForTests();
  // The arrays point into the tables a test empties with the cache.
  ClearTextArraysForTests();
  ClearVisitTextsForTests();
  ClearSeerHutTextsForTests();
  ClearObjectTextsForTests();
}

bool LoadTextTables() {
  using Loader = bool (*)();
  static const Loader kLoaders[] = {
      LoadGeneralText,
      LoadCampaignButtonText,
      LoadSeerHutTexts,
      LoadMineEventText,
      LoadAdventureEventTable,
      LoadArtifactEventTexts,
      LoadRandomSignTexts,
      LoadRandomTavernTable,
      LoadRegionText,
      LoadCampaignHighScoreText,
      LoadTerrainNames,
      LoadObjectNames,
      LoadResourceNames,
      LoadMineNames,
      LoadPlayerColorNames,
      LoadPrimarySkillNames,
      LoadSkillLevelNames,
      LoadCreatureBanks,
      LoadCreatureGeneratorNames,
      LoadAdventureEventTexts,
      LoadCreatureTable,
      LoadArtifactTables,
      LoadSpellTraits,
      LoadHeroTraits,
      LoadHeroClasses,
      LoadBallistaTable,
      LoadSecondarySkills,
      LoadBuildingTable,
      LoadVictoryConditionTexts,
      LoadLossConditionTexts,
      LoadTurnDurationTexts,
      LoadExtraInfoText,
      LoadSiegeWalls,
      LoadHelpText,
      LoadCreatureAnimTimings,
      LoadBattleHeroArt,
      LoadNeutralBuildingText,
      LoadSpecialBuildingText,
      LoadDwellingText,
      LoadTownNames,
      LoadHeroSpecialties,
      LoadHeroBiographies,
      LoadCastleInfoText,
      LoadTavernInfoText,
      LoadHallInfoText,
      LoadTownCommandText,
      LoadOverviewText,
      LoadHeroScreenText,
      LoadCampaignDialogText,
      LoadCreditsText,
      LoadDialogTexts,
      LoadArrayText,
  };
  for (Loader load : kLoaders) {
    if (!load()) return false;
  }
  return true;
}
