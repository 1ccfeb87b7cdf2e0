/*
 * Builds the sample data set's two battle tables and its battle texts in memory. Each sheet
 * function gathers rows of string cells in a local table, cuts it to the row count asked for and
 * hands it to BuildSpreadsheet. A row's position is part of its meaning: creature rows stand where
 * GetCreatureAnimRow puts them, and the siege pieces come in blocks of equal height, one for each
 * town kind. SampleBattleTables calls both functions with their default lengths, while the general
 * texts are a plain list of line numbers and wordings that passes through no sheet here.
 */
#include "support/sample_battle_tables.h"

#include "combat/battlestack.h"
#include "combat/siegewalls.h"
#include "support/text_table_writer.h"

namespace {

using Row = std::vector<std::string>;

// The sheets are made of text cells, so whole numbers go through here; a cell that needs a
// fraction gets its ".0" from the caller.
std::string N(long v) {
  return std::to_string(v);
}

// A kind's timings: idle, walk, attack and flight factors (binary fractions, so the scaled values are
// exact), the missile origins, twelve missile angles from 90 degrees down by 15, the count box offset and
// the missile frames.
Row AnimRow(int kind) {
  // The lists hold 5, 4 and 3 values, lengths without a common factor, so a combination comes back
  // only after 60 kinds and neighbouring kinds differ. Kind 7, for example, gets idle "1.25" (7 %
  // 5 = 2), walk "1.25" (7 % 4 = 3) and attack "0.75" (7 % 3 = 1). The kind is used as an index
  // through %, so it must not be negative.
  static const char* const kIdle[5] = {"0.5", "0.75", "1.25", "1.5", "0.25"};
  static const char* const kWalk[4] = {"1", "1.5", "0.75", "1.25"};
  static const char* const kAttack[3] = {"0.5", "0.75", "0.25"};
  Row row = {kIdle[kind % 5], kWalk[kind % 4], kAttack[kind % 3], "1.0"};
  // Six cells that alternate in sign and are all different: 20, -39, 22, -37, 24, -35. Two swapped
  // columns therefore show up as a wrong value.
  for (int i = 0; i < 6; ++i) row.push_back(N((i % 2 ? -40 : 20) + i));
  // The angles fall from "90.0" through "0.0" (i = 6) to "-75.0" (i = 11). The ".0" is joined on
  // as text, which works because the steps are whole degrees.
  for (int i = 0; i < 12; ++i) row.push_back(N(90 - 15 * i) + ".0");
  // Kinds divisible by 3 get a shifted count box and the others none, so both cases occur in the
  // table.
  row.push_back(N(kind % 3 == 0 ? -10 : 0));
  // The frame count runs from 0 to 4, so every fifth kind has no missile frames.
  row.push_back(N(kind % 5));
  // The row has 24 cells: 4 factors, 6 origins, 12 angles, the offset and the frame count. The
  // order is the column order, so a cell added in the middle moves those after it.
  return row;
}

}  // namespace

std::string CreatureAnimSheet(size_t rows) {
  // Two heading rows come before the first creature. The five empty cells after "Missile origins"
  // keep "Angles" above column 10 (counted from 0), where the angles start after 4 factors and 6
  // origins.
  std::vector<Row> table = {
      {"Ardentfall sample data: stand-in values"},
      {"Idle", "Walk", "Attack", "Flight", "Missile origins", "", "", "", "", "", "Angles"}};
  // Kinds are added in rising order, and the gaps before a kind's row are filled with heading
  // rows. If GetCreatureAnimRow gives 5 while the table holds 3 rows, two headings go in at 3 and
  // 4 and the creature lands at 5. This works only while the row numbers rise with the kind, since
  // rows can be added but not taken back.
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    while (static_cast<int>(table.size()) < GetCreatureAnimRow(kind)) table.push_back({"(group heading)"});
    // The table's size now equals the kind's row number, so the row pushed here gets just that
    // index.
    table.push_back(AnimRow(kind));
  }
  // This only shortens: asking for more rows than were built gives the table as it is, without
  // padding.
  if (table.size() > rows) table.resize(rows);
  return BuildSpreadsheet(table);
}

