// Experience and level-ups: the experience table and its growth past level 12, experience gain with a
// campaign's limit, the level-up's primary-skill draw and its two secondary-skill offers, and a hero's
// resource gains.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ai/aihooks.h"
#include "base/format.h"
#include "base/log.h"
#include "base/random.h"
#include "game/advhooks.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "platform/ticks.h"
#include "screens/heroscreens.h"
#include "screens/levelup.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/utils.h"

namespace {

// Experience is turned into a level by counting thresholds, from a table up to level 12 and by
// steps growing by a fifth after it. GainExperience stores the new total and, if asked, calls
// LevelUp, which raises heroLevel one level at a time until it matches. Each level reseeds the
// shared random generator, draws a primary skill, then has PickLevelUpSkill find up to two
// secondary skills. A local human chooses between them in a window; otherwise AI hooks decide. The
// order of the random calls decides what is offered, so adding or moving a draw changes the
// results.
constexpr int kTableLevels = 12;
// Entry level - 1 is the experience at which that level begins: level 3 begins at 2000.
constexpr int32_t kExperienceTable[kTableLevels] = {0,    1000, 2000,  3200,  4600,  6200,
                                                     8000, 10000, 12200, 14700, 17500, 20600};
// Larger than any 32-bit experience, so a threshold held here ends the loops that compare against
// it.
constexpr int64_t kNoThreshold = std::numeric_limits<int64_t>::max();

constexpr int kLineCampaignLimit = 2;
constexpr int kLineLevelUp = 445;
constexpr int kLineTwoOffers = 205;
constexpr int kLevelUpSoundMs = 10000;
constexpr int kPictureExperience = 17;

// The threshold of the level after one whose threshold is `value` and whose step was `step`; held at
// the largest value once it would pass it.
void NextThreshold(int64_t& value, int64_t& step) {
  if (value == kNoThreshold) return;
  // The step is cut to a whole number every time: 3720 grows to 4464, then to 5356 (from 5356.8).
  // The limit of 9.0e18 is tested on the double, because converting one beyond the 64-bit range is
  // undefined.
  double grown = static_cast<double>(step) * 1.2;
  step = grown >= 9.0e18 ? kNoThreshold : static_cast<int64_t>(grown);
  // Compares with the room left instead of adding first, so the sum cannot overflow.
  value = step > kNoThreshold - value ? kNoThreshold : value + step;
}

bool IsSchool(int skill) {
  return skill >= SKILL_FIRE_MAGIC && skill <= SKILL_EARTH_MAGIC;
}

int OfferCode(const type_hero& hero, int skill) {
  // Packs skill and present level into one number: skill 7 at level 1 gives 3 * 8 + 1 = 25.
  // Offered skills are below level 3, so the level part stays within 0..2 and codes of different
  // skills do not collide. No offer is -1.
  return skill < 0 ? -1 : 3 * (skill + 1) + hero.GetSkillLevel(skill);
}

const char* SkillLevelName(const type_hero& hero, int skill) {
  return TextOrEmpty(gSkillLevelNames[std::min(hero.GetSkillLevel(skill), 2)]);
}

bool OwnedByLocalHuman(const type_hero& hero) {
  return hero.owner >= 0 && hero.owner < MAX_PLAYERS && IsHumanPlayer(hero.owner);
}

}  // namespace

int64_t GetExperienceForLevel(int level) {
  if (level <= 1) return 0;
  if (level <= kTableLevels) return kExperienceTable[level - 1];
  // The first step past the table is the table's last step grown once: 3100 * 1.2 = 3720, so level
  // 13 begins at 20600 + 3720 = 24320.
  int64_t step = static_cast<int64_t>((20600.0 - 17500.0) * 1.2);
  int64_t value = kExperienceTable[kTableLevels - 1] + step;
  // Level 13 needs no pass; level 14 takes one and gives 24320 + 4464 = 28784.
  for (int l = kTableLevels + 1; l < level && value != kNoThreshold; ++l) NextThreshold(value, step);
  return value;
}

