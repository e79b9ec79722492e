// Debugger code without memory, one allocation at a time. On the real packed game, each call a
// watch can make (every registered builtin with a table of argument patterns, the interpreter's
// operations that allocate, and the game's scripts and methods with 0, 1, as many as any of
// them reads and 20,000 arguments) runs as a bounded run whose allocation meter refuses its k-th
// request, for k = 1, 2, ... until the run completes with no refusal. Whatever the refused
// request was (granted, kept or plain; the first of the call or its last), the game goes on: no
// crash, the run fails as a watch does (a watch answers "Unable to evaluate"), nothing the call
// made is left half-made (no value stored where the code would have stored its result, no data
// structure or buffer left in the tables, no instance left in the room), and what it took comes
// back once the collector has run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/methods.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/script_registry.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/support/game_driver.h"
#include "tests/support/spawn_process.h"
#include "tests/support/step_clock.h"
#include "tests/support/test_waits.h"
#include "tests/support/game_names.h"
#include "tests/support/vm_assembler.h"

namespace {

// Every game script reads at most this many arguments: called with as many, each gets its own.
constexpr int kMostScriptArguments = 11;
constexpr int kManyArguments = 20000;
// A call that waits (sleep, a number of milliseconds given as a large value) ends there: the
// runs' time bound, on a clock that moves a millisecond at each read inside a builtin's call (a
// wait reads it once a slice of a millisecond) and stands still outside one, so that how far a
// run gets is the same on a loaded machine as on an idle one.
constexpr int64_t kWaitMicroseconds = 500000;
constexpr int64_t kSweepClockStepUs = 1000;
// Blocks the runtime's own tables may add over one sweep (a table that grows into a new block, a
// cache that takes an entry).
constexpr int64_t kSettledBlocks = 8;

// Where a table slot is taken, by the reference type and index that name it: the data
// structures of each kind, the buffers and the live instances.
struct Occupancy {
  std::vector<std::pair<int32_t, int32_t>> slots;
  bool operator==(const Occupancy&) const = default;
  bool Holds(const std::pair<int32_t, int32_t>& slot) const {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
  }
  static Occupancy Now(GameDriver& game) {
    Occupancy o;
    for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind)
      if (DsTable* t = DS_GetTable(kind))
        for (int32_t i = 0; i < t->count; ++i)
          if (t->slots[i]) o.slots.emplace_back(DS_RefType(kind), i);
    for (int32_t i = 0; i < Buffer_TableLength(); ++i)
      if (Buffer_Get(i)) o.slots.emplace_back(REFTYPE_BUFFER, i);
    for (const int32_t id : game.AllInstances()) o.slots.emplace_back(REFTYPE_INSTANCE, id);
    return o;
  }
};

// How many live entries each table a builtin can add to holds, as the areas count them: a failed
// run's take-back leaves every table as it was (what the game named and kept gone too, once the
// sweep has let it go), so a count that grew over a run is a table whose builtins note nothing
// for the take-back. (The check is the tables' own count: no list of builtins or kinds to keep.)
struct TableCounts {
  std::vector<std::pair<std::string, size_t>> counts;  // in the areas' order
  static TableCounts Now() {
    struct Collect final : MeteredTables {
      TableCounts* into;
      explicit Collect(TableCounts* t) : into(t) {}
      void Table(const char* name, size_t live) override { into->counts.emplace_back(name, live); }
    };
    TableCounts t;
    Collect collect(&t);
    if (Core_Hooks().reportTables) Core_Hooks().reportTables(collect);
    return t;
  }
  // Each table that holds more entries than before, as text.
  std::vector<std::string> GrownSince(const TableCounts& before) const {
    std::vector<std::string> grown;
    for (const auto& [name, live] : counts) {
      const auto was = std::find_if(before.counts.begin(), before.counts.end(), [&](const auto& c) { return c.first == name; });
      if (was == before.counts.end() || live > was->second)
        grown.push_back("the " + name + " table holds " + std::to_string(live) + " entries, " +
                        (was == before.counts.end() ? std::string("none reported") : std::to_string(was->second)) + " before");
    }
    return grown;
  }
};

// The slots of `left` that what the game names reaches through what they hold: each named one,
// and what a structure among them holds names in turn (a nested structure by its nesting mark,
// any slot by a number equal to its index), as the take-back's census follows what it keeps.
std::set<std::pair<int32_t, int32_t>> Reached(const std::vector<std::pair<int32_t, int32_t>>& left, const GameNames& names) {
  struct Contents final : HeldVisitor {
    const std::vector<std::pair<int32_t, int32_t>>* left;
    std::vector<std::pair<int32_t, int32_t>> found;
    void Value(const RValue& v) override {
      RValue plain = v;
      plain.kind &= KIND_MASK;
      const uint32_t kind = plain.Kind();
      if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return;
      const double d = plain.AsReal();
      for (const auto& slot : *left)
        if (double(slot.second) == d) found.push_back(slot);
    }
    void Object(TdObjectBase*) override {}
    void Ref(int32_t refType, int32_t index) override { found.emplace_back(refType, index); }
  };
  std::set<std::pair<int32_t, int32_t>> reached;
  std::vector<std::pair<int32_t, int32_t>> pending;
  for (const auto& slot : left)
    if (names.Names(slot.first, slot.second) || names.HoldsNumber(slot.second)) pending.push_back(slot);
  while (!pending.empty()) {
    const std::pair<int32_t, int32_t> at = pending.back();
    pending.pop_back();
    if (std::find(left.begin(), left.end(), at) == left.end() || !reached.insert(at).second) continue;
    for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind)
      if (DS_RefType(kind) == at.first)
        if (void* structure = DS_Find(kind, at.second)) {
          Contents held;
          held.left = &left;
          DS_VisitHeld(kind, structure, held);
          pending.insert(pending.end(), held.found.begin(), held.found.end());
        }
  }
  return reached;
}

