// The store platform's life cycle for the whole program, the store pump and the wrapper the rest of the
// program calls. Start-up picks the platform (the loopback store service named by ARDENT_STORE, else none);
// the pump, on the 30-millisecond timer thread under mutexSteam, runs the platform's callbacks and the
// store client's service pass, and releases the client when the main thread asked for it; the orderly exit
// stops the pump and shuts the platform down once.
//
// Threads: vorlix_steamInit, vorlix_steamShutdown and the wrapper calls on the main thread (the wrapper
// does not take mutexSteam: creation and connection requests run beside the pump); vorlix_steamUpdate on
// the timer thread.
#pragma once

#include <cstdint>
#include <string>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

class Vorlix__SteamClient;
class Vorlix__SteamServer;
class __ServerConf;

extern Vorlix__SteamClient* g_pClient;
extern Vorlix__SteamServer* g_pServer;
// Asks the next pump to release the client (and, with g_bForgetServer, to forget the hosted server).
extern uint8_t g_bDestroyClient;
extern uint8_t g_bForgetServer;
// Set at exit: the pump does nothing afterwards.
extern uint8_t g_bSteamStopped;

// Starts the store services; reads its own invitation argument ("+connect ...") from the command line.
void vorlix_steamInit(int argc, char** argv);
// The store pump; does nothing once the pump is stopped or before start.
void vorlix_steamUpdate();
// Ends the store services (releases any client); a second call does nothing.
void vorlix_steamShutdown();
void vorlix_lockSteam();
void vorlix_unlockSteam();
// Stops the pump for good (run by the orderly exit through the present stop) under mutexSteam.
void vorlix_stopSteamPump();

// The wrapper. Those that need the client stop the program (assertion "g_pClient") without one.
// Waits (up to 3000 ms) for the pump to release the previous client, then makes the new one.
void vorlix_createClient();
// The client stops hosting: its server tells the players that the game goes on peer to peer.
void vorlix_stopHosting();
// The client is hosting or connecting (states 2, 3) / accepted by its server.
bool vorlix_isConnecting();
bool vorlix_isConnected();
int vorlix_takeNewPlayer();
int vorlix_takeNewServerPlayer();

// A store name (UTF-8) in the game's code page of the configured language, at most 20 bytes: what the code
// page cannot hold is transliterated or left out (Vorlix_SteamInvitation.h).
std::string vorlix_toGameCodePage(const char* utf8);
// The logged-on user's persona name, in the game's code page (at most 19 characters; the user's store id
// in decimal when nothing of it converts) when converted is set, else as the platform gives it (at most 19
// bytes); empty when nobody is logged on. Filled once for each logged-on user.
std::string vorlix_getPlayerName(bool converted);
// The pending invitation to a game: whether one is pending, and the listener that takes the next one
// (armed) or ignores it. Clearing forgets the pending one and leaves the listener as it is.
void vorlix_armJoinListener();
bool vorlix_joinListenerArmed();
bool vorlix_hasJoinRequest();
bool vorlix_joinRequestIsNewGame();
void vorlix_clearJoinRequest();
// The pending invitation's password (plain text to compare, never a file's name).
std::string vorlix_getJoinRequestPassword();
// Connects the current client to the invited server.
bool vorlix_connectToInvitedServer();
// False, the invitation dropped and the listener re-armed, when it is for the server the current client
// is on; true in every other case.
bool vorlix_joinRequestIsForOtherServer();
// Neither pending nor armed. Tests only.
void vorlix_resetJoinRequestForTests();
// The store platform's 64-bit id of session player 1..8; 0 while no store client knows the seat.
uint64_t vorlix_getPlayerStoreId(int32_t sessionId);

// Observations for tests and the log: whether the services run, and how many pumps ran.
bool vorlix_steamRunning();
unsigned vorlix_steamPumpCount();
// Puts the services back to before their start (not started, not shut down, pump running, no pumps
// counted, no client): a process that starts the port layer more than once is a test. No pump may run.
void vorlix_steamResetForTests();
