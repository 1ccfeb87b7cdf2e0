// Hero records from arbitrary bytes: the saved form and the whole image are read against a small map
// with four towns. A record that reads must write back to bytes that read again to the same record, and
// the hero rules run on it without a game around it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/hero.h"
#include "game/position.h"
#include "support/game_records.h"

namespace {

// Every rule that reads the record, then the ones that change it.
void RunRules(type_hero hero, uint8_t choice) {
  for (int i = 0; i < 4; ++i) hero.GetPrimarySkill(i);
  hero.GetAttackDefenseFactor();
  hero.GetArcheryBonus();
  hero.GetEagleEyeChance();
  hero.GetSurrenderCostFactor();
  hero.GetResistanceFactor();
  hero.GetNecromancyFactor(true);
  hero.GetScoutingRadius();
  hero.GetMysticismRegen();
  hero.GetMaxSpellPoints();
  hero.GetMaxMovementPoints(false);
  hero.GetMaxMovementPoints(true);
  hero.GetMorale(true);
  hero.GetLuck(&hero, false, true);
  hero.BuildMoraleText();
  hero.BuildLuckText();
  hero.GetExperienceStep();
  hero.CountBackpackArtifacts(false);
  int spell = choice % SPELL_COUNT;
  hero.GetSpellCost(spell, &hero.army, choice & 1);
  hero.GetSpellDamage(spell, choice * 7, choice % 8 - 1);
  hero.IsInVisionRange(PackPosition(choice, choice / 2, 0));
  hero.IsInPatrolArea(PackPosition(choice / 3, choice, 0));
  hero.PickLevelUpSkill(choice % 4, 3, choice % 29 - 1);
  hero.UpdateAvailableSpells();
  hero.ScrollBackpackForward();
  hero.ScrollBackpackBack();
  hero.UnequipArtifact(choice % HERO_WORN_SLOTS);
  hero.RemoveFromBackpack(choice % HERO_BACKPACK_SIZE);
  hero.AddToBackpack({choice % 130, choice}, choice % 70 - 1);
  hero.EquipArtifact({choice % 130, choice}, choice % 20 - 1);
  hero.ClearBattleBonuses();
  hero.GainExperience(choice * 1000, true, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const type_record_bounds bounds = SampleRecordBounds();
  {
    type_hero hero;
    ByteReader reader(data, size);
    if (hero.Deserialize(reader, bounds)) {
      std::string bytes;
      hero.Serialize(bytes);
      if (bytes.size() != HERO_SAVED_SIZE ||
          bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), HERO_SAVED_SIZE) != 0) {
        abort();
      }
      RunRules(hero, size > HERO_SAVED_SIZE ? data[HERO_SAVED_SIZE] : 0);
    }
  }
  {
    type_hero hero;
    ByteReader reader(data, size);
    if (hero.ReadImage(reader, bounds)) {
      std::string first;
      hero.WriteImage(first);
      type_hero again;
      ByteReader second(first.data(), first.size());
      if (!again.ReadImage(second, bounds)) abort();
      std::string bytes;
      again.WriteImage(bytes);
      if (bytes != first) abort();
    }
  }
  return 0;
}
