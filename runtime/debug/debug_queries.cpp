// The bodies of the debugger's state queries: values, instances with their built-in properties
// and variables, structs, arrays, globals, data-structure contents and edits, buffers, textures
// read back whole, and the debug state of a paused or running game. Every id, index and handle
// the request names is looked up; anything missing gets the missing marker. Every list of a
// reply is written entry by entry within the reply's bounds (debug_internal.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// Marks a handle as naming an array. Debug_ResolveArray refuses a handle without it, and
// Debug_ResolveObject masks it off before it reads the slot number.
constexpr uint64_t kArrayHandleBit = uint64_t(1) << 63;
constexpr int32_t kMaxRange = 50;

// The reply being built: when it was begun, how many list entries it holds and the transfers
// its watches may still make.
int64_t g_replyStart = 0;
// Counts entries begun, not entries kept, and those of nested lists too: an instance and each of
// its variables count separately. Only Debug_BeginReply sets it back to zero.
uint32_t g_replyEntries = 0;
int64_t g_replyTransfers = kDebugReplyWatchTransfers;

// Every set member of an object: the fixed slots by slot number, then the member map; `f`
// returns false to stop the walk.
template <typename F>
void ForEachMember(const TdObjectBase* o, F&& f) {
  // The slot number doubles as the variable id handed to `f`. A false from `f` leaves the whole
  // function, so the member map is not walked either.
  if (o->slots)
    for (uint32_t i = 0; i < o->slotCount; ++i)
      if (o->slots[i].Kind() != VALUE_UNSET && !f(int32_t(i), o->slots[i])) return;
  // The map is walked by table position, so its members come in hash table order. A zero hash
  // marks an empty entry.
  if (const MemberMap* m = o->Members())
    for (int32_t i = 0; i < m->capacity; ++i)
      if (m->entries[i].hash != 0 && m->entries[i].slot && m->entries[i].slot->Kind() != VALUE_UNSET &&
          !f(m->entries[i].key, *m->entries[i].slot))
        return;
}

// A counted list: its count placeholder, then entries written by `entry` (which writes one and
// returns false when there is none left) while the reply's bounds allow; the count is of the
// entries written whole.
template <typename F>
void WriteList(DebugWriter& out, F&& entry) {
  // The number of entries is known only once the bounds or the source have ended the list, so a
  // zero is written here and patched at the end.
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  for (size_t mark; Debug_EntryStarts(out, &mark);) {
    // `entry` may have written something before it found that nothing was left, so the writer goes
    // back to the mark. The false return ends the list without marking the reply as cut.
    if (!entry()) {
      out.Truncate(mark);
      break;
    }
    // Debug_EntryEnds has already taken the partial entry back, so the list ends cleanly after the
    // previous one and `n` leaves it out.
    if (!Debug_EntryEnds(out, mark)) break;
    ++n;
  }
  // If the placeholder itself did not fit, `at + 4` lies past the end and the patch does nothing.
  out.PatchU32(at, n);
}

// A counted list of an object's members, each written by `write`.
template <typename F>
void WriteMemberList(DebugWriter& out, const TdObjectBase* o, F&& write) {
  // Does the work of WriteList by hand: ForEachMember pushes members into a callback, while
  // WriteList pulls entries one at a time. A null object gives a count of 0, which callers use to
  // send an empty list.
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  if (o)
    ForEachMember(o, [&](int32_t id, const RValue& v) {
      size_t mark;
      if (!Debug_EntryStarts(out, &mark)) return false;
      write(id, v);
      if (!Debug_EntryEnds(out, mark)) return false;
      ++n;
      return true;
    });
  out.PatchU32(at, n);
}

// Sends bare variable ids without names, unlike WriteInstanceVariables and WriteStruct.
void WriteMembers(DebugWriter& out, const TdObjectBase* o) {
  WriteMemberList(out, o, [&](int32_t id, const RValue& v) {
    out.S32(id);
    Debug_WriteValue(out, v);
  });
}

void WriteInstanceVariables(DebugWriter& out, const CInstance* inst) {
  // An id below the limit goes as a number; any other goes as -1 followed by its name. With a
  // limit of 500, id 499 is sent as 499, and id 500 as -1 and a string. The reader must test for
  // -1 before it reads the value.
  const int32_t limit = Debug_LinkState().variableLimit;
  WriteMemberList(out, inst, [&](int32_t id, const RValue& v) {
    if (id < limit) {
      out.S32(id);
    } else {
      out.S32(-1);
      out.String(Variable_GetName(id));
    }
    Debug_WriteValue(out, v);
  });
}

// A built-in variable of the instance by name, as a number (0 when the runtime has none).
double Builtin(CInstance* inst, const char* name) {
  const int32_t index = BuiltinVariable_Find(name);
  if (index < 0) return 0;
  RValue v;
  v.ConstructUndefined();
  if (!BuiltinVariable_Get(inst, index, kNoIndex, &v)) return 0;
  // Only the numeric kinds are converted. A string or any other kind leaves `d` at 0, and the
  // value is still released below because it may own its payload.
  const uint32_t k = v.Kind();
  double d = 0;
  if (k == VALUE_REAL || k == VALUE_BOOL) d = v.val;
  else if (k == VALUE_INT32) d = v.v32;
  else if (k == VALUE_INT64) d = double(v.v64);
  RValue::FreeIfOwningNoThrow(v);
  return d;
}

