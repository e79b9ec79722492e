// Watches and breakpoint conditions: bytecode compiled by the debugger, with the names it uses
// bound to this runtime's variable ids and builtin indices, run on the interpreter in the
// context of the code that is stopped (or of a hidden instance when none is). Every offset the
// debugger names is checked against the code's size before a word is patched.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/methods.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/vm/vm_strings.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"

namespace {

constexpr uint32_t kEndMark = 0xC0070000u;
constexpr uint32_t kIdBits = 0x07FFFFFFu;

struct Watch {
  std::string name;
  std::vector<uint8_t> code;
  std::vector<std::string> strings;
};

std::string BlobText(DebugReader& in) {
  uint32_t size = 0;
  const uint8_t* p = in.Blob(&size);
  if (!p) return std::string();
  std::string s(reinterpret_cast<const char*>(p), size);
  return std::string(s.c_str());  // the blob carries its zero
}

bool PatchWord(std::vector<uint8_t>& code, uint64_t offset, uint32_t (*change)(uint32_t, uint32_t), uint32_t arg) {
  if (offset + 4 > code.size()) return false;
  uint32_t word;
  memcpy(&word, code.data() + offset, 4);
  word = change(word, arg);
  memcpy(code.data() + offset, &word, 4);
  return true;
}

// Items 1 to 6 of a watch; false when the request is cut short.
bool DecodeWatch(DebugReader& in, Watch& w) {
  w.name = BlobText(in);
  const uint32_t size = in.U32();
  const uint8_t* bytes = in.Take(size);
  if (!bytes) return false;
  w.code.assign(bytes, bytes + size);
  const uint32_t names = in.U32();
  for (uint32_t i = 0; i < names && !in.Failed(); ++i) {
    const std::string name = BlobText(in);
    const uint32_t uses = in.U32();
    for (uint32_t u = 0; u < uses && !in.Failed(); ++u) {
      const int32_t kind = in.S32();
      const uint32_t offset = in.U32();
      int32_t id = Variable_FindIdByKind(name.c_str(), kind);
      PatchWord(w.code, uint64_t(offset) + 4,
                [](uint32_t word, uint32_t v) { return (word & ~kIdBits) | (v & kIdBits); }, uint32_t(id));
    }
  }
  const uint32_t functions = in.U32();
  for (uint32_t i = 0; i < functions && !in.Failed(); ++i) {
    const std::string name = BlobText(in);
    const uint32_t uses = in.U32();
    int index = -1;
    const bool found = BuiltinFunction_Find(name.c_str(), &index);
    for (uint32_t u = 0; u < uses && !in.Failed(); ++u) {
      const uint32_t offset = in.U32();
      if (found) PatchWord(w.code, offset, [](uint32_t, uint32_t v) { return v; }, uint32_t(index));
    }
  }
  const uint32_t strings = in.U32();
  for (uint32_t i = 0; i < strings && !in.Failed(); ++i) w.strings.push_back(BlobText(in));
  const uint32_t marks = in.U32();
  for (uint32_t i = 0; i < marks && !in.Failed(); ++i) {
    const uint32_t offset = in.U32();
    if (offset >= 4) PatchWord(w.code, uint64_t(offset) - 4, [](uint32_t, uint32_t v) { return v; }, kEndMark);
  }
  return !in.Failed();
}

// The shares evaluations run in (debug_internal.h): when each began (and the thread's core wait
// then), what its evaluations have asked of the memory manager, and whether one has evaluated
// anything yet.
struct EvaluationShare {
  int64_t start = 0;
  int64_t waited = 0;
  uint64_t bytes = 0;
  bool used = false;
};
EvaluationShare g_shares[2];
EvaluationShare& ShareOf(DebugShare which) { return g_shares[which == DebugShare::Frame ? 1 : 0]; }

// The thread's wait for a core: a share is time its evaluations could run, as their own bounds
// are.
int64_t CoreWait() { return VM_CoreWaitMicroseconds(); }

// The bounds of the next evaluation of the share; *first tells whether it is the share's first.
VMDebugBounds NextBounds(DebugShare which, int64_t transfers, bool* first) {
  EvaluationShare& share = ShareOf(which);
  const int64_t now = VM_Hooks().timeMicroseconds();
  const int64_t left = kDebugServiceUs - (now - share.start) + std::max<int64_t>(0, CoreWait() - share.waited);
  *first = !share.used;
  share.used = true;
  VMDebugBounds bounds;
  bounds.transfers = transfers;
  bounds.microseconds = std::max<int64_t>(*first ? std::max(left, kDebugLeastEvaluationUs) : left, 0);
  bounds.bytes = kDebugEvaluationBytes - std::min(share.bytes, kDebugEvaluationBytes);
  return bounds;
}

// Charges the share for an evaluation: what it asked for, and all of its memory once one was
// stopped there.
void Spend(DebugShare which, const VMDebugSpent& spent) {
  EvaluationShare& share = ShareOf(which);
  share.bytes = spent.outOfMemory ? kDebugEvaluationBytes : std::min(kDebugEvaluationBytes, share.bytes + spent.bytes);
}

void SetUnable(RValue& result) {
  RValue::FreeIfOwningNoThrow(result);
  RValue::SetString(result, "Unable to evaluate");
}

// Runs one decoded watch under its bounds (see kDebugWatchTransfers and kDebugServiceUs); result
// receives its value, or "Unable to evaluate" when it failed or passed a bound. What it spent
// goes to *spent.
void EvaluateWatch(const Watch& w, RValue& result, const VMDebugBounds& bounds, VMDebugSpent* spent) {
  *spent = VMDebugSpent{};
  result.ConstructUnset();
  if (w.code.empty()) {
    SetUnable(result);
    return;
  }
  std::vector<const char*> texts;
  for (const std::string& s : w.strings) texts.push_back(s.c_str());
  VM_SetDebugStrings(texts.data(), int32_t(texts.size()));

  VMDebugFrame frame{};
  CInstance* hidden = nullptr;
  CInstance* self;
  CInstance* other;
  TdObjectBase* locals = nullptr;
  if (VM_CurrentDebugFrame(&frame)) {
    self = frame.self;
    other = frame.other;
    locals = frame.locals;
  } else {
    // A hidden instance of this evaluation's own: nothing roots it between evaluations, so one
    // kept for the next would be the collector's to free.
    hidden = new CInstance(0, 0, 0, Object_GetInternalIndex());
    self = other = hidden;
  }
  auto* code = new CCode(-1, 0);
  code->name = "watch";
  auto* bytes = static_cast<uint8_t*>(MM_ALLOC(w.code.size(), false));
  memcpy(bytes, w.code.data(), w.code.size());
  code->vmBuffer = new VMBuffer(bytes, int32_t(w.code.size()), false);
  bool ok;
  {
    GCRootScope root(self);
    ok = VM_RunDebugBounded(code, self, other, locals, &result, bounds, spent);
  }
  // What it made before its memory bound stopped it is garbage now, and may be much: the next
  // frame's collection is a complete one.
  if (spent->outOfMemory) GC_RequestCollect();
  delete code;
  // The collector frees it once nothing holds it; without the collector it goes now (and a
  // result naming it could not be answered).
  if (hidden && !g_GCEnabled) {
    if (result.Kind() == VALUE_OBJECT && result.pObj == hidden) ok = false;
    delete hidden;
  }
  VM_SetDebugStrings(nullptr, 0);
  if (!ok) SetUnable(result);
}

}  // namespace

