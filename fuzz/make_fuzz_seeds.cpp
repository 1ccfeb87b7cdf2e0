// Writes the seed corpus of every fuzz target with the fixture writers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "adv_world.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/battlerecords.h"
#include "adventure/meetings.h"
#include "adventure/quest.h"
#include "base/format.h"
#include "combat/battleheroes.h"
#include "combat/battlenet.h"
#include "game/army.h"
#include "game/delta.h"
#include "game/ownermsg.h"
#include "game/turn.h"
#include "game/victorymsg.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "support/battle_records.h"
#include "support/bitmap8_writer.h"
#include "support/bitmap_writer.h"
#include "support/dds_writer.h"
#include "support/def_writer.h"
#include "support/font_writer.h"
#include "support/game_records.h"
#include "support/hd_text_writer.h"
#include "support/map_writer.h"
#include "support/lod_writer.h"
#include "support/ogg_writer.h"
#include "support/pak_writer.h"
#include "support/palette_writer.h"
#include "support/pcx_writer.h"
#include "support/campaign_writer.h"
#include "support/replay_records.h"
#include "support/saved_games.h"
#include "support/sample_bitmaps.h"
#include "support/sample_data.h"
#include "support/sample_fonts.h"
#include "support/sample_hd.h"
#include "support/sample_sprites.h"
#include "support/sample_maps.h"
#include "support/sample_tables.h"
#include "support/sheet_writer.h"
#include "support/snd_writer.h"
#include "support/text_table_writer.h"

#include <zlib.h>

namespace fs = std::filesystem;

static void Seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// One seed per reader of the game tables: the selector byte, then the sample data set's table (two tables
// with a NUL between them for the readers of two); and armies in their saved form.
static void GameTableSeeds(const fs::path& dir) {
  std::map<std::string, std::string> tables;
  for (const SampleTextTable& t : SampleTextTables()) tables[t.name] = t.bytes;
  // The program carries this one itself.
  tables[BATTLE_HERO_TABLE] = BuiltInBattleHeroTable();
  const std::vector<std::vector<std::string>> readers = {{"crtraits.txt", "crflags.txt"},
                                                         {"artraits.txt", "artslots.txt"},
                                                         {"hotraits.txt", "hofixed.txt"},
                                                         {"hctraits.txt"},
                                                         {"HeroSpec.txt", "hsfixed.txt"},
                                                         {"sstraits.txt"},
                                                         {"movement.txt"},
                                                         {"ballist.txt"},
                                                         {"crbanks.txt"},
                                                         {"regions.txt"},
                                                         {"CampHigh.txt"},
                                                         {"bldgneut.txt"},
                                                         {"bldgspec.txt"},
                                                         {"dwelling.txt"},
                                                         {"townname.txt"},
                                                         {"CampDiag.txt"},
                                                         {"Help.txt"},
                                                         {"Arraytxt.txt"},
                                                         {"building.txt"},
                                                         {"sptraits.txt"},
                                                         {"cranim.txt"},
                                                         {"walls.txt"},
                                                         {BATTLE_HERO_TABLE}};
  for (size_t i = 0; i < readers.size(); ++i) {
    std::string bytes(1, static_cast<char>(i + 1));
    bytes += tables[readers[i][0]];
    if (readers[i].size() > 1) bytes += std::string(1, '\0') + tables[readers[i][1]];
    Seed(dir, readers[i][0], bytes);
  }
  std::string armies(1, '\0');
  for (int n = 0; n < 3; ++n) {
    type_army army;
    army.FillEvenly(10 * n + 2, 100 + n);
    army.kind[1] = 64;
    army.kind[3] = 119;
    uint8_t saved[ARMY_SAVED_SIZE];
    army.Serialize(saved);
    armies.append(reinterpret_cast<const char*>(saved), sizeof saved);
    armies += static_cast<char>(n);
    armies += static_cast<char>(3);
  }
  Seed(dir, "armies", armies);
}

// The replay list of every kind (version 18) and boat records of version 17; the campaign record fresh
// and with a carried hero.
static void ReplayAndCampaignSeeds(const fs::path& root) {
  type_game game;
  MakeReplayFixtureLists(game);
  AppendEveryReplayKind(game);
  std::string list;
  game.SerializeReplayRecords(list);
  Seed(root / "replay_fuzz", "every_kind", std::string(1, '\x02') + list);
  const char oldBoats[] = "\x01\x02\x00\x00\x00\x05\x02\x01\x06\x03\x00\x07\x00\x08\x00\x09\x00\x0a\x04";
  Seed(root / "replay_fuzz", "old_boats", std::string(oldBoats, sizeof oldBoats - 1));
  std::string campaign;
  MakeSampleCampaign()->Serialize(campaign);
  Seed(root / "campaign_fuzz", "carried", campaign);
  campaign.clear();
  std::make_unique<type_campaign_progress>()->Serialize(campaign);
  Seed(root / "campaign_fuzz", "fresh", campaign);
  // Campaign files: three regions with a map behind the first and a prerequisite, and the 31 regions of
  // the widest layout with four mask bytes each.
  CampaignFileSpec file;
  file.name = "The March";
  file.description = "Three fields.";
  file.scenarios = {{"Ford", std::string(40, 'm'), {}, -1}, {"", "", {}, -1}, {"Tower", std::string(9, 't'), {0}, -1}};
  Seed(root / "campaignfile_fuzz", "three", BuildCampaignFile(file));
  file.layout = 0;
  file.scenarios[2].prerequisites = {0, 9, 30};
  Seed(root / "campaignfile_fuzz", "wide", BuildCampaignFile(file));
}

