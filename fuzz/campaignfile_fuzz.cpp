// Campaign files from arbitrary bytes. A file that reads has one record per region of its layout, each
// with the layout's mask length, and every map block it locates lies inside the bytes in record order;
// the head read alone agrees with the whole read. One that does not read names what was wrong.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/campaignfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CampaignFileContents whole, head;
  std::string error;
  const bool read = ParseCampaignFile(data, size, true, whole, error);
  if (!read) {
    if (error.empty()) abort();
    return 0;
  }
  std::string headError;
  if (!ParseCampaignFile(data, size, false, head, headError)) abort();
  if (head.header.name != whole.header.name || head.maskBytes != whole.maskBytes) abort();
  const int32_t regions = whole.header.scenarioCount;
  if (regions < 1 || regions > CAMPAIGN_SCENARIOS) abort();
  if (static_cast<int32_t>(whole.records.size()) != regions || whole.maskBytes != CampaignMaskBytes(regions))
    abort();
  size_t end = 0;
  for (size_t i = 0; i < whole.records.size(); ++i) {
    const type_campaign_scenario_record& r = whole.records[i];
    if (static_cast<int32_t>(r.mask.size()) != whole.maskBytes) abort();
    if (r.mapSize == 0) continue;
    const size_t offset = whole.mapOffsets[i];
    if (offset < end || offset > size || r.mapSize > size - offset) abort();
    end = offset + r.mapSize;
  }
  return 0;
}