// What the game holds between runs: the tables' slots and what its globals, instances and the
// engine's indices name.
struct Held {
  Occupancy tables;
  GameNames names;
  static Held Now(GameDriver& game, TdObjectBase* self) { return Held{Occupancy::Now(game), GameNames::Now({self})}; }
  // How a run left the game, seen from what it held before and what the run's take-back took
  // back (the indices of its creations, instances' ids): every reference of the game names a
  // live thing unless it named a gone one before (the game's own) or a thing that was there
  // before (the code may destroy what it was given: only what the run made is taken back); no
  // number the game holds equals the index of a thing taken back (a number that named one
  // names a freed slot, which the next creation of the kind takes); and every slot the run left
  // taken is one the game names, by a reference or a number (what the run stored where the game
  // reads it stays, with what it holds that names more of the run's; nothing else may).
  std::vector<std::string> FaultsSince(const Held& before, const std::vector<int32_t>& takenBack) const {
    std::vector<std::string> faults;
    std::vector<std::pair<int32_t, int32_t>> left;
    for (const auto& slot : tables.slots)
      if (!before.tables.Holds(slot)) left.push_back(slot);
    const std::set<std::pair<int32_t, int32_t>> reached = Reached(left, names);
    for (const uint64_t key : names.refs) {
      const int32_t type = GameNames::TypeOf(key), index = GameNames::IndexOf(key);
      if (GameNames_Live(type, index) || before.names.Names(type, index) || before.tables.Holds({type, index})) continue;
      faults.push_back("the game names a thing taken back: " + GameNames_Text(type, index));
    }
    for (const int32_t index : takenBack)
      if (names.HoldsNumber(index))
        faults.push_back("the game holds " + std::to_string(index) + ", the index of a thing taken back");
    for (const auto& slot : left)
      if (!reached.count(slot))
        faults.push_back("a " + GameNames_Text(slot.first, slot.second) + " was left that nothing names");
    return faults;
  }
};

int Builtin(const char* name) {
  int index = -1;
  BuiltinFunction_Find(name, &index);
  return index;
}

// A global's value as text (what the sweep compares).
std::string GlobalText(const char* name) {
  RValue v;
  v.ConstructUndefined();
  GlobalVariable_Get(Variable_GetOrAddId(name), INT32_MIN, &v, false, false);
  TextBuilder t{};
  t.AppendValue(&v);
  std::string s = t.Text();
  t.Free();
  RValue::FreeIfOwning(v);
  return s;
}

// Builtins whose job is to start another program are left out of the sweep (each call would start it) and do
// nothing while it runs.
const char* const kStartsAProgram[] = {
    "game_change",                               // another runner of the game, which ends this one
    "url_open", "url_open_ext", "url_open_full",  // the desktop's opener
};

