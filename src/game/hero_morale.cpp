// A hero's morale and luck, their explanation texts, and what the army's morale and luck rules read of
// the hero.
#include <algorithm>

#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/hero_armyinfo.h"
#include "game/texttables.h"

namespace {

// Morale and luck are each a sum of the skill, worn artifacts, a grail town of the right faction
// and the temporary bonus, limited to -3..3 on request. Explain goes through the same sources
// again to write one line for each, and closes any difference from the real number with a
// remainder line. A source added to GetMorale or GetLuck therefore needs its line in Explain too.
// Battles take the unlimited numbers through GetArmyHeroNumbers, and GetArmyHeroInfo adds the
// texts for screens.
constexpr int kArtifactAllLuckAndMorale = 108;
// Far outside -3..3, so other penalties cannot pull a forced value below the top: 500 - 3 = 497 is
// still limited to 3.
constexpr int32_t kForced = 500;
constexpr int kLineForced = 438;  // general text
// Array text lines of the explanations.
constexpr int kLineMoraleArtifact108 = 110;
constexpr int kLineMoraleRemainderLower = 108;
constexpr int kLineMoraleRemainderHigher = 109;
constexpr int kLineLuckArtifact108 = 80;
constexpr int kLineLuckRemainderLower = 78;
constexpr int kLineLuckRemainderHigher = 79;

// Each artifact in these tables is worth 1. Explain reads exactly four entries, so a table of
// another length needs its loop changed.
struct ArtifactLine {
  int artifact;
  int line;
};
// Artifact 45 stands in both tables and so adds to morale and to luck.
constexpr ArtifactLine kMoraleArtifacts[] = {{45, 88}, {49, 89}, {50, 90}, {51, 91}};
constexpr ArtifactLine kLuckArtifacts[] = {{45, 63}, {46, 64}, {47, 65}, {48, 66}};

// The until-next-battle bonuses of visited objects, in the order the explanations list them. The
// visiting code adds the same values to the temporary morale and luck; here they only explain them.
struct BonusFlag {
  uint32_t flag;
  int value;
  int line;
  const char* argument;  // the text the line is formatted with, or null
};
constexpr BonusFlag kMoraleFlags[] = {
    {0x2000000, 1, 92, nullptr}, {0x4, 1, 93, nullptr},  {0x80, 1, 94, nullptr},    {0x100, 1, 95, nullptr},
    {0x4000000, 2, 96, nullptr}, {0x400, -1, 97, nullptr}, {0x200, -1, 98, nullptr},  {0x40, 1, 99, nullptr},
    {0x800, -1, 100, nullptr},   {0x10000, 1, 101, nullptr}, {0x4000, 1, 102, nullptr}, {0x200000, -3, 103, nullptr},
};
constexpr BonusFlag kLuckFlags[] = {
    {0x8, 2, 67, nullptr},       {0x10, 1, 68, nullptr},      {0x20, -1, 69, "-1"},    {0x8000000, 1, 69, "+1"},
    {0x10000000, 2, 69, "+2"},   {0x20000000, 3, 69, "+3"},   {0x1000, -2, 70, nullptr}, {0x2000, 1, 71, nullptr},
    {0x8000, 1, 72, nullptr},    {0x10000, 1, 73, nullptr},
};

// The first town of the owner of this faction whose grail structure stands, or null.
const type_town* OwnersGrailTown(const type_hero& hero, int faction) {
  // A hero without an owner stops here, before its owner is compared with those of the towns.
  if (!gpGame || hero.owner < 0) return nullptr;
  for (const type_town& town : gpGame->towns) {
    // The first match is enough, so a second such town adds nothing.
    if (town.owner == hero.owner && town.faction == faction && town.Usable(BUILDING_GRAIL)) return &town;
  }
  return nullptr;
}

// A skill of value 0..3 (leadership, luck) with the skill specialty multiplied in and truncated.
int32_t SkillValue(const type_hero& hero, int skill) {
  // Truncated, not rounded: a factor of 2.9 counts as 2.
  return static_cast<int32_t>(hero.GetSkillFactor(skill));
}

// Writes a line for each source that applies and adds its worth to accounted, then compares that
// with actual. The caller must pass actual unlimited, because the sources are summed without
// limits here.
std::string Explain(const type_hero& hero, uint32_t forcedFlag, int artifact108Line,
                    const ArtifactLine* artifacts, const BonusFlag* bonuses, size_t bonusCount, int skill,
                    int firstSkillLine, int grailFaction, int32_t actual, int lowerLine, int higherLine) {
  std::string text;
  int32_t accounted = 0;
  if (hero.flags & forcedFlag) {
    text = GeneralText(kLineForced);
    // The same amount that GetMorale and GetLuck add for the flag, so the two cancel in the
    // comparison at the end.
    accounted = kForced;
  }
  if (hero.IsWearing(kArtifactAllLuckAndMorale)) {
    text += ArrayText(artifact108Line);
    accounted += 3;
  }
  for (int i = 0; i < 4; ++i) {
    if (!hero.IsWearing(artifacts[i].artifact)) continue;
    text += ArrayText(artifacts[i].line);
    accounted += 1;
  }
  for (size_t i = 0; i < bonusCount; ++i) {
    const BonusFlag& bonus = bonuses[i];
    if (!(hero.flags & bonus.flag)) continue;
    if (bonus.argument) {
      AppendArrayText(text, bonus.line, {bonus.argument});
    } else {
      text += ArrayText(bonus.line);
    }
    accounted += bonus.value;
  }
  int skillLevel = hero.GetSkillLevel(skill);
  if (skillLevel > 0) {
    text += ArrayText(firstSkillLine + skillLevel - 1);
    // Counts the plain level, without a specialty. If the factor comes to 4 at level 3, the extra
    // 1 shows up in the remainder line.
    accounted += skillLevel;
  }
  if (OwnersGrailTown(hero, grailFaction)) {
    AppendBuildingBonusLine(text, gSpecialBuildingNames[grailFaction][BUILDING_GRAIL - BUILDING_17], 2);
    accounted += 2;
  }
  // With 5 accounted and an actual value of 3, the lower line is written with 2. Equal numbers
  // write neither line.
  if (actual < accounted) AppendArrayText(text, lowerLine, {static_cast<int64_t>(accounted) - actual});
  if (actual > accounted) AppendArrayText(text, higherLine, {static_cast<int64_t>(actual) - accounted});
  return text;
}

}  // namespace