// The inverse of GetExperienceForLevel; both must grow the steps in the same way or they disagree
// past level 12.
int GetLevelForExperience(uint32_t experience) {
  int level = 0;
  // Each threshold reached counts as one level: 5000 reaches 0, 1000, 2000, 3200 and 4600, so
  // level 5. Zero experience is level 1.
  for (int32_t threshold : kExperienceTable) level += threshold <= static_cast<int64_t>(experience);
  if (level < kTableLevels) return level;
  int64_t step = static_cast<int64_t>((20600.0 - 17500.0) * 1.2);
  int64_t value = kExperienceTable[kTableLevels - 1] + step;
  // With 25000 the threshold 24320 is passed and makes level 13, and the next, 28784, stops the
  // loop.
  while (value <= static_cast<int64_t>(experience)) {
    VORLIX_ASSERT_TEXT(value > 0, "iMinExp > 0");
    ++level;
    NextThreshold(value, step);
  }
  return level;
}

int64_t type_hero::GetExperienceStep() const {
  // The whole width of the present level, not what is left of it: for level 12 it is 24320 - 20600
  // = 3720.
  return GetExperienceForLevel(heroLevel + 1) - GetExperienceForLevel(heroLevel);
}

int type_hero::GainExperience(int32_t amount, bool levelUp, bool message) {
  // Added in 64 bits, so a large gain on a large total cannot overflow before it is limited. The
  // amount may be negative.
  int64_t sum = static_cast<int64_t>(experience) + amount;
  const type_campaign_scenario* scenario = gpGame ? gpGame->campaign.CurrentScenario() : nullptr;
  if (gInCampaign && OwnedByLocalHuman(*this) && scenario) {
    int32_t limit = scenario->experienceLimit;
    if (sum > limit) {
      // Has to be read before experience is overwritten. A hero at 900 with a limit of 1000 who
      // gains 300 is set to 1000 and may level up; one already at the limit gets the message
      // without another LevelUp.
      bool below = experience < limit;
      experience = limit;
      if (below && levelUp) LevelUp();
      if (message) {
        DialogPicture picture{kPictureExperience, 0};
        ShowNormalDialog(FormatGeneralText(kLineCampaignLimit, {name}).c_str(), DIALOG_MODE_OK, &picture, 1);
      }
      // Callers get 0 at the limit, even if LevelUp has just raised the hero.
      return 0;
    }
  }
  // Kept before LevelUp, which changes heroLevel. The result is the difference in levels, and a
  // loss of experience can make it negative although LevelUp does not lower heroLevel.
  int oldLevel = heroLevel;
  experience = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  int newLevel = GetLevelForExperience(static_cast<uint32_t>(experience));
  VORLIX_ASSERT_TEXT(newLevel > 0, "newLev > 0");
  if (levelUp) LevelUp();
  return newLevel - oldLevel;
}