// The delta codec: a delta to decode against its base, and two files to encode.
static void DeltaSeeds(const fs::path& dir) {
  std::string base(3000, '\0');
  for (size_t i = 0; i < base.size(); ++i) base[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
  std::string next = base;
  next.insert(1200, "inserted");
  next[2500] ^= 0x11;
  auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  const std::vector<uint8_t> delta = DeltaEncode(bytes(base), base.size(), bytes(next), next.size());
  auto withSplit = [&](char use, const std::string& second) {
    std::string out(1, use);
    out += static_cast<char>(base.size() & 0xFF);
    out += static_cast<char>(base.size() >> 8);
    return out + base + second;
  };
  Seed(dir, "decode", withSplit(1, std::string(delta.begin(), delta.end())));
  Seed(dir, "encode", withSplit(0, next));
}

// The hand-over: a whole receive (a 3000-byte state in two chunks and the control message, from player 3
// on network id 4) and a send answered with a resend request and the acknowledgement.
static void TransferSeeds(const fs::path& dir) {
  auto message = [](uint8_t kind, const std::string& payload) {
    std::string out = {static_cast<char>(kind), 3, 4, static_cast<char>(payload.size() & 0xFF),
                       static_cast<char>(payload.size() >> 8)};
    return out + payload;
  };
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string file(3000, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i % 251);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data()), 3000));
  std::string receive = std::string(1, 1) + "\xB8\x0B" + u32(crc) + std::string{3, 1};
  receive += message(0, u32(0) + u32(2020) + file.substr(0, 2020));
  receive += message(0, u32(1) + u32(980) + file.substr(2020));
  receive += message(1, u32(0) + u32(0) + u32(0) + u32(3) + u32(0));
  Seed(dir, "receive", receive);
  std::string send = std::string(1, 0) + "\0\0" + u32(0) + std::string{3, 1};
  send += message(5, u32(1));
  send += message(7, "");
  Seed(dir, "send", send);
}

// Every message of changes of owner and of the game's result, as player 3's machine (0x77) sends them;
// each after the scenario's victory and loss kinds.
static void BattleMessageSeeds(const fs::path& dir) {
  auto seed = [&dir](const std::string& name, std::vector<uint8_t> message, int32_t from, int32_t id) {
    PutU32At(message, 0, static_cast<uint32_t>(from));
    PutU32At(message, 4, static_cast<uint32_t>(id));
    Seed(dir, name, std::string(message.begin(), message.end()));
  };
  seed("wait", BuildBattleActionMsg({8, -1, -1, -1, 5}), 0, 1);
  seed("defend", BuildBattleActionMsg({3, -1, -1, -1, 5}), 0, 1);
  seed("move", BuildBattleActionMsg({2, -1, 90, -1, 5}), 0, 1);
  seed("attack", BuildBattleActionMsg({6, 99, 100, -1, 5}), 0, 1);
  seed("cast", BuildBattleActionMsg({1, 15, 100, -1, 5}), 0, 1);
  seed("surrender", BuildBattleActionMsg({5, 0, -1, -1, 5}), 0, 1);
  seed("retreat", BuildBattleActionMsg({4, -1, -1, -1, 5}), 0, 1);
  seed("tactics", BuildTacticsDoneMsg(), 0, 1);
  seed("left", BuildPlayerLeftMsg(1), 0, 1);
  seed("chat", BuildNetMsg(NET_MSG_CHAT, {'g', 'g', 0}), 0, 1);
}

// A whole battle record and a level choice, each after its reader's selector byte.
static void BattleRecordSeeds(const fs::path& dir) {
  const std::vector<uint8_t> record = BuildBattleRecordMsg(SampleBattleRecord());
  Seed(dir, "record", std::string(1, '\0') + std::string(record.begin(), record.end()));
  BattleRecord fieldBattle = SampleBattleRecord();
  fieldBattle.hasTown = false;
  fieldBattle.winner = -1;
  const std::vector<uint8_t> field = BuildBattleRecordMsg(fieldBattle);
  Seed(dir, "field", std::string(1, '\0') + std::string(field.begin(), field.end()));
  std::vector<uint8_t> pick = BuildLevelPickMsg(SampleBattleRecord().defenderHero);
  PutU32At(pick, 0, 2);
  Seed(dir, "levels", std::string(1, '\1') + std::string(pick.begin(), pick.end()));
}

// A host's side of a client's admission: the credentials request, a welcome naming one more player, a game
// message, a ping, the freeze and the start; then its departure. The first byte is the read size.
static void InvitationSeeds(const fs::path& dir) {
  const CSteamID server = StoreId(STORE_ACCOUNT_GAME_SERVER, 42);
  Seed(dir, "new", vorlix_encodeInvitation(server, true, "Duel", "0123456789012345678901234"));
  Seed(dir, "loaded", "ardentfall " + vorlix_encodeInvitation(server, false, "Riverlands\xFA" "Aldra", "") + " -x");
}