int32_t type_hero::GetMorale(bool clamp) const {
  int32_t morale = SkillValue(*this, SKILL_LEADERSHIP);
  if (IsWearing(kArtifactAllLuckAndMorale)) morale += 3;
  for (const ArtifactLine& artifact : kMoraleArtifacts) morale += IsWearing(artifact.artifact) ? 1 : 0;
  if (OwnersGrailTown(*this, 0)) morale += 2;
  morale += tempMorale;
  if (flags & HERO_MAX_MORALE) morale += kForced;
  // Unlimited values are for callers that go on adding or comparing; limiting too early would hide
  // what lies beyond 3.
  return clamp ? std::clamp(morale, -3, 3) : morale;
}

int32_t type_hero::GetLuck(const type_hero* opposing, bool noLuck, bool clamp) const {
  // The forced flag is looked at first, so it beats both noLuck and the artifact that cancels
  // luck, whichever hero wears it.
  if (!(flags & HERO_MAX_LUCK)) {
    if (noLuck || IsWearing(ARTIFACT_NO_LUCK) || (opposing && opposing->IsWearing(ARTIFACT_NO_LUCK)))
      return 0;
  }
  int32_t luck = SkillValue(*this, SKILL_LUCK);
  if (IsWearing(kArtifactAllLuckAndMorale)) luck += 3;
  for (const ArtifactLine& artifact : kLuckArtifacts) luck += IsWearing(artifact.artifact) ? 1 : 0;
  if (OwnersGrailTown(*this, 1)) luck += 2;
  luck += tempLuck;
  if (flags & HERO_MAX_LUCK) luck += kForced;
  return clamp ? std::clamp(luck, -3, 3) : luck;
}