enum class Item { F32, U32, S32 };
struct InstanceItem {
  const char* name;
  Item type;
};
// Each item takes four bytes whatever its type, so a table of n items is 4 * n bytes on the wire,
// in table order. Reordering a table changes the packet layout.
void WriteItems(DebugWriter& out, CInstance* inst, const InstanceItem* items, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const double v = Builtin(inst, items[i].name);
    if (items[i].type == Item::F32) out.F32(float(v));
    else if (items[i].type == Item::U32) out.U32(uint32_t(int64_t(v)));
    else out.S32(int32_t(v));
  }
}

const InstanceItem kMotion[] = {{"direction", Item::F32}, {"friction", Item::F32}, {"gravity", Item::F32},
                                {"gravity_direction", Item::F32}, {"hspeed", Item::F32}, {"vspeed", Item::F32},
                                {"speed", Item::F32}, {"xprevious", Item::F32}, {"yprevious", Item::F32}};
// WriteInstance sends one zero word per row for an instance without a physics object, so a row
// added here lengthens both forms alike.
const InstanceItem kPhysics[] = {
    {"phy_active", Item::U32}, {"phy_fixed_rotation", Item::U32}, {"phy_angular_velocity", Item::F32},
    {"phy_linear_velocity_x", Item::F32}, {"phy_linear_velocity_y", Item::F32}, {"phy_speed_x", Item::F32},
    {"phy_speed_y", Item::F32}, {"phy_position_x", Item::F32}, {"phy_position_y", Item::F32},
    {"phy_rotation", Item::F32}, {"phy_bullet", Item::U32}, {"phy_com_x", Item::F32}, {"phy_com_y", Item::F32},
    {"phy_dynamic", Item::U32}, {"phy_kinematic", Item::U32}, {"phy_inertia", Item::F32},
    {"phy_mass", Item::F32}, {"phy_sleeping", Item::U32}};
const InstanceItem kSpriteSize[] = {{"sprite_width", Item::F32}, {"sprite_height", Item::F32},
                                    {"sprite_xoffset", Item::F32}, {"sprite_yoffset", Item::F32}};

