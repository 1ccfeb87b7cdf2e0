/*
 * Builds the text tables of the sample data set and returns them as a list of file names with
 * their contents. Each builder in the unnamed namespace fills either rows of cells, which
 * BuildSpreadsheet turns into text, or plain lines, which go to BuildTextTable; SampleTextTables
 * calls them and then appends the lists of three other modules. A row's or line's place in its
 * table carries its meaning, so the order of pushes and the fixed indexes matter more than the
 * wording. The big help and array tables are therefore first filled to full length with numbered
 * lines and then overwritten by index, partly by helpers of other modules, where a later write
 * wins.
 */
#include "support/sample_tables.h"

#include <cstdio>

#include "game/builtintables.h"
#include "game/creature.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "support/sample_altar_windows.h"
#include "support/sample_battle_help.h"
#include "support/sample_battle_tables.h"
#include "support/sample_campaigns.h"
#include "support/sample_creature_window.h"
#include "support/sample_market_art.h"
#include "support/sample_overview.h"
#include "support/sample_recruit_art.h"
#include "support/sample_rule_tables.h"
#include "support/sample_scores_art.h"
#include "support/sample_screen_texts.h"
#include "support/sample_selection_art.h"
#include "support/sample_shell_art.h"
#include "support/sample_town_art.h"
#include "support/sample_town_commands.h"
#include "support/sample_town_gate.h"
#include "support/sample_town_shops.h"
#include "support/sample_town_windows.h"
#include "support/sample_words.h"
#include "support/text_table_writer.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// Heads most of the spreadsheets as a row of its own above the column titles, so their data begins
// at row 2, counted from 0. In the help and array tables it takes the place of entry 0.
const char kStandIn[] = "Ardentfall sample data: stand-in values";

std::string N(long v) {
  return std::to_string(v);
}

// With first left at 0 the number in each text equals its index, so a line that nothing overwrites
// shows its own place: "Dialog text 5" is entry 5. The count also fixes the size that callers rely
// on when they assign by index; a count of 0 gives an empty list.
Lines Numbered(const std::string& prefix, int count, int first = 0) {
  Lines lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + " " + N(first + i));
  return lines;
}

// The tavern's talk: every teller with every tale, so that each of the 256 rumours reads as a sentence.
Lines TavernRumours() {
  static const char* const kTellers[16] = {
      "The miller swears",          "A tinker says",           "The old shepherd claims",
      "A soldier on leave says",    "The innkeeper whispers",  "A travelling bard sings",
      "The smith has heard",        "A pilgrim tells",         "The ferryman says",
      "A woodcutter swears",        "The priest's boy says",   "A drover claims",
      "The widow by the well says", "A merchant's clerk says", "The night watch reports",
      "A wandering monk says"};
  // Every tale begins with "that" and ends with a full stop, and every teller ends in a verb of
  // telling. A new entry has to keep to this, since each is joined to all sixteen of the other
  // list.
  static const char* const kTales[16] = {
      "that wolves were seen by the old mill.",      "that the northern roads are safe again.",
      "that a chest lies in the reeds by the lake.", "that the blue kingdom hires bowmen.",
      "that gold was found under the east bridge.",  "that the harvest will be poor this year.",
      "that a dragon sleeps beyond the hills.",      "that the mines run deeper than anyone knows.",
      "that a boat waits where the water is still.", "that the towers of the west are empty.",
      "that a stranger paid in foreign coin.",       "that the monsters fear the light of torches.",
      "that a hero rode south without his banner.",  "that the merchants will raise their prices.",
      "that the forest paths move at night.",        "that an old map shows a buried treasure."};
  Lines lines;
  // The teller changes slowest, so a rumour's index is 16 * teller + tale. Index 17 is teller 1
  // with tale 1: "A tinker says that the northern roads are safe again."
  for (const char* teller : kTellers)
    for (const char* tale : kTales) lines.push_back(std::string(teller) + " " + tale);
  return lines;
}