std::string SiegeWallsSheet(size_t rows) {
  // The names and the hit points below are parallel lists indexed by piece number. Names repeat
  // ("Upper Wall" is piece 4 with 1 hit point and piece 6 with 3), so a piece is known by its
  // number and not by its name. A change in the order of one list has to be made in the other too.
  static const char* const kNames[SIEGE_PIECES] = {"Drawbridge",  "Drawbridge Cover",
                                                   "Moat",        "Moat Edge",
                                                   "Upper Wall",  "Upper Tower",
                                                   "Upper Wall",  "Wall",
                                                   "Mid Wall",    "Gate",
                                                   "Mid Wall",    "Wall",
                                                   "Lower Wall",  "Lower Tower",
                                                   "Keep",        "Keep Cover",
                                                   "Lower Cover", "Upper Cover"};
  // The wall sections take the most shots; the gate, towers and keep a few; the rest stand for show.
  static const int kHitPoints[SIEGE_PIECES] = {1, 1, 1, 1, 1, 2, 3, 1, 3, 2, 3, 1, 3, 2, 2, 1, 1, 1};
  std::vector<Row> table = {{"Ardentfall sample data: stand-in values"}};
  // A town kind takes SIEGE_PIECES + 2 rows: its title, the column headings and the pieces. With
  // the 18 pieces listed, kind 0 starts at row 1, kind 1 at row 21, and the first piece of kind 1
  // is in row 23.
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    table.push_back({"Town kind " + N(kind)});
    table.push_back({"Piece", "Name", "Hit points"});
    // The hit points do not depend on the town kind, so the blocks differ only in their title row.
    for (int piece = 0; piece < SIEGE_PIECES; ++piece)
      table.push_back({N(piece), kNames[piece], N(kHitPoints[piece])});
  }
  // As with the creatures, a short table is not padded; a cut may fall in the middle of a town's
  // block.
  if (table.size() > rows) table.resize(rows);
  return BuildSpreadsheet(table);
}

std::vector<SampleTextTable> SampleBattleTables() {
  return {{"cranim.txt", CreatureAnimSheet()}, {"walls.txt", SiegeWallsSheet()}};
}

