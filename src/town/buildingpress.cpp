// The town screen's building press table: what a left or right press on building 0..43 opens, and the
// flows that belong to the screen itself (the hall with its grail question, the dwellings' recruitment,
// the outside dwelling, the skeleton transformer, the markets). Each window is built in its own file.
#include "town/buildingpress.h"

#include <string>

#include "adventure/resourcedisplay.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/victory.h"
#include "shell/dialoghooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/castlewindow.h"
#include "town/marketwindows.h"
#include "town/recruit.h"
#include "town/skeletons.h"
#include "town/towncommands.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

// Describes the latest press only: PressBuilding clears it before its first test, so an ignored
// press leaves it empty.
TownPressRecord gTownPressRecord;

namespace {

constexpr int kGrailArtifact = 2;
// General texts: the grail question, the grail refused, the gate without a hero.
constexpr int kTextRaiseGrail = 598;
constexpr int kTextGrailRefused = 674;
constexpr int kTextGateNeedsHero = 127;
// "TCommand.txt": the outside dwelling has no creature.
constexpr int kTextNoOutsideCreature = 30;

// No current player counts as not human.
bool CurrentPlayerIsHuman() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// Four numbers below the dwelling range also act as dwellings. There is no upper bound here;
// PressBuilding has already refused numbers from BUILDING_COUNT up.
bool IsDwellingBuilding(int building) {
  return building == 18 || building == 19 || building == 24 || building == 25 ||
         building >= BUILDING_DWELLING_1;
}

// The buildings a press never answers: the boat waiting at the shipyard and the hall companions.
bool IsSilentBuilding(int building) {
  return building == BUILDING_BOAT_AT_SHIPYARD || (building >= 27 && building <= 29);
}

void ShowDescription(const type_town& town, int building, int mode) {
  gTownPressRecord.opened = "description";
  gTownPressRecord.building = building;
  gTownPressRecord.mode = mode;
  ShowBuildingBox(town, building, mode);
}

void ShowGeneralBox(int entry) {
  RecordTownPressBox("genrltxt.txt", entry);
  ShowNormalDialog(GeneralText(entry), DIALOG_MODE_OK, nullptr, 0);
}

}  // namespace

void ResetTownPressRecord() {
  gTownPressRecord = TownPressRecord{};
}

void RecordTownPressBox(const char* table, int entry) {
  gTownPressRecord.opened = "box";
  gTownPressRecord.table = table;
  gTownPressRecord.entry = entry;
}

// Changes the name alone, so fields such as the market's building have to be set separately.
void RecordTownPressWindow(const char* opened) {
  gTownPressRecord.opened = opened;
}

// Adds only the fields that belong to the kind of opening. The gate refusal reads "opened=box
// table=genrltxt.txt entry=127", an ignored press "opened=nothing".
std::string DescribeTownPressRecord() {
  const TownPressRecord& r = gTownPressRecord;
  std::string out = "opened=" + (r.opened.empty() ? std::string("nothing") : r.opened);
  if (r.opened == "box") out += " table=" + std::string(r.table) + " entry=" + std::to_string(r.entry);
  if (r.opened == "description")
    out += " building=" + std::to_string(r.building) + " mode=" + std::to_string(r.mode);
  if (r.opened == "recruit" || r.opened == "info") out += " dwelling=" + std::to_string(r.dwelling);
  if (r.opened == "market") out += " building=" + std::to_string(r.building);
  return out;
}

