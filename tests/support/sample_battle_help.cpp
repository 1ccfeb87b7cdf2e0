#include "support/sample_battle_help.h"

#include <cstddef>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct HelpRow {
  const char* status;
  const char* rightClick;
};

template <size_t N>
void Fill(Rows& rows, int first, const HelpRow (&texts)[N]) {
  for (size_t i = 0; i < N; ++i)
    rows[static_cast<size_t>(first) + i] = {texts[i].status, texts[i].rightClick};
}

}  // namespace

void AddSampleBattleHelpRows(Rows& rows) {
  // The battle bar, by the bar's help entry: surrender, retreat, options, automatic combat, the status line,
  // the log's arrows, cast a spell, wait, defend, and the tactics phase's next creature and end of tactics.
  const HelpRow bar[11] = {
      {"Surrender", "Pay the enemy gold to leave the battle; your hero keeps the army."},
      {"Retreat", "Flee the battle: your creatures are lost and your hero leaves the field."},
      {"Battle options", "Sound, battle speed, automatic combat and what the battlefield shows."},
      {"Automatic combat", "The computer fights for you until you click again."},
      {"Battle messages", "What happened last in the battle; the arrows beside it scroll back."},
      {"Scroll the messages", "Shows earlier or later lines of the battle's messages."},
      {"Cast a spell", "Opens your hero's spellbook to cast a battle spell."},
      {"Wait", "The creature acts later in this round, after the others."},
      {"Defend",
       "The creature gives up its action and stands ready: its defense rises by a fifth until its next "
       "turn."},
      {"Next creature", "Selects your next creature to place before the battle starts."},
      {"End tactics", "Ends the placing of your creatures and starts the battle."}};
  Fill(rows, 318, bar);

  // The battle options, by widget id less 200 (entry 0 is the close button's). Entries 22..24 have no widget.
  rows[331] = {"Close", "Closes the battle options and keeps what was changed."};
  rows[332] = {"Default settings", "Puts every battle option back as it was when the game was installed."};
  // The volumes are the system options' own settings, worded there (rows 265..284, filled before these).
  for (int level = 0; level < 20; ++level)
    rows[static_cast<size_t>(333 + level)] = rows[static_cast<size_t>(265 + level)];
  const HelpRow automatic[5] = {
      {"Automatic creatures", "In automatic combat the computer moves your creatures."},
      {"Automatic spells", "In automatic combat the computer casts your hero's spells."},
      {"Automatic catapult", "In automatic combat the computer aims your catapult at the walls."},
      {"Automatic ballista", "In automatic combat the computer aims your ballista."},
      {"Automatic first aid",
       "In automatic combat the computer tends your creatures with the first-aid tent."}};
  Fill(rows, 356, automatic);
  const HelpRow display[9] = {
      {"Slow battles", "Creatures move and strike at the slowest pace."},
      {"Normal battles", "Creatures move and strike at a middle pace."},
      {"Fast battles", "Creatures move and strike at the fastest pace."},
      {"Full side panels", "Pointing at a creature shows its full panel beside the battlefield."},
      {"Spell-effect panels", "Pointing at a creature shows a small panel with the spells on it."},
      {"Hex grid", "Draws the battlefield's hexes."},
      {"Movement shading", "Shades the hexes the creature to act can reach."},
      {"Cursor shading", "Shades the hex under the mouse."},
      {"Page turns", "The spellbook turns its pages as you browse it."}};
  Fill(rows, 361, display);

  // The spellbook, by its help index: the page corners, the adventure and battle lists, the four schools'
  // tabs and the tab of every school, the spell points and the close corner.
  const HelpRow book[11] = {{"Previous page", "Turns back one page of spells."},
                            {"Next page", "Turns forward one page of spells."},
                            {"Adventure spells", "Shows the spells cast on the adventure map."},
                            {"Battle spells", "Shows the spells cast in battle."},
                            {"Air spells", "Shows only the spells of the school of air."},
                            {"Fire spells", "Shows only the spells of the school of fire."},
                            {"Water spells", "Shows only the spells of the school of water."},
                            {"Earth spells", "Shows only the spells of the school of earth."},
                            {"All spells", "Shows the spells of every school."},
                            {"Spell points", "The spell points your hero has left to cast with."},
                            {"Close the spellbook", "Closes the spellbook without casting."}};
  Fill(rows, 389, book);
}
