// The adventure manager: the one object that owns the adventure screen while a game is played. Created
// closed at start-up (gpAdvManager), opened by the game driver when a game's turns start (the chain's Add
// calls Open) and closed when the game ends. While open it holds the adventure window, the map art, the
// hero step sounds, the path overlay, the view origin and the cell under the mouse; the map, players,
// heroes and towns themselves live in the game state.
//
// States (baseManager::open): 0 closed, 1 open, 2 covered (another manager runs in its place: a battle, the
// town screen, the trade screen). While covered its widgets are withdrawn, its hero and attack sprites
// released, and it answers 0 to every message.
//
// The map view drawing (mapview.cpp) draws the map with eleven passes inside one layered drawing of the
// renderer; the pure rules it draws by (border frames, shroud codes, facing groups) are in mapview_rules.h.
//
// Game thread only: the timer thread reads nothing here but viewOrigin (the start of a middle-button drag).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/manager.h"

class Bitmap16Bit;
class CSprite;
class resource;
class sample;
class type_map;
struct type_map_cell;
struct type_map_event;
struct type_covering_entry;
class type_hero;
class type_army;
class type_game;
class type_town;
struct type_record_bounds;
struct type_boat;
class TAdventureMapWindow;
struct MapCursorChoice;
struct type_search_cell;
struct EventMessage;

// The map sprite table: terrain kinds 0 to 9, river kinds 1 to 4 at 10 + kind, road kinds 1 to 3 at
// 15 + kind, the map edge, the path arrows, the view corners, the full shroud, the radar rectangle and
// the shroud edges.
constexpr int ADV_MAP_SPRITES = 28;
enum : int {
  ADV_SPRITE_RIVER_BASE = 10,
  ADV_SPRITE_ROAD_BASE = 15,
  ADV_SPRITE_EDGE = 19,
  ADV_SPRITE_PATH = 20,
  ADV_SPRITE_CORNERS = 21,
  ADV_SPRITE_SHROUD = 25,
  ADV_SPRITE_RADAR = 26,
  ADV_SPRITE_SHROUD_EDGES = 27,
};
constexpr int ADV_HERO_CLASSES = 16;
constexpr int ADV_BOAT_KINDS = 3;
constexpr int ADV_OWNERS = 8;
constexpr int ADV_STEP_SOUNDS = 11;
constexpr int ADV_AMBIENT_SOUNDS = 70;
constexpr int ADV_AMBIENT_SLOTS = 4;
constexpr int ADV_PINNED_ASSETS = 23;
// The animation tick's least interval.
constexpr uint32_t ADV_ANIMATION_INTERVAL_MS = 180;

// The level button of the adventure window, and its disabled flag on a one-level map.
constexpr int32_t ADV_WIDGET_MAP_VIEW = 0;
constexpr int32_t ADV_WIDGET_LEVEL = 4;

// The 23 assets Open pins for the run, in order ("...def" names are sprites, the others 8-bit bitmaps).
extern const char* const kAdvPinnedAssetNames[ADV_PINNED_ASSETS];

// Later subsystems' windows and decisions the manager calls through (the computer player's turn, the
// selection and view placement, the adventure screen's redraw). Each default logs and does the least
// that keeps the game going; tests install recording ones.
struct AdvManagerServices {
  // The computer player's whole turn on the map. Default: logs, and the turn ends (as no move is made).
  void (*aiPlayerTurn)();
  // Places the view for the current player (view placement of the turn start). Default: the view centred
  // on the player's first hero, else its first town, else the map's top-left corner.
  void (*initViewForPlayer)();
  // Redraws the whole adventure screen (frame, panels, map). Default: the map view and the corners.
  void (*redrawAdventureScreen)();
};
extern AdvManagerServices gAdvManagerServices;

class advManager : public baseManager {
 public:
  // The closed manager: no window, sprites, overlay or handler; view origin (0, 0, 0), click mode -1;
  // the map field points into the game state (gpGame, when there is one); the human-turn-on-screen flag
  // set.
  advManager();
  ~advManager() override;

  // Opens the manager for the game in gpGame (see advmgr.cpp); answers 0.
  int Open(int priority) override;
  // Releases everything Open loaded, removes and deletes the window, frees the overlay; state 0.
  void Close() override;
  // The messages of the adventure screen (advmgr_messages.cpp).
  int ProcessMessage(EventMessage& msg) override;

  // The covered state around a manager run in its place (the shell's suspend and resume hooks).
  void Cover();
  void Uncover();
  // Releases the 16 hero sprites and the attack sprite (covered state); a second call halts
  // ("!disposed", "advmgr"). RestoreSprites loads them again; a call while not disposed halts.
  void DisposeSprites();
  void RestoreSprites();
  // The 11 step sounds "horse00.wav" .. "horse10.wav" (each falls back to "default.wav", else empty).
  void LoadHeroStepSounds();

  // Copies the map view to the screen, advances the animation tick and runs the per-loop system work.
  void UpdateMapArea();
  // The animation tick at now (SDL ticks): when due and not frozen the counter advances and the next
  // due time moves on by the elapsed time, at least 180 ms. True when it advanced.
  static bool AdvanceAnimationTick(uint32_t now);
  // The four view-corner ornaments in the local player's colour.
  void DrawViewCorners();