void Debug_BeginEvaluationShare(DebugShare share) {
  const int64_t waited = CoreWait();
  ShareOf(share) = EvaluationShare{VM_Hooks().timeMicroseconds(), waited, 0, false};
}
bool Debug_EvaluationShareSpent(DebugShare share) { return ShareOf(share).bytes >= kDebugEvaluationBytes; }

void Debug_WriteWatches(DebugWriter& out, DebugReader& in) {
  // A watch takes at least its id and six counts: a count larger than the rest of the request
  // can hold is cut to what it could hold, so that a short request cannot ask for a reply of
  // billions of failed answers.
  constexpr size_t kLeastWatchBytes = 28;
  const uint32_t asked = in.U32();
  const uint32_t count = uint32_t(std::min<size_t>(asked, in.Remaining() / kLeastWatchBytes));
  const size_t at = out.Placeholder();
  uint32_t n = 0;
  bool readable = true;  // a cut-short request: the watches after it are answered as failed
  bool lastOfShare = false;  // the watch just answered spent the service's time or memory
  for (size_t mark; n < count && Debug_EntryStarts(out, &mark); ++n) {
    uint32_t id = kDebugMissing;
    RValue result;
    result.ConstructUnset();
    if (readable) {
      id = in.U32();
      Watch w;
      readable = DecodeWatch(in, w);
      if (readable) {
        // A watch stopped by what was left of the reply's share, short of its own budget, is
        // not answered: it waits for the next request, as the rest of the list does.
        // So is one stopped by what was left of the service's time or memory, unless it was the
        // first the service ran (which always has its answer); after that one the list ends.
        const int64_t given = std::min(kDebugWatchTransfers, Debug_ReplyTransfersLeft());
        bool first = false;
        const VMDebugBounds bounds = NextBounds(DebugShare::Service, given, &first);
        VMDebugSpent spent;
        if (given > 0) EvaluateWatch(w, result, bounds, &spent);
        Debug_SpendReplyTransfers(spent.transfers);
        Spend(DebugShare::Service, spent);
        const bool shareSpent = spent.outOfTime || spent.outOfMemory;
        if ((given < kDebugWatchTransfers && spent.transfers >= given) || (shareSpent && !first)) {
          RValue::FreeIfOwningNoThrow(result);
          out.Truncate(mark);
          out.MarkCut();
          break;
        }
        lastOfShare = shareSpent;
      }
    }
    if (!readable) SetUnable(result);
    out.U32(id);
    Debug_WriteValue(out, result);
    RValue::FreeIfOwningNoThrow(result);
    if (!Debug_EntryEnds(out, mark)) break;
    if (lastOfShare && n + 1 < count) {
      ++n;
      out.MarkCut();
      break;
    }
  }
  out.PatchU32(at, n);
}

bool Debug_EvaluateCondition(const void* data, int32_t length, double* result) {
  DebugReader in(static_cast<const uint8_t*>(data), size_t(length > 0 ? length : 0));
  Watch w;
  if (!DecodeWatch(in, w)) return false;
  RValue v;
  bool first = false;
  VMDebugSpent spent;
  EvaluateWatch(w, v, NextBounds(DebugShare::Frame, kDebugWatchTransfers, &first), &spent);
  Spend(DebugShare::Frame, spent);
  const uint32_t k = v.Kind();
  bool ok = true;
  if (k == VALUE_REAL || k == VALUE_BOOL) *result = v.val;
  else if (k == VALUE_INT32) *result = v.v32;
  else if (k == VALUE_INT64) *result = double(v.v64);
  else ok = false;
  RValue::FreeIfOwningNoThrow(v);
  return ok;
}
