// The message box's picture captions and right-click descriptions, read from the game's text tables.
// Every index comes from the caller and often from map data: each is checked against its table before it
// is read, and a bad one gives no text.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/format.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "town/buildingname.h"

namespace {

// General text entries.
constexpr int kTextResourceCost = 4;
// Used whole, with no number, when the spell points subtype is -1.
constexpr int kTextSpellPointsAll = 443;
constexpr int kTextExperience = 388;
constexpr int kTextResourceHelp = 243;
constexpr int kTextSpellPointsHelp = 242;
constexpr int kTextExperienceHelp = 150;
// Array text lines: the luck names (good, neutral, bad), the morale names, the primary skills' texts.
constexpr int kArrayLuck = 59;
constexpr int kArrayMorale = 84;
constexpr int kArrayPrimarySkill = 2;
// A resource amount below this is an amount shown plainly, less this.
constexpr int32_t kPlainAmountBias = 100000;
// The one artifact id whose description also uses the upper half of the subtype, as a spell
// number.
constexpr int kSpellScroll = 1;
constexpr int kSkillLevels = 3;

// A text of the data formatted with the checked formatter; "" (and a log line) when the text does not
// fit its arguments.
std::string FormatData(const char* format, std::initializer_list<FormatArg> args, int line) {
  std::string out;
  std::string error;
  // The texts are data, so one may not match the arguments given here. The line number serves the
  // log alone, and a failed format yields empty text, not a partly filled one.
  if (!FormatChecked(out, format, args, &error)) {
    vorlix_logMessage(LOG_PORT, "genrltxt.txt line %d does not fit the message box's arguments: %s\n", line,
                      error.c_str());
    return "";
  }
  return out;
}

std::string Number(int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 bytes
  // hold any int64_t.
  char buffer[24];
  snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
  return buffer;
}

// The sign and size of the subtype choose the form: 250 gives "250", 0 gives nothing, -250 puts
// 250 into the cost text, and -100250 gives "-250". The very low values leave before the last
// line, so negating the rest cannot overflow.
std::string ResourceCaption(int32_t subtype) {
  if (subtype >= 1) return Number(subtype);
  if (subtype == 0) return "";
  if (subtype < -kPlainAmountBias) return Number(int64_t{subtype} + kPlainAmountBias);
  return FormatData(GeneralText(kTextResourceCost), {-subtype}, kTextResourceCost);
}

bool ValidSpell(int32_t spell) {
  return spell >= 0 && spell < SPELL_HERO_SPELLS;
}

// A secondary-skill picture's subtype is 3 x (skill + 1) + level, level 0 to 2.
bool SecondarySkillOf(int32_t subtype, int32_t& skill, int32_t& level) {
  // For example, 17 gives skill 17 / 3 - 1 = 4 and level 17 % 3 = 2. Subtypes 0 to 2 give skill -1
  // and are refused by the range test at the end.
  if (subtype < 0) return false;
  skill = subtype / kSkillLevels - 1;
  level = subtype % kSkillLevels;
  return skill >= 0 && skill < SECONDARY_SKILL_COUNT;
}

// The type is not checked here: the caller must already have placed it within PRIMARY_SKILL_COUNT
// of PICTURE_PRIMARY_SKILL.
const char* PrimarySkillName(int32_t type) {
  return TextOrEmpty(gPrimarySkillNames[type - PICTURE_PRIMARY_SKILL]);
}

}  // namespace

