// Reading the saved-game stream into a separate game object, section by section, with every count,
// id, index and position checked before it is used, and the cross-checks that the repairs after a load
// rely on.
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/gz_stream.h"
#include "base/log.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "game/savegame_fields.h"

// Builds a game out of a gzip stream, in an object apart from the running game, with the values
// kept outside that object going to a type_saved_globals. The two entry points at the end redirect
// gpGame for the length of the read, then run a SaveReader over the head alone, or over head, body
// and cross-checks. Each section bounds its values as it reads them and gives up at the first
// failure, leaving the reason in the GzReader. The sections depend on earlier ones: the map takes
// its size from the header, positions are tested against the map, and partners against the gates.
// A failed read leaves the target partly filled, so the caller must discard it.
static_assert(SAVE_MAX_TOWNS == HERO_TOWNS_VISITED, "a town's id is its bit in a hero's visited set");

namespace {

// The scenario header's and the dwellings' readers fill, and check against, the game in gpGame; and
// allocating a map replaces the visibility map. While a saved game is read into a separate object,
// gpGame names that object and the running game's visibility map is kept aside; both are put back when
// the read ends, whatever its outcome. Nothing else runs on the game thread meanwhile.
class ReadTargetScope {
 public:
  // running_ takes the old gpGame before the body overwrites it. The swap is with an empty vector,
  // so gVisibilityMap is empty while the read goes on and the running game's words are moved aside
  // without being copied.
  explicit ReadTargetScope(type_game& target) : running_(gpGame) {
    gpGame = &target;
    gVisibilityMap.swap(runningVisibility_);
  }
  // The second swap returns the running game's map; whatever the read put in gVisibilityMap lands
  // in runningVisibility_ and is freed with this object.
  ~ReadTargetScope() {
    gpGame = running_;
    gVisibilityMap.swap(runningVisibility_);
  }
  // A copy would swap once more when destroyed and so undo the first restoration, which is why
  // there can be only one scope object for a read.
  ReadTargetScope(const ReadTargetScope&) = delete;
  ReadTargetScope& operator=(const ReadTargetScope&) = delete;

 private:
  type_game* running_;
  std::vector<uint16_t> runningVisibility_;
};

// Serves one read of one stream. ReadHead must succeed before ReadBody, which needs its version
// and header, and CrossCheck needs the lists that ReadBody fills. The game and the globals are
// held by reference and must outlive the reader.
class SaveReader {
 public:
  // sections may be null: Begin and EndSection then record nothing, and the read itself is the
  // same.
  SaveReader(gzFile stream, type_game& game, type_saved_globals& globals, std::vector<type_save_section>* sections)
      : in_(stream, "saved game"), game_(game), globals_(globals), sections_(sections) {}

  bool ReadHead();
  bool ReadBody();
  bool CrossCheck();
  const std::string& Error() const { return in_.Error(); }

 private:
  // Closes the section before it, so sections lie end to end: one begun at offset 100, with the
  // next begun at 140, gets length 40. When a read fails inside a section, that last entry keeps
  // length 0.
  void Begin(const char* name) {
    if (!sections_) return;
    EndSection();
    sections_->push_back({name, Offset(), 0});
    open_ = true;
  }
  // open_ guards back(): the first Begin comes here with nothing pushed yet, and entries the
  // caller's list already held must keep their lengths. A second call in a row changes nothing.
  void EndSection() {
    if (sections_ && open_) sections_->back().length = Offset() - sections_->back().offset;
    open_ = false;
  }
  uint64_t Offset() const { return in_.Offset(); }

