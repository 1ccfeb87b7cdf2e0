/*
 * Turns a whole game into one plain byte string, which WriteGameDump stores gzipped. GameDumpBytes
 * walks the game in a fixed order and adds to a single Dump: plain fields by value, heroes, towns
 * and the campaign through their own Serialize, the header and map through their gzip save
 * writers. No field is named in what Dump itself adds, so a field added or moved shifts what
 * follows, and dumps compare only when made by the same order of calls.
 */
#include "support/game_dump.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "base/gz_stream.h"
#include "game/game.h"

namespace {

// Little-endian fields.
class Dump {
 public:
  // Lowest byte first on any machine: an int32_t of 258 becomes 02 01 00 00. The field's type sets
  // the number of bytes, so a changed type changes the dump.
  template <typename T>
  Dump& Value(T v) {
    for (size_t i = 0; i < sizeof v; ++i)
      bytes_.push_back(static_cast<char>(static_cast<uint64_t>(v) >> (8 * i)));
    return *this;
  }
  // No count is written, since N is part of the field's type.
  template <typename T, size_t N>
  Dump& Values(const T (&values)[N]) {
    for (const T& v : values) Value(v);
    return *this;
  }
  Dump& Text(const std::string& text) {
    // The length in front keeps "ab", "c" apart from "a", "bc".
    Value(static_cast<uint32_t>(text.size()));
    bytes_ += text;
    return *this;
  }
  Dump& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// What a writer of the gzip stream writes, as bytes: written into a memory file and read back.
std::string ThroughGz(const std::function<bool(GzWriter&)>& write) {
  int fd = memfd_create("game-dump", 0);
  if (fd < 0) return "<no memory file>";
  // gzclose closes fd, so this copy keeps the memory file alive for reading. Both share one file
  // position, which is why it is set back to 0 below.
  int readFd = dup(fd);
  gzFile out = gzdopen(fd, "wb");
  bool ok = out != nullptr;
  if (out) {
    GzWriter writer(out, "game dump");
    // gzclose writes out the last of the compressed data, so reading has to wait for it and its
    // result counts too.
    ok = write(writer) && gzclose(out) == Z_OK;
  }
  std::string bytes;
  if (ok && readFd >= 0 && lseek(readFd, 0, SEEK_SET) == 0) {
    // Reading back unpacks the data, so the dump does not depend on how zlib packed it. The gzFile
    // owns readFd from here, and gzclose closes it.
    gzFile in = gzdopen(readFd, "rb");
    char buffer[65536];
    int n;
    while (in && (n = gzread(in, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    if (in) gzclose(in);
  } else if (readFd >= 0) {
    close(readFd);
  }
  // The caller learns of a failure only by this text, which then stands in the dump in place of
  // the bytes.
  return ok ? bytes : "<write failed>";
}

void DumpPlayer(Dump& d, const type_player& p) {
  d.Value(p.number).Value(p.heroCount).Value(p.selectedHero).Values(p.heroes).Values(p.tavernHeroes);
  d.Value(p.keptByte).Value(p.personality).Value(p.bonusPuzzlePieces).Value(p.puzzleCentre);
  d.Value(p.townLossCountdown).Value(p.townCount).Value(p.selectedTown).Values(p.towns).Value(p.flagByte);
  d.Value(static_cast<uint32_t>(p.ownedObjects.size()));
  for (uint32_t position : p.ownedObjects) d.Value(position);
  d.Values(p.resources).Values(p.visitedSets).Value(p.peerId).Values(p.name);
  d.Value(p.humanControlled).Value(p.humanSeat).Value(p.word);
}

void DumpSetup(Dump& d, const type_game_setup& s) {
  d.Values(s.playerOrder).Values(s.handicap).Values(s.townChoice).Values(s.humanSeat).Value(s.difficulty);
  d.Values(s.mapFileName).Values(s.furtherBytes).Value(s.keptWord).Value(s.humanPlayerCount);
  d.Value(s.turnDuration).Values(s.startingHero).Values(s.startingBonus);
}

void DumpArmy(Dump& d, const type_army& army) {
  d.Values(army.kind).Values(army.count);
}

void DumpLists(Dump& d, const type_game& g) {
  d.Value(static_cast<uint32_t>(g.mines.size()));
  for (const type_mine& m : g.mines) {
    d.Value(m.owner).Value(m.kind).Value(m.abandoned).Value(m.guardCreature).Value(m.guardCount);
    d.Value(m.x).Value(m.y).Value(m.level);
  }
  d.Value(static_cast<uint32_t>(g.garrisons.size()));
  for (const type_map_garrison& garrison : g.garrisons) {
    d.Value(garrison.owner).Value(garrison.x).Value(garrison.y).Value(garrison.level);
    DumpArmy(d, garrison.army);
  }
  d.Value(static_cast<uint32_t>(g.boats.size()));
  for (const type_boat& b : g.boats) {
    std::string placement;
    b.WritePlacement(placement);
    d.Raw(placement).Value(b.inUse).Value(b.index).Value(b.subtype).Value(b.facing).Value(b.owner);
    d.Value(b.heroAboard).Value(b.heroAboardFlag);
  }
  d.Value(static_cast<uint32_t>(g.blackMarkets.size()));
  for (const type_black_market& market : g.blackMarkets) d.Values(market.artifacts);
  d.Value(static_cast<uint32_t>(g.universities.size()));
  for (const type_university& university : g.universities) d.Values(university.skills);
  d.Value(static_cast<uint32_t>(g.bankSites.size()));
  for (const type_creature_bank_site& site : g.bankSites) {
    DumpArmy(d, site.guards);
    d.Values(site.rewardResources).Value(site.rewardCreature).Value(site.rewardCreatureCount);
    d.Value(static_cast<uint32_t>(site.rewardArtifacts.size()));
    for (int32_t artifact : site.rewardArtifacts) d.Value(artifact);
  }
  d.Value(static_cast<uint32_t>(g.signs.size()));
  // Flag and text are both written, so text left in a sign whose flag is unset shows up too.
  for (const type_sign_text& sign : g.signs) d.Value(sign.hasText).Text(sign.text);
  d.Value(static_cast<uint32_t>(g.rumours.size()));
  for (const type_rumour& rumour : g.rumours) d.Text(rumour.text).Value(rumour.told);
  // An empty list still writes its zero count, four bytes, which keeps the lists written one after
  // another below apart.
  auto positions = [&d](const std::vector<uint32_t>& list) {
    d.Value(static_cast<uint32_t>(list.size()));
    for (uint32_t position : list) d.Value(position);
  };
  for (const auto& list : g.twoWayTeleporters) positions(list);
  for (const auto& list : g.oneWayExits) positions(list);
  positions(g.seaTeleporters);
  positions(g.gatePositions);
  d.Value(static_cast<uint32_t>(g.gatePartners.size()));
  for (int32_t partner : g.gatePartners) d.Value(partner);
}

}  // namespace

std::string GameDumpBytes(const type_game& g) {
  Dump d;
  // WriteSave returns 0 for success, which the comparison turns into the true that ThroughGz
  // expects.
  d.Raw(ThroughGz([&g](GzWriter& out) { return g.header.WriteSave(out) == 0; }));
  const type_victory_condition& v = g.victory;
  d.Value(v.kind).Value(v.standardVictoryAllowed).Value(v.appliesToComputer).Value(v.creatureKind);
  d.Value(v.targetHero).Value(v.satisfied).Value(v.winner);
  d.Value(g.loss.kind).Value(g.loss.targetHero);
  DumpSetup(d, g.setup);
  d.Values(g.spellDrawn).Value(g.dailyByte).Value(g.keptValue).Value(g.playerSlotCount).Values(g.eliminated);
  d.Value(g.day).Value(g.week).Value(g.month).Values(g.perPlayerWords).Values(g.merchantArtifacts);
  d.Value(g.grailX).Value(g.grailY).Value(g.grailLevel).Value(g.grailRadius).Value(g.grailPlaced);
  d.Value(g.tutorial).Values(g.extraTavernHeroes).Values(g.heroOwners).Values(g.artifactDrawn);
  d.Values(g.artifactExcluded).Values(g.teamVisitMarks).Values(g.keyMarks).Value(g.obeliskCount);
  d.Values(g.obeliskVisits).Values(g.currentRumour).Values(g.tavernRumoursUsed);
  for (const type_player& player : g.players) DumpPlayer(d, player);
  for (const type_hero& hero : g.heroes) hero.Serialize(d.bytes());
  d.Value(static_cast<uint32_t>(g.towns.size()));
  for (const type_town& town : g.towns) town.Serialize(d.bytes());
  // Map and dwellings share one stream, so a failure in either puts the marker text in place of
  // both.
  d.Raw(ThroughGz([&g](GzWriter& out) {
    if (g.map.WriteSave(out, static_cast<int32_t>(g.map.size), g.map.twoLevels != 0) != 0) return false;
    out.WriteU32(static_cast<uint32_t>(g.dwellings.size()));
    for (const type_dwelling& dwelling : g.dwellings) {
      if (!dwelling.Write(out)) return false;
    }
    return !out.Failed();
  }));
  d.Value(static_cast<uint32_t>(g.map.templates.size()));
  for (const type_map_template& t : g.map.templates) d.Text(t.defName);
  DumpLists(d, g);
  g.campaign.Serialize(d.bytes());
  std::string replay;
  g.SerializeReplayRecords(replay);
  d.Raw(replay);
  // This map is a global and not part of g, so it has to belong to the same game when the dump is
  // made.
  d.Value(static_cast<uint32_t>(gVisibilityMap.size()));
  for (uint16_t word : gVisibilityMap) d.Value(word);
  // bytes() returns a reference, so without the move the whole string would be copied.
  return std::move(d.bytes());
}

bool WriteGameDump(const type_game& game, const std::string& path, std::string& error) {
  std::string bytes = GameDumpBytes(game);
  gzFile out = gzopen(path.c_str(), "wb");
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
  // gzclose stands first so that it runs even after a failed write; otherwise the file would stay
  // open.
  ok = gzclose(out) == Z_OK && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}
