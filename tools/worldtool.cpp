// The world tool: the game state's readers and writers run headless from the command line, for tests,
// fuzz seeds and looking into files.
//
//   worldtool fixture                 the canned map names, one a line, the all-kinds map first
//   worldtool fixture NAME OUT        writes the canned map NAME to the file OUT
//   worldtool header MAP              the scenario header of a map file, one key=value a line
//   worldtool dump MAP                the map read whole: one line per placed object (kind and data
//                                     word), then the records of the stateful objects
//   worldtool dump SAVE               a saved game: its sections (name, offset and length in the inflated
//                                     stream), then key values, one key=value group a line
//   worldtool mksave NAME OUT         writes a saved game built in code: "full" (every list filled),
//                                     "campaign" (the same in a campaign), "largest" (the largest map with
//                                     every list at its ceiling)
//   worldtool load SAVE               reads a saved game into the running game
//   worldtool buildable SAVE --town N the building catalogue of the town with id N: "usable=", the
//                                     buildings it has, "buildable=", those it can build now, and
//                                     "affordable=", those of them the current player can pay for, each
//                                     a comma-separated list of building ids
//   worldtool build SAVE --town N --building B [--out OUT]
//                                     buys building B in the town with id N by the town's rule (what
//                                     it can build now, the owner's payment, the built-today mark):
//                                     "built=B resources=R,...", the owner's seven resources after it,
//                                     or "refused REASON" (no-owner, built-today, not-allowed, built,
//                                     requirements, cost); the game saved to OUT when given
//   worldtool hall SAVE --town N      the build menu of the town: "slot=I building=B state=S" for each
//                                     slot, S one of built, buyable, dear, notyet, never
//   worldtool rank SAVE --category C  the kingdom ranking of category C (0..8): "place=K players=P,...
//                                     value=V" for each place from 1 (tied players share a place)
//   worldtool hire SAVE --town N --slot 0|1 [--out OUT]
//                                     the town's owner hires its tavern hero of the slot at the town:
//                                     "hired=ID gold=-2500", or "refused R" with R one of no-owner,
//                                     no-hero, gold, heroes, visitor
//   worldtool campaign FILE [--extract DIR]
//                                     a campaign file (from disk, else from the data set's bitmap
//                                     archives): "number= layout= scenarios= mask-bytes= name=", then
//                                     "name= size= requires=" a scenario record (the scenarios it needs,
//                                     or -); --extract writes each map block to DIR/campNN.map
//   worldtool score --date D,W,M --towns N [--grail] [--conquest] [--difficulty D] [--cheat]
//                                     the score of a won scenario: "days= base= final= percent= title="
//                                     (the title creature's kind and name)
//   worldtool hiscore FILE [--enter SCORE,DAYS,TABLE]
//                                     both high-score tables of FILE (the defaults when it is none), a
//                                     line a row; --enter puts a game in and writes FILE ("row=")
//   worldtool resave IN OUT           reads a saved game and writes it again
//   worldtool invite encode --server N --new 0|1 --name NAME [--password P]
//                                     the "+connect " invitation to the store's game server N;
//                                     invite decode TEXT prints its fields or "no invitation"
//   worldtool netframe --id I [--payload HEX] [--player P] [--machine M] [--to T] --sender USER [--length N]
//                                     the datagram a peer's store client sends for game message I, in hex
//                                     (ardent_store's inject line): the link's update, the session's data
//                                     packet from machine M (2) to T (1), the message signed by player P of
//                                     M; USER a store id in hex or a name ({id:NAME}); --length the
//                                     update's length field; netframe status --left|--joined --position N
//                                     --sender USER the server's player status update
//   worldtool setuprows cycle --heroes N --steps K [--backward] [--taken I]
//                                     the walk of a player row's hero choice over N heroes, the
//                                     person in another row holding entry I: "-1 0 1 2 -1"
//   worldtool viewworld --size N --scale S --width W --center X,Y
//                                     the view-world screen's view of an N x N map at zoom S (7.68, 11.84
//                                     or 16) on a screen W wide around the centre: "cols=C rows=R
//                                     topleft=X,Y offset=X,Y"
//   worldtool puzzle SAVE --player P [--difficulty D]
//                                     the player's uncovered puzzle pieces and the cell its puzzle points
//                                     at (at difficulty D when given): "pieces=K center=X,Y,L" or
//                                     "pieces=K center=none"
//   worldtool puzzle SAVE --player P --bonus K --out OUT
//                                     gives the player K extra puzzle pieces and saves the game to OUT
//   worldtool turns SAVE --days N --out OUT [--computer]
//                                     plays the saved game on for N days, every seat ending its turn at
//                                     once (with --computer the computer seats play theirs first),
//                                     headless, and saves it to OUT; prints the turns and the date
//   worldtool path SAVE --hero H --to X,Y,L [--points P] [--mode M]
//                                     the hero's path to a cell with its points left (or P) in search mode
//                                     M (0): "steps=N cost=C weighted=W", then each step from the first
//   worldtool walk SAVE --hero H --to X,Y,L [--points P] [--out OUT]
//                                     walks the hero there with its points left (or P), headless: "step
//                                     DIR X,Y,L movement=M" a step, then "arrived X,Y,L movement=M",
//                                     "stopped ...", "fought ...", "event ..." or "visit KIND X,Y,L"; the
//                                     game saved to OUT when given
//   worldtool visit SAVE --hero H --at X,Y,L [--computer] [--answers A,...] [--data WORD] [--hidden]
//                   [--out OUT]
//                                     the hero visits the cell's object (the data word set to WORD first),
//                                     headless: "advevent ROW TEXT" (or "box TEXT") for every box shown,
//                                     then "pictures TYPE:SUBTYPE ..." when it shows any, answered from A
//                                     in order (yes, no, first, second, cancel, a number),
//                                     then OK; then what changed as key=value lines; with --hidden a
//                                     battle prints "battle seed=S" and is not won (no battle is fought)
//   worldtool setup MAP --humans N [--seed S]
//                                     the set-up a new game of N people prepares from the map's header
//                                     (MAP found as the game finds it: data/maps/<language> below the
//                                     working folder, or the user folder's pref/maps), its towns drawn at
//                                     seed S (1): "positions= towns= handicaps= flexible= difficulty="
//   worldtool scenarios DIR [--load] [--sort K] [--descending] [--size S]
//                                     the selection's list of the game folder DIR (its data/maps/<language>),
//                                     or with --load of the user folder's saved games, sorted by K (name,
//                                     size, players, victory, loss; name by default), descending when
//                                     asked, only maps of size S when given: "rows=N", then "row=K file=F
//                                     name=NAME size=S players=H/P victory=V loss=L" a row
//   worldtool spells                  the spell table, one line per id 0..79: "ID level=L schools=S
//                                     flags=0xF side=D NAME"
//   worldtool estimate SAVE --hero H (--at X,Y,L | --enemy-hero H2)
//                                     the computer's estimate of hero H's fight against what stands at
//                                     the position or against hero H2: "estimate=V", the simulated
//                                     stacks ("side=A|D slot= kind= count= unit= strength= arrival="),
//                                     each round ("round=N engage=A,B spells=ID,ID totals=A,B") and
//                                     "draws=0"
//   worldtool simbattle SAVE --hero H --at X,Y,L [--seed S] [--out F]
//                                     resolves hero H's battle against what stands at the position
//                                     without the battlefield, the rule generator seeded with S (1):
//                                     "winner=A|D", the survivors ("attacker=", "defender=" as
//                                     kind:count lists), "fled=0|1" and "draws=N"; saved to F when given
//   worldtool aiturn SAVE --player P [--seed S] [--days N] [--out F]
//                                     plays one computer turn of player P headless, the rule generator
//                                     seeded with S (1): "pass hero=H target=X,Y,L value=V", "step DIR
//                                     X,Y,L movement=M", "visit KIND X,Y,L", "fight X,Y,L hero=H won=0|1"
//                                     (by the program's battle simulator), "cast SPELL", "dig X,Y,L",
//                                     "asleep hero=H", then "end draws=N"; with --days the player's turns
//                                     of N days, "day=D" before each after the first, the other seats
//                                     ending theirs at once; saved to F when given
//   worldtool aidest SAVE --hero H [--budget B]
//                                     the computer's destination candidates of hero H within B (1000)
//                                     movement points: "X,Y,L value= cost= score= direct=" each, then
//                                     "chosen=X,Y,L" (or "chosen=none")
//   worldtool aidest SAVE --unexplored X,Y,L --radius R --player P
//                                     the cells player P has not explored around the position, objects
//                                     weighted: "unexplored=N"
//   worldtool aivalue SAVE --hero H (--at X,Y,L | --kind K) [--route-cost C]
//                                     what the object at the position (or the first of kind K, else one
//                                     east of the hero) is worth to hero H reached at C (0) movement
//                                     points: "kind=K value=V cost=C" (the route cost after the rule),
//                                     then the terms summed: "estimate= resources= artifacts="
//   worldtool aiartifact SAVE --hero H --artifact A [--equip]
//                                     artifact A's value: "effects=V hero=V player=V"; with --equip the
//                                     artifact goes into the backpack, the hero re-equips, and the worn
//                                     slots ("worn SLOT=ID") and "backpack=ID,..." are printed
//   worldtool aigame MAP --seed S [--difficulty D] --days N [--out F] [--trace]
//                                     a new game of MAP with every seat the computer's, played headless
//                                     (battles simulated as the program fights them) for at most N days:
//                                     "day=D towns=T heroes=H alive=A" a day, then "winner=P day=D" or
//                                     "winner=none day=N"; with --trace each hero's planning pass before
//                                     the day's line: "trace day=D player=P hero=H at=X,Y,L movement=M"
//                                     and "to=X,Y,L value=V object=K "NAME"" (object=none: an empty
//                                     cell, to explore) or "asleep"; saved to F
//   worldtool aisplit --count C --value V --piece P --free F
//                                     the computer's cut of a stack of C creatures worth V into pieces
//                                     worth P with F free slots: "added=N own=C new=c,..."
//   worldtool aicombat strike --hp H --top-damage T --damage D
//                                     the health a strike of D takes, as the computer's battle measures
//                                     count it, from a stack of H-hit-point creatures whose top one lost T:
//                                     "lost-hp=N"
//   worldtool aicombat balance --sides A,B
//                                     the balance class of two side values: "class=C"
//   worldtool aicombat moraleluck --level A --change B
//                                     the worth of changing a morale or luck level: "value=V"
//   worldtool aicombat retreat --difficulty D --side 0|1 --artifact-value W --experience E
//                                     the share of the battle's strength under which a computer side
//                                     leaves (side 0 the attacker): "threshold=U"
//   worldtool aicombat spellscale --points M --cost K
//                                     the factor a hero's spell-point reserve M puts on a spell of cost
//                                     K: "scale=F"
//   worldtool spellvalue SAVE --hero H [--spell S]
//                                     what hero H's known spells (or spell S, with "learn=" the worth of
//                                     learning it) are worth to its army: "spell=S value=V" each, then
//                                     "best=MASK:V" over every category
//   worldtool texts [--quantity C,...] [--scroll TEXT --spell S]
//                                     the quick views' quantity band of each count ("band=B" a line), and
//                                     the spell scroll's description TEXT naming spell S ("scroll=...")
//   worldtool questlog SAVE --player P
//                                     the quest log of player P in its order: "quest=N artifact=A
//                                     giver=G" for each open quest record N
//   worldtool quests SAVE --player P --open N [--done D] [--visited V] --out OUT
//                                     the saved game with quest records added for player P: N open ones
//                                     (accepted, wanting artifacts 7, 8, ... from givers 0, 1, ...), D
//                                     accepted but done, V only visited; written to OUT
//   worldtool dress SAVE --hero H --backpack N --out OUT
//                                     the saved game with hero H wearing an artifact in every free worn slot
//                                     (the first from 7 that fits it and is not worn yet) and carrying N more
//                                     in its backpack; written to OUT
//   worldtool spellbook SETUP [--side A|D] --mode battle|map|view [--keys K,K] [--expert] [--no-spells]
//                     [--shot OUT.png]
//                                     opens the book of a set-up's hero (the attacker's unless --side D;
//                                     forced expert with --expert; knowing no spell with --no-spells) on
//                                     the sample art, headless, plays the
//                                     keys (support/spellbook_demo.h names them) and prints "tab=T page=P
//                                     slots=..." with the spell ids shown, then "closed=R" when a key
//                                     closed it; saves the screen as PNG. The one set-up is "spells".
//   worldtool split --left L --right R --type N [--src-only] [--dst-only]
//                                     the split dialog's rule headless: a source stack of L, a destination
//                                     of R of the same kind (empty for 0), R typed as N and OK; with
//                                     --src-only (--dst-only) the source's (destination's) army is a
//                                     hero's with that one stack. Prints "left=A right=B"
//   worldtool creature SAVE --hero H --slot S
//                                     the creature window's rows for slot S of hero H in a saved game (in
//                                     the town the hero stands in, when it does): title=, count=, attack=,
//                                     defence=, shots= (shooters), damage=, health=, speed=, morale=,
//                                     luck=, then upgrade= the price in the seven resources or none
//   worldtool newgame MAP [--seed S] [--difficulty D] [--humans MASK] [--bonus B] --out SAVE
//                                     a new game from the map, saved to SAVE; the rule generator is
//                                     seeded with S (1), the game difficulty is D (1), the slots of the
//                                     bits of MASK (1) that a human may play are human seats, every
//                                     player chose the starting bonus B (3, random). Prints the players'
//                                     starting state and the grail.
//   worldtool battle                  the canned battle set-ups, one a line
//   worldtool battle NAME [--pos X,Y[,L]] [--field] [--stacks] [--trace] [--reach SLOT]
//                    [--damage SLOT:SLOT] [--apply SPELL:SLOT[:LEVEL]]... [--chance SPELL:SLOT]...
//                                     sets the battle up at (X, Y, L) (10, 12, 0) and opens it hidden;
//                                     --field prints "seed=N terrain=T background=NAME" and the 11 x 17
//                                     grid (A, D a stack, # blocked, . free; even rows shifted right),
//                                     --stacks a line per stack ("effects=" the active effects in the
//                                     order they were put on, "-" none) and a line per hero
//                                     ("A hero=NAME spellpoints=N"), after the script when one runs;
//                                     --trace every rule draw of
//                                     the set-up as "rand RAW TAG";
//                                     --apply SPELL:SLOT[:LEVEL] (SLOT A0..A20, D0..D20) puts the
//                                     spell's effect on the stack before the first turn as a cast that
//                                     passed its roll (at the caster's own school level unless LEVEL
//                                     0..3 is given); --chance SPELL:SLOT prints "chance SPELL:SLOT
//                                     factor=F chance=C percent=P" for the other side's hero casting;
//                                     --difficulty D the game's difficulty 0..4 (4), at which the
//                                     computer's sides fight;
//                                     --ai-view A0 the computer's view of the stack's side
//                                     ("values=OWN,ENEMY,OWN-ACTIVE,ENEMY-ACTIVE class=C outnumbered=0|1"),
//                                     a line per stack ("A0 rank= target= turns= reach="), the stack's
//                                     danger map ("danger" and 17 values, 11 rows) and "plan action=
//                                     stand= target=";
//                                     --reach A0 a "HEX COST" line per hex the stack
//                                     reaches this turn and "HEX COST attack" per enemy hex it can
//                                     strike or shoot; --damage A0:D0 the estimate "MIN-MAX" of a strike
//                                     (a shot when the attacker can shoot) and its factors, then
//                                     "draws=0": an estimate never draws
//   worldtool netmsg compress --id I --payload N [--fill B]
//                                     builds message I with N payload bytes of B (0 by default) and prints
//                                     "total=T sent=plain|compressed size=S": what the layer sends when it
//                                     is asked to compress, the deflated copy only when it is smaller
//   worldtool session header --type T --length L --to D --from S
//                                     prints the 12 bytes of that session packet header in hex
//   worldtool session feed FILE [--chunk N]
//                                     pushes FILE's bytes into a client session's receive path as if
//                                     its host had sent them (N bytes a read, all at once by default) and
//                                     prints what the session did: its events ("npjn 2", "npms 1"), the
//                                     game messages it handed over ("message SOURCE LENGTH") and its log
//                                     lines
//   worldtool netgame host --port P --players N --save SAVE | netgame join --port P --save SAVE [--leave]
//                                     one machine of a network game over the loopback, set up by hosting
//                                     and joining, the turn at seat 1; a leaving machine goes once the
//                                     game began, the seat before it rolls back to the day it handed over
//                                     and puts the last seat out; prints what each machine did
//   worldtool turntimer --limit MS    a timed network turn of MS on a virtual clock: each announcement of
//                                     its countdown as TIME:ENTRY:VALUE (ms from the start, general text
//                                     line, the number it tells), on one line
//   worldtool lobby version --host A --guest B
//                                     the lobby's version rule both ways: host-admits=0|1 (the host takes
//                                     the guest's hello) guest-stays=0|1 (the guest takes the host's list)
//   worldtool session host --port P --players N | session join --port P --name NAME
//   worldtool session host --store P --players N | session join --store P --name NAME --server ID
//                                     two or more processes joined over TCP on the loopback address: the
//                                     host admits N - 1 players, freezes the session and, once the game
//                                     begins, sends every player a chat line; a player answers it with its
//                                     own; each prints its events and the chat lines it got ("chat 1 TEXT"),
//                                     and the host ends when every answer came (60 s at most); the host
//                                     first prints "port P" (port 0: a free one)
//   worldtool netapply SAVE FILE [--from P] --out OUT
//                                     applies the game messages of FILE (one hex line each, as
//                                     ardent_advmap --net-capture writes them; '#' lines skipped) to the
//                                     saved game through the adventure map's network handler, headless, as
//                                     another machine receives them from seat P's machine (the saved
//                                     game's current player by default, whose machine sent the first line
//                                     from it); prints "applied N" and each refused message's log line,
//                                     then writes OUT
//   worldtool battle NAME --script FILE [--fight] [--rounds N] [--log] [--ai-spells] [--towers] [--hash]
//   [--net-pair]
//                    [--leave A|D:N] [--hero-name A|D:NAME] [--shown [--shots DIR] [--speed 0|1|2]
//                    [--idle MS] [--grid] [--shade] [--highlight]]
//                                     plays the script's lines "A|D ACTION [ARGS]" (wait, defend, skip,
//                                     retreat, surrender [GOLD], move HEX, attack TARGET [FROM], shoot
//                                     TARGET, cast SPELL [TARGET [SECOND]]; a target is a hex or a stack
//                                     like D0) at that side's next turns, the computer player playing
//                                     the rest; stops after the last line unless --fight (to the
//                                     end) or --rounds N (until N rounds are played). --log prints each
//                                     action "N KIND P1 HEX P3", before it each stack a spell, mine or
//                                     fire wall struck "strike SPELL SLOT DAMAGE DEATHS", and ends
//                                     "END winner=W ..." (or "STOP");
//                                     --hash prints "HASH N 0x..." after each action; --net-pair fights
//                                     it on two machines (processes over a socket pair, one a side) with
//                                     the real battle messages and prints "peers agree: N actions" or
//                                     the first difference, then each machine's END line; --ai-spells
//                                     prints every spell the computer weighed before each of its casts
//                                     ("spell=S value=V target=HEX timely=0|1") and "retreat u=U share=S"
//                                     at each of its leave tests that gets as far as the strengths;
//                                     --towers each arrow tower's "tower A3 score=V" per attacking stack
//                                     and its "tower target=SLOT" (-1: no shot); --leave D:N
//                                     makes the defender's machine (A the attacker's) leave after N
//                                     actions; --hero-name gives a side's hero another name (a battle
//                                     never depends on it). --shown runs the battle on the offscreen screen
//                                     with the sample art, dummy audio and a virtual clock, fought by
//                                     automatic combat with every automatic option on; --shots DIR writes
//                                     DIR/roundNN.png at every round's start and DIR/end.png at the end;
//                                     the results window is drawn (DIR/results.png) and its choice printed
//                                     as "results side=S outcome=LINE music=NAME video=KIND";
//                                     --speed sets the battle speed (2 by default); --idle MS lets the
//                                     battlefield stand MS virtual milliseconds before every action, its
//                                     idle animation running; --grid, --shade and --highlight switch on
//                                     the hex grid, the movement shading (which shows for a person's
//                                     choice, so only while placing) and the cursor highlight, which
//                                     the round pictures show over the active stack and its neighbours.
//                                     --cast-input FILE plays a person's spellbook first: "book"
//                                     opens the side to act's spellbook, "key NAME" plays a key of the
//                                     book, "move X Y" / "click X Y" aim at a point of the battle
//                                     screen, "escape" or "right X Y" cancel, "shot NAME" saves the
//                                     screen into the --shots folder; a cast so armed is carried out.
//                                     --input FILE makes side A a person at this machine playing the
//                                     file's lines (hover HEX, click HEX, rclick HEX, key NAME, button
//                                     ID, wait MS, shot NAME into --shots DIR) as input messages, the
//                                     computer playing A once they run out; prints "cursor=M" and
//                                     "status: TEXT" when they change, "box ROW" for a message box
//                                     (answered yes) and "window SLOT ..." for a stack's window.
//                                     --hover-sweep hovers every hex before each of A's actions and
//                                     prints "sweep sweeps=S draws=N": how many sweeps ran and
//                                     the rule draws the pointing made.
//
// The masks of the templates come from "data/z8sprite.lod" below the working folder when there is one
// (or below the folder named by --data DIR), else from the sample data set's masks; the game's tables
// for a new game likewise from "data/z8bitmap.lod" and its English language archive, else from the
// sample data set's tables. A shown battle and the spellbook draw on the sample art written into a
// temporary folder, or, with --data DIR, on a copy of DIR's data set there. Exit code 0 on success, 1 for a
// usage error, 2 when a file can't be read or written (with the reason on standard error).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/creaturevisits.h"
#include "adventure/heromove.h"
#include "adventure/mapbattle.h"
#include "adventure/quest.h"
#include "adventure/rollovertext.h"
#include "adventure/searcharray.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiarmy.h"
#include "ai/aiartifacts.h"
#include "ai/aiartifactvalue.h"
#include "ai/aibattlehooks.h"
#include "ai/aicombattrace.h"
#include "ai/aicombatview.h"
#include "ai/aidestinations.h"
#include "ai/aihire.h"
#include "ai/aikingdom.h"
#include "ai/airetreat.h"
#include "ai/aisimbattle.h"
#include "ai/aiskills.h"
#include "ai/aispellcaster.h"
#include "ai/aispellvalue.h"
#include "ai/aisplit.h"
#include "ai/aitactics.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "base/files.h"
#include "base/gz_stream.h"
#include "base/number_text.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleinput.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/combatresults.h"
#include "combat/combatwindow.h"
#include "combat/resistance.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "frontend/frontendhooks.h"
#include "frontend/lobby.h"
#include "frontend/scenariosetup.h"
#include "frontend/selectionwindow.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamepaths.h"
#include "game/gamestart.h"
#include "game/savegame.h"
#include "game/standin_turns.h"
#include "game/victory.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netcompress.h"
#include "net/netgame.h"
#include "net/netmsg.h"
#include "net/netmsgtable.h"
#include "net/netplay.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "net/socketpeertransport.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/resourcemanager.h"
#include "render/vorlix_namesets.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens/herotexts.h"
#include "screens/puzzlemap.h"
#include "screens/questlog.h"
#include "screens/splitdialog.h"
#include "screens/viewworld.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/battle_input_script.h"
#include "support/battle_script.h"
#include "support/battle_setups.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"
#include "support/sample_tables.h"
#include "support/saved_games.h"
#include "support/session_feed.h"
#include "support/spellbook_demo.h"
#include "support/spells_setup.h"
#include "support/virtual_clock.h"
#include "tool_graphics.h"
#include "town/altar.h"
#include "town/buildings.h"
#include "town/hallwindow.h"
#include "town/hillfort.h"
#include "town/market.h"
#include "town/rankings.h"
#include "town/recruit.h"
#include "town/tavern.h"
#include "town/thievesguild.h"
#include "town/towngate.h"
#include "worldtool_campaign.h"
#include "worldtool_invite.h"
#include "worldtool_netframe.h"
#include "worldtool_scores.h"
#include "worldtool_setuprows.h"

namespace {

// The most days "turns" plays on: far beyond any scenario's end.
constexpr long kMaxTurnDays = 100000;

struct Command {
  const char* name;
  const char* usage;
  int minArgs;
  int maxArgs;
  int (*run)(const std::vector<std::string>& args);
};

int Fail(const std::string& why) {
  fprintf(stderr, "worldtool: %s\n", why.c_str());
  return 2;
}

// A command line the tool cannot run: exit code 1, as for the usage.
int UsageError(const std::string& why) {
  fprintf(stderr, "worldtool: %s\n", why.c_str());
  return 1;
}

// A fresh game state for the readers, with the rule generator at a fixed seed so that every run prints
// the same.
struct ToolGame {
  ToolGame() : owned(std::make_unique<type_game>()), game(*owned) {
    SRand(1);
    gpGame = &game;
    game.ResetForNewGame();
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
  }
  ~ToolGame() { gpGame = nullptr; }
  std::unique_ptr<type_game> owned;
  type_game& game;
};

std::string gDataFolder = ".";
// The folder --data named, absolute (empty without --data): the screens of a shown battle and of the
// spellbook copy its data set instead of writing the sample data set (tool_data.h).
std::string gDataSet;

// Opens the sprite archive for the template masks.
bool OpenMasks() {
  std::string path = JoinPath(JoinPath(gDataFolder, "data"), "z8sprite.lod");
  if (FileExists(path) && gDataSpriteLod.Open(path.c_str()) == 0) return true;
  return OpenSampleMasks();
}

int CommandFixture(const std::vector<std::string>& args) {
  if (args.empty()) {
    for (const std::string& name : MapFixtureNames()) printf("%s\n", name.c_str());
    return 0;
  }
  if (args.size() != 2) return UsageError("fixture takes a name and an output file");
  MapFileSpec spec;
  if (!BuildMapFixture(args[0], spec)) return UsageError("no fixture named " + args[0]);
  std::string error;
  if (!WriteMapFile(args[1], spec, error)) return Fail(error);
  return 0;
}

void PrintHeader(const type_game& game) {
  const type_map_header& h = game.header;
  printf("format_id=%u\nheader_flag=%u\ndifficulty=%u\nplayer_count=%u\nmin_humans=%u\nmax_humans=%u\n",
         h.formatId, h.headerFlag, h.difficulty, h.playerCount, h.minHumans, h.maxHumans);
  printf("map_size=%u\ntwo_levels=%u\nname=%s\ndescription=%s\nteam_count=%u\nteams=", h.mapSize, h.twoLevels,
         h.name.c_str(), h.description.c_str(), h.teamCount);
  for (int i = 0; i < 8; ++i) printf("%s%d", i ? "," : "", h.team[i]);
  printf("\n");
  for (int i = 0; i < 8; ++i) {
    const type_map_player_slot& s = h.slots[i];
    printf("slot%d=human:%u computer:%u value:%d towns:0x%02X free:%u", i, s.humanMayPlay, s.computerMayPlay,
           s.slotValue, s.allowedTowns, s.townChoiceFree);
    if (s.hasMainTown) {
      printf(" main_town:%d,%d,%d", PositionX(s.mainTownPosition), PositionY(s.mainTownPosition),
             PositionLevel(s.mainTownPosition));
    }
    printf(" hero_choice:%u main_hero:%d portrait:%d hero_name:%s\n", s.heroChoice, s.mainHero,
           s.mainHeroPortrait, s.mainHeroName);
  }
  const type_victory_condition& v = game.victory;
  printf(
      "victory=kind:%u standard:%u computer:%u artifact:%d creature:%d count:%d resource:%d amount:%d "
      "town:%d,%d,%d hall:%u castle:%u hero:%d,%d,%d monster:%d,%d,%d\n",
      v.kind, v.standardVictoryAllowed, v.appliesToComputer, v.artifact, v.creatureKind, v.creatureCount,
      v.resource, v.resourceAmount, v.townX, v.townY, v.townLevel, v.hallLevel, v.castleLevel, v.heroX,
      v.heroY, v.heroLevel, v.monsterX, v.monsterY, v.monsterLevel);
  const type_loss_condition& l = game.loss;
  printf("loss=kind:%u town:%d,%d,%d hero:%d,%d,%d days:%u\n", l.kind, l.townX, l.townY, l.townLevel, l.heroX,
         l.heroY, l.heroLevel, l.dayLimit);
  printf("unavailable_heroes=");
  bool first = true;
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    if (game.heroOwners[hero] != HERO_IN_TAVERN) continue;
    printf("%s%d", first ? "" : ",", hero);
    first = false;
  }
  printf("\n");
}