class RefusalSweep : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    StepClock::Set(kSweepClockStepUs, true);
    ASSERT_TRUE(m_game.Step(2));
    // The room's instances are the game's; the runs' self is a hidden instance of their own, as a
    // watch's is when no code is stopped.
    // What starts another program does nothing here, for the game's scripts that call it.
    for (const char* name : kStartsAProgram) BuiltinFunction_Replace(name, [](RValue&, CInstance*, CInstance*, int, RValue*) {});
    m_self = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(m_self);
    m_instances = m_game.AllInstances().size();
    SetScalars();
  }
  void TearDown() override {
    StepClock::GiveBack();
    for (CCode* c : m_codes) delete c;
    m_codes.clear();
    // The hidden instance goes with the game: kept, it would outlive it in the object table, where
    // the next game's take-backs read what its variables name (the ids that game gives again).
    GCObjectContainer_Remove(m_self);
  }

  // The argument values of the patterns, each in a global of its own: numbers at the ends of
  // their range and texts (set once: nothing changes them), and an array, a struct, a data
  // structure of each kind and a buffer, made afresh before each run by a unit of code (a call
  // may change or destroy what it was given).
  void SetScalars() {
    auto set = [&](const char* name, const GameValue& v) { m_game.SetGlobal(name, v); };
    set("sw_0", 0.0);
    set("sw_1", 1.0);
    set("sw_m1", -1.0);
    set("sw_half", 2.5);
    set("sw_100", 100.0);
    set("sw_big", 1e9);
    set("sw_huge", 1e30);
    set("sw_nan", std::nan(""));
    set("sw_int_max", 2147483647.0);
    set("sw_empty", GameValue::Text(""));
    set("sw_abc", GameValue::Text("abc"));
    set("sw_x", GameValue::Text("x"));
    set("sw_file", GameValue::Text("sweep_file.txt"));
    set("sw_csv", GameValue::Text("a,b;c\n1,2,3"));
    set("sw_json", GameValue::Text("{\"a\":[1,2,{\"b\":\"x\"}],\"c\":null}"));
    set("sw_undefined", GameValue());
    // Large values: a text of twenty thousand characters, a JSON text of six hundred records and an
    // array of three thousand texts.
    std::string text, records = "[";
    while (text.size() < 20000) text += "word, ";
    text.resize(20000);
    for (int i = 0; i < 600; ++i)
      records += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"record " + std::to_string(i) +
                 "\",\"tags\":[1,2,\"three\"],\"next\":null}";
    set("sw_long", GameValue::Text(text.c_str()));
    set("sw_records", GameValue::Text((records + "]").c_str()));
    // Function values (a builtin's, a game script's; a method bound to the struct is made before
    // each run) and an instance of the game.
    set("sw_builtin", m_game.Call("method", {GameValue(), GameValue(double(Builtin("string")))}));
    set("sw_script", m_game.Call("asset_get_index", {GameValue::Text("scr_addcommas")}));
    const int32_t instance = m_game.AllInstances().empty() ? -1 : m_game.AllInstances().front();
    set("sw_instance", GameValue::Ref(instance, REFTYPE_INSTANCE));
    // An index of each kind of asset (the first of its table), for the builtins of that kind
    // (kAssetOfPrefix), and a surface.
    const std::pair<const char*, int32_t> assets[] = {
        {"sw_sprite", REFTYPE_SPRITE},     {"sw_sound", REFTYPE_SOUND},
        {"sw_font", REFTYPE_FONT},         {"sw_path", REFTYPE_PATH},
        {"sw_timeline", REFTYPE_TIMELINE}, {"sw_object", REFTYPE_OBJECT},
        {"sw_room", REFTYPE_ROOM},         {"sw_shader", REFTYPE_SHADER},
        {"sw_sequence", REFTYPE_SEQUENCE}, {"sw_curve", REFTYPE_ANIMCURVE},
        {"sw_particles", REFTYPE_PARTICLE_SYSTEM_RESOURCE}, {"sw_tileset", REFTYPE_BACKGROUND},
        {"sw_timesource", REFTYPE_TIME_SOURCE},
    };
    for (const auto& [global, type] : assets) set(global, GameValue::Ref(0, type));
    set("sw_surface", m_game.Call("surface_create", {GameValue(8.0), GameValue(8.0)}));
    // The array of three thousand texts, copied into its global before each run that uses it (a
    // call may change the array it is given); the original is kept in a global of its own.
    {
      RValue texts;
      texts.ConstructUndefined();
      ArrayRecord* rec = Array_CreateValue(texts);
      ASSERT_TRUE(rec && Array_Grow(rec, 3000));
      for (int i = 0; i < 3000; ++i) RValue::InitString(rec->items[i], ("text " + std::to_string(i)).c_str());
      m_texts.v = texts;
      set("sw_texts_kept", m_texts);  // (what the collector sees of it)
    }
    m_maker = Unit(R"(
        push.v global.sw_x
        push.d 4
        conv.d.v
        call.i array_create 2
        pop.v.v global.sw_array
        push.v global.sw_array
        push.v global.sw_x
        push.v global.sw_1
        push.v global.sw_abc
        call.i @@NewObject@@ 4
        pop.v.v global.sw_struct
        call.i ds_list_create 0
        pop.v.v global.sw_list
        push.v global.sw_x
        push.v global.sw_1
        push.v global.sw_list
        call.i ds_list_add 3
        popz.v
        call.i ds_map_create 0
        pop.v.v global.sw_map
        push.v global.sw_1
        push.v global.sw_abc
        push.v global.sw_map
        call.i ds_map_add 3
        popz.v
        push.d 4
        conv.d.v
        push.d 4
        conv.d.v
        call.i ds_grid_create 2
        pop.v.v global.sw_grid
        call.i ds_stack_create 0
        pop.v.v global.sw_stack
        push.v global.sw_1
        push.v global.sw_stack
        call.i ds_stack_push 2
        popz.v
        call.i ds_queue_create 0
        pop.v.v global.sw_queue
        push.v global.sw_1
        push.v global.sw_queue
        call.i ds_queue_enqueue 2
        popz.v
        call.i ds_priority_create 0
        pop.v.v global.sw_priority
        push.v global.sw_1
        push.v global.sw_x
        push.v global.sw_priority
        call.i ds_priority_add 3
        popz.v
        push.v global.sw_1
        push.v global.sw_1
        push.d 64
        conv.d.v
        call.i buffer_create 3
        pop.v.v global.sw_buffer
        push.v global.sw_script
        push.v global.sw_struct
        call.i method 2
        pop.v.v global.sw_bound
        push.v global.sw_undefined
        pop.v.v global.made
        push.d 1
        conv.d.v
        ret.v
      )");
  }
  void MakeValues() {
    DropValues();
    // (From a fresh state: the variables the code's first run set where none was are unset
    // again, so that every run takes the way of a first use.)
    for (const auto& [holder, id] : m_firstUse)
      if (RValue* v = holder->FindOwnMember(id)) RValue::Assign(*v, GameValue().v);
    RValue result;
    result.ConstructUndefined();
    VM_Execute(m_maker, m_self, m_self, &result, nullptr, 0, nullptr);
    RValue::FreeIfOwningNoThrow(result);
    if (m_large) {
      GameValue copy;
      RValue_InitArray(copy.v, Array_CopyRange(m_texts.v.pArray, nullptr, 0, m_texts.v.pArray->length));
      m_game.SetGlobal("sw_texts", copy);
    }
  }
  // The members of an object that hold a value (not unset or undefined).
  static std::set<int32_t> DefinedIds(TdObjectBase* o) {
    std::set<int32_t> ids;
    if (const MemberMap* m = o ? o->Members() : nullptr)
      for (int32_t i = 0; i < m->capacity; ++i) {
        const MemberMapEntry& e = m->entries[i];
        if (e.hash > 0 && e.slot->Kind() != VALUE_UNSET && e.slot->Kind() != VALUE_UNDEFINED) ids.insert(e.key);
      }
    return ids;
  }
  // Destroys every structure, buffer and instance not in the tables when the sweep began (an
  // instance as the take-back destroys one: no event of its own runs).
  void DropValues() {
    const Occupancy now = Occupancy::Now(m_game);
    bool destroyed = false;
    for (const auto& [type, index] : now.slots) {
      if (m_baseline.Holds({type, index})) continue;
      if (type == REFTYPE_BUFFER) Buffer_Delete(index);
      if (type == REFTYPE_INSTANCE)
        if (CInstance* in = CInstance_FindById(index); in && !(in->instanceFlags & INSTANCE_FLAG_DESTROYED)) {
          in->instanceFlags |= INSTANCE_FLAG_DESTROYED;
          Room_NoteInstanceDeleted();
          destroyed = true;
        }
      for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind)
        if (DS_RefType(kind) == type) DS_Destroy(kind, index);
    }
    if (destroyed) BetweenFrames();
    // What the runs kept is gone: the account it was charged to is as full as before, so that
    // every run takes the way of the first (not refused at its first creation once watches
    // have kept 16 MB).
    MemoryManager_SetMeterKeptBound(MemoryManager_MeterKeptBytes() + kMeterKeptBound);
  }

  CCode* Unit(const std::string& text) {
    const VMProgram p = VM_Assemble(text);
    EXPECT_TRUE(p.ok()) << p.error << "\n" << text;
    CCode* code = VM_NewUnit(p.bytes, "sweep", 0, 8, 0, int32_t(2000000 + m_codes.size()));
    m_codes.push_back(code);
    return code;
  }

  // What a sweep of one piece of code found.
  struct Sweep {
    int runs = 0;
    std::vector<std::string> faults;
  };
  // Runs `code` (which stores what its call gave in global.made) with the k-th request of the
  // meter refused, for k = 1, 2, ... until a run meets no refusal; notes every way a refused run
  // left something behind.
  Sweep RunRefusedHere(CCode* code, const std::string& what, int* progress, uint64_t firstK, uint64_t denseUpTo) {
    const auto started = std::chrono::steady_clock::now();
    Sweep sweep;
    m_firstUse.clear();
    const std::set<int32_t> globalsBefore = DefinedIds(GC_GlobalObject()), selfBefore = DefinedIds(m_self);
    // A first run without a fault makes what the code makes once (its prepared form, the
    // caches its calls fill), so that the runs that follow refuse what each call asks for.
    {
      MakeValues();
      VMDebugBounds bounds;
      bounds.transfers = 1000000;
      bounds.bytes = uint64_t(64) << 20;
      bounds.microseconds = kWaitMicroseconds;
      VMDebugSpent spent;
      RValue result;
      result.ConstructUndefined();
      try {
        VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, &spent);
      } catch (...) {
        sweep.faults.push_back(what + ": the run ended the game");
        return sweep;
      }
      RValue::FreeIfOwningNoThrow(result);
    }
    if (m_fresh)
      for (const auto& [holder, before] : {std::pair{GC_GlobalObject(), &globalsBefore}, std::pair{(TdObjectBase*)m_self, &selfBefore}})
        for (const int32_t id : DefinedIds(holder))
          if (!before->count(id) && id != Variable_GetOrAddId("made")) m_firstUse.emplace_back(holder, id);
    DropValues();
    m_game.SetGlobal("made", GameValue());
    // What the refused runs took comes back: the blocks in use once they are over are as many
    // as after the first run. A sweep that leaves more is run again, for what the runtime's own
    // tables and caches took once (a table grown into a new block, a cache's first entry, the
    // debugger's message queue filling): only what comes again is what the runs kept.
    const InUse before = Settled();
    if (!RefusedRuns(code, what, progress, firstK, sweep, denseUpTo)) return sweep;
    InUse after = Settled();
    if (after.blocks - before.blocks > kSettledBlocks) {
      Sweep again;
      if (!RefusedRuns(code, what, progress, firstK, again, denseUpTo)) return again;
      const InUse twice = Settled();
      if (twice.blocks - after.blocks > kSettledBlocks)
        sweep.faults.push_back(what + ": " + std::to_string(twice.blocks - after.blocks) + " blocks (" +
                               std::to_string(twice.bytes - after.bytes) + " bytes) stayed in use after " +
                               std::to_string(again.runs) + " refused runs");
      after = twice;
    }
    if (getenv("SW_SWEEP_VERBOSE"))
      fprintf(stderr, "%s: %lld blocks, %lld bytes more in use after %d runs (header %lld, classes %s) in %.0f ms\n", what.c_str(),
              (long long)(after.blocks - before.blocks), (long long)(after.bytes - before.bytes), sweep.runs,
              (long long)(after.header - before.header), Diff(before, after).c_str(),
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    return sweep;
  }
  // The runs of one sweep: k = firstK, firstK + 1, ... until a run makes fewer than k requests.
  // Past `denseUpTo` (code whose requests run into the thousands, over a large value) k grows by
  // a quarter each time, and once the last request is known, the last three are refused too.
  // Notes each way a refused run left something behind; false when the sweep is to stop (the
  // run ended the game, or enough is noted).
  bool RefusedRuns(CCode* code, const std::string& what, int* progress, uint64_t firstK, Sweep& sweep,
                   uint64_t denseUpTo = UINT64_MAX) {
    // What the game held before the runs, taken again after a run that changed it (it kept what it
    // made, or left a slot taken): the values remade before each run take the same slots.
    MakeValues();
    Held before = Held::Now(m_game, m_self);
    bool made = true;
    // One run with its k-th request refused; the requests it made, or none when the sweep is to
    // stop.
    auto refusedAt = [&](uint64_t k) -> std::optional<uint64_t> {
      if (progress) *progress = int(k);
      if (!made) MakeValues();
      made = false;
      const TableCounts counts = TableCounts::Now();
      MemoryManager_SetMeterFault(k);
      VMDebugBounds bounds;
      bounds.transfers = 1000000;
      bounds.bytes = uint64_t(64) << 20;
      bounds.microseconds = kWaitMicroseconds;
      bounds.takeBackCreations = true;  // the last run, which nothing refused, keeps nothing either
      VMDebugSpent spent;
      RValue result;
      result.ConstructUndefined();
      bool answered = false;
      try {
        answered = VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, &spent);
      } catch (...) {
        sweep.faults.push_back(what + ": the run ended the game at request " + std::to_string(k));
        return std::nullopt;
      }
      ++sweep.runs;
      // The sweep is done once a run made fewer than k requests: the fault was never reached.
      // (A call past the bound is refused whatever k is: that refusal is no fault of the test.)
      const uint64_t requests = MemoryManager_MeterRequests();
      const uint32_t resultKind = result.Kind();
      RValue::FreeIfOwningNoThrow(result);
      if (getenv("SW_SWEEP_VERBOSE"))
        fprintf(stderr, "%s k=%d requests=%d refusals=%d answered=%d time=%d mem=%d kind=%u: %s\n", what.c_str(), int(k), int(requests),
                int(MemoryManager_MeterRefusals()), answered, spent.outOfTime, spent.outOfMemory, resultKind, Error_LastReport());
      if (requests < k) {
        // (What the game names of what it made stays, a number it holds among them: it goes.)
        if (Metered_LastTakeBack().kept > 0) Metered_UndoLastKept();
        for (const std::string& f : TableCounts::Now().GrownSince(counts))
          sweep.faults.push_back(what + " with nothing refused: " + f);
        return requests;
      }
      auto fault = [&](const std::string& f) { sweep.faults.push_back(what + " at request " + std::to_string(k) + ": " + f); };
      if (answered) fault("the run was answered");
      if (resultKind != VALUE_UNDEFINED) fault("the run gave a value");
      if (GlobalText("made") != "undefined") fault("its result was stored: " + GlobalText("made"));
      // (What the game names is asked again only when the take-back had something to do or the
      // tables changed: otherwise nothing it holds can name a thing taken back.)
      const MeteredTakeBackCounts took = Metered_LastTakeBack();
      const Occupancy tables = Occupancy::Now(m_game);
      if (took.takenBack > 0 || took.kept > 0 || !(tables == before.tables)) {
        Held after = Held::Now(m_game, m_self);
        for (const std::string& f : after.FaultsSince(before, Metered_LastTakenBackIndices())) fault(f);
        if (took.kept > 0 || !(tables == before.tables)) before = std::move(after);
        // What the run kept because the game names it (by a number it holds, as often as not)
        // goes now, as the game would let it go, so that runs again and again do not pile it up.
        if (took.kept > 0) Metered_UndoLastKept();
        // What the run had taken back and left to the collector (an instance destroyed, what it
        // held) goes before the next run, as between frames: left, its old references would name
        // the next run's creations, which take the same slots, and keep them.
        BetweenFrames();
      }
      for (const std::string& f : TableCounts::Now().GrownSince(counts)) fault(f);
      if (sweep.faults.size() > 4) return std::nullopt;
      return requests;
    };
    uint64_t last = 0, total = 0;
    for (uint64_t k = firstK;; k = k < denseUpTo ? k + 1 : k + (k + 3) / 4) {
      const std::optional<uint64_t> requests = refusedAt(k);
      if (!requests) return false;
      if (*requests < k) {
        total = *requests;
        break;
      }
      last = k;
    }
    // The last requests of a sampled sweep (the answer's own, its store).
    for (uint64_t tail = total; tail > last && tail + 3 > total; --tail)
      if (!refusedAt(tail)) return false;
    DropValues();
    m_game.SetGlobal("made", GameValue());
    return true;
  }
  // The sweep of one piece of code. With SW_SWEEP_FORK set (to find every fault at once while
  // mending them, rather than stop at the first crash) each runs in a child process, which
  // prints what it found; a child that crashed or hung is named with the request it was at.
  // From the firstK-th request on: the requests before it are known to have been swept already
  // (the same operations, reached by the same code, in another piece).
  Sweep RunRefused(CCode* code, const std::string& what, uint64_t firstK = 1, uint64_t denseUpTo = UINT64_MAX) {
    if (!getenv("SW_SWEEP_FORK")) return RunRefusedHere(code, what, nullptr, firstK, denseUpTo);
    static int* progress = static_cast<int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *progress = 0;
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
      const Sweep s = RunRefusedHere(code, what, progress, firstK, denseUpTo);
      for (const std::string& f : s.faults) fprintf(stderr, "FAULT %s\n", f.c_str());
      _exit(0);
    }
    // (A sweep takes its time, longer under a sanitizer: past the hang guard it hung.)
    const Test_ProcessEnd end = Test_WaitForProcess(child, Test_HangDeadline());
    const bool hung = !end.ended;
    const int status = hung ? Test_KillProcess(child).status : end.status;
    Sweep s;
    if (hung || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      s.faults.push_back(what + ": the run " + (hung ? "hung" : "crashed") + " at request " +
                         std::to_string(*progress) + " (status " + std::to_string(status) + ")");
    return s;
  }
  // The requests the meter could refuse that a run of the code makes, once it has run once.
  uint64_t RequestsOf(CCode* code) {
    for (int i = 0; i < 2; ++i) {
      MakeValues();
      VMDebugBounds bounds;
      bounds.bytes = uint64_t(64) << 20;
      RValue result;
      result.ConstructUndefined();
      VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, nullptr);
      RValue::FreeIfOwningNoThrow(result);
    }
    DropValues();
    return MemoryManager_MeterRequests();
  }
  // The blocks and bytes in use (header blocks and pool elements) once the collector has run a
  // complete collection.
  struct InUse {
    int64_t blocks = 0;
    int64_t bytes = 0;
    int64_t header = 0;
    int64_t classes[8] = {};
  };
  static std::string Diff(const InUse& a, const InUse& b) {
    std::string d;
    for (int c = 0; c < 8; ++c) d += std::to_string(b.classes[c] - a.classes[c]) + " ";
    return d;
  }
  // What the frame loop does between frames: the instances destroyed or taken back are freed at
  // the step's end, and the collector frees what nothing reaches. (A collection is asked for,
  // since a builtin may have switched the collector off.)
  static void BetweenFrames() {
    if (g_RunRoom) Room_PurgeDestroyedInstances(g_RunRoom, false);
    GC_RequestCollect();
    GC_Step(kGCGenerations - 1);
    // (The collector's thread frees the dead of a pass: wait for it.)
    GC_WaitForThread();
    GC_ProcessDecrefList();
  }
  InUse Settled() {
    // (The messages for a debugger wait in their queue until one reads them, and the effects the
    // game's scripts set off play until they end: read and cleared here.)
    Debug_ClearMessages();
    m_game.Call("effect_clear");
    BetweenFrames();
    // (Freed objects wait in the recycler for reuse, and freed elements in the thread's cache.)
    ObjectRecycler_FreeAll();
    MemoryManager_ReturnThreadCache();
    MemoryManagerStats s{};
    MemoryManager_GetStats(&s);
    InUse u{s.liveBlocks, s.bytesInUse, s.liveBlocks};
    for (int c = 0; CBucketBase* pool = Bucket_SizeClass(c); ++c) {
      u.classes[c] = pool->UsedCount();
      u.blocks += pool->UsedCount();
      u.bytes += int64_t(pool->UsedCount()) * pool->GetElementSize();
    }
    return u;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  size_t m_instances = 0;
  Occupancy m_baseline;
  std::vector<CCode*> m_codes;
  CCode* m_maker = nullptr;
  // The variables (holder, id) the code's first run set where none was, with `m_fresh`.
  std::vector<std::pair<TdObjectBase*, int32_t>> m_firstUse;
  bool m_fresh = false;
  GameValue m_texts;
  bool m_large = false;  // the runs' patterns hold the array of three thousand texts
};

