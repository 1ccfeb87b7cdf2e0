// Campaign files for tests and the sample data set: the head, one record per region of the layout, then
// the map blocks of the records whose map is not empty, little-endian as the reader takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CampaignScenarioSpec {
  std::string name;
  std::string map;                 // the map file's bytes (empty: no map block)
  std::vector<int> prerequisites;  // scenarios that must be completed first
  // Set: this size is written instead of the map's length (to break a file).
  int64_t mapSizeOverride = -1;
};
struct CampaignFileSpec {
  uint32_t number = 0;
  int8_t layout = 1;
  std::string name;
  std::string description;
  // One per region of the layout; missing ones are empty regions.
  std::vector<CampaignScenarioSpec> scenarios;
  // Forces the region count the records are written for (-1: the layout's).
  int regionCount = -1;
};

// The region count of each layout, as the writer fills the records.
int CampaignFixtureRegions(int layout);
std::string BuildCampaignFile(const CampaignFileSpec& spec);