// Writes a run of unlabelled words that the client can tell apart only by position. Optional parts
// are therefore replaced by defaults and never left out, except for the layer word, which depends
// on Debug_NewerBehaviour. The variables come last because their length varies.
void WriteInstance(DebugWriter& out, CInstance* inst) {
  const uint32_t f = inst->instanceFlags;
  out.U32(uint32_t(inst->id));
  out.U32(uint32_t(inst->objectIndex));
  out.F32(inst->x);
  out.F32(inst->y);
  WriteItems(out, inst, kMotion, std::size(kMotion));
  out.U32(uint32_t(inst->spriteIndex));
  out.F32(inst->image_alpha);
  out.F32(inst->image_angle);
  out.U32(uint32_t(inst->image_blend));
  out.F32(inst->GetImageIndex());
  out.U32(uint32_t(inst->GetImageNumber()));
  out.F32(inst->image_speed);
  out.F32(inst->image_xscale);
  out.F32(inst->image_yscale);
  for (int i = 0; i < kInstanceAlarmCount; ++i) out.U32(uint32_t(inst->GetAlarm(i)));
  // The path and timeline fields share this one block, which may be null. Without it both indices
  // are the missing marker, the path scale is 1, and the timeline speed and position are -1.
  const CInstancePathBlock* p = inst->pathBlock;
  out.U32(p ? uint32_t(p->pathIndex) : kDebugMissing);
  out.F32(p ? p->pathPosition : 0);
  out.F32(p ? p->pathPositionPrevious : 0);
  out.U32(p ? uint32_t(p->pathEndAction) : 0);
  out.F32(p ? p->pathScale : 1);
  out.F32(p ? p->pathSpeed : 0);
  out.F32(p ? p->pathOrientation : 0);
  out.F32(inst->xstart);
  out.F32(inst->ystart);
  out.U32((f & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
  out.F32(inst->depth);
  out.U32((f & INSTANCE_FLAG_VISIBLE) ? 1 : 0);
  out.S32(inst->maskIndex);
  out.U32((f & INSTANCE_FLAG_SOLID) ? 1 : 0);
  // The box is kept lazily: while the dirty flag is set, the four edges below are out of date. The
  // flags are read again here, since `f` was taken before the built-in reads above.
  if (inst->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) inst->ComputeBBox(false);
  out.F32(inst->bboxTop);
  out.F32(inst->bboxBottom);
  out.F32(inst->bboxLeft);
  out.F32(inst->bboxRight);
  WriteItems(out, inst, kSpriteSize, std::size(kSpriteSize));
  // Both branches write 18 words (72 bytes), so the timeline fields start at the same offset
  // either way.
  if (inst->physicsObject) {
    WriteItems(out, inst, kPhysics, std::size(kPhysics));
  } else {
    for (size_t i = 0; i < std::size(kPhysics); ++i) out.U32(0);
  }
  out.U32(p ? uint32_t(p->timelineIndex) : kDebugMissing);
  out.U32((f & INSTANCE_FLAG_TIMELINE_RUNNING) ? 1 : 0);
  out.F32(p ? p->timelineSpeed : -1);
  out.F32(p ? p->timelinePosition : -1);
  out.U32((f & INSTANCE_FLAG_TIMELINE_LOOP) ? 1 : 0);
  // The one word whose presence varies: everything after it moves by four bytes.
  if (Debug_NewerBehaviour()) out.F32(float(inst->layerId));
  RValue sequence;
  if (inst->sequenceInstance)
    sequence.ConstructFromObject(inst->sequenceInstance);
  else
    sequence.ConstructUndefined();
  Debug_WriteValue(out, sequence);
  WriteInstanceVariables(out, inst);
}

// The lambda keeps its place in `i`, moving along the active chain after each entry. Nothing is
// counted beforehand; the walk ends at the null link or at the reply's bounds.
void WriteInstanceList(DebugWriter& out) {
  CInstance* i = Room_FirstActive();
  WriteList(out, [&] {
    if (!i) return false;
    out.U32(uint32_t(i->id));
    out.U32(uint32_t(i->objectIndex));
    i = i->nextActive;
    return true;
  });
}

void WriteGlobals(DebugWriter& out) {
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  if (TdObjectBase* g = GC_GlobalObject())
    ForEachMember(g, [&](int32_t id, const RValue& v) {
      // Ids below 100000 are passed over, and the rest are sent relative to that base: 100007 goes
      // out as 7.
      if (id < 100000) return true;
      // Null objects, methods and containers are left out before an entry is begun, so they use up
      // neither the count nor the reply's entry allowance. Returning true carries on with the next
      // member.
      if (v.Kind() == VALUE_OBJECT &&
          (!v.pObj || v.pObj->objectKind == OBJECT_KIND_METHOD || v.pObj->objectKind == OBJECT_KIND_CONTAINER))
        return true;
      size_t mark;
      if (!Debug_EntryStarts(out, &mark)) return false;
      out.S32(id - 100000);
      Debug_WriteValue(out, v);
      if (!Debug_EntryEnds(out, mark)) return false;
      ++n;
      return true;
    });
  out.PatchU32(at, n);
}

// Flattens the object and its prototype chain into one counted list, nearest first. A name set on
// both the object and a prototype appears twice, with the object's own value first.
void WriteStruct(DebugWriter& out, const TdObjectBase* o) {
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  // A false from the callback ends only the walk of one object. This flag carries the stop out to
  // the loop over the prototypes.
  bool more = true;
  for (const TdObjectBase* p = o; p && more; p = p->prototype) {
    // A skipped prototype does not end the chain: `continue` still steps to the one behind it.
    if (p == Instance_SharedPrototype() || (p->className && strcmp(p->className, "[[Method]]") == 0)) continue;
    ForEachMember(p, [&](int32_t id, const RValue& v) {
      size_t mark;
      more = Debug_EntryStarts(out, &mark);
      if (!more) return false;
      out.String(Variable_GetName(id));
      Debug_WriteValue(out, v);
      more = Debug_EntryEnds(out, mark);
      if (!more) return false;
      ++n;
      return true;
    });
  }
  out.PatchU32(at, n);
}

void WriteDataStructureCounts(DebugWriter& out) {
  // The counts carry no labels, so this order is part of the format. It differs from the query
  // numbering in TableKind: here the stack comes before the map.
  for (int32_t kind : {DS_KIND_LIST, DS_KIND_STACK, DS_KIND_MAP, DS_KIND_QUEUE, DS_KIND_PRIORITY, DS_KIND_GRID}) {
    const DsTable* t = DS_GetTable(kind);
    out.U32(t ? uint32_t(t->count) : 0);
  }
}

// u32 size, then u32 n: the items to send from start (cut to 50; all of a small structure when
// start is negative, none of a large one). *countAt is where n is, for a range cut shorter.
int32_t WriteRange(DebugWriter& out, int32_t size, int32_t& start, size_t* countAt) {
  out.U32(uint32_t(size));
  int32_t n;
  // `start` is changed in place, so callers can index with start + i after a negative request. For
  // a size of 120, start 100 gives min(20, 50) = 20 items, start 120 gives none, and start -1
  // gives none because 120 is over 50. For a size of 30, start -1 gives all 30.
  if (start < 0) {
    start = 0;
    n = size <= kMaxRange ? size : 0;
  } else {
    n = start >= size ? 0 : std::min(size - start, kMaxRange);
  }
  *countAt = out.Size();
  out.U32(uint32_t(n));
  return n;
}

// Items 0 to n - 1 of a range, each written by `item`; a range cut short has its count (at
// countAt) made that of the items written whole.
template <typename F>
void WriteRangeItems(DebugWriter& out, size_t countAt, int32_t n, F&& item) {
  // `written` goes up only after an entry has ended whole. If item 12 of 50 does not fit, items 0
  // to 11 stay and the count is patched from 50 to 12.
  int32_t written = 0;
  for (size_t mark; written < n && Debug_EntryStarts(out, &mark); ++written) {
    item(written);
    if (!Debug_EntryEnds(out, mark)) break;
  }
  if (written < n) out.PatchU32(countAt, uint32_t(written));
}

// The query's kinds (0 list, 1 map, 2 stack, 3 queue, 4 priority queue, 5 grid) as table kinds.
int32_t TableKind(uint32_t kind) {
  // The position in this table is the number the client sends. An unknown number gives -1, which
  // callers reject with their `> 0` test before any lookup.
  static const int32_t kKinds[] = {DS_KIND_LIST, DS_KIND_MAP, DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_PRIORITY,
                                   DS_KIND_GRID};
  return kind < std::size(kKinds) ? kKinds[kind] : -1;
}

void WriteDataStructure(DebugWriter& out, uint32_t kind, int32_t index, int32_t start) {
  const int32_t tableKind = TableKind(kind);
  void* ds = tableKind > 0 ? DS_Find(tableKind, index) : nullptr;
  if (!ds) {
    // The marker stands where the size would be, and nothing follows it for this structure.
    out.U32(kDebugMissing);
    return;
  }
  size_t countAt = 0;
  switch (tableKind) {
    case DS_KIND_LIST: {
      auto* l = static_cast<CDS_List*>(ds);
      const int32_t n = WriteRange(out, l->Size(), start, &countAt);
      WriteRangeItems(out, countAt, n, [&](int32_t i) { Debug_WriteValue(out, *l->GetItem(start + i)); });
      break;
    }
    case DS_KIND_MAP: {
      // Held from reading the size to the last entry, so that the size, the count and the walk
      // describe the same map.
      DsLockScope lock;
      auto* m = static_cast<CDS_Map*>(ds);
      const int32_t size = m->Size();
      const int32_t n = WriteRange(out, size, start, &countAt);
      DSMapEntry* e = m->FindFirst();
      // A map has no access by position, so each request walks from the first entry to `start`;
      // later ranges cost more steps.
      for (int32_t i = 0; i < start && e; ++i) e = m->FindNext(e->key);
      int32_t written = 0;
      for (int32_t i = 0; i < n; ++i) {
        if (!e) {
          DebugConsole().Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, n);
          continue;
        }
        size_t mark;
        if (!Debug_EntryStarts(out, &mark)) break;
        Debug_WriteValue(out, e->key);
        // The marks are stripped from the kind of this local value, so the client gets a plain
        // kind while the stored entry keeps its marks.
        RValue value = e->value;
        value.kind &= ~DS_MARKS;
        Debug_WriteValue(out, value);
        if (!Debug_EntryEnds(out, mark)) break;
        ++written;
        e = m->FindNext(e->key);
      }
      if (out.Cut()) out.PatchU32(countAt, uint32_t(written));
      break;
    }
    case DS_KIND_STACK: {
      auto* s = static_cast<CDS_Stack*>(ds);
      const int32_t n = WriteRange(out, s->Size(), start, &countAt);
      // Position 0 is the top of the stack. With 5 items and start 0, the first one sent is
      // items[4] and the last is items[0].
      WriteRangeItems(out, countAt, n,
                      [&](int32_t i) { Debug_WriteValue(out, s->items[s->count - 1 - (start + i)]); });
      break;
    }
    case DS_KIND_QUEUE: {
      auto* q = static_cast<CDS_Queue*>(ds);
      const int32_t n = WriteRange(out, q->Size(), start, &countAt);
      // The front of the queue sits at `head`, not at 0, so positions count from there.
      WriteRangeItems(out, countAt, n, [&](int32_t i) { Debug_WriteValue(out, q->items[q->head + start + i]); });
      break;
    }
    case DS_KIND_PRIORITY: {
      auto* p = static_cast<CDS_Priority*>(ds);
      const int32_t n = WriteRange(out, p->Size(), start, &countAt);
      // Each entry is a value and its priority as a bare double, in storage order. A priority of
      // any kind but real is sent as 0.
      WriteRangeItems(out, countAt, n, [&](int32_t i) {
        Debug_WriteValue(out, p->values[start + i]);
        const RValue& pr = p->priorities[start + i];
        out.F64(pr.Kind() == VALUE_REAL ? pr.val : 0.0);
      });
      break;
    }
    case DS_KIND_GRID: {
      auto* g = static_cast<CDS_Grid*>(ds);
      // A grid without cells is treated as 0 by 0 when choosing columns, so no cell is touched,
      // though its stored width and height are still sent.
      const int32_t w = g->HasCells() ? g->width : 0, h = g->HasCells() ? g->height : 0;
      out.U32(uint32_t(g->width));
      out.U32(uint32_t(g->height));
      int32_t first = 0, columns = 0;
      // The product is taken in 64 bits so that it cannot overflow. A 20 by 20 grid (400 cells) is
      // sent whole for a negative start. A 21 by 20 one (420) sends its size and no columns, and
      // the client then asks column by column.
      if (start < 0) columns = int64_t(w) * h <= 400 ? w : 0;
      else if (start < w) {
        first = start;
        columns = 1;
      }
      countAt = out.Size();
      out.U32(uint32_t(columns));
      // A column is sent whole or not at all.
      WriteRangeItems(out, countAt, columns, [&](int32_t i) {
        // Once the writer is full, further cells would be dropped anyway, so a tall column stops
        // early and Debug_EntryEnds takes it back.
        for (int32_t y = 0; y < h && !out.Full(); ++y) Debug_WriteValue(out, *g->Cell(first + i, y));
      });
      break;
    }
  }
}

// The slot a set-value request names, or null when the structure or the position is missing.
RValue* SetValueSlot(uint32_t kind, int32_t index, int32_t position, int32_t row) {
  // Positions mean the same here as in WriteDataStructure, so a client can send back the position
  // it was shown: 0 is the top of a stack or the front of a queue. `row` matters only for a grid,
  // where `position` is the column.
  const int32_t tableKind = TableKind(kind);
  void* ds = tableKind > 0 ? DS_Find(tableKind, index) : nullptr;
  if (!ds || position < 0) return nullptr;
  switch (tableKind) {
    case DS_KIND_LIST: return static_cast<CDS_List*>(ds)->GetItem(position);
    case DS_KIND_STACK: {
      auto* s = static_cast<CDS_Stack*>(ds);
      return position < s->count ? &s->items[s->count - 1 - position] : nullptr;
    }
    case DS_KIND_QUEUE: {
      auto* q = static_cast<CDS_Queue*>(ds);
      return position < q->Size() ? &q->items[q->head + position] : nullptr;
    }
    case DS_KIND_PRIORITY: {
      auto* p = static_cast<CDS_Priority*>(ds);
      return position < p->Size() ? &p->values[position] : nullptr;
    }
    case DS_KIND_GRID: return static_cast<CDS_Grid*>(ds)->Cell(position, row);
    case DS_KIND_MAP: {
      auto* m = static_cast<CDS_Map*>(ds);
      // The position counts entries in the walk's order. It names the entry the client saw only as
      // long as the map has not changed since.
      DSMapEntry* e = m->FindFirst();
      for (int32_t i = 0; i < position && e; ++i) e = m->FindNext(e->key);
      return e ? &e->value : nullptr;
    }
  }
  return nullptr;
}

void WriteSetValue(DebugWriter& out, DebugReader& in) {
  const uint32_t kind = in.U32();
  // The three reads are sequenced left to right because each declarator is a full expression.
  // Moving them into the arguments of one call would lose that order.
  const int32_t index = in.S32(), position = in.S32(), row = in.S32();
  const uint32_t type = in.U32();
  RValue value;
  // Gives the value a valid kind before SetString works on it.
  value.ConstructUndefined();
  if (type == 1) {
    uint32_t size = 0;
    const uint8_t* text = in.Blob(&size);
    // A blob that does not fit comes back as null with size 0. A std::string must not be built
    // from a null pointer, hence the stand-by pointer.
    std::string s(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const uint8_t*>("")), size);
    s = s.c_str();  // the blob carries its zero
    RValue::SetString(value, s.c_str());
  } else {
    value.val = in.F64();
    value.kind = VALUE_REAL;
  }
  // One check covers all the reads above, since a failed reader goes on giving zeros. It must come
  // before the slot is looked up, or those zeros would be taken for a real index and position.
  if (in.Failed()) {
    RValue::FreeIfOwningNoThrow(value);  // a text read before the request was found cut short
    out.U32(0);
    return;
  }
  DsLockScope lock;  // maps are written under the lock; the others do not mind it
  // Points into the structure's own storage, so it is found and written under the same lock and
  // not kept.
  RValue* slot = SetValueSlot(kind, index, position, row);
  if (!slot) {
    RValue::FreeIfOwningNoThrow(value);
    out.U32(0);
    return;
  }
  // Strings and reals need no collector proxy; the old value is released with the assignment.
  RValue::Assign(*slot, value);
  RValue::FreeIfOwningNoThrow(value);
  out.U32(1);
}