// The argument patterns the builtins are called with, as the globals that hold them (first
// argument first).
const std::vector<std::vector<const char*>> kPatterns = {
    {},
    {"sw_0"},
    {"sw_1", "sw_1"},
    {"sw_abc"},
    {"sw_abc", "sw_1", "sw_half"},
    {"sw_array", "sw_1"},
    {"sw_struct", "sw_abc"},
    {"sw_list", "sw_1"},
    {"sw_map", "sw_abc", "sw_1"},
    {"sw_grid", "sw_1", "sw_1", "sw_1"},
    {"sw_stack", "sw_queue", "sw_priority"},
    {"sw_buffer", "sw_1", "sw_1"},
    {"sw_100", "sw_100", "sw_1", "sw_1", "sw_0", "sw_0"},
    {"sw_big", "sw_file"},
    {"sw_json", "sw_csv"},
    {"sw_nan", "sw_undefined", "sw_huge", "sw_int_max", "sw_m1"},
};

// How each swept piece of code ends: the call's result is stored in global.made, read back, the
// global cleared, and the result is the run's answer. A refused run stops right after the
// refused request, so a result stored all the same stays in global.made for the check to see;
// the run that nothing refused gives what it made as its answer alone, which nothing in the
// game then names, so that its take-back takes it back.
const std::string kStoreAndAnswer =
    "\npop.v.v global.made\npush.v global.made\npush.v global.sw_undefined\npop.v.v global.made\nret.v";

