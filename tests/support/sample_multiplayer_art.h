// The sample data set's art of the multiplayer window and its dialogs: the window's plate "mupopup.pcx",
// the list's panel "mumap.pcx", the status marks "muGstat.def" (full, open, locked), the window's buttons
// (hot seat, online, host, join, search, cancel: "mubcanc.def" serves the dialogs too), the input dialog's
// plate "MuDialog.pcx" and the hot-seat dialog's "muhotsea.pcx".
#pragma once

#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

std::vector<SampleIndexedBitmap> SampleMultiplayerBitmaps();
void AddSampleMultiplayerSprites(std::vector<SampleSprite>& sprites);