// Whether the file begins as a scenario does: its format id. The game's readers leave that to the scenario
// list; the tool checks it first, so that a file of another kind is named as such rather than failing on
// some field further on.
bool BeginsAsAMap(const std::string& path) {
  gzFile stream = OpenGzRead(path);
  if (!stream) return true;  // the reader says why it does not open
  uint8_t head[4] = {};
  const bool read = gzread(stream, head, sizeof head) == static_cast<int>(sizeof head);
  gzclose(stream);
  const uint32_t formatId = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
  return read && formatId == MAP_FORMAT_ID;
}

// Opens a map file by its path and runs the reader on it.
int ReadMap(const std::string& path, int (*read)(GzReader&)) {
  if (!BeginsAsAMap(path)) return Fail(path + " is not a map file or saved game");
  gzFile stream = OpenGzRead(path);
  if (!stream) return Fail("cannot open " + path);
  GzReader in(stream, path);
  int result = read(in);
  gzclose(stream);
  return result < 0 ? Fail(in.Error()) : 0;
}

int CommandHeader(const std::vector<std::string>& args) {
  ToolGame tool;
  int result = ReadMap(args[0], [](GzReader& in) { return gpGame->header.Read(in); });
  if (result == 0) PrintHeader(tool.game);
  return result;
}

void PrintArmy(const type_army& army) {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (army.kind[i] != -1) printf(" %d:%d", army.kind[i], army.count[i]);
  }
}

void PrintWorld(const type_game& game) {
  const type_map& map = game.map;
  printf("map_size=%u two_levels=%u cells=%zu templates=%zu objects=%zu rumours=%zu\n", map.size,
         map.twoLevels, map.cells.size(), map.templates.size(), map.objects.size(), game.rumours.size());
  for (size_t i = 0; i < map.objects.size(); ++i) {
    const type_map_object& o = map.objects[i];
    const type_map_template& t = map.TemplateOf(o);
    printf("object %zu kind=%d subtype=%d at=%u,%u,%u template=%u data=0x%08X%s\n", i, t.kind, t.subtype, o.x,
           o.y, o.level, o.templateIndex, static_cast<uint32_t>(o.objectData), t.invalid ? " invalid" : "");
  }
  for (size_t i = 0; i < game.dwellings.size(); ++i) {
    const type_dwelling& d = game.dwellings[i];
    printf("dwelling %zu type=%d subtype=%d at=%u,%u,%u owner=%d creatures=%d,%d,%d,%d\n", i, d.objectType,
           d.subtype, d.x, d.y, d.level, d.owner, d.creatures[0], d.creatures[1], d.creatures[2],
           d.creatures[3]);
  }
  for (size_t i = 0; i < game.mines.size(); ++i) {
    const type_mine& m = game.mines[i];
    printf("mine %zu kind=%d owner=%d abandoned=%u at=%u,%u,%u\n", i, m.kind, m.owner, m.abandoned, m.x, m.y,
           m.level);
  }
  for (size_t i = 0; i < game.garrisons.size(); ++i) {
    const type_map_garrison& g = game.garrisons[i];
    printf("garrison %zu owner=%d at=%u,%u,%u army=", i, g.owner, g.x, g.y, g.level);
    PrintArmy(g.army);
    printf("\n");
  }
  for (size_t i = 0; i < game.boats.size(); ++i) {
    const type_boat& b = game.boats[i];
    printf("boat %zu at=%d,%d,%d subtype=%u owner=%d on_map=%u\n", i, b.x, b.y, b.level, b.subtype, b.owner,
           b.onMap);
  }
  for (size_t i = 0; i < game.signs.size(); ++i)
    printf("sign %zu has_text=%u text=%s\n", i, game.signs[i].hasText, game.signs[i].text.c_str());
  for (size_t i = 0; i < map.quests.size(); ++i) {
    const type_quest& q = map.quests[i];
    printf("quest %zu wanted=%d reward=%d value=%d amount=%d done=%u text_set=%u\n", i, q.wantedArtifact,
           q.rewardKind, q.rewardValue, q.rewardAmount, q.done, q.textSet);
  }
  for (size_t i = 0; i < game.mapTowns.size(); ++i) {
    const type_map_town& t = game.mapTowns[i];
    printf("town %zu owner=%d faction=%u name=%s custom=%u fort=%u garrison=", i, t.owner, t.faction, t.name,
           t.customBuildings, t.hasFort);
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      if (t.garrisonKinds[s] != -1) printf(" %d:%d", t.garrisonKinds[s], t.garrisonCounts[s]);
    }
    printf("\n");
  }
  for (int h = 0; h < HERO_COUNT; ++h) {
    const type_map_hero& d = game.mapHeroes[h];
    if (PositionsEqual(d.position, NO_POSITION)) continue;
    printf("hero %d owner=%d at=%d,%d,%d experience=%d name=%s owner_entry=%d\n", h, d.owner,
           PositionX(d.position), PositionY(d.position), PositionLevel(d.position), d.experience, d.name,
           game.heroOwners[h]);
  }
  printf("events=%zu guarded_messages=%zu monster_messages=%zu timed_events=%zu town_events=%zu\n",
         map.events.size(), map.guardedMessages.size(), map.monsterMessages.size(), map.timedEvents.size(),
         map.townEvents.size());
  if (game.grailX >= 0)
    printf("grail at=%d,%d,%d radius=%u\n", game.grailX, game.grailY, game.grailLevel, game.grailRadius);
}

// Whether the file holds a saved game: its stream begins with the saved-game signature.
bool IsSavedGame(const std::string& path) {
  gzFile stream = OpenGzRead(path);
  if (!stream) return false;
  char head[4] = {};
  bool saved = gzread(stream, head, sizeof head) == static_cast<int>(sizeof head) && memcmp(head, "Z8SV", 4) == 0;
  gzclose(stream);
  return saved;
}

// What the kingdoms have from their towns and heroes' screens: every resource, the towns' buildings,
// garrisons and heroes, the heroes' armies, the spells they learnt and what they carry.
void PrintKingdoms(const type_game& game) {
  auto army = [](const type_army& a) {
    std::string text;
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      if (s) text += ",";
      text += a.kind[s] < 0 ? std::string("-") : std::to_string(a.kind[s]) + ":" + std::to_string(a.count[s]);
    }
    return text;
  };
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const type_player& player = game.players[p];
    if (player.heroCount == 0 && player.townCount == 0) continue;
    printf("resources%d", p);
    for (int r = 0; r < 7; ++r) printf("%c%d", r ? ',' : '=', player.resources[r]);
    printf("\n");
  }
  for (size_t i = 0; i < game.towns.size(); ++i) {
    const type_town& town = game.towns[i];
    std::string built;
    for (int b = 0; b < 64; ++b)
      if (town.Built(b)) built += (built.empty() ? "" : ",") + std::to_string(b);
    printf("town %zu owner=%d built=%s garrison=%s garrison_hero=%d visitor=%d\n", i, town.owner,
           built.c_str(), army(town.garrison).c_str(), town.garrisonHero, town.visitingHero);
  }
  // A garrison hero is off the map and out of its player's list, but its army defends the town.
  auto inGarrison = [&game](const type_hero& hero) {
    for (const type_town& town : game.towns)
      if (town.garrisonHero >= 0 && town.garrisonHero == hero.id) return true;
    return false;
  };
  for (const type_hero& hero : game.heroes) {
    if (!hero.onMap && !inGarrison(hero)) continue;
    std::string spells;
    for (int sp = 0; sp < SPELL_COUNT; ++sp)
      if (hero.learnedSpells[sp]) spells += (spells.empty() ? "" : ",") + std::to_string(sp);
    std::string backpack;
    for (const type_artifact_slot& entry : hero.backpack)
      if (entry.id != -1) backpack += (backpack.empty() ? "" : ",") + std::to_string(entry.id);
    // The worn artifacts as slot:artifact, so that a set artifact and a bought spell book show where they are.
    std::string worn;
    for (int w = 0; w < HERO_WORN_SLOTS; ++w)
      if (hero.worn[w].id != -1)
        worn += (worn.empty() ? "" : ",") + std::to_string(w) + ":" + std::to_string(hero.worn[w].id);
    printf("hero_army %d army=%s spells=%s backpack=%s worn=%s\n", hero.id, army(hero.army).c_str(),
           spells.c_str(), backpack.c_str(), worn.c_str());
  }
}

void PrintSavedGame(const type_game& game, const type_saved_globals& globals,
                    const std::vector<type_save_section>& sections) {
  printf("saved_game signature=%.5s version=%u campaign=%d\n", globals.head.signature, globals.head.version,
         globals.inCampaign);
  for (const type_save_section& section : sections) {
    printf("section %s offset=%llu length=%llu\n", section.name.c_str(),
           static_cast<unsigned long long>(section.offset), static_cast<unsigned long long>(section.length));
  }
  printf("scenario=%s map_size=%u two_levels=%u\n", game.header.name.c_str(), game.header.mapSize,
         game.header.twoLevels);
  printf("save_name=%s current_player=%d month=%u week=%u day=%u\n", game.saveName, globals.currentPlayer,
         game.month, game.week, game.day);
  printf("date day=%u week=%u month=%u\n", game.day, game.week, game.month);
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const type_player& player = game.players[p];
    // The first hero and town are what the screens' "first" openers take for the player in turn.
    // The gold stays last on the line: the scripts read it there.
    printf("player%d human_seat=%u eliminated=%u heroes=%d towns=%d first_hero=%d first_town=%d gold=%d\n", p,
           globals.humanSeats[p], game.eliminated[p], player.heroCount, player.townCount,
           player.heroCount > 0 ? static_cast<int>(player.heroes[0]) : -1,
           player.townCount > 0 ? static_cast<int>(player.towns[0]) : -1, player.resources[6]);
  }
  int onMap = 0;
  for (const type_hero& hero : game.heroes) onMap += hero.onMap;
  printf("lists towns=%zu heroes_on_map=%d mines=%zu dwellings=%zu garrisons=%zu boats=%zu signs=%zu "
         "black_markets=%zu rumours=%zu universities=%zu bank_sites=%zu replay_records=%zu\n",
         game.towns.size(), onMap, game.mines.size(), game.dwellings.size(), game.garrisons.size(),
         game.boats.size(), game.signs.size(), game.blackMarkets.size(), game.rumours.size(),
         game.universities.size(), game.bankSites.size(), game.replayRecords.size());
  printf("map templates=%zu objects=%zu events=%zu quests=%zu timed_events=%zu town_events=%zu\n",
         game.map.templates.size(), game.map.objects.size(), game.map.events.size(), game.map.quests.size(),
         game.map.timedEvents.size(), game.map.townEvents.size());
  // What a game played on changes: the heroes on the map, the mines' owners and the objects still standing.
  for (const type_hero& hero : game.heroes) {
    if (!hero.onMap) continue;
    printf("hero_state %d owner=%d at=%d,%d,%d experience=%d level=%d\n", hero.id, hero.owner, hero.x, hero.y,
           hero.level, hero.experience, hero.heroLevel);
  }
  PrintKingdoms(game);
  for (size_t i = 0; i < game.mines.size(); ++i) {
    const type_mine& m = game.mines[i];
    printf("mine %zu kind=%d owner=%d at=%u,%u,%u\n", i, m.kind, m.owner, m.x, m.y, m.level);
  }
  for (size_t i = 0; i < game.map.cells.size(); ++i) {
    const type_map_cell& cell = game.map.cells[i];
    if (cell.objectKind == OBJECT_KIND_NONE || cell.objectKind == OBJECT_KIND_HERO || cell.objectKind == OBJECT_KIND_COAST)
      continue;
    const size_t size = std::max<size_t>(1, game.map.size);
    printf("cell_object kind=%d at=%zu,%zu,%zu\n", cell.objectKind, i % size, i / size % size, i / (size * size));
  }
}

int DumpSavedGame(const std::string& path) {
  ToolGame tool;
  gzFile stream = OpenGzRead(path);
  if (!stream) return Fail("cannot open " + path);
  auto read = std::make_unique<type_game>();
  type_saved_globals globals;
  std::vector<type_save_section> sections;
  std::string error;
  int result = ReadSavedGame(stream, *read, globals, error, &sections);
  gzclose(stream);
  if (result < 0) return Fail(path + ": " + error);
  PrintSavedGame(*read, globals, sections);
  return 0;
}

int CommandDump(const std::vector<std::string>& args) {
  if (IsSavedGame(args[0])) return DumpSavedGame(args[0]);
  ToolGame tool;
  if (!OpenMasks()) return Fail("no masks for the templates");
  int result = ReadMap(args[0], [](GzReader& in) { return gpGame->ReadMapFile(in); });
  gDataSpriteLod.Close();
  if (result == 0) PrintWorld(tool.game);
  return result;
}

// Opens the bitmap archives that hold the game's tables: the data folder's and its English language
// folder's, else the sample data set's tables in both places.
bool OpenTables() {
  vorlix_initLocalizedNameSets();
  std::string data = JoinPath(gDataFolder, "data");
  std::string bitmaps = JoinPath(data, "z8bitmap.lod");
  if (FileExists(bitmaps)) {
    return gDataBitmapLod.Open(bitmaps.c_str()) == 0 &&
           gLocBitmapLod.Open(JoinPath(data, "LOC/EN/z8bitmap.lod").c_str()) == 0;
  }
  std::vector<LodFixtureEntry> entries;
  for (SampleTextTable& table : SampleTextTables()) {
    bool compressed = table.bytes.size() > 4096;
    entries.push_back({table.name, std::move(table.bytes), 2, compressed});
  }
  std::string archive = BuildLodArchive(entries);
  for (LODFile* lod : {&gDataBitmapLod, &gLocBitmapLod}) {
    FILE* file = tmpfile();
    if (!file || fwrite(archive.data(), 1, archive.size(), file) != archive.size() || fflush(file) != 0) {
      if (file) fclose(file);
      return false;
    }
    rewind(file);
    if (lod->OpenStream(file, "sample tables") != 0) return false;
  }
  return true;
}

// The new game written as a saved game.
bool SaveNewGame(const std::string& path, std::string& error) {
  if (WriteSavedGameFile(*gpGame, path, true, error)) return true;
  error = path + ": " + error;
  return false;
}

struct NewGameOptions {
  std::string map;
  std::string out;
  uint32_t seed = 1;
  int difficulty = 1;
  uint32_t humans = 1;
  int bonus = 3;
};

bool ParseNewGame(const std::vector<std::string>& args, NewGameOptions& options) {
  options.map = args[0];
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& name = args[i];
    char* end = nullptr;
    unsigned long value = strtoul(args[i + 1].c_str(), &end, 0);
    bool number = end && *end == '\0' && !args[i + 1].empty();
    if (name == "--out") {
      options.out = args[i + 1];
    } else if (name == "--seed" && number && value <= UINT32_MAX) {
      options.seed = static_cast<uint32_t>(value);
    } else if (name == "--difficulty" && number && value <= 4) {
      options.difficulty = static_cast<int>(value);
    } else if (name == "--humans" && number && value <= 0xFF) {
      options.humans = static_cast<uint32_t>(value);
    } else if (name == "--bonus" && number && value <= 3) {
      options.bonus = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return args.size() % 2 == 1 && !options.out.empty();
}

// What the scenario options would prepare: every slot a human or the computer may play is in the game,
// with the first town type it allows; a slot of the mask that a human may play is a human seat.
void PrepareSetup(type_game& game, const NewGameOptions& options, const std::string& mapName) {
  type_game_setup& setup = game.setup;
  setup.Reset();
  setup.difficulty = static_cast<uint8_t>(options.difficulty);
  strncpy(setup.mapFileName, mapName.c_str(), sizeof setup.mapFileName - 1);
  int seats = 0;
  gLocalPlayerIndex = -1;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_map_player_slot& slot = game.header.slots[i];
    type_player& player = game.players[i];
    bool present = slot.humanMayPlay || slot.computerMayPlay;
    bool human = slot.humanMayPlay && ((options.humans >> i) & 1);
    int town = 0;
    while (town < 8 && !((slot.allowedTowns >> town) & 1)) ++town;
    setup.townChoice[i] = present ? (town < 8 ? town : 0) : -1;
    setup.handicap[i] = present ? 0 : 255;
    setup.humanSeat[i] = static_cast<uint8_t>(human ? seats : present ? 10 : 255);
    player.humanSeat = player.humanControlled = human ? 1 : 0;
    if (human && gLocalPlayerIndex < 0) gLocalPlayerIndex = i;
    seats += human;
    gStartingBonusChoice[i] = options.bonus;
  }
  if (gLocalPlayerIndex < 0) gLocalPlayerIndex = 0;
  setup.humanPlayerCount = static_cast<uint8_t>(seats);
  gHumanPlayerCount = seats;
}

void PrintNewGame(const type_game& game) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_player& p = game.players[i];
    printf("player %d human=%u eliminated=%u heroes=%d towns=%d bonus=%u resources=", i, p.humanSeat,
           game.eliminated[i], p.heroCount, p.townCount, game.setup.startingBonus[i]);
    for (int r = 0; r < 7; ++r) printf("%s%d", r ? "," : "", p.resources[r]);
    printf("\n");
  }
  printf("grail at=%d,%d,%d placed=%u\n", game.grailX, game.grailY, game.grailLevel, game.grailPlaced);
  printf("current_player=%d\n", gCurrentPlayerIndex);
}

// The tables stay loaded while a game is built or played and go with the run, as at the program's exit.
struct TablesKept {
  ~TablesKept() {
    ResourceManager::ReleaseAll();
    for (LODFile* lod : {&gDataBitmapLod, &gLocBitmapLod, &gDataSpriteLod}) lod->Close();
  }
};

int MakeNewGame(ToolGame& tool, const NewGameOptions& options);