std::string CallText(const std::string& callee, const std::vector<const char*>& args) {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += std::string("push.v global.") + args[i] + "\n";
  return text + "call.i " + callee + " " + std::to_string(args.size()) + kStoreAndAnswer;
}

// The sweeps of builtins and scripts are shared out over a few tests (every kParts-th one), so
// that they run side by side.
constexpr int kParts = 6;
class RefusalSweepPart : public RefusalSweep, public testing::WithParamInterface<int> {};

// Beyond the fixed patterns, each builtin is called with as many arguments as it takes (four
// when it takes any number) holding the values whose handling allocates: the array, the method
// values and an instance id in every position (one pattern each, each value a place further
// on), then likewise the large values (swept with sampled requests, being thousands of them),
// and the index of its own kind of asset first where its name tells the kind.
const char* const kShaped[] = {"sw_array", "sw_bound", "sw_builtin", "sw_script", "sw_instance"};
const char* const kLarge[] = {"sw_texts", "sw_long", "sw_records"};
// Builtins that grow what they are given without bound when it is given again: path_append of
// a path to itself (a method value or an id reads as path 0) doubles it each run.
const char* const kGrowsWhatItIsGiven[] = {"path_append"};
const std::pair<const char*, const char*> kAssetOfPrefix[] = {
    {"sprite_", "sw_sprite"},     {"audio_", "sw_sound"},       {"font_", "sw_font"},
    {"path_", "sw_path"},         {"timeline_", "sw_timeline"}, {"object_", "sw_object"},
    {"room_", "sw_room"},         {"script_", "sw_script"},     {"shader_", "sw_shader"},
    {"sequence_", "sw_sequence"}, {"animcurve_", "sw_curve"},   {"part_", "sw_particles"},
    {"tileset_", "sw_tileset"},   {"tilemap_", "sw_tileset"},   {"background_", "sw_tileset"},
    {"instance_", "sw_instance"}, {"surface_", "sw_surface"},   {"buffer_", "sw_buffer"},
    {"time_source_", "sw_timesource"},
};
// The patterns of `n` arguments that put each of `values` in every position.
std::vector<std::vector<const char*>> EveryPosition(int n, const char* const* values, int count) {
  std::vector<std::vector<const char*>> patterns;
  for (int j = 0; j < count; ++j) {
    std::vector<const char*> args;
    for (int p = 0; p < n; ++p) args.push_back(values[(j + p) % count]);
    patterns.push_back(args);
  }
  return patterns;
}
constexpr uint64_t kDenseRequests = 32;

