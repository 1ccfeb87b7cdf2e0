// LoadTextTables: every text and rule table the game reads at start-up, in the order the tables depend
// on each other.
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "shell/herowindow.h"
#include "shell/kb.h"

bool LoadTextTables() {
  using Loader = bool (*)();
  // Insertion point, before all of these: the general text table genrltxt.txt, kept as a line table.
  static const Loader kLoaders[] = {
      LoadCampaignButtonText,
      // Insertion point: LoadSeerHutTexts (adventure map).
      LoadMineEventText,
      // Insertion points: the adventure event table advevent.txt, kept as a line table;
      // LoadArtifactEventTexts and LoadRandomSignTexts (adventure map).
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
      // Insertion points: LoadCreatureGeneratorNames and LoadAdventureEventTexts (adventure map).
      LoadCreatureTable,
      LoadArtifactTables,
      LoadSpellTraits,
      LoadHeroTraits,
      LoadHeroClasses,
      LoadBallistaTable,
      LoadSecondarySkills,
      LoadBuildingTable,
      // Insertion points: LoadVictoryConditionTexts,
      // LoadLossConditionTexts and LoadTurnDurationTexts (front end); LoadExtraInfoText (adventure map);
      // LoadSiegeWalls (combat).
      LoadHelpText,
      // Insertion point: LoadCreatureAnimTimings (combat).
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