int CommandNewGame(const std::vector<std::string>& args) {
  NewGameOptions options;
  if (!ParseNewGame(args, options)) {
    fprintf(stderr,
            "usage: worldtool newgame MAP [--seed S] [--difficulty 0..4] [--humans MASK] [--bonus 0..3] "
            "--out SAVE\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (const int result = MakeNewGame(tool, options)) return result;
  std::string error;
  if (!SaveNewGame(options.out, error)) return Fail(error);
  PrintNewGame(tool.game);
  return 0;
}

// The new game of the options in the tool's game, as the scenario selection starts it: 0, or the
// command's failure code.
int MakeNewGame(ToolGame& tool, const NewGameOptions& options) {
  if (!OpenMasks()) return Fail("no masks for the templates");
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  static std::string gMapPath;
  gMapPath = options.map;
  if (ReadMap(gMapPath, [](GzReader& in) { return gpGame->header.Read(in); }) != 0) return 2;
  SRand(options.seed);
  ResetGameState();
  std::string name = gMapPath.substr(gMapPath.find_last_of('/') + 1);
  PrepareSetup(tool.game, options, name);
  int result = StartNewGameWith(name.c_str(), nullptr, [] {
    gzFile stream = OpenGzRead(gMapPath);
    if (!stream) return -1;
    GzReader in(stream, gMapPath);
    int read = gpGame->ReadMapFile(in);
    if (read < 0) fprintf(stderr, "worldtool: %s\n", in.Error().c_str());
    gzclose(stream);
    return read;
  });
  if (result < 0) return 2;
  SelectFirstHumanPlayer();
  return 0;
}

int CommandMakeSave(const std::vector<std::string>& args) {
  FullGameSpec spec;
  if (args[0] == "campaign") {
    spec.campaign = true;
  } else if (args[0] == "largest") {
    spec.mapSize = MAP_MAX_SIZE;
    spec.listsAtCeilings = true;
  } else if (args[0] != "full") {
    return UsageError("no saved game named " + args[0]);
  }
  ToolGame tool;
  BuildFullGame(tool.game, spec);
  std::string error;
  if (!WriteSavedGameFile(tool.game, args[1], true, error)) return Fail(args[1] + ": " + error);
  return 0;
}

// Reads a saved game into the tool's running game; 0, or the failure's exit code.
int LoadInto(ToolGame& tool, const std::string& path) {
  gzFile stream = OpenGzRead(path);
  if (!stream) return Fail("cannot open " + path);
  std::string error;
  int result = tool.game.ReadGame(stream, &error);
  gzclose(stream);
  return result < 0 ? Fail(path + ": " + error) : 0;
}

// The seats come with the session, not with the player records a saved game is read into: the seats it
// was saved with stand in for it, each played on this machine when `here`.
void SeatSavedPeople(type_game& game, bool here) {
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const uint8_t human = gSavedHumanSeats[p] ? 1 : 0;
    game.players[p].humanSeat = human;
    if (here) game.players[p].humanControlled = human;
  }
}

// A saved game the tool read and changed, written to OUT with the seats it was read with, whatever the
// command did with them for its own work: a game that lost its people would end at once when loaded.
int SaveWithSavedSeats(type_game& game, const std::string& out) {
  SeatSavedPeople(game, false);
  std::string error;
  if (!WriteSavedGameFile(game, out, true, error)) return Fail(out + ": " + error);
  return 0;
}

int CommandLoad(const std::vector<std::string>& args) {
  ToolGame tool;
  int result = LoadInto(tool, args[0]);
  if (result == 0)
    printf("loaded version=%u scenario=%s current_player=%d\n", gSaveHeader.version,
           tool.game.header.name.c_str(), gCurrentPlayerIndex);
  return result;
}

int Usage();

int CommandBuildable(const std::vector<std::string>& args) {
  char* end = nullptr;
  const long id = strtol(args[2].c_str(), &end, 10);
  if (args[1] != "--town" || args[2].empty() || *end || id < 0 || id > 255) return Usage();
  ToolGame tool;
  const int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  type_town* town = tool.game.GetTown(static_cast<int>(id));
  if (!town) return Fail("no town " + args[2] + " in " + args[0]);
  auto list = [](uint64_t set) {
    std::string ids;
    for (int b = 0; b < BUILDING_COUNT; ++b)
      if (set & BuildingBit(b)) ids += (ids.empty() ? "" : ",") + std::to_string(b);
    return ids;
  };
  const uint64_t now = GetBuildableNowSet(*town);
  printf("usable=%s\nbuildable=%s\naffordable=%s\n", list(town->usable).c_str(), list(now).c_str(),
         list(GetPayableSet(*town, now)).c_str());
  return 0;
}

// The town of "--town N" at args[1..2] in the loaded game, null after a usage or lookup failure (the
// answer then in result).
type_town* ToolTownArgument(ToolGame& tool, const std::vector<std::string>& args, int& result) {
  char* end = nullptr;
  const long id = args.size() > 2 ? strtol(args[2].c_str(), &end, 10) : -1;
  if (args.size() < 3 || args[1] != "--town" || args[2].empty() || *end || id < 0 || id > 255) {
    result = Usage();
    return nullptr;
  }
  result = LoadInto(tool, args[0]);
  if (result != 0) return nullptr;
  type_town* town = tool.game.GetTown(static_cast<int>(id));
  if (!town) result = Fail("no town " + args[2] + " in " + args[0]);
  return town;
}

int CommandBuild(const std::vector<std::string>& args) {
  if (args.size() != 5 && args.size() != 7) return Usage();
  if (args[3] != "--building" || (args.size() == 7 && args[5] != "--out")) return Usage();
  char* end = nullptr;
  const long building = strtol(args[4].c_str(), &end, 10);
  if (args[4].empty() || *end || building < 0 || building >= BUILDING_COUNT) return Usage();
  ToolGame tool;
  int result = 0;
  type_town* town = ToolTownArgument(tool, args, result);
  if (!town) return result;
  const int b = static_cast<int>(building);
  const char* reason = nullptr;
  if (town->owner < 0 || town->owner >= MAX_PLAYERS)
    reason = "no-owner";
  else if (town->buildWait != 0)
    reason = "built-today";
  else if (!town->IsBuildingAllowed(b))
    reason = "not-allowed";
  else if (town->Usable(b))
    reason = "built";
  else if (!town->CanBuildNow(b))
    reason = "requirements";
  else if (!town->BuyBuilding(b))
    reason = "cost";
  if (reason) {
    printf("refused %s\n", reason);
    return 0;
  }
  const int32_t* r = tool.game.players[town->owner].resources;
  printf("built=%d resources=%d,%d,%d,%d,%d,%d,%d\n", b, r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
  return args.size() == 7 ? SaveWithSavedSeats(tool.game, args[6]) : 0;
}

int CommandHall(const std::vector<std::string>& args) {
  ToolGame tool;
  int result = 0;
  type_town* town = ToolTownArgument(tool, args, result);
  if (!town) return result;
  // The menu's payer is the player in turn; a game without one pays from the town's owner.
  if (!gpCurrentPlayer && town->owner >= 0 && town->owner < MAX_PLAYERS)
    gpCurrentPlayer = &tool.game.players[town->owner];
  const int faction = std::clamp<int>(town->faction, 0, TOWN_FACTIONS - 1);
  const uint64_t now = GetBuildableNowSet(*town);
  for (int slot = 0; slot < gHallBuildingCounts[faction]; ++slot) {
    const int b = HallSlotBuilding(*town, slot);
    const BuildingDisplayState state =
        GetBuildingDisplayState(*town, b, now, CanAffordBuilding(*town, b) ? BuildingBit(b) : 0);
    const char* name = state == BUILDING_STATE_BUILT      ? "built"
                       : state == BUILDING_STATE_BUYABLE  ? "buyable"
                       : state == BUILDING_STATE_TOO_DEAR ? "dear"
                       : town->CanBuild(b)                ? "notyet"
                                                          : "never";
    printf("slot=%d building=%d state=%s\n", slot, b, name);
  }
  return 0;
}

int CommandResave(const std::vector<std::string>& args) {
  ToolGame tool;
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  return SaveWithSavedSeats(tool.game, args[1]);
}

// Plays a saved game on for a number of days, every seat ending its turn at once (the stand-in for the
// adventure map and the computer player), headless, and saves it.
int EndTurnsWithComputers(type_game& game, int32_t untilDayCount, void (*report)(const char* line) = nullptr);
// The same, the computer's battles fought as the program fights them.
int EndTurnsWithProgramBattles(type_game& game, int32_t untilDayCount);

int CommandTurns(const std::vector<std::string>& given) {
  // --computer: the computer seats play their turns before they end them.
  std::vector<std::string> args = given;
  const auto computerFlag = std::find(args.begin() + 1, args.end(), "--computer");
  const bool computers = computerFlag != args.end();
  if (computers) args.erase(computerFlag);
  std::string out;
  long days = -1;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    char* end = nullptr;
    if (args[i] == "--out") {
      out = args[i + 1];
    } else if (args[i] == "--days") {
      days = strtol(args[i + 1].c_str(), &end, 10);
      if (!end || *end != '\0' || args[i + 1].empty()) days = -1;
    } else {
      days = -1;
      break;
    }
  }
  if (args.size() != 5 || out.empty() || days < 0 || days > kMaxTurnDays) {
    fprintf(stderr, "usage: worldtool turns SAVE --days N --out OUT [--computer]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  SeatSavedPeople(tool.game, true);
  int humans = 0;
  for (const uint32_t seat : gSavedHumanSeats) humans += seat ? 1 : 0;
  gHumanPlayerCount = humans;
  gPrefs.autosave = 0;
  const int32_t until = tool.game.GetDayCount() + static_cast<int32_t>(days);
  const int turns =
      computers ? EndTurnsWithProgramBattles(tool.game, until) : EndTurnsWithStandIn(tool.game, until);
  printf("turns=%d day=%u week=%u month=%u current_player=%d game_over=%d\n", turns, tool.game.day, tool.game.week,
         tool.game.month, gCurrentPlayerIndex, gGameOver);
  std::string error;
  if (!WriteSavedGameFile(tool.game, out, true, error)) return Fail(out + ": " + error);
  return 0;
}

// A whole number of a command's arguments: false for anything else or one outside [low, high].
bool ParseBounded(const std::string& text, long low, long high, long& out) {
  char* end = nullptr;
  out = strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && out >= low && out <= high;
}

// The split dialog's rule for a typed right count: the source a stack of L (slot 0), the destination R of
// the same kind in another army (empty for 0); a side named "only" is a hero's army of that one stack,
// the other holds a second stack elsewhere.
int CommandSplit(const std::vector<std::string>& args) {
  long left = -1, right = -1, typed = -1;
  bool sourceOnly = false, destinationOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (args[i] == "--left" && hasValue) {
      ok = ParseBounded(args[++i], 0, INT32_MAX, left);
    } else if (args[i] == "--right" && hasValue) {
      ok = ParseBounded(args[++i], 0, INT32_MAX, right);
    } else if (args[i] == "--type" && hasValue) {
      ok = ParseBounded(args[++i], 0, INT32_MAX, typed);
    } else if (args[i] == "--src-only") {
      sourceOnly = true;
    } else if (args[i] == "--dst-only") {
      destinationOnly = true;
    } else {
      ok = false;
    }
    if (!ok) left = -1;
  }
  if (left < 1 || right < 0 || typed < 0) return UsageError("split --left L (at least 1) --right R --type N");
  constexpr int kKind = 0, kOtherKind = 2;
  type_army source, destination;
  source.kind[0] = kKind;
  source.count[0] = static_cast<int32_t>(left);
  if (!sourceOnly) source.Add(kOtherKind, 1, 4);
  if (right > 0) destination.Add(kKind, static_cast<int32_t>(right), 0);
  if (!destinationOnly) destination.Add(kOtherKind, 1, 5);
  SplitCounts counts = BeginSplit(source, 0, destination, 0, sourceOnly, destinationOnly);
  TypeSplitCount(counts, true, std::to_string(typed).c_str());
  FinishSplit(counts, kKind, source, 0, destination, 0);
  printf("left=%d right=%d\n", source.count[0], destination.count[0]);
  return 0;
}

// The army-slot form of the creature window for a hero's slot, in the town it stands in (when it does),
// as lines: the rows as the window writes them, the morale and luck values, and the upgrade's price in
// the seven resources (or none).
// The towns the castle gate of the town hero H stands in offers it, as "town=ID" lines in its owner's town
// list order.
int CommandGate(const std::vector<std::string>& args) {
  long hero = -1;
  if (args[1] != "--hero" || !ParseBounded(args[2], 0, HERO_COUNT - 1, hero)) return UsageError("gate SAVE --hero H");
  ToolGame tool;
  if (const int result = LoadInto(tool, args[0])) return result;
  const type_hero& h = tool.game.heroes[static_cast<size_t>(hero)];
  const type_town* town = h.owner >= 0 ? h.GetTownUnderHero() : nullptr;
  if (!town) return Fail("hero " + args[2] + " stands in no town");
  if (!town->Usable(BUILDING_22)) return Fail("town " + std::to_string(town->id) + " has no gate");
  for (int id : CastleGateDestinations(*town, h.owner)) printf("town=%d\n", id);
  return 0;
}

int CommandCreature(const std::vector<std::string>& args) {
  long hero = -1, slot = -1;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero" && ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero)) continue;
    if (args[i] == "--slot" && ParseBounded(args[i + 1], 0, ARMY_SLOTS - 1, slot)) continue;
    hero = -1;
    break;
  }
  if (args.size() != 5 || hero < 0 || slot < 0) return UsageError("creature SAVE --hero H --slot S");
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  const type_hero& h = tool.game.heroes[static_cast<size_t>(hero)];
  const int s = static_cast<int>(slot);
  if (h.army.kind[s] == ARMY_EMPTY) return Fail("hero " + std::to_string(hero) + " has no creatures in slot " + args[4]);
  const type_town* town = h.owner >= 0 ? h.GetTownUnderHero() : nullptr;
  const CreatureWindowFigures f = ArmySlotFigures(h.army, s, &h, town);
  printf("title=%s\ncount=%d\n", f.title.c_str(), f.count);
  printf("attack=%s\n", CreatureRowText(f.attackBase, f.attack).c_str());
  printf("defence=%s\n", CreatureRowText(f.defenceBase, f.defence).c_str());
  if (f.shooter) printf("shots=%s\n", CreatureRowText(f.shotsBase, f.shots).c_str());
  printf("damage=%s\n", CreatureDamageText(f.damageLow, f.damageHigh).c_str());
  printf("health=%s\n", CreatureRowText(f.healthBase, f.health).c_str());
  printf("speed=%s\n", CreatureSpeedText(f.speedBase, f.speed).c_str());
  printf("morale=%d\nluck=%d\n", f.morale, f.luck);
  const int upgrade = ArmySlotUpgradeTarget(h.army.kind[s], town);
  if (upgrade < 0) {
    printf("upgrade=none\n");
    return 0;
  }
  int32_t cost[RESOURCE_COUNT];
  GetCreatureUpgradeCost(h.army.kind[s], f.count, cost);
  printf("upgrade=%d,%d,%d,%d,%d,%d,%d\n", cost[0], cost[1], cost[2], cost[3], cost[4], cost[5], cost[6]);
  return 0;
}

// The marketplace's rates on explicit inputs: "rate=R yields=D max=M". With --offer and --want the resource
// trade (the stock of the offered resource from --stock, seven counts, 0 by default); --artifact-cost with
// --pay the price of an artifact; --sell-artifact with --for what it sells for; --creature-gold with --for
// what a stack of --creatures (1 by default; --only-stack when it is the army's last) sells for.
int CommandMarket(const std::vector<std::string>& args) {
  constexpr const char* kUsage =
      "market --count N (--offer O --want W | --artifact-cost C --pay O | --sell-artifact C --for R | "
      "--creature-gold G --for R [--creatures K] [--only-stack]) [--stock a,b,c,d,e,f,g]";
  long count = -1, offer = -1, want = -1, artifactCost = -1, pay = -1, sellCost = -1, forResource = -1,
       creatureGold = -1, creatures = 1;
  bool onlyStack = false, ok = true;
  int32_t stock[MARKET_RESOURCES] = {};
  for (size_t i = 0; i < args.size() && ok; ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--only-stack") {
      onlyStack = true;
      continue;
    }
    if (!hasValue) {
      ok = false;
      break;
    }
    const std::string& v = args[++i];
    if (a == "--count") ok = ParseBounded(v, 0, 1000, count);
    else if (a == "--offer") ok = ParseBounded(v, 0, MARKET_RESOURCES - 1, offer);
    else if (a == "--want") ok = ParseBounded(v, 0, MARKET_RESOURCES - 1, want);
    else if (a == "--artifact-cost") ok = ParseBounded(v, 0, INT32_MAX, artifactCost);
    else if (a == "--pay") ok = ParseBounded(v, 0, MARKET_RESOURCES - 1, pay);
    else if (a == "--sell-artifact") ok = ParseBounded(v, 0, INT32_MAX, sellCost);
    else if (a == "--for") ok = ParseBounded(v, 0, MARKET_RESOURCES - 1, forResource);
    else if (a == "--creature-gold") ok = ParseBounded(v, 0, INT16_MAX, creatureGold);
    else if (a == "--creatures") ok = ParseBounded(v, 0, INT32_MAX, creatures);
    else if (a == "--stock") {
      size_t start = 0;
      for (int r = 0; r < MARKET_RESOURCES && ok; ++r) {
        const size_t comma = v.find(',', start);
        if ((comma == std::string::npos) != (r == MARKET_RESOURCES - 1)) ok = false;
        long n = 0;
        if (ok) ok = ParseBounded(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                                  INT32_MIN, INT32_MAX, n);
        stock[r] = static_cast<int32_t>(n);
        start = comma + 1;
      }
    } else {
      ok = false;
    }
  }
  const int kinds = (offer >= 0 || want >= 0) + (artifactCost >= 0 || pay >= 0) + (sellCost >= 0) + (creatureGold >= 0);
  if (!ok || count < 0 || kinds != 1) return UsageError(kUsage);
  const int n = static_cast<int>(count);
  MarketRate rate;
  if (offer >= 0 || want >= 0) {
    if (offer < 0 || want < 0) return UsageError(kUsage);
    rate = ResourceTradeRate(static_cast<int>(offer), static_cast<int>(want), n, stock[offer]);
  } else if (artifactCost >= 0 || pay >= 0) {
    if (artifactCost < 0 || pay < 0) return UsageError(kUsage);
    rate = ArtifactBuyPrice(static_cast<int>(pay), static_cast<int32_t>(artifactCost), n, stock[pay]);
  } else if (forResource < 0) {
    return UsageError(kUsage);
  } else if (sellCost >= 0) {
    rate = ArtifactSellPrice(static_cast<int32_t>(sellCost), static_cast<int>(forResource), n);
  } else {
    rate = CreatureSellRate(static_cast<int32_t>(creatureGold), static_cast<int32_t>(creatures), onlyStack,
                            static_cast<int>(forResource), n);
  }
  printf("rate=%d yields=%d max=%d\n", rate.amount, rate.yields, rate.maximum);
  return 0;
}

// The recruitment window's maximum for a player's gold and second resource: "max=M".
int CommandRecruitMax(const std::vector<std::string>& args) {
  long gold = -1, cost = -1, available = -1, secondCost = 0, secondStock = 0;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    bool ok = false;
    if (args[i] == "--gold") ok = ParseBounded(args[i + 1], 0, INT32_MAX, gold);
    if (args[i] == "--cost") ok = ParseBounded(args[i + 1], 1, INT16_MAX, cost);
    if (args[i] == "--available") ok = ParseBounded(args[i + 1], 0, INT16_MAX, available);
    if (args[i] == "--second-cost") ok = ParseBounded(args[i + 1], 0, INT16_MAX, secondCost);
    if (args[i] == "--second-stock") ok = ParseBounded(args[i + 1], 0, INT32_MAX, secondStock);
    if (!ok) gold = -1;
  }
  if (args.size() % 2 || gold < 0 || cost < 1 || available < 0)
    return UsageError(
        "recruitmax --gold G --cost C (at least 1) --available A [--second-cost K --second-stock R]");
  printf("max=%d\n", RecruitMaximum(gold, static_cast<int32_t>(cost), secondStock,
                                    static_cast<int32_t>(secondCost), static_cast<int32_t>(available)));
  return 0;
}

// A hill fort's price for count creatures of a level whose upgrade costs the gold difference more (and a
// second resource difference more, paid in full): "gold=G other=O".
int CommandHillFort(const std::vector<std::string>& args) {
  long level = -1, goldDiff = -1, count = -1, otherDiff = 0;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    bool ok = false;
    if (args[i] == "--level") ok = ParseBounded(args[i + 1], 0, 6, level);
    if (args[i] == "--gold-diff") ok = ParseBounded(args[i + 1], 0, INT16_MAX, goldDiff);
    if (args[i] == "--count") ok = ParseBounded(args[i + 1], 0, INT32_MAX, count);
    if (args[i] == "--other-diff") ok = ParseBounded(args[i + 1], 0, INT16_MAX, otherDiff);
    if (!ok) level = -1;
  }
  if (args.size() % 2 || level < 0 || goldDiff < 0 || count < 0)
    return UsageError("hillfort --level L (0 to 6) --gold-diff D --count K [--other-diff E]");
  int32_t difference[RESOURCE_COUNT] = {};
  difference[RESOURCE_GOLD] = static_cast<int32_t>(goldDiff);
  difference[0] = static_cast<int32_t>(otherDiff);
  int32_t cost[RESOURCE_COUNT];
  HillFortScaleCost(static_cast<int>(level), difference, static_cast<int32_t>(count), cost);
  printf("gold=%d other=%d\n", cost[RESOURCE_GOLD], cost[0]);
  return 0;
}

// The altar's experience for one artifact of a class, or for K creatures of army value V, offered by a
// hero with the learning skill at level S: "experience=X".
int CommandAltar(const std::vector<std::string>& args) {
  long skill = -1, creatures = -1, value = -1;
  int32_t artifactClass = 0;
  bool bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--major" || args[i] == "--minor" || args[i] == "--special") {
      if (artifactClass) bad = true;
      artifactClass = args[i] == "--major"   ? ARTIFACT_CLASS_MAJOR
                      : args[i] == "--minor" ? ARTIFACT_CLASS_MINOR
                                             : ARTIFACT_CLASS_SPECIAL;
    } else if (args[i] == "--skill-level" && hasValue) {
      bad |= !ParseBounded(args[++i], 0, HERO_MAX_SKILL_LEVEL, skill);
    } else if (args[i] == "--creatures" && hasValue) {
      bad |= !ParseBounded(args[++i], 0, INT32_MAX, creatures);
    } else if (args[i] == "--value" && hasValue) {
      bad |= !ParseBounded(args[++i], 0, INT16_MAX, value);
    } else {
      bad = true;
    }
  }
  const bool forCreatures = creatures >= 0 && value >= 0;
  if (bad || skill < 0 || (artifactClass != 0) == forCreatures || ((creatures >= 0) != (value >= 0)))
    return UsageError(
        "altar --major|--minor|--special --skill-level S | altar --creatures K --value V --skill-level S");
  type_hero hero;
  hero.skillLevel[SKILL_LEARNING] = static_cast<int8_t>(skill);
  const int64_t experience = forCreatures
                                 ? SacrificeValueExperience(static_cast<int32_t>(value), creatures, hero)
                                 : SacrificeClassValue(artifactClass, hero);
  printf("experience=%lld\n", static_cast<long long>(experience));
  return 0;
}

// A purchase at a dwelling level 0..6 of a town (the upgraded dwelling when it stands) by the town's owner,
// as the castle window makes it, headless: "bought=", "available=" and the owner's seven "resources=".
int CommandRecruit(const std::vector<std::string>& args) {
  long town = -1, level = -1, amount = -1;
  bool most = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    bool ok = false;
    if (args[i] == "--town" && hasValue)
      ok = ParseBounded(args[++i], 0, 255, town);
    else if (args[i] == "--level" && hasValue)
      ok = ParseBounded(args[++i], 0, 6, level);
    else if (args[i] == "--amount" && hasValue)
      ok = ParseBounded(args[++i], 0, INT32_MAX, amount);
    else if (args[i] == "--max")
      ok = most = true;
    if (!ok) town = -1;
  }
  if (town < 0 || level < 0 || (amount < 0) == !most)
    return UsageError("recruit SAVE --town N --level L (0 to 6) --amount A|--max");
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  type_town* t = tool.game.GetTown(static_cast<int>(town));
  if (!t) return Fail("no town " + std::to_string(town) + " in " + args[0]);
  if (t->owner < 0 || t->owner >= MAX_PLAYERS) return Fail("town " + std::to_string(town) + " has no owner");
  SetCurrentPlayer(t->owner);
  const int l = static_cast<int>(level);
  const int dwelling = t->Usable(BUILDING_UPGRADED_DWELLING_1 + l) ? l + 7 : l;
  if (!t->Usable(BUILDING_DWELLING_1 + dwelling)) return Fail("the town has no dwelling of level " + args[4]);
  auto unit = recruitUnit::recruitUnitForDwelling(*t, dwelling);
  unit->RefreshFigures(-1);
  unit->amount = most ? unit->maximum : std::min<int32_t>(static_cast<int32_t>(amount), unit->maximum);
  const int32_t asked = unit->amount;
  const RecruitOutcome outcome = unit->Purchase();
  const int32_t* r = tool.game.players[t->owner].resources;
  printf("bought=%d\navailable=%d\nresources=%d,%d,%d,%d,%d,%d,%d\n",
         outcome == RecruitOutcome::Bought ? asked : 0, t->recruitPool[dwelling], r[0], r[1], r[2], r[3],
         r[4], r[5], r[6]);
  if (outcome == RecruitOutcome::ArmyFull) printf("refused=army full\n");
  return 0;
}
int CommandSpells(const std::vector<std::string>&) {
  if (!OpenTables() || !LoadSpellTraits()) return Fail("the spell table can't be read");
  for (int id = 0; id < SPELL_TABLE_SIZE; ++id) {
    const type_spell& s = gSpellTable[id];
    printf("%d level=%d schools=%u flags=0x%X side=%d %s\n", id, s.level, s.schools, s.flags, s.targetSide,
           s.name.c_str());
  }
  return 0;
}

// A whole number of the command line; false when the text is not one.
bool ParseWhole(const std::string& text, long& value) {
  char* end = nullptr;
  value = strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

int CommandTexts(const std::vector<std::string>& args) {
  std::string quantities, scroll;
  long spell = -1;
  bool scrollGiven = false, spellGiven = false;
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return UsageError("texts: " + args[i] + " needs a value");
    if (args[i] == "--quantity") {
      quantities = args[i + 1];
    } else if (args[i] == "--scroll") {
      scroll = args[i + 1];
      scrollGiven = true;
    } else if (args[i] == "--spell") {
      if (!ParseWhole(args[i + 1], spell))
        return UsageError("texts: --spell " + args[i + 1] + " is not a number");
      spellGiven = true;
    } else {
      return UsageError("texts: unknown option " + args[i]);
    }
  }
  if (scrollGiven != spellGiven) return UsageError("texts: --scroll and --spell go together");
  for (size_t start = 0; !quantities.empty() && start <= quantities.size();) {
    const size_t comma = quantities.find(',', start);
    const std::string one =
        quantities.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long count = 0;
    if (!ParseWhole(one, count) || count < 0 || count > INT32_MAX)
      return UsageError("texts: --quantity " + one + " is not a count");
    printf("band=%d\n", GetQuantityBand(static_cast<int32_t>(count)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (scrollGiven) {
    if (!OpenTables() || !LoadSpellTraits()) return Fail("the spell table can't be read");
    gArtifactTable[ARTIFACT_SPELL_SCROLL].description.Set(scroll.c_str());
    const int32_t id = spell >= INT32_MIN && spell <= INT32_MAX ? static_cast<int32_t>(spell) : -1;
    printf("scroll=%s\n", GetArtifactDescription({ARTIFACT_SPELL_SCROLL, id}).c_str());
  }
  return 0;
}

int CommandQuestLog(const std::vector<std::string>& args) {
  long player = -1;
  if (args[1] != "--player" || !ParseWhole(args[2], player)) return UsageError("questlog: --player P");
  ToolGame tool;
  if (const int result = LoadInto(tool, args[0])) return result;
  for (const int quest : CollectOpenQuests(tool.game.map.quests, static_cast<int>(player))) {
    const type_quest& q = tool.game.map.quests[static_cast<size_t>(quest)];
    printf("quest=%d artifact=%d giver=%d\n", quest, q.wantedArtifact, q.messageNumber);
  }
  return 0;
}

int CommandQuests(const std::vector<std::string>& args) {
  long player = -1, open = 0, done = 0, visited = 0;
  std::string out;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    long* number = args[i] == "--player"    ? &player
                   : args[i] == "--open"    ? &open
                   : args[i] == "--done"    ? &done
                   : args[i] == "--visited" ? &visited
                                            : nullptr;
    if (args[i] == "--out") {
      out = args[i + 1];
    } else if (!number || !ParseWhole(args[i + 1], *number) || *number < 0 || *number > 1000) {
      return UsageError("quests: " + args[i] + " " + args[i + 1]);
    }
  }
  if (player < 0 || player >= MAX_PLAYERS || out.empty())
    return UsageError("quests: --player P and --out OUT");
  ToolGame tool;
  if (const int result = LoadInto(tool, args[0])) return result;
  const uint8_t bit = static_cast<uint8_t>(1u << player);
  for (long n = 0; n < open + done + visited; ++n) {
    type_quest quest;
    quest.wantedArtifact = static_cast<int32_t>(7 + n % 100);
    quest.rewardKind = QUEST_REWARD_EXPERIENCE;
    quest.rewardValue = 500;
    quest.messageNumber = static_cast<uint8_t>(n % QUEST_MESSAGE_COUNT);
    quest.visitedPlayers = bit;
    quest.acceptedPlayers = n < open + done ? bit : 0;
    quest.done = n >= open && n < open + done ? 1 : 0;
    if (quest.done) quest.completingPlayer = static_cast<uint8_t>(player);
    tool.game.map.quests.push_back(quest);
  }
  return SaveWithSavedSeats(tool.game, out);
}

int CommandDress(const std::vector<std::string>& args) {
  long hero = -1, carried = -1;
  std::string out;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero" && ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero)) continue;
    if (args[i] == "--backpack" && ParseBounded(args[i + 1], 0, HERO_BACKPACK_SIZE, carried)) continue;
    if (args[i] == "--out") {
      out = args[i + 1];
      continue;
    }
    hero = -1;
    break;
  }
  if (args.size() != 7 || hero < 0 || carried < 0 || out.empty())
    return UsageError("dress SAVE --hero H --backpack N --out OUT");
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  type_hero& h = tool.game.heroes[static_cast<size_t>(hero)];
  int next = 7;
  for (int w = 0; w < HERO_WORN_SLOTS; ++w) {
    if (h.worn[w].id != -1) continue;
    for (int a = 7; a < ARTIFACT_COUNT; ++a) {
      if (!ArtifactFitsSlot(a, w) || h.HasArtifact(a)) continue;
      h.EquipArtifact({a, -1}, w);
      break;
    }
  }
  for (long n = 0; n < carried; ++n) {
    while (next < ARTIFACT_COUNT && h.HasArtifact(next)) ++next;
    if (next >= ARTIFACT_COUNT || !h.AddToBackpack({next, -1}, -1)) return Fail("the backpack took no more");
  }
  return SaveWithSavedSeats(tool.game, out);
}

// A hero's army set to the stacks given in order (KIND:COUNT, comma-separated; "-" an empty slot): the
// fixture for the trade screen's cases.
int CommandArmy(const std::vector<std::string>& args) {
  long hero = -1;
  std::string out, slots;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero" && ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero)) continue;
    if (args[i] == "--slots") {
      slots = args[i + 1];
      continue;
    }
    if (args[i] == "--out") {
      out = args[i + 1];
      continue;
    }
    hero = -1;
    break;
  }
  if (args.size() != 7 || hero < 0 || slots.empty() || out.empty())
    return UsageError("army SAVE --hero H --slots KIND:COUNT,... --out OUT");
  type_army army;
  int s = 0;
  for (size_t start = 0; start <= slots.size(); ++s) {
    const size_t comma = std::min(slots.find(',', start), slots.size());
    const std::string stack = slots.substr(start, comma - start);
    start = comma + 1;
    if (s >= ARMY_SLOTS) return UsageError("at most seven stacks");
    if (stack == "-") continue;
    const size_t colon = stack.find(':');
    long kind = -1, count = -1;
    if (colon == std::string::npos || !ParseBounded(stack.substr(0, colon), 0, CREATURE_KIND_COUNT - 1, kind) ||
        !ParseBounded(stack.substr(colon + 1), 1, 32767, count))
      return UsageError("a stack is KIND:COUNT or -, not " + stack);
    army.kind[s] = static_cast<int>(kind);
    army.count[s] = static_cast<int>(count);
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  tool.game.heroes[static_cast<size_t>(hero)].army = army;
  return SaveWithSavedSeats(tool.game, out);
}

int Usage();

// The spells set-up's book played on a started screen.
int PlaySpellbook(int side, int mode, bool expert, bool noSpells, const std::string& keys,
                  const std::string& shot) {
  SpellsSetup setup;
  MakeSpellsSetup(setup);
  if (noSpells) {
    for (uint8_t& known : setup.heroes[side].learnedSpells) known = 0;
    setup.heroes[side].UpdateAvailableSpells();
  }
  type_army* enemy = mode == SPELLBOOK_BATTLE ? &setup.armies[1 - side] : nullptr;
  SpellbookDemo demo(setup.heroes[side], enemy, mode, expert);
  demo.window().DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  int result = 0;
  size_t start = 0;
  while (!keys.empty() && result == 0) {
    const size_t comma = keys.find(',', start);
    const std::string key = keys.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!demo.Play(key)) result = Fail("unknown key " + key);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  printf("%s\n", demo.Summary().c_str());
  for (const SpellbookDemo::Box& box : demo.boxes)
    printf("box mode=%d picture=%d,%d %s\n", box.mode, box.pictureType, box.pictureSubtype, box.text.c_str());
  if (demo.closed) printf("closed=%d\n", demo.result);
  if (!shot.empty() && result == 0) ToolShoot(shot);
  return result;
}

// The book of a set-up's hero on the sample art in a temporary folder, with the screen started headless.
// Runs what on the sample data set (or --data's) with the graphics started headless in a temporary
// folder of its own, a window of the width and 600 high; its answer, or a failure when the screen or the
// data cannot be had.
int OnHeadlessScreen(const char* name, int width, const std::function<int()>& what) {
  std::string pattern = std::string("/tmp/worldtool-") + name + "-XXXXXX";
  std::vector<char> folderTemplate(pattern.begin(), pattern.end());
  folderTemplate.push_back('\0');
  if (!mkdtemp(folderTemplate.data())) return Fail("no temporary folder");
  const std::string folder = folderTemplate.data();
  int result = 0;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ARDENT_HEADLESS", "1", 0);
  vorlix_config.windowWidth = width;
  vorlix_config.windowHeight = 600;
  vorlix_hdFactor = 2;
  if (chdir(folder.c_str()) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0) {
    result = Fail("no headless screen in " + folder);
  } else {
    ToolScreen screen("worldtool", gDataSet);
    result = screen.ok ? what() : Fail("the sample data set can't be read");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

int CommandSpellbook(const std::vector<std::string>& args) {
  if (args[0] != SPELLS_SETUP_NAME) return Fail("unknown set-up " + args[0] + " (the set-ups: spells)");
  int side = 0, mode = -1;
  bool expert = false, noSpells = false;
  std::string keys, shot;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--side" && hasValue && (args[i + 1] == "A" || args[i + 1] == "D")) {
      side = args[++i] == "D" ? 1 : 0;
    } else if (args[i] == "--mode" && hasValue) {
      const std::string& m = args[++i];
      mode = m == "battle" ? SPELLBOOK_BATTLE : m == "map" ? SPELLBOOK_MAP : m == "view" ? SPELLBOOK_VIEW : -1;
      if (mode < 0) return Usage();
    } else if (args[i] == "--keys" && hasValue) {
      keys = args[++i];
    } else if (args[i] == "--shot" && hasValue) {
      shot = std::filesystem::absolute(args[++i]).string();
    } else if (args[i] == "--expert") {
      expert = true;
    } else if (args[i] == "--no-spells") {
      noSpells = true;
    } else {
      return Usage();
    }
  }
  if (mode < 0) return Usage();
  return OnHeadlessScreen("spellbook", 1024, [&] {
    if (!LoadTextTables()) return Fail("the sample data set can't be read");
    return PlaySpellbook(side, mode, expert, noSpells, keys, shot);
  });
}

int Usage();

void PrintBattleField(const combatManager& manager) {
  for (int row = 0; row < COMBAT_ROWS; ++row) {
    std::string line = row % 2 == 0 ? " " : "";
    for (int column = 0; column < COMBAT_COLUMNS; ++column) {
      const type_combat_hex& hex = manager.hexes[row * COMBAT_COLUMNS + column];
      line += hex.occupantSide == 0 ? 'A' : hex.occupantSide == 1 ? 'D' : (hex.flags & HEX_BLOCKED) ? '#' : '.';
    }
    printf("%s\n", line.c_str());
  }
}

void PrintBattleStacks(const combatManager& manager) {
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int s = 0; s < manager.stackCount[side]; ++s) {
      const type_battle_stack& stack = manager.stacks[side][s];
      std::string effects;
      for (int id : stack.effectList) effects += (effects.empty() ? "" : ",") + std::to_string(id);
      printf("%c%d kind=%d count=%d hex=%d att=%d def=%d speed=%d effects=%s\n", side == 0 ? 'A' : 'D', s,
             stack.kind, stack.count, stack.hex, stack.creature.attack, stack.creature.defence,
             stack.creature.speed, effects.empty() ? "-" : effects.c_str());
    }
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (const type_hero* hero = manager.heroes[side])
      printf("%c hero=%s spellpoints=%d\n", side == 0 ? 'A' : 'D', hero->name, hero->spellPoints);
  }
}

