// What metered code (a debugger's watch or breakpoint condition: code run under the allocation
// meter) creates in the runtime's tables beyond its own values: data structures, buffers,
// instances, rooms and the assets scripts can make. Each area notes what it adds while the meter
// is on; a bounded run that fails (memory refused, its time spent, an error) takes back what was
// noted since it began, newest first, so that a watch stopped half way leaves nothing of its own
// in the tables (not a list it made before a later allocation of the same call was refused, nor
// an instance whose Create event was cut short), and watches that fail again and again cannot
// fill them. What a run that succeeds made stays, as the code asked.
//
// What the game can still name stays too. A failed run may have stored what it made where the
// game reads it (a global, a variable of an instance or struct that was there before it, an
// element of an older array or data structure, an instance's sprite; a game script it called
// may have done so); taking that back would leave the game naming a freed slot, which the next
// creation of the kind takes. So the take-back first asks what names the run's creations
// (Metered_TakeBack): a census of every value the game holds outside the run's own objects,
// and of the indices the engine keeps for it, followed into whatever of the run's that reaches.
// A creation it finds stays, as the run had succeeded, and is charged to the meter's kept
// account (MemoryMeterKeep, memory.h), so that watches that fail after storing what they made
// still cannot fill the tables: once the account is spent, a creation under the meter is
// refused and the run fails before it can store what it made. Only what nothing outside the run
// names is taken back. Main thread only (the meter is the thread's own).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/objects/held_visitor.h"

class TdObjectBase;

// Takes back one noted creation (given what was noted with it); it must find that the thing is
// gone already (the code destroyed it itself) and do nothing then.
using MeteredUndo = void (*)(int64_t what);

// How the game names a creation: by a reference value of its type and index (and an index the
// engine keeps for the game, such as an instance's sprite), or by an object value (an instance,
// the struct of a sequence); and whatever its kind, by a number equal to its index (an
// instance's: its id), since game code holds indices as numbers (arithmetic, real(), an id read
// back from a text or a buffer): a number equal to it held anywhere keeps it, which is more than
// is needed and never too little. A creation with no name is internal (a request's record, a
// debug view's part, a weak reference's hold on its target): nothing the game holds names it,
// and it is always taken back. `Number` is for a kind given out as a plain number only; its
// `refType` is the kind's own (a reference type, or one of the MeteredKind tags below when no
// reference type names the kind), so that a report can ask MadeByRun of it.
struct MeteredName {
  int32_t refType = 0;  // 0: not by reference
  int32_t index = -1;
  bool number = false;
  TdObjectBase* object = nullptr;

  static MeteredName Ref(int32_t refType, int32_t index) { return MeteredName{refType, index, false, nullptr}; }
  static MeteredName Number(int32_t refType, int32_t index) { return MeteredName{refType, index, true, nullptr}; }
  bool Named() const { return refType != 0 || number || object != nullptr; }
};

// The kinds given out as plain numbers that no reference type names (no value is a reference of
// one): the tags their creations are noted with, for MadeByRun.
enum MeteredKind : int32_t {
  METERED_CAMERA = 0x70000001,
  METERED_PHYSICS_FIXTURE = 0x70000002,        // a fixture definition, by its id
  METERED_PHYSICS_BOUND_FIXTURE = 0x70000003,  // a fixture bound to a body, by its id in the body
  METERED_PHYSICS_BODY = 0x70000004,           // an instance's body, by the instance's id
  METERED_PHYSICS_JOINT = 0x70000005,
  METERED_PHYSICS_PARTICLE_GROUP = 0x70000006,
  METERED_SOCKET = 0x70000007,  // a socket table slot: a socket, a server or a server's client
  METERED_LAYER = 0x70000008,
  // A layer element of a kind given out as a number (a tilemap is a background reference).
  METERED_LAYER_ELEMENT = 0x70000009,
  // The audio tables' (an emitter's and a recorder's slot, a sync group's slot, a voice's id),
  // the virtual keys' (a key's handle) and the external functions' (a definition's index).
  METERED_AUDIO_EMITTER = 0x70000101,
  METERED_AUDIO_SYNC_GROUP = 0x70000102,
  METERED_AUDIO_VOICE = 0x70000103,
  METERED_AUDIO_RECORDER = 0x70000104,
  METERED_VIRTUAL_KEY = 0x70000105,
  METERED_EXTERNAL_FUNCTION = 0x70000106,
};

