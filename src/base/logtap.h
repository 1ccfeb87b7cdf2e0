// Sees every logged message's text, whatever its mask, before the destinations do (a tool that prints
// what a run logged). Null: none. Set it only while no other thread logs.
#pragma once

extern void (*vorlix_logTap)(const char* text);