void PrintDraw(int value) {
  printf("rand %d %s\n", value, gBattleDrawTag);
}

int gEstimateDraws = 0;
void CountEstimateDraw(int) {
  ++gEstimateDraws;
}

// "A0" or "D12": a placed stack of the running battle, or null.
type_battle_stack* ParseBattleSlot(combatManager& manager, const std::string& text) {
  int side = 0, slot = -1;
  if (!ParseBattleStackName(text, side, slot) || slot >= manager.stackCount[side]) return nullptr;
  return &manager.stacks[side][slot];
}

// The computer's view of the stack's side, every stack's notes, and for the stack its danger map (11 rows
// of 17, even rows shifted right) and the action it would choose now.
void PrintAIView(combatManager& manager, type_battle_stack& stack) {
  const int side = stack.side;
  manager.activeSide = side;
  manager.activeSlot = stack.slot;
  manager.sideToAct = side;
  type_AI_battle_view view(manager, side);
  printf("values=%d,%d,%d,%d class=%d outnumbered=%d\n", view.ownValue, view.enemyValue, view.ownActive,
         view.enemyActive, view.balanceClass, view.outnumbered ? 1 : 0);
  AIComputeTurnOrder(manager, nullptr);
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    type_AI_battle_view sideView(manager, s);
    AIRecordThreats(manager, s, nullptr, false, sideView);
  }
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    for (type_battle_stack& st : manager.stacks[s]) {
      if (st.kind < 0 || st.count <= 0 || st.IsGone()) continue;
      std::string target = "-";
      if (st.nearestThreat.side >= 0)
        target = std::string(st.nearestThreat.side == 0 ? "A" : "D") + std::to_string(st.nearestThreat.slot);
      printf("%c%d rank=%d target=%s turns=%d reach=0x%x\n", s == 0 ? 'A' : 'D', st.slot, AITurnRank(st),
             target.c_str(), st.nearestThreat.side >= 0 ? st.GetTurnsToReachThreat() : 0, st.reachMask);
    }
  }
  type_AI_danger_map danger{};
  AIComputeTurnOrder(manager, nullptr);
  AIRecordThreats(manager, side, &stack, true, view);
  AIBuildDangerMap(manager, stack, danger, view);
  for (int row = 0; row < COMBAT_ROWS; ++row) {
    std::string line = row % 2 == 0 ? "  " : "";
    for (int column = 0; column < COMBAT_COLUMNS; ++column) {
      char cell[16];
      const int value = danger[static_cast<size_t>(row * COMBAT_COLUMNS + column)];
      snprintf(cell, sizeof cell, "%4d", std::clamp(value, -999, 9999));
      line += cell;
    }
    printf("danger %s\n", line.c_str());
  }
  manager.SetPendingAction(BATTLE_ACTION_NONE, -1, -1, -1);
  AIStackAction(manager, side);
  printf("plan action=%s stand=%d target=%d\n", BattleActionName(manager.pendingAction),
         manager.actionParameters[0], manager.actionParameters[1]);
}

void PrintReach(combatManager& manager, type_battle_stack& stack) {
  searchArray search;
  searchArray* saved = gpSearchArray;
  gpSearchArray = &search;
  search.MarkReachableHexes(&stack, stack.GetControllingSide(), stack.GetSpeed(), manager.tacticsPhase != 0, -1);
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (!manager.hexes[h].reachable) continue;
    const type_search_cell* cell = search.GetCell(static_cast<size_t>(h));
    const bool attack = manager.hexes[h].occupantSide >= 0 && manager.hexes[h].occupantSide != stack.side;
    printf("%d %d%s\n", h, cell ? cell->cost : 0, attack ? " attack" : "");
  }
  gpSearchArray = saved;
}

void PrintDamageEstimate(const combatManager& manager, const type_battle_stack& attacker,
                         const type_battle_stack& target) {
  gEstimateDraws = 0;
  gRandom.SetDrawObserver(CountEstimateDraw);
  const bool engaged = manager.IsEnemyAdjacentToHex(attacker, attacker.hex, nullptr);
  const bool ranged = attacker.IsShooter() && attacker.creature.shots > 0 && !engaged;
  const int64_t n = attacker.count;
  auto raw = [&](int64_t perCreature) {
    return static_cast<int>(std::min<int64_t>(n * perCreature, std::numeric_limits<int>::max()));
  };
  const double base = attacker.GetBaseDamage();
  const bool fixed = attacker.HasEffect(41) || attacker.HasEffect(42);
  const int low = fixed ? raw(static_cast<int64_t>(base)) : raw(attacker.creature.damageLow);
  const int high = fixed ? raw(static_cast<int64_t>(base)) : raw(attacker.creature.damageHigh);
  const int min = attacker.ComputeAttackDamage(&target, low, ranged, true, 0, nullptr);
  const int max = attacker.ComputeAttackDamage(&target, high, ranged, true, 0, nullptr);
  printf("%d-%d\n", min, max);
  printf("ranged=%d attack=%d defence=%d bonus=%d factor=%.3f received=%.3f\n", ranged ? 1 : 0,
         attacker.GetAttack(&target, ranged), target.GetDamageDefence(&attacker, ranged),
         attacker.ModifyDamage(low, ranged, &target, true, 0), attacker.GetDamageFactor(&target, ranged),
         target.GetDamageReceivedFactor(ranged));
  gRandom.SetDrawObserver(nullptr);
  printf("draws=%d\n", gEstimateDraws);
}

// SPELL:SLOT[:LEVEL] of --apply (with a level) and --chance (without).
struct BattleSpellArg {
  int spell = -1;
  std::string stack;
  int side = 0;
  int slot = 0;
  int level = -1;
};

bool ParseBattleSpellArg(const std::string& text, bool levelAllowed, BattleSpellArg& out) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  char* end = nullptr;
  const long spell = strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + colon || colon == 0 || spell < 0 || spell >= SPELL_TABLE_SIZE) return false;
  std::string rest = text.substr(colon + 1);
  const size_t second = rest.find(':');
  if (second != std::string::npos) {
    if (!levelAllowed) return false;
    const std::string level = rest.substr(second + 1);
    if (level.size() != 1 || level[0] < '0' || level[0] > '3') return false;
    out.level = level[0] - '0';
    rest = rest.substr(0, second);
  }
  out.spell = static_cast<int>(spell);
  out.stack = rest;
  return ParseBattleStackName(rest, out.side, out.slot);
}

// Where a shown battle's pictures go (empty: none); the round-start hook writes one a round.
std::string gShownBattleShots;

void ShootRoundStart(int round) {
  if (gShownBattleShots.empty() || !gpCombatManager) return;
  // The first round starts while the opening battle is still held black: the picture comes up first.
  if (gpWindowManager && gpWindowManager->screenHeld) gpWindowManager->FadeScreen(0, 0, false);
  if (const type_battle_stack* active = gpCombatManager->GetActiveStack(); active && IsHexOnField(active->hex)) {
    // Where a cursor over the active stack would point: its hex and the ring around it.
    std::vector<int> area = {active->hex};
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      const int h = GetHexNeighbour(active->hex, d);
      if (h >= 0) area.push_back(h);
    }
    gpCombatManager->ShowCursorShadow(round, area);
  }
  gpCombatManager->DrawBattlefield(true, false, false, 0, true, false);
  char name[32];
  snprintf(name, sizeof name, "/round%02d.png", round);
  ToolShoot(gShownBattleShots + name);
}

// The results window of a shown battle: drawn over the field and saved as DIR/results.png, with the
// outcome it chose printed; closed at once instead of waiting for OK.
void ShootResults(int viewingSide, int64_t experience, int /*timeout*/) {
  combatManager* m = gpCombatManager;
  if (!m || !gpWindowManager) return;
  const int winner = m->winner == 0 || m->winner == 1 ? m->winner : -1;
  TCombatResultsWindow results(m->heroes[0], m->heroes[1], viewingSide, winner, m->town != nullptr, experience);
  gpWindowManager->AddWindow(&results, -1);
  if (!gShownBattleShots.empty()) ToolShoot(gShownBattleShots + "/results.png");
  printf("results side=%d outcome=%d music=%s video=%d\n", viewingSide, results.outcome.line,
         OutcomeMusicName(gCombatOutcomeMusic), gCombatOutcomeVideo);
  gpWindowManager->RemoveWindow(&results);
}

// The offscreen screen of a shown battle in a temporary folder with the sample art, the combat screen's
// hooks and buffers, and a virtual clock; all put back when it goes.
class ShownBattleScreen {
 public:
  ShownBattleScreen() {
    char folderTemplate[] = "/tmp/worldtool-battle-XXXXXX";
    if (!mkdtemp(folderTemplate)) return;
    folder_ = folderTemplate;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ARDENT_HEADLESS", "1", 0);
    // The battle's screen may save the person's settings (a spell's aiming switches the movement shading
    // off and back): the tool's settings go to a user folder of its own, never over the person's.
    if (const char* documents = getenv("XDG_DOCUMENTS_DIR")) savedDocuments_ = documents;
    hadDocuments_ = getenv("XDG_DOCUMENTS_DIR") != nullptr;
    setenv("XDG_DOCUMENTS_DIR", (folder_ + "/Documents").c_str(), 1);
    vorlix_config.windowWidth = 1024;
    vorlix_config.windowHeight = 600;
    vorlix_hdFactor = 2;
    if (chdir(folder_.c_str()) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0) return;
    screen_ = std::make_unique<ToolScreen>("worldtool", gDataSet);
    if (!screen_->ok) return;
    saved_ = gCombatHooks;
    InstallCombatScreenHooks();
    gCombatHooks.roundStarted = ShootRoundStart;
    gCombatHooks.showResults = ShootResults;
    ok = true;
  }
  ~ShownBattleScreen() {
    if (ok) gCombatHooks = saved_;
    screen_.reset();
    if (!folder_.empty()) {
      if (hadDocuments_) {
        setenv("XDG_DOCUMENTS_DIR", savedDocuments_.c_str(), 1);
      } else {
        unsetenv("XDG_DOCUMENTS_DIR");
      }
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ShownBattleScreen(const ShownBattleScreen&) = delete;
  ShownBattleScreen& operator=(const ShownBattleScreen&) = delete;

  bool ok = false;

 private:
  std::string folder_;
  std::string savedDocuments_;
  bool hadDocuments_ = false;
  VirtualClock clock_;
  std::unique_ptr<ToolScreen> screen_;
  CombatHooks saved_;
};

// A person's input to a shown battle, read from a file: "book" opens the side to act's book (the spell
// button), "key NAME" plays a key of the book (support/spellbook_demo.h), "move X Y" and "click X Y"
// point and click at a point of the 800 x 600 battle screen while a spell is aimed, "escape" and
// "right X Y" cancel the aiming, "shot NAME" saves the screen as NAME in the pictures' folder. A cast
// that the book and the aiming arm is carried out as the action of the stack whose turn it is.
struct BattleInputRun {
  std::vector<std::string> lines;
  size_t next = 0;
  std::string shots;
  std::string error;
};
BattleInputRun* gBattleInput = nullptr;

// The next line when its first word is one of the words; empty otherwise.
std::vector<std::string> TakeInputLine(std::initializer_list<const char*> words) {
  if (!gBattleInput || gBattleInput->next >= gBattleInput->lines.size()) return {};
  std::istringstream in(gBattleInput->lines[gBattleInput->next]);
  std::vector<std::string> parts;
  for (std::string part; in >> part;) parts.push_back(part);
  if (parts.empty()) {
    ++gBattleInput->next;
    return TakeInputLine(words);
  }
  for (const char* word : words) {
    if (parts[0] == word) {
      ++gBattleInput->next;
      return parts;
    }
  }
  return {};
}

void InputShot(const std::string& name) {
  if (!gBattleInput || gBattleInput->shots.empty()) return;
  ToolShoot(gBattleInput->shots + "/" + name + ".png");
}

int32_t InputSpellbook(type_hero& hero, const type_army* enemy, bool forcedExpert) {
  SpellbookDemo demo(hero, enemy, SPELLBOOK_BATTLE, forcedExpert);
  demo.window().DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  for (auto line = TakeInputLine({"key", "shot"}); !line.empty() && !demo.closed;
       line = TakeInputLine({"key", "shot"})) {
    if (line.size() != 2) {
      gBattleInput->error = "a key or shot line without its one argument";
    } else if (line[0] == "shot") {
      InputShot(line[1]);
    } else if (!demo.Play(line[1])) {
      gBattleInput->error = "unknown key " + line[1];
    }
  }
  printf("book %s\n", demo.Summary().c_str());
  return demo.closed ? demo.result : SPELLBOOK_NO_CHOICE;
}

void InputAimingStep(int (*handler)(int hex, int input)) {
  for (auto line = TakeInputLine({"move", "click", "escape", "right", "shot"}); !line.empty();
       line = TakeInputLine({"move", "click", "escape", "right", "shot"})) {
    if (line[0] == "shot" && line.size() == 2) {
      gpCombatManager->DrawBattlefield(true, false, false, 0, true, false);
      InputShot(line[1]);
      continue;
    }
    if (line[0] == "escape" || line[0] == "right") {
      handler(-1, AIM_CANCEL);
      return;
    }
    int x = 0, y = 0;
    if (line.size() != 3 || sscanf(line[1].c_str(), "%d", &x) != 1 || sscanf(line[2].c_str(), "%d", &y) != 1) {
      gBattleInput->error = "a move or click without its point";
      break;
    }
    const int hex = GetHexAtScreenPoint(x, y);
    if (handler(hex, line[0] == "click" ? AIM_CLICK : AIM_MOVE) == 2) return;
  }
  handler(-1, AIM_CANCEL);
}

int PlayBattleInput(combatManager& manager, BattleInputRun& run) {
  gBattleInput = &run;
  const SpellCastHooks saved = gSpellCastHooks;
  gSpellCastHooks.runSpellbook = InputSpellbook;
  gSpellCastHooks.runAimingStep = InputAimingStep;
  while (run.next < run.lines.size() && run.error.empty()) {
    if (!TakeInputLine({"book"}).empty()) {
      OnSpellButton();
      manager.DrawBattlefield(true, false, false, 0, true, false);
      if (manager.pendingAction == BATTLE_ACTION_CAST) {
        printf("cast %d %d %d\n", manager.actionParameters[0], manager.actionParameters[1], manager.actionParameters[2]);
        EventMessage msg{};
        manager.ExecuteAction(msg);
      } else {
        printf("no cast\n");
      }
    } else if (auto shot = TakeInputLine({"shot"}); shot.size() == 2) {
      manager.DrawBattlefield(true, false, false, 0, true, false);
      InputShot(shot[1]);
    } else {
      run.error = "line " + std::to_string(run.next + 1) + ": " + run.lines[run.next];
    }
  }
  gSpellCastHooks = saved;
  gBattleInput = nullptr;
  return run.error.empty() ? 0 : Fail("input: " + run.error);
}

// The computer player's battle notes as the tool prints them (--ai-spells, --towers).
void PrintSpellCandidate(int spell, int value, int targetHex, bool timely) {
  printf("spell=%d value=%d target=%d timely=%d\n", spell, value, targetHex, timely ? 1 : 0);
}
void PrintRetreatTest(float threshold, float share) {
  printf("retreat u=%g share=%g\n", static_cast<double>(threshold), static_cast<double>(share));
}
void PrintTowerScore(int slot, int score) {
  printf("tower A%d score=%d\n", slot, score);
}
void PrintTowerTarget(int slot) {
  printf("tower target=%d\n", slot);
}
struct AICombatTraceBack {
  ~AICombatTraceBack() { gAICombatTrace = {}; }
};

int CommandBattle(const std::vector<std::string>& args) {
  if (args.empty()) {
    for (const std::string& name : BattleSetupNames()) printf("%s\n", name.c_str());
    return 0;
  }
  int x = BATTLE_SETUP_X, y = BATTLE_SETUP_Y, level = 0;
  bool field = false, stacks = false, trace = false;
  std::string reach, damage, aiView;
  int difficulty = 4;
  std::vector<BattleSpellArg> applies, chances;
  std::string scriptFile;
  BattleRunOptions run;
  bool netPair = false;
  int leaver = -1;
  int renamedSide = -1;
  std::string heroName;
  bool shown = false;
  std::string shotsDir;
  std::string inputFile;
  std::string castInputFile;
  bool hoverSweep = false;
  int speed = -1;
  bool grid = false, shade = false, highlight = false;
  bool aiSpells = false, towers = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--hero-name" && i + 1 < args.size()) {
      const std::string& named = args[++i];
      if (named.size() < 3 || (named[0] != 'A' && named[0] != 'D') || named[1] != ':' ||
          named.size() - 2 >= HERO_NAME_SIZE)
        return Usage();
      renamedSide = named[0] == 'A' ? 0 : 1;
      heroName = named.substr(2);
    } else if (args[i] == "--reach" && i + 1 < args.size()) {
      reach = args[++i];
    } else if (args[i] == "--ai-view" && i + 1 < args.size()) {
      aiView = args[++i];
    } else if (args[i] == "--difficulty" && i + 1 < args.size()) {
      long d = 0;
      if (!ParseBounded(args[++i], 0, 4, d)) return Usage();
      difficulty = static_cast<int>(d);
    } else if (args[i] == "--damage" && i + 1 < args.size()) {
      damage = args[++i];
    } else if ((args[i] == "--apply" || args[i] == "--chance") && i + 1 < args.size()) {
      BattleSpellArg spell;
      const bool apply = args[i] == "--apply";
      if (!ParseBattleSpellArg(args[++i], apply, spell)) return Usage();
      (apply ? applies : chances).push_back(spell);
    } else if (args[i] == "--script" && i + 1 < args.size()) {
      scriptFile = args[++i];
    } else if (args[i] == "--rounds" && i + 1 < args.size()) {
      char* end = nullptr;
      const long n = strtol(args[++i].c_str(), &end, 10);
      if (*end || n < 0 || n > 1000) return Usage();
      run.rounds = static_cast<int>(n);
    } else if (args[i] == "--leave" && i + 1 < args.size()) {
      const std::string& leave = args[++i];
      char* end = nullptr;
      const long n = leave.size() > 2 && leave[1] == ':' ? strtol(leave.c_str() + 2, &end, 10) : -1;
      if ((leave[0] != 'A' && leave[0] != 'D') || n < 0 || n > 100000 || (end && *end)) return Usage();
      leaver = leave[0] == 'A' ? 0 : 1;
      run.leaveAfter = static_cast<int>(n);
    } else if (args[i] == "--fight") {
      run.fight = true;
    } else if (args[i] == "--shown") {
      shown = true;
    } else if (args[i] == "--input" && i + 1 < args.size()) {
      inputFile = args[++i];
    } else if (args[i] == "--hover-sweep") {
      hoverSweep = true;
    } else if (args[i] == "--shots" && i + 1 < args.size()) {
      shotsDir = std::filesystem::absolute(args[++i]).string();
    } else if (args[i] == "--cast-input" && i + 1 < args.size()) {
      castInputFile = std::filesystem::absolute(args[++i]).string();
    } else if (args[i] == "--speed" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v.size() != 1 || v[0] < '0' || v[0] > '2') return Usage();
      speed = v[0] - '0';
    } else if (args[i] == "--idle" && i + 1 < args.size()) {
      char* end = nullptr;
      const long ms = strtol(args[++i].c_str(), &end, 10);
      if (*end || ms < 0 || ms > 600000) return Usage();
      run.idleMs = static_cast<int>(ms);
    } else if (args[i] == "--grid") {
      grid = true;
    } else if (args[i] == "--shade") {
      shade = true;
    } else if (args[i] == "--highlight") {
      highlight = true;
    } else if (args[i] == "--log") {
      run.log = true;
    } else if (args[i] == "--ai-spells") {
      aiSpells = true;
    } else if (args[i] == "--towers") {
      towers = true;
    } else if (args[i] == "--hash") {
      run.hash = true;
    } else if (args[i] == "--net-pair") {
      netPair = true;
    } else if (args[i] == "--field") {
      field = true;
    } else if (args[i] == "--stacks") {
      stacks = true;
    } else if (args[i] == "--trace") {
      trace = true;
    } else if (args[i] == "--pos" && i + 1 < args.size()) {
      int read = sscanf(args[++i].c_str(), "%d,%d,%d", &x, &y, &level);
      if (read < 2 || x < 0 || y < 0 || level < 0 || level > 1) return Usage();
    } else {
      return Usage();
    }
  }
  std::vector<BattleScriptLine> script;
  if ((!inputFile.empty() || hoverSweep) && !shown) return Usage();
  std::vector<BattleInputLine> input;
  if (!inputFile.empty()) {
    std::string text, error;
    if (!ReadFileBounded(inputFile, 1 << 20, text)) return Fail("can't read " + inputFile);
    if (!ParseBattleInputScript(text, input, error)) return Fail(inputFile + ": " + error);
    // The person's battle goes on to its end unless rounds are asked for.
    if (run.rounds < 0) run.fight = true;
  }
  const bool scripted = !scriptFile.empty() || netPair || run.fight || run.rounds >= 0 || hoverSweep;
  if (!scriptFile.empty()) {
    std::string text, error;
    if (!ReadFileBounded(scriptFile, 1 << 20, text)) return Fail("can't read " + scriptFile);
    if (!ParseBattleScript(text, script, error)) return Fail(scriptFile + ": " + error);
  }
  if (netPair && (x != BATTLE_SETUP_X || y != BATTLE_SETUP_Y || level != 0 || !applies.empty())) return Usage();
  if (leaver >= 0 && !netPair) return Usage();
  if (renamedSide >= 0 && netPair) return Usage();
  if ((!shotsDir.empty() || speed >= 0 || run.idleMs > 0 || grid || shade || highlight || !castInputFile.empty()) &&
      !shown)
    return Usage();
  BattleInputRun castInput;
  if (!castInputFile.empty()) {
    std::string text;
    if (!ReadFileBounded(castInputFile, 1 << 20, text)) return Fail("can't read " + castInputFile);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] != '#') castInput.lines.push_back(line);
    }
    castInput.shots = shotsDir;
  }
  if (shown && netPair) return Usage();
  // A shown battle runs on the offscreen screen with the sample art, on a virtual clock: its waits move
  // the clock instead of taking the time.
  // The tables' keeper goes after the screen: the screen's managers give their sprites back first.
  ToolGame tool;
  TablesKept kept;
  std::unique_ptr<ShownBattleScreen> screen;
  if (shown) {
    screen = std::make_unique<ShownBattleScreen>();
    if (!screen->ok) return Fail("no headless screen for the battle");
    if (!shotsDir.empty()) std::filesystem::create_directories(shotsDir);
  }
  if (!(shown || OpenTables()) || !LoadTextTables()) return Fail("the game's tables can't be read");
  auto manager = std::make_unique<combatManager>();
  gpCombatManager = manager.get();
  gPrefs.quickCombat = shown ? 0 : 1;
  if (shown) {
    // The battlefield's save-under buffers belong to the manager: made once it is in place.
    CreateCombatScreenBuffers();
    gPrefs.battleSpeed = speed < 0 ? 2 : speed;
    for (int32_t& option : gPrefs.autoCombat) option = 1;
    gPrefs.battleDisplay[0] = grid ? 1 : 0;
    gPrefs.battleDisplay[1] = highlight ? 1 : 0;
    gPrefs.battleDisplay[2] = shade ? 1 : 0;
    gShownBattleShots = shotsDir;
  }
  // The battle's moves search the field as the game's do.
  searchArray search;
  searchArray* savedSearch = gpSearchArray;
  struct SearchBack {
    searchArray* saved;
    ~SearchBack() { gpSearchArray = saved; }
  } searchBack{savedSearch};
  gpSearchArray = &search;
  if (netPair) {
    const int code = RunBattleNetPair(args[0], script, run, leaver, stdout);
    gpCombatManager = nullptr;
    return code;
  }
  // The computer's sides play at the difficulty asked for; at the top one by default, which is the full
  // strength that the automatic combat of the network pair's human seats plays at.
  gpGame->setup.difficulty = static_cast<uint8_t>(difficulty);
  const char* background = PrepareBattleSetup(args[0], x, y, level);
  if (!background) {
    gpCombatManager = nullptr;
    return Fail("no battle set-up " + args[0] + " at that position");
  }
  if (renamedSide >= 0) {
    type_hero* hero = manager->heroes[renamedSide];
    if (!hero) {
      gpCombatManager = nullptr;
      return Fail("no hero on that side of " + args[0]);
    }
    snprintf(hero->name, sizeof hero->name, "%s", heroName.c_str());
  }
  if (field) printf("seed=%u terrain=%d background=%s\n", manager->seed, manager->terrain, background);
  // The shown battle fights by itself: automatic combat with every automatic option on; with input
  // (or the hover sweep) side A is a person at this machine from the battle's opening on, so that its
  // first turn and its tactics placement are a person's.
  std::unique_ptr<BattleInputFeeder> feeder;
  BattleInputHooks savedInputHooks = gBattleInputHooks;
  if (shown && (!input.empty() || hoverSweep)) {
    feeder = std::make_unique<BattleInputFeeder>(*manager, input, hoverSweep, input.empty() ? nullptr : stdout);
    feeder->shoot = [](const std::string& name) {
      if (!gShownBattleShots.empty()) ToolShoot(gShownBattleShots + "/" + name + ".png");
    };
    gBattleInputHooks.messageBox = [](int row, const char*, bool, int) {
      printf("box %d\n", row);
      return true;
    };
    gBattleInputHooks.showStackWindow = [](const type_battle_stack& stack, bool rightClick, int32_t x, int32_t y) {
      printf("window %c%d %s x=%d y=%d\n", stack.side == 0 ? 'A' : 'D', stack.slot, rightClick ? "popup" : "dialog", x, y);
    };
  }
  if (trace) gRandom.SetDrawObserver(PrintDraw);
  AICombatTraceBack traceBack;
  if (aiSpells) {
    gAICombatTrace.spellCandidate = PrintSpellCandidate;
    gAICombatTrace.retreatTest = PrintRetreatTest;
  }
  if (towers) {
    gAICombatTrace.towerScore = PrintTowerScore;
    gAICombatTrace.towerTarget = PrintTowerTarget;
  }
  manager->Open(0);
  gRandom.SetDrawObserver(nullptr);
  if (shown && !feeder) manager->automaticCombat = 1;
  for (const BattleSpellArg& a : applies) {
    if (!ApplySetupEffect(a.spell, a.side, a.slot, a.level)) {
      manager->Close();
      gpCombatManager = nullptr;
      return Fail("no stack " + a.stack + " in the battle for spell " + std::to_string(a.spell));
    }
  }
  for (const BattleSpellArg& c : chances) {
    const type_battle_stack& stack = manager->stacks[c.side][c.slot];
    if (stack.kind < 0) {
      manager->Close();
      gpCombatManager = nullptr;
      return Fail("no stack " + c.stack + " in the battle");
    }
    const int caster = 1 - stack.side;
    const float factor = GetSpellEffectFactor(c.spell, stack.kind, manager->heroes[caster],
                                              manager->heroes[stack.GetControllingSide()]);
    const float chance = manager->GetSpellSuccessChance(c.spell, caster, stack, false, true, false);
    printf("chance %d:%s factor=%.2f chance=%.2f percent=%d\n", c.spell, c.stack.c_str(), factor, chance,
           SpellChancePercent(chance));
  }
  int inputResult = 0;
  if (!castInputFile.empty()) inputResult = PlayBattleInput(*manager, castInput);
  if (field) PrintBattleField(*manager);
  // A scripted run prints the stacks as the script left them.
  if (stacks && !scripted) PrintBattleStacks(*manager);
  int result = inputResult;
  if (!reach.empty() && result == 0) {
    if (type_battle_stack* stack = ParseBattleSlot(*manager, reach)) {
      PrintReach(*manager, *stack);
    } else {
      result = Fail("no stack " + reach);
    }
  }
  if (!aiView.empty() && result == 0) {
    if (type_battle_stack* stack = ParseBattleSlot(*manager, aiView)) {
      PrintAIView(*manager, *stack);
    } else {
      result = Fail("no stack " + aiView);
    }
  }
  if (!damage.empty() && result == 0) {
    const size_t colon = damage.find(':');
    type_battle_stack* attacker = colon == std::string::npos ? nullptr : ParseBattleSlot(*manager, damage.substr(0, colon));
    type_battle_stack* target = colon == std::string::npos ? nullptr : ParseBattleSlot(*manager, damage.substr(colon + 1));
    if (attacker && target) {
      PrintDamageEstimate(*manager, *attacker, *target);
    } else {
      result = Fail("no stacks " + damage);
    }
  }
  if (scripted && result == 0) {
    ScriptedBattle battle(*manager, script, run, stdout);
    if (feeder) battle.input = [&](EventMessage& msg) { feeder->Next(msg); };
    const BattleRunResult ran = battle.Run();
    if (feeder) {
      feeder->Report();
      if (hoverSweep) printf("sweep sweeps=%d draws=%d\n", feeder->sweeps, feeder->sweepDraws);
    }
    if (!ran.error.empty()) {
      result = Fail(ran.error);
    } else if (run.log) {
      printf("%s\n", BattleEndLine(*manager, ran).c_str());
    }
    if (stacks) PrintBattleStacks(*manager);
  }
  feeder.reset();
  gBattleInputHooks = savedInputHooks;
  if (shown && !shotsDir.empty()) ToolShoot(shotsDir + "/end.png");
  gShownBattleShots.clear();
  manager->Close();
  gpCombatManager = nullptr;
  return result;
}