  // Position helpers (packed positions: x bits 0-9, y 16-25, level 26-29).
  uint32_t GetViewCenter() const;
  uint32_t GetCellUnderMouse() const;
  // 1 when the screen point lies in the window's map-view widget, else 0 (0 without a window).
  int IsPointInMapView(int32_t x, int32_t y) const;
  // The map's cell, or its first cell for a position outside the map (null without a map).
  type_map_cell* GetMapCell(uint32_t position) const;
  type_map_cell* GetCellAt(int x, int y, int level) const;

  // --- Map view drawing (mapview.cpp) -----------------------------------------------------------------
  // Redraws the view as if the origin were (x, y, level).
  void DrawMap(int x, int y, int level, bool force, bool refreshPanel);
  void RedrawMap(bool force);
  // Another machine plays its turn and the map stands still: a line that reaches the chat log (a chat
  // line, a notice) shows at once, and old lines leave it, as on the person's own turn.
  void ShowChatLogWhileWaiting();
  // Heroes (kind 34) or boats (kind 8) on the entry cells of the six cells x-1..x+1, rows y and y+1.
  struct AdjacentSlot {
    bool found = false;
    int dx = 0;
    int dy = 0;
    int32_t data = -1;
  };
  bool FindAdjacentObjects(int x, int y, int level, int32_t kind, AdjacentSlot result[6]) const;
  // The view-world screen composes each cell whole in a scratch bitmap from the map view's own pieces, so
  // that both views draw objects, heroes and boats alike: a covering object's piece of the cell, and the
  // heroes' (then the boats') pieces of grid entries first..last, each at (0, 0) of the target.
  void DrawCoveringEntryInto(Bitmap16Bit* target, const type_covering_entry& entry, bool shadow);
  void DrawFiguresInto(Bitmap16Bit* target, const AdjacentSlot heroes[6], const AdjacentSlot boats[6], int first,
                       int last, bool shadow);

