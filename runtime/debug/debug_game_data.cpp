// The game-data packet: every code unit, object (with its events), script, builtin function and
// variable name, room (with its creation code and its placed instances' creation code) and
// timeline of the loaded game. Code positions are named by code address (see
// Debug_CodeAddress), the same kind of address breakpoint commands name.
#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/script_registry.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// Builds the reply to debugger command 2 and gives bytecode positions the 64-bit names the link
// uses. Debug_WriteGameData sends one writer through the sections in a fixed order, each opened by
// its own constant word. Where entries can be skipped, the count is a placeholder patched once the
// entries are out, so a count matches what follows it. Debug_CodeAddress and
// Debug_ResolveCodeAddress are inverses, so an address sent here can come back in a breakpoint
// command.
constexpr int32_t kEventTypes = 15;

// The code unit of the global list whose code index is `index`.
CCode* CodeByIndex(int32_t index) {
  // A unit can carry index -1 (WriteRooms tests for it), so a search for a negative index must not
  // reach the list.
  if (index < 0) return nullptr;
  for (CCode* c = Code_ListFirst(); c; c = c->next)
    if (c->index == index) return c;
  return nullptr;
}

// The unit must not be null; callers test it first. The address is that of the unit's first
// instruction word, at offset 0.
void WriteCodeReference(DebugWriter& out, const CCode* code) {
  out.U32(uint32_t(code->index));
  out.U64(Debug_CodeAddress(code->index, 0));
}

void WriteObjects(DebugWriter& out) {
  const size_t countAt = out.Placeholder();
  std::vector<int32_t> indices;
  Object_CollectIndices(indices);
  uint32_t written = 0;
  for (int32_t index : indices) {
    CObject* o = Object_FindByIndex(index);
    if (!o) continue;
    out.U32(uint32_t(o->index));
    out.U32(o->flags & (OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_PERSISTENT | OBJECT_MANAGED));
    out.U32(uint32_t(o->sprite));
    out.U32(uint32_t(o->mask));
    out.U32(uint32_t(o->depth));
    out.U32(uint32_t(o->parentIndex));
    out.String(o->name);
    // Fresh lists for each object. All fifteen are written below, empty ones as a count of 0, so a
    // type is known by its position alone.
    std::vector<std::pair<int32_t, const CEvent*>> byType[kEventTypes];
    if (o->events)
      o->events->ForEach([&](CHashMap<int64_t, CEvent*>::Entry& e) {
        const int32_t type = Event_KeyType(e.key);
        // The range test keeps the key's type inside the array; events of other types are left out
        // of the packet.
        if (type >= 0 && type < kEventTypes && e.value) byType[type].emplace_back(Event_KeySubtype(e.key), e.value);
      });
    for (auto& events : byType) {
      // The map is walked in its own order, so sorting by subtype gives the packet a stable one.
      std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      const size_t at = out.Placeholder();
      uint32_t n = 0;
      for (const auto& [subtype, event] : events) {
        if (!event->code) continue;
        out.U32(uint32_t(subtype));
        WriteCodeReference(out, event->code);
        out.String(event->code->name);
        ++n;
      }
      out.PatchU32(at, n);
    }
    ++written;
  }
  out.PatchU32(countAt, written);
}

void WriteScripts(DebugWriter& out) {
  const int32_t count = Script_GetCount();
  out.U32(uint32_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    CScript* s = Script_Get(i);
    CCode* code = s ? s->code : nullptr;
    if (!code) {
      // An entry without code is this single word and then the name: the two addresses are absent,
      // so a reader must test the word before going on.
      out.U32(kDebugMissing);
    } else {
      out.U32(uint32_t(code->index) & 0x7FFFFFFFu);
      out.U64(Debug_CodeAddress(code->index, 0));
      out.U64(Debug_CodeAddress(code->index, 0));
    }
    out.String(s ? s->name : nullptr);
  }
}

void WriteNames(DebugWriter& out) {
  const int32_t builtins = BuiltinFunction_Count();
  out.U32(uint32_t(builtins));
  for (int32_t i = 0; i < builtins; ++i) out.String(BuiltinFunction_Entry(i)->name);
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  for (int32_t i = 0; i < g_VariableNames.count; ++i) {
    if (!g_VariableNames.items[i]) continue;
    // The id keeps the name's slot, so skipped empty slots leave gaps: slot 3 is sent as 100003
    // even when slot 2 had no name.
    out.S32(i + 100000);
    out.String(g_VariableNames.items[i]);
    ++n;
  }
  out.PatchU32(at, n);
  // Counts the empty slots too, being a bound on ids and not a number of names. ProcessDebugPacket
  // puts the former value back when the reply is refused.
  Debug_LinkState().variableLimit = 100000 + g_VariableNames.count;
}

