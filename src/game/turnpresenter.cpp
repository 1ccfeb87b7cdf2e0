/*
 * Borrows the installed presenter through a plain pointer, with a static headless one as fallback.
 */
#include "game/turnpresenter.h"

namespace {
TurnPresenter gHeadlessPresenter;
TurnPresenter* gpPresenter = nullptr;
}  // namespace

TurnPresenter& GetTurnPresenter() {
  return gpPresenter ? *gpPresenter : gHeadlessPresenter;
}

void SetTurnPresenter(TurnPresenter* presenter) {
  gpPresenter = presenter;
}