int32_t type_hero::GetBattleLuck(const type_hero* hero, const type_town* town, const type_hero* opposing,
                                 const type_army* enemy, bool noLuck) {
  ArmyHeroInfo heroInfo;
  ArmyHeroInfo opposingInfo;
  ArmyTownInfo townInfo;
  if (hero) heroInfo = GetArmyHeroNumbers(*hero, opposing, noLuck);
  // Each hero is the other's opponent, so an artifact worn on one side also cancels the luck of
  // the other.
  if (opposing) opposingInfo = GetArmyHeroNumbers(*opposing, hero, noLuck);
  if (town) townInfo = town->GetArmyTownInfo();
  // Absent heroes and towns are passed as null, not as empty records. The leading :: picks the
  // free function; without it the name would mean this method.
  return ::GetBattleLuck(hero ? &heroInfo : nullptr, town ? &townInfo : nullptr,
                         opposing ? &opposingInfo : nullptr, enemy);
}

int32_t GetDisplayedLuck(const type_hero* hero, const type_town* town) {
  // Comes before the town is looked at, so the artifact cancels the town's bonus as well.
  if (hero && hero->IsWearing(ARTIFACT_NO_LUCK)) return 0;
  int32_t luck = hero ? hero->GetLuck(nullptr, false, false) : 0;
  if (town && town->faction == 1 && town->Usable(BUILDING_21)) luck += 2;
  // Limited after the town's 2 is added: a hero's -4 gives -2, where limiting first would give -1.
  return std::clamp(luck, -3, 3);
}

void type_hero::ClearBattleBonuses() {
  tempMorale = 0;
  tempLuck = 0;
  // The flags go together with the numbers, since the texts explain the one by the other.
  flags &= ~static_cast<uint32_t>(HERO_BATTLE_BONUSES);
}

std::string type_hero::BuildMoraleText() const {
  return Explain(*this, HERO_MAX_MORALE, kLineMoraleArtifact108, kMoraleArtifacts, kMoraleFlags,
                 std::size(kMoraleFlags), SKILL_LEADERSHIP, 104, 0, GetMorale(false), kLineMoraleRemainderLower,
                 kLineMoraleRemainderHigher);
}

std::string type_hero::BuildLuckText() const {
  // Reckoned without an opponent, so what an opposing hero cancels is not in this text. If the
  // hero's own artifact cancels luck, GetLuck gives 0 and the lower line accounts for the whole
  // sum.
  return Explain(*this, HERO_MAX_LUCK, kLineLuckArtifact108, kLuckArtifacts, kLuckFlags, std::size(kLuckFlags),
                 SKILL_LUCK, 74, 1, GetLuck(nullptr, false, false), kLineLuckRemainderLower,
                 kLineLuckRemainderHigher);
}

ArmyHeroInfo GetArmyHeroNumbers(const type_hero& hero, const type_hero* opposing, bool noLuck) {
  ArmyHeroInfo info;
  info.morale = hero.GetMorale(false);
  info.luck = hero.GetLuck(opposing, noLuck, false);
  for (const type_artifact_slot& slot : hero.worn) {
    // One bit for each id, so two of the same artifact count once. Empty slots are skipped because
    // -1 would turn into a huge index.
    if (IsArtifactId(slot.id)) info.worn.set(static_cast<size_t>(slot.id));
  }
  // The spell book counts only in its own slot, as IsWearing has it.
  if (!hero.IsWearing(ARTIFACT_SPELL_BOOK)) info.worn.reset(ARTIFACT_SPELL_BOOK);
  return info;
}

ArmyHeroInfo type_hero::GetArmyHeroInfo(const type_hero* opposing, bool noLuck) const {
  // The luck here is measured against the opponent, while luckText is not, so the two can differ.
  ArmyHeroInfo info = GetArmyHeroNumbers(*this, opposing, noLuck);
  info.moraleText = BuildMoraleText();
  info.luckText = BuildLuckText();
  return info;
}
