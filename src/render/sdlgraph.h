// The screen layer: the window, the renderer and the geometry of the widened screen.
// The HD factor multiplies every HD coordinate: 2 when the configuration asks for the x2 art, else 3.
// Set by the start-up before the screen is made; read-only afterwards.
#pragma once

extern int vorlix_hdFactor;