// Derives a whole row from the creature's level (0 to 6 in the formulas) and whether it is the
// upgraded one of a pair, so stats grow evenly with level. Cells are found by position: two names,
// six resource costs, gold, two values, growth, and so on. A push added or moved in the middle
// shifts every cell after it.
std::vector<std::string> CreatureRow(int kind) {
  const int level = gCreatureTable[kind].level;
  // Kinds below 112 come in pairs, even for the basic creature and odd for its upgrade. From 112
  // on there are no pairs, so those kinds get no upgrade bonus.
  const int upgraded = kind < 112 ? kind % 2 : 0;
  const int l1 = level + 1;
  std::vector<std::string> row = {SampleCreatureName(kind, false), SampleCreatureName(kind, true)};
  // The six cells are Wood to Gems in the order of the column titles. Only level 6 costs anything
  // here: one of the last, Gems.
  for (int r = 0; r < 6; ++r) row.push_back(level == 6 && r == 5 ? "1" : "0");
  // For an upgraded creature of level 2, l1 is 3 and the price is 50 * 9 + 25 * 3 = 525, against
  // 450 for the basic one.
  row.push_back(N(50 * l1 * l1 + 25 * upgraded * l1));   // gold
  row.push_back(N(80 * l1 * l1));                        // combat value
  row.push_back(N(100 * l1 * l1 + 20 * upgraded * l1));  // army value
  // Falls by two a level, from 14 at level 0 to 4 at level 5. Level 6 is set apart, as the formula
  // would give it 2 instead of 1.
  int growth = level >= 6 ? 1 : 14 - 2 * level;
  row.push_back(N(growth));
  // Integer division: level 5 gets 2, and level 6 gets 0 from its growth of 1.
  row.push_back(N(growth / 2));
  row.push_back(N(6 * l1 * l1));               // hit points
  row.push_back(N(3 + level + upgraded));      // speed
  row.push_back(N(2 + 2 * level + upgraded));  // attack
  row.push_back(N(1 + 2 * level + upgraded));  // defence
  // The lower and the upper bound; at level 3 the damage runs from 4 to 8.
  row.push_back(N(l1));                        // damage
  row.push_back(N(2 * l1));
  row.push_back(IsBuiltInShooter(kind) ? "12" : "0");  // shots
  // The lower bound of a group's size, with twice as much as the upper bound. Level 0 gives 20 to
  // 40, level 5 gives 5 to 10, and level 6 is fixed at 1 to 2.
  int group = level >= 6 ? 1 : 20 - 3 * level;
  row.push_back(N(group));
  row.push_back(N(2 * group));
  row.push_back(IsBuiltInShooter(kind) ? "Shoots." : "");
  return row;
}

// Places each creature at the row that GetCreatureRow names, counted from 0 with the two heading
// rows included.
std::string CreatureTraits() {
  Rows rows = {{kStandIn},
               {"Singular", "Plural", "Wood", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Gold"}};
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    // Fills the gap up to the creature's row with one-cell heading rows. This only pads forwards:
    // the rows must rise with the kind, because a creature whose row is already taken would simply
    // land at the end, and all after it could be out of place.
    while (static_cast<int>(rows.size()) < GetCreatureRow(kind))
      rows.push_back({"(group " + N(kind / 14) + ")"});
    rows.push_back(CreatureRow(kind));
  }
  return BuildSpreadsheet(rows);
}

// Writes one row for each of the 127 artifacts: name, cost, eighteen slot cells, a class letter
// and a description. Ids 0 to 6 are the special ones, free of charge and marked "S"; the others
// cost 500 to 4000 in steps of 500, so id 8 costs 500 and id 15 costs 4000.
std::string ArtifactTraits() {
  Rows rows = {{kStandIn}, {"Name", "Cost", "Slots"}};
  const char* classes = "TNJR";
  for (int id = 0; id < 127; ++id) {
    const std::string name = SampleArtifactName(id);
    std::vector<std::string> row = {name, N(id < 7 ? 0 : 500 * (1 + id % 8))};
    // The spell book goes into slot 17; the others into one of the body slots 0..12.
    int slot = id == 0 ? 17 : id < 7 ? 13 + id % 4 : id % 13;
    // The slot cells run backwards: cell 2 is slot 17 and cell 19 is slot 0. Every slot from 0 to
    // 17 has a cell, so each artifact gets exactly one "x". Id 7 has slot 7 and is marked in cell
    // 12; ids 1 to 6 take slots 14, 15, 16, 13, 14 and 15.
    for (int cell = 2; cell <= 19; ++cell) row.push_back(19 - cell == slot ? "x" : "");
    row.push_back(id < 7 ? "S" : std::string(1, classes[id % 4]));
    row.push_back("The " + name + " has passed from hero to hero for many years.");
    rows.push_back(row);
  }
  return BuildSpreadsheet(rows);
}

// Has no heading rows, so the row number is the slot number that ArtifactTraits uses: 0 to 12 on
// the body, 13 to 16 for the machines and 17 for the spell book. Reordering the names would put
// them on the wrong slots.
std::string ArtifactSlots() {
  Lines names = {"Head",       "Shoulders", "Neck",      "Right hand", "Left hand", "Torso",
                 "Right ring", "Left ring", "Feet",      "Misc 1",     "Misc 2",    "Misc 3",
                 "Misc 4",     "Machine 1", "Machine 2", "Machine 3",  "Machine 4", "Spell book"};
  Rows rows;
  for (const std::string& name : names) rows.push_back({name});
  return BuildSpreadsheet(rows);
}

// Only the name differs from hero to hero. The three ranges are 10 to 20, 4 to 8 and 1 to 3; the
// first two are each followed by a kind cell, and the third ends the row.
std::string HeroTraits() {
  Rows rows = {{kStandIn},
               {"Name", "Low 1", "High 1", "Kind 1", "Low 2", "High 2", "Kind 2", "Low 3", "High 3"}};
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    rows.push_back({SampleHeroName(hero), "10", "20", "first", "4", "8", "second", "1", "3"});
  }
  return BuildSpreadsheet(rows);
}

