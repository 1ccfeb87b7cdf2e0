// The built-in name lists that say which bitmaps, sprites and text tables come from the language folder
// and which bitmaps and sprites exist in player colours. Filled once by the port start-up; read by the
// resource getters and the HD layer. Names are upper case and compared exactly.
// Filled on the main thread before any reader runs; read-only afterwards.
#pragma once

#include <string>
#include <unordered_set>

using VorlixNameSet = std::unordered_set<std::string>;

extern VorlixNameSet vorlix_locBitmapNames;          // 14 bitmaps, no extension
extern VorlixNameSet vorlix_locSpriteNames;          // 47 sprites, no extension
extern VorlixNameSet vorlix_locTextNames;            // 50 text tables, with ".TXT"
extern VorlixNameSet vorlix_playerColorSpriteNames;  // 15 sprites with player-colour sheets
extern VorlixNameSet vorlix_playerColorBitmapNames;  // 60 bitmaps with player-colour sheets

void vorlix_initLocalizedNameSets();