void type_hero::LevelUp() {
  int target = GetLevelForExperience(static_cast<uint32_t>(std::max(experience, 0)));
  VORLIX_ASSERT_TEXT(target > 0, "new_level > 0");
  target = std::min(target, static_cast<int>(INT16_MAX));
  // The class is forced into the table's range, so an unset class still reads a valid record.
  const type_hero_class& classRecord = gHeroClassTable[std::clamp<int32_t>(heroClass, 0, HERO_CLASS_COUNT - 1)];
  bool withArmy = !gStartingNewGame && owner >= 0;
  // Levels given while a new game is being set up, and those of computer or remote players, open
  // no window.
  bool shown = !gStartingNewGame && OwnedByLocalHuman(*this);
  while (heroLevel < target) {
    ++heroLevel;
    std::string text = FormatGeneralText(kLineLevelUp, {name});

    // The draws of a level depend only on the level and the hero's seed byte, so a saved and loaded game
    // offers the same.
    SRand(static_cast<uint32_t>(heroLevel) * 214013u + static_cast<uint32_t>(levelUpSeed) * 156823u + 154079u);
    // A draw from 1 to 100 is measured against the running sum of the class's chances. With
    // chances 35, 25, 20 and 20, a draw of 50 passes 35 and stops at 60, the second skill.
    int r = Rand() % 100 + 1;
    const int8_t* chances = heroLevel <= 9 ? classRecord.lowLevelChances : classRecord.highLevelChances;
    // The last skill is the fallback when the chances add up to less than the draw.
    int primary = PRIMARY_SKILL_COUNT - 1;
    int sum = 0;
    for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) {
      sum += chances[i];
      if (sum >= r) {
        primary = i;
        break;
      }
    }
    primarySkill[primary] = static_cast<int8_t>(primarySkill[primary] + 1);
    text += "\n";
    text += TextOrEmpty(gPrimarySkillNames[primary]);
    text += " +1";

    // The first offer raises a skill the hero has (level 1 or 2); if there is none, anything below
    // level 3 will do.
    int known = PickLevelUpSkill(1, 3, -1);
    if (known == -1) known = PickLevelUpSkill(0, 3, -1);
    // The second offer is a skill the hero lacks, other than the first. With all skill places
    // filled that search gives -1, and the next line offers a second raise instead.
    int fresh = PickLevelUpSkill(0, 1, known);
    if (fresh == -1) fresh = PickLevelUpSkill(0, 3, known);
    // Being offered is enough to restart the wait for Wisdom or a magic school, whether or not the
    // player takes it.
    for (int offered : {known, fresh}) {
      if (offered == SKILL_WISDOM) lastWisdomOfferLevel = static_cast<uint8_t>(heroLevel);
      if (IsSchool(offered)) lastSchoolOfferLevel = heroLevel;
    }
    int offers[2];
    int offerCount = 0;
    for (int offered : {known, fresh}) {
      if (offered >= 0) offers[offerCount++] = offered;
    }

    int chosen = -1;
    if (shown) {
      // The sound plays on while the window is up; the cache keeps the sample for the next level-up.
      int channel = -1;
      if (sample* fanfare = PlaySampleNamedTimed(kLevelUpSoundMs, "nwherolv.82m", &channel))
        ResourceManager::Release(fanfare);
      // A turn whose time has run out in a network or hot-seat game gives the player 15 seconds to
      // choose before the window chooses itself.
      const bool severalPeople = gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT;
      if (severalPeople && gGameRuleHooks.turnTimeExpired && gGameRuleHooks.turnTimeExpired())
        gDialogCloseDeadline = vorlix_getTicks() + LEVEL_UP_WAIT_MS;
      if (offerCount == 2) {
        text += FormatGeneralText(kLineTwoOffers, {SkillLevelName(*this, offers[0]),
                                           gSecondarySkillTable[offers[0]].name.c_str(),
                                           SkillLevelName(*this, offers[1]),
                                           gSecondarySkillTable[offers[1]].name.c_str()});
      }
      // The text is not an argument of the window, so the buffer has to be filled before the
      // window runs. The "%s" keeps a percent sign in a name from being read as a format.
      snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
      int first = offerCount > 0 ? OfferCode(*this, offers[0]) : -1;
      int second = offerCount > 1 ? OfferCode(*this, offers[1]) : -1;
      int result = RunLevelUpWindow(*this, primary, first, second);
      // A single offer is taken whatever the window returns. With two, a result that is none of
      // the three tested leaves chosen at -1 and no skill is learned.
      if (offerCount == 1) {
        chosen = offers[0];
      } else if (offerCount == 2) {
        if (result == LEVEL_UP_FIRST_OFFER) chosen = offers[0];
        if (result == LEVEL_UP_SECOND_OFFER) chosen = offers[1];
        if (result == LEVEL_UP_TIMED_OUT) chosen = AIHookedLevelUpSkill(*this, offers[0], offers[1], withArmy);
      }
    } else if (offerCount == 1) {
      chosen = offers[0];
    } else if (offerCount == 2) {
      bool firstKnown = GetSkillLevel(offers[0]) > 0;
      bool secondKnown = GetSkillLevel(offers[1]) > 0;
      // Two raises or two new skills are compared by value, and a tie goes to the first offer.
      if (firstKnown == secondKnown) {
        int firstValue = AIHookedSkillValue(*this, offers[0], withArmy);
        int secondValue = AIHookedSkillValue(*this, offers[1], withArmy);
        chosen = secondValue > firstValue ? offers[1] : offers[0];
      } else {
        int newSkill = firstKnown ? offers[1] : offers[0];
        int knownSkill = firstKnown ? offers[0] : offers[1];
        // A new skill fills one of the limited places for good, so it must count among the best
        // for this hero; otherwise the known skill is raised.
        chosen = AIHookedSkillAmongBest(*this, newSkill, withArmy) ? newSkill : knownSkill;
      }
    }
    if (chosen >= 0 && chosen < SECONDARY_SKILL_COUNT) AddSecondarySkill(chosen, 1);
  }
}