// Classes alternate: even numbers are strong in the first two of each group of four values, odd
// numbers in the last two. After those groups come one weight per secondary skill and eight
// weights, one for each faction.
std::string HeroClasses() {
  Rows rows = {{kStandIn}, {"Name", "Aggression"}};
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    bool magic = c % 2 == 1;
    // A computer hero fights another computer's army as if that army were a quarter stronger, and its own
    // aggression (this value times a draw of 0.6 to 1.0) weighs its side: below 1.1 two kingdoms of equal
    // income never attack each other's town and recruit side by side for the whole game.
    char aggression[8];
    // Runs from 1.10 to 1.30 and starts again every five classes, so class 4 gets 1.30 and class 5
    // gets 1.10. The text is four characters long and fits the buffer with its terminator.
    snprintf(aggression, sizeof aggression, "%.2f", 1.1 + 0.05 * (c % 5));
    std::vector<std::string> row = {SampleClassName(c), aggression};
    for (int v : magic ? std::vector<int>{0, 0, 2, 2} : std::vector<int>{2, 2, 1, 1}) row.push_back(N(v));
    // The four chances add up to 100 for both sorts of class, here and in the next group; a change
    // to one has to be balanced in the others.
    for (int v : magic ? std::vector<int>{15, 15, 35, 35} : std::vector<int>{35, 35, 15, 15})
      row.push_back(N(v));
    for (int v : magic ? std::vector<int>{20, 20, 30, 30} : std::vector<int>{30, 30, 20, 20})
      row.push_back(N(v));
    // The remainder plus one keeps every weight between 1 and 9, so no skill is ruled out for a
    // class. Class 2 with skill 3 gets (9 + 2) % 9 + 1 = 3.
    for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) row.push_back(N((s * 3 + c) % 9 + 1));
    // Two neighbouring classes share a faction, so classes 6 and 7 both have 9 in column 3 and 4
    // in the other seven.
    for (int f = 0; f < 8; ++f) row.push_back(N(f == c / 2 ? 9 : 4));
    rows.push_back(row);
  }
  return BuildSpreadsheet(rows);
}

std::string HeroSpecialtyTexts() {
  // The first text stands in the hero screen's specialty panel, one line 90 pixels wide: the skill's name.
  Rows rows = {{kStandIn}, {"Panel", "Title", "Description"}};
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    // Skills are dealt out in turn and start again once all are used, so several heroes can share
    // one specialty text.
    const std::string skill = SampleSkillName(hero % SECONDARY_SKILL_COUNT);
    rows.push_back(
        {skill, "Master of " + skill, SampleHeroName(hero) + " is known far and wide for " + skill + "."});
  }
  return BuildSpreadsheet(rows);
}

// 37 skill, 52 creature, 11 resource (7 of them gold) and 28 spell specialties.
std::string SecondarySkills() {
  Rows rows = {{kStandIn}, {"Name", "Basic", "Advanced", "Expert"}};
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) {
    std::string name = SampleSkillName(s);
    rows.push_back({name, "Basic " + name, "Advanced " + name, "Expert " + name});
  }
  return BuildSpreadsheet(rows);
}