// Parses "X,Y,L" into a packed position.
bool ParsePosition(const std::string& text, uint32_t& position) {
  int x = 0, y = 0, level = 0;
  char rest = 0;
  if (sscanf(text.c_str(), "%d,%d,%d%c", &x, &y, &level, &rest) != 3) return false;
  if (x < 0 || y < 0 || level < 0 || x >= MAP_MAX_SIZE || y >= MAP_MAX_SIZE || level >= MAP_MAX_LEVELS) return false;
  position = PackPosition(x, y, level);
  return true;
}

// The options of the path and walk commands: --hero H --to X,Y,L [--points P], and --mode M (path) or
// --out OUT (walk). False for an unknown option, a bad number or a missing hero or target.
struct HeroTargetArgs {
  long hero = -1;
  long points = -1;
  long mode = 0;
  uint32_t target = NO_POSITION;
  std::string out;
};
bool ParseHeroTargetArgs(const std::vector<std::string>& args, bool walk, HeroTargetArgs& parsed) {
  bool ok = args.size() % 2 == 1;
  for (size_t i = 1; ok && i + 1 < args.size(); i += 2) {
    char* end = nullptr;
    const std::string& value = args[i + 1];
    if (args[i] == "--to") {
      ok = ParsePosition(value, parsed.target);
      continue;
    }
    if (walk && args[i] == "--out") {
      parsed.out = value;
      ok = !value.empty();
      continue;
    }
    long number = strtol(value.c_str(), &end, 10);
    ok = !value.empty() && end && *end == '\0';
    if (args[i] == "--hero") {
      parsed.hero = number;
    } else if (args[i] == "--points") {
      parsed.points = number;
    } else if (!walk && args[i] == "--mode") {
      parsed.mode = number;
    } else {
      ok = false;
    }
  }
  return ok && parsed.hero >= 0 && parsed.hero < HERO_COUNT && parsed.target != NO_POSITION && parsed.points >= -1 &&
         parsed.points <= 1000000 && parsed.mode >= 0 && parsed.mode <= SEARCH_MODE_PLANNING_NO_SPELLS;
}

// The path search of a saved game's hero: its cheapest way to a cell with the points it has (or those
// given) in a search mode, as the adventure screen (mode 0) or the computer player (1 to 5) asks for it.
int CommandPath(const std::vector<std::string>& args) {
  HeroTargetArgs parsed;
  if (!ParseHeroTargetArgs(args, false, parsed)) {
    fprintf(stderr, "usage: worldtool path SAVE --hero H --to X,Y,L [--points P] [--mode 0..5]\n");
    return 1;
  }
  const long hero = parsed.hero, points = parsed.points, mode = parsed.mode;
  const uint32_t target = parsed.target;
  ToolGame tool;
  TablesKept kept;
  // The movement of a new day comes from the game's tables when they can be read.
  if (OpenTables()) LoadTextTables();
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  type_hero& record = tool.game.heroes[hero];
  if (record.owner < 0 || record.owner >= MAX_PLAYERS || !record.onMap)
    return Fail("hero " + std::to_string(hero) + " is not on the map");
  if (!tool.game.map.Contains(target)) return Fail(args[0] + ": the target lies off the map");
  SetCurrentPlayer(record.owner);
  record.destinationX = PositionX(target);
  record.destinationY = PositionY(target);
  record.destinationLevel = static_cast<int16_t>(PositionLevel(target));
  searchArray search;
  const int32_t today = points >= 0 ? static_cast<int32_t>(points) : record.movementLeft;
  search.SearchFromHero(record, record.Position(), target, SEARCH_LIMIT_COMPUTER, (record.flags & HERO_IN_BOAT) != 0,
                        static_cast<int>(mode), today, false);
  const int steps = BuildHeroPath(search, record, SEARCH_LIMIT_COMPUTER);
  const type_search_cell* last = steps > 0 ? search.path.front() : nullptr;
  printf("steps=%d cost=%d weighted=%d\n", steps, last ? last->cost : 0, last ? last->weightedCost : 0);
  for (auto it = search.path.rbegin(); it != search.path.rend(); ++it) {
    const type_search_cell& cell = **it;
    printf("step %d,%d,%d cost=%d weighted=%d left=%d score=%d\n", PositionX(cell.position), PositionY(cell.position),
           PositionLevel(cell.position), cell.cost, cell.weightedCost, cell.pointsLeft, cell.score);
  }
  return 0;
}

// Walks a saved game's hero to a cell as the adventure screen does after a click (headless, nothing
// shown): the path search in mode 0, then one step after another until the hero
// arrives, stops or reaches an object to visit. Prints each step and how the walk ended; saves the game
// to OUT when asked.
void PrintWalkStep(int direction, const type_hero& hero) {
  printf("step %d %d,%d,%d movement=%d\n", direction, hero.x, hero.y, hero.level, hero.movementLeft);
}

int CommandWalk(const std::vector<std::string>& args) {
  HeroTargetArgs parsed;
  if (!ParseHeroTargetArgs(args, true, parsed)) {
    fprintf(stderr, "usage: worldtool walk SAVE --hero H --to X,Y,L [--points P] [--out OUT]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (OpenTables()) LoadTextTables();
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  type_hero& hero = tool.game.heroes[parsed.hero];
  if (hero.owner < 0 || hero.owner >= MAX_PLAYERS || !hero.onMap)
    return Fail("hero " + std::to_string(parsed.hero) + " is not on the map");
  if (!tool.game.map.Contains(parsed.target)) return Fail(args[0] + ": the target lies off the map");
  SetCurrentPlayer(hero.owner);
  tool.game.players[hero.owner].selectedHero = static_cast<int8_t>(hero.id);
  if (parsed.points >= 0) hero.movementLeft = static_cast<int32_t>(parsed.points);
  hero.destinationX = PositionX(parsed.target);
  hero.destinationY = PositionY(parsed.target);
  hero.destinationLevel = static_cast<int16_t>(PositionLevel(parsed.target));
  // Headless: no step is shown (the hero's owner is not a human at this seat while others' moves hide).
  gPrefs.hideOtherMoves = 1;
  type_player& owner = tool.game.players[hero.owner];
  const uint8_t seat = owner.humanSeat, controlled = owner.humanControlled;
  owner.humanSeat = owner.humanControlled = 0;

  searchArray search;
  searchArray* savedSearch = gpSearchArray;
  gpSearchArray = &search;
  auto manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  search.SearchFromHero(hero, hero.Position(), parsed.target, SEARCH_LIMIT_SCREEN, (hero.flags & HERO_IN_BOAT) != 0,
                       SEARCH_MODE_PATH, hero.movementLeft, false);
  BuildHeroPath(search, hero, SEARCH_LIMIT_SCREEN);
  const WalkResult walked = WalkSelectedHeroPath(false, PrintWalkStep);
  const uint32_t at = walked.position == NO_POSITION ? hero.Position() : walked.position;
  const int x = PositionX(at), y = PositionY(at), level = PositionLevel(at);
  switch (walked.end) {
    case WalkEnd::Arrived:
      printf("arrived %d,%d,%d movement=%d\n", x, y, level, hero.movementLeft);
      break;
    case WalkEnd::Visit: {
      const type_map_cell* cell = tool.game.map.GetCell(x, y, level);
      printf("visit %d %d,%d,%d\n", cell ? cell->objectKind : 0, x, y, level);
      break;
    }
    case WalkEnd::Fought:
      printf("fought %d,%d,%d movement=%d\n", x, y, level, hero.movementLeft);
      break;
    case WalkEnd::Event:
      printf("event %d,%d,%d movement=%d\n", x, y, level, hero.movementLeft);
      break;
    case WalkEnd::Stopped:
    case WalkEnd::NoPath:
    case WalkEnd::Interrupted:
      printf("stopped %d,%d,%d movement=%d\n", x, y, level, hero.movementLeft);
      break;
  }
  manager->PutSelectedHeroOnMap(0);
  gpAdvManager = nullptr;
  manager.reset();
  gpSearchArray = savedSearch;
  owner.humanSeat = seat;
  owner.humanControlled = controlled;
  return parsed.out.empty() ? 0 : SaveWithSavedSeats(tool.game, parsed.out);
}

// Visits a cell's object with a saved game's hero, headless, as a person at this seat (asked) or as the
// computer (--computer): every box the visit shows is printed ("advevent ROW TEXT" for a row of the
// event table, else "box TEXT") and answered from --answers in order (yes, no, first, second, cancel or
// a number), then OK; then what changed, one key=value a line.
struct VisitArgs {
  long hero = -1;
  uint32_t at = NO_POSITION;
  bool computer = false;
  bool hidden = false;
  bool setData = false;
  int32_t data = 0;
  std::vector<int32_t> answers;
  std::string out;
};

bool ParseAnswer(const std::string& word, int32_t& answer) {
  static const struct {
    const char* word;
    int32_t answer;
  } kWords[] = {{"yes", 30725}, {"no", 30726}, {"first", 30729}, {"second", 30730}, {"cancel", 30721},
                {"ok", 30722}};
  for (const auto& w : kWords) {
    if (word == w.word) {
      answer = w.answer;
      return true;
    }
  }
  char* end = nullptr;
  const long number = strtol(word.c_str(), &end, 10);
  if (word.empty() || !end || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return false;
  answer = static_cast<int32_t>(number);
  return true;
}

bool ParseVisitArgs(const std::vector<std::string>& args, VisitArgs& parsed) {
  bool ok = true;
  for (size_t i = 1; ok && i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--computer") {
      parsed.computer = true;
      continue;
    }
    if (option == "--hidden") {
      parsed.hidden = true;
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const std::string& value = args[++i];
    char* end = nullptr;
    if (option == "--at") {
      ok = ParsePosition(value, parsed.at);
    } else if (option == "--out") {
      parsed.out = value;
      ok = !value.empty();
    } else if (option == "--hero") {
      parsed.hero = strtol(value.c_str(), &end, 10);
      ok = !value.empty() && end && *end == '\0';
    } else if (option == "--data") {
      const long long word = strtoll(value.c_str(), &end, 0);
      ok = !value.empty() && end && *end == '\0' && word >= INT32_MIN && word <= UINT32_MAX;
      parsed.data = static_cast<int32_t>(static_cast<uint32_t>(word));
      parsed.setData = true;
    } else if (option == "--answers") {
      size_t start = 0;
      while (ok && start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        int32_t answer = 0;
        ok = ParseAnswer(value.substr(start, comma - start), answer);
        parsed.answers.push_back(answer);
        start = comma + 1;
      }
    } else {
      ok = false;
    }
  }
  return ok && parsed.hero >= 0 && parsed.hero < HERO_COUNT && parsed.at != NO_POSITION;
}

// The hero's and its kingdom's values a visit may change, by name. The kingdom is the one the hero
// belonged to when the visit began (-1 none), so that a visitor leaving play keeps the same lines.
std::vector<std::pair<std::string, int64_t>> VisitState(const type_game& game, const type_hero& hero,
                                                        const type_map_cell& cell, int kingdom) {
  std::vector<std::pair<std::string, int64_t>> state = {
      {"attack", hero.primarySkill[0]},      {"defence", hero.primarySkill[1]},
      {"power", hero.primarySkill[2]},       {"knowledge", hero.primarySkill[3]},
      {"morale", hero.tempMorale},           {"luck", hero.tempLuck},
      {"movement_of_day", hero.movementOfDay}, {"movement", hero.movementLeft},
      {"spell_points", hero.spellPoints},    {"experience", hero.experience},
      {"level", hero.heroLevel},             {"flags", hero.flags},
      {"owner", hero.owner},                 {"object_kind", cell.objectKind},
      {"object_data", static_cast<uint32_t>(cell.objectData)},
  };
  for (int slot = 0; slot < HERO_VISITED_SETS; ++slot)
    state.push_back({"hero_mask" + std::to_string(slot), hero.visitedObjects[slot]});
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    state.push_back({"army" + std::to_string(slot) + "_kind", hero.army.kind[slot]});
    state.push_back({"army" + std::to_string(slot) + "_count", hero.army.count[slot]});
  }
  if (kingdom >= 0 && kingdom < MAX_PLAYERS) {
    const type_player& player = game.players[kingdom];
    for (int r = 0; r < 7; ++r) state.push_back({"resource" + std::to_string(r), player.resources[r]});
  }
  for (int k = 0; k < TEAM_VISIT_MARKS; ++k) state.push_back({"kind_mark" + std::to_string(k), game.teamVisitMarks[k]});
  return state;
}

std::vector<int32_t> gVisitAnswers;
heroWindowManager* gVisitWindows = nullptr;

void PrintVisitBox(const char* text, int, const DialogPicture* pictures, int count) {
  const std::string shown = text ? text : "";
  int row = -1;
  for (int r = 0; r < ADVENTURE_EVENT_ROWS && row < 0; ++r)
    if (shown == AdventureEventText(r)) row = r;
  if (row >= 0)
    printf("advevent %d %s\n", row, shown.c_str());
  else
    printf("box %s\n", shown.c_str());
  if (count > 0) {
    printf("pictures");
    for (int i = 0; i < count; ++i) printf(" %d:%d", pictures[i].type, pictures[i].subtype);
    printf("\n");
  }
  int32_t answer = 30722;  // OK once the answers run out
  if (!gVisitAnswers.empty()) {
    answer = gVisitAnswers.front();
    gVisitAnswers.erase(gVisitAnswers.begin());
  }
  if (gVisitWindows) gVisitWindows->result = answer;
}

void PrintAiLine(const char* line);
void PriceKingdomResources(int player);

int CommandVisit(const std::vector<std::string>& args) {
  VisitArgs parsed;
  if (!ParseVisitArgs(args, parsed)) {
    fprintf(stderr,
            "usage: worldtool visit SAVE --hero H --at X,Y,L [--computer] [--answers A,...] [--data WORD] "
            "[--hidden] [--out OUT]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  type_hero& hero = tool.game.heroes[parsed.hero];
  if (hero.owner < 0 || hero.owner >= MAX_PLAYERS || !hero.onMap)
    return Fail("hero " + std::to_string(parsed.hero) + " is not on the map");
  type_map_cell* cell = tool.game.map.GetCell(parsed.at);
  if (!tool.game.map.Contains(parsed.at) || !cell) return Fail(args[0] + ": the cell lies off the map");
  // The people of the saved game sit at this machine, so that what asks a person asks; a computer's
  // visit seats the visitor's kingdom as the computer's.
  SeatSavedPeople(tool.game, true);
  if (parsed.computer)
    tool.game.players[hero.owner].humanSeat = tool.game.players[hero.owner].humanControlled = 0;
  SetCurrentPlayer(hero.owner);
  tool.game.players[hero.owner].selectedHero = static_cast<int8_t>(hero.id);
  // The computer decides with the program's rules, priced in its weights of this turn, and tells what it
  // bought.
  if (parsed.computer) {
    InstallComputerTurnHooks();
    InstallObjectValuationHooks();
    PriceKingdomResources(hero.owner);
    AIPrepareHero(hero);
    gAITurnReport = PrintAiLine;
  }
  if (parsed.setData) cell->objectData = parsed.data;
  // This tool fights no battle: with --hidden a battle the visit starts prints the rule generator's seed
  // (a bank's comes from its position) and the visitor does not win it.
  const VisitServices keptServices = gVisitServices;
  const MapBattleServices keptBattles = gMapBattleServices;
  combatManager* const keptCombat = gpCombatManager;
  std::unique_ptr<combatManager> combat;
  if (parsed.hidden) {
    gVisitServices.battleFromMap = [](type_hero&, type_army&, int) {
      printf("battle seed=%u\n", gRandom.State());
      return false;
    };
    // Guard, monster and bank fights go through the battle from the map: decided by the simulator
    // without a person, by the combat manager with one; either way the seed is printed and the
    // visitor loses.
    gMapBattleServices.simulateBattle = [](type_hero*, type_army*, type_hero*, type_army*, type_town*, uint32_t) {
      printf("battle seed=%u\n", gRandom.State());
      return false;
    };
    gMapBattleServices.runCombat = [](combatManager& m) {
      printf("battle seed=%u\n", gRandom.State());
      m.winner = 1;
    };
    if (!gpCombatManager) {
      combat = std::make_unique<combatManager>();
      gpCombatManager = combat.get();
    }
  }

  heroWindowManager windows;
  gpWindowManager = &windows;
  gVisitWindows = &windows;
  gVisitAnswers = parsed.answers;
  const DialogHooks keptDialogs = gDialogHooks;
  const AdventureHooks keptAdventure = gAdventureHooks;
  gDialogHooks.showNormalDialog = PrintVisitBox;
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* p, int n, int32_t) {
    PrintVisitBox(text, mode, p, n);
  };
  // Headless: nothing to copy to a screen.
  gAdventureHooks.refreshMapView = [] {};
  auto manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  // An object the visit takes off the map is reported; the map's own erasure runs when one is installed,
  // else the tool only clears the visited cell's kind.
  static void (*mapErase)(type_map_cell&, uint32_t, int);
  mapErase = gAdventureHooks.eraseObject;
  gAdventureHooks.eraseObject = [](type_map_cell& erased, uint32_t position, int record) {
    printf("erased %d,%d,%d\n", PositionX(position), PositionY(position), PositionLevel(position));
    if (mapErase)
      mapErase(erased, position, record);
    else
      erased.objectKind = 0;
  };

  // The tool has no view: a hero leaving play selects nothing.
  gAdventureHooks.selectDefaultHeroOrTown = nullptr;

  const int kingdom = hero.owner;
  const auto before = VisitState(tool.game, hero, *cell, kingdom);
  if (parsed.computer)
    manager->VisitObjectSilently(cell, &hero, parsed.at);
  else
    manager->ArriveAtObject(cell, parsed.at);
  const auto after = VisitState(tool.game, hero, *cell, kingdom);
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    if (after[i].second != before[i].second) printf("%s=%lld\n", after[i].first.c_str(), static_cast<long long>(after[i].second));
  }

  gpAdvManager = nullptr;
  manager.reset();
  gDialogHooks = keptDialogs;
  gAdventureHooks = keptAdventure;
  gpWindowManager = nullptr;
  gVisitWindows = nullptr;
  gVisitServices = keptServices;
  gMapBattleServices = keptBattles;
  gpCombatManager = keptCombat;
  gAITurnReport = nullptr;
  return parsed.out.empty() ? 0 : SaveWithSavedSeats(tool.game, parsed.out);
}

// The guard split of a fight as a plain function: the hero's strength is the ratio times the guards'.
int CommandGuards(const std::vector<std::string>& args) {
  uint32_t position = NO_POSITION;
  int kind = -1, second = -1, secondStacks = 0;
  long count = -1, secondCount = 0;
  double ratio = -1;
  auto number = [](const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    out = strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && out >= low && out <= high;
  };
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    long n = 0;
    if (key == "--at") {
      if (!ParsePosition(value, position)) return Usage();
    } else if (key == "--kind" && number(value, 0, CREATURE_KIND_COUNT - 1, n)) {
      kind = static_cast<int>(n);
    } else if (key == "--count" && number(value, 0, 1000000, n)) {
      count = n;
    } else if (key == "--ratio") {
      char* end = nullptr;
      ratio = strtod(value.c_str(), &end);
      if (value.empty() || *end || !(ratio >= 0 && ratio <= 1000)) return Usage();
    } else if (key == "--second" && number(value, 0, CREATURE_KIND_COUNT - 1, n)) {
      second = static_cast<int>(n);
    } else if (key == "--second-count" && number(value, 0, 1000000, n)) {
      secondCount = n;
    } else if (key == "--second-stacks" && number(value, 0, 6, n)) {
      secondStacks = static_cast<int>(n);
    } else {
      return Usage();
    }
  }
  if (args.size() % 2 || position == NO_POSITION || kind < 0 || count < 0 || ratio < 0) return Usage();
  int64_t guards = GuardFightValue(kind) * count;
  if (second >= 0 && secondCount > 0 && secondStacks > 0) guards += GuardFightValue(second) * secondCount;
  const int64_t hero = std::llround(ratio * static_cast<double>(guards));
  const GuardSplit split = SplitGuards(hero, kind, static_cast<int32_t>(count), position, second,
                                       static_cast<int32_t>(secondCount), secondStacks);
  std::string stacks;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (split.army.kind[i] == ARMY_EMPTY) continue;
    if (!stacks.empty()) stacks += ",";
    stacks += std::to_string(split.army.kind[i]) + ":" + std::to_string(split.army.count[i]);
  }
  printf("seed=%u stacks=%s\n", split.seed, stacks.c_str());
  return 0;
}

// --- The computer player's battle work --------------------------------------------------------------------

// "kind:count,..." of an army's occupied slots ("none" for an empty army).
std::string ArmyText(const type_army& army) {
  std::string text;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (army.kind[i] == ARMY_EMPTY) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(army.kind[i]) + ":" + std::to_string(army.count[i]);
  }
  return text.empty() ? "none" : text;
}

// What a hero meets at a position: a hero standing there, else a town (its garrison hero or garrison),
// else a wandering monster's guards as the map splits them for that hero. False when nothing is there.
struct BattleOpponent {
  type_hero* hero = nullptr;
  type_town* town = nullptr;
  type_army* army = nullptr;
  type_army guards;
};
bool FindOpponentAt(type_game& game, const type_hero& attacker, uint32_t position, BattleOpponent& out) {
  for (type_hero& h : game.heroes) {
    if (h.owner >= 0 && h.id != attacker.id && h.Position() == position) {
      out.hero = &h;
      out.army = &h.army;
      return true;
    }
  }
  out.town = game.GetTown(game.FindTownAt(PositionX(position), PositionY(position), PositionLevel(position)));
  if (out.town) {
    if (out.town->garrisonHero >= 0 && out.town->garrisonHero < HERO_COUNT) {
      out.hero = &game.heroes[static_cast<size_t>(out.town->garrisonHero)];
      out.army = &out.hero->army;
    } else {
      out.army = &out.town->garrison;
    }
    return true;
  }
  const type_map_cell* cell = game.GetMapCell(position);
  if (!cell || cell->objectKind != OBJECT_KIND_MONSTER || !IsCreatureKind(cell->subtype)) return false;
  int64_t strength = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i)
    if (attacker.army.kind[i] != ARMY_EMPTY && attacker.army.count[i] > 0)
      strength += GuardFightValue(attacker.army.kind[i]) * attacker.army.count[i];
  out.guards = SplitGuards(strength, cell->subtype, MonsterCount(cell->objectData), position, -1, 0, 0).army;
  out.army = &out.guards;
  return true;
}

// The options SAVE --hero H (--at X,Y,L | --enemy-hero H2) [--seed S] [--spell S] [--out F]; which of
// them a command takes is its own check.
struct AiToolArgs {
  long hero = -1, enemyHero = -1, seed = -1, spell = -1;
  uint32_t at = NO_POSITION;
  std::string out;
};
bool ParseAiToolArgs(const std::vector<std::string>& args, AiToolArgs& parsed) {
  if (args.size() % 2 != 1) return false;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    bool ok = true;
    if (key == "--hero")
      ok = ParseBounded(value, 0, HERO_COUNT - 1, parsed.hero);
    else if (key == "--enemy-hero")
      ok = ParseBounded(value, 0, HERO_COUNT - 1, parsed.enemyHero);
    else if (key == "--at")
      ok = ParsePosition(value, parsed.at);
    else if (key == "--seed")
      ok = ParseBounded(value, 0, INT32_MAX, parsed.seed);
    else if (key == "--spell")
      ok = ParseBounded(value, 0, SPELL_TABLE_SIZE - 1, parsed.spell);
    else if (key == "--out")
      ok = !(parsed.out = value).empty();
    else
      ok = false;
    if (!ok) return false;
  }
  return parsed.hero >= 0;
}

// The game's tables (creatures, spells, heroes) and the saved game, for the commands below.
int LoadForComputerPlayer(ToolGame& tool, const std::string& path) {
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  return LoadInto(tool, path);
}

void PrintSimStacks(char side, const std::vector<type_sim_stack>& stacks) {
  for (const type_sim_stack& s : stacks)
    printf("side=%c slot=%d kind=%d count=%d unit=%d strength=%d arrival=%d\n", side, s.slot, s.kind, s.count,
           s.unitValue, s.strength, s.arrivalRound);
}

int CommandEstimate(const std::vector<std::string>& args) {
  AiToolArgs a;
  if (!ParseAiToolArgs(args, a) || (a.at == NO_POSITION) == (a.enemyHero < 0) || a.seed >= 0 || a.spell >= 0 ||
      !a.out.empty())
    return UsageError("estimate SAVE --hero H (--at X,Y,L | --enemy-hero H2)");
  ToolGame tool;
  TablesKept kept;
  if (const int result = LoadForComputerPlayer(tool, args[0])) return result;
  type_hero& hero = tool.game.heroes[static_cast<size_t>(a.hero)];
  BattleOpponent enemy;
  const type_map_cell* cell = nullptr;
  if (a.enemyHero >= 0) {
    enemy.hero = &tool.game.heroes[static_cast<size_t>(a.enemyHero)];
    enemy.army = &enemy.hero->army;
    cell = tool.game.GetMapCell(enemy.hero->Position());
  } else {
    if (!FindOpponentAt(tool.game, hero, a.at, enemy)) return Fail("nothing to fight at " + args[args.size() - 1]);
    cell = tool.game.GetMapCell(a.at);
  }
  AISetDifficultyFactors(tool.game.setup.difficulty);
  gEstimateDraws = 0;
  gRandom.SetDrawObserver(CountEstimateDraw);
  type_sim_estimate_trace trace;
  const int32_t value = EstimateBattleOutcome(hero, enemy.hero, *enemy.army, enemy.town, cell, &trace);
  gRandom.SetDrawObserver(nullptr);
  printf("estimate=%d\n", value);
  PrintSimStacks('A', trace.sides[0]);
  PrintSimStacks('D', trace.sides[1]);
  for (const type_sim_round& r : trace.rounds)
    printf("round=%d engage=%d,%d spells=%d,%d totals=%d,%d\n", r.round, r.engage[0] ? 1 : 0, r.engage[1] ? 1 : 0,
           r.spells[0], r.spells[1], r.totals[0], r.totals[1]);
  printf("draws=%d\n", gEstimateDraws);
  return 0;
}