void WriteBuffers(DebugWriter& out, DebugReader& in) {
  const int32_t count = in.S32();
  int32_t i = 0;
  WriteList(out, [&] {
    // `count` is signed, so zero or a negative number gives an empty list.
    if (i++ >= count) return false;
    const int32_t index = in.S32();
    const uint32_t block = in.U32();
    // A packet that holds fewer requests than it claims ends the list here, before anything is
    // written for the unfinished one.
    if (in.Failed()) return false;
    out.U32(uint32_t(index));
    IBuffer* b = Buffer_Get(index);
    if (!b) {
      out.U32(kDebugMissing);
      return true;
    }
    const int32_t size = b->Size();
    // Widened to 64 bits because the block number is any u32, and times 1024 it can pass 32 bits.
    int64_t blockStart = int64_t(block) * 1024;
    // A block past the end is replaced by the last one. For a size of 2500, block 9 (offset 9216)
    // becomes 2499 / 1024 * 1024 = 2048, with 452 bytes. The start actually used is sent, so the
    // client can see the change.
    if (blockStart >= size) blockStart = size > 0 ? (int64_t(size - 1) / 1024) * 1024 : 0;
    const int64_t bytes = std::min<int64_t>(size - blockStart, 1024);
    out.U32(uint32_t(size));
    out.U32(uint32_t(b->Type()));
    out.U32(uint32_t(b->Alignment()));
    out.U32(uint32_t(b->Position()));
    out.U32(uint32_t(blockStart));
    out.U32(uint32_t(bytes));
    if (bytes > 0 && b->Data()) out.Raw(b->Data() + blockStart, size_t(bytes));
    return true;
  });
}

