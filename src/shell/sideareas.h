// The side areas of the widened screen: the game's screens are 800 pixels wide, and the screen is widened to
// the window's aspect (the enlarged width, render/sdlgraph.h), which leaves a strip on each side of the
// central 800 pixels. The menus and the loading screen fill the strips with marble tiles, the high scores and
// the campaign screens with a dark box pattern edged with leather, and the main menu and its sub-menus draw
// their HD border pictures beside the backdrop.
//
// The side art ("edg.def", "DiBoxBck.pcx", "leather.pcx") is loaded on first use and kept until the orderly
// exit releases it. Everything draws into the window manager's screen bitmap and its HD texture.
//
// Game thread only. The border draws take the renderer lock themselves.
#pragma once

#include <cstdint>

// The width of one strip in game pixels: (enlarged width - 800) / 2 (0 on an 800-pixel screen).
int32_t SideAreaWidth();

// Marble tiles of "edg.def" over both strips, with the inner edge pieces against the game area. A missing
// sprite is an assertion.
void DrawMarbleSideAreas();
// "DiBoxBck.pcx" tiled over both strips, with strips of "leather.pcx" against the game area. A missing
// "DiBoxBck.pcx" is an assertion.
void DrawLeatherSideAreas();
// The main menu's HD borders (vorlix_leftBorder and vorlix_rightBorder, which must be loaded) beside the
// main-menu backdrop mainBack (shell/maindriver.h; 800 pixels wide when there is none) centred on the
// screen: the left one ends on the game area's first HD column and the right one starts on its last.
void DrawWideScreenBorders();
// Releases the side art (the orderly exit).
void ReleaseSideAreaArt();
// Forgets the side art without releasing it (the tests empty the resource cache whole). Tests only.
void ForgetSideAreaArtForTests();
