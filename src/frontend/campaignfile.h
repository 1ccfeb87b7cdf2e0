// Campaign files and the campaign catalogue. A campaign file holds a chain of scenarios: a head (the
// campaign's number, its region layout, name and description), one record per region of the layout (the
// scenario's name, the size of its map and the mask of scenarios that must be completed first), then the
// maps themselves. The files live in the language bitmap archive; the reader copies one out, checks every
// length against what remains, fills the held campaign and writes the scenario maps into the pref
// folder's maps folder, where the ordinary scenario loader starts them from "campaign.tmp".
//
// Also the fixed catalogue of the seven campaigns, the eight region layouts of the briefing with the texts
// of "camptext.txt", and the progress record's campaign fields that the choice and the briefing keep.
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/scenario.h"

constexpr int CAMPAIGN_LAYOUT_COUNT = 8;
constexpr int CAMPAIGN_CATALOGUE_COUNT = 7;
constexpr int CAMPAIGN_MAX_REGIONS = 31;
constexpr int CAMPAIGN_SECRET = 6;
// The two-digit scenario index names each extracted map; the chosen one becomes "campaign.tmp".
constexpr const char* CAMPAIGN_SCENARIO_FILE_FORMAT = "camp%02d.tmp";
constexpr const char* CAMPAIGN_CURRENT_FILE = "campaign.tmp";
constexpr const char* CAMPAIGN_TEXTS_NAME = "camptext.txt";

struct type_campaign_catalogue_entry {
  const char* fileName;
  const char* code;   // names the bonus pictures
  const char* music;  // the briefing's track
  int32_t firstVideo;
  int32_t textBase;
  int32_t bonusTextBase;
};
extern const type_campaign_catalogue_entry gCampaignCatalogue[CAMPAIGN_CATALOGUE_COUNT];

struct type_campaign_region {
  const char* code;  // "G1A": the pictures are the code with "_en.pcx", "_se.pcx" and "_co.pcx"
  int16_t x, y;      // top-left corner on the 800 x 600 screen
};
struct type_campaign_layout {
  const char* background;
  int32_t regionCount;
  const type_campaign_region* regions;
};
extern const type_campaign_layout gCampaignLayouts[CAMPAIGN_LAYOUT_COUNT];
// A region's picture name: kind 0 can be chosen, 1 chosen, 2 completed.
std::string CampaignRegionPicture(int layout, int region, int kind);

// The layout texts of "camptext.txt": a title per layout and a text per region (empty before a load).
struct type_campaign_layout_texts {
  std::string title;
  std::vector<std::string> regions;
};
extern type_campaign_layout_texts gCampaignLayoutTexts[CAMPAIGN_LAYOUT_COUNT];

struct type_campaign_header {
  uint32_t number = 0;  // kept; the progress record's campaign number is the one the program goes by
  int8_t layout = 0;
  std::string name;
  std::string description;
  int32_t scenarioCount = 0;
};
struct type_campaign_scenario_record {
  std::string name;  // empty: a region without a scenario
  uint32_t mapSize = 0;
  std::vector<uint8_t> mask;  // bit j of byte k: scenario 8k + j must be completed first
};
extern type_campaign_header gCampaignHeader;
extern type_campaign_scenario_record gCampaignScenarios[CAMPAIGN_SCENARIOS];
extern type_map_header gCampaignScenarioHeaders[CAMPAIGN_SCENARIOS];
extern type_game_setup gCampaignScenarioSetups[CAMPAIGN_SCENARIOS];

// A campaign file read from bytes: the head, the records and where each map block lies.
struct CampaignFileContents {
  type_campaign_header header;
  std::vector<type_campaign_scenario_record> records;
  std::vector<size_t> mapOffsets;  // per record; meaningful when its map size is not 0
  int32_t maskBytes = 0;
};
// Reads a campaign file's bytes. With maps clear the map blocks are neither checked nor located. False,
// with the field named in the error, for a layout outside 0..7 or any length past the end.
bool ParseCampaignFile(const uint8_t* data, size_t size, bool maps, CampaignFileContents& out,
                       std::string& error);
// The number of mask bytes of a layout with that many regions.
constexpr int32_t CampaignMaskBytes(int32_t regions) {
  return (regions + 7) / 8;
}
// Whether the mask names a scenario of the campaign that is not completed.
bool CampaignPrerequisitesMissing(const std::vector<uint8_t>& mask, const uint8_t* completed);

// The campaign file named in the progress record: copied out of the archive into the maps folder, read,
// the copy deleted. The held campaign is replaced only by a file that reads whole. With writeMaps, every
// scenario map becomes "camp%02d.tmp" (onlyCurrent clear) or the current scenario's "campaign.tmp"
// (onlyCurrent set; a map size 0 leaves an existing one). False, with the reason logged and kept in
// gCampaignFileError, for a missing or damaged file.
bool ReadCampaignFile(int32_t& maskBytes, bool onlyCurrent, bool writeMaps);
// The main driver's restart of a campaign scenario: its map written again as "campaign.tmp".
bool ReadCampaignFile();
extern std::string gCampaignFileError;
// The campaign's name from the file's head; no map is written. Empty for an unreadable file.
std::string GetCampaignName();
// Loads "camptext.txt" into the layout texts; false (nothing stored) when it is missing.
bool LoadCampaignTexts();
// "<pref folder>/maps/<name>".
std::string CampaignMapsPath(const std::string& name);
std::string CampaignScenarioFile(int scenario);

// The progress record's fields of the campaign screens, in the record's reserved bytes (saved with it).
constexpr size_t CAMPAIGN_FILE_NAME_SIZE = 60;
char* CampaignFileName(type_campaign_progress& progress);
uint8_t& CampaignCustomFile(type_campaign_progress& progress);
uint8_t& CampaignSecretAvailable(type_campaign_progress& progress);
uint8_t* CampaignSelectable(type_campaign_progress& progress);  // 32, by scenario
uint8_t* CampaignAvailable(type_campaign_progress& progress);   // 7, by campaign number
uint8_t* CampaignFinished(type_campaign_progress& progress);    // 7, by campaign number