  // A block of n bytes read whole and handed to a reader of bytes; its failure fails the stream, naming
  // the record (with its index when it is one of a list), where it starts and the byte within it.
  template <typename Read>
  bool Block(size_t n, const char* what, Read read, int index = -1) {
    // Taken before the bytes are read, since afterwards Offset() is already past the record and
    // the message could not say where it starts.
    const uint64_t start = Offset();
    // The buffer grows and is never shrunk, so it can be longer than this record; the ByteReader
    // is therefore given n and not the buffer's size, or it could run into an earlier record's
    // bytes.
    if (block_.size() < n) block_.resize(n);
    if (!in_.ReadBytes(block_.data(), n, what)) return false;
    ByteReader reader(block_.data(), n);
    if (read(reader)) return true;
    // Puts together a message such as "hero 12 at offset 5000, its byte 37: ...", with a general
    // reason when the record's reader gave none of its own.
    std::string record = what;
    if (index >= 0) record += " " + std::to_string(index);
    return in_.Fail(record + " at offset " + std::to_string(start) + ", its byte " +
                    std::to_string(reader.Position()) + ": " +
                    (reader.Error().empty() ? std::string("the record is bad") : reader.Error()));
  }
  // A list count of a uint16 field, taken as signed; a negative count is refused (no writer makes one).
  bool Count16(int& count, int limit, const char* what) {
    // A stored 0xFFFF becomes -1 here and falls below the range. count is written only on success;
    // callers leave it unset and return at once on false.
    int16_t n;
    if (!in_.ReadI16(n, what) || !in_.CheckRange(n, 0, limit, what)) return false;
    count = n;
    return true;
  }
  // Unlike Count16 this reads unsigned: a stored 200 stays 200, and only the caller's limit can
  // refuse it.
  bool Count8(int& count, int limit, const char* what) {
    uint8_t n;
    if (!in_.ReadU8(n, what) || !in_.CheckRange(n, 0, limit, what)) return false;
    count = n;
    return true;
  }
  // Needs the map of this saved game, so it may be called only from sections that come after the
  // map in the stream.
  bool OnMap(uint32_t position, const char* what) {
    if (game_.map.Contains(position)) return true;
    return in_.Fail(std::string(what) + " lies outside the map");
  }
  bool PositionList(std::vector<uint32_t>& list, const char* what);

  bool Rumours();
  bool BlackMarkets();
  bool Signs();
  bool Mines();
  bool Dwellings();
  bool Garrisons();
  bool Boats();
  bool Towns();
  bool Heroes();
  bool Visibility();
  bool Teleporters();
  bool Universities();
  bool BankSites();
  bool ReplayRecords();
  bool AtEnd();