static void SessionPacketSeeds(const fs::path& dir) {
  auto packet = [](uint32_t type, const std::vector<uint8_t>& payload) {
    std::string bytes(SKNP_HEADER_SIZE, '\0');
    sknetplayheader::Make(type, static_cast<uint32_t>(payload.size()), 2, 1)
        .Write(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes + std::string(payload.begin(), payload.end());
  };
  std::vector<uint8_t> welcome(SKNP_WELCOME_SIZE, 0);
  PutU32At(welcome, 0, 2);
  PutU32At(welcome, 4, 1);
  memcpy(welcome.data() + 8, "Aldra", 5);
  PutU32At(welcome, 40, 3);
  const std::string admitted = packet(SKNP_CREDENTIALS_REQUEST, {}) + packet(SKNP_WELCOME, welcome);
  const std::string game = admitted + packet(SKNP_DATA, BuildNetMsg(NET_MSG_KEEP_ALIVE, {})) +
                           packet(SKNP_PING, {}) + packet(SKNP_FREEZE, {3}) + packet(SKNP_GAME_BEGINS, {}) +
                           packet(SKNP_LEAVING, {1, 0, 0, 0});
  Seed(dir, "whole", std::string(1, '\0') + game);
  Seed(dir, "pieces", std::string(1, '\x05') + game);
  Seed(dir, "refused",
       std::string(1, '\0') + packet(SKNP_CREDENTIALS_REQUEST, {}) + packet(SKNP_WRONG_PASSWORD, {}));
}

static void GameMessageSeeds(const fs::path& dir) {
  auto seed = [&dir](const std::string& name, uint8_t victoryKind, uint8_t lossKind, std::vector<uint8_t> message) {
    PutU32At(message, 0, 3);
    PutU32At(message, 4, 0x77);
    Seed(dir, name, std::string{static_cast<char>(victoryKind), static_cast<char>(lossKind)} +
                        std::string(message.begin(), message.end()));
  };
  seed("mine", 9, 0, BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 1, 3));
  seed("town", 6, 0, BuildOwnerChangeMsg(NET_MSG_CLAIM_TOWN, 0, 2));
  seed("dwelling", 8, 0, BuildOwnerChangeMsg(NET_MSG_DWELLING_OWNER, 1, 3));
  seed("garrison", 0, 0, BuildOwnerChangeMsg(NET_MSG_GARRISON_OWNER, 0, -1));
  seed("object", 0, 0, BuildOwnerChangeMsg(NET_MSG_OBJECT_OWNER, static_cast<int32_t>(PackPosition(6, 7, 1)), 3));
  type_victory_condition victory;
  victory.kind = VICTORY_CAPTURE_TOWN;
  victory.townX = victory.townY = 5;
  victory.townLevel = 0;
  victory.satisfied = 1;
  victory.winner = 3;
  seed("victory", VICTORY_CAPTURE_TOWN, 0, BuildVictoryConditionMsg(3, victory));
  type_loss_condition loss;
  loss.kind = LOSS_LOSE_TOWN;
  loss.townX = loss.townY = 5;
  loss.townLevel = 0;
  loss.satisfied = 1;
  loss.loser = 0;
  seed("loss", 0, LOSS_LOSE_TOWN, InitLossCondition(0, loss));
  seed("won", 0, 0, BuildGameWonMsg(3));
  seed("eliminated", 0, 0, BuildPlayerEliminatedMsg(4));
}

