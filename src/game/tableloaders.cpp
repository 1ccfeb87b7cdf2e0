// The start-up loaders of the static game tables and the text arrays: each obtains its text tables from
// the resource manager and hands their rows or lines to the table's reader.
#include <functional>

#include "frontend/frontendhooks.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/builtintables.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"

namespace {

// What happens to a table resource after its loader read it.
enum class Keep { Release, ForTheRun };

// Answers the false of TableError, which the loaders pass straight up to their callers.
bool Missing(const char* name) {
  return TableError("Text table %s is missing.", name);
}

// Lends the rows to read for one call and answers what read answers. With Keep::Release the sheet
// is given back before this returns, so read must copy whatever it keeps; with Keep::ForTheRun a
// successful read leaves the sheet loaded and may store pointers into its cells.
bool WithSpreadsheet(const char* name, Keep keep, const std::function<bool(const SpreadsheetRows&)>& read) {
  TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet(name);
  if (!sheet) return Missing(name);
  bool ok = read(sheet->rows);
  // The arrays filled from a kept table point into it; a failed read points nowhere.
  if (keep == Keep::Release || !ok) ResourceManager::Release(sheet);
  return ok;
}

// A table the program carries itself: the data set's file of that name when it has one, else the
// built-in text.
bool WithOwnSpreadsheet(const char* name, const std::function<bool(const SpreadsheetRows&)>& read) {
  // HasText is asked first because WithSpreadsheet would report an absent file as an error, and
  // for these tables absence is normal.
  if (ResourceManager::HasText(name)) return WithSpreadsheet(name, Keep::Release, read);
  const std::string text = BuiltInTableText(name);
  // This resource is a local that ends with the call, and the file branch releases its sheet too,
  // so read must keep no pointer into the rows on either path.
  TSpreadsheetResource builtIn(name, static_cast<int32_t>(text.size()), text.data());
  return read(builtIn.rows);
}

// The second table is opened inside the first one's reader, so both sets of rows exist while read
// runs. The second is released whenever it was found; if it is missing or read fails, the false
// travels outward and the first is released too, even with Keep::ForTheRun.
bool WithTwoSpreadsheets(const char* first, const char* second, Keep keepFirst,
                         const std::function<bool(const SpreadsheetRows&, const SpreadsheetRows&)>& read) {
  return WithSpreadsheet(first, keepFirst, [&](const SpreadsheetRows& rows) {
    return WithSpreadsheet(second, Keep::Release,
                           [&](const SpreadsheetRows& more) { return read(rows, more); });
  });
}

// The table value picks both the file name and what FillLineTable fills. After success the
// resource stays loaded; only a failed fill releases it here.
bool LoadLines(LineTable table) {
  const char* name = LineTableFile(table);
  TTextResource* text = ResourceManager::GetResource(name);
  if (!text) return Missing(name);
  bool ok = FillLineTable(table, text->lines);
  if (!ok) ResourceManager::Release(text);
  return ok;
}

}  // namespace

bool LoadBuildingTable() {
  return WithSpreadsheet("building.txt", Keep::Release, FillBuildingTable);
}

// The flags table is opened within the crtraits.txt reader because FillCreatureTable needs both
// sets of rows at once. A missing crtraits.txt ends the load before the flags are looked up.
bool LoadCreatureTable() {
  return WithSpreadsheet("crtraits.txt", Keep::Release, [](const SpreadsheetRows& traits) {
    return WithOwnSpreadsheet(CREATURE_FLAGS_TABLE,
                              [&](const SpreadsheetRows& flags) { return FillCreatureTable(traits, flags); });
  });
}

// Order matters: FillArtifactTables gets the artraits.txt rows first and the artslots.txt rows
// second.
bool LoadArtifactTables() {
  return WithTwoSpreadsheets("artraits.txt", "artslots.txt", Keep::Release, FillArtifactTables);
}

bool LoadHeroTraits() {
  return WithSpreadsheet("hotraits.txt", Keep::Release, [](const SpreadsheetRows& traits) {
    return WithOwnSpreadsheet(HERO_FIXED_TABLE,
                              [&](const SpreadsheetRows& fixed) { return FillHeroTraits(traits, fixed); });
  });
}

bool LoadHeroClasses() {
  return WithSpreadsheet("hctraits.txt", Keep::Release, FillHeroClasses);
}