int CommandSimBattle(const std::vector<std::string>& args) {
  AiToolArgs a;
  if (!ParseAiToolArgs(args, a) || a.at == NO_POSITION || a.enemyHero >= 0 || a.spell >= 0)
    return UsageError("simbattle SAVE --hero H --at X,Y,L [--seed S] [--out F]");
  ToolGame tool;
  TablesKept kept;
  if (const int result = LoadForComputerPlayer(tool, args[0])) return result;
  type_hero& hero = tool.game.heroes[static_cast<size_t>(a.hero)];
  BattleOpponent enemy;
  if (!FindOpponentAt(tool.game, hero, a.at, enemy)) return Fail("nothing to fight at the position");
  SRand(static_cast<uint32_t>(a.seed >= 0 ? a.seed : 1));
  gEstimateDraws = 0;
  gRandom.SetDrawObserver(CountEstimateDraw);
  bool fled = false;
  const bool won = SimulateBattleReported(&hero, &hero.army, enemy.hero, enemy.army, enemy.town, a.at, &fled);
  gRandom.SetDrawObserver(nullptr);
  // A beaten hero left play (and the game gave it its pool army): it kept nothing.
  const bool attackerLeft = hero.owner < 0, defenderLeft = enemy.hero && enemy.hero->owner < 0;
  printf("winner=%c\nattacker=%s\ndefender=%s\nfled=%d\ndraws=%d\n", won ? 'A' : 'D',
         attackerLeft ? "none" : ArmyText(hero.army).c_str(), defenderLeft ? "none" : ArmyText(*enemy.army).c_str(),
         fled ? 1 : 0, gEstimateDraws);
  return a.out.empty() ? 0 : SaveWithSavedSeats(tool.game, a.out);
}

int CommandAiCombat(const std::vector<std::string>& args) {
  static const char* const kUsage =
      "aicombat strike --hp H --top-damage T --damage D | aicombat balance --sides A,B | "
      "aicombat moraleluck --level A --change B | aicombat retreat --difficulty D --side 0|1 --artifact-value W "
      "--experience E | aicombat spellscale --points M --cost K";
  const std::string& what = args[0];
  long hp = -1, top = -1, damage = -1, level = -99, change = -99;
  long difficulty = -1, side = -1, worth = -1, experience = -1, points = -1, cost = -1;
  long sides[2] = {-1, -1};
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& v = args[i + 1];
    bool ok = false;
    if (key == "--hp") {
      ok = ParseBounded(v, 1, 1000000, hp);
    } else if (key == "--top-damage") {
      ok = ParseBounded(v, 0, 1000000, top);
    } else if (key == "--damage") {
      ok = ParseBounded(v, 0, 100000000, damage);
    } else if (key == "--level") {
      ok = ParseBounded(v, -3, 3, level);
    } else if (key == "--change") {
      ok = ParseBounded(v, -6, 6, change);
    } else if (key == "--difficulty") {
      ok = ParseBounded(v, 0, 4, difficulty);
    } else if (key == "--side") {
      ok = ParseBounded(v, 0, 1, side);
    } else if (key == "--artifact-value") {
      ok = ParseBounded(v, 0, INT32_MAX, worth);
    } else if (key == "--experience") {
      ok = ParseBounded(v, 0, INT32_MAX, experience);
    } else if (key == "--points") {
      ok = ParseBounded(v, 0, INT16_MAX, points);
    } else if (key == "--cost") {
      ok = ParseBounded(v, 1, INT16_MAX, cost);
    } else if (key == "--sides") {
      const size_t comma = v.find(',');
      ok = comma != std::string::npos && ParseBounded(v.substr(0, comma), 0, INT32_MAX, sides[0]) &&
           ParseBounded(v.substr(comma + 1), 0, INT32_MAX, sides[1]);
    }
    if (!ok) return UsageError(kUsage);
  }
  if (args.size() % 2 != 1) return UsageError(kUsage);
  if (what == "strike" && args.size() == 7 && hp > 0 && top >= 0 && top < hp && damage >= 0) {
    // One creature counts 1000 whatever its kind, so the loss reads back as health.
    type_battle_stack stack;
    stack.creature.hitPoints = static_cast<int32_t>(hp);
    stack.count = 1000000;
    stack.damage = static_cast<int32_t>(top);
    const int value = stack.GetDamageFightValue(0, 0, false, static_cast<int>(damage), true);
    printf("lost-hp=%lld\n", static_cast<long long>((static_cast<int64_t>(value) * hp + 500) / 1000));
    return 0;
  }
  if (what == "balance" && args.size() == 3 && sides[0] >= 0) {
    printf("class=%d\n", AIBalanceClass(static_cast<int>(sides[0]), static_cast<int>(sides[1])));
    return 0;
  }
  if (what == "moraleluck" && args.size() == 5 && level > -99 && change > -99) {
    const double value = MoraleLuckValue(static_cast<int>(level), static_cast<int>(change), 0.0173, -0.0833);
    printf("value=%.4f\n", value);
    return 0;
  }
  if (what == "retreat" && args.size() == 9 && difficulty >= 0 && side >= 0 && worth >= 0 && experience >= 0) {
    const float u = AIRetreatThreshold(static_cast<int>(difficulty), static_cast<int>(side),
                                       static_cast<int32_t>(worth), static_cast<int32_t>(experience));
    printf("threshold=%g\n", static_cast<double>(u));
    return 0;
  }
  if (what == "spellscale" && args.size() == 5 && points >= 0 && cost >= 1) {
    printf("scale=%.3f\n", AISpellReserveScale(static_cast<int32_t>(points), static_cast<int32_t>(cost)));
    return 0;
  }
  return UsageError(kUsage);
}

int CommandAiSplit(const std::vector<std::string>& args) {
  long count = -1, value = -1, piece = -1, free = -1;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& v = args[i + 1];
    const bool ok = key == "--count"   ? ParseBounded(v, 0, INT32_MAX, count)
                    : key == "--value" ? ParseBounded(v, 0, INT32_MAX, value)
                    : key == "--piece" ? ParseBounded(v, 0, INT32_MAX, piece)
                    : key == "--free"  ? ParseBounded(v, 0, ARMY_SLOTS - 1, free)
                                       : false;
    if (!ok) return UsageError("aisplit --count C --value V --piece P --free F");
  }
  if (args.size() != 8 || count < 0 || value < 0 || piece < 0 || free < 0)
    return UsageError("aisplit --count C --value V --piece P --free F");
  const AISplitPlan plan =
      AIPlanStackSplit(static_cast<int32_t>(count), value, piece, static_cast<int>(free));
  std::string pieces;
  for (int32_t p : plan.pieces) pieces += (pieces.empty() ? "" : ",") + std::to_string(p);
  printf("added=%zu own=%d new=%s\n", plan.pieces.size(), plan.own, pieces.c_str());
  return 0;
}

int CommandSpellValue(const std::vector<std::string>& args) {
  AiToolArgs a;
  if (!ParseAiToolArgs(args, a) || a.at != NO_POSITION || a.enemyHero >= 0 || a.seed >= 0 || !a.out.empty())
    return UsageError("spellvalue SAVE --hero H [--spell S]");
  ToolGame tool;
  TablesKept kept;
  if (const int result = LoadForComputerPlayer(tool, args[0])) return result;
  const type_hero& hero = tool.game.heroes[static_cast<size_t>(a.hero)];
  const type_AI_spell_evaluator evaluator(hero);
  for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) {
    if (a.spell >= 0 ? spell != a.spell : !hero.learnedSpells[spell]) continue;
    printf("spell=%d value=%d", spell, evaluator.SpellValue(spell));
    if (a.spell >= 0) printf(" learn=%d", AISpellValueForHero(hero, spell));
    printf("\n");
  }
  printf("best=0x%X:%d\n", static_cast<unsigned>(SPELL_CLASS_MASK), evaluator.BestSpellValue(SPELL_CLASS_MASK));
  return 0;
}

// --- netmsg compress ------------------------------------------------------------------------------------

// A message of the id with a payload of N bytes of B, sent as the layer sends it with compression: plain
// or its deflated copy, whichever is smaller.
int CommandNetMsg(const std::vector<std::string>& args) {
  auto usage = [] {
    fprintf(stderr, "usage: worldtool netmsg compress --id I --payload N [--fill B]\n");
    return 1;
  };
  if (args.size() < 5 || args[0] != "compress") return usage();
  long id = -1, payload = -1, fill = 0;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    char* end = nullptr;
    const long value = strtol(args[i + 1].c_str(), &end, 10);
    if (args[i + 1].empty() || *end) return usage();
    if (args[i] == "--id" && value >= NET_MSG_FIRST_ID && value <= NET_MSG_LAST_ID)
      id = value;
    else if (args[i] == "--payload" && value >= 0 && value <= 65536)
      payload = value;
    else if (args[i] == "--fill" && value >= 0 && value <= 255)
      fill = value;
    else
      return usage();
  }
  if (args.size() % 2 == 0 || id < 0 || payload < 0) return usage();
  const std::vector<uint8_t> message =
      BuildNetMsg(static_cast<int32_t>(id), std::vector<uint8_t>(static_cast<size_t>(payload), static_cast<uint8_t>(fill)));
  const std::vector<uint8_t> compressed = CompressNetMsg(message);
  printf("total=%zu sent=%s size=%zu\n", message.size(), compressed.empty() ? "plain" : "compressed",
         compressed.empty() ? message.size() : compressed.size());
  return 0;
}

// --- session ------------------------------------------------------------------------------------------

uint32_t gSessionEvents[64];
uint32_t gSessionEventIds[64];
int gSessionEventCount = 0;
void SessionProcessEvent(uint32_t, uint32_t id, uint32_t tag, uint32_t) {
  if (gSessionEventCount < 64) {
    gSessionEvents[gSessionEventCount] = tag;
    gSessionEventIds[gSessionEventCount++] = id;
  }
  printf("%s %u\n", SessionTagText(tag).c_str(), id);
  fflush(stdout);
}

// The session's life in one process, from its connection to its end: the host freezes once every player
// came and sends a chat line to all, each player answers it; pump runs the timer's store pass (or nothing).
int RunSessionLoop(skNetPlay& session, bool hosting, long players, const std::string& name,
                   const std::function<void()>& pump) {
  session.SetEventHandler(SessionProcessEvent);
  session.CreateTCP();
  const int connect =
      hosting ? session.ConnectAsHost("Aldra", "oak") : session.ConnectAsClient(name.c_str(), "oak");
  if (connect != 0) return Fail("the session did not start");
  bool frozen = false, begun = false, sent = false, over = false;
  int answers = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until && session.Ready() && !over) {
    skLinx::ProcessAll();
    if (pump) pump();
    for (int i = 0; i < gSessionEventCount; ++i) {
      begun = begun || gSessionEvents[i] == SKNP_EVENT_GAME_BEGINS;
      over = over || gSessionEvents[i] == SKNP_EVENT_OVER ||
             (gSessionEvents[i] == SKNP_EVENT_LEFT && gSessionEventIds[i] == 1);
    }
    if (hosting && !frozen && session.PlayerCount() == static_cast<uint32_t>(players)) {
      session.Freeze();
      frozen = true;
    }
    if (hosting && begun && !sent) {
      session.SendMsg(NetMsg::InitChat("The gates open at dawn."), -1);
      sent = true;
    }
    while (const uint32_t length = session.WaitingLength()) {
      std::vector<uint8_t> message(length);
      uint32_t source = 0;
      if (session.RecieveMessage(&source, message.data(), length) != 0) continue;
      printf("chat %u %s\n", source, ChatMessageText(message).c_str());
      fflush(stdout);
      ++answers;
      if (!hosting) sent = session.SendMsg(NetMsg::InitChat(("At dawn, says " + name + ".").c_str()), 1);
    }
    // The host ends once every player answered; a player stays until the host has gone.
    if (hosting && answers == players - 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool done = hosting ? answers == players - 1 : sent && over;
  if (!done)
    fprintf(stderr, "worldtool: %s\n",
            hosting ? "not every player answered" : (sent ? "the host did not leave" : "no answer went out"));
  session.Destroy();
  return done ? 0 : 2;
}

// The same over the loopback store service on port P: the copy logs on as its name, the host hosts a game
// and prints its game server's id, a player joins the server of that id. The session takes the store as
// its transport, and the store pump runs beside the timer pass, as in the program.
int RunStoreSessionProcess(const std::vector<std::string>& args) {
  const bool hosting = args[0] == "host";
  const char* usage =
      "usage: worldtool session host --store P --players N | session join --store P --name NAME --server "
      "ID\n";
  if (args.size() != (hosting ? 5u : 7u) || args[3] != (hosting ? "--players" : "--name") ||
      (!hosting && args[5] != "--server")) {
    fputs(usage, stderr);
    return 1;
  }
  const long players = hosting ? strtol(args[4].c_str(), nullptr, 10) : 0;
  if (hosting && (players < 2 || players > 8)) {
    fputs(usage, stderr);
    return 1;
  }
  const std::string name = hosting ? "Aldra" : args[4];
  setenv("ARDENT_STORE", ("127.0.0.1:" + args[2]).c_str(), 1);
  setenv("ARDENT_STORE_USER", name.c_str(), 1);
  vorlix_steamInit(0, nullptr);
  vorlix_createClient();
  if (hosting) {
    auto* configuration = new __ServerConf(1, "Riverlands", nullptr);
    g_pClient->setHosting(configuration);
    configuration->release();
    vorlix_clientUpdate();
  } else if (!g_pClient->connectToServer(strtoull(args[6].c_str(), nullptr, 16))) {
    return Fail("no game server " + args[6]);
  }
  // Until the server accepted this copy (10 s at most).
  for (int i = 0; i < 1000 && !vorlix_isConnected(); ++i) {
    vorlix_steamUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!vorlix_isConnected()) return Fail("the store's game server did not accept this copy");
  if (hosting) {
    printf("server %016llx\n",
           static_cast<unsigned long long>(StorePlatformForProcess().GameServerSteamID()));
    fflush(stdout);
  }
  skNetPlay session;
  const int result = RunSessionLoop(session, hosting, players, name, [] { vorlix_steamUpdate(); });
  vorlix_steamShutdown();
  return result;
}

// One copy of a session between processes (see the usage above); the timer pass runs here every 10 ms.
int RunSessionProcess(const std::vector<std::string>& args) {
  const bool hosting = args[0] == "host";
  if (args.size() >= 3 && args[1] == "--store") return RunStoreSessionProcess(args);
  if (args.size() != 5 || args[1] != "--port" || args[3] != (hosting ? "--players" : "--name")) {
    fprintf(stderr,
            "usage: worldtool session host --port P --players N | session join --port P --name NAME\n");
    return 1;
  }
  char* end = nullptr;
  const long port = strtol(args[2].c_str(), &end, 10);
  const long players = hosting ? strtol(args[4].c_str(), nullptr, 10) : 0;
  if (*end || port < (hosting ? 0 : 1) || port > 65535 || (hosting && (players < 2 || players > 8))) {
    fprintf(stderr,
            "usage: worldtool session host --port P --players N | session join --port P --name NAME\n");
    return 1;
  }
  SocketPeerTransport transport;
  bool connected = hosting && transport.Host(static_cast<uint16_t>(port));
  // A player started beside its host waits for it to listen (10 s at most).
  for (int attempt = 0; !hosting && !connected && attempt < 100; ++attempt) {
    connected = transport.Join("127.0.0.1", static_cast<uint16_t>(port));
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!connected) return Fail("no connection on port " + args[2]);
  if (hosting) {
    printf("port %u\n", static_cast<unsigned>(transport.Port()));
    fflush(stdout);
  }
  skNetPlay session;
  session.SetTransport(&transport);
  return RunSessionLoop(session, hosting, players, hosting ? "" : args[4], nullptr);
}

// --- netgame ---------------------------------------------------------------------------------------------

// The tool's wait for the session's answer: the timer's pass every 10 ms, as the program's timer runs it.
bool NetGameToolWait(int, const volatile uint8_t* result, uint32_t limitMs) {
  for (uint32_t waited = 0; *result == 0 && waited < limitMs; waited += 10) {
    skLinx::ProcessAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *result != 0;
}

void NetGameToolBox(const char* text, int, const DialogPicture*, int) {
  printf("box %s\n", text ? text : "");
  fflush(stdout);
}

// One machine of a network game over the loopback: set up through the program's hosting and joining, the
// seats given by the session ids (the host seat 0, the n-th to join seat n), the turn at seat 1. The host
// freezes the session once every player came. A leaving machine goes once the game began; the others take
// its departure: the seat before it (the host) rolls back to the state it handed over last (saved as day
// 2, played on to day 5) and then puts the last seat out of the game, which every machine is told.
int CommandNetGame(const std::vector<std::string>& args) {
  const char* usage =
      "usage: worldtool netgame host --port P --players N --save SAVE | netgame join --port P --save SAVE "
      "[--leave]\n";
  const bool hosting = !args.empty() && args[0] == "host";
  const bool leaving = args.size() == 6 && args[5] == "--leave";
  if (args.empty() || (args[0] != "host" && args[0] != "join") || args[1] != "--port" ||
      (hosting ? (args.size() != 7 || args[3] != "--players" || args[5] != "--save")
               : ((args.size() != 5 && !leaving) || args[3] != "--save"))) {
    fputs(usage, stderr);
    return 1;
  }
  char* end = nullptr;
  const long port = strtol(args[2].c_str(), &end, 10);
  const long players = hosting ? strtol(args[4].c_str(), nullptr, 10) : 0;
  if (*end || port < (hosting ? 0 : 1) || port > 65535 || (hosting && (players < 2 || players > 8))) {
    fputs(usage, stderr);
    return 1;
  }
  const std::string save = hosting ? args[6] : args[4];
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (LoadInto(tool, save) != 0) return 2;
  gDialogHooks.showNormalDialog = NetGameToolBox;
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* p, int n, int32_t) {
    NetGameToolBox(text, mode, p, n);
  };
  InstallNetPlayHooks();
  InstallNetGameHooks();
  gNetGameWaitForResult = NetGameToolWait;

  SocketPeerTransport transport;
  // Network play ends before the transport under it goes, whichever way the command ends.
  struct EndsNetworkPlay {
    ~EndsNetworkPlay() {
      EndNetworkGame();
      SetPeerTransportForProcess(nullptr);
      gDialogHooks = DialogHooks{};
    }
  } endsNetworkPlay;
  bool connected = hosting && transport.Host(static_cast<uint16_t>(port));
  for (int attempt = 0; !hosting && !connected && attempt < 100; ++attempt) {
    connected = transport.Join("127.0.0.1", static_cast<uint16_t>(port));
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!connected) return Fail("no connection on port " + args[2]);
  if (!MakeDirectories(PrefFilePath("data"))) return Fail("no pref folder");
  if (hosting) printf("port %u\n", static_cast<unsigned>(transport.Port()));
  fflush(stdout);
  SetPeerTransportForProcess(&transport);
  gGameType = GAME_MODE_NETWORK;
  BeginNetworkGame();
  if (!CreateNetworkSession()) return Fail("no session");
  if (!(hosting ? HostNetworkGame("oak") : JoinNetworkGame("oak"))) return Fail("the set-up failed");
  const int seat = gLocalNetPlayer.m_dpid - 1;
  printf("%s %d\n", hosting ? "hosting" : "joined", gLocalNetPlayer.m_dpid);
  fflush(stdout);

  // Until the game begins (the host freezes the session once every player came).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  bool frozen = false;
  while (!gGameBegins && gpNetPlay && std::chrono::steady_clock::now() < until) {
    skLinx::ProcessAll();
    if (hosting && !frozen && gpNetPlay->PlayerCount() == static_cast<uint32_t>(players)) {
      gpNetPlay->Freeze();
      frozen = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!gGameBegins || !gpNetPlay) return Fail("the game did not begin");
  std::vector<CDPlayPlayer> present;
  ListSessionPlayers(present, true);
  // Seat n is the machine of session id n + 1 on every machine.
  std::sort(present.begin(), present.end(), [](const CDPlayPlayer& a, const CDPlayPlayer& b) { return a.id < b.id; });
  printf("begins with %zu machines\n", present.size());
  fflush(stdout);
  if (leaving) {
    // A moment for the others to see the game begin, then this machine is gone.
    for (int i = 0; i < 50; ++i) {
      skLinx::ProcessAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    printf("leaving\n");
    fflush(stdout);
    // The session tells the others that this machine leaves, then the process is gone at once.
    if (gpNetPlay) gpNetPlay->Disconnect();
    for (int i = 0; i < 20; ++i) {
      skLinx::ProcessAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _exit(0);
  }

  // The seats of the session's machines; the turn at seat 1. What this machine handed over last is day 2.
  type_game& game = tool.game;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const bool person = p < static_cast<int>(present.size());
    game.players[p].peerId = person ? static_cast<uint32_t>(present[p].id) : 0;
    game.players[p].humanSeat = game.players[p].humanControlled = person;
    if (person) snprintf(game.players[p].name, sizeof game.players[p].name, "Seat %d", p);
    game.eliminated[p] = 0;
  }
  gLocalPlayerIndex = seat;
  gLocalNetworkId = gLocalNetPlayer.m_dpid;
  gTurnOwnerIndex = 1;
  SetCurrentPlayer(1);
  SetViewingPlayer(seat);
  snprintf(gPrefs.sendCompleteName, sizeof gPrefs.sendCompleteName, "rmtNsc.bin");
  snprintf(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName, "rmtNrc.bin");
  game.day = 2;
  if (!game.SaveGame(gPrefs.sendCompleteName, false, false, false, true)) return Fail("the hand-over state");
  game.day = 5;

  CAdvMgrNetMsgHandler handler;
  bool dropped = false, eliminated = false;
  const auto playUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < playUntil && !gGameOver) {
    skLinx::ProcessAll();
    ReceiveNetMessages();
    std::vector<uint8_t> message;
    while (gNetworkGame && PopNetMsg(message)) {
      NetMsgHeader header;
      if (ReadNetMsgHeader(message, header)) printf("message %d from player %d\n", header.id, header.fromPlayer);
      handler.HandleMsg(std::move(message));
    }
    if (!dropped && game.players[1].peerId == 0) {
      dropped = true;
      printf("seat 1 freed; current %d day %d\n", gCurrentPlayerIndex, game.day);
    }
    // The host, back at the turn, puts the last seat out of the game.
    if (hosting && dropped && !eliminated && gCurrentPlayerIndex == seat) {
      eliminated = true;
      PassTurnToNextPlayer(static_cast<int>(present.size()) - 1, 1);
      printf("player %zu out\n", present.size() - 1);
    }
    if (hosting && eliminated) {
      // Until the player put out has gone.
      std::vector<CDPlayPlayer> still;
      ListSessionPlayers(still, false);
      if (still.size() <= 1) break;
    }
    fflush(stdout);
    if (!gNetworkGame) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  printf("over=%d result=%d network=%d\n", gGameOver, gGameResult, gNetworkGame);
  fflush(stdout);
  return (hosting ? eliminated : gGameOver != 0) ? 0 : 2;
}

// --- turntimer -------------------------------------------------------------------------------------------

uint32_t gTurnTimerClock = 0;
uint32_t gTurnTimerStart = 0;
bool gTurnTimerFirst = true;

// A network turn of the limit on a virtual clock, the idle tick every 10 ms: each announcement of the
// countdown as TIME:ENTRY:VALUE (TIME from the turn's start, ENTRY the general text line).
int CommandTurnTimer(const std::vector<std::string>& args) {
  char* end = nullptr;
  const long limit = args[0] == "--limit" ? strtol(args[1].c_str(), &end, 10) : 0;
  if (args[0] != "--limit" || !end || *end || limit <= 0 || limit > 24L * 3600 * 1000) {
    fprintf(stderr, "usage: worldtool turntimer --limit MS (1 .. 86400000)\n");
    return 1;
  }
  gTurnTimerClock = gTurnTimerStart = 1000;
  vorlix_setTickSource([] { return gTurnTimerClock; });
  gTurnTimerTap = [](uint32_t now, const TurnTimerAnnouncement& said) {
    printf("%s%u:%d:%g", gTurnTimerFirst ? "" : " ", now - gTurnTimerStart, said.text, said.value);
    gTurnTimerFirst = false;
  };
  gTurnTimer = TurnTimer{};
  gTurnTimer.limit = static_cast<int32_t>(limit);
  StartTurnTimer();
  for (long t = 0; t <= limit; t += 10) {
    gTurnTimerClock = gTurnTimerStart + static_cast<uint32_t>(t);
    UpdateTurnTimer();
  }
  printf("\n");
  gTurnTimerTap = nullptr;
  vorlix_setTickSource(nullptr);
  return 0;
}

// --- lobby -----------------------------------------------------------------------------------------------

int CommandLobby(const std::vector<std::string>& args) {
  std::string host, guest;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--host") host = args[i + 1];
    if (args[i] == "--guest") guest = args[i + 1];
  }
  if (args[0] != "version" || args.size() != 5 || host.empty() || guest.empty() ||
      host.size() >= LOBBY_VERSION_SIZE || guest.size() >= LOBBY_VERSION_SIZE) {
    fprintf(stderr, "usage: worldtool lobby version --host A --guest B (at most 19 characters each)\n");
    return 1;
  }
  printf("host-admits=%d guest-stays=%d\n", IsPeerVersionCompatible(host.c_str(), guest.c_str()) ? 1 : 0,
         IsPeerVersionCompatible(guest.c_str(), host.c_str()) ? 1 : 0);
  return 0;
}

int CommandSession(const std::vector<std::string>& args) {
  auto usage = [] {
    fprintf(stderr,
            "usage: worldtool session header --type T --length L --to D --from S | session feed FILE "
            "[--chunk N]\n");
    return 1;
  };
  auto number = [](const std::string& text, unsigned long long most, unsigned long long& value) {
    char* end = nullptr;
    value = strtoull(text.c_str(), &end, 0);
    return !text.empty() && text[0] != '-' && !*end && value <= most;
  };
  if (args.empty()) return usage();
  if (args[0] == "header") {
    unsigned long long type = 0, length = 0, to = 0, from = 0;
    bool seen[4] = {};
    if (args.size() != 9) return usage();
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
      unsigned long long value = 0;
      const std::string& name = args[i];
      unsigned long long* field = name == "--type"     ? &type
                                  : name == "--length" ? &length
                                  : name == "--to"     ? &to
                                  : name == "--from"   ? &from
                                                       : nullptr;
      const unsigned long long most = name == "--type" ? 31 : name == "--length" ? 0xFFFFF : 0xFFFFFFFF;
      if (!field || !number(args[i + 1], most, value)) return usage();
      *field = value;
      seen[field == &type ? 0 : field == &length ? 1 : field == &to ? 2 : 3] = true;
    }
    if (!seen[0] || !seen[1] || !seen[2] || !seen[3]) return usage();
    uint8_t bytes[SKNP_HEADER_SIZE];
    sknetplayheader::Make(static_cast<uint32_t>(type), static_cast<uint32_t>(length),
                          static_cast<uint32_t>(to), static_cast<uint32_t>(from))
        .Write(bytes);
    for (size_t i = 0; i < SKNP_HEADER_SIZE; ++i) printf(i ? " %02x" : "%02x", bytes[i]);
    printf("\n");
    return 0;
  }
  if (args[0] == "host" || args[0] == "join") return RunSessionProcess(args);
  if (args[0] != "feed" || (args.size() != 2 && args.size() != 4)) return usage();
  unsigned long long chunk = 0;
  if (args.size() == 4 && (args[2] != "--chunk" || !number(args[3], 1u << 20, chunk) || chunk == 0))
    return usage();
  std::string bytes;
  if (!ReadFileBounded(args[1], 16u << 20, bytes)) return Fail("can't read " + args[1]);
  const SessionFeedResult result = FeedSessionBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    bytes.size(), static_cast<size_t>(chunk));
  for (const std::string& line : result.events) printf("%s\n", line.c_str());
  for (const std::string& line : result.messages) printf("%s\n", line.c_str());
  for (const std::string& line : result.log) printf("%s\n", line.c_str());
  return 0;
}

