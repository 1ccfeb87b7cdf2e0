/*
 * Supplies the wording for several screens' text tables, in two ways. One function returns a whole
 * table, where a text's position is its line number; the others overwrite chosen lines of a table
 * the caller has already filled, and leave its other lines as they were. The table's size stays
 * the same throughout, because a line past its end is skipped.
 */
#include "support/sample_screen_texts.h"

#include <cstddef>

namespace {

// Assigning past the end would be undefined, so a line the table lacks is dropped without a
// message. A table that is too short therefore shows up as a missing text, not as a failure here.
void Set(std::vector<std::string>& lines, size_t line, const char* text) {
  if (line < lines.size()) lines[line] = text;
}

}  // namespace

// Inserting or removing a text shifts the number of each one after it, so a text is best reworded
// in place, with its %s conversions kept in number and order.
std::vector<std::string> SampleHeroScreenTexts() {
  return {
      "Open the quest log",
      "Learn about %s",
      "The hero's screen",
      "Morale is good: the troops may strike twice",
      "Morale is steady",
      "Morale is poor: the troops may falter",
      "Luck is good: the troops may strike harder",
      "Luck is neither good nor bad",
      "Luck is poor: the troops may strike weaker",
      "See the hero's experience",
      "Select %s",
      "An empty place",
      "Move the %s here",
      "Swap the %s with the %s",
      "Open the spell book",
      "Look at the %s",
      "Dismiss %s the %s",
      "Back to the adventure map",
      "The hero's screen",
      "Join the two stacks of %s",
      "Split the %s",
      "Learn about %s %s",
      "See the hero's spell points",
      "Spread the army out",
      "Keep the army together",
      "Tactics: the troops are placed before a battle",
      "Tactics: the troops stand where they are",
      "See the hero's specialty",
      "Dismiss the hero: the hero leaves your service for good, with the army and the artifacts.",
      "Spread formation: the troops stand apart when a battle begins.",
      "Grouped formation: the troops stand close together when a battle begins.",
      "Tactics: a hero who knows tactics places the troops before a battle begins.",
      "Split a stack: select it, press this, then choose an empty place or a stack of its kind.",
  };
}

void AddSampleScreenGeneralTexts(std::vector<std::string>& lines) {
  // The three numbers are, in order, the level, the experience the next level needs and the
  // experience the hero has.
  Set(lines, 3, "Level %d. The next level comes at %d experience; the hero has %d.");
  Set(lines, 44, "troops");
  Set(lines, 206, "%s has %d of %d spell points.");
  Set(lines, 244, "The creatures would gladly join you.");
  Set(lines, 246, "The creatures would flee before you.");
  Set(lines, 247, "The creatures would stand and fight.");
  Set(lines, 465, "The %s for %s");
}

void AddSampleHeroScreenGeneralTexts(std::vector<std::string>& lines) {
  Set(lines, 5, "or");
  Set(lines, 23, "Dismiss this hero? The hero leaves with the army and every artifact.");
  Set(lines, 204, "The hero may learn %s %s.");
  Set(lines, 205, "The hero may learn %s %s or %s %s.");
  Set(lines, 313, "The catapult rides with the hero's army and cannot be taken off.");
  Set(lines, 343, "Level %d %s");
  Set(lines, 445, "%s has gained a level.");
  Set(lines, 446, "%s is now a level %d %s.");
}

void AddSampleHeroScreenDialogTexts(std::vector<std::string>& lines) {
  // Lines 1-9: the hero screen's captions 101-109. Each fits its box in the sample font (eight pixels a
  // letter): eight letters for the primary skills' 66 pixels, eleven for the panels' 90; the two beside the
  // quest-log and dismiss buttons wrap in their 66 x 40.
  static const char* const kCaptions[9] = {"Attack",     "Defence",   "Power",     "Knowl.",      "Specialty",
                                           "Experience", "Spell Pts", "Quest Log", "Dismiss Hero"};
  for (size_t i = 0; i < 9; ++i) Set(lines, 1 + i, kCaptions[i]);
}

void AddSampleQuestGiverTexts(std::vector<std::string>& lines) {
  // Short enough that a quest log's row holds the giver with the wanted artifact's name.
  static const char* const kGivers[48] = {
      "Maren",    "Tobiah",  "Wenna",  "Orrin",   "Ysolde", "Caddoc",  "Liesl",   "Brannoc",
      "Ottoline", "Gerwin",  "Sabel",  "Harwood", "Ilse",   "Pellam",  "Rowena",  "Aldric",
      "Edda",     "Fenwick", "Gisla",  "Hobb",    "Iselda", "Jory",    "Kestrel", "Lorcan",
      "Mab",      "Nessa",   "Osric",  "Perrin",  "Quenby", "Rhoswen", "Sigrun",  "Tamsin",
      "Ulric",    "Verity",  "Wystan", "Yarrow",  "Zillah", "Anselm",  "Brida",   "Corwen",
      "Dunstan",  "Elowen",  "Fulke",  "Gwyn",    "Hesper", "Ivo",     "Jessamy", "Kenelm"};
  for (size_t n = 0; n < 48; ++n)
    if (36 + n < lines.size()) lines[36 + n] = std::string(kGivers[n]) + " the seer";
}

void AddSampleScreenArrayTexts(std::vector<std::string>& lines) {
  Set(lines, 2, "Attack: each point makes the hero's troops strike harder.");
  Set(lines, 3, "Defence: each point makes the hero's troops take less harm.");
  Set(lines, 4, "Power: each point makes the hero's spells stronger and longer.");
  Set(lines, 5, "Knowledge: each point gives the hero ten more spell points.");
}