// Where metered code's ids start, counting down, for the kinds whose ids their area chooses (a
// counter's, not a slot's place): small numbers are everywhere in what a game holds (counts,
// states, positions, depths, indices), so an id from the bottom of the range would be kept for a
// number the game happens to hold, and one the game's own counter would reach. Each kind has a
// range of its own, since a number the run stored names every kind's creation of that index. An
// area gives the newest id back as its take-back takes that creation back (newest first), so that
// watches that fail again and again use the same few.
enum MeteredIdRange : int32_t {
  METERED_IDS_FIXTURE,
  METERED_IDS_JOINT,
  METERED_IDS_BOUND_FIXTURE,
  METERED_IDS_LAYER,
  METERED_IDS_LAYER_ELEMENT,
};
constexpr int32_t kMeteredIdRangeSize = 1 << 28;
constexpr int32_t Metered_IdTop(MeteredIdRange range) { return INT32_MAX - int32_t(range) * kMeteredIdRangeSize; }

// What the census is told: every value, object and index held (HeldVisitor), and whether a
// table entry is one the run made (what a report finds in it is the run's own, unless the entry
// is kept: its contents are then asked for).
class MeteredCensus : public HeldVisitor {
 public:
  virtual bool MadeByRun(int32_t refType, int32_t index) const = 0;

 protected:
  ~MeteredCensus() = default;
};

// What a creation found named holds that may name others (a data structure's values), reported
// to the census; `what` is what was noted with it. False, with nothing reported, when the
// creation cannot stay however it is named (an instance whose Create event was cut short): it
// is taken back then.
using MeteredContents = bool (*)(int64_t what, MeteredCensus& census);

// Notes a creation while the allocation meter is on; nothing otherwise. A named creation made
// while the kept account is spent is refused (the run fails at its next step).
void Metered_NoteCreated(MeteredUndo undo, int64_t what, MeteredName name = {}, MeteredContents contents = nullptr);
// Where the log stands: what a run notes from here on is its own.
size_t Metered_Mark();
// Takes back what was noted since the mark, newest first, and forgets it.
void Metered_Undo(size_t mark);
// Forgets what was noted since the mark (it stays made).
void Metered_Keep(size_t mark);
// The take-back of a failed run: what was noted since the mark and is named from outside the
// run stays (and is forgotten, as Metered_Keep forgets it); the rest is taken back as
// Metered_Undo takes it. `runBytes` is what the run was metered in all: what it kept is charged
// that to the kept account (at least kKeptCreationBytes a creation). `ownObjects`: the objects
// born since Metered_BeginRun are the run's own (false for a run inside another, whose
// enclosing run's objects are born too: every object is then taken for the game's). Returns how
// many creations stayed.
size_t Metered_TakeBack(size_t mark, uint64_t runBytes, bool ownObjects);
constexpr uint64_t kKeptCreationBytes = 4096;
// What the last take-back did (for tests and the debugger's own figures): the creations it took
// back and those it left because the game names them.
struct MeteredTakeBackCounts {
  size_t takenBack = 0;
  size_t kept = 0;
};
MeteredTakeBackCounts Metered_LastTakeBack();
// For tests: the indices of the named creations the last take-back took back (an instance's
// id), which no number the game holds may equal; and the take-back, newest first, of what it
// kept, right after it (before anything else is made: an undo finds its creation by index), for
// a test that runs failing code again and again to leave the tables as they were.
const std::vector<int32_t>& Metered_LastTakenBackIndices();
void Metered_UndoLastKept();
// The births of collected objects while the meter is on are noted (the object table calls
// Metered_NoteBorn); a run's own are those since its start.
void Metered_BeginRun();
void Metered_NoteBorn(int32_t tableSlot);
// Whether the object in the table slot was born since the outermost run began (true when that
// cannot be told): what an area adds to such an object goes or stays with it, and needs no note
// of its own.
bool Metered_BornInRun(int32_t tableSlot);

// How many live entries each table a builtin can add to holds, as the area that keeps the table
// counts them (Core_Hooks().reportTables lists every area's count). A failed run's take-back
// leaves each table as it was but for what the game names, so a count that grew over a failed
// run whose take-back kept nothing is a table whose builtins note nothing: the check of that is
// the tables' own count, not a list of the builtins that add to them.
class MeteredTables {
 public:
  // `name` is the table's (a literal, for a report); `live` the entries it holds now.
  virtual void Table(const char* name, size_t live) = 0;

 protected:
  ~MeteredTables() = default;
};