TEST_P(RefusalSweepPart, EveryBuiltinFailsCleanlyAtEachRefusedAllocation) {
  m_baseline = Occupancy::Now(m_game);
  int runs = 0;
  std::vector<std::string> faults;
  const char* only = getenv("SW_SWEEP_ONLY");
  for (int f = GetParam(); f < BuiltinFunction_Count(); f += kParts) {
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int argc = 0;
    BuiltinFunction_Get(f, &name, &routine, &argc);
    if (!name || !routine) continue;
    if (only && strcmp(only, name) != 0) continue;
    if (std::any_of(std::begin(kStartsAProgram), std::end(kStartsAProgram),
                    [&](const char* n) { return strcmp(n, name) == 0; }))
      continue;
    int p = 0;
    auto sweep = [&](const std::vector<const char*>& pattern, uint64_t denseUpTo) {
      const Sweep s = RunRefused(Unit(CallText(std::to_string(f), pattern)), std::string(name) + " pattern " + std::to_string(p++),
                                 1, denseUpTo);
      runs += s.runs;
      faults.insert(faults.end(), s.faults.begin(), s.faults.end());
    };
    for (const auto& pattern : kPatterns) sweep(pattern, UINT64_MAX);
    const int n = argc < 0 ? 4 : argc;
    if (n == 0 || std::any_of(std::begin(kGrowsWhatItIsGiven), std::end(kGrowsWhatItIsGiven),
                              [&](const char* g) { return strcmp(g, name) == 0; }))
      continue;
    for (const auto& pattern : EveryPosition(n, kShaped, int(std::size(kShaped)))) sweep(pattern, UINT64_MAX);
    m_large = true;
    for (const auto& pattern : EveryPosition(n, kLarge, int(std::size(kLarge)))) sweep(pattern, kDenseRequests);
    m_large = false;
    for (const auto& [prefix, asset] : kAssetOfPrefix)
      if (strncmp(name, prefix, strlen(prefix)) == 0) {
        std::vector<const char*> pattern(size_t(n), "sw_1");
        pattern[0] = asset;
        sweep(pattern, UINT64_MAX);
        break;
      }
  }
  RecordProperty("runs", runs);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The interpreter's own operations that allocate, each leaving what it made on the stack.
struct Operation {
  const char* what;
  const char* code;
};
const Operation kOperations[] = {
    {"text concatenation", "push.v global.sw_abc\npush.v global.sw_csv\nadd.v.v"},
    {"text repetition", "push.d 1000\nconv.d.v\npush.v global.sw_abc\nmul.v.v"},
    {"number to text", "push.v global.sw_half\npush.v global.sw_abc\nadd.v.v"},
    {"array write past the end", "push.v global.sw_abc\npush.i 100\npop.v.v local.grown[i]\npush.v local.grown"},
    {"array write into a copy", "push.v global.sw_array\npop.v.v local.copy\npush.d 5\nconv.d.v\npush.i 0\n"
                                "pop.v.v local.copy[i]\npush.v local.copy"},
    {"struct member write", "push.v global.sw_abc\npush.v global.sw_struct\npop.v.v stack.sweep_member\n"
                            "push.v global.sw_struct"},
    {"with over every instance", "push.i -3\npushenv done\nbody:\npush.v self.x\npopz.v\npopenv body\ndone:\n"
                                 "push.d 1\nconv.d.v"},
    {"a caught throw", "push.i.i fin\nconv.i.v\npush.i.i -1\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
                       "push.v global.sw_struct\ncall.i @@throw@@ 1\npopz.v\nfin:\npopz.v\n"
                       "call.i @@try_unhook@@ 0\npopz.v\npush.v global.sw_abc"},
    {"a method called with its bound self", "push.v global.sw_1\npush.v global.sw_struct\n"
                                            "push.v global.sw_method\ncall.v 1"},
};

TEST_F(RefusalSweep, EveryAllocatingOperationOfTheInterpreterFailsCleanly) {
  m_baseline = Occupancy::Now(m_game);
  // A method value over a builtin, for the call of a value.
  m_game.SetGlobal("sw_method", m_game.Call("method", {GameValue(), GameValue(double(Builtin("string")))}));
  std::vector<std::string> faults;
  for (const Operation& op : kOperations) {
    const Sweep s = RunRefused(Unit(std::string(op.code) + kStoreAndAnswer), op.what);
    faults.insert(faults.end(), s.faults.begin(), s.faults.end());
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// Each of the game's scripts, called by its index and as a method value, with no arguments, one,
// as many as any script reads, and twenty thousand (pushed by a loop, so that the stack grows
// as it goes). Scripts are the game's own code and run to their end, whatever they do.
TEST_P(RefusalSweepPart, EveryGameScriptFailsCleanlyAtEachRefusedAllocation) {
  m_baseline = Occupancy::Now(m_game);
  // Each from a fresh state: what a script makes on first use (an inventory list it keeps in a
  // global) is made again by every run, so that refusals land in the making too.
  m_fresh = true;
  std::vector<std::string> faults;
  const char* only = getenv("SW_SWEEP_ONLY");
  // Twenty thousand arguments, pushed by a loop as the stack grows: the loop's own requests are
  // swept with the first script's call, and from the call on for the others.
  // (Sixteen pushes a turn of the loop.)
  static_assert(kManyArguments % 16 == 0);
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "push.v global.sw_1\n";
  const std::string manyPushes = "push.d 0\nconv.d.v\npop.v.v global.sw_n\nloop:\n" + sixteen +
                                 "push.v global.sw_n\npush.d 16\nconv.d.v\nadd.v.v\npop.v.v global.sw_n\n"
                                 "push.v global.sw_n\npush.d " + std::to_string(kManyArguments) +
                                 "\nconv.d.v\nset.v.v lt\nbt loop\n";
  const uint64_t loopRequests = RequestsOf(Unit(manyPushes + "push.d 1\nconv.d.v\nret.v"));
  bool loopSwept = false;
  for (int32_t i = GetParam(); i < Script_GetCount(); i += kParts) {
    ScriptRecordView view{};
    if (!Script_View(i, &view) || !view.routine) continue;
    const std::string name = Script_GetName(kScriptIdBase + i);
    if (only && name != only) continue;
    const std::string id = std::to_string(kScriptIdBase + i);
    m_game.SetGlobal("sw_method", m_game.Call("method", {GameValue(), GameValue(double(kScriptIdBase + i))}));
    for (const int n : {0, 1, kMostScriptArguments, kManyArguments}) {
      std::string pushes;
      uint64_t firstK = 1;
      if (n == kManyArguments) {
        pushes = manyPushes;
        if (loopSwept) firstK = loopRequests + 1;
        loopSwept = true;
      } else {
        for (int a = 0; a < n; ++a) pushes += "push.v global.sw_1\n";
      }
      const std::string& store = kStoreAndAnswer;
      const std::string what = name + " with " + std::to_string(n) + " arguments";
      for (const auto& [how, call] : {std::pair<const char*, std::string>{"", "call.i " + id + " " + std::to_string(n)},
                                      {" as a method", "push.v global.sw_undefined\npush.v global.sw_method\ncall.v " +
                                                           std::to_string(n)}}) {
        const Sweep s = RunRefused(Unit(pushes + call + store), what + how, firstK);
        faults.insert(faults.end(), s.faults.begin(), s.faults.end());
      }
    }
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// An instance of each of the game's objects, made by debugger code (instance_create_depth), so
// that refusal lands inside every object's Create event and whatever it calls. An instance the
// event stored where the game reads it stays whole or goes; one cut short goes however it is
// named.
TEST_P(RefusalSweepPart, CreatingAnInstanceOfEveryObjectFailsCleanly) {
  m_baseline = Occupancy::Now(m_game);
  std::vector<std::string> faults;
  const char* only = getenv("SW_SWEEP_ONLY");
  for (int32_t o = GetParam(); o < Object_GetCount(); o += kParts) {
    if (!Object_Exists(o) || o == Object_GetInternalIndex()) continue;
    const std::string name = Object_GetName(o);
    if (only && name != only) continue;
    const std::string create = "push.i " + std::to_string(o) +
                               "\nconv.i.v\npush.d 0\nconv.d.v\npush.d 100\nconv.d.v\npush.d 100\nconv.d.v\n"
                               "call.i instance_create_depth 4";
    const Sweep s = RunRefused(Unit(create + kStoreAndAnswer), "an instance of " + name);
    faults.insert(faults.end(), s.faults.begin(), s.faults.end());
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Part, RefusalSweepPart, testing::Range(0, kParts));

}  // namespace