void townManager::PressBuilding(int building, bool rightButton) {
  ResetTownPressRecord();
  // A building the town lacks keeps its hit widget, but nothing of it is drawn: it answers nothing.
  if (!town || building < 0 || building >= BUILDING_COUNT || !town->Usable(building)) return;
  // Tested before the button, so these buildings give no description on a right press either.
  if (IsSilentBuilding(building)) return;
  type_town& t = *town;
  const int faction = t.faction;
  if (rightButton) {
    // A right press only informs: the creature for a dwelling, the description box for the rest.
    // Nothing is opened for use.
    if (IsDwellingBuilding(building)) {
      gTownPressRecord.opened = "info";
      gTownPressRecord.dwelling = TownDwellingOfBuilding(faction, building);
      ShowDwellingCreatureInfo(t, gTownPressRecord.dwelling);
    } else {
      ShowDescription(t, building, DIALOG_MODE_POPUP);
    }
    return;
  }
  // Dwellings leave here, so the switch below never sees 18, 19, 24, 25 or the dwelling range.
  if (IsDwellingBuilding(building)) {
    RecruitAtDwelling(TownDwellingOfBuilding(faction, building));
    return;
  }
  const bool marketHere = CurrentPlayerIsHuman() && t.owner == gCurrentPlayerIndex;
  switch (building) {
    case BUILDING_MAGE_GUILD_1:
    case BUILDING_MAGE_GUILD_1 + 1:
    case BUILDING_MAGE_GUILD_1 + 2:
    case BUILDING_MAGE_GUILD_1 + 3:
    case BUILDING_MAGE_GUILD_5:
      RecordTownPressWindow("mageguild");
      OpenMageGuild();
      t.TeachSpells();
      RefreshTownScreen();
      return;
    case BUILDING_5:
      RecordTownPressWindow("tavern");
      OpenTavern();
      RefreshTownScreen();
      return;
    case BUILDING_SHIPYARD:
      OpenShipyard();
      return;
    case BUILDING_FORT:
    case BUILDING_CITADEL:
    case BUILDING_CASTLE:
      RecordTownPressWindow("castle");
      RunCastleWindow();
      return;
    case BUILDING_TOWN_HALL_LEVEL_1:
    case BUILDING_TOWN_HALL_LEVEL_2:
    case BUILDING_TOWN_HALL_LEVEL_3:
    case BUILDING_CAPITOL:
      ClickHall();
      return;
    case 14:
      // In a town of another owner, or when the current player is not human, the press does
      // nothing at all.
      if (marketHere) OpenMarketBuilding(building);
      return;
    case BUILDING_RESOURCE_SILO:
    case BUILDING_GRAIL:
      ShowDescription(t, building, DIALOG_MODE_OK);
      return;
    case 16:
      RecordTownPressWindow("blacksmith");
      OpenTownBlacksmith(faction);
      return;
    case BUILDING_17:
      // The meaning of this number depends on the faction: 2 and 5 get the artifact market, the
      // others a description.
      if (faction == 2 || faction == 5) {
        OpenMarketBuilding(building);
      } else {
        ShowDescription(t, building, DIALOG_MODE_OK);
      }
      return;
    case BUILDING_21:
      if (faction == 6) {
        OpenMarketBuilding(building);
      } else {
        ShowDescription(t, building, DIALOG_MODE_OK);
      }
      return;
    case BUILDING_22:
      PressSpecialBuilding22();
      return;
    case BUILDING_23:
      if (faction == 2 || faction == 3 || faction == 5 || faction == 6)
        ShowDescription(t, building, DIALOG_MODE_OK);
      return;
    default:
      return;
  }
}

// Uses town without a test of its own; PressBuilding has checked it before coming here.
void townManager::PressSpecialBuilding22() {
  type_town& t = *town;
  switch (t.faction) {
    case 0:
      RecordTownPressWindow("tavern");
      OpenTavern();
      RefreshTownScreen();
      return;
    case 3:
      // Only a visiting hero will do: a hero in the garrison still brings up the box.
      if (t.visitingHero >= 0 && gpGame && gpGame->GetHero(t.visitingHero)) {
        RecordTownPressWindow("gate");
        UseCastleGate();
      } else {
        ShowGeneralBox(kTextGateNeedsHero);
      }
      return;
    case 4:
      RecordTownPressWindow("skeletons");
      RunSkeletonTransformer();
      return;
    case 5:
      RecruitExternalDwelling();
      RefreshTownScreen();
      return;
    case 6:
      RecordTownPressWindow("blacksmith");
      // Passes 0 instead of the town's own faction 6, so the call equals the one building 16 makes
      // in a town of faction 0.
      OpenTownBlacksmith(0);
      return;
    default:
      ShowDescription(t, BUILDING_22, DIALOG_MODE_OK);
      return;
  }
}

