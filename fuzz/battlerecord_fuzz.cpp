// A peer's battle record (1005) or level choice (1011) from arbitrary bytes: the first byte picks the
// reader, the rest is the message. Whatever a reader accepts must build again into a message that reads
// back to the same fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adventure/battlerecords.h"
#include "game/hero.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> message(data + 1, data + size);
  std::string error;
  if (data[0] & 1) {
    LevelPick pick;
    if (!ReadLevelPickMsg(message, pick, error)) return 0;
    type_hero hero;
    hero.id = pick.hero;
    ApplyLevelPick(pick, hero);
    std::vector<uint8_t> again = BuildLevelPickMsg(hero);
    again[0] = message[0];
    again[1] = message[1];
    again[2] = message[2];
    again[3] = message[3];
    LevelPick reread;
    Check(ReadLevelPickMsg(again, reread, error));
    Check(reread.hero == pick.hero && reread.skillCount[0] == pick.skillCount[0]);
    for (int s = 0; s < 28; ++s) Check(reread.skillLevels[s] == pick.skillLevels[s]);
    return 0;
  }
  type_record_bounds bounds;
  bounds.mapSize = 36;
  bounds.levels = 2;
  bounds.townCount = 4;
  bounds.boatCount = 4;
  bounds.mineCount = 4;
  BattleRecord record;
  if (!ReadBattleRecordMsg(message, bounds, record, error)) return 0;
  BattleRecord reread;
  Check(ReadBattleRecordMsg(BuildBattleRecordMsg(record), bounds, reread, error));
  Check(reread.position == record.position && reread.winner == record.winner && reread.seed == record.seed &&
        reread.hasTown == record.hasTown && reread.attackerGold == record.attackerGold);
  for (int i = 0; i < ARMY_SLOTS; ++i) Check(reread.defenderArmy.count[i] == record.defenderArmy.count[i]);
  return 0;
}
