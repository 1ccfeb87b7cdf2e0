/*
 * Writes a campaign in two passes over its scenarios: a record for each region, then the maps, so
 * the sizes all stand ahead of the map bytes. Strings carry their length in front and no
 * terminator.
 */
#include "support/campaign_writer.h"

namespace {

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutString(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

}  // namespace

int CampaignFixtureRegions(int layout) {
  static const int kRegions[8] = {31, 3, 4, 3, 7, 4, 3, 3};
  return layout >= 0 && layout < 8 ? kRegions[layout] : 3;
}

std::string BuildCampaignFile(const CampaignFileSpec& spec) {
  std::string out;
  PutU32(out, spec.number);
  out.push_back(static_cast<char>(spec.layout));
  PutString(out, spec.name);
  PutString(out, spec.description);
  const int n = spec.regionCount >= 0 ? spec.regionCount : CampaignFixtureRegions(spec.layout);
  // One bit per region, rounded up to whole bytes: 3 regions take 1 byte, 31 take 4.
  const size_t maskBytes = static_cast<size_t>((n + 7) / 8);
  for (int i = 0; i < n; ++i) {
    const CampaignScenarioSpec s = i < static_cast<int>(spec.scenarios.size())
                                       ? spec.scenarios[static_cast<size_t>(i)]
                                       : CampaignScenarioSpec{};
    PutString(out, s.name);
    // An override changes only this number; the map's bytes are still written in full below.
    PutU32(out, static_cast<uint32_t>(s.mapSizeOverride >= 0 ? s.mapSizeOverride
                                                             : static_cast<int64_t>(s.map.size())));
    std::string mask(maskBytes, '\0');
    // Prerequisite 9 sets bit 1 of byte 1; one whose byte lies past the mask is dropped.
    for (int p : s.prerequisites)
      if (p >= 0 && static_cast<size_t>(p / 8) < maskBytes)
        mask[static_cast<size_t>(p / 8)] |= static_cast<char>(1 << (p % 8));
    out += mask;
  }
  for (int i = 0; i < n && i < static_cast<int>(spec.scenarios.size()); ++i)
    out += spec.scenarios[static_cast<size_t>(i)].map;
  return out;
}
