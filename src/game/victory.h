// Victory and loss: how a met condition of the scenario (the tests of type_victory_condition and
// type_loss_condition, scenario.h), the elimination of players, the defeat of every enemy or the end of
// every human player becomes the game's result, on this machine and, by messages 1019, 1020, 1055, 1061
// and 1078, on the others. Only the machine that plays the current turn (gLocalTurn) evaluates; the others
// learn the result from its messages. The main driver and the turn sequence end the game when gGameOver
// is set. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "shell/dialoghooks.h"

struct type_victory_condition;
struct type_loss_condition;

// 1 won, 0 lost: the game's result for the local player, set with gGameOver.
extern int32_t gGameResult;
// Set when another machine's player won and the local player is of the winner's team: the high scores
// count the victory as shared.
extern uint8_t gSharedVictory;
// Set when the game was won by beating every opponent.
extern uint8_t gWonByConquest;
// The chat command "gosolo" has let the computer play the local human's seat (gSeatHandBackPlayer) for
// the rest of the game; the turn sequence offers it back.
extern int32_t gSeatHandBack;
extern int32_t gSeatHandBackPlayer;

// While "gosolo" lets the computer play the local human's seat and that seat plays now, the seat counts as
// human for an evaluation: marked so by the constructor, unmarked by Restore while "gosolo" is still on.
class SoloSeatScope {
 public:
  SoloSeatScope();
  void Restore();

 private:
  bool changed_ = false;
};

// Forced results of CheckVictoryAndLoss.
enum : int { FORCE_NOTHING = 0, FORCE_WIN = 1, FORCE_LOSS = 2 };

// The evaluation after an action, on the machine that plays the turn: eliminations, the scenario's victory
// and loss conditions, the victory over every enemy, the loss of every human player, a forced result.
// Nothing happens outside the local turn, while a new game is set up, once the game is over, or nested.
void CheckVictoryAndLoss(int forced);

// Turn a met condition into the local result and its message: the won flag when the winner is on the
// local player's team, else the lost flag. remote: the condition came from another machine (1019, 1020);
// evaluated here, the other machines are told first. True when a flag is set afterwards.
bool CheckVictoryCondition(const type_victory_condition& condition, bool& won, bool& lost, bool remote);
bool CheckLossCondition(const type_loss_condition& condition, bool& won, bool& lost, bool remote);

// A result reached: the game is over, lost, or won (a win taking the place of a loss). Nothing for neither.
void SetGameResult(bool won, bool lost);

// The elimination pass: a player left with neither heroes nor towns is out; one with heroes but no town
// is given seven days (the countdown) to take one.
void CheckPlayerEliminations();
// Takes the player out: its structures become free, its heroes leave the game, its tavern heroes go back.
void EliminatePlayer(int player);
// Players not eliminated and not on the local player's team.
int CountEnemyPlayersAlive();
// The surviving players of the player's team: the player's name alone (false), or every survivor's name
// in index order joined by " & " for two, ", " and a last ", & " for more (true).
bool FormatTeamNames(int player, std::string& text);
// Whether the current player's team has a human seat.
bool CurrentTeamHasHuman();

// In a network game: the running game's victory condition (1019) or loss condition (1020) to every
// other machine, and the game is over.
void SendVictoryConditionMsg();
void SendLossConditionMsg();

// Line n of the general text table formatted with the arguments into the shared text buffer and shown in
// an OK box with the pictures, closing itself after the delay when one is given. Nothing is shown (the
// mismatch is logged) when the arguments do not fit the line.
void ShowGeneralTextBox(int line, const std::vector<FormatArg>& args, const DialogPicture* pictures = nullptr,
                        int pictureCount = 0, int32_t autoCloseDelay = 0);
