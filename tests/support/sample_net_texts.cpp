#include "support/sample_net_texts.h"

void AddSampleNetGeneralTexts(std::vector<std::string>& lines) {
  struct Known {
    size_t line;
    const char* text;
  };
  const Known known[] = {
      {15, "The game has not arrived for a long time. Keep waiting?"},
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
  };
  for (const Known& k : known)
    if (k.line < lines.size()) lines[k.line] = k.text;
}