// Messages to the adventure map's network handler: the control byte (bit 1: the header made whole, seat 0)
// and a message of each kind the handler applies.
static void AdvNetMessageSeeds(const fs::path& dir) {
  auto seed = [&dir](const std::string& name, uint8_t control, const std::vector<uint8_t>& message) {
    Seed(dir, name, std::string(1, static_cast<char>(control)) + std::string(message.begin(), message.end()));
  };
  seed("step", 2, BuildNetMsg(1050, {0, 2, 0, 2, 0, 4, 0, 0}));
  seed("step-held", 3, BuildNetMsg(1050, {0, 2, 1, 2, 0, 4, 0, 0}));
  seed("mine", 2, BuildOwnerChangeMsg(NET_MSG_CLAIM_MINE, 1, 0));
  seed("boat", 2, BuildNetMsg(1057, {7, 0, 3, 0, 0, 0, 0, 0}));
  seed("gift", 2, BuildResourceGiftMsg(0, 6, 500));
  seed("notice", 2, BuildNetMsg(1061, {9, 0, 0, 0}));
  seed("turn", 3, BuildNetMsg(1016, {1, 0, 0, 0}));
  seed("reveal", 2, BuildNetMsg(1021, {3, 0, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
  seed("placed", 2, BuildNetMsg(1060, {2, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A record of the exchange targets: the control byte, a 16-bit length and the bytes.
static std::string Record(uint8_t control, const std::vector<uint8_t>& message = {}) {
  std::string bytes{static_cast<char>(control), static_cast<char>(message.size() & 0xFF),
                    static_cast<char>(message.size() >> 8)};
  return bytes + std::string(message.begin(), message.end());
}

// A guest's lobby as its host fills it (the list header, an announced map, an entry, the tables, the end
// of the list and a chosen row), and a host's as a guest says hello and asks for an entry.
static void LobbyMessageSeeds(const fs::path& dir) {
  type_scenario_entry entry;
  std::snprintf(entry.setup.mapFileName, sizeof entry.setup.mapFileName, "vale.z8m");
  entry.header.mapSize = 36;
  type_lobby_roster roster;
  roster.Reset();
  roster.AddLobbyPlayer(1, "Aldra")->slot = 0;
  roster.AddLobbyPlayer(2, "Brin")->slot = 1;
  const int32_t towns[8] = {-1, 2, -1, -1, -1, -1, -1, -1};
  Seed(dir, "guest", std::string(1, '\3') + Record(0, BuildListHeaderMsg(2, false, LOBBY_VERSION)) +
                         Record(0, NetMsg::InitScenarioAnnounce(0, "vale.z8m", towns, 1, 0)) +
                         Record(0, BuildEntryMsg(1, entry)) +
                         Record(0, NetMsg::InitLobbyTables(roster.players, roster.computerSlots)) +
                         Record(0, BuildNetMsg(1025, {})) + Record(0, BuildLobbyIntMsg(1027, {1, 0})));
  Seed(dir, "host", std::string(1, '\2') + Record(1, NetMsg::InitPlayerHello(LOBBY_VERSION)) +
                        Record(1, NetMsg::InitEntryRequest(0)) + Record(1, NetMsg::InitHeroCycle(1)) +
                        Record(1, NetMsg::InitBonusChoice(1, 2)) + Record(1, BuildNetMsg(1042, {})));
}

// What the map of the machine in turn sends while its player plays in the shared world of the exchange
// targets (fuzz/adv_world.h): a walk of two steps, a mine claimed, a boat built, a waiting hero freed, a
// teleport, a meeting of two of its heroes and the turn handed on, each captured as the game hands it to
// the session.
static std::vector<std::vector<uint8_t>> CapturedTurn() {
  static std::vector<std::vector<uint8_t>>* captured = nullptr;
  std::vector<std::vector<uint8_t>> messages;
  captured = &messages;
  auto game = std::make_unique<type_game>();
  fuzzworld::Build(*game, true);
  advManager manager;
  manager.map = &game->map;
  gpAdvManager = &manager;
  gNetSendTap = [](const std::vector<uint8_t>& message) { captured->push_back(message); };
  gLocalTurn = 1;
  game->players[0].selectedHero = 0;
  for (int step = 0; step < 2; ++step) {
    uint32_t next = NO_POSITION;
    bool stopped = false, fought = false;
    manager.MoveSelectedHero(2, step == 1, next, stopped, true, fought, false);
  }
  game->RecordClaimMine(1, 0);
  CreateBoat(7, 1, 0, 0, false, 0);
  game->heroes[5].id = 5;
  game->heroes[5].heroLevel = 1;
  game->heroes[5].AddToMap(0, PackPosition(1, 8, 0), true);
  manager.TeleportHero(game->heroes[2], PackPosition(9, 9, 0), nullptr, false, true, false);
  std::vector<uint8_t> pair = BuildHeroPairMsg(game->heroes[0], game->heroes[2]);
  SendGameMessageIfNetwork(pair);
  TellTurnStarted(1);
  gNetSendTap = nullptr;
  gLocalTurn = 0;
  gpAdvManager = nullptr;
  gpGame = nullptr;
  return messages;
}

// Exchanges with the map's handler: the captured turn as it arrives from player 0's machine (the host),
// taken at once, held behind a modal screen and a battle's pause, and mixed with a wait for player 1's
// level choice, a chat line, a departure and the end of network play.
static void AdvNetSequenceSeeds(const fs::path& dir) {
  const std::vector<std::vector<uint8_t>> turn = CapturedTurn();
  std::string plain(1, '\1'), held(1, '\1'), mixed(1, '\1');
  for (const std::vector<uint8_t>& message : turn) {
    plain += Record(0x08, message) + Record(0x10);
    held += Record(0x08, message) + Record(0x20);
  }
  held += Record(0x30) + Record(0x10) + Record(0x40) + Record(0x10);
  std::vector<uint8_t> pick(LEVEL_PICK_SIZE - NET_MSG_HEADER_SIZE, 0);
  mixed += Record(0x09, BuildNetMsg(NET_MSG_CHAT, {'h', 'i', 0})) + Record(0x09, BuildNetMsg(NET_MSG_LEVEL_PICK, pick)) +
           Record(0x51) + Record(0x08, turn.empty() ? std::vector<uint8_t>{} : turn[0]) + Record(0x61) +
           Record(0x79, BuildPlayerLeftMsg(101)) + Record(0x78, BuildNetMsg(NET_MSG_FATAL_ERROR, {}));
  Seed(dir, "captured_turn", plain);
  Seed(dir, "captured_turn_held", held);
  Seed(dir, "wait_and_leave", mixed);
}

// A battle's messages from the defender's machine (player 1) on the attacker's, in a siege and at a bank.
static void BattleSequenceSeeds(const fs::path& dir) {
  std::string actions;
  for (const BattleActionMsg& action : {BattleActionMsg{8, -1, -1, -1, 5}, BattleActionMsg{3, -1, -1, -1, 6},
                                        BattleActionMsg{2, -1, 90, -1, 7}, BattleActionMsg{7, -1, 100, -1, 8}})
    actions += Record(0x19, BuildBattleActionMsg(action));
  const std::string rest = Record(0x09, BuildNetMsg(NET_MSG_CHAT, {'g', 'g', 0})) + Record(0x09, BuildTacticsDoneMsg()) +
                           Record(0x39, BuildPlayerLeftMsg(101));
  Seed(dir, "siege", std::string(1, '\0') + actions + rest);
  Seed(dir, "bank", std::string(1, '\1') + actions + rest);
}

// Battle records as the machine in turn (player 0) sends them to player 2's, which defends: against a
// hero in its town, and against the hero in the field.
static void RemoteBattleSeeds(const fs::path& dir) {
  BattleRecord r = SampleBattleRecord();
  r.fromPlayer = 0;
  r.senderId = 100;
  r.attackerOwner = 0;
  r.attackerHero.owner = 0;
  r.defenderOwner = r.defenderHero.owner = r.town.owner = 2;
  r.position = PackPosition(12, 9, 0);
  r.town.level = 0;
  r.attackerHero.level = r.defenderHero.level = 0;
  const std::vector<uint8_t> town = BuildBattleRecordMsg(r);
  Seed(dir, "town", std::string(1, '\x11') + std::string(town.begin(), town.end()));
  r.hasTown = false;
  const std::vector<uint8_t> field = BuildBattleRecordMsg(r);
  Seed(dir, "field", std::string(1, '\x01') + std::string(field.begin(), field.end()));
}

// The roll-back after a drop from the machine in turn, of a turn started here and of one not yet started.
static void RollbackSeeds(const fs::path& dir) {
  const std::vector<uint8_t> rollback = BuildNetMsg(1017, {0, 0, 0, 0});
  Seed(dir, "started", std::string(1, '\x11') + std::string(rollback.begin(), rollback.end()));
  Seed(dir, "not_started", std::string(1, '\x01') + std::string(rollback.begin(), rollback.end()));
  Seed(dir, "from_host", std::string(1, '\x61') + std::string(rollback.begin(), rollback.end()));
}

// Saved games built in code: inflated and as gzip files, in a single scenario and a campaign, and a game
// on a one-level map without replay records.
static void SavedGameSeeds(const fs::path& dir) {
  const FullGameSpec specs[] = {{36, true, false}, {36, true, true}, {36, false, false}};
  const char* names[] = {"full", "campaign", "one_level"};
  for (size_t i = 0; i < 3; ++i) {
    auto game = std::make_unique<type_game>();
    gpGame = game.get();
    BuildFullGame(*game, specs[i]);
    std::string bytes;
    if (!SaveGameBytes(*game, bytes)) abort();
    Seed(dir, names[i], bytes);
    Seed(dir, std::string(names[i]) + ".gz", GzipBytes(bytes, 9));
    // The same states as a peer hands them over, taken up by the map (base copy kept or not).
    Seed(dir.parent_path() / "resume_fuzz", names[i], std::string(1, static_cast<char>(i & 1)) + GzipBytes(bytes, 9));
    gpGame = nullptr;
  }
}

// The format texts of the sample data set's tables (every line or cell that holds a conversion), each with
// arguments of the kinds it asks for, found by trying them; and a few shapes the tables' texts take.
static void FormatSeeds(const fs::path& dir) {
  auto seed = [&](const std::string& name, const std::string& format) {
    const int count = CountConversions(format.c_str());
    if (count < 0 || count > 6) return;
    int combinations = 1;
    for (int i = 0; i < count; ++i) combinations *= 3;
    for (int c = 0; c < combinations; ++c) {
      std::string bytes(1, static_cast<char>(count));
      std::vector<FormatArg> args;
      for (int i = 0, k = c; i < count; ++i, k /= 3) {
        bytes += static_cast<char>(k % 3);
        const char* value[] = {"\x07\0\0\0\0\0\0\0", "\0\0\0\0\0\0\x14\x40", "Rowan\0\0\0"};
        bytes.append(value[k % 3], 8);
        if (k % 3 == 0) args.emplace_back(7);
        if (k % 3 == 1) args.emplace_back(5.0);
        if (k % 3 == 2) args.emplace_back("Rowan");
      }
      std::string out;
      if (FormatChecked(out, format.c_str(), args)) {
        Seed(dir, name, bytes + format);
        return;
      }
    }
  };
  int n = 0;
  for (const SampleTextTable& table : SampleTextTables()) {
    std::string piece;
    for (char c : table.bytes + "\n") {
      if (c != '\n' && c != '\t' && c != '\r') {
        piece.push_back(c);
        continue;
      }
      if (piece.find('%') != std::string::npos) seed(table.name + "." + std::to_string(n++), piece);
      piece.clear();
    }
  }
  for (const char* format : {"%s has %d of %d", "%-8s|%+5.1f%%", "%#x %o %c", "%.3s", "100%% of %u"})
    seed("shape." + std::to_string(n++), format);
}

// 8-bit bitmap entries: small ones stored plain and deflated, drawn whole, cut by the destination's edges
// and with index 0 skipped, and one as wide as a silhouette row.
static void Bitmap8Seeds(const fs::path& dir) {
  const PaletteColours palette = SampleArtPalette();
  const std::string small = BuildBitmap8Entry(3, 2, {0, 1, 2, 200, 0, 255}, palette);
  const std::string row = BuildBitmap8Entry(800, 1, std::vector<uint8_t>(800, 7), palette);
  Seed(dir, "small", std::string{0, 0, 0, 3, 2, 0, 0, 15, 15, 0, 0, 0, 0} + small);
  Seed(dir, "small_cut", std::string{3, -1, 0, 4, 4, -2, 62, 63, 63, 3, 0x20, 2, 0x57} + small);
  Seed(dir, "row", std::string{1, 0, 0, 127, 1, 0, 0, 63, 0, 0, 0, 2, 0x57} + row);
}

// 24-bit bitmap entries: small ones stored plain and deflated, with and without the colour boost, drawn
// at places that cut them; and the sample data set's default one.
static void Bitmap24Seeds(const fs::path& dir) {
  const std::string small = BuildBitmap24Entry(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xF0B8B8, 0x808080, 0xFFFFFF});
  const std::string row = BuildBitmap24Entry(9, 1, std::vector<uint32_t>(9, 0xC09696));
  Seed(dir, "small", std::string{0, 0, 0, 15, 15, 0, 0} + small);
  Seed(dir, "small_cut", std::string{3, -2, 1, 1, 0, 5, 4} + small);
  Seed(dir, "row_boost", std::string{2, 5, 0, 7, 0, 0, 0} + row);
  Seed(dir, "default", std::string{1, 0, 0, 63, 63, 0, 0} + SampleDefaultBitmap24());
}

// Whole archives of small sheets (one with a shadow and a turned frame, on two pages), and the same sheet
// as the fixture writer's parts: its description and its inflated pages.
static void SheetChainSeeds(const fs::path& dir) {
  SheetImage shadowed("SHADOWED", SolidPicture(8, 8, 0xFF00FF00), true);
  shadowed.shadow = SolidPicture(4, 8, 0x80000000);
  shadowed.margins[0] = 2;
  const PakFixtureEntry sheet =
      BuildSheetEntry("SHEET", {SheetImage("PLAIN", QuarteredPicture(12, 8, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0)),
                                shadowed},
                      "DXT5", 16);
  const PakFixtureEntry dxt1 = BuildSheetEntry("OPAQUE", {SheetImage("ONE", SolidPicture(4, 4, 0xFF808080))}, "DXT1", 8);
  Seed(dir, "archive", std::string(1, '\0') + BuildPakArchive({sheet, dxt1}));
  auto parts = [](const PakFixtureEntry& entry) {
    auto u16 = [](size_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string bytes = std::string(1, '\1') + u16(entry.description.size()) + entry.description;
    for (const std::string& page : entry.pages) bytes += u16(page.size()) + page;
    return bytes;
  };
  Seed(dir, "parts", parts(sheet));
  Seed(dir, "parts_dxt1", parts(dxt1));
}

// The sample data set's font list, and one with names that would leave the fonts folder.
static void FontListSeeds(const fs::path& dir) {
  std::string list;
  for (const std::string& name : SampleHdFontNames()) list += name + "\n";
  Seed(dir, "sample", list);
  Seed(dir, "refused", "SMALFONT.FNT ../outside /data/LOC/EN/outside .. a\\b\r\nVerd10B.fnt\n");
}

int main(int argc, char** argv) {
  fs::path root = argc > 1 ? argv[1] : "corpus";
  Seed(root / "pak_fuzz", "empty", BuildPakArchive({}));
  Seed(root / "pak_fuzz", "two",
       BuildPakArchive({{"a", "frame 0 0 4 4\n", {std::string(64, 'x')}},
                        {"b", "desc\n", {"page one", std::string(300, 'q')}}}));
  Seed(root / "prefs_config_fuzz", "config", "\x00" + DefaultConfigText());
  Seed(root / "prefs_config_fuzz", "prefs", std::string("\x01") + std::string(216, '\x01'));
  Seed(root / "prefs_config_fuzz", "prefs file", std::string("\x02") + std::string(216, '\x01'));
  Seed(root / "prefs_config_fuzz", "short prefs file", std::string("\x02") + std::string(215, '\x01'));
  PaletteColours ramp{};
  for (int i = 0; i < 256; ++i) ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  Seed(root / "lod_fuzz", "one", BuildLodArchive({{"game.pal", BuildPalEntry(ramp), 1, false}}));
  Seed(root / "lod_fuzz", "mixed",
       BuildLodArchive(
           {{"a.txt", BuildTextTable({"one", "\"two\""}), 2, false},
            {"B.PCX", std::string(12, '\x02') + std::string(300, 'p') + std::string(768, 'q'), 16, true},
            {"c.pal", BuildPalEntry(ramp), 1, true},
            {"d.def", "", 71, false}}));
  Seed(root / "texttable_fuzz", "lines", BuildTextTable({"plain", "\"quoted\"", "ends\t", "say \"hi\""}));
  Seed(root / "texttable_fuzz", "cells", BuildSpreadsheet({{"name", "\"q\"", ""}, {"x"}}) + "a\tb\r");
  Seed(root / "sndarchive_fuzz", "two", BuildSoundArchive({{"button", "RIFF wave"}, {"default", "RIFF"}}));
  {
    OggClipSpec clip;
    clip.width = 16;
    clip.height = 16;
    clip.frames = 2;
    clip.audioRate = 22050;
    clip.audioChannels = 1;
    Seed(root / "video_fuzz", "clip", BuildOggClip(clip));
    clip.audioRate = 0;
    Seed(root / "video_fuzz", "pictures", BuildOggClip(clip));
    clip.frames = 0;
    clip.audioRate = 22050;
    clip.audioSeconds = 0.1;
    Seed(root / "video_fuzz", "sound", BuildOggClip(clip));
  }
  GameTableSeeds(root / "gametables_fuzz");
  Seed(root / "dds_fuzz", "dxt1", BuildDdsPage("DXT1", 5, 3, RepeatBlock(SolidDxt1Block(255, 0, 0), 5, 3)));
  Seed(root / "dds_fuzz", "dxt3",
       BuildDdsPage("DXT3", 8, 8, RepeatBlock(SolidDxt3Block(0, 255, 0, 128), 8, 8)));
  Seed(root / "dds_fuzz", "dxt5", BuildDdsPage("DXT5", 4, 4, SolidDxt5Block(0, 0, 255, 255)));
  std::string hero;
  MakeSampleHero().Serialize(hero);
  std::string image;
  MakeSampleHero().WriteImage(image);
  Seed(root / "hero_fuzz", "saved", hero);
  Seed(root / "hero_fuzz", "image", image);
  // Object visits: type byte, subtype, column, data word, skills, level, player, terrain, levels; then
  // the answers. A knowledge stone, a map purchase answered Yes, a paid level-up answered No.
  auto visit = [](uint8_t type, uint32_t word, uint8_t subtype, std::string answers) {
    std::string bytes = {static_cast<char>(type), static_cast<char>(subtype), 0, 0};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
    bytes += std::string("\x05\x03\x02\x04\x0a\x00\x03\x00", 8);
    return bytes + answers;
  };
  Seed(root / "visit_fuzz", "knowledge", visit(32, 3, 0, ""));
  Seed(root / "visit_fuzz", "mappurchase", visit(13, 0, 1, "\x02"));
  Seed(root / "visit_fuzz", "levelup", visit(102, 0x2000, 0, "\x03"));
  // A chest with its artifact, a guarded pile (record 1) answered Yes, a paid artifact, a spell shrine.
  Seed(root / "visit_fuzz", "chest", visit(82, 2 | 20 << 3, 0, ""));
  Seed(root / "visit_fuzz", "guardedpile", visit(79, 0x80000000u | 1u << 19 | 7, 6, "\x02"));
  Seed(root / "visit_fuzz", "paidartifact", visit(5, 4 | 2 << 12, 20, "\x02"));
  Seed(root / "visit_fuzz", "shrine", visit(88, 12u << 13, 0, ""));
  // A monster of 4 with disposition 1 and record 1, a bank of site 1, a guarded mine, a dwelling: Yes to all.
  Seed(root / "visit_fuzz", "monster", visit(54, 4u | (1u << 12) | (1u << 19) | (1u << 31), 2, "\x02\x02"));
  Seed(root / "visit_fuzz", "bank", visit(16, 1u << 13, 0, "\x02"));
  Seed(root / "visit_fuzz", "mine", visit(53, 1, 0, "\x02"));
  Seed(root / "visit_fuzz", "dwelling", visit(20, 0, 1, "\x02\x02"));
  // An artifact picked up by a computer player's hero, the army byte no creature kind (found by the
  // target, which once put that byte into the hero's own army).
  Seed(root / "visit_fuzz", "computer_artifact",
       std::string("\x05\x11\x00\x00\x00\x6c\x01\x59\x00\x03\x85\x30\xa0\x5f\x00\x25\x00", 17));
  std::string town;
  MakeSampleTown().Serialize(town);
  Seed(root / "town_fuzz", "saved", town);
  ReplayAndCampaignSeeds(root);
  SavedGameSeeds(root / "savegame_fuzz");
  Seed(root / "pcx_fuzz", "eight", BuildPcx8(5, 3, std::vector<uint8_t>(15, 200), ramp));
  Seed(root / "pcx_fuzz", "true",
       BuildPcx24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xC0C0C0, 0x123456, 0xABCDEF}));
  Seed(root / "pcx_fuzz", "bilevel", BuildPcx1(9, 2, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0}));
  SheetImage shadowed("SHADOWED", SolidPicture(8, 8, 0xFF00FF00), true);
  shadowed.shadow = SolidPicture(4, 8, 0x80000000);
  std::string sheet(1, '\x01');
  sheet +=
      BuildSheetEntry("SHEET", {SheetImage("PLAIN", SolidPicture(8, 4, 0xFFFF0000)), shadowed}).description;
  Seed(root / "sheet_fuzz", "frames", sheet);
  Seed(root / "sheet_fuzz", "sample", std::string(1, '\x01') + SampleBitmapSheets(2)[0].description);
  HdGlyph glyph;
  glyph.code = 65;
  glyph.width = 6;
  glyph.height = 10;
  const std::string glyphs = HdGlyphLine(glyph, 2) + "300 0 0 0 0 1 1 0 0 0 1 9 0\n";
  Seed(root / "hdtext_fuzz", "glyphs", std::string(1, '\0') + glyphs);
  Seed(root / "hdtext_fuzz", "flags",
       "\x01" + SpriteFlagsLine("MINE0", {{12, 4, true}}) +
           SpriteFlagsLine("TOWN", {{1, 2, false}, {3, 4, true}}));
  DeltaSeeds(root / "delta_fuzz");
  TransferSeeds(root / "transfer_fuzz");
  GameMessageSeeds(root / "gamemsg_fuzz");
  SessionPacketSeeds(root / "sessionpacket_fuzz");
  InvitationSeeds(root / "invitation_fuzz");
  AdvNetMessageSeeds(root / "advnetmsg_fuzz");
  LobbyMessageSeeds(root / "lobbymsg_fuzz");
  AdvNetSequenceSeeds(root / "advnetseq_fuzz");
  BattleSequenceSeeds(root / "battleseq_fuzz");
  RemoteBattleSeeds(root / "remotebattle_fuzz");
  RollbackSeeds(root / "rollback_fuzz");
  BattleMessageSeeds(root / "battlemsg_fuzz");
  BattleRecordSeeds(root / "battlerecord_fuzz");
  {
    // The quest list: none, and two records (one done at once by the map, one accepted by player 2).
    auto list = [](const std::vector<type_quest>& quests) {
      std::string bytes = {static_cast<char>(quests.size()), 0};
      for (const type_quest& q : quests) {
        uint8_t record[QUEST_SAVED_SIZE];
        q.Serialize(record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
      }
      return bytes;
    };
    type_quest doneAtOnce;
    doneAtOnce.done = 1;
    doneAtOnce.rewardKind = -1;
    type_quest creatures;
    creatures.wantedArtifact = 7;
    creatures.rewardKind = QUEST_REWARD_CREATURES;
    creatures.rewardValue = 33;
    creatures.rewardAmount = 12;
    creatures.acceptedPlayers = creatures.visitedPlayers = 4;
    creatures.textSet = 2;
    creatures.messageNumber = 47;
    Seed(root / "quest_fuzz", "empty", list({}));
    Seed(root / "quest_fuzz", "two", list({doneAtOnce, creatures}));
  }
  for (const SampleSprite& sprite : SampleSprites())
    if (sprite.name == "crdeflt.def" || sprite.name == "smine.def" || sprite.name == "stile.def")
      Seed(root / "def_fuzz", sprite.name, BuildDefEntry(sprite.def));
  IndexedPicture frame{40, 6, {}};
  for (int i = 0; i < 240; ++i) frame.indexes.push_back(static_cast<uint8_t>(i % 7 == 0 ? i % 8 : 20 + i % 90));
  for (int format = 0; format < 4; ++format) {
    // format, stored 40 x 6 in a frame 4 wider and higher, a draw of the whole frame at (-3, 2), mirrored.
    std::string params = {static_cast<char>(format), 39, 5, 2, 2, 0, 0, 22, 10, -3, 2, 5, 15, 1, 0, 0, 0x78, 0, 0, 0};
    for (int blitter = 0; blitter < 8; ++blitter) {
      params[14] = static_cast<char>(blitter);
      Seed(root / "spriteframe_fuzz", "format" + std::to_string(format) + "_" + std::to_string(blitter),
           params + EncodeFrame(format, frame));
    }
  }
  const std::string text = "The {quick} brown fox\njumps over the lazy dog";
  for (int dot : {1, 2}) {
    std::string prefix = {static_cast<char>(60), 0, 40, static_cast<char>(dot == 1 ? 0 : 5),
                          static_cast<char>(text.size())};
    Seed(root / "font_fuzz", "dot" + std::to_string(dot), prefix + text + BuildFontEntry(SampleFont(dot)));
  }
  FormatSeeds(root / "format_fuzz");
  Bitmap24Seeds(root / "bitmap24_fuzz");
  Bitmap8Seeds(root / "bitmap8_fuzz");
  Seed(root / "autopilot_fuzz", "every_step",
       "# every step\nstage loading 5\nstage map\nkey escape\nkey y\nkey 1073741883\nclick 400 300\n"
       "move 10 20\nright 300 200\ntype go north\nanswer 30726\nwait 250\ndays 3\n"
       "load saves/my game.gm1\nshot shots/first map.png \t\ndump state.txt\nquit\n");
  Seed(root / "autopilot_fuzz", "places_and_buttons",
       "open town:first\nclick building:14\nright cell:3,4\nclick widget:30 shift\nclick 10 20 shift\n"
       "press 100 120\nmove 140 120\nrelease 140 120\npress 50 60 right\nrelease 50 60 right\nsettle\n"
       "key tab\nquit\n");
  Seed(root / "autopilot_fuzz", "network",
       "hotseat Ada,Brom,Cael\nmp host Evening secret\nmp join Evening\nlobby begin\nstage lobby 2\n");
  Seed(root / "autopilot_fuzz", "refused", "stage mainmenu\r\nwait -1\n");
  // The steps that wait for a text on the screen (its blanks at the end kept) and for a file to come.
  Seed(root / "autopilot_fuzz", "waits", "seen Player 2 joined  \nwaitfile dumps/map two.txt \t\nrest\nquit\n");
  SheetChainSeeds(root / "sheetchain_fuzz");
  FontListSeeds(root / "fontlist_fuzz");
  for (const std::string& name : MapFixtureNames()) {
    MapFileSpec spec;
    BuildMapFixture(name, spec);
    std::string file = BuildMapFile(spec);
    Seed(root / "map_fuzz", name + ".header", std::string(1, '\0') + GzipBytes(file));
    Seed(root / "map_fuzz", name + ".plain", std::string(1, '\1') + file);
    Seed(root / "map_fuzz", name + ".gz", std::string(1, '\1') + GzipBytes(file));
    Seed(root / "newgame_fuzz", name, std::string(1, '\3') + file);
  }
  return 0;
}