// An instance is one word, its id. Anything else is the missing marker followed by a value: the
// object's handle, or an unset value for null. The first word tells the reader which form follows.
void WriteSelfOrOther(DebugWriter& out, CInstance* inst) {
  if (inst && inst->objectKind == OBJECT_KIND_INSTANCE) {
    out.U32(uint32_t(inst->id));
    return;
  }
  out.U32(kDebugMissing);
  RValue v;
  if (inst)
    v.ConstructFromObject(inst);
  else
    v.ConstructUnset();
  Debug_WriteValue(out, v);
}

void WriteArguments(DebugWriter& out, int32_t argc, const RValue* args) {
  const int32_t n = args && argc > 0 ? argc : 0;
  int32_t i = 0;
  WriteList(out, [&] {
    if (i >= n) return false;
    Debug_WriteValue(out, args[i++]);
    return true;
  });
}

// The running function's arguments, then a counted list of its callers, innermost first.
void WriteCallStack(DebugWriter& out, const VMDebugFrame& running) {
  WriteArguments(out, running.argc, running.args);
  // Each entry holds lists of its own (arguments, locals). If one of these is cut, the frame can
  // still be kept with what it has, but no further frame is begun, since Debug_EntryStarts refuses
  // once the reply is cut.
  const std::vector<VMDebugFrame> callers = VM_DebugCallers();
  size_t next = 0;
  WriteList(out, [&] {
    if (next >= callers.size()) return false;
    const VMDebugFrame& f = callers[next++];
    // A frame without code gets index -1, so an address is written in any case and the fields
    // after it keep their places.
    out.U64(Debug_CodeAddress(f.code ? f.code->index : -1, 0));
    out.U32(uint32_t(f.pc));
    WriteSelfOrOther(out, f.self);
    WriteSelfOrOther(out, f.other);
    WriteArguments(out, f.argc, f.args);
    WriteMembers(out, f.locals);
    return true;
  });
}

