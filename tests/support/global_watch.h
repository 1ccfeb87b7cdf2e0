// A guard against tests that leak state into the tests run after them in one process: it notes the
// program's global managers, archives, tracked buffers, store services, event timer, SDL subsystems,
// sound switches, rule tables and preferences before each test and fails the test after which any of them differs,
// naming what changed. Shuffled
// runs of the whole test program find such leaks as failures of some later, innocent test; this names
// the test that leaked instead. Off by default; ARDENT_WATCH=1 turns it on.
#pragma once

// Appends the guard to the test listeners when ARDENT_WATCH=1. Call after InitGoogleTest.
void WatchGlobalsIfAsked();