// Candidates have a level from lowest up to but not including limit: (1, 3) means levels 1 and 2,
// (0, 1) means not yet learned. The method is const for the hero but moves the shared random
// generator on. -1 means nothing can be offered.
int type_hero::PickLevelUpSkill(int lowest, int limit, int excluded) const {
  // With no free place a new skill cannot be learned, so a search for (0, 1) becomes (1, 1) and
  // ends on the next line.
  if (skillCount >= HERO_MAX_SKILLS) lowest = 1;
  if (lowest >= limit) return -1;
  auto candidate = [&](int skill) {
    int skillLevel = GetSkillLevel(skill);
    return skillLevel >= lowest && skillLevel < limit;
  };
  const type_hero_class& classRecord = gHeroClassTable[std::clamp<int32_t>(heroClass, 0, HERO_CLASS_COUNT - 1)];
  auto chance = [&](int skill) { return std::max<int>(classRecord.skillChances[skill], 0); };

  bool oddClass = (heroClass & 1) != 0;
  // The number of levels after which Wisdom is due again. For an even class number, an offer at
  // level 4 makes it due from level 10. It comes before the schools and uses no random draw.
  int wisdomRhythm = oddClass ? 3 : 6;
  int schoolRhythm = oddClass ? 3 : 4;
  if (heroLevel >= lastWisdomOfferLevel + wisdomRhythm && candidate(SKILL_WISDOM) && excluded != SKILL_WISDOM) {
    return SKILL_WISDOM;
  }
  // If the first offer is already a school, the second is not forced to be one, though the
  // ordinary draw below can still pick one.
  if (heroLevel >= lastSchoolOfferLevel + schoolRhythm && !IsSchool(excluded)) {
    int weights[4] = {};
    int total = 0;
    for (int i = 0; i < 4; ++i) {
      int skill = SKILL_FIRE_MAGIC + i;
      if (!candidate(skill)) continue;
      // A school not yet learned weighs the class's chance, a known one weighs 1. With weights 3,
      // 0, 1 and 2 a draw of 4 passes 3 and stops at the third school. If all weights are zero,
      // the ordinary draw follows.
      weights[i] = GetSkillLevel(skill) == 0 ? chance(skill) : 1;
      total += weights[i];
    }
    if (total > 0) {
      int drawn = RandomInRange(1, total);
      int sum = 0;
      for (int i = 0; i < 4; ++i) {
        sum += weights[i];
        if (weights[i] > 0 && sum >= drawn) return SKILL_FIRE_MAGIC + i;
      }
    }
  }
  int total = 0;
  int single = -1;
  for (int skill = 0; skill < SECONDARY_SKILL_COUNT; ++skill) {
    if (skill == excluded || !candidate(skill)) continue;
    total += chance(skill);
    if (chance(skill) == 1) single = skill;
  }
  if (total == 0) return -1;
  // A total of 1 means one skill with chance 1 is possible; it is returned without using up a
  // random number.
  if (total == 1) return single;
  int drawn = Rand() % total + 1;
  int sum = 0;
  for (int skill = 0; skill < SECONDARY_SKILL_COUNT; ++skill) {
    // Must skip the same skills as the loop that built total, or the draw would not match the
    // sums.
    if (skill == excluded || !candidate(skill)) continue;
    sum += chance(skill);
    if (chance(skill) > 0 && sum >= drawn) return skill;
  }
  return -1;
}

void type_hero::AddResource(int resource, int32_t amount) {
  type_player* player = GetPlayer();
  if (!player) return;
  if (resource >= 0 && resource < RESOURCE_COUNT) {
    int64_t sum = static_cast<int64_t>(player->resources[resource]) + amount;
    // A cost larger than the stock leaves zero, and a gain stops at the largest 32-bit value.
    player->resources[resource] = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  }
  // The hooks may be unset, so each is tested before it is called. The display is refreshed just
  // for the player whose turn it is.
  bool adventureActive = gAdventureHooks.adventureActive && gAdventureHooks.adventureActive();
  if (owner == gCurrentPlayerIndex && adventureActive && gAdventureHooks.updateResourceDisplay) {
    gAdventureHooks.updateResourceDisplay(1, 1);
  }
}