// --- netapply -------------------------------------------------------------------------------------------

int CommandNetApply(const std::vector<std::string>& args) {
  auto usage = [] {
    fprintf(stderr, "usage: worldtool netapply SAVE FILE [--from P] --out OUT\n");
    return 1;
  };
  if (args.size() < 4) return usage();
  int from = -1;
  std::string out;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--from") {
      char* end = nullptr;
      const long value = strtol(args[i + 1].c_str(), &end, 10);
      if (args[i + 1].empty() || *end || value < 0 || value >= MAX_PLAYERS) return usage();
      from = static_cast<int>(value);
    } else if (args[i] == "--out") {
      out = args[i + 1];
    } else {
      return usage();
    }
  }
  if (args.size() % 2 || out.empty()) return usage();
  std::string text;
  if (!ReadFileBounded(args[1], 64u << 20, text)) return Fail("can't read " + args[1]);

  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  const int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  SeatSavedPeople(tool.game, false);
  if (from < 0) from = gCurrentPlayerIndex;
  std::vector<std::vector<uint8_t>> messages;
  size_t lineNumber = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<uint8_t> bytes;
    if (line.size() > 2 * RemoteSession::kMaxMessageBytes || !ParseHexBytes(line, bytes))
      return Fail(args[1] + ": line " + std::to_string(lineNumber) + " is not a message in hex");
    messages.push_back(std::move(bytes));
  }
  // The sending machine is the one that wrote the first message from the seat.
  for (const std::vector<uint8_t>& message : messages) {
    NetMsgHeader header;
    if (!ReadNetMsgHeader(message, header) || header.fromPlayer != from) continue;
    if (tool.game.players[from].peerId == 0) tool.game.players[from].peerId = static_cast<uint32_t>(header.senderId);
    break;
  }

  // This machine: another seat, watching the sender's turn.
  const int32_t keptNetwork = gNetworkGame;
  gNetworkGame = 1;
  gLocalTurn = 0;
  gTurnOwnerIndex = from;
  gLocalPlayerIndex = (from + 1) % MAX_PLAYERS;
  SetCurrentPlayer(from);
  heroWindowManager windows;
  gpWindowManager = &windows;
  const DialogHooks keptDialogs = gDialogHooks;
  const AdventureHooks keptAdventure = gAdventureHooks;
  gDialogHooks.showNormalDialog = PrintVisitBox;
  gDialogHooks.showTimedDialog = [](const char* t, int mode, const DialogPicture* p, int n, int32_t) {
    PrintVisitBox(t, mode, p, n);
  };
  auto manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  // Headless: nothing to copy to a screen, and no view to select for.
  gAdventureHooks.refreshMapView = [] {};
  gAdventureHooks.selectDefaultHeroOrTown = nullptr;
  gVisitWindows = &windows;
  RemoteSession session;
  gpRemoteSession = &session;
  InstallAdvNetHandler();
  int applied = 0;
  gNetDropTap = [](const std::vector<uint8_t>& message, const std::string& reason) {
    const int32_t id = message.size() >= 12 ? static_cast<int32_t>(message[8] | message[9] << 8 | message[10] << 16 | message[11] << 24) : -1;
    printf("refused %d %s\n", id, reason.c_str());
  };
  for (std::vector<uint8_t>& message : messages) {
    session.Receive(std::move(message));
    for (bool handed = true; handed;) {
      session.Current().Poll(false, &handed);
      if (handed) ++applied;
    }
  }
  gNetDropTap = nullptr;
  printf("applied %d\n", applied);
  RemoveAdvNetHandler();
  gpRemoteSession = nullptr;
  gpAdvManager = nullptr;
  manager.reset();
  gDialogHooks = keptDialogs;
  gAdventureHooks = keptAdventure;
  gpWindowManager = nullptr;
  gVisitWindows = nullptr;
  gNetworkGame = keptNetwork;
  std::string error;
  if (!WriteSavedGameFile(tool.game, out, true, error)) return Fail(out + ": " + error);
  return 0;
}

// The view-world screen's geometry for a square map, a zoom of the table and a screen width.
int CommandViewWorld(const std::vector<std::string>& args) {
  long size = -1, width = -1, cx = -1, cy = -1;
  float scale = 0;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    if (key == "--size") {
      if (!ParseWhole(value, size) || size < 1 || size > 1023) return UsageError("viewworld: --size " + value);
    } else if (key == "--width") {
      if (!ParseWhole(value, width) || width < 800 || width > 4096) return UsageError("viewworld: --width " + value);
    } else if (key == "--scale") {
      // Only the three zooms of the window: no other cell size can reach the renderer.
      const float zooms[3] = {VIEW_WORLD_ZOOM_SMALL, VIEW_WORLD_ZOOM_MEDIUM, VIEW_WORLD_ZOOM_LARGE};
      char* end = nullptr;
      const float asked = strtof(value.c_str(), &end);
      for (float zoom : zooms)
        if (!value.empty() && end && *end == '\0' && asked == zoom) scale = zoom;
      if (scale == 0) return UsageError("viewworld: --scale is 7.68, 11.84 or 16");
    } else if (key == "--center") {
      const size_t comma = value.find(',');
      if (comma == std::string::npos || !ParseWhole(value.substr(0, comma), cx) ||
          !ParseWhole(value.substr(comma + 1), cy) || cx < 0 || cy < 0)
        return UsageError("viewworld: --center X,Y");
    } else {
      return Usage();
    }
  }
  if (size < 0 || width < 0 || scale == 0 || cx < 0) return Usage();
  const ViewWorldGeometry g = FitViewWorld(static_cast<int>(size), static_cast<int>(scale),
                                           (static_cast<int>(width) - 192) / 32, static_cast<int>(cx),
                                           static_cast<int>(cy));
  printf("cols=%d rows=%d topleft=%d,%d offset=%d,%d\n", g.columns, g.rows, g.left, g.top, g.offsetX, g.offsetY);
  return 0;
}

// A player's uncovered puzzle pieces and the cell the puzzle points at, with the data set's pieces.
int CommandPuzzle(const std::vector<std::string>& args) {
  long player = -1, difficulty = -1, bonus = -1;
  std::string out;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--out") {
      out = std::filesystem::absolute(args[i + 1]).string();
      continue;
    }
    long* number = args[i] == "--player"       ? &player
                   : args[i] == "--difficulty" ? &difficulty
                   : args[i] == "--bonus"      ? &bonus
                                               : nullptr;
    if (!number || !ParseWhole(args[i + 1], *number)) return UsageError("puzzle: " + args[i] + " " + args[i + 1]);
  }
  if (player < 0 || player >= MAX_PLAYERS || difficulty > 4 || bonus > PUZZLE_PIECES || args.size() % 2 == 0 ||
      (bonus >= 0) != !out.empty())
    return Usage();
  const std::string save = std::filesystem::absolute(args[0]).string();
  ToolGame tool;
  if (const int result = LoadInto(tool, save)) return result;
  if (difficulty >= 0) tool.game.setup.difficulty = static_cast<uint8_t>(difficulty);
  if (bonus >= 0) {
    // The player's extra pieces, as the chat's puzzle code gives them, saved for a run to show.
    tool.game.players[player].bonusPuzzlePieces = static_cast<uint8_t>(bonus);
    return SaveWithSavedSeats(tool.game, out);
  }
  // The pieces' pictures decide which cells the covered puzzle hides.
  return OnHeadlessScreen("puzzle", 800, [&] {
    gpGame = &tool.game;
    const int pieces = ComputePuzzlePieces(static_cast<int>(player), true);
    const uint32_t centre = GetPuzzleMapCenterOf(static_cast<int>(player));
    if (centre == NO_POSITION)
      printf("pieces=%d center=none\n", pieces);
    else
      printf("pieces=%d center=%d,%d,%d\n", pieces, PositionX(centre), PositionY(centre), PositionLevel(centre));
    return 0;
  });
}

int CommandRank(const std::vector<std::string>& args) {
  long category = -1;
  if (args[1] != "--category" || !ParseWhole(args[2], category) || category < 0 ||
      category >= RANKING_CATEGORIES)
    return Usage();
  ToolGame tool;
  if (const int result = LoadInto(tool, args[0])) return result;
  gpGame = &tool.game;
  int groups[RANKING_COLUMNS][RANKING_COLUMNS], sizes[RANKING_COLUMNS];
  int32_t values[RANKING_SLOTS];
  int8_t players[RANKING_SLOTS];
  ComputeRankingValues(static_cast<int>(category), values, players);
  const int places = RankPlayers(static_cast<int>(category), groups, sizes);
  for (int place = 0; place < places; ++place) {
    std::string list;
    for (int i = 0; i < sizes[place]; ++i) list += (i ? "," : "") + std::to_string(groups[place][i]);
    printf("place=%d players=%s value=%d\n", place + 1, list.c_str(), values[groups[place][0]]);
  }
  return 0;
}

int CommandHire(const std::vector<std::string>& args) {
  if (args.size() != 5 && args.size() != 7) return Usage();
  long slot = -1;
  if (args[3] != "--slot" || !ParseWhole(args[4], slot) || slot < 0 || slot > 1 ||
      (args.size() == 7 && args[5] != "--out"))
    return Usage();
  ToolGame tool;
  int result = 0;
  type_town* town = ToolTownArgument(tool, args, result);
  if (!town) return result;
  gpGame = &tool.game;
  const int owner = town->owner;
  const char* reason = nullptr;
  const int32_t hero = owner >= 0 && owner < MAX_PLAYERS ? tool.game.players[owner].tavernHeroes[slot] : -1;
  const int refusal = owner >= 0 && owner < MAX_PLAYERS ? TavernHireRefusal(owner, town) : TAVERN_HIRE_OK;
  if (owner < 0 || owner >= MAX_PLAYERS)
    reason = "no-owner";
  else if (hero < 0 || hero >= HERO_COUNT)
    reason = "no-hero";
  else if (refusal == TAVERN_HIRE_NO_GOLD)
    reason = "gold";
  else if (refusal == TAVERN_HIRE_TOO_MANY)
    reason = "heroes";
  else if (refusal == TAVERN_HIRE_VISITOR)
    reason = "visitor";
  const int32_t goldBefore =
      owner >= 0 && owner < MAX_PLAYERS ? tool.game.players[owner].resources[RESOURCE_GOLD] : 0;
  if (!reason && !town->RecruitHero(hero, owner)) reason = "gold";
  if (reason) {
    printf("refused %s\n", reason);
    return 0;
  }
  printf("hired=%d gold=%d\n", hero, tool.game.players[owner].resources[RESOURCE_GOLD] - goldBefore);
  return args.size() == 7 ? SaveWithSavedSeats(tool.game, args[6]) : 0;
}

// --- The computer player's turn and destinations ---------------------------------------------------------

int gAiDraws = 0;
void CountAiDraw(int) {
  ++gAiDraws;
}
void PrintAiLine(const char* line) {
  printf("%s\n", line);
}

// A loaded game set up for the computer player's planning, headless: its own search object and map
// manager, the computer's hooks, no move shown.
struct AiToolSession {
  AiToolSession() {
    kept = gpSearchArray;
    gpSearchArray = &search;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    gPrefs.hideOtherMoves = 1;
    InstallComputerTurnHooks();
    InstallObjectValuationHooks();
  }
  ~AiToolSession() {
    gAITurnReport = nullptr;
    gRandom.SetDrawObserver(nullptr);
    gpAdvManager = nullptr;
    manager.reset();
    gpSearchArray = kept;
  }
  searchArray search;
  searchArray* kept = nullptr;
  std::unique_ptr<advManager> manager;
};

// While it lives, the computer's battles are fought as the program fights them (simulated between two
// computer sides, each hero gaining its experience), not by the map's stand-in; the map's battle services
// come back after.
struct ProgramComputerBattles {
  ProgramComputerBattles() : kept(gMapBattleServices) { InstallComputerBattleHooks(); }
  ~ProgramComputerBattles() {
    gMapBattleServices = kept;
    SetBattleComputerPlayer(nullptr);
  }
  ProgramComputerBattles(const ProgramComputerBattles&) = delete;
  ProgramComputerBattles& operator=(const ProgramComputerBattles&) = delete;
  const MapBattleServices kept;
};

// As EndTurnsWithStandIn, the computer seats still in the game playing each of their turns first, each
// line of their turns told to `report` when one is given.
int EndTurnsWithComputers(type_game& game, int32_t untilDayCount, void (*report)(const char* line)) {
  if (!gNetworkGame) gLocalTurn = 1;
  int turns = 0;
  while (!gGameOver && game.GetDayCount() < untilDayCount) {
    const int player = gCurrentPlayerIndex;
    // The map's manager stands only through the computer's turn: a person's turn start would centre a
    // view there is none of.
    if (player >= 0 && player < MAX_PLAYERS && !game.eliminated[player] && !game.players[player].IsHuman()) {
      AiToolSession session;
      gAITurnReport = report;
      AIPlayerTurn(player);
    }
    if (gGameOver) break;
    SetCurrentPlayer(player);
    game.NextPlayer();
    ++turns;
  }
  return turns;
}

int EndTurnsWithProgramBattles(type_game& game, int32_t untilDayCount) {
  ProgramComputerBattles battles;
  return EndTurnsWithComputers(game, untilDayCount);
}

// SAVE --player P [--seed S] [--out F], the arguments of the commands that play one kingdom's step; false
// (with the usage line) when they are not those.
bool ParsePlayerStep(const std::vector<std::string>& args, const char* command, long& player, long& seed,
                     std::string& out) {
  player = -1;
  seed = 1;
  bool ok = args.size() % 2 == 1;
  for (size_t i = 1; ok && i + 1 < args.size(); i += 2) {
    if (args[i] == "--out") {
      out = args[i + 1];
      ok = !out.empty();
    } else if (args[i] == "--player") {
      ok = ParseBounded(args[i + 1], 0, MAX_PLAYERS - 1, player);
    } else if (args[i] == "--seed") {
      ok = ParseBounded(args[i + 1], 0, 0x7FFFFFFF, seed);
    } else {
      ok = false;
    }
  }
  if (!ok || player < 0) {
    fprintf(stderr, "usage: worldtool %s SAVE --player P [--seed S] [--out F]\n", command);
    return false;
  }
  return true;
}

// The program's battle simulator, each fight of a computer turn told: "fight X,Y,L hero=H won=0|1".
bool (*gToolSimulateBattle)(type_hero*, type_army*, type_hero*, type_army*, type_town*, uint32_t) = nullptr;
bool ToldBattle(type_hero* attacker, type_army* attackerArmy, type_hero* defender, type_army* defenderArmy,
                type_town* town, uint32_t position) {
  const int hero = attacker ? attacker->id : -1;
  const bool won = gToolSimulateBattle(attacker, attackerArmy, defender, defenderArmy, town, position);
  printf("fight %d,%d,%d hero=%d won=%d\n", PositionX(position), PositionY(position), PositionLevel(position), hero,
         won ? 1 : 0);
  return won;
}

// Opens SAVE for one computer kingdom's step: the tables, the game, and PLAYER seated as the computer (the
// saved seats are written back with the game). 0, or the failure's exit code.
int OpenForComputerStep(ToolGame& tool, const std::string& save, long player) {
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, save)) return result;
  if (tool.game.eliminated[player]) return Fail("player " + std::to_string(player) + " is out of the game");
  SeatSavedPeople(tool.game, true);
  tool.game.players[player].humanSeat = tool.game.players[player].humanControlled = 0;
  SetCurrentPlayer(static_cast<int>(player));
  return 0;
}

int CommandAiTurn(const std::vector<std::string>& given) {
  // --days N: the player's turns of N days, every other seat ending its turns at once in between.
  std::vector<std::string> args = given;
  long days = 1;
  const auto daysFlag = std::find(args.begin() + std::min<size_t>(1, args.size()), args.end(), "--days");
  if (daysFlag != args.end()) {
    if (daysFlag + 1 == args.end() || !ParseBounded(*(daysFlag + 1), 1, kMaxTurnDays, days)) {
      fprintf(stderr, "usage: worldtool aiturn SAVE --player P [--seed S] [--days N] [--out F]\n");
      return 1;
    }
    args.erase(daysFlag, daysFlag + 2);
  }
  long player = -1, seed = 1;
  std::string out;
  if (!ParsePlayerStep(args, "aiturn", player, seed, out)) return 1;
  ToolGame tool;
  TablesKept kept;
  int result = OpenForComputerStep(tool, args[0], player);
  if (result != 0) return result;
  // The computer's battles are fought by the program's own simulator, as in the game.
  ProgramComputerBattles battles;
  gToolSimulateBattle = gMapBattleServices.simulateBattle;
  gMapBattleServices.simulateBattle = ToldBattle;
  if (!gNetworkGame) gLocalTurn = 1;
  SRand(static_cast<uint32_t>(seed));
  for (long day = 0; day < days && !gGameOver; ++day) {
    if (day > 0) {
      // On to the player's next turn: the others end theirs, the player's turn starts as the game's does.
      for (int ended = 0; ended < 2 * MAX_PLAYERS && !gGameOver; ++ended) {
        tool.game.NextPlayer();
        if (gCurrentPlayerIndex == player) break;
      }
      if (gGameOver || gCurrentPlayerIndex != player || tool.game.eliminated[player]) break;
      printf("day=%d\n", static_cast<int>(tool.game.GetDayCount()));
    }
    AiToolSession session;
    gAITurnReport = PrintAiLine;
    gAiDraws = 0;
    gRandom.SetDrawObserver(CountAiDraw);
    AIPlayerTurn(static_cast<int>(player));
    gRandom.SetDrawObserver(nullptr);
    printf("end draws=%d\n", gAiDraws);
  }
  return out.empty() ? 0 : SaveWithSavedSeats(tool.game, out);
}