void WriteRooms(DebugWriter& out) {
  const int32_t count = Room_GetCount();
  out.U32(uint32_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    CRoom* room = Room_GetByIndex(i);
    out.String(room ? room->name : nullptr);
    if (room && room->creationCode)
      WriteCodeReference(out, room->creationCode);
    else
      out.U32(kDebugMissing);
    const size_t at = out.Placeholder();
    uint32_t n = 0;
    if (room && room->data)
      for (const RoomInstanceRecord& r : room->data->instances) {
        if (r.id < 0 || !r.creationCode || r.creationCode->index == -1) continue;
        WriteCodeReference(out, r.creationCode);
        out.String(nullptr);  // no debug information file is loaded with the game
        out.U32(uint32_t(r.id));
        ++n;
      }
    out.PatchU32(at, n);
  }
}

void WriteTimelines(DebugWriter& out) {
  const int32_t count = TimeLine_GetCount();
  out.U32(uint32_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    CTimeLine* t = TimeLine_Get(i);
    out.String(TimeLine_GetName(i));
    const size_t at = out.Placeholder();
    uint32_t n = 0;
    // A null timeline gets zero moments, so the loop never touches t.
    for (int32_t m = 0, moments = t ? t->GetCount() : 0; m < moments; ++m) {
      const CEvent* e = t->GetEvent(m);
      if (!e || CTimeLine::IsScriptReference(e) || !e->code) continue;
      out.U32(uint32_t(t->GetTime(m)));
      WriteCodeReference(out, e->code);
      ++n;
    }
    out.PatchU32(at, n);
  }
}

}  // namespace

// The index is raised by one so that a high word of 0 never names a unit: index 4, offset 8 gives
// 0x0000000500000008.
uint64_t Debug_CodeAddress(int32_t codeIndex, uint32_t offset) {
  if (codeIndex < 0) return kDebugMissing;
  return (uint64_t(uint32_t(codeIndex) + 1) << 32) | offset;
}

uint32_t* Debug_ResolveCodeAddress(uint64_t address) {
  const uint64_t indexPlusOne = address >> 32;
  const uint32_t offset = uint32_t(address);
  if (indexPlusOne == 0 || indexPlusOne > 0x7FFFFFFFu || (offset & 3) != 0) return nullptr;
  CCode* code = CodeByIndex(int32_t(indexPlusOne - 1));
  VMBuffer* b = code ? code->vmBuffer : nullptr;
  // The length is tested before 4 is taken from it, which would otherwise wrap when made unsigned.
  // A whole word must fit: with 12 bytes, offset 8 is the last accepted.
  if (!b || !b->bytes || b->length < 4 || offset > uint32_t(b->length - 4)) return nullptr;
  return reinterpret_cast<uint32_t*>(b->bytes + offset);
}

void Debug_WriteGameData(DebugWriter& out) {
  out.Clear();
  out.U32(kDebugPacketMagic);
  // Holds the place of the packet size at byte 4, filled in by the last line.
  out.U32(0);
  out.U32(2);
  out.U32(0x5645525Fu);
  out.U32(17);
  out.U32(0);
  out.U32(0x434F4445u);
  const size_t codeCountAt = out.Placeholder();
  uint32_t codes = 0;
  for (CCode* c = Code_ListFirst(); c; c = c->next) {
    out.U32(uint32_t(c->index));
    out.String(c->name);
    ++codes;
  }
  out.PatchU32(codeCountAt, codes);
  DebugConsole().Output("%d code buffers added (%d)\n", int(codes), int(out.Size()));
  out.U32(0x4F424A5Fu);
  WriteObjects(out);
  out.U32(0x53435254u);
  WriteScripts(out);
  out.U32(0x46554E43u);
  WriteNames(out);
  out.U32(0x43434F44u);
  WriteRooms(out);
  out.U32(0x544D4C4Eu);
  WriteTimelines(out);
  out.PatchU32(4, uint32_t(out.Size()));
}