  // Whether one of the 3 x 3 cells around the packed position (on its level, inside the map) is the entry
  // cell of a wandering monster other than the excluded position; the first found, columns from the
  // left and rows from the top within each, is written to found.
  static bool FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded);

  // --- Hero movement (heromove.cpp, heroanim.cpp) -----------------------------------------------------
  // One step of the current player's selected hero in a direction 0..7: the cell whose object the caller
  // visits (null none); next is the cell stepped to, stopped is set when the step could not be paid,
  // fought when a guard attacked. Automatic for the computer player's and remote steps, remote for steps
  // replayed from another machine.
  type_map_cell* MoveSelectedHero(int direction, bool lastStep, uint32_t& nextPosition, bool& stopped,
                                  bool automatic, bool& fought, bool remote);
  // Moves the hero by one cell and, while the step is shown, scrolls the view smoothly on the tick source.
  void AnimateHeroStep(type_hero& hero, int direction, int dx, int dy);
  type_map_cell* VisitFromBeside(type_hero& hero, type_map_cell& cell, int32_t stepCost, int32_t continuation,
                                 bool lastStep, bool& fought, bool remote);
  type_map_cell* FinishStep(type_hero& hero, type_map_cell* visit, bool remote, uint32_t start, bool lastStep,
                            bool& fought);
  void AttackAdjacentGuard(type_hero& hero, bool& fought);
  void SetHeldFacing(int facing);
  void StopHeroAnimation();
  // The held hero whole at the view centre (pass 9 of the map view), and its 32 x 32 pieces (column 0..2,
  // row 0..1) and their shadows for the cell passes.
  void DrawHeldHeroInView();
  void DrawSelectedHero(int columnPiece, int rowPiece);
  void DrawSelectedHeroShadow(int columnPiece, int rowPiece);
  // The selected hero lifted off its cell as the held hero (kind 8 in a boat, else 34); put back by
  // PutSelectedHeroOnMap.
  void HoldSelectedHero();
  // The replayed steps' hooks (advhooks.h) that reach the held hero.
  static void InstallHeroMoveHooks();

  // --- Path display (pathdisplay.cpp) ------------------------------------------------------------------
  void ShowPath(bool redraw, bool updateButton);
  void ClearPath(bool redraw, bool clearDestination, bool disableButton);
  void SearchPathForSelectedHero(uint32_t target);
  void RefreshPathAfterChange();
  // Enables (or disables) the move-hero button, widget 7 of the adventure window.
  void SetMoveHeroButtonEnabled(bool enabled);
  // --- Ambient sounds (advmgr_ambient.cpp) ------------------------------------------------------------
  // Offers the sounds of the cells within three cells of the packed position (x -1: none) to the four
  // ambient slots, nearest first; restart 1 stops every playing loop first, 0 re-levels those found again
  // and stops those that are not.
  void UpdateAmbientSounds(uint32_t position, int restart);
  // The sound of the cell (ambientsounds.h), -1 for none or outside the map.
  int GetAmbientSound(int x, int y, int level) const;
  // One cell's sound at a distance: pass 1 only lowers the distance of a slot that holds it, pass 2 also
  // takes the farthest slot beyond the distance.
  void OfferAmbientSound(int x, int y, int level, int distance, int pass);
  // Releases loaded loops beyond the budget (+ the memory setting / 100, + 1 below the largest map
  // size); the loops of the four slots are always kept and count towards it.
  void TrimAmbientSampleCache(int budget);

  // --- Selection, view placement and the local turn (advmgr_select.cpp, advmgr_turn.cpp) --------------
  // Makes the hero the selected hero of the current player (or, for the local view, of the viewing
  // player): the current player's hero is lifted off its cell and held, the view centred on it. -1 does
  // nothing.
  void SetSelectedHero(int hero, int keepPath, int localView, int redraw);
  // Makes the town the selected town, the held hero put back.
  void SetSelectedTown(int town, int localView, int redraw);
  // Unless a hero is held: the selected hero again, else the first hero that can move, else the first
  // town.
  void SelectDefaultHeroOrTown(int reselect, int unused, int redraw);
  // Puts a held selected hero back on its cell.
  void PutSelectedHeroOnMap(int redraw);
  // The hero screen of the local player's selected hero, with the map's sounds and redraw around it.
  void OpenLocalHeroScreen();
  // The adventure options pop-up (advoptions.cpp), its result acted on; answers the result (111: the
  // campaign briefing asked to restart).
  int RunAdventureOptions();
  // The system options window around the map: the save it asks for made, a restart confirmed (general
  // text 68), the step sounds reloaded after a change of the own heroes' speed. Answers the command kept
  // for the caller: 102, 105, 107 or 108 (the pending main-menu choice to leave with), else 30721.
  int RunSystemOptions();
  // The selected hero digs at (x, y, level), or where it stands for x -1 (advdig.cpp). Answers 1.
  int DigForUltimateArtifact(int x, int y, int level);
  // Places the view for the player in turn (its selection, else the viewing player's first hero or town,
  // else the origin).
  void InitViewForPlayer();
  // The view origin on the cell: (x - half the visible columns, y - 8, level).
  void CentreViewOn(int x, int y, int level);
  // The theme of the terrain at the cell, when it differs from the one playing for the map.
  void FollowTerrainMusic(int x, int y, int level);
  // The start of the turn of a player who plays on this machine, and its prompt.
  void StartLocalPlayerTurn();
  void ShowTurnPrompt();
  // Loads the game state received from a peer (the preferences' receive name) and starts the local turn;
  // with save it keeps the loaded state as "orig.dat". A failed load leaves the running game as it was,
  // ends network play and starts no turn: false.
  bool ResumeAfterGameTransfer(bool save);
  // The adventure window's hero list (scroll offset or -1, redraw, screen update) and town list (a scroll
  // offset of 0 goes back to the top).
  void UpdateHeroList(int scroll, int redraw, int update);
  void UpdateTownList(int scroll, int redraw, int update);
  // --- The turn sequence on this screen (advmgr_turn.cpp) ---------------------------------------------
  // The turn state is the bottom-panel request: 1 (new turn) for a while at a human turn's start, 8
  // (frozen) through another player's turn, 0 (by state) otherwise. forMs 0 asks for no expiry.
  void SetTurnState(int32_t state, uint32_t forMs);
  // The hero and town lists, the buttons in the local player's colour and the bottom status panel
  // redrawn and sent to the screen; force rebuilds the panel even when its kind is already shown.
  void RefreshAdventurePanels(int force);
  // The screen for another player's turn: the lists, the panel and the view frame brought up to date
  // (the map redrawn as its owner sees it while the computer's moves are hidden), then the shield over
  // the map for a computer player.
  void PrepareTurnDisplay();
  // "aishield.pcx" over the map view, once per computer turn (shieldDrawn); a full redraw of the screen
  // clears the mark, so the next radar draw of the turn brings the shield back.
  void DrawAiShield();
  // Set from the start of a computer's (or a remote human's) turn to the start of a local human's.
  uint8_t computerTurnMarker = 0;
  // Raised while the week's or month's announcement shows.
  int32_t weekMessageShowing = 0;
  // When the start of a network turn held the terrain music back for its theme (0: not held).
  uint32_t terrainMusicHeldSince = 0;
  // The player who last started a turn on this machine; -1 none.
  int32_t lastLocalPlayer = -1;
  // --- Object visits ---------------------------------------------------------------------------------
  // Object type 15: hides the area around the object from everyone outside the current player's team
  // (visitrecords.cpp).
  void VisitConcealArea(type_map_cell* cell, uint32_t position, bool ask);
  // The dispatcher and its own effects (visitobject.h, visitobject.cpp): the visit by the cell's object
  // type; the local human's arrival (sound, questions, redraws, victory checks); the silent visit of
  // computer players and replayed boat moves.
  void VisitObject(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void ArriveAtObject(type_map_cell* cell, uint32_t position);
  void VisitObjectSilently(type_map_cell* cell, type_hero* hero, uint32_t position);
  // Battles started on the map (mapbattle.h, mapbattle.cpp): every fight of the map, shown, hidden or
  // simulated; the winner 0 attacker, 1 defender, -1 neither. Seed -1 draws one.
  int BattleFromMap(uint32_t position, type_hero* attacker, type_army* attackerArmy, int defenderOwner,
                    type_town* town, type_hero* defender, type_army* defenderArmy, int32_t seed, bool removeLoser,
                    bool bankBattle);
  // The guards (count of kind, and a second kind in its own stacks) split by the position's seed and fought;
  // the guards left of the basic kind are written back.
  int FightGuards(type_hero* hero, int kind, int32_t* count, uint32_t position, int secondKind, int32_t secondCount,
                  int secondStacks);
  // A beaten hero leaves play with a fade (1 pick-up, 0 kill, other values none).
  void RemoveDefeatedHero(type_hero* hero, int fade);
  // The fade over the view after an object or hero left the map (fades on: 1 pick-up, 0 kill); without
  // a fade the view is drawn again at once.
  void PlayPickupFade(int fade);
  // Message 1005 to a player (127 every player): false when it was not sent (no network game, a player
  // without a machine, a failed send); the caller then fights the battle here.
  bool SendBattleRecord(uint32_t position, type_hero* attacker, type_army* attackerArmy, int defenderOwner,
                        type_town* town, type_hero* defender, type_army* defenderArmy, int32_t seed, int destination,
                        int winner, uint8_t retreated, uint8_t surrendered);
  // A received 1005: checked (a bad one is dropped and logged: false), then fought here and answered.
  bool ApplyRemoteBattle(const std::vector<uint8_t>& message);
  static type_record_bounds RecordBounds();
  // Meetings, towns and object removal (meetings.cpp).
  void RemoveObjectWithFade(type_map_cell* cell, uint32_t position, int fade);
  void EraseObject(type_map_cell* cell, uint32_t position, bool record);
  void VisitHero(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void MeetHero(type_hero& hero, type_hero& other);
  void VisitTown(uint32_t position, bool ask);
  void FreeWaitingHero(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  // Bonus objects (bonusobjects.cpp): each once per hero, per battle or per day as its record says.
  void VisitAttackOrDefenceChoice(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitMoraleBonus(type_hero& hero, bool ask);
  void VisitLuckBonusEndMove(type_hero& hero, bool ask);
  void VisitDefenceBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitLuckBonus(type_hero& hero, bool ask);
  void VisitRandomLuck(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitMoraleAndMovement(type_hero& hero, bool ask);
  void VisitKnowledgeBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitDayOfWeekBonus(type_hero& hero, bool ask);
  void VisitAllSkillsBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitBuyPowerOrKnowledge(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitDoubleSpellPoints(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitRestoreSpellPoints(type_hero& hero, bool ask);
  void VisitAttackBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitLuckBonusB(type_hero& hero, bool ask);
  void VisitMoraleAndLongMovement(type_hero& hero, bool ask);
  void VisitPowerBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitLuckMoraleMovement(type_hero& hero, bool ask);
  void VisitArmyForExperience(type_hero& hero, bool ask);
  void VisitMovementAndUpgrade(type_hero& hero, bool ask);
  void VisitMoraleWeekday(type_hero& hero, bool ask);
  void VisitExperienceBonus(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitLevelUp(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitBuyAttackOrDefence(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitMoraleMovementBonus(type_hero& hero, bool ask);
  // Two of the dispatcher's own effects: every seer's lookout shown (type 37), and the gate (type 103).
  void RevealSeerLookouts(bool ask);
  void VisitGate(type_hero* hero, type_map_cell* cell, bool ask);
  // Treasure and resource objects (treasureobjects.cpp): types 12, 22, 29, 39, 55, 79, 82, 86, 101, 105,
  // 109 and 112.
  void VisitResourceAndGoldPile(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitArtifactCache(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitWoodAndGold(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitResourceOnce(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitRenewableResource(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitResourcePile(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitResourcePileGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitChest(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitArtifactGift(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitTreasureChest(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  // The owner gets the gold or (gold - 500) x (1 + learning factor) experience, without the level-ups.
  void OfferGoldOrExperience(type_hero& hero, int32_t gold, bool ask);
  void VisitResourceOrArtifactOnce(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitGoldProducer(type_hero& hero, type_map_cell& cell, bool ask);
  void VisitResourceProducer(type_hero& hero, type_map_cell& cell, bool ask);
  // Artifacts on the map (artifactobjects.cpp): type 5 by its condition, type 108.
  void VisitArtifact(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitArtifactPlain(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitArtifactForPayment(type_hero& hero, type_map_cell& cell, uint32_t position, int row, int32_t gold,
                               int32_t resourceAmount, bool ask);
  void VisitArtifactNeedingSkill(type_hero& hero, type_map_cell& cell, uint32_t position, int skill, int row,
                                 bool ask);
  void VisitArtifactGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitArtifactWithEvent(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void GiveArtifactFromCell(type_hero& hero, uint32_t position, bool ask);
  void VisitArtifactWithMoralePenalty(type_hero& hero, type_map_cell& cell, bool ask);
  // Spell and skill objects (spellobjects.cpp): types 63, 81, 88-90, 93 and 113.
  void VisitGuardedSpellTreasure(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitTeachingObject(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitSpellShrine(type_hero& hero, type_map_cell& cell, int row, int kind, bool ask);
  void VisitSpellScroll(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitSpellScrollGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void VisitSkillTeacher(type_hero& hero, type_map_cell& cell, bool ask);
  // Map events and reward boxes (mapevents.cpp): the rewards of an event record paid out in boxes of up
  // to eight pictures (true when anything was given); the box (type 6) visited; the event (type 26) a
  // step ended on.
  bool GiveEventRewards(const char* text, type_hero& hero, uint32_t position, bool ask,
                        const type_map_event& event);
  void VisitRewardBox(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  void TriggerMapEvent(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  // --- Boats, key gates and teleporters (travelobjects.cpp) ---------------------------------------------
  // A hero takes the boat of the cell (type 8) and leaves it on a shore (type 3).
  void BoardBoat(type_hero& hero, type_map_cell& cell);
  void LeaveBoat(type_hero& hero);
  // Type 87: the builder passes to the visitor's side, then (for a person) sells a boat on its water cell.
  void VisitBoatBuilder(type_map_cell* cell, uint32_t position, bool ask);
  // Types 9 and 10: the gate of a colour opens for the player holding that colour's key.
  void VisitKeyGate(uint32_t position, type_map_cell* cell, bool ask);
  void VisitKeyGiver(type_map_cell* cell, bool ask);
  // Types 43 and 45: to another teleporter of the channel, meeting a hero who stands there first.
  void VisitOneWayTeleporter(type_hero& hero, type_map_cell* cell, bool ask);
  void VisitTwoWayTeleporter(type_hero& hero, type_map_cell* cell, bool ask);
  // Type 111: a person's hero loses half its weakest stack on the way to another sea teleporter.
  void ApplyTeleporterArmyLoss(type_hero& hero);
  void VisitSeaTeleporter(type_hero& hero, type_map_cell* cell);
  // --- Adventure spells and teleporting (advspells.cpp, advspellpopups.cpp) ------------------------------
  // The spell button: the spellbook in adventure mode, then the chosen spell.
  void CastSpellCommand();
  // One adventure spell (0..9) of the current player's selected hero, at the hero's school level.
  void CastAdventureSpell(int spell);
  void CastSummonBoat(int level);
  void RunScuttleBoatTarget(int level);
  void CastVisions(int level);
  void CastDisguise(int level);
  void CastFly(int level);
  void CastWaterWalk(int level);
  void RunDimensionDoorTarget(int level);
  void CastTownPortal(int level);
  // Moves the hero to a far cell (packed position) with the teleport presentation: sound null plays the
  // default teleport sample; received for a peer's 1051; noSend neither sends 1051 nor records.
  void TeleportHero(type_hero& hero, uint32_t destination, const char* sound, bool received, bool show,
                    bool noSend);
  // Fills the object visit slots of the boats, key gates and teleporters, the movement's deferred
  // boarding, the map click's boat builder and the teleport hook.
  static void InstallTravelHooks();
  // Mines, dwellings and camps (dwellingvisits.cpp): guards beaten first, then the owner changes and the
  // creatures are offered.
  void VisitMine(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask);
  void VisitFlaggableStructure(type_map_cell* cell, bool ask);
  void VisitCreatureDwelling(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void VisitCreatureCamp(type_hero* hero, type_map_cell* cell, bool ask);
  // Wandering monsters (monstervisits.cpp). The offers answer whether the monsters joined.
  void VisitMonster(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask);
  void EncounterMonster(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask);
  bool OfferMonstersJoin(type_hero* hero, type_map_cell* cell, uint32_t position, bool even, bool ask);
  bool OfferMonstersJoinForGold(type_hero* hero, type_map_cell* cell, uint32_t position, bool even, bool ask);
  void AskFightMonster(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void FightMonster(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void GiveMonsterTreasure(type_hero* hero, type_map_cell* cell, bool ask);
  // Creature banks (monstervisits.cpp): types 16 and 25 ask, 24, 84 and 85 decide by the hero's owner.
  // FightCreatureBank answers 1 when the hero won and took the reward.
  void VisitCreatureBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void VisitDragonBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask);
  void VisitGuardedBank(type_hero* hero, type_map_cell* cell, int questionRow, int lootedRow, uint32_t stateBit,
                        uint32_t position);
  int FightCreatureBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool human);
  // --- Radar (radar.cpp) --------------------------------------------------------------------------------
  // Recolours the radar for the level of the packed view position, with the view frame at that position;
  // update screen copies the radar rectangle to the screen. The show flags colour mines (53), heroes (34)
  // and towns (98) even where unexplored (the view-world screen's reveal choices; 0 elsewhere).
  void DrawRadar(uint32_t viewPosition, bool updateScreen, bool showMines, bool showHeroes, bool showTowns);

  // --- Input and commands (advmgr_messages.cpp) ----------------------------------------------------------
  // A key down: hero steps, scrolling with Ctrl, the screens and questions of the key table. leave is set
  // when the map is to be left; a reached object is returned through object and position. 0 or 1.
  int HandleKey(EventMessage& msg, bool& leave, uint32_t& position, type_map_cell*& object);
  // The window's widget commands: pressed (and right-pressed) and clicked, by widget id.
  int HandlePressedCommand(EventMessage& msg, bool& leave, uint32_t& position, type_map_cell*& object);
  int HandleClickedCommand(EventMessage& msg, bool& leave);
  // The wheel: a positive amount scrolls one step north, any other one step south.
  void HandleWheel(const EventMessage& msg);
  // A mouse move: the window's widgets name what is under the mouse outside the map view.
  void HandleMouseMove(const EventMessage& msg);
  // The left press on the radar: the view jumps to the cell pressed and follows the mouse until the
  // left button goes up (or focus, a quit request or the session ends the loop).
  void RadarDrag(int32_t x, int32_t y);
  // One hero step by key in direction 0..7 on a local human turn; nothing when the step is not allowed.
  type_map_cell* StepSelectedHeroByKey(int direction, uint32_t& position);
  // Ends the turn as the end-turn button does (the move reminder asked first when it applies).
  void EndTurnFromButton();

  // --- Map clicks, the map cursor and the status line (mapclick.cpp, rollovertext.cpp) ---------------
  // A mouse move at a screen point: outside the map view the arrow (unless an edge-scroll arrow still
  // applies) and the window's own texts; over a new view cell its status-line text, cursor frame and
  // click mode. Answers 1.
  int MouseMoveOverMap(int32_t x, int32_t y);
  // The mouse messages of the map: moves, and presses of the map view (widget 0) and the text area over
  // it (37). True when the message was the map's.
  bool HandleMapMouse(EventMessage& msg);
  // A press on the map view at the cell under the mouse: right shows what is there, left selects, shows
  // the path, walks or opens. The object a walk reached (already handed to the arrival hook), or null;
  // position is its cell, NO_POSITION when nothing was reached.
  type_map_cell* ClickMapView(const EventMessage& msg, uint32_t& position);
  // Carries out the click mode (mapclick.h), then forgets the mode and the mouse cell.
  type_map_cell* HandleMapClick(uint32_t& position);
  // The status-line text of the cell at the view cell (column, row) and its display.
  void BuildRolloverText(uint32_t position, int column, int row);
  void SetRolloverText(const char* text);
  // The day and player whose human turn the screen shows (-1: none since Open), so that the start of a
  // turn is drawn and told once.
  int32_t shownDay = -1;
  int32_t shownPlayer = -1;

  // --- Bottom status panels (bottomview.cpp) ---------------------------------------------------------------
  // Brings the panel in line with the requested kind; true when a panel was built.
  bool UpdateBottomView(bool force, bool draw, bool updateScreen);
  bool ShowNewTurnView(bool force);
  bool ShowKingdomView(bool force);
  bool ShowHeroView(bool force);
  bool ShowTownView(bool force);
  bool ShowEnemyTurnView(bool force);
  bool ShowResourceMessageView(bool force);
  bool ShowMessageView(bool force);
  // The resource message (kind -1: text alone) for 5000 ms, with the text of the shared message buffer.
  void PostResourceMessage(int resource, int32_t amount);
  // A click on the panel: kingdom, new turn, back to the panel chosen by state.
  void CycleBottomPanel();
  // The request for a panel kind for a while from now (SDL milliseconds).
  void RequestBottomPanel(int32_t kind, uint32_t forMs);

  // --- Screen frame and scrolling (advmgr_scroll.cpp) ------------------------------------------------------
  void RedrawAdventureScreen(bool updateScreen);
  // One scroll step in direction 0..7; false when the view did not move (nothing is drawn then).
  bool ScrollView(int direction, bool showCursor);
  // The edge scrolling at the mouse position (game coordinates), at most one step per 70 ms.
  void ScrollViewAtEdge(int32_t x, int32_t y);
  // Stores a new origin when it differs: the held hero back, radar and map redrawn, the view copied.
  // False when it equals the old one.
  bool MoveViewTo(uint32_t origin);
  void UpdateNextHeroButton();
  void RefreshMouseOverMap();
  // The time of the last scroll step (edge-scroll timer).
  uint32_t lastScrollTime = 0;
  // How many times the map view was drawn (the dump shows it; a scroll that moves nothing adds none).
  uint32_t mapDraws = 0;

  // --- Fields -----------------------------------------------------------------------------------------
  int32_t clickMode = -1;
  TAdventureMapWindow* window = nullptr;
  // One word per cell and level (levels x width x height); empty while closed.
  std::vector<uint16_t> pathOverlay;
  int32_t pathShown = 0;
  int32_t searchStarted = 0;
  int32_t searchComplete = 0;
  // The map's network handler is the session's current one (installed by Open in a network game).
  bool networkHandlerInstalled = false;
  int32_t heroTerrain = 0;
  type_map* map = nullptr;
  // Loaded by Open, released by Close; null while not loaded. The idle tick cycles the palettes of the
  // water and lava terrain and of the clear, mud and lava rivers.
  CSprite* mapSprites[ADV_MAP_SPRITES] = {};
  std::vector<resource*> pinned;
  CSprite* attackSprite = nullptr;
  // The view origin as a packed position (x and y 10-bit signed, level from bit 26). Written by the game
  // thread; the timer thread copies it as the start origin of a middle-button drag.
  std::atomic<uint32_t> viewOrigin{0};
  uint32_t cellUnderMouse = 0;
  int32_t mouseColumn = -1;
  int32_t mouseRow = -1;
  int32_t stepOffsetX = 0;
  int32_t stepOffsetY = 0;
  CSprite* heroSprites[ADV_HERO_CLASSES] = {};
  CSprite* boatSprites[ADV_BOAT_KINDS] = {};
  CSprite* wakeSprites[ADV_BOAT_KINDS] = {};
  CSprite* heroFlags[ADV_OWNERS] = {};
  CSprite* boatFlags[ADV_BOAT_KINDS * ADV_OWNERS] = {};
  uint8_t heldHeroRedraw = 0;
  int32_t heldKind = 34;
  int32_t heldFacing = 0;
  int32_t heldGroup = 0;
  int32_t heldFrame = 0;
  uint8_t selectedHeroHeld = 0;
  // The looping step sound's channel (-1 none) and the sample that starts when the frame next wraps.
  int32_t stepChannel = -1;
  sample* pendingStepSample = nullptr;
  uint32_t ambientChangedMask = 0;
  int32_t ambientSlots[ADV_AMBIENT_SLOTS][2] = {{-1, 127}, {-1, 127}, {-1, 127}, {-1, 127}};
  sample* ambientSamples[ADV_AMBIENT_SOUNDS] = {};
  sample* stepSounds[ADV_STEP_SOUNDS] = {};
  int32_t shieldDrawn = 0;
  uint8_t stepAnimating = 0;
  // The map view on the screen (inclusive edges); PlaceMapView sets them from the screen's width.
  int32_t mapViewLeft = 8, mapViewTop = 8, mapViewRight = 0, mapViewBottom = 551;
  // The map view rectangle for the screen's enlarged width: (8, 8) to (view columns x 32 + 7, 551). The
  // screen's creation runs it.
  void PlaceMapView();
  int32_t bottomPanelShown = 0;
  int32_t bottomPanelRequested = 0;
  uint32_t requestExpiry = 0;
  int32_t resourceMessage[2] = {};
  std::string messageText;
  // The object a hero is fighting (its placed-object index, -1 none), the attack kind and side.
  int32_t attackingObject = -1;
  int32_t attackKind = 0;
  int32_t attackSide = 0;

 private:
  void StopAmbientSlot(int slot);
  // The map cursor's choice for the cell under the mouse, and the rest of a click (mapclick.cpp).
  MapCursorChoice ChooseCursorUnderMouse();
  const type_search_cell* ReachableSearchCell(uint32_t position);
  void ShowRightClickOnMap(type_map_cell& cell, bool explored);
  type_map_cell* WalkSelectedHeroToDestination(uint32_t& position);
  // The hero and town lists and the resource bar show the selection (advmgr_select.cpp).
  void ShowSelectionInLists();
  void LoadMapArt();
  void ReleaseMapArt();
  void PinAssets();
  void PlaceView();

  // Hero movement's own steps (heromove.cpp, heroanim.cpp).
  int32_t ContinuationCost(const type_hero& hero, const type_map_cell& next, int32_t pointsLeft) const;
  void SpendStep(type_hero& hero, int32_t stepCost, int32_t continuation, bool& lastStep);
  type_map_cell* VisitCellAfterStep(const type_hero& hero, bool lastStep);
  void PlayStepSounds(const type_hero& hero);
  void DrawHeldHeroPart(int sx, int sy, int w, int h, bool shadow, bool wake);
  // The held hero's pieces in the cell passes: view rows 7 and 8, columns H - 1 .. H + 1.
  void DrawHeldHeroPieces(int col, int row, int pieceRow, bool shadow);

  // Drawing passes (mapview.cpp).
  struct CellClip;
  bool ClipCell(int col, int row, CellClip& clip) const;
  void DrawCellTerrain(int x, int y, int level, int col, int row);
  void DrawCellRiver(int x, int y, int level, int col, int row);
  void DrawCellRoad(int x, int y, int level, int col, int row);
  void DrawCellFlatObjects(int x, int y, int level, int col, int row);
  void DrawCellShadows(int x, int y, int level, int col, int row);
  void DrawCellPathShadow(int x, int y, int level, int col, int row);
  void DrawCellObjects(int x, int y, int level, int col, int row);
  void DrawCellPathArrow(int x, int y, int level, int col, int row);
  void DrawCellShroud(int x, int y, int level, int col, int row);
  void DrawCellPathPiece(int x, int y, int level, int col, int row, bool shadow);
  void DrawCoveringEntry(const type_covering_entry& entry, const CellClip& clip, bool shadow);
  void DrawPieces(const AdjacentSlot heroes[6], const AdjacentSlot boats[6], int first, int last,
                  const CellClip& clip, bool shadow);
  void DrawMapHero(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow);
  void DrawMapBoat(int slot, const AdjacentSlot& record, const CellClip& clip, bool shadow);
  // One piece of a hero or boat seen from the cell (dx, dy) away: the group of its facing, the frame of
  // the map's animation; nothing when the sprite lacks the group.
  void DrawMapPiece(CSprite* sprite, int group, bool mirror, const AdjacentSlot& record, const CellClip& clip,
                    bool shadow);
  // Where the pieces go: the screen buffer, or the view-world's scratch bitmap while it composes a cell.
  Bitmap16Bit* PieceTarget() const;
  Bitmap16Bit* pieceTarget_ = nullptr;
};

extern advManager* gpAdvManager;
// The player who dug up the grail in this game (-1 none); the high score gives the finder 25 points.
extern int32_t gGrailFinder;

// The visibility word of a cell of the running game (bits 0-7 explored by players 0-7, bit 8 beside a
// wandering monster); 0 for a cell outside the map.
uint16_t GetTileVisibilityMask(uint32_t position);
uint16_t GetMapTileWord(int x, int y, int level);
// Whether the player (0 to 7) has visited the cell's object: bit 5 + player of its data word; false for
// any other player.
bool WasVisitedByPlayer(const type_map_cell& cell, int player);
// The shroud-edge code of an unexplored cell for the viewing player (mapview_rules.h).
int GetShroudEdgeIndex(int x, int y, int level);

// The terrain whose theme plays on the map (2 water, 3 grass, 4 snow, 5 swamp, 6 lava, 7 sand, 8 dirt,
// 9 rough, 10 underground); other values play nothing.
extern uint8_t gMusicTerrain;
// True while the hero sprites are released in the covered state.
extern bool gAdvSpritesDisposed;
// The turn on screen belongs to a human at this seat.
extern int32_t gHumanTurnOnScreen;
// A computer player's theme plays.
extern uint8_t gComputerTurnMusic;
// One of the computer players' themes, chosen on the cosmetic stream; marks the computer's music playing.
void PlayComputerTheme();
// The map is shown (set by Open and when a player's view is ready); the view is hidden between the turns
// of players on one machine (drawn at origin (0, 0), all shroud); the puzzle map draws the map beneath it.
extern int32_t gMapShown;
extern int32_t gViewHidden;
extern int32_t gPuzzleDrawMode;

// Whether the turn of the player `current` of a network game is played on this machine: a person's on
// that person's own machine only (human-controlled there); a computer's on the machine of the last person
// still in the game; the turn of a player who is out on the machine of the next person still in it.
bool TurnIsPlayedHere(const type_game& game, int32_t current);
// gLocalTurn for the player in turn: always set outside a network game; in one, TurnIsPlayedHere.
void UpdateLocalTurnFlag();
// Set by the start of a local turn; the rollback after a player drop ends the turn when it is set and
// starts the local turn when it is clear; the start of network play clears it.
extern uint8_t gLocalTurnStarted;
// Whether the viewing player has explored the cell or one of its eight neighbours inside the map.
bool IsPositionVisible(int x, int y, int level);
// Whether a screen point lies in the 16-pixel frame along the screen's edges (the edge scrolling's
// band): false outside the screen and inside the inner area.
bool IsMouseAtScreenEdge(int32_t x, int32_t y);
// The adventure window's command buttons (widgets 3 to 14, 30 and 31) made insensitive to the mouse
// and sensitive again, while the adventure manager is the active screen.
void DisableAdventureButtons();
void EnableAdventureButtons();
// Installs the selection's hooks of the game state (advhooks.h); the manager's constructor runs it.
void InstallSelectionHooks();

// The view origin limits: x within [-H, width - H - 1], y within [-8, height - 9] (H the view's half
// columns), so that the view's centre cell stays on the map.
void ClampViewOrigin(int& x, int& y, int mapSize, int halfColumns);
// Cells per scroll step (1, 2, 3) of the scroll-speed preference, clamped into 0..2 first.
int ScrollStepCells(int32_t speed);
// The direction of the edge scrolling at a screen point (0..7), -1 for none.
int EdgeScrollDirection(int32_t x, int32_t y, int32_t enlargedWidth);
// Radar pixels per cell of a map size: 4.0 for 36, 2.0 for 72, 1.3333 for 108, else 1.0.
double RadarDragScale(int mapSize);
// The middle-button drag, from the system step while a drag runs (the shell's drag hook).
void DragScrollView();
// Shows a message on the bottom panel for 5000 ms (the hand-over's progress texts, a save's notice).
void ShowAdventureMessage(const char* text);
// While the map is open with its window: the view drawn again at its origin and copied to the screen.
void RefreshShownMapView();

// Puts the manager's globals and services back to their start values. Tests only.
void ResetAdvManagerGlobalsForTests();