int CommandAiDest(const std::vector<std::string>& args) {
  long hero = -1, budget = 1000, radius = -1, player = -1;
  uint32_t around = NO_POSITION;
  bool ok = args.size() % 2 == 1;
  for (size_t i = 1; ok && i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero")
      ok = ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero);
    else if (args[i] == "--budget")
      ok = ParseBounded(args[i + 1], 0, SEARCH_LIMIT_COMPUTER, budget);
    else if (args[i] == "--unexplored")
      ok = ParsePosition(args[i + 1], around);
    else if (args[i] == "--radius")
      ok = ParseBounded(args[i + 1], 0, MAP_MAX_SIZE, radius);
    else if (args[i] == "--player")
      ok = ParseBounded(args[i + 1], 0, MAX_PLAYERS - 1, player);
    else
      ok = false;
  }
  const bool counting = around != NO_POSITION;
  if (!ok ||
      (counting ? (radius < 0 || player < 0 || hero >= 0) : (hero < 0 || radius >= 0 || player >= 0))) {
    fprintf(stderr,
            "usage: worldtool aidest SAVE --hero H [--budget B]\n"
            "       worldtool aidest SAVE --unexplored X,Y,L --radius R --player P\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  int result = LoadInto(tool, args[0]);
  if (result != 0) return result;
  if (counting) {
    if (!tool.game.map.Contains(around)) return Fail(args[0] + ": the position lies off the map");
    printf("unexplored=%d\n", AICountUnexplored(around, static_cast<int>(radius), static_cast<int>(player)));
    return 0;
  }
  type_hero& h = tool.game.heroes[hero];
  if (h.owner < 0 || h.owner >= MAX_PLAYERS || !h.onMap)
    return Fail("hero " + std::to_string(hero) + " is not on the map");
  SetCurrentPlayer(h.owner);
  AiToolSession session;
  SRand(1);
  std::vector<type_AI_target> candidates;
  AICollectDestinations(session.search, h, candidates, static_cast<int32_t>(budget), false, true, false);
  std::vector<int32_t> values(tool.game.map.cells.size(), 0);
  AISpreadCandidateValues(h, values, candidates);
  for (type_AI_target candidate : candidates) {
    const type_search_cell* cell = session.search.GetCellAt(candidate.position, 0);
    if (!cell) continue;
    const int32_t cost = candidate.cost;
    const int32_t score = AIScoreForCost(AIScoreCandidate(candidate, h, values, *cell), candidate.cost);
    const bool direct = cell->cost <= AIShortStepThreshold(h.movementOfDay) &&
                        cost <= AIShortStepThreshold(h.movementOfDay) && cell->weightedCost <= cell->cost;
    printf("%d,%d,%d value=%d cost=%d score=%d direct=%d\n", PositionX(candidate.position),
           PositionY(candidate.position), PositionLevel(candidate.position), candidate.value, cost, score,
           direct ? 1 : 0);
  }
  type_AI_target target;
  int32_t value = 0;
  SRand(1);
  AIChooseHeroDestination(h, static_cast<int32_t>(budget), target, value, true, false);
  if (target.HasPosition())
    printf("chosen=%d,%d,%d\n", PositionX(target.position), PositionY(target.position),
           PositionLevel(target.position));
  else
    printf("chosen=none\n");
  return 0;
}

// The hero of a loaded game for the computer's valuations: its kingdom prepared as at a turn's start.
type_hero* AiValuedHero(ToolGame& tool, long hero) {
  type_hero& h = tool.game.heroes[hero];
  if (h.owner < 0 || h.owner >= MAX_PLAYERS || !h.onMap) return nullptr;
  SetCurrentPlayer(h.owner);
  AIPrepareKingdom(gAIPlayers[h.owner]);
  AIStartTurn(h.owner);
  return &h;
}

// The first entry cell of an object kind, level by level and row by row; else a stand-in object of the
// kind with a zero word on the cell east of the hero (in memory only).
uint32_t AiObjectOfKind(type_game& game, const type_hero& hero, int kind) {
  for (int level = 0; level < game.map.Levels(); ++level)
    for (int y = 0; y < static_cast<int>(game.map.size); ++y)
      for (int x = 0; x < static_cast<int>(game.map.size); ++x) {
        const type_map_cell* cell = game.map.GetCell(x, y, level);
        if (cell && cell->objectKind == kind && cell->IsEntry()) return PackPosition(x, y, level);
      }
  const uint32_t east = PackPosition(hero.x + 1, hero.y, hero.level);
  type_map_cell* cell = game.map.GetCell(east);
  if (!cell) return NO_POSITION;
  cell->objectKind = kind;
  cell->objectData = 0;
  cell->subtype = 0;
  cell->flags |= CELL_ENTRY;
  return east;
}

int CommandAiValue(const std::vector<std::string>& args) {
  long hero = -1, kind = -1, routeCost = 0;
  uint32_t at = NO_POSITION;
  bool ok = args.size() % 2 == 1;
  for (size_t i = 1; ok && i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero")
      ok = ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero);
    else if (args[i] == "--at")
      ok = ParsePosition(args[i + 1], at);
    else if (args[i] == "--kind")
      ok = ParseBounded(args[i + 1], 0, MAP_OBJECT_KIND_COUNT - 1, kind);
    else if (args[i] == "--route-cost")
      ok = ParseBounded(args[i + 1], 0, SEARCH_LIMIT_COMPUTER, routeCost);
    else
      ok = false;
  }
  if (!ok || hero < 0 || (at == NO_POSITION) == (kind < 0)) {
    fprintf(stderr, "usage: worldtool aivalue SAVE --hero H (--at X,Y,L | --kind K) [--route-cost C]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  AiToolSession session;
  type_hero* h = AiValuedHero(tool, hero);
  if (!h) return Fail("hero " + std::to_string(hero) + " is not on the map");
  if (kind >= 0) at = AiObjectOfKind(tool.game, *h, static_cast<int>(kind));
  const type_map_cell* cell = tool.game.map.GetCell(at);
  if (!cell) return Fail(args[0] + ": the position lies off the map");
  AIValueTerms terms;
  gAIValueTerms = &terms;
  int32_t cost = static_cast<int32_t>(routeCost);
  const int32_t value = AIComputeMapObjectValue(*h, cost, at);
  gAIValueTerms = nullptr;
  printf("kind=%d value=%d cost=%d\n", static_cast<int>(cell->objectKind), value, cost);
  printf("estimate=%lld resources=%lld artifacts=%lld\n", static_cast<long long>(terms.estimate),
         static_cast<long long>(terms.resources), static_cast<long long>(terms.artifacts));
  return 0;
}

int CommandAiArtifact(const std::vector<std::string>& args) {
  long hero = -1, artifact = -1;
  bool equip = false, ok = true;
  for (size_t i = 1; ok && i < args.size(); ++i) {
    if (args[i] == "--equip")
      equip = true;
    else if (args[i] == "--hero" && i + 1 < args.size())
      ok = ParseBounded(args[++i], 0, HERO_COUNT - 1, hero);
    else if (args[i] == "--artifact" && i + 1 < args.size())
      ok = ParseBounded(args[++i], 0, ARTIFACT_COUNT - 1, artifact);
    else
      ok = false;
  }
  if (!ok || hero < 0 || artifact < 0) {
    fprintf(stderr, "usage: worldtool aiartifact SAVE --hero H --artifact A [--equip]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  AiToolSession session;
  type_hero* h = AiValuedHero(tool, hero);
  if (!h) return Fail("hero " + std::to_string(hero) + " is not on the map");
  const int id = static_cast<int>(artifact);
  printf("effects=%d hero=%d player=%d\n", AIArtifactEffectsValue(*h, false, false, id, -1),
         AIArtifactValueForHero(*h, false, id, -1), AIArtifactValueForPlayer(id, -1, h->owner));
  if (!equip) return 0;
  if (!h->AddToBackpack({id, -1}, -1)) return Fail("the artifact does not go into the hero's backpack");
  AIEquipArtifactsFromBackpack(*h);
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot)
    if (h->worn[slot].id >= 0) printf("worn %d=%d\n", slot, h->worn[slot].id);
  std::string carried;
  for (const type_artifact_slot& place : h->backpack)
    if (place.id >= 0) carried += (carried.empty() ? "" : ",") + std::to_string(place.id);
  printf("backpack=%s\n", carried.c_str());
  return 0;
}

// --- The computer kingdom's economy and armies -----------------------------------------------------------

std::string JoinedWeights(const double weights[7]) {
  std::string text;
  for (int r = 0; r < 7; ++r) {
    char part[32];
    snprintf(part, sizeof part, "%s%g", r ? "," : "", weights[r]);
    text += part;
  }
  return text;
}
std::string JoinedAmounts(const int32_t amounts[7]) {
  std::string text;
  for (int r = 0; r < 7; ++r) text += (r ? "," : "") + std::to_string(amounts[r]);
  return text;
}

int CommandAiKingdom(const std::vector<std::string>& args) {
  long player = -1, seed = 1;
  std::string out;
  if (!ParsePlayerStep(args, "aikingdom", player, seed, out)) return 1;
  ToolGame tool;
  TablesKept kept;
  if (const int result = OpenForComputerStep(tool, args[0], player)) return result;
  AiToolSession session;
  gAITurnReport = PrintAiLine;
  SRand(static_cast<uint32_t>(seed));
  type_AI_player& record = gAIPlayers[player];
  AIPrepareKingdom(record);
  printf("weights=%s avgW=%d reserve=%s needs=%s\n", JoinedWeights(record.resourceWeights).c_str(),
         static_cast<int>(tool.game.players[player].aiInt), JoinedAmounts(record.recruitmentReserve).c_str(),
         JoinedAmounts(record.resourceNeeds).c_str());
  AIKingdomTurn(record);
  return out.empty() ? 0 : SaveWithSavedSeats(tool.game, out);
}

// The kingdom's resource weights and reserve as its turn starts them, for decisions priced in them.
void PriceKingdomResources(int player) {
  gAIPlayers[player].player = static_cast<int16_t>(player);
  gpGame->ComputeIncome();
  if (gAITurnHooks.prepareResources) gAITurnHooks.prepareResources(gAIPlayers[player]);
}

// SAVE --hero H --offer A,B [--clear-skills] [--no-army]: the computer's values of two offered skills and
// its level-up choice between them.
int CommandLevelUp(const std::vector<std::string>& args) {
  long hero = -1;
  int offers[2] = {-1, -1};
  bool clearSkills = false, withArmy = true, ok = true;
  for (size_t i = 1; ok && i < args.size(); ++i) {
    if (args[i] == "--clear-skills") {
      clearSkills = true;
    } else if (args[i] == "--no-army") {
      withArmy = false;
    } else if (args[i] == "--hero" && i + 1 < args.size()) {
      ok = ParseBounded(args[++i], 0, HERO_COUNT - 1, hero);
    } else if (args[i] == "--offer" && i + 1 < args.size()) {
      const std::string& text = args[++i];
      const size_t comma = text.find(',');
      long a = -1, b = -1;
      ok = comma != std::string::npos && ParseBounded(text.substr(0, comma), 0, SECONDARY_SKILL_COUNT - 1, a) &&
           ParseBounded(text.substr(comma + 1), 0, SECONDARY_SKILL_COUNT - 1, b);
      offers[0] = static_cast<int>(a);
      offers[1] = static_cast<int>(b);
    } else {
      ok = false;
    }
  }
  if (!ok || hero < 0 || offers[0] < 0) {
    fprintf(stderr, "usage: worldtool levelup SAVE --hero H --offer A,B [--clear-skills] [--no-army]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  type_hero& h = tool.game.heroes[hero];
  if (clearSkills) {
    for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) h.skillLevel[s] = 0, h.skillSlot[s] = 0;
    h.skillCount = 0;
  }
  AiToolSession session;
  if (withArmy && h.owner >= 0 && h.owner < MAX_PLAYERS) {
    // The per-turn figures the values weigh: the kingdom's resource weights and the hero's own.
    SetCurrentPlayer(h.owner);
    PriceKingdomResources(h.owner);
    AIPrepareHero(h);
  }
  const int first = AISecondarySkillValue(h, offers[0], withArmy);
  const int second = AISecondarySkillValue(h, offers[1], withArmy);
  printf("values=%d,%d chosen=%d\n", first, second, AIChooseLevelUpSkill(h, offers[0], offers[1], withArmy));
  return 0;
}

// SAVE --player P [--seed S] [--out F]: the kingdom's tavern decision after its resources are priced.
int CommandAiHire(const std::vector<std::string>& args) {
  long player = -1, seed = 1;
  std::string out;
  if (!ParsePlayerStep(args, "aihire", player, seed, out)) return 1;
  ToolGame tool;
  TablesKept kept;
  if (const int result = OpenForComputerStep(tool, args[0], player)) return result;
  AiToolSession session;
  SRand(static_cast<uint32_t>(seed));
  type_AI_player& record = gAIPlayers[player];
  AIPrepareKingdom(record);
  AIHireHero(record);
  const AIHireReport& r = gAILastHire;
  printf("offer=%d:%d,%d:%d ", r.offer[0], r.offerValue[0], r.offer[1], r.offerValue[1]);
  if (r.town >= 0)
    printf("town=%d value=%d ", r.town, r.townValue);
  else
    printf("town=none value=0 ");
  if (r.hired >= 0)
    printf("hired=%d\n", r.hired);
  else
    printf("hired=none\n");
  return out.empty() ? 0 : SaveWithSavedSeats(tool.game, out);
}

// The player whose kingdom won: the scenario's winner when its condition was met, else the one team left
// (its first player); -1 while more than one team plays on.
int AiGameWinner(const type_game& game) {
  if (game.victory.satisfied && game.victory.winner < MAX_PLAYERS) return game.victory.winner;
  int winner = -1;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (game.eliminated[p] || game.setup.handicap[p] == 255) continue;
    if (winner >= 0 && !game.AreAllies(winner, p)) return -1;
    if (winner < 0) winner = p;
  }
  return winner;
}

// aigame --trace: each planning pass of a computer hero, told by the turn as "pass hero=H target=X,Y,L
// value=V" or "asleep hero=H", becomes one line with the day, the kingdom, where the hero stands and with
// how many movement points, and what stands at its destination, so that a game that stalls can be read.
void PrintHeroDecision(const char* line) {
  int hero = -1, x = 0, y = 0, level = 0, value = 0;
  const bool heads =
      sscanf(line, "pass hero=%d target=%d,%d,%d value=%d", &hero, &x, &y, &level, &value) == 5;
  if (!heads && sscanf(line, "asleep hero=%d", &hero) != 1) return;
  const type_hero* h = gpGame->GetHero(hero);
  if (!h) return;
  printf("trace day=%d player=%d hero=%d at=%d,%d,%d movement=%d ", static_cast<int>(gpGame->GetDayCount()),
         h->owner, hero, h->x, h->y, h->level, h->movementLeft);
  if (!heads) {
    printf("asleep\n");
    return;
  }
  printf("to=%d,%d,%d value=%d ", x, y, level, value);
  // An empty cell is a lookout over the fog: the hero explores.
  const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  const int kind = cell ? cell->objectKind : OBJECT_KIND_NONE;
  if (kind == OBJECT_KIND_NONE)
    printf("object=none\n");
  else
    printf("object=%d \"%s\"\n", kind, ObjectKindName(kind));
}

// MAP --seed S [--difficulty D] --days N [--out F] [--trace]: every seat the computer's, played headless day
// by day (at the normal difficulty unless one is given, as newgame), the heroes' decisions told when traced.
int CommandAiGame(const std::vector<std::string>& args) {
  NewGameOptions options;
  long days = -1;
  bool trace = false;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--days" && i + 1 < args.size()) {
      if (!ParseBounded(args[i + 1], 1, 100000, days)) days = -1;
      ++i;
    } else if (args[i] == "--trace") {
      trace = true;
    } else {
      rest.push_back(args[i]);
    }
  }
  rest.push_back("--humans");
  rest.push_back("0");
  const bool hasOut = std::find(rest.begin(), rest.end(), "--out") != rest.end();
  if (!hasOut) {
    rest.push_back("--out");
    rest.push_back("-");
  }
  if (days < 1 || !ParseNewGame(rest, options)) {
    fprintf(stderr, "usage: worldtool aigame MAP --seed S [--difficulty D] --days N [--out F] [--trace]\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (const int result = MakeNewGame(tool, options)) return result;
  type_game& game = tool.game;
  // Nobody sits at this machine: every seat plays as the computer, and each turn is played here.
  for (int p = 0; p < MAX_PLAYERS; ++p) game.players[p].humanSeat = game.players[p].humanControlled = 0;
  gLocalTurn = 1;
  // Their battles are fought as the program fights two computer sides: simulated, each hero gaining its
  // experience.
  ProgramComputerBattles battles;
  int winner = -1;
  while (!gGameOver && game.GetDayCount() < days && (winner = AiGameWinner(game)) < 0) {
    const int32_t day = game.GetDayCount();
    EndTurnsWithComputers(game, day + 1, trace ? PrintHeroDecision : nullptr);
    int towns = 0, heroes = 0, alive = 0;
    std::string perPlayer;
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      if (game.setup.handicap[p] == 255) continue;
      towns += game.players[p].townCount;
      heroes += game.players[p].heroCount;
      if (!game.eliminated[p]) ++alive;
    }
    printf("day=%d towns=%d heroes=%d alive=%d\n", static_cast<int>(game.GetDayCount()), towns, heroes, alive);
    fflush(stdout);
  }
  winner = AiGameWinner(game);
  if (winner >= 0)
    printf("winner=%d day=%d\n", winner, static_cast<int>(game.GetDayCount()));
  else
    printf("winner=none day=%d\n", static_cast<int>(game.GetDayCount()));
  if (!hasOut) return 0;
  std::string error;
  return SaveNewGame(options.out, error) ? 0 : Fail(error);
}

int CommandAiWeights(const std::vector<std::string>& args) {
  long stock = 0, needs = 0, markets = 0, base = 0;
  bool ok = args.size() == 8;
  for (size_t i = 0; ok && i + 1 < args.size(); i += 2) {
    if (args[i] == "--stock")
      ok = ParseBounded(args[i + 1], INT32_MIN, INT32_MAX, stock);
    else if (args[i] == "--needs")
      ok = ParseBounded(args[i + 1], 0, INT32_MAX, needs);
    else if (args[i] == "--markets")
      ok = ParseBounded(args[i + 1], 0, 1000, markets);
    else if (args[i] == "--base")
      ok = ParseBounded(args[i + 1], 1, 100000, base);
    else
      ok = false;
  }
  if (!ok) {
    fprintf(stderr, "usage: worldtool aiweights --stock S --needs D --markets N --base B\n");
    return 1;
  }
  // A kingdom prices at one market's rate at least, as the weights do.
  const double rate = AIMarketRate(std::clamp<int>(static_cast<int>(markets), 1, MARKET_MAX_COUNT));
  const double factor = AIResourceFactor(static_cast<int32_t>(stock), static_cast<int32_t>(needs), rate);
  printf("factor=%g weight=%g\n", factor, static_cast<double>(base) * factor);
  return 0;
}

int CommandAiArmy(const std::vector<std::string>& args) {
  long hero = -1, town = -1, with = -1;
  uint32_t at = NO_POSITION;
  bool ok = args.size() % 2 == 1;
  for (size_t i = 1; ok && i + 1 < args.size(); i += 2) {
    if (args[i] == "--hero")
      ok = ParseBounded(args[i + 1], 0, HERO_COUNT - 1, hero);
    else if (args[i] == "--town")
      ok = ParseBounded(args[i + 1], 0, 255, town);
    else if (args[i] == "--at")
      ok = ParsePosition(args[i + 1], at);
    else if (args[i] == "--with")
      ok = ParseBounded(args[i + 1], 0, HERO_COUNT - 1, with);
    else
      ok = false;
  }
  const int targets = (town >= 0) + (at != NO_POSITION) + (with >= 0);
  if (!ok || hero < 0 || targets != 1) {
    fprintf(stderr, "usage: worldtool aiarmy SAVE --hero H (--town T | --at X,Y,L | --with H2)\n");
    return 1;
  }
  ToolGame tool;
  TablesKept kept;
  if (!OpenTables() || !LoadTextTables()) return Fail("the game's tables can't be read");
  if (const int result = LoadInto(tool, args[0])) return result;
  AiToolSession session;
  type_hero* h = AiValuedHero(tool, hero);
  if (!h) return Fail("hero " + std::to_string(hero) + " is not on the map");
  gAITurnReport = PrintAiLine;
  type_game& game = tool.game;
  int32_t* resources = game.players[h->owner].resources;
  const int morale = std::clamp(h->GetMorale(false), -3, 3);
  type_army_optimizer optimizer(h->owner);
  if (town >= 0) {
    type_town* t = game.GetTown(static_cast<int>(town));
    if (!t) return Fail("town " + std::to_string(town) + " is not in the game");
    type_hero* garrison = game.GetHero(t->garrisonHero);
    type_army& defenders = garrison ? garrison->army : t->garrison;
    const int32_t exchange = optimizer.ExchangeValue(*h, defenders, garrison);
    type_army_optimizer planner(h->owner);
    planner.SetTownOffers(*t);
    printf("exchange=%d recruit=%d\n", exchange, planner.RecruitValue(h->army, morale, &defenders, resources));
    if (t->owner == h->owner) gAIPlayers[h->owner].ManageArmyInTown(*h, *t);
    printf("army hero=%s\narmy other=%s\n", ArmyText(h->army).c_str(), ArmyText(defenders).c_str());
    return 0;
  }
  if (with >= 0) {
    type_hero* other = game.GetHero(static_cast<int>(with));
    if (!other || other == h || !other->onMap) return Fail("hero " + std::to_string(with) + " is not on the map");
    printf("exchange=%d recruit=0\n", optimizer.ExchangeValue(*h, other->army, other));
    if (other->owner == h->owner) optimizer.ExchangeArmies(*h, other->army, other);
    printf("army hero=%s\narmy other=%s\n", ArmyText(h->army).c_str(), ArmyText(other->army).c_str());
    return 0;
  }
  const int dwelling = game.FindDwellingAt(PositionX(at), PositionY(at), PositionLevel(at));
  if (dwelling >= 0) {
    type_dwelling& d = game.dwellings[static_cast<size_t>(dwelling)];
    type_army_optimizer planner(h->owner, d);
    printf("exchange=0 recruit=%d\n", planner.RecruitValue(h->army, morale, nullptr, resources));
    type_army_optimizer buyer(h->owner, d);
    buyer.Distribute(h->army, morale, nullptr, resources, true);
    printf("army hero=%s\narmy other=none\n", ArmyText(h->army).c_str());
    return 0;
  }
  const type_map_cell* cell = game.map.GetCell(at);
  const int32_t index = cell ? cell->objectData : -1;
  if (!cell || index < 0 || static_cast<size_t>(index) >= game.garrisons.size())
    return Fail(args[0] + ": no dwelling or garrison at the position");
  type_map_garrison& garrison = game.garrisons[static_cast<size_t>(index)];
  printf("exchange=%d recruit=0\n", optimizer.ExchangeValue(*h, garrison.army, nullptr));
  if (garrison.owner == h->owner) optimizer.ExchangeArmies(*h, garrison.army, nullptr);
  printf("army hero=%s\narmy other=%s\n", ArmyText(h->army).c_str(), ArmyText(garrison.army).c_str());
  return 0;
}

template <size_t N, typename T>
std::string JoinValues(const T (&values)[N]) {
  std::string text;
  for (size_t i = 0; i < N; ++i) text += (i ? "," : "") + std::to_string(static_cast<int>(values[i]));
  return text;
}

int CommandSetup(const std::vector<std::string>& args) {
  long humans = -1, seed = 1;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    char* end = nullptr;
    const long value = strtol(args[i + 1].c_str(), &end, 10);
    if (!end || *end || args[i + 1].empty()) return UsageError("not a number: " + args[i + 1]);
    if (args[i] == "--humans" && value >= 0 && value <= MAX_PLAYERS)
      humans = value;
    else if (args[i] == "--seed" && value >= 0 && value <= UINT32_MAX)
      seed = value;
    else
      return UsageError("unknown or out of range: " + args[i]);
  }
  if (humans < 0 || args.size() % 2 == 0)
    return UsageError("usage: worldtool setup MAP --humans N [--seed S]");
  ToolGame tool;
  gHumanPlayerCount = static_cast<int32_t>(humans);
  snprintf(tool.game.setup.mapFileName, sizeof tool.game.setup.mapFileName, "%s", args[0].c_str());
  SRand(static_cast<uint32_t>(seed));
  PrepareScenarioSetup(tool.game, gRandom);
  if (!SetupHeaderLoaded(tool.game.setup)) return Fail("no scenario of the playable format named " + args[0]);
  const type_game_setup& setup = tool.game.setup;
  printf("positions=%s towns=%s handicaps=%s flexible=%s difficulty=%d\n",
         JoinValues(setup.humanSeat).c_str(), JoinValues(setup.townChoice).c_str(),
         JoinValues(setup.handicap).c_str(), JoinValues(setup.furtherBytes).c_str(), setup.difficulty);
  return 0;
}

int CommandScenarios(const std::vector<std::string>& args) {
  bool load = false, descending = false;
  int32_t kind = SORT_BY_NAME, size = 0;
  const char* const kinds[] = {"name", "size", "players", "victory", "loss"};
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--load") {
      load = true;
    } else if (args[i] == "--descending") {
      descending = true;
    } else if (args[i] == "--sort" && i + 1 < args.size()) {
      const auto* found = std::find(std::begin(kinds), std::end(kinds), args[++i]);
      if (found == std::end(kinds)) return UsageError("no such sort: " + args[i]);
      kind = SORT_BY_NAME + static_cast<int32_t>(found - std::begin(kinds));
    } else if (args[i] == "--size" && i + 1 < args.size()) {
      size = atoi(args[++i].c_str());
      if (size != 0 && size != 36 && size != 72 && size != 108 && size != 144)
        return UsageError("no such map size: " + args[i]);
    } else {
      return UsageError("usage: worldtool scenarios DIR [--load] [--sort K] [--descending] [--size S]");
    }
  }
  std::error_code ec;
  std::filesystem::current_path(args[0], ec);
  if (ec) return Fail("cannot enter " + args[0]);
  ToolGame tool;
  TSingleSelectionWindow window(load ? SELECTION_MODE_LOAD : SELECTION_MODE_NEW);
  // The list opens sorted by name, ascending; a column clicked again reverses it.
  if (kind != window.sortKind) window.SortByColumn(kind);
  if (descending) window.SortByColumn(kind);
  if (size) window.SetSizeFilter(size);
  printf("rows=%zu\n", window.rowIndex.size());
  for (int32_t row = 0; row < static_cast<int32_t>(window.rowIndex.size()); ++row) {
    const type_scenario_entry& e = *window.RowEntry(row);
    printf("row=%d file=%s name=%s size=%u players=%d/%d victory=%d loss=%d\n", row, e.setup.mapFileName,
           e.name, e.header.mapSize, e.header.maxHumans, e.header.playerCount,
           static_cast<int8_t>(e.victory.kind), static_cast<int8_t>(e.loss.kind));
  }
  return 0;
}

const Command kCommands[] = {
    {"fixture", "fixture [NAME OUT]", 0, 2, CommandFixture},
    {"header", "header MAP", 1, 1, CommandHeader},
    {"setup", "setup MAP --humans N [--seed S]", 3, 5, CommandSetup},
    {"scenarios", "scenarios DIR [--load] [--sort K] [--descending] [--size S]", 1, 7, CommandScenarios},
    {"dump", "dump MAP|SAVE", 1, 1, CommandDump},
    {"newgame", "newgame MAP [--seed S] [--difficulty D] [--humans MASK] [--bonus B] --out SAVE", 3, 11,
     CommandNewGame},
    {"mksave", "mksave full|campaign|largest OUT", 2, 2, CommandMakeSave},
    {"load", "load SAVE", 1, 1, CommandLoad},
    {"buildable", "buildable SAVE --town N", 3, 3, CommandBuildable},
    {"build", "build SAVE --town N --building B [--out OUT]", 5, 7, CommandBuild},
    {"hall", "hall SAVE --town N", 3, 3, CommandHall},
    {"gate", "gate SAVE --hero H", 3, 3, CommandGate},
    {"rank", "rank SAVE --category C", 3, 3, CommandRank},
    {"hire", "hire SAVE --town N --slot 0|1 [--out OUT]", 5, 7, CommandHire},
    {"resave", "resave IN OUT", 2, 2, CommandResave},
    {"turns", "turns SAVE --days N --out OUT [--computer]", 5, 6, CommandTurns},
    {"aiturn", "aiturn SAVE --player P [--seed S] [--days N] [--out F]", 3, 9, CommandAiTurn},
    {"aidest", "aidest SAVE (--hero H [--budget B] | --unexplored X,Y,L --radius R --player P)", 3, 7,
     CommandAiDest},
    {"aivalue", "aivalue SAVE --hero H (--at X,Y,L | --kind K) [--route-cost C]", 5, 7, CommandAiValue},
    {"aiartifact", "aiartifact SAVE --hero H --artifact A [--equip]", 5, 6, CommandAiArtifact},
    {"aikingdom", "aikingdom SAVE --player P [--seed S] [--out F]", 3, 7, CommandAiKingdom},
    {"levelup", "levelup SAVE --hero H --offer A,B [--clear-skills] [--no-army]", 5, 7, CommandLevelUp},
    {"aihire", "aihire SAVE --player P [--seed S] [--out F]", 3, 7, CommandAiHire},
    {"aigame", "aigame MAP --seed S [--difficulty D] --days N [--out F] [--trace]", 5, 10, CommandAiGame},
    {"aiweights", "aiweights --stock S --needs D --markets N --base B", 8, 8, CommandAiWeights},
    {"aiarmy", "aiarmy SAVE --hero H (--town T | --at X,Y,L | --with H2)", 5, 5, CommandAiArmy},
    {"path", "path SAVE --hero H --to X,Y,L [--points P] [--mode M]", 5, 9, CommandPath},
    {"walk", "walk SAVE --hero H --to X,Y,L [--points P] [--out OUT]", 5, 9, CommandWalk},
    {"visit",
     "visit SAVE --hero H --at X,Y,L [--computer] [--answers A,...] [--data WORD] [--hidden] [--out F]", 5,
     14, CommandVisit},
    {"netapply", "netapply SAVE FILE [--from P] --out OUT", 4, 6, CommandNetApply},
    {"netmsg", "netmsg compress --id I --payload N [--fill B]", 5, 7, CommandNetMsg},
    {"session", "session header --type T --length L --to D --from S | session feed FILE [--chunk N]", 2, 9,
     CommandSession},
    {"turntimer", "turntimer --limit MS", 2, 2, CommandTurnTimer},
    {"lobby", "lobby version --host A --guest B", 5, 5, CommandLobby},
    {"netgame", "netgame host --port P --players N --save SAVE | netgame join --port P --save SAVE [--leave]",
     5, 7, CommandNetGame},
    {"texts", "texts [--quantity C,...] [--scroll TEXT --spell S]", 2, 6, CommandTexts},
    {"questlog", "questlog SAVE --player P", 3, 3, CommandQuestLog},
    {"viewworld", "viewworld --size N --scale S --width W --center X,Y", 8, 8, CommandViewWorld},
    {"puzzle", "puzzle SAVE --player P [--difficulty D] | puzzle SAVE --player P --bonus K --out OUT", 3, 7,
     CommandPuzzle},
    {"quests", "quests SAVE --player P --open N [--done D] [--visited V] --out OUT", 5, 11, CommandQuests},
    {"dress", "dress SAVE --hero H --backpack N --out OUT", 7, 7, CommandDress},
    {"army", "army SAVE --hero H --slots KIND:COUNT,... --out OUT", 7, 7, CommandArmy},
    {"battle",
     "battle [NAME [--pos X,Y[,L]] [--field] [--stacks] [--trace] [--reach SLOT] [--ai-view SLOT] "
     "[--difficulty D] [--damage SLOT:SLOT] "
     "[--apply SPELL:SLOT[:LEVEL]]... [--chance SPELL:SLOT]... [--script FILE [--fight] [--rounds N] [--log] "
     "[--hash] [--net-pair] [--leave A|D:N] [--hero-name A|D:NAME] [--shown [--shots DIR] [--speed 0|1|2] "
     "[--idle MS] "
     "[--grid] [--shade] [--highlight] [--input FILE] [--hover-sweep] [--cast-input FILE]]]]",
     0, 64, CommandBattle},
    {"guards",
     "guards --at X,Y,L --kind A --count N --ratio R [--second K --second-count D --second-stacks S]", 8, 14,
     CommandGuards},
    {"spells", "spells", 0, 0, CommandSpells},
    {"estimate", "estimate SAVE --hero H (--at X,Y,L | --enemy-hero H2)", 5, 5, CommandEstimate},
    {"simbattle", "simbattle SAVE --hero H --at X,Y,L [--seed S] [--out F]", 5, 9, CommandSimBattle},
    {"aisplit", "aisplit --count C --value V --piece P --free F", 8, 8, CommandAiSplit},
    {"aicombat",
     "aicombat strike --hp H --top-damage T --damage D | aicombat balance --sides A,B | aicombat moraleluck "
     "--level A --change B | aicombat retreat --difficulty D --side 0|1 --artifact-value W --experience E | "
     "aicombat spellscale --points M --cost K",
     3, 9, CommandAiCombat},
    {"spellvalue", "spellvalue SAVE --hero H [--spell S]", 3, 5, CommandSpellValue},
    {"split", "split --left L --right R --type N [--src-only] [--dst-only]", 6, 8, CommandSplit},
    {"creature", "creature SAVE --hero H --slot S", 5, 5, CommandCreature},
    {"recruitmax", "recruitmax --gold G --cost C --available A [--second-cost K --second-stock R]", 6, 10,
     CommandRecruitMax},
    {"recruit", "recruit SAVE --town N --level L --amount A|--max", 6, 7, CommandRecruit},
    {"hillfort", "hillfort --level L --gold-diff D --count K [--other-diff E]", 6, 8, CommandHillFort},
    {"altar",
     "altar --major|--minor|--special --skill-level S | altar --creatures K --value V --skill-level S", 3, 6,
     CommandAltar},
    {"market",
     "market --count N (--offer O --want W | --artifact-cost C --pay O | --sell-artifact C --for R | "
     "--creature-gold G --for R [--creatures K] [--only-stack]) [--stock a,b,c,d,e,f,g]",
     4, 11, CommandMarket},
    {"score", "score --date D,W,M --towns N [--grail] [--conquest] [--difficulty D] [--cheat]", 4, 9,
     [](const std::vector<std::string>& a) {
       TablesKept kept;
       return CommandScore(a, OpenTables);
     }},
    {"hiscore", "hiscore FILE [--enter SCORE,DAYS,TABLE]", 1, 3,
     [](const std::vector<std::string>& a) {
       TablesKept kept;
       return CommandHiscore(a, OpenTables);
     }},
    {"campaign", "campaign FILE [--extract DIR]", 1, 3,
     [](const std::vector<std::string>& a) { return CommandCampaignFile(a, gDataFolder); }},
    {"netframe",
     "netframe --id I [--payload HEX] [--player P] [--machine M] [--to T] --sender USER [--length N] | "
     "netframe status --left|--joined --position N --sender USER",
     3, 15, CommandNetFrame},
    {"setuprows", "setuprows cycle --heroes N --steps K [--backward] [--taken I]", 1, 8, CommandSetupRows},
    {"invite", "invite encode --server N --new 0|1 --name NAME [--password P] | invite decode TEXT", 2, 9,
     CommandInvite},
    {"spellbook",
     "spellbook SETUP [--side A|D] --mode battle|map|view [--keys K,K] [--expert] [--no-spells] [--shot "
     "OUT.png]",
     3, 11, CommandSpellbook},
};

int Usage() {
  fprintf(stderr, "usage: worldtool [--data DIR] <command>\ncommands:\n");
  for (const Command& c : kCommands) fprintf(stderr, "  %s\n", c.usage);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--data") {
    if (args.size() < 2) return Usage();
    gDataFolder = args[1];
    if (!DirectoryExists(gDataFolder)) return UsageError("--data " + gDataFolder + ": no such folder");
    gDataSet = std::filesystem::absolute(gDataFolder).string();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  // The same rules as the program's, so that a game built or played here is the program's game.
  InstallGameRules();
  // The computer's sides fight with the program's stack tactics.
  SetBattleComputerPlayer(&GetTacticsBattleComputerPlayer());
  // The computer's heroes value and wear artifacts by their effects, as in the program.
  BuildArtifactEffectTable();
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (static_cast<int>(rest.size()) < c.minArgs || static_cast<int>(rest.size()) > c.maxArgs)
      return Usage();
    const int result = c.run(rest);
    FreeArtifactEffectTable();
    return result;
  }
  return Usage();
}