// Three small tables stand side by side in one sheet: land movement by speed in columns 0 and 1
// (21 rows), sea movement by level in columns 2 and 3 (4 rows), and the bonuses in columns 4 and 5
// (6 rows). The row for 3 reads 3, 1480, 3, 3000, "bonus 3", 0.
std::string Movement() {
  Rows rows = {{kStandIn}, {"Speed", "Land", "Level", "Sea", "Bonus", "Value"}};
  const int sea[4] = {1500, 2000, 2500, 3000};
  const int bonuses[6] = {600, 300, 500, 0, 400, 500};
  for (int speed = 0; speed <= 20; ++speed) {
    // Land movement grows by 60 a step up to 1960 at speed 11; from 12 on it is held at 2000.
    std::vector<std::string> row = {N(speed), N(speed > 11 ? 2000 : 1300 + 60 * speed)};
    if (speed < 6) {
      // Rows 4 and 5 have no sea level left but still need two empty cells, or their bonuses would
      // slide into columns 2 and 3.
      row.push_back(speed < 4 ? N(speed) : "");
      row.push_back(speed < 4 ? N(sea[speed]) : "");
      row.push_back("bonus " + N(speed));
      row.push_back(N(bonuses[speed]));
    }
    rows.push_back(row);
  }
  return BuildSpreadsheet(rows);
}

// The level and its name come before the eight values, so the first value is in cell 2. Level 3
// gets hit chances of 20, 25, 60 and 65 and two shots; the last three values are the same at every
// level.
std::string Ballistics() {
  Rows rows = {{kStandIn}, {"Level", "Name"}};
  for (int level = 0; level < 4; ++level) {
    std::vector<std::string> row = {N(level), "Level " + N(level)};
    // Hit chances against the keep, a tower, the gate and a wall section; the shots a turn (column 4);
    // the chances of no damage and of one point. A shot or two a turn leaves the walls standing for
    // several rounds, so that a siege goes on.
    const int values[8] = {
        5 + 5 * level, 10 + 5 * level, 30 + 10 * level, 50 + 5 * level, level < 2 ? 1 : 2, 20, 60, 0};
    for (int v : values) row.push_back(N(v));
    rows.push_back(row);
  }
  return BuildSpreadsheet(rows);
}

// Each of the 11 banks takes four rows in a row, one per strength, so strength v of bank b is at
// row 2 + 4 * b + v. Only the first of the four carries the name.
std::string CreatureBanks() {
  Rows rows = {{kStandIn}, {"Name", "", "Chance"}};
  // The chances of a bank's four strengths, adding up to 100; the strongest comes up least often.
  const int chances[4] = {30, 30, 30, 10};
  for (int bank = 0; bank < 11; ++bank) {
    for (int v = 0; v < 4; ++v) {
      int scale = v + 1;
      // Starts with 26 empty cells that are then set by column number, so the order of the
      // assignments below does not matter and columns not named stay blank.
      std::vector<std::string> row(26);
      row[0] = v == 0 ? "Bank " + N(bank) : "";
      row[2] = N(chances[v]);
      row[3] = N(10 * scale);
      row[5] = "30";
      // Most amounts grow in step with the strength. Bank 10 at its strongest (scale 4) gets 40 in
      // column 3, 20 in column 6, 16 in column 8, 8 in column 10 and 4000 in column 19.
      row[6] = bank >= 9 ? N(5 * scale) : "0";
      row[8] = bank >= 9 && v > 0 ? N(4 * scale) : "0";
      row[10] = bank == 10 ? N(2 * scale) : "0";
      row[19] = N(1000 * scale);
      row[15] = v == 3 ? "4" : "0";
      row[20] = bank == 2 || bank == 6 ? N(scale) : "0";
      row[22] = N(v % 2);
      row[23] = v >= 2 ? "1" : "0";
      row[24] = v == 3 ? "1" : "0";
      row[25] = "0";
      rows.push_back(row);
    }
  }
  return BuildSpreadsheet(rows);
}

// The number in both cells is the row's own index, so a help text that nobody has replaced tells
// which row was looked up.
Rows PairRows(const std::string& first, const std::string& second, int count) {
  Rows rows;
  for (int i = 0; i < count; ++i) rows.push_back({first + " " + N(i), second + " " + N(i)});
  return rows;
}