// The 35 current render states, the draw colour, the draw alpha (0-255) and a zero word.
void WriteRenderStateWords(DebugWriter& out) {
  uint8_t words[4 * 35];
  // The states go to a local buffer first because the word count, which includes the three words
  // after them, is sent ahead of them.
  const int n = RenderStateManager::WriteRenderStates(words);
  out.U32(uint32_t(n + 3));
  out.Raw(words, size_t(n) * 4);
  out.U32(Graphics_GetColour());
  // Rounds to the nearest whole number: an alpha of 0.5 is 127.5 and goes out as 128.
  out.U32(uint32_t(std::lround(Graphics_GetAlpha() * 255.0f)));
  out.U32(0);
}

// Every existing texture page's index, then every surface as (surface id, texture id).
void WriteSurfaceList(DebugWriter& out) {
  // Both counts precede both lists, so the page indices are gathered before anything is written.
  // The table can have gaps, so its capacity is not the count.
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < Texture_TableCapacity(); ++i)
    if (Texture_Find(i)) pages.push_back(i);
  const std::vector<int32_t> surfaces = Surface_Ids();
  out.U32(uint32_t(pages.size()));
  out.U32(uint32_t(surfaces.size()));
  for (int32_t page : pages) out.S32(page);
  for (int32_t id : surfaces) {
    out.S32(id);
    out.S32(Surface_GetTexture(id));
  }
}

// One texture read back whole: s32 texture id, s32 surface id (-1 for a texture page), u32
// width, u32 height, u32 byte count, the RGBA bytes; s32 -1 alone when there is no device, no
// such page or surface, the texture is not 8-bit RGBA or the read fails. The device belongs to
// the main thread: the debugger thread that serves a modal dialog gets -1 too. A texture larger
// than what is left of the reply's bound is not read back: it is -1 and the reply is cut.
void WriteTextureReadBack(DebugWriter& out, int32_t id, bool isTexturePage) {
  int32_t textureId = id;
  if (!isTexturePage) textureId = Surface_Exists(id) ? Surface_GetTexture(id) : -1;
  const TexturePage* page = textureId >= 0 ? Texture_Find(textureId) : nullptr;
  // A page marked as substituted counts as having no texture and is answered with -1.
  GPUTexture* texture = page && !page->substituted ? page->texture : nullptr;
  if (!g_Display.device || !Thread_IsMainThread() || !texture || texture->format != SURFACE_RGBA8UNORM ||
      texture->width <= 0 || texture->height <= 0) {
    out.S32(-1);
    return;
  }
  // Multiplied as size_t so that large dimensions do not overflow an int.
  const size_t bytes = size_t(texture->width) * size_t(texture->height) * 4;
  const size_t room = kDebugMaxReply - kDebugReplyReserve;
  // The 20 is the five 4-byte words ahead of the pixels. The first test keeps `room - out.Size()`
  // from wrapping round. Checking here, before the read, spares a costly read-back that the writer
  // would then drop.
  if (out.Size() > room || bytes + 20 > room - out.Size()) {
    out.S32(-1);
    out.MarkCut();
    return;
  }
  // Drawing still queued in the vertex builder is submitted first, so that the pixels read back
  // include it.
  VertexBuilder_Flush();
  uint8_t* pixels = GPUTexture_ReadPixels(texture, 0, 0, texture->width, texture->height);
  if (!pixels) {
    out.S32(-1);
    return;
  }
  out.S32(textureId);
  out.S32(isTexturePage ? -1 : id);
  out.U32(uint32_t(texture->width));
  out.U32(uint32_t(texture->height));
  out.U32(uint32_t(bytes));
  out.Raw(pixels, bytes);
  // The pixel block belongs to this function once it is returned, and the writer has copied it by
  // now.
  MM_FREE(pixels);
}