  GzReader in_;
  // The same object that gpGame names during the read, so readers that work through gpGame and
  // those given game_ fill one game.
  type_game& game_;
  type_saved_globals& globals_;
  std::vector<type_save_section>* sections_;
  bool open_ = false;
  // The bytes of the record Block reads, kept from one record to the next: a heap block of its own for
  // every hero, town, garrison and bank was made, zeroed and freed again.
  std::vector<uint8_t> block_;
};

// Reads as far as the current player, which is all that ReadSavedGameHead needs; the stream is
// then left just before the rumours, where ReadBody takes over.
bool SaveReader::ReadHead() {
  type_save_header& head = globals_.head;
  Begin("head");
  if (!in_.ReadBytes(head.signature, sizeof head.signature, "signature")) return false;
  // Tested before anything else is interpreted, so a foreign file is refused for what it is and
  // not for some odd value further on. Either signature passes; whether a campaign record follows
  // is decided by the flag below.
  if (memcmp(head.signature, SAVE_SIGNATURE_SCENARIO, SAVE_SIGNATURE_SIZE) != 0 &&
      memcmp(head.signature, SAVE_SIGNATURE_CAMPAIGN, SAVE_SIGNATURE_SIZE) != 0)
    return in_.Fail("not a saved game (its first 8 bytes are no saved game's signature)");
  // The version is bounded at both ends before it is passed on, since the header's reader and
  // later the replay records' reader are both given it.
  if (!in_.ReadU32(head.version, "version") ||
      !in_.CheckRange(head.version, SAVE_OLDEST_VERSION, SAVE_VERSION, "saved-game version") ||
      !in_.ReadBytes(head.reserved, sizeof head.reserved, "reserved bytes")) {
    return false;
  }
  Begin("scenario header");
  if (game_.header.ReadSave(in_, head.version) < 0) return false;
  Begin("set-up");
  if (!Block(SAVE_SETUP_SIZE, "set-up", [&](ByteReader& r) { return DeserializeSetup(r, game_.setup); }))
    return false;
  Begin("campaign flag");
  uint16_t campaignFlag;
  if (!in_.ReadU16(campaignFlag, "campaign flag")) return false;
  // Any nonzero flag counts as set. The record is in the stream only then; otherwise no bytes are
  // skipped and game_.campaign keeps what the caller put there.
  globals_.inCampaign = campaignFlag != 0;
  if (globals_.inCampaign) {
    Begin("campaign record");
    if (!Block(CAMPAIGN_SAVED_SIZE, "campaign record", [&](ByteReader& r) { return game_.campaign.Deserialize(r); }))
      return false;
  }
  Begin("save name");
  uint32_t current;
  if (!in_.ReadBytes(game_.saveName, sizeof game_.saveName, "save name")) return false;
  // The name is stored as a fixed array of characters; without a zero in it, code that treats it
  // as a C string would read past its end.
  if (!memchr(game_.saveName, 0, sizeof game_.saveName)) return in_.Fail("the save name has no terminator");
  Begin("kept fields");
  if (!in_.ReadU16(game_.keptValue, "kept value") || !in_.ReadU8(game_.keptByte10, "kept byte") ||
      !in_.ReadBytes(game_.eliminated, sizeof game_.eliminated, "eliminated flags")) {
    return false;
  }
  Begin("human seats");
  for (uint32_t& seat : globals_.humanSeats) {
    if (!in_.ReadU32(seat, "human seat")) return false;
  }
  Begin("current player");
  // Checked while still unsigned, so the cast below cannot yield a negative player: a stored
  // 0xFFFFFFFF is refused and does not become -1.
  if (!in_.ReadU32(current, "current player") || !in_.CheckRange(current, 0, MAX_PLAYERS - 1, "current player"))
    return false;
  globals_.currentPlayer = static_cast<int32_t>(current);
  EndSection();
  return true;
}

bool SaveReader::Rumours() {
  std::string current;
  uint32_t count;
  // SAVE_RUMOUR_LIMIT is what bounds the memcpy below, so it must stay smaller than currentRumour
  // if a terminating zero is to remain.
  if (!in_.ReadString16(current, SAVE_RUMOUR_LIMIT, "current rumour") ||
      !in_.ReadBytes(game_.tavernRumoursUsed, sizeof game_.tavernRumoursUsed, "tavern rumours told") ||
      !in_.ReadU32(count, "rumour count") || !in_.CheckRange(count, 0, SAVE_MAX_RUMOURS, "rumour count")) {
    return false;
  }
  // Clearing the whole array first ends a shorter text with a zero and leaves nothing of an
  // earlier rumour behind it.
  memset(game_.currentRumour, 0, sizeof game_.currentRumour);
  memcpy(game_.currentRumour, current.data(), current.size());
  game_.rumours.clear();
  for (uint32_t i = 0; i < count; ++i) {
    type_rumour rumour;
    if (!in_.ReadString16(rumour.text, GZ_STRING_LIMIT, "rumour") || !in_.ReadBool(rumour.told, "rumour told"))
      return false;
    game_.rumours.push_back(std::move(rumour));
  }
  return true;
}

bool SaveReader::BlackMarkets() {
  int count;
  if (!Count8(count, SAVE_MAX_BLACK_MARKETS, "black market count")) return false;
  // The count has been bounded by now, so the list can be made at full size and filled in place.
  // For each artifact -1 is accepted beside the real indices.
  game_.blackMarkets.assign(static_cast<size_t>(count), type_black_market{});
  for (type_black_market& market : game_.blackMarkets) {
    for (int32_t& artifact : market.artifacts) {
      if (!in_.ReadI32(artifact, "black market artifact") ||
          !in_.CheckRange(artifact, -1, ARTIFACT_COUNT - 1, "black market artifact"))
        return false;
    }
  }
  return true;
}

bool SaveReader::Signs() {
  int count;
  if (!Count8(count, MAP_MAX_SIGNS, "sign count")) return false;
  game_.signs.clear();
  for (int i = 0; i < count; ++i) {
    type_sign_text sign;
    if (!in_.ReadString16(sign.text, GZ_STRING_LIMIT, "sign") || !in_.ReadBool(sign.hasText, "sign has text"))
      return false;
    game_.signs.push_back(std::move(sign));
  }
  return true;
}

bool SaveReader::Mines() {
  int count;
  if (!Count8(count, MAP_MAX_MINES, "mine count")) return false;
  game_.mines.assign(static_cast<size_t>(count), type_mine{});
  for (type_mine& mine : game_.mines) {
    uint8_t b[SAVE_MINE_SIZE];
    if (!in_.ReadBytes(b, sizeof b, "mine")) return false;
    // Owner, kind and guard are taken as signed bytes, so 0xFF gives -1, which the owner and guard
    // ranges admit, while 200 gives -56 and is refused. The guard count and the coordinates stay
    // unsigned.
    mine.owner = static_cast<int8_t>(b[0]);
    mine.kind = static_cast<int8_t>(b[1]);
    mine.abandoned = b[2] ? 1 : 0;
    mine.guardCreature = static_cast<int8_t>(b[3]);
    mine.guardCount = b[4];
    mine.x = b[5];
    mine.y = b[6];
    mine.level = b[7];
    if (!in_.CheckRange(mine.owner, -1, MAX_PLAYERS - 1, "mine owner") ||
        !in_.CheckRange(mine.guardCreature, -1, CREATURE_KIND_COUNT - 1, "mine guard") ||
        !OnMap(PackPosition(mine.x, mine.y, mine.level), "a mine")) {
      return false;
    }
    if (!ValidMineKind(mine.kind)) return in_.CheckRange(mine.kind, 0, RESOURCE_COUNT - 1, "mine kind");
  }
  return true;
}

bool SaveReader::Dwellings() {
  int count;
  if (!Count16(count, MAP_MAX_DWELLINGS, "dwelling count")) return false;
  game_.dwellings.assign(static_cast<size_t>(count), type_dwelling{});
  for (type_dwelling& dwelling : game_.dwellings) {
    // A dwelling can be refused without the stream itself having failed. A reason is added only in
    // that case, so that one already recorded is not replaced by the general text.
    if (!dwelling.Read(in_)) return in_.Failed() ? false : in_.Fail("a dwelling is bad");
  }
  return true;
}

bool SaveReader::Garrisons() {
  int count;
  if (!Count8(count, MAP_MAX_GARRISONS, "garrison count")) return false;
  game_.garrisons.assign(static_cast<size_t>(count), type_map_garrison{});
  for (type_map_garrison& garrison : game_.garrisons) {
    // The index, wanted only for Block's message, is the record's distance from the start of the
    // list; this holds because the list is not resized during the loop. The position is tested
    // once all three of its bytes are in.
    if (!in_.ReadI8(garrison.owner, "garrison owner") ||
        !in_.CheckRange(garrison.owner, -1, MAX_PLAYERS - 1, "garrison owner") ||
        !Block(ARMY_SAVED_SIZE, "garrison army", [&](ByteReader& r) { return garrison.army.Deserialize(r); }, static_cast<int>(&garrison - game_.garrisons.data())) ||
        !in_.ReadU8(garrison.x, "garrison x") || !in_.ReadU8(garrison.y, "garrison y") ||
        !in_.ReadU8(garrison.level, "garrison level") ||
        !OnMap(PackPosition(garrison.x, garrison.y, garrison.level), "a map garrison")) {
      return false;
    }
  }
  return true;
}

bool SaveReader::Boats() {
  int count;
  if (!Count8(count, MAX_BOATS, "boat count")) return false;
  // The towns come later: a boat covering a town's entry is checked against them then.
  type_record_bounds bounds = RecordBoundsOf(game_);
  // At this point game_.towns holds whatever the caller put there, not the file's towns, so the
  // ceiling stands in for their number. CrossCheck later applies the exact one.
  bounds.townCount = SAVE_MAX_TOWNS;
  game_.boats.assign(static_cast<size_t>(count), type_boat{});
  for (type_boat& boat : game_.boats) {
    int16_t hero;
    // The slot only has to lie within the list here; that it matches the boat's place in the list
    // is tested in CrossCheck, for boats that a map cell shows.
    if (!in_.ReadBool(boat.inUse, "boat in use") || !in_.ReadU8(boat.index, "boat slot") ||
        !in_.CheckRange(boat.index, 0, count - 1, "boat slot") || !in_.ReadU8(boat.subtype, "boat subtype") ||
        !in_.CheckRange(boat.subtype, 0, MaxTemplateSubtype(OBJECT_KIND_BOAT), "boat subtype") ||
        !in_.ReadU8(boat.facing, "boat facing") || !in_.CheckRange(boat.facing, 0, 7, "boat facing") ||
        !in_.ReadI8(boat.owner, "boat owner") || !in_.CheckRange(boat.owner, -1, MAX_PLAYERS - 1, "boat owner") ||
        !in_.ReadI16(hero, "boat hero") || !in_.CheckRange(hero, -1, HERO_COUNT - 1, "boat hero") ||
        !in_.ReadBool(boat.heroAboardFlag, "boat hero aboard") ||
        !Block(PLACEMENT_SAVED_SIZE, "boat position", [&](ByteReader& r) { return boat.ReadPlacement(r, bounds); })) {
      return false;
    }
    boat.heroAboard = hero;
  }
  return true;
}

bool SaveReader::Towns() {
  int count;
  if (!Count8(count, SAVE_MAX_TOWNS, "town count")) return false;
  // As the list is resized, the records already there keep what the saved form does not hold.
  game_.towns.resize(static_cast<size_t>(count));
  // Made afresh after the resize, and not shared with Boats, whose bounds carry the ceiling in
  // place of the real number of towns.
  type_record_bounds bounds = RecordBoundsOf(game_);
  for (int t = 0; t < count; ++t) {
    type_town& town = game_.towns[static_cast<size_t>(t)];
    if (!Block(TOWN_SAVED_SIZE, "town", [&](ByteReader& r) { return town.Deserialize(r, bounds); }, t)) return false;
    // The ids differ already, so a range of the single value t must fail; the call is made for its
    // message. A record in place 3 with id 5 is refused, which lets an id serve as an index into
    // the list.
    if (town.id != t) return in_.CheckRange(town.id, t, t, "town id");
  }
  return true;
}

// The stream holds no count here: there are exactly HERO_COUNT records, in id order. The towns
// must have been read before, as the bounds are drawn from the game as it now stands.
bool SaveReader::Heroes() {
  type_record_bounds bounds = RecordBoundsOf(game_);
  for (int h = 0; h < HERO_COUNT; ++h) {
    type_hero& hero = game_.heroes[h];
    if (!Block(HERO_SAVED_SIZE, "hero", [&](ByteReader& r) { return hero.Deserialize(r, bounds); }, h)) return false;
    if (hero.id != h) return in_.CheckRange(hero.id, h, h, "hero id");
  }
  return true;
}

bool SaveReader::Visibility() {
  // Read straight into its place, without a second copy of the whole map's words: the file's words are
  // little-endian, turned round only on a machine that is not.
  const size_t cells = game_.map.cells.size();
  // The map's cells set the length, as the stream gives none. The words go to the globals because
  // anything left in gVisibilityMap is dropped when the ReadTargetScope ends.
  globals_.visibility.resize(cells);
  if (!in_.ReadBytes(globals_.visibility.data(), cells * sizeof(uint16_t), "visibility map")) return false;
  // The value 0x1234 is stored as the bytes 34 12; a big-endian machine reads them as 0x3412, and
  // exchanging the two halves gives 0x1234 again.
  if constexpr (std::endian::native != std::endian::little) {
    for (uint16_t& word : globals_.visibility) word = static_cast<uint16_t>(word >> 8 | word << 8);
  }
  return true;
}

// One name serves the count, the positions and the off-map message alike. An empty list is valid.
bool SaveReader::PositionList(std::vector<uint32_t>& list, const char* what) {
  int count;
  if (!Count16(count, static_cast<int>(SAVE_MAX_LIST16), what)) return false;
  list.assign(static_cast<size_t>(count), 0);
  for (uint32_t& position : list) {
    if (!in_.ReadU32(position, what) || !OnMap(position, what)) return false;
  }
  return true;
}

bool SaveReader::Teleporters() {
  for (auto& list : game_.twoWayTeleporters) {
    if (!PositionList(list, "two-way teleporter")) return false;
  }
  for (auto& list : game_.oneWayExits) {
    if (!PositionList(list, "one-way exit")) return false;
  }
  if (!PositionList(game_.seaTeleporters, "sea teleporter") || !PositionList(game_.gatePositions, "gate")) return false;
  int count;
  if (!Count16(count, static_cast<int>(SAVE_MAX_LIST16), "gate partner count")) return false;
  game_.gatePartners.assign(static_cast<size_t>(count), -1);
  // A partner is an index into gatePositions, so those must be read first. With four gates -1 to 3
  // pass; with none, only -1 does, because the size is made signed before 1 is taken from it.
  for (int32_t& partner : game_.gatePartners) {
    if (!in_.ReadI32(partner, "gate partner") ||
        !in_.CheckRange(partner, -1, static_cast<int64_t>(game_.gatePositions.size()) - 1, "gate partner"))
      return false;
  }
  return true;
}

bool SaveReader::Universities() {
  int count;
  if (!Count16(count, static_cast<int>(SAVE_MAX_LIST16), "university count")) return false;
  game_.universities.assign(static_cast<size_t>(count), type_university{});
  for (type_university& university : game_.universities) {
    for (int32_t& skill : university.skills) {
      if (!in_.ReadI32(skill, "university skill") ||
          !in_.CheckRange(skill, -1, SECONDARY_SKILL_COUNT - 1, "university skill"))
        return false;
    }
  }
  return true;
}

bool SaveReader::BankSites() {
  int count;
  if (!Count16(count, CREATURE_BANK_MAX_SITES, "creature-bank count")) return false;
  game_.bankSites.assign(static_cast<size_t>(count), type_creature_bank_site{});
  for (type_creature_bank_site& site : game_.bankSites) {
    int artifacts;
    if (!Block(ARMY_SAVED_SIZE, "bank guards", [&](ByteReader& r) { return site.guards.Deserialize(r); }))
      return false;
    for (int32_t& amount : site.rewardResources) {
      if (!in_.ReadI32(amount, "bank reward")) return false;
    }
    if (!in_.ReadI32(site.rewardCreature, "bank reward creature") ||
        !in_.CheckRange(site.rewardCreature, -1, CREATURE_KIND_COUNT - 1, "bank reward creature") ||
        !in_.ReadU8(site.rewardCreatureCount, "bank reward creature count") ||
        !Count16(artifacts, CREATURE_BANK_MAX_REWARD_ARTIFACTS, "bank artifact count")) {
      return false;
    }
    site.rewardArtifacts.assign(static_cast<size_t>(artifacts), -1);
    for (int32_t& artifact : site.rewardArtifacts) {
      if (!in_.ReadI32(artifact, "bank artifact") ||
          !in_.CheckRange(artifact, -1, ARTIFACT_COUNT - 1, "bank artifact"))
        return false;
    }
  }
  return true;
}

bool SaveReader::ReplayRecords() {
  std::string error;
  // The reason comes back in a separate string; passing it to Fail puts it in the GzReader, where
  // Error() looks for it.
  if (::ReadReplayRecords(game_, in_, static_cast<int>(globals_.head.version), &error)) return true;
  return in_.Fail(error);
}

// The order of the calls is the order of the stream and cannot be changed here alone. The map
// comes early because signs aside, most of the later sections hold positions on it.
bool SaveReader::ReadBody() {
  const type_map_header& header = game_.header;
  Begin("rumours");
  if (!Rumours()) return false;
  Begin("black markets");
  if (!BlackMarkets()) return false;
  Begin("map");
  if (game_.map.ReadSave(in_, static_cast<int32_t>(header.mapSize), header.twoLevels != 0) < 0) return false;
  Begin("signs");
  if (!Signs()) return false;
  Begin("mines");
  if (!Mines()) return false;
  Begin("dwellings");
  if (!Dwellings()) return false;
  Begin("map garrisons");
  if (!Garrisons()) return false;
  Begin("boats");
  if (!Boats()) return false;
  Begin("obelisks");
  if (!in_.ReadU8(game_.obeliskCount, "obelisk count") ||
      !in_.CheckRange(game_.obeliskCount, 0, SAVE_MAX_OBELISKS, "obelisk count") ||
      !in_.ReadBytes(game_.obeliskVisits, sizeof game_.obeliskVisits, "obelisk visits")) {
    return false;
  }
  Begin("players");
  // The players come before the towns, so the town numbers in their lists cannot yet be held
  // against the towns that exist; CrossCheck does that.
  if (!Block(MAX_PLAYERS * SAVE_PLAYER_SIZE, "players", [&](ByteReader& r) { return DeserializePlayers(r, game_.players); }))
    return false;
  Begin("towns");
  if (!Towns()) return false;
  Begin("heroes");
  if (!Heroes()) return false;
  Begin("fixed fields");
  if (!Block(SAVE_FIXED_FIELDS_SIZE, "fixed fields", [&](ByteReader& r) { return DeserializeFixedFields(r, game_); }))
    return false;
  Begin("visibility map");
  if (!Visibility()) return false;
  Begin("teleporters");
  if (!Teleporters()) return false;
  Begin("universities");
  if (!Universities()) return false;
  Begin("creature-bank sites");
  if (!BankSites()) return false;
  Begin("replay records");
  if (!ReplayRecords()) return false;
  // Closed before the end of the stream is probed, so the last section has its length even when
  // AtEnd refuses the file.
  EndSection();
  return AtEnd();
}

// Nothing may follow the replay records, and the gzip stream must end whole: its end holds the check
// sum of everything read, and a file cut just before it would otherwise read as complete.
bool SaveReader::AtEnd() {
  std::string why;
  switch (in_.CheckEnd(why)) {
    case GzReader::GZ_END:
      return true;
    case GzReader::GZ_MORE:
      return in_.Fail("the saved game goes on after its last record");
    case GzReader::GZ_BROKEN:
      // Leaves the switch for the shared return below, which adds the reason CheckEnd gave; the
      // other two outcomes have returned already.
      break;
  }
  return in_.Fail("the stream does not end whole: " + why);
}

// What the repairs after a load and the lists' users take for granted: every town a player's list or
// a boat names exists, and every cell that shows a hero or a boat shows one that stands on it.
bool SaveReader::CrossCheck() {
  // Signed, so that with no towns the upper bound becomes -1 and any town number is refused, where
  // an unsigned 0 - 1 would admit nearly all.
  const int64_t towns = static_cast<int64_t>(game_.towns.size());
  for (const type_player& player : game_.players) {
    for (int i = 0; i < player.townCount; ++i) {
      if (!in_.CheckRange(player.towns[i], 0, towns - 1, "a player's town")) return false;
    }
  }
  for (const type_boat& boat : game_.boats) {
    // The covered data is taken as a town number only when the boat covers a town's entry; for
    // anything else it is left alone here.
    if (boat.coveredKind == OBJECT_KIND_TOWN && boat.coveredEntry &&
        !in_.CheckRange(boat.coveredData, 0, towns - 1, "the town under a boat"))
      return false;
  }
  const type_map& map = game_.map;
  for (size_t i = 0; i < map.cells.size(); ++i) {
    const type_map_cell& cell = map.cells[i];
    // Heroes and boats share type_map_placement, so one pointer serves the tests below for both;
    // it stays null for cells that show neither.
    const type_map_placement* standing = nullptr;
    if (cell.objectKind == OBJECT_KIND_HERO) {
      if (!in_.CheckRange(cell.objectData, 0, HERO_COUNT - 1, "the hero of a cell")) return false;
      standing = &game_.heroes[cell.objectData];
    } else if (cell.objectKind == OBJECT_KIND_BOAT) {
      if (!in_.CheckRange(cell.objectData, 0, static_cast<int64_t>(game_.boats.size()) - 1, "the boat of a cell"))
        return false;
      const type_boat& boat = game_.boats[static_cast<size_t>(cell.objectData)];
      // Ties the three together: the cell's number, the boat's place in the list and the slot the
      // boat itself records must be equal.
      if (!in_.CheckRange(boat.index, cell.objectData, cell.objectData, "the slot of a boat on the map")) return false;
      standing = &boat;
    }
    // The cell's place (three divisions) is worked out only where a hero or a boat shows, not for every
    // cell of the map.
    if (standing) {
      // Cells run along x, then y, then level. On a map of size 36, cell 1300 gives x = 1300 % 36
      // = 4, y = 36 % 36 = 0 and level = 1300 / 1296 = 1.
      const int x = static_cast<int>(i % map.size);
      const int y = static_cast<int>(i / map.size % map.size);
      const int level = static_cast<int>(i / (static_cast<size_t>(map.size) * map.size));
      // As a hero or boat has a single position, this also refuses a second cell that shows the
      // same one.
      if (!standing->onMap || standing->x != x || standing->y != y || standing->level != level) {
        char text[120];
        snprintf(text, sizeof text, "the hero or boat of cell (%d, %d, %d) does not stand there", x, y,
                 level);
        return in_.Fail(text);
      }
    }
    // A hero or boat hides the object beneath it, so the structure test looks at what the figure
    // covers and, elsewhere, at the cell itself.
    int32_t kind = standing ? standing->coveredKind : cell.objectKind;
    int32_t data = standing ? standing->coveredData : cell.objectData;
    bool entry = standing ? standing->coveredEntry != 0 : cell.IsEntry();
    // The owner is the low byte, read as signed: 0xFF gives -1 and skips the range test, 3 passes,
    // and 9 is refused with eight players.
    int8_t owner = static_cast<int8_t>(data & 0xFF);
    if (kind == OBJECT_KIND_SHIPYARD && entry && owner >= 0 &&
        !in_.CheckRange(owner, 0, MAX_PLAYERS - 1, "the owner of a flagged structure")) {
      return false;
    }
  }
  return true;
}

}  // namespace

int ReadSavedGameHead(gzFile stream, type_game& game, type_saved_globals& globals, std::string& error,
                      std::vector<type_save_section>* sections) {
  // Must come before the scope is made, because from then on gpGame is the address of game and the
  // comparison would always fail.
  VORLIX_ASSERT(&game != gpGame);
  // Declared before the reader and so destroyed after it; gpGame and the visibility map are put
  // back on either return. The stream stays open for the caller to close.
  ReadTargetScope target(game);
  SaveReader reader(stream, game, globals, sections);
  if (reader.ReadHead()) return 0;
  error = reader.Error();
  return -1;
}

int ReadSavedGame(gzFile stream, type_game& game, type_saved_globals& globals, std::string& error,
                  std::vector<type_save_section>* sections) {
  VORLIX_ASSERT(&game != gpGame);
  ReadTargetScope target(game);
  SaveReader reader(stream, game, globals, sections);
  // The && chain stops at the first stage that fails, so the body is never read under an unchecked
  // version and the cross-checks never see half-filled lists. error is written only on failure.
  if (reader.ReadHead() && reader.ReadBody() && reader.CrossCheck()) return 0;
  error = reader.Error();
  return -1;
}