// The 567 rows are made first because everything after assigns by row number, without a bounds
// check. Rows are replaced whole, so a replacement must supply both the hint and the right-click
// text.
std::string HelpTable() {
  Rows rows = PairRows("Hint", "Right-click text", 567);
  rows[0] = {kStandIn};
  // The main menu's buttons (rows 3 to 7) and the game-type window's (rows 10 to 14).
  const char* const menus[10][2] = {
      {"New game", "Start a new scenario, a campaign or the tutorial."},
      {"Load game", "Go on with a game saved earlier."},
      {"High scores", "The best results of finished scenarios and campaigns."},
      {"Credits", "The people who made this game."},
      {"Quit", "Leave the game."},
      {"Single scenario", "Play one scenario against the computer."},
      {"Campaign", "Play a campaign, one scenario after another."},
      {"Multiplayer", "Play with other people, at this machine or over the network."},
      {"Tutorial", "Learn the game on a map of its own."},
      {"Back", "Return to the main menu."}};
  // Skips two rows between the windows: entries 0 to 4 go to rows 3 to 7 and entries 5 to 9 to
  // rows 10 to 14, while rows 8 and 9 are left as they were.
  for (int i = 0; i < 10; ++i) rows[static_cast<size_t>(i < 5 ? 3 + i : 5 + i)] = {menus[i][0], menus[i][1]};
  // The adventure options: view world, puzzle map, scenario information, dig, replay, (none), OK.
  const char* const options[7][2] = {
      {"View the world map", "Shows the whole world as far as it has been explored."},
      {"View the puzzle map", "Shows the obelisks' puzzle that leads to the grail."},
      {"View scenario information", "Shows the scenario's name, conditions and players."},
      {"Dig for the grail", "The selected hero digs where it stands; it takes the whole day's movement."},
      {"Replay the opponents' moves", "Shows again what the other players did in their turns."},
      {"Options of the adventure map", "The options of the adventure map."},
      {"Return to the adventure map", "Closes this window and returns to the map."}};
  // Fills rows 309 to 315 in the order of the list.
  for (int i = 0; i < 7; ++i) rows[static_cast<size_t>(309 + i)] = {options[i][0], options[i][1]};
  // The adventure map's window: radar, bottom panel, the buttons 3 to 14, the lists and their arrows, the
  // resource bar (gold, the six others in their order, the date) and the status line.
  const char* const adventure[27][2] = {
      {"World map", "The land around the view. Click to look at another place."},
      {"Status window", "Shows the selected hero or town, the date, or the last thing that happened."},
      {"Kingdom overview", "Lists all your heroes, towns, mines and income."},
      {"Surface / underground", "Switches the view between the surface and the underground."},
      {"Quest log", "Lists the quests your heroes have taken on."},
      {"Sleep / wake the hero", "A sleeping hero is passed over by the next-hero button."},
      {"Move the hero", "The selected hero walks along the path shown."},
      {"Cast an adventure spell", "The selected hero casts a spell of the adventure map."},
      {"Adventure options", "Views of the world and the puzzle, scenario information and digging."},
      {"System options", "Sound, speed and display settings; load, save, restart or quit."},
      {"Next hero", "Selects your next hero that can still move."},
      {"End turn", "Ends your turn and hands it to the next player."},
      {"Scroll the heroes up", "Shows the heroes above in the list."},
      {"Scroll the heroes down", "Shows the heroes below in the list."},
      {"Your heroes", "Click to select a hero, again to open the hero screen."},
      {"Scroll the towns up", "Shows the towns above in the list."},
      {"Scroll the towns down", "Shows the towns below in the list."},
      {"Your towns", "Click to select a town, again to enter it."},
      {"Gold", "The gold of your kingdom's treasury."},
      {"Wood", "The wood of your kingdom."},
      {"Mercury", "The mercury of your kingdom."},
      {"Ore", "The ore of your kingdom."},
      {"Sulfur", "The sulfur of your kingdom."},
      {"Crystal", "The crystal of your kingdom."},
      {"Gems", "The gems of your kingdom."},
      {"Date", "The month, the week and the day of the game."},
      {"Status line", "Names what lies under the mouse."}};
  // Fills rows 230 to 256, so "Gold", entry 18, stands in row 248. An entry inserted in the middle
  // would shift the help of all the controls after it.
  for (int i = 0; i < 27; ++i) rows[static_cast<size_t>(230 + i)] = {adventure[i][0], adventure[i][1]};
  // These helpers work on the finished table, one after another. They must run after the blocks
  // above, or the numbered texts and the loops would cover what they write.
  AddSampleCreatureWindowHelpRows(rows);
  AddSampleRecruitHelpRows(rows);
  AddSampleAltarWindowHelpRows(rows);
  AddSampleMarketHelpRows(rows);
  AddSampleCampaignHelpRows(rows);
  AddSampleScoresHelpRows(rows);
  AddSampleBattleHelpRows(rows);
  // Comes last, so its texts stand in any row that an earlier step has also written.
  for (const auto& [row, texts] : SampleResourceBarHelpRows())
    rows[static_cast<size_t>(row)] = {texts.first, texts.second};
  return BuildSpreadsheet(rows);
}