void WriteDebugState(DebugWriter& out, DebugReader& in) {
  // Flag bits: 0x01 instance list, 0x02 render states, 0x04 pages and surfaces, 0x08 globals, 0x10
  // locals, 0x20 the self instance in full, 0x40 call stack. A part not asked for still leaves its
  // empty form, so later parts can be found. While the game runs, only 0x08 and 0x01 have an
  // effect.
  const int32_t flags = in.S32();
  const bool paused = Debug_LinkState().paused;
  out.U32(paused ? 1 : 0);
  if (paused) {
    Debug_WriteMemoryFigures(out);
    VMDebugFrame frame{};
    if (!VM_CurrentDebugFrame(&frame)) {
      // With no frame to show, an all-ones address stands alone: no position, self, other, locals
      // or call stack follow, and the reply goes on with the globals.
      out.U64(~uint64_t(0));
    } else {
      out.U64(Debug_CodeAddress(frame.code ? frame.code->index : -1, 0));
      out.U32(uint32_t(frame.pc));
      WriteSelfOrOther(out, frame.self);
      WriteSelfOrOther(out, frame.other);
      // A null object makes WriteMembers send a zero count, the empty form of this part.
      WriteMembers(out, (flags & 0x10) ? frame.locals : nullptr);
      if ((flags & 0x20) && frame.self && frame.self->objectKind == OBJECT_KIND_INSTANCE) {
        out.U32(1);
        WriteInstance(out, frame.self);
      } else {
        out.U32(0);
      }
      if (flags & 0x40) WriteCallStack(out, frame);
      else out.U32(kDebugMissing);
    }
    if (flags & 0x08) WriteGlobals(out);
    else out.U32(0);
    Debug_WriteConsoleCapture(out);
    WriteDataStructureCounts(out);
    if (flags & 0x01) WriteInstanceList(out);
    else out.U32(0);
    if (flags & 0x02) WriteRenderStateWords(out);
    else out.U32(0);
    if (flags & 0x04) {
      WriteSurfaceList(out);
    } else {
      out.U32(0);
      out.U32(0);
    }
    out.String(Debug_PendingError() ? Debug_PendingError() : "");
    // Records that this reply carries the pending error. The text itself is not cleared here.
    Debug_Taken().pendingError = true;
    return;
  }
  if (flags & 0x08) WriteGlobals(out);
  else out.U32(0);
  WriteDataStructureCounts(out);
  if (flags & 0x01) WriteInstanceList(out);
  else out.U32(0);
}

}  // namespace

// The first word is the raw kind with its flag bits, while the payload is chosen by the masked
// kind, so a reader must mask it likewise. Kinds that fall to the default, such as undefined, have
// no payload at all.
void Debug_WriteValue(DebugWriter& out, const RValue& v) {
  out.U32(v.kind);
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: out.F64(v.val); break;
    case VALUE_STRING: out.String(RValue::GetString(v)); break;
    case VALUE_ARRAY: out.U64(Debug_ArrayHandle(v.pArray)); break;
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF:
      // Plain payload words; never resolved back into pointers.
      out.U64(uint64_t(v.v64));
      break;
    case VALUE_OBJECT:
      out.U64(Debug_ObjectHandle(v.pObj));
      out.S32(v.pObj ? v.pObj->objectKind : 0);
      break;
    case VALUE_INT32: out.S32(v.v32); break;
    default: break;
  }
}

// The slot plus one goes in the upper half and the creation epoch in the lower: slot 4 with epoch
// 7 gives 0x0000000500000007. Adding one keeps slot 0 from looking like the null handle. An object
// with a negative slot has no place in the table and gives 0.
uint64_t Debug_ObjectHandle(const TdObjectBase* o) {
  if (!o || o->slot < 0) return 0;
  return (uint64_t(uint32_t(o->slot) + 1) << 32) | o->creationEpoch;
}

TdObjectBase* Debug_ResolveObject(uint64_t handle) {
  const uint64_t slotPlusOne = (handle & ~kArrayHandleBit) >> 32;
  if (slotPlusOne == 0 || slotPlusOne > uint64_t(g_ObjectTable.capacity)) return nullptr;
  TdObjectBase* o = g_ObjectTable.objects[slotPlusOne - 1];
  // A slot can be taken by a new object after the old one is gone. The epoch then differs, and the
  // stale handle resolves to null instead of to the newcomer.
  if (!o || o->creationEpoch != uint32_t(handle)) return nullptr;
  return o;
}

uint64_t Debug_ArrayHandle(const ArrayRecord* a) {
  if (!a || !a->owner) return 0;
  // The record itself is not in the object table, so its owner is named instead. When the owner
  // has no handle the result stays a plain 0, without the array bit.
  const uint64_t h = Debug_ObjectHandle(a->owner);
  return h ? h | kArrayHandleBit : 0;
}

ArrayRecord* Debug_ResolveArray(uint64_t handle) {
  if (!(handle & kArrayHandleBit)) return nullptr;
  TdObjectBase* o = Debug_ResolveObject(handle);
  // The kind is checked before the downcast, because a client may set the array bit on the handle
  // of any object.
  if (!o || o->objectKind != OBJECT_KIND_ARRAY) return nullptr;
  return static_cast<GCArrayThing*>(o)->record;
}