bool LoadHeroSpecialties() {
  // The specialty texts point into HeroSpec.txt, which therefore stays loaded until the program ends.
  return WithSpreadsheet("HeroSpec.txt", Keep::ForTheRun, [](const SpreadsheetRows& texts) {
    // Only texts may be pointed into, since the fixed rows are gone once this returns. A failure
    // here also releases HeroSpec.txt.
    return WithOwnSpreadsheet(SPECIALTY_FIXED_TABLE,
                              [&](const SpreadsheetRows& fixed) { return FillHeroSpecialties(texts, fixed); });
  });
}

bool LoadSecondarySkills() {
  return WithSpreadsheet("sstraits.txt", Keep::Release, FillSecondarySkills);
}

bool LoadMovementTable() {
  return WithSpreadsheet("movement.txt", Keep::Release, FillMovementTable);
}

bool LoadBallistaTable() {
  // The movement table is read only after ballist.txt succeeded, so true means both were read and
  // false may come from either.
  return WithSpreadsheet("ballist.txt", Keep::Release, FillBallistaTable) && LoadMovementTable();
}

bool LoadCreatureBanks() {
  return WithSpreadsheet("crbanks.txt", Keep::Release, FillCreatureBanks);
}

bool LoadCampaignButtonText() {
  return LoadLines(LineTable::CampaignButtons);
}
bool LoadMineEventText() {
  return LoadLines(LineTable::MineEvents);
}
bool LoadRegionText() {
  return WithSpreadsheet("regions.txt", Keep::ForTheRun, FillRegionText);
}

bool LoadCampaignHighScoreText() {
  // A failed read returns before the reset, so the hook is not called. An unset hook is skipped
  // and the load still succeeds.
  if (!WithSpreadsheet("CampHigh.txt", Keep::ForTheRun, FillCampaignHighScoreText)) return false;
  // Both high-score tables start from these defaults; "hiscore.dat", read later, replaces them.
  if (gFrontEndHooks.resetHighScoreTables) gFrontEndHooks.resetHighScoreTables();
  return true;
}

bool LoadTerrainNames() {
  return LoadLines(LineTable::TerrainNames);
}
bool LoadObjectNames() {
  return LoadLines(LineTable::ObjectNames);
}
bool LoadResourceNames() {
  return LoadLines(LineTable::ResourceNames);
}
bool LoadMineNames() {
  return LoadLines(LineTable::MineNames);
}
bool LoadPlayerColorNames() {
  return LoadLines(LineTable::PlayerColors);
}
bool LoadPrimarySkillNames() {
  return LoadLines(LineTable::PrimarySkills);
}
bool LoadSkillLevelNames() {
  return LoadLines(LineTable::SkillLevels);
}
bool LoadNeutralBuildingText() {
  return WithSpreadsheet("bldgneut.txt", Keep::ForTheRun, FillNeutralBuildingText);
}
bool LoadSpecialBuildingText() {
  return WithSpreadsheet("bldgspec.txt", Keep::ForTheRun, FillSpecialBuildingText);
}
bool LoadDwellingText() {
  return WithSpreadsheet("dwelling.txt", Keep::ForTheRun, FillDwellingText);
}
bool LoadTownNames() {
  return WithSpreadsheet("townname.txt", Keep::ForTheRun, FillTownNames);
}
bool LoadHeroBiographies() {
  return LoadLines(LineTable::HeroBiographies);
}
bool LoadCastleInfoText() {
  return LoadLines(LineTable::CastleInfo);
}
bool LoadTavernInfoText() {
  return LoadLines(LineTable::TavernInfo);
}
bool LoadHallInfoText() {
  return LoadLines(LineTable::HallInfo);
}
bool LoadTownCommandText() {
  return LoadLines(LineTable::TownCommands);
}
bool LoadOverviewText() {
  return LoadLines(LineTable::Overview);
}
bool LoadHeroScreenText() {
  return LoadLines(LineTable::HeroScreen);
}
bool LoadCampaignDialogText() {
  return WithSpreadsheet("CampDiag.txt", Keep::ForTheRun, FillCampaignDialogText);
}
bool LoadCreditsText() {
  return LoadLines(LineTable::Credits);
}
// A successful read leaves Help.txt loaded, so the help text may point into its cells.
bool LoadHelpText() {
  return WithSpreadsheet("Help.txt", Keep::ForTheRun, FillHelpText);
}
bool LoadArrayText() {
  return LoadLines(LineTable::ArrayText);
}
