// Campaign progress records from arbitrary bytes. A record that reads writes back byte for byte, and
// every carried hero below its block's count reads as a hero.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/campaign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static type_campaign_progress* campaign = new type_campaign_progress();
  ByteReader reader(data, size);
  if (!campaign->Deserialize(reader)) return 0;
  std::string bytes;
  campaign->Serialize(bytes);
  if (bytes.size() != CAMPAIGN_SAVED_SIZE ||
      bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), CAMPAIGN_SAVED_SIZE) != 0) {
    abort();
  }
  for (int block = 0; block < CARRIED_BLOCKS; ++block) {
    for (int slot = 0; slot < campaign->carriedHeroCount[block]; ++slot) {
      type_hero hero;
      if (!campaign->GetCarriedHero(block, slot, hero)) abort();
    }
  }
  (void)campaign->AverageScore();
  (void)campaign->TotalDays();
  return 0;
}
