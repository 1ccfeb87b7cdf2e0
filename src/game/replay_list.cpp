// The game state's replay list: clearing it and its saved form.
#include <string>

#include "base/gz_stream.h"
#include "base/log.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/replay.h"

namespace {

using RecordList = std::vector<std::unique_ptr<type_event_record>>;

// The cast holds because the type id is tested first: among the record kinds only
// type_record_shroud returns REPLAY_SHROUD. Other kinds add nothing to the total.
size_t ShroudEntries(const type_event_record& record) {
  if (record.GetType() != REPLAY_SHROUD) return 0;
  return static_cast<const type_record_shroud&>(record).entries.size();
}

// Checks a list before it is written: a list the reader would refuse is not written at all.
bool FitsReader(const RecordList& records) {
  // Both ceilings are inclusive, as in ListBuilder::Begin and Add: 262144 records (1 << 18) pass
  // and 262145 do not. The three tests must change together, or a list could be written that
  // cannot be read back.
  if (records.size() > REPLAY_MAX_RECORDS) return false;
  size_t entries = 0;
  for (const auto& record : records) entries += ShroudEntries(*record);
  return entries <= REPLAY_MAX_TOTAL_SHROUD_ENTRIES;
}

// Builds a list read record by record, within the reader's ceilings. Each step names what went wrong.
class ListBuilder {
 public:
  explicit ListBuilder(int version) : version_(version) {}

  bool Begin(uint32_t count) {
    // The count comes from the saved data, so it is tested before reserve; otherwise a damaged
    // count could ask for a huge allocation.
    if (count > REPLAY_MAX_RECORDS) {
      return Fail("replay list: " + std::to_string(count) + " records are more than the list can hold");
    }
    records_.reserve(count);
    return true;
  }
  // A new record of the type byte; null (with the reason kept) for a byte naming no kind.
  std::unique_ptr<type_event_record> Create(uint8_t typeByte) {
    // The byte is taken as signed: 200 becomes -56, which lies outside 1..11, so no record is made
    // and the message names -56.
    int type = static_cast<int8_t>(typeByte);
    std::unique_ptr<type_event_record> record = CreateReplayRecord(type);
    if (!record) Fail(Where() + "has the unknown type " + std::to_string(type));
    return record;
  }
  bool Add(std::unique_ptr<type_event_record> record) {
    // The total runs over the whole list, and the record is counted after it was read. On a
    // refusal the record is freed here but stays counted, so a builder that has failed is not to
    // be used further.
    entries_ += ShroudEntries(*record);
    if (entries_ > REPLAY_MAX_TOTAL_SHROUD_ENTRIES) {
      return Fail(Where() + "passes the ceiling of visibility changes");
    }
    records_.push_back(std::move(record));
    return true;
  }
  bool FailAt(const char* what) { return Fail(Where() + what); }

  int version() const { return version_; }
  const std::string& error() const { return error_; }
  RecordList& records() { return records_; }

 private:
  // A record joins records_ only in Add, so the size is the zero-based index of the one being
  // read: with three records added, a failure names record 3.
  std::string Where() const { return "replay list: record " + std::to_string(records_.size()) + " "; }
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  int version_;
  RecordList records_;
  size_t entries_ = 0;
  std::string error_;
};

bool ReadList(GzReader& in, const type_record_bounds& bounds, ListBuilder& builder) {
  uint32_t count = 0;
  if (!in.ReadU32(count, "replay record count")) return builder.FailAt("(the count) is missing");
  if (!builder.Begin(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type;
    if (!in.ReadU8(type, "replay record type")) return builder.FailAt("has no type byte");
    std::unique_ptr<type_event_record> record = builder.Create(type);
    if (!record) return false;
    if (!record->Read(in, builder.version(), bounds)) return builder.FailAt("is short or bad");
    if (!builder.Add(std::move(record))) return false;
  }
  return true;
}

// Unlike the stream form above, a failed read here leaves the builder's error empty; only Begin,
// Create and Add set it.
bool ReadList(ByteReader& reader, const type_record_bounds& bounds, ListBuilder& builder) {
  uint32_t count;
  if (!reader.ReadU32(count, "replay record count") || !builder.Begin(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type;
    if (!reader.ReadU8(type, "replay record type")) return false;
    std::unique_ptr<type_event_record> record = builder.Create(type);
    if (!record || !record->Deserialize(reader, builder.version(), bounds)) return false;
    if (!builder.Add(std::move(record))) return false;
  }
  return true;
}

}  // namespace

// Popping from the back destroys the newest record first, an order that vector's clear does not
// promise.
void type_game::ClearReplayRecords() {
  while (!replayRecords.empty()) replayRecords.pop_back();
}

// When a record cannot be saved, the count and the records before it are already in out, so the
// caller must discard what was appended.
bool type_game::SerializeReplayRecords(std::string& out) const {
  if (!FitsReader(replayRecords)) return false;
  PutU32(out, static_cast<uint32_t>(replayRecords.size()));
  for (const auto& record : replayRecords) {
    PutU8(out, static_cast<uint8_t>(record->GetType()));
    if (!record->Serialize(out)) return false;
  }
  return true;
}

// Writes the same bytes as SerializeReplayRecords, but holds one record at a time in memory. A
// failure midway leaves the stream with a partial list.
bool type_game::WriteReplayRecords(gzFile stream) const {
  if (!FitsReader(replayRecords)) return false;
  std::string bytes;
  PutU32(bytes, static_cast<uint32_t>(replayRecords.size()));
  if (!GzWriteAll(stream, bytes)) return false;
  for (const auto& record : replayRecords) {
    // The buffer is reused; without this, each write would repeat the bytes of the records before
    // it.
    bytes.clear();
    PutU8(bytes, static_cast<uint8_t>(record->GetType()));
    if (!record->Serialize(bytes) || !GzWriteAll(stream, bytes)) return false;
  }
  return true;
}

bool ReadReplayRecords(type_game& game, GzReader& in, int version, std::string* error) {
  ListBuilder builder(version);
  // The bounds are taken from the game itself, so what records refer to, such as its boats, mines
  // and towns, must be in place before the list is read.
  if (!ReadList(in, RecordBoundsOf(game), builder)) {
    if (error) {
      *error = builder.error();
    } else {
      vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", builder.error().c_str());
    }
    return false;
  }
  game.ClearReplayRecords();
  game.replayRecords = std::move(builder.records());
  return true;
}

// The list read alone from a stream: the reader takes the stream ahead of the list in buffers, so what
// follows the list is not left for the caller.
bool type_game::ReadReplayRecords(gzFile stream, int version, std::string* error) {
  GzReader in(stream, "replay list");
  // The leading :: is needed: inside the class the plain name finds the member functions, which
  // hide the free one.
  return ::ReadReplayRecords(*this, in, version, error);
}

bool type_game::DeserializeReplayRecords(ByteReader& reader, int version) {
  ListBuilder builder(version);
  if (!ReadList(reader, RecordBoundsOf(*this), builder)) {
    // A reader that has already failed keeps its own reason; the builder's is passed on only for
    // refusals the reader knows nothing of, such as an unknown type.
    if (!reader.Failed()) reader.Fail(builder.error());
    return false;
  }
  ClearReplayRecords();
  replayRecords = std::move(builder.records());
  return true;
}
