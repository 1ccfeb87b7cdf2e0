// What the turn sequence shows and asks: status line, message boxes, the hand-back question, the screen
// of a new turn, the week's announcement, music and panels. The sequence reaches all of it through the
// one presenter installed here, so that it runs headless (the base class shows nothing and answers Yes)
// and tests script its answers. The program installs its own presenter at start-up
// (shell/turndisplay.h). Game thread only.
#pragma once

#include "shell/dialoghooks.h"

class TurnPresenter {
 public:
  virtual ~TurnPresenter() = default;

  // The adventure screen's status line; an empty text clears it.
  virtual void SetStatusText(const char* text) { (void)text; }
  // A message box (OK) with up to DIALOG_MAX_PICTURES pictures.
  virtual void ShowMessage(const char* text, const DialogPicture* pictures, int pictureCount) {
    (void)text, (void)pictures, (void)pictureCount;
  }
  // A Yes/No box: answers DIALOG_RESULT_YES or DIALOG_RESULT_NO.
  virtual int AskYesNo(const char* text) {
    (void)text;
    return DIALOG_RESULT_YES;
  }

  // A human player of this machine is about to play: pending input dropped, the computer-turn marker of
  // the adventure map cleared.
  virtual void BeginLocalTurn() {}
  // The radar of the view level redrawn and the side and status panels refreshed.
  virtual void RefreshRadarAndPanels() {}
  // The hot-seat announcement of a player's turn (called only when one is due): the map covered by the
  // shield, a sound, the text with the player's flag.
  virtual void ShowHotSeatTurnMessage(const char* text, int player) { (void)text, (void)player; }
  // A computer player's (or a remote human's) turn on this screen: the computer's theme music, the map
  // shown or hidden by the move-display rules, the shield over the map for a computer player. humanSeat
  // says whether the player is a human seat; showMoves whether the computer's moves are to be shown.
  virtual void BeginOtherTurn(int player, bool humanSeat, bool showMoves) {
    (void)player, (void)humanSeat, (void)showMoves;
  }
  // The adventure manager's turn state cleared (no turn being started).
  virtual void ClearTurnState() {}
  // The start of a human turn: the music kept, the resource bar, the view placed for the player, the
  // adventure screen redrawn with the new-turn panel.
  virtual void ShowTurnStart() {}
  virtual void UpdateResourceBar() {}
  virtual void UpdateNextHeroButton() {}
  // The week's (or with newMonth the month's) announcement with its sound.
  virtual void AnnounceWeek(const char* text, bool newMonth) { (void)text, (void)newMonth; }
  // After a human turn started: the cell under the mouse looked at again, so the cursor fits the turn.
  virtual void RefreshMouseOver() {}
  // The map view redrawn at the view origin (new monsters of a creature month).
  virtual void RedrawMap() {}
};

// The presenter in use: the one installed, else a headless one.
TurnPresenter& GetTurnPresenter();
// Installs a presenter (null: the headless one again). The caller keeps it alive while installed.
void SetTurnPresenter(TurnPresenter* presenter);