std::string NormalDialogCaption(int32_t type, int32_t subtype) {
  if (type >= 0 && type <= PICTURE_GOLD) return ResourceCaption(subtype);
  switch (type) {
    case PICTURE_LARGE_GOLD:
      return ResourceCaption(subtype);
    case PICTURE_ARTIFACT: {
      // The lower 16 bits alone name the artifact; a scroll keeps its spell above them, which
      // would push the id out of the table.
      const int32_t id = subtype & 0xFFFF;
      return IsArtifactId(id) ? gArtifactTable[id].name.c_str() : "";
    }
    case PICTURE_SPELL:
      return ValidSpell(subtype) ? gSpellTable[subtype].name.c_str() : "";
    case PICTURE_CREST:
      return subtype >= 0 && subtype < PLAYER_COLOR_NAME_COUNT ? TextOrEmpty(gPlayerColorNames[subtype]) : "";
    case PICTURE_SPELL_POINTS:
      // -1 is tested before the number is formed, otherwise it would be shown as "-1".
      if (subtype == -1) return GeneralText(kTextSpellPointsAll);
      return subtype == 0 ? "" : Number(subtype);
    case PICTURE_SECONDARY_SKILL: {
      int32_t skill = 0, level = 0;
      if (!SecondarySkillOf(subtype, skill, level)) return "";
      return std::string(TextOrEmpty(gSkillLevelNames[level])) + " " + gSecondarySkillTable[skill].name.c_str();
    }
    case PICTURE_CREATURE: {
      const int32_t kind = subtype & 0xFFFF;
      // Two values are packed in one: 0x00050003 is kind 3, number 5. The shift is made unsigned
      // so that a set top bit gives a large count and not a negative one.
      const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(subtype) >> 16);
      if (!IsCreatureKind(kind)) return "";
      const type_creature& creature = gCreatureTable[kind];
      // A count of 0 means the name alone, without a number in front.
      if (number == 0) return creature.singularName.c_str();
      return Number(number) + " " + (number == 1 ? creature.singularName : creature.pluralName).c_str();
    }
    case PICTURE_EXPERIENCE:
      return Number(subtype) + " " + GeneralText(kTextExperience);
    default:
      break;
  }
  // The eight town types are consecutive, and the offset from the first, 0 to 7, is passed on with
  // the subtype.
  if (type >= PICTURE_TOWN_HALL && type < PICTURE_TOWN_HALL + 8)
    return GetBuildingName(type - PICTURE_TOWN_HALL, subtype);
  if (type >= PICTURE_PRIMARY_SKILL && type < PICTURE_PRIMARY_SKILL + PRIMARY_SKILL_COUNT) {
    if (subtype == 0) return "";
    // An upper half of exactly 1 marks a plain value without the plus sign: 0x00010005 gives "5"
    // and the skill's name, while 5 gives "+5" and the name.
    if ((static_cast<uint32_t>(subtype) >> 16) == 1) return Number(subtype & 0xFFFF) + " " + PrimarySkillName(type);
    return "+" + Number(subtype) + " " + PrimarySkillName(type);
  }
  return "";
}

// Both outputs are reset first, so a false return leaves an empty text and a default picture. A
// type with no branch here also ends as false, because its text stays empty.
bool NormalDialogDescription(int32_t type, int32_t subtype, std::string& text, DialogPicture& picture) {
  text.clear();
  picture = DialogPicture{};
  if ((type >= 0 && type <= PICTURE_GOLD) || type == PICTURE_LARGE_GOLD) {
    text = GeneralText(kTextResourceHelp);
  } else if (type == PICTURE_SPELL_POINTS) {
    text = GeneralText(kTextSpellPointsHelp);
  } else if (type == PICTURE_EXPERIENCE) {
    text = GeneralText(kTextExperienceHelp);
  } else if (type >= PICTURE_LUCK_GOOD && type < PICTURE_LUCK_GOOD + 3) {
    text = ArrayText(kArrayLuck + type - PICTURE_LUCK_GOOD);
  } else if (type >= PICTURE_MORALE_GOOD && type < PICTURE_MORALE_GOOD + 3) {
    text = ArrayText(kArrayMorale + type - PICTURE_MORALE_GOOD);
  } else if (type == PICTURE_ARTIFACT) {
    const int32_t id = subtype & 0xFFFF;
    if (!IsArtifactId(id)) return false;
    text = gArtifactTable[id].description.c_str();
    if (id == kSpellScroll) {
      const int32_t spell = static_cast<int32_t>(static_cast<uint32_t>(subtype) >> 16);
      const bool valid = ValidSpell(spell);
      // A scroll with a bad spell number is still described, with an empty spell name; only a
      // valid spell also sets the picture.
      text = SpellScrollDescription(text.c_str(), valid ? gSpellTable[spell].name.c_str() : "");
      if (valid) picture = DialogPicture{PICTURE_SPELL, spell};
    }
  } else if (type == PICTURE_SPELL) {
    if (!ValidSpell(subtype)) return false;
    text = gSpellTable[subtype].descriptions[0].c_str();
  } else if (type == PICTURE_SECONDARY_SKILL) {
    int32_t skill = 0, level = 0;
    if (!SecondarySkillOf(subtype, skill, level)) return false;
    // The level is a remainder of division by 3, so once the skill is accepted it is 0, 1 or 2.
    text = gSecondarySkillTable[skill].levelDescriptions[level].c_str();
  } else if (type >= PICTURE_PRIMARY_SKILL && type < PICTURE_PRIMARY_SKILL + PRIMARY_SKILL_COUNT) {
    text = ArrayText(kArrayPrimarySkill + type - PICTURE_PRIMARY_SKILL);
  }
  return !text.empty();
}