// Pairs of a general text's line number and its wording. They are grouped by where they are shown
// and not sorted by number, so a lookup must not count on the order. The pointers refer to string
// literals, which live as long as the program.
std::vector<std::pair<int, const char*>> SampleBattleGeneralTexts() {
  // The conversions must keep their types and order when a text is reworded: 552 takes a string
  // and then a number, 117 the number first. Singular and plural have separate lines, and their
  // order varies: 112 is singular and 113 plural, but 117 is plural and 118 singular. Lines such
  // as 364 and 568 start with a space, to be read on after another text.
  return {
      // Spell aiming: the status line and the refusals.
      {24, "Choose a target for the spell"},
      {25, "Choose where to send the troop"},
      {26, "Send the troop here"},
      {27, "Cast %s"},
      {28, "Cast %s on the %s"},
      {171, "The %s around the %s turns the spell aside."},
      {172, "%s is cast only on enemy troops."},
      {178, "%s is cast only on your own troops."},
      {180, "%s can not bring back %s."},
      {181, "%s are untouched by %s."},
      {182, "There is no room for %s here."},
      {183, "That spell is cast only in a siege."},
      {184, "No more than %d troops can stand on one side."},
      {186, "The spell has no troop it could work on."},
      {537, "The %s keeps %s from casting spells above the second level."},
      {538, "The ground here is cursed: no spell takes hold."},
      {539, "%s already leads %s, and no other kind of elemental answers %s."},
      {540, "him"},
      {541, "her"},
      {542, "%s can cast no spell in this battle."},
      {543, "Choose the troop to bring back"},
      {544, "Choose the troop to give up"},
      {549, "Bring back the %s"},
      {550, "Give up the %s"},
      {551, "Clear this obstacle away"},
      {684, "%s wears the %s: no spell can be cast in this battle."},
      {685, "No spell can be cast on this field."},
      // The hero's questions and notices.
      {29, "Flee the battle? The army is lost, the hero escapes."},
      {30, "There is not enough gold to buy your way out."},
      {31, "Your hero takes these artifacts from the field:"},
      {222, "%s learns from the enemy's casting: %s"},
      {128, "No hero leads this army: nobody can cast."},
      {129, "Your hero has already cast a spell this round."},
      {189, "There is no room on the field for a copy."},
      {33, "%s will let your army go for %d gold. Pay?"},
      {130, "%s's army is losing. Buy its way out for %d gold?"},
      {341, "%s's army is bound to the field: no retreat."},
      {342, "%s's army is bound to the field: no surrender."},
      {414, "%s's army is losing. Flee the battle?"},
      {416, "The attacking player has left: the battle is abandoned."},
      {417, "The defending player has left the battle."},
      // The status line over the field.
      {37, "Attack the %s (damage %s)"},
      {38, "Shoot the %s (last shot, damage %s)"},
      {157, "Shoot from the tower"},
      {221, "Attack the %s"},
      {295, "Move the %s here"},
      {296, "Fly the %s here"},
      {297, "Shoot the %s (%d shots left, damage %s)"},
      {298, "View the %s"},
      {299, "No shots left"},
      {300, "Bring back the %s"},
      {301, "Raise the %s"},
      {302, "Use the ability on the %s"},
      {418, "View your hero"},
      {419, "View the enemy hero"},
      {420, "Heal the %s"},
      {697, "The %s has no casts left."},
      {698, "The %s have no casts left."},
      {699, "The ground here is cursed."},
      {700, "No spell can be cast here."},
      {702, "Only the living can rise as %s."},
      {703, "Too few of the %s to raise them as %s."},
      {704, "Too few of the %s to raise them as %s."},
      {705, "Only the living can be brought back."},
      {706, "The %s is too weak to bring back the %s."},
      {707, "The %s are too weak to bring back the %s."},
      // The battle's log.
      {34, "The %s take heart and act again."},
      {35, "The %s lose heart and hold back."},
      {46, "Fortune smiles on the %s: double damage."},
      {89, "The fire storm does %d damage."},
      {92, "The target loses %d defence."},
      {112, "The %s drains %d spell points from the enemy hero."},
      {113, "The %s drain %d spell points from the enemy hero."},
      {117, "%d %s rise again."},
      {118, "%d %s rises again."},
      {119, "The %s falls under the gaze of the %s."},
      {120, "The %s fall under the gaze of the %s."},
      {121, "The %s stands fast (+%d defence)."},
      {122, "The %s stand fast (+%d defence)."},
      {137, "The %s waits."},
      {138, "The %s wait."},
      {144, "creatures"},
      {145, "creature"},
      {155, "The %s is destroyed."},
      {156, "%s: %d shots, damage %d-%d"},
      {187, "%s does %d damage."},
      {188, "The ripple of death does %d damage."},
      {190, "The %s shrug off the spell: not one %s is touched."},
      {362, "The %s drains %d life from the %s."},
      {363, "The %s drain %d life from the %s."},
      {364, " %d rises again."},
      {365, " %d rise again."},
      {366, "The %s strikes twice as hard."},
      {367, "The %s strike twice as hard."},
      {368, "Lightning strikes the %s."},
      {369, "The %s hates the %s: more damage."},
      {370, "The %s hate the %s: more damage."},
      {371, "The %s heals its wounds."},
      {372, "The %s heal their wounds."},
      {374, "The %s draws spell points from the enemy hero."},
      {375, "The %s draw spell points from the enemy hero."},
      {376, "The tower"},
      {413, "Round %d begins."},
      {415, "The %s are healed by %d."},
      {545, "The %s takes %d less damage."},
      {546, "The %s take %d less damage."},
      {547, "The %s takes %d more damage."},
      {548, "The %s take %d more damage."},
      {552, "The %s ages and loses %d hit points."},
      {553, "The %s age and lose %d hit points."},
      {554, "The %s is stricken with disease."},
      {555, "The %s are stricken with disease."},
      {556, "The spells on the %s are undone."},
      {557, "The %s is weakened."},
      {558, "The %s is cursed."},
      {559, "The %s is turned to stone."},
      {560, "The %s are turned to stone."},
      {561, "The %s is bound where it stands."},
      {562, "The %s is poisoned."},
      {563, "The %s are poisoned."},
      {564, "The %s is paralysed."},
      {565, "The %s are paralysed."},
      {566, "The %s casts %s"},
      {567, "The %s cast %s"},
      {568, " on the %s."},
      {668, " The %s is destroyed."},
      {676, "%s calls up %d %s."},
      // The side panels and the options window.
      {381, "Attack"},
      {382, "Defence"},
      {383, "Power"},
      {384, "Knowledge"},
      {385, "Morale"},
      {386, "Luck"},
      {387, "Damage"},
      {390, "Health"},
      {393, "Battle Options"},
      {394, "Battle Speed"},
      {395, "Music"},
      {396, "Sounds"},
      {397, "Automatic Battle"},
      {398, "Side Panels"},
      {399, "Creatures"},
      {400, "Hero spells"},
      {401, "Catapult"},
      {152, "Ballista"},
      {402, "First aid tent"},
      {403, "Full panels"},
      {404, "Spell effects only"},
      {405, "Hex grid"},
      {406, "Movement shade"},
      {407, "Cursor shade"},
      {578, "Page turns"},
      {675, "None"},
      // The results window.
      {32, "No losses"},
      {303, "The enemy surrenders."},
      {304, "The enemy flees the field."},
      {305, "The field is yours."},
      {306, "%s gains %d experience."},
      {307, "%s buys the army's way out."},
      {308, "%s flees the field."},
      {309, "%s is beaten."},
      {310, "The garrison lays down its arms."},
      {311, "Your army flees the field."},
      {312, "Your army is beaten."},
      {408, "Losses"},
      {409, "Attacker"},
      {410, "Defender"},
      {411, "Victorious"},
      {412, "Beaten"},
  };
}