// Arraytxt.txt: plain stand-in lines, with formats where the rules format a line.
Lines TownCommandLines() {
  Lines lines = SampleTownCommandLines();
  AddSampleTownShopCommandLines(lines);
  return lines;
}

// The numbered lines are laid down before the helpers are handed the list; if two helpers write
// the same line, the later one's text stays.
Lines DialogTextLines() {
  Lines lines = Numbered("Dialog text", 44);
  AddSampleHeroScreenDialogTexts(lines);
  AddSampleTownShopDialogLines(lines);
  AddSampleTownGateDialogLines(lines);
  return lines;
}

// Every assignment below relies on the 262 lines made here, so valid indexes are 0 to 261. Lines
// that nothing replaces still read "Array text" with their index.
std::string ArrayTable() {
  Lines lines = Numbered("Array text", 262);
  lines[0] = kStandIn;
  // These two helpers run before the assignments below, which therefore win on a shared line; the
  // three helpers at the end run after them and have the last word.
  AddSampleTownShopArrayLines(lines);
  AddSampleScoresArrayTexts(lines);
  // The scenarios' difficulty names, by the map header's difficulty 0..4.
  const char* difficulties[5] = {"Easy", "Normal", "Hard", "Expert", "Impossible"};
  for (int d = 0; d < 5; ++d) lines[137 + d] = difficulties[d];
  lines[82] = " %s: no luck.";
  // In these formats the number and order of the placeholders are part of the contract with
  // whoever fills them: here two integers, the faction count first. %+d always prints a sign, so 3
  // and -1 give " Troops of 3 factions: -1."
  lines[113] = " Troops of %d factions: %+d.";
  lines[114] = " Troops of one faction: +1.";
  lines[115] = " Undead in the ranks: -1.";
  lines[116] = " %s: +1.";
  lines[117] = " Enemy %s: -1.";
  lines[118] = " %s: no morale.";
  lines[119] = " %s: at least +1.";
  lines[120] = " Other: %+d.";
  // The turn's start: month and week names, the week's and month's announcements, the town-loss warnings.
  const char* months[10] = {"Hare", "Owl", "Heron", "Lynx", "Crow", "Stag", "Wren", "Boar", "Moth", "Otter"};
  for (int m = 0; m < 10; ++m) lines[32 + m] = months[m];
  const char* weeks[15] = {"Acorn", "Birch", "Cinder", "Dew",    "Ember", "Fern",   "Gale", "Hearth",
                           "Ivy",   "Juniper", "Kestrel", "Lantern", "Moss", "Nettle", "Oak"};
  for (int w = 0; w < 15; ++w) lines[43 + w] = weeks[w];
  // The town kinds by faction (the adventure window's town list names them).
  const char* kinds[8] = {"Stronghold", "Citadel", "Grove", "Bastion", "Spire", "Crypt", "Forge", "Haven"};
  for (int k = 0; k < 8; ++k) lines[23 + k] = kinds[k];
  lines[123] = "Astrologers proclaim the week of the %s.";
  lines[124] = "Astrologers proclaim the week of the %s: they gather in greater numbers.";
  lines[125] = "The week of the %s: their dwellings teem.";
  lines[126] = "Astrologers proclaim the month of the %s.";
  lines[127] = "The month of the %s: they roam the land in numbers.";
  lines[128] = "A plague sweeps the land: the dwellings lose half their creatures.";
  lines[129] = "%s, this is your last day to take a town.";
  // Takes a string and then an integer, unlike the last-day warning before it, which takes the
  // string alone.
  lines[130] = "%s, you have %d days left to take a town.";
  const char* words[9] = {"a handful", "a few",       "a group",           "many",     "a crowd",
                          "a host",    "a multitude", "a great multitude", "countless"};
  for (int band = 0; band < 9; ++band) {
    std::string word = words[band];
    // Shifts the first letter from lower to upper case by arithmetic, so each word in the list
    // must begin with a lower-case letter from a to z.
    lines[169 + 3 * band] = std::string(1, static_cast<char>(word[0] - 'a' + 'A')) + word.substr(1);
    lines[170 + 3 * band] = word;
    lines[171 + 3 * band] = word + " of";
  }
  AddSampleCreatureWindowArrayTexts(lines);
  AddSampleScreenArrayTexts(lines);
  AddSampleSelectionArrayTexts(lines);
  return BuildTextTable(lines);
}

