/*
 * Puts the network texts into a table of general texts that the caller has already sized. Each
 * text goes to a fixed index counted from 0, replacing what stood there, and the other lines keep
 * their content.
 */
#include "support/sample_net_texts.h"

void AddSampleNetGeneralTexts(std::vector<std::string>& lines) {
  struct Known {
    size_t line;
    const char* text;
  };
  const Known known[] = {
      {15, "The game has not arrived for a long time. Keep waiting?"},
      {54, "* "},
      {73, "ping"},
      {74, "Calling out to %s..."},
      {75, "Calling out to everybody..."},
      {457, "The game could not be joined."},
      {470, "%s has left the game."},
      {474, "whispered"},
      {475, "to"},
      {627, "The last second of the turn!"},
      {628, "%d seconds of the turn are left."},
      {629, "About a minute of the turn is left."},
      {630, "%.2f minutes of the turn are left."},
      // Over the panel of another person's turn at a network game, above that person's name.
      {631, "Now playing"},
      // A system line of the chat log when the turn passes to another machine's person.
      {352, "It is %s's turn."},
      {659, "A player has left: the game goes back to the last turn handed over..."},
      {661, "Another side has won the game."},
      {713, "The game could not be hosted."},
      {447, "Who sits at this table?"},
      {453, "Name of the game"},
      {454, "Password"},
      {456, "The host turned you away."},
      {458, "No answer came from that game."},
      {459, "The gathering of players could not be reached."},
      {67, "Answered in %d ms."},
      {82, "The other side has not answered for a long time. Keep waiting?"},
      {99, "Sending the game"},
      {100, "Receiving the game"},
      {328, "Waiting for the other players to be ready..."},
      {329, "The network game cannot go on and must end here."},
      {432, "The host has left the game."},
      {471, "The player whose turn it was has left the game."},
      {472, "Waiting for the other player to choose a skill..."},
      {473, "The battle is being fought on another machine. Please wait..."},
      {711, "Connecting to the other players..."},
      {83, "A game over the network or at one table needs two people in their seats."},
      {525, "The game has begun without a seat for you."},
      {526, "%s has come to the table."},
      {527, "%s has left the table."},
      {529, "%s has gone back to the list of scenarios."},
      {530, "There is no scenario to begin."},
      {531, "Take a seat before you begin."},
      {534, "The host is setting out the game..."},
      {666, "This copy speaks lobby version %s, the other side %s: the two cannot play together."},
      {710, "The host has closed the table."},
  };
  // The table is never grown: an index past its end is skipped without a word. With 700 lines, 666
  // is written but 710, 711 and 713 are dropped; it takes at least 714 to hold them all.
  for (const Known& k : known)
    if (k.line < lines.size()) lines[k.line] = k.text;
}