void townManager::RecruitAtDwelling(int dwelling) {
  // Also stops a building for which TownDwellingOfBuilding gave an index out of range.
  if (!town || dwelling < 0 || dwelling >= TOWN_DWELLINGS) return;
  gTownPressRecord.opened = "recruit";
  gTownPressRecord.dwelling = dwelling;
  auto unit = recruitUnit::recruitUnitForDwelling(*town, dwelling);
  RunRecruitment(*unit);
  // Destroyed before the refresh, so its destructor has finished by the time the screen is brought
  // up to date.
  unit.reset();
  RefreshTownScreen();
}

void townManager::ClickHall() {
  if (!town || !gpGame) return;
  type_hero* hero = gpGame->GetHero(town->visitingHero);
  // The garrison hero is looked at only when there is no visitor; a grail he carries goes
  // unnoticed while a visitor is present.
  if (!hero) hero = gpGame->GetHero(town->garrisonHero);
  const bool grailOffered =
      hero && hero->HasArtifact(kGrailArtifact) && !town->Built(BUILDING_GRAIL) && CurrentPlayerIsHuman();
  // An offered grail has two outcomes: the question where the town may build it, else a refusal
  // box. The refusal flag belongs to the game, not the town, so the box comes once for all towns.
  if (grailOffered && town->IsBuildingAllowed(BUILDING_GRAIL)) {
    RecordTownPressBox("genrltxt.txt", kTextRaiseGrail);
    // Preset to no, so a dialog that ends without writing a result does not spend the grail.
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_NO;
    ShowNormalDialog(GeneralText(kTextRaiseGrail), DIALOG_MODE_YES_NO, nullptr, 0);
    if (gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES) {
      hero->RemoveArtifact(kGrailArtifact);
      BuildWithAnimation(BUILDING_GRAIL);
      // Checked after the building stands. A yes ends the press here, while a no goes on to the
      // build menu.
      if (gpGame->victory.CheckBuildGrail()) CheckVictoryAndLoss(FORCE_NOTHING);
      return;
    }
  } else if (grailOffered && !gpGame->grailRefusalShown) {
    gpGame->grailRefusalShown = 1;
    ShowGeneralBox(kTextGrailRefused);
  }
  // After a box the record keeps naming the box; the menu is named when nothing came before it.
  if (gTownPressRecord.opened.empty()) RecordTownPressWindow("buildmenu");
  RunBuildMenu();
}

void townManager::RecruitExternalDwelling() {
  if (!town) return;
  // A creature picked earlier is kept; the pick runs only while none is set. The second test
  // catches a pick that found nothing.
  if (town->outsideCreature < 0) town->PickExternalDwellingCreature();
  if (town->outsideCreature < 0) {
    RecordTownPressBox("TCommand.txt", kTextNoOutsideCreature);
    ShowNormalDialog(TownCommandText(kTextNoOutsideCreature), DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  RecordTownPressWindow("outside");
  RecruitOutsideDwelling(*town);
}

void townManager::RunSkeletonTransformer() {
  if (!town || !gpGame) return;
  type_army* army = nullptr;
  if (type_hero* visitor = gpGame->GetHero(town->visitingHero)) {
    army = &visitor->army;
  } else {
    army = &town->GetGarrisonArmy();
  }
  // A selected garrison strip wins over the visitor. The null test matters: without it, no
  // selection and no garrison strip would compare equal.
  if (selectedStrip && selectedStrip == garrisonStrip) army = &town->GetGarrisonArmy();
  RunSkeletonWindow(*army);
  // The window worked on the army by reference, so a selection made before may no longer fit its
  // stacks.
  ClearStackSelection();
  RefreshTownScreen();
}

void townManager::OpenMarketBuilding(int building) {
  RecordTownPressWindow("market");
  gTownPressRecord.building = building;
  if (building == 14)
    OpenTownMarketplace();
  else if (building == BUILDING_17)
    OpenTownArtifactMarket();
  else
    OpenTownCreatureMarket();
  // A trade can change the player's resources and, in the creature market, the stacks, so the bar
  // is redrawn and the selection dropped.
  if (resourceBar) resourceBar->Update(true, true);
  ClearStackSelection();
}