// Must run before each reply is built. A cut mark, start time or entry count left from the
// previous reply would make Debug_EntryStarts refuse entries of the new one.
void Debug_BeginReply(DebugWriter& reply) {
  reply.Clear();
  reply.SetLimit(kDebugMaxReply);
  g_replyStart = Timing_Time();
  g_replyEntries = 0;
  g_replyTransfers = kDebugReplyWatchTransfers;
}

int64_t Debug_ReplyTransfersLeft() { return g_replyTransfers; }
void Debug_SpendReplyTransfers(int64_t transfers) {
  // The balance stops at 0: spending 500 with 300 left gives 0, and a negative amount spends
  // nothing.
  g_replyTransfers = transfers >= g_replyTransfers ? 0 : g_replyTransfers - std::max<int64_t>(0, transfers);
}

bool Debug_EntryStarts(DebugWriter& out, size_t* mark) {
  *mark = out.Size();
  // The reserve is held back from list entries so that the fixed words after a list still have
  // space.
  const size_t room = out.Limit() > kDebugReplyReserve ? out.Limit() - kDebugReplyReserve : 0;
  // The first kDebugEntriesAlwaysAnswered entries ignore the clock, so a slow start still yields
  // some answer; the time is not even read for them.
  const bool inTime =
      g_replyEntries < kDebugEntriesAlwaysAnswered || Timing_Time() - g_replyStart < kDebugReplyBuildUs;
  // A cut is final for the whole reply: once one list has been cut, later lists come out empty,
  // even if their entries would have been small enough to fit.
  if (out.Cut() || out.Full() || out.Size() > room || !inTime) {
    out.MarkCut();
    return false;
  }
  ++g_replyEntries;
  return true;
}

// Decides after the fact, since an entry's size is unknown until it is written. Going back to the
// mark also clears the full state, so the counts and fixed words after the list can be written.
bool Debug_EntryEnds(DebugWriter& out, size_t mark) {
  const size_t room = out.Limit() > kDebugReplyReserve ? out.Limit() - kDebugReplyReserve : 0;
  if (!out.Full() && out.Size() <= room) return true;
  out.Truncate(mark);
  out.MarkCut();
  return false;
}

// Returns false for a command that is no query, with nothing read or written, so the caller can
// tell it from a query with an empty answer.
bool Debug_WriteQuery(uint32_t command, DebugWriter& out, DebugReader& in) {
  // The list queries answer the entries of the request in order, as many as the reply's bounds
  // allow; the count they send is of the entries answered.
  const auto eachEntry = [&](auto&& answer) {
    // The claimed count only caps the loop. A huge count in a short packet ends at the first
    // failed read inside `answer`.
    const uint32_t count = in.U32();
    uint32_t i = 0;
    WriteList(out, [&] { return i++ < count && answer(); });
  };
  switch (command) {
    case 1: Debug_WriteStatus(out, in); return true;
    case 7:
      eachEntry([&] {
        const int32_t id = in.S32();
        if (in.Failed()) return false;
        CInstance* inst = id >= 0 ? CInstance_FindById(id) : nullptr;
        // The id is sent back even when nothing was found, so the client can match answers to its
        // requests.
        out.U32(uint32_t(id));
        out.U32(inst ? 1 : 0);
        if (inst) WriteInstance(out, inst);
        return true;
      });
      return true;
    case 8:
      eachEntry([&] {
        const uint64_t handle = in.U64();
        if (in.Failed()) return false;
        out.U64(handle);
        TdObjectBase* o = Debug_ResolveObject(handle);
        out.U32(o ? 1 : 0);
        if (o) WriteStruct(out, o);
        return true;
      });
      return true;
    case 10: Debug_WriteWatches(out, in); return true;
    case 11: WriteDebugState(out, in); return true;
    case 12:
      eachEntry([&] {
        const uint64_t handle = in.U64();
        // Read and dropped to bring the reader to the next request; without it the following
        // handle would start four bytes early.
        in.S32();
        if (in.Failed()) return false;
        out.U64(handle);
        const ArrayRecord* a = Debug_ResolveArray(handle);
        // A stale handle or an array without storage is answered as length 0, the same as an empty
        // array.
        const int32_t n = a && a->items ? a->length : 0;
        out.U32(uint32_t(n));
        out.U32(0);
        // The length stays the array's; the count is of the values sent.
        const size_t countAt = out.Size();
        out.U32(uint32_t(n));
        WriteRangeItems(out, countAt, n, [&](int32_t k) { Debug_WriteValue(out, a->items[k]); });
        return true;
      });
      return true;
    case 13:
      eachEntry([&] {
        const uint32_t kind = in.U32();
        const int32_t index = in.S32();
        const int32_t start = in.S32();
        if (in.Failed()) return false;
        out.U32(kind);
        out.U32(uint32_t(index));
        // Sends the start that WriteRange will use, which is 0 for a negative request.
        out.U32(uint32_t(start < 0 ? 0 : start));
        WriteDataStructure(out, kind, index, start);
        return true;
      });
      return true;
    case 15: out.U32(uint32_t(Debug_LinkState().instanceUnderMouse)); return true;
    case 16: WriteBuffers(out, in); return true;
    case 17: WriteSetValue(out, in); return true;
    case 18:
      eachEntry([&] {
        const int32_t id = in.S32();
        const bool isTexture = in.U32() != 0;
        if (in.Failed()) return false;
        WriteTextureReadBack(out, id, isTexture);
        return true;
      });
      return true;
  }
  return false;
}