std::string Spreadsheet(const Rows& rows) {
  return BuildSpreadsheet(rows);
}

// Lets a list of plain lines go through the spreadsheet writer, each line becoming a row with a
// single cell.
Rows OneCell(const Lines& lines) {
  Rows rows;
  for (const std::string& line : lines) rows.push_back({line});
  return rows;
}

}  // namespace

// Builds every table afresh on each call and returns the whole list to the caller. Nothing here
// checks for repeated names: a table appended under a name already in the list would stand beside
// the first one.
std::vector<SampleTextTable> SampleTextTables() {
  std::vector<SampleTextTable> tables = {
      {"crtraits.txt", CreatureTraits()},
      {"artraits.txt", ArtifactTraits()},
      {"artslots.txt", ArtifactSlots()},
      {"hotraits.txt", HeroTraits()},
      {"hctraits.txt", HeroClasses()},
      {"HeroSpec.txt", HeroSpecialtyTexts()},
      {"sstraits.txt", SecondarySkills()},
      {"movement.txt", Movement()},
      {"ballist.txt", Ballistics()},
      {"crbanks.txt", CreatureBanks()},
      {"campbttn.txt", BuildTextTable(SampleCampaignBonusLines())},
      {"mineevnt.txt", BuildTextTable(SampleMineEventLines())},
      {"randtvrn.txt", BuildTextTable(TavernRumours())},
      {"artevent.txt", BuildTextTable(Numbered("You pick up artifact", 127))},
      {"randsign.txt", BuildTextTable(Numbered("The sign reads: way", 25))},
      {"seerhut.txt", BuildTextTable([] {
         // The lines a quest formats take the giver's or the artifact's name.
         Lines lines = Numbered("Seer hut line", 84);
         for (int first : {1, 11, 16, 21})
           for (int set = 0; set < 3; ++set) lines[static_cast<size_t>(first + set)] += ": %s";
         AddSampleQuestGiverTexts(lines);
         return lines;
       }())},
      {"regions.txt", Spreadsheet(OneCell(SampleCampaignRegionLines()))},
      {"CampHigh.txt", Spreadsheet([] {
         // The chroniclers' own tables, which a reset brings back: names and lands of the sample world.
         static const char* const kNames[24] = {
             "Aldra",  "Brin",    "Corvin", "Dessa", "Edric",  "Fenna",  "Garrow", "Hesper",
             "Ivo",    "Jorun",   "Kestra", "Lioren", "Maddoc", "Nerys", "Osric",  "Perrin",
             "Quill",  "Rowan",   "Sable",  "Tamsin", "Ulric",  "Vesna", "Wystan", "Yara"};
         static const char* const kLands[24] = {
             "Amber Vale",  "Frostmere",   "Salt Roads",  "Greywater", "Emberfall",   "Long March",
             "Thornwick",   "Highmoor",    "Sunken Isles", "Stonebridge", "Ravenhold", "Ashen Downs",
             "Willowmere",  "Duskridge",   "Iron Coast",  "Harrowgate", "Mistral Fen", "Oakhallow",
             "Red Steppe",  "Silverbrook", "Blackfen",    "Glass Dunes", "Kingsreach", "Wolfden"};
         Rows rows;
         // Joins name and land by index, so both lists need all 24 entries. The fourth cell rises
         // as the fifth falls: the first row ends in 100 and 1000, the last in 123 and 977.
         for (int r = 0; r < 24; ++r) rows.push_back({N(r), kNames[r], kLands[r], N(100 + r), N(1000 - r)});
         return rows;
       }())},
      {"terrname.txt", BuildTextTable({"Dirt", "Sand", "Grass", "Snow", "Swamp", "Rough", "Subterranean",
                                       "Lava", "Water", "Rock"})},
      {"objnames.txt", BuildTextTable(SampleObjectNames())},
      {"crgen1.txt", BuildTextTable([] {
         // The line number is the dwelling's subtype, so the lines follow the order of
         // kDwellingCreatures; the true argument asks for the creature's plural name.
         Lines lines;
         // Each dwelling named after the creature it houses.
         for (int i = 0; i < DWELLING1_SUBTYPES; ++i)
           lines.push_back("Lodge of the " + SampleCreatureName(kDwellingCreatures[i], true));
         return lines;
       }())},
      {"crgen4.txt", BuildTextTable({"Hall of the Four Peoples", "Hall of the Elements"})},
      {"xtrainfo.txt", BuildTextTable(Numbered("(visited by an ally: remark", 28))},
      {"restypes.txt",
       BuildTextTable({"Wood", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Gold", "Resources"})},
      {"minename.txt", BuildTextTable({"Sawmill", "Laboratory", "Ore pit", "Sulfur dune", "Crystal cavern",
                                       "Gem pond", "Gold mine", "Abandoned mine"})},
      // Lower case on purpose: the loader capitalises the names.
      {"plcolors.txt", BuildTextTable({"red", "blue", "tan", "green", "orange", "purple", "teal", "pink"})},
      {"priskill.txt", BuildTextTable({"Attack", "Defence", "Power", "Knowledge"})},
      {"skilllev.txt", BuildTextTable({"Basic", "Advanced", "Expert", "Extra 1", "Extra 2", "Extra 3"})},
      {"bldgneut.txt", Spreadsheet(SampleNeutralBuildingRows())},
      {"bldgspec.txt", Spreadsheet(SampleSpecialBuildingRows())},
      {"dwelling.txt", Spreadsheet(SampleDwellingRows())},
      {"townname.txt", Spreadsheet([] {
         Rows rows;
         for (int i = 0; i < 128; ++i) rows.push_back({SampleTownName(i)});
         return rows;
       }())},
      {"HeroBios.txt", BuildTextTable(Numbered("Biography of hero", 130))},
      {"CastInfo.txt", BuildTextTable(SampleCastleInfoLines())},
      {"TvrnInfo.txt", BuildTextTable(SampleTavernInfoLines())},
      {"HallInfo.txt", BuildTextTable(SampleHallInfoLines())},
      {"TCommand.txt", BuildTextTable(TownCommandLines())},
      {"Overview.txt", BuildTextTable(SampleOverviewTexts())},
      {"HeroScrn.txt", BuildTextTable(SampleHeroScreenTexts())},
      {"CampDiag.txt", Spreadsheet(SampleCampaignNarrationRows())},
      {"Credits.txt", BuildTextTable({kStandIn, "Made by the Ardentfall team.", "Thank you for playing."})},
      {"Help.txt", HelpTable()},
      {"Arraytxt.txt", ArrayTable()},
      {"jktext.txt", BuildTextTable(DialogTextLines())},
      {"vcdesc.txt", BuildTextTable({"Defeat all enemies", "Acquire a specific artifact", "Accumulate creatures",
                                     "Accumulate resources", "Upgrade a specific town", "Build the grail structure",
                                     "Defeat a specific hero", "Capture a specific town",
                                     "Defeat a specific monster", "Flag all creature dwellings", "Flag all mines",
                                     "Transport a specific artifact"})},
      {"lcdesc.txt", BuildTextTable({"Lose all your towns and heroes", "Lose a specific town",
                                     "Lose a specific hero", "Time expires"})},
      {"turndur.txt", BuildTextTable({"1 Minute", "2 Minutes", "4 Minutes", "6 Minutes", "8 Minutes", "10 Minutes",
                                      "15 Minutes", "20 Minutes", "25 Minutes", "30 Minutes", "Unlimited"})},
  };
  // The list a call returns lives until its loop ends, so the tables can be moved out instead of
  // copying their long texts. Moving gives up the source's contents, which suits only a list that
  // nobody reads afterwards.
  for (SampleTextTable& table : SampleRuleTables()) tables.push_back(std::move(table));
  for (SampleTextTable& table : SampleBattleTables()) tables.push_back(std::move(table));
  for (SampleTextTable& table : ShellSampleTextTables()) tables.push_back(std::move(table));
  return tables;
}
