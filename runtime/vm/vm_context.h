// Internal state of the interpreter: the execution context of one run, call frames, the tagged
// VM stack, prepared code and the handler signature. Only the interpreter's own files include
// this header.
//
// The VM stack is a byte stack growing towards lower addresses. Entries have the sizes of their
// type codes (4, 8 or 16 bytes) and may therefore sit at any multiple of 4, so the interpreter
// reads and writes them with memcpy and never through an RValue pointer into the stack (values
// handed to other code are copied out, or lie at positions the interpreter keeps aligned).
//
// Every 4-byte cell of the block has a tag that says what the cell holds. The bytecode is not
// trusted (it may come from a damaged file or a debugger message): an instruction takes an entry
// only when the tags say that the entry of the type it expects starts there, so a wrong type,
// a pop past the running frame or a half-taken value stops the run with an execution error
// instead of reading a payload as a pointer. Frame headers and with records carry a tag that no
// instruction may take. Cells below the stack pointer keep their old tags; every entry that
// leaves the stack is released or moved and left without a reference, and cells that come back
// into the live stack without being written (a negative move, a resume at a handler) are
// cleared first, so an old tag never covers a reference that is not owned.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"
#include "runtime/core/value_words.h"
#include "runtime/vm/vm_format.h"

class TdObjectBase;
struct VMExecContext;
struct VMPrepared;
struct VMTryRecord;

// ---- stack tags -----------------------------------------------------------------------------------
enum : uint8_t {
  VM_TAG_RAW = 0,    // part of a number entry (or never written)
  VM_TAG_VAR = 1,    // first cell of an RValue entry
  VM_TAG_STR = 2,    // first cell of a string entry (a SharedString pointer or null)
  VM_TAG_CONT = 3,   // later cell of an RValue or string entry
  VM_TAG_FIXED = 4,  // frame header or with record: no instruction takes it
};
constexpr uint32_t kVarTags = 0x03030301u;  // VAR CONT CONT CONT, read as one little-endian word
constexpr uint16_t kStrTags = 0x0302u;
constexpr uint16_t kRaw8Tags = 0;

// ---- call frames ----------------------------------------------------------------------------------
constexpr uint32_t kFrameGuard = 0xaabbccddu;
constexpr int32_t kFrameSize = 80;

// What a frame header says of its own function (VMCallFrame::flags).
enum : uint32_t {
  VM_FRAME_ENTRY = 1u,          // the run's first frame: no caller, its return ends the run
  VM_FRAME_OWNS_LOCALS = 2u,    // the function made its locals: they are freed when it returns
  VM_FRAME_SHIFTED = 4u,        // 4 bytes of padding after the arguments, which were moved down
  VM_FRAME_PROTOTYPE = 8u,      // a method call set self's prototype: savedPrototype goes back
  VM_FRAME_RESUME_OFFSET = 16u, // resume is a code offset, not a prepared instruction
};
// The flags that send a return through VM_PopFrame; a frame without them returns on the fast
// loop's own path.
constexpr uint32_t kFrameGeneralReturn =
    VM_FRAME_ENTRY | VM_FRAME_SHIFTED | VM_FRAME_PROTOTYPE | VM_FRAME_RESUME_OFFSET;

// The 80-byte header below a frame's arguments: the caller's state, restored when the function
// returns, and the function's own flags and try records. The links are distances from the
// header, so frames stay valid when the stack block moves as it grows. The running function's
// arguments are ctx.args[0, ctx.argc), which start right above its header (the padding of a
// shifted frame follows them). The caller's buffer, line table, source text and name are those
// of its code and are not written on a call.
struct VMCallFrame {
  uint32_t guard;
  uint32_t flags;
  int32_t resume;       // where the caller goes on: its prepared instruction (or code offset)
  int32_t callerArgc;
  int32_t callerFrame;  // bytes from this header up to the caller's (the entry frame: 0)
  int32_t callerArgs;   // bytes from this header up to the caller's arguments
  int32_t withDepth;    // the caller's with-iterator depth
  int32_t spare;
  CCode* code;  // the caller's (the entry frame: null)
  CInstance* self;  // the caller's
  CInstance* other;
  TdObjectBase* callerLocals;
  VMTryRecord* tryRecord;  // innermost first; null when none
  union {
    TdObjectBase* savedPrototype;  // with VM_FRAME_PROTOTYPE
    // Otherwise the caller's prepared instructions (those of `code`), which a return resumes in
    // without looking them up through the code unit.
    VMPrepared* callerPrepared;
  };
};
static_assert(sizeof(VMCallFrame) == kFrameSize, "a call frame header is 80 bytes");

inline VMCallFrame* VM_CallerFrame(const VMCallFrame* f) {
  return reinterpret_cast<VMCallFrame*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(f)) +
                                        f->callerFrame);
}
inline RValue* VM_CallerArgs(const VMCallFrame* f) {
  return reinterpret_cast<RValue*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(f)) +
                                   f->callerArgs);
}
// The code offset the caller of a frame (not the entry frame) resumes at; -1 when unknown.
int32_t VM_ResumeOffset(const VMCallFrame* f);

// ---- prepared code ---------------------------------------------------------------------------------
// What the fast loop dispatches on. The general entry runs the handler table entry of the word;
// the others are shapes decoded once at preparation.
enum VMDispatch : uint8_t {
  VMD_GENERAL,
  VMD_END,         // the spare entry past the last instruction
  VMD_TRUNCATED,   // the operand runs past the end of the code
  VMD_BAD_BRANCH,  // the branch target is outside the code or inside an operand
  VMD_B,
  VMD_BT,
  VMD_BF,
  VMD_PUSHI,       // push.i (arg = immediate)
  VMD_PUSH_INT,    // push.i with an int operand (arg = value)
  VMD_PUSH_DOUBLE, // push.d
  VMD_PUSH_LOCAL,  // push.v local id / push.l (arg = id)
  VMD_PUSH_SELF,   // push.v self variable, no index (arg = id)
  VMD_PUSH_ARG,    // push.v argument slot of the running function (arg = slot)
  VMD_POP_LOCAL,   // DoPopLocalFast
  VMD_POP_SELF,    // pop.v.v into a self variable, no index (arg = id)
  VMD_CONV_IV,     // DoConvIntToVarFast
  VMD_CALL_SCRIPT, // DoCallScriptFast (arg = function index, reserved = its VMCallTarget)
  VMD_CALL_BUILTIN,// DoCallBuiltinFast (arg = builtin index)
  VMD_POPZ_V,
  VMD_RET_V,
  // Typed operators of an RValue left operand with a real-valued right operand: computed in
  // place when both are reals, else the general handler.
  VMD_ADD_VV, VMD_ADD_VI, VMD_ADD_VD,
  VMD_SUB_VV, VMD_SUB_VI, VMD_SUB_VD,
  VMD_MUL_VV, VMD_MUL_VI, VMD_MUL_VD,
  VMD_DIV_VV, VMD_DIV_VI, VMD_DIV_VD,
  VMD_CMP_VV, VMD_CMP_VI, VMD_CMP_VD,  // set codes 1-6 (aux = the code's answers)
  // The same comparison followed by bt or bf: the next instruction's branch is taken on an answer
  // of aux (inverted for bf) without pushing the bool; that instruction stays as it is for
  // branches landing on it and for the general path.
  VMD_CMPB_VV, VMD_CMPB_VI, VMD_CMPB_VD,
  // An argument or local pushed, a constant pushed after it and a typed operator of the two (the
  // operators above with an int or double right operand): run at once when the variable holds
  // a real, else as the push alone. aux: 1 when the constant is read as the int in the next
  // instruction's arg (an int constant, or a double one that is a whole number). The
  // instructions after the push stay as they are.
  VMD_ARG_CMPB, VMD_ARG_ADD, VMD_ARG_SUB, VMD_ARG_MUL, VMD_ARG_DIV,
  VMD_LOCAL_CMPB, VMD_LOCAL_ADD, VMD_LOCAL_SUB, VMD_LOCAL_MUL, VMD_LOCAL_DIV,
  // An argument or local pushed and returned by ret.v: a value that owns nothing is returned
  // from its slot on the common return, else the push runs alone.
  VMD_ARG_RET, VMD_LOCAL_RET,
  // The fused add or subtract whose result is the one argument of the constant script call right
  // after the constant's operator (f(n - 1)): the call runs next without a dispatch of its own.
  VMD_ARG_ADD_CALL, VMD_ARG_SUB_CALL, VMD_LOCAL_ADD_CALL, VMD_LOCAL_SUB_CALL,
  // add.v.v or sub.v.v followed by ret.v (return a + b): a real result is returned at once on
  // the common return; else the operator runs alone and the ret.v after it runs as it is.
  VMD_ADD_VV_RET, VMD_SUB_VV_RET,
  // A fused add or subtract of a local and a constant whose result pop.v.v stores back into the
  // same local (i = i + 1): the local holding a real is updated in place, the pop skipped.
  VMD_LOCAL_ADD_SET, VMD_LOCAL_SUB_SET,
  // push.v self.x, push.v of a local, add.v.v or sub.v.v and pop.v.v back into self.x
  // (x = x + local): a variable of self and a local both holding reals are added in place; else
  // the self push runs alone. arg: self's variable id; the local's id is the next instruction's.
  VMD_SELF_ADD_LOCAL, VMD_SELF_SUB_LOCAL,
  VMD_COUNT
};

struct VMInsn {
  uint8_t dispatch;
  uint8_t aux;
  uint16_t reserved;
  uint32_t word;
  int32_t offset;  // byte offset of the word
  int32_t arg;     // decoded: branch target instruction, variable id, immediate, function index
};
static_assert(sizeof(VMInsn) == 16, "prepared instructions are 16 bytes");

// What a constant script call resolved to, kept for the calls after the first.
struct VMCallTarget {
  CCode* code;           // null until the first call resolves it
  VMPrepared* prepared;  // the callee's prepared code
  // The callee's instructions and entry instruction, read straight from here by the fast
  // loop's call (not through prepared): the entry's dispatch waits on one load less.
  const VMInsn* insns;
  const VMInsn* entryInsn;  // null when entry is -1
  // The callee's entry instruction when the call can enter it on the fast loop's own path (it
  // passes the arguments the script declares, and the script is no method with a prototype);
  // -1: the call takes VM_CallScript.
  int32_t entry;
  uint32_t frameFlags;   // the callee frame's flags on that path
  int32_t resume;        // the instruction after the call, where the caller goes on
};

// The prepared form of one byte block, shared by every VMBuffer over the same bytes.
struct VMPrepared {
  VMBuffer* owner;
  const uint8_t* bytes;
  int32_t length;
  int32_t count;      // instructions; insns[count] is the spare end entry
  VMInsn* insns;
  int32_t* offsetMap; // per 4-byte word: instruction index, or -1 inside an operand; one spare
  // One entry per constant script call (VMD_CALL_SCRIPT: VMInsn::reserved is its entry). Code
  // units live as long as the game's scripts, and a block that calls them is prepared after its
  // scripts are bound, so the entries stay valid.
  VMCallTarget* targets;
  int32_t targetCount;
};

// The instruction index at a byte offset: count for the end, -1 when no instruction starts there.
inline int32_t VM_InsnAt(const VMPrepared* p, int64_t offset) {
  if (offset == p->length) return p->count;
  if (offset < 0 || offset > p->length || (offset & 3)) return -1;
  return p->offsetMap[offset >> 2];
}

// ---- with iterators -----------------------------------------------------------------------------
struct VMWithRecord;

// ---- the execution context of one run -------------------------------------------------------------
struct VMExecContext {
  VMExecContext* child;
  VMExecContext* parent;
  uint8_t* stackBase;
  TdObjectBase* locals;
  CInstance* self;
  CInstance* other;
  CCode* code;  // its buffer, name, line table and source text are the running code's
  RValue* args;  // the running function's arguments (right above its frame header)
  int32_t argc;
  VMCallFrame* frame;  // the running function's header; never null while the run runs
  int32_t stackSize;
  int32_t pc;
  int32_t nextHandler;
  int32_t depth;  // calls made inside the run (frames above the entry frame)
  int32_t currentInstruction;
  VMPrepared* prepared;  // the running code's: its bytes and length are the run's

  // Kept beside the fields above.
  uint8_t* tags;        // one per 4-byte cell of the block
  uint8_t* stackLimit;  // stackBase + 0x400: below it the stack grows
  uint8_t* sp;          // the stack pointer while a handler runs (for the try hook and unwinding)
  bool stopped;         // a fatal error while errors were suppressed ends the run
  bool pooledBlock;     // the block came from the VM stack pool
  bool debugLoop;       // the run reads raw words (the debugger may patch them)
  VMWithRecord* withs;  // open with statements (innermost last)
  int32_t withCount;
  int32_t withCapacity;
  uint32_t rootDepth;   // the collector's root-stack depth at entry
  uint32_t callRootDepth;  // the root-stack depth where the builtin being called was called
  // Element references handed out by pushac (checked and re-derived when used).
  struct ElementRef* elementRefs;
  int32_t elementRefCount;
  int32_t elementRefCapacity;
};

// The handler signature: (word, stack pointer, bytes after the word, context) -> new stack
// pointer. The program counter is already past the word and its operand; jumping handlers
// overwrite pc and nextHandler.
typedef uint8_t* (*VMHandler)(uint32_t word, uint8_t* sp, const uint8_t* operand,
                              VMExecContext& ctx);

// ---- process-wide state -----------------------------------------------------------------------------
extern VMExecContext* g_VMCurrent;
extern bool g_VMErrorSuppressed;  // the debugger's watch evaluation: fatal errors end the run quietly
extern bool g_VMError;            // set by every fatal VM error
extern bool g_VMBoundedRun;       // debugger code runs under bounds (VM_RunDebugBounded)
extern bool g_VMBadRefsIgnore;    // the "VMBadRefsIgnore" debug command
extern bool g_VMTrace;            // -trace / the options' "Trace" key
extern bool g_VMDisassemble;      // disassemble every unit before it runs
extern uint32_t g_VMBranchCount;
// Branches and calls until the slow path runs (the message pump every 4,096, and the budget).
extern int32_t g_VMTransferCountdown;
void VM_TransferSlowPath();

// ---- stack access -----------------------------------------------------------------------------------
inline uint8_t* TagOf(const VMExecContext& ctx, const void* p) {
  return ctx.tags + ((static_cast<const uint8_t*>(p) - ctx.stackBase) >> 2);
}
inline uint32_t Tags4(const VMExecContext& ctx, const uint8_t* p) {
  uint32_t t;
  memcpy(&t, TagOf(ctx, p), 4);
  return t;
}
inline uint16_t Tags2(const VMExecContext& ctx, const uint8_t* p) {
  uint16_t t;
  memcpy(&t, TagOf(ctx, p), 2);
  return t;
}
inline void SetVarTags(VMExecContext& ctx, uint8_t* p) {
  uint32_t t = kVarTags;
  memcpy(TagOf(ctx, p), &t, 4);
}
inline void SetStrTags(VMExecContext& ctx, uint8_t* p) {
  uint16_t t = kStrTags;
  memcpy(TagOf(ctx, p), &t, 2);
}
inline void SetRawTags(VMExecContext& ctx, uint8_t* p, int32_t bytes) {
  memset(TagOf(ctx, p), VM_TAG_RAW, size_t(bytes) >> 2);
}

// An object's own slot of a variable id (fixed slot or member), or null: no prototype walk.
inline RValue* VM_OwnSlot(TdObjectBase* o, int32_t id) {
  if (o->slots && uint32_t(id) < o->slotCount) return &o->slots[id];
  return o->FindOwnMember(id);
}
inline uint8_t* VM_FrameFloorInline(const VMExecContext& ctx) {
  return ctx.frame ? reinterpret_cast<uint8_t*>(ctx.frame) : ctx.stackBase + ctx.stackSize;
}
inline const uint8_t* VM_Bytes(const VMExecContext& ctx) { return ctx.prepared->bytes; }
inline int32_t VM_Length(const VMExecContext& ctx) { return ctx.prepared->length; }
// Unaligned loads and stores of stack and tag bytes.
template <typename T>
inline T LoadAt(const uint8_t* p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void StoreAt(uint8_t* p, T v) {
  memcpy(p, &v, sizeof v);
}
inline uint32_t KindAt(const uint8_t* p) { return LoadAt<uint32_t>(p + 12); }
inline double RealAt(const uint8_t* p) { return LoadAt<double>(p); }
// Entries and slots are moved in two 8-byte halves, the way the operators write them (value
// word, then flags and kind): a 16-byte read of two fresh 8-byte writes cannot be forwarded
// from the store buffer and waits for both to reach the cache (bdl::CopyValueBytes).
inline void MoveEntry(void* to, const void* from) { bdl::CopyValueBytes(to, from); }
inline void LoadValue(RValue& out, const uint8_t* p) { MoveEntry(&out, p); }
inline void StoreValue(uint8_t* p, const RValue& v) { MoveEntry(p, &v); }
inline int32_t Int32At(const uint8_t* p) { return LoadAt<int32_t>(p); }
inline int64_t Int64At(const uint8_t* p) { return LoadAt<int64_t>(p); }
inline SharedString* StringAt(const uint8_t* p) { return LoadAt<SharedString*>(p); }

// A value taken from the stack, released when it goes out of scope however the handler ends.
struct VMValue : RValue {
  VMValue() { ConstructUndefined(); }
  ~VMValue() { RValue::FreeIfOwningNoThrow(*this); }
  VMValue(const VMValue&) = delete;
  VMValue& operator=(const VMValue&) = delete;
  // Gives the value's reference away (the holder is left undefined).
  RValue Release() {
    int64_t payload = v64;
    uint32_t f = flags, k = kind;
    ConstructUndefined();
    RValue out;
    out.v64 = payload;
    out.flags = f;
    out.kind = k;
    return out;
  }
};
// A string entry taken from the stack (one reference), released at the end of its scope.
struct VMString {
  SharedString* s = nullptr;
  VMString() = default;
  ~VMString() {
    if (s) SharedString::Release(s);
  }
  VMString(const VMString&) = delete;
  VMString& operator=(const VMString&) = delete;
  const char* Text() const { return s && s->text ? s->text : ""; }
};

// Entry readers: check the tags (an execution error names the instruction otherwise) and return
// the stack pointer past the entry. An RValue taken moves out: the stack copy is left undefined.
uint8_t* VM_TakeValue(VMExecContext& ctx, uint8_t* sp, RValue& out);
uint8_t* VM_TakeString(VMExecContext& ctx, uint8_t* sp, SharedString*& out);
uint8_t* VM_TakeInt(VMExecContext& ctx, uint8_t* sp, int32_t& out);
uint8_t* VM_TakeRaw8(VMExecContext& ctx, uint8_t* sp, int64_t& out);
// Checks that an entry of the type starts at sp; an execution error otherwise.
void VM_CheckEntry(VMExecContext& ctx, const uint8_t* sp, uint32_t type);
bool VM_HasEntry(const VMExecContext& ctx, const uint8_t* sp, uint32_t type);
// Entry writers: sp moves down by the entry's size (the caller has made room).
uint8_t* VM_PushValue(VMExecContext& ctx, uint8_t* sp, const RValue& v);
uint8_t* VM_PushUndefined(VMExecContext& ctx, uint8_t* sp);
uint8_t* VM_PushReal(VMExecContext& ctx, uint8_t* sp, double d);
uint8_t* VM_PushInt(VMExecContext& ctx, uint8_t* sp, int32_t v);
uint8_t* VM_PushRaw8(VMExecContext& ctx, uint8_t* sp, int64_t v);
uint8_t* VM_PushString(VMExecContext& ctx, uint8_t* sp, SharedString* s);
// Releases every entry that begins in [from, to) (references dropped, entries left empty); one
// that runs past `to` is released whole and its cells past `to` are cleared.
void VM_ReleaseRange(VMExecContext& ctx, uint8_t* from, uint8_t* to);
// Gives the cells of [from, to) the empty state (zero bytes, number tags): every operation
// that moves the stack pointer down over cells it does not write calls it, so that no stale
// tag below the stack pointer comes back into the live stack.
void VM_ClearCells(VMExecContext& ctx, uint8_t* from, uint8_t* to);
// The lowest address the running frame's entries may reach upwards (its header, or the args of
// the first frame).
uint8_t* VM_FrameFloor(const VMExecContext& ctx);

// ---- frames and runs -----------------------------------------------------------------------------------
uint8_t* VM_EnsureStack(uint8_t* sp, VMExecContext& ctx);
// Makes sure `bytes` more can be pushed below sp.
uint8_t* VM_EnsureRoom(uint8_t* sp, VMExecContext& ctx, int64_t bytes);
// Every call but the fast loop's own: the argc arguments at sp are checked, missing ones pushed
// as undefined and all moved down when they are not aligned, and the script entered (a script
// without bytecode leaves undefined). locals: the callee's (freed at its return when
// freeLocals), or null to make them.
uint8_t* VM_CallScript(CCode* script, int argc, uint8_t* sp, VMExecContext& ctx,
                       TdObjectBase* locals, CInstance* calleeSelf, bool freeLocals);
// Every return but the fast loop's own: what the callee left, its with statements, try records,
// prototype, locals and arguments end, and the caller's state comes back. Returns the caller's
// stack pointer above the arguments (the entry frame: its arguments' start).
uint8_t* VM_PopFrame(uint8_t* sp, VMExecContext& ctx);
// Jumps to a code offset of the running code: an execution error when no instruction starts
// there.
void VM_JumpSlow(VMExecContext& ctx, int64_t target);
inline void VM_Jump(VMExecContext& ctx, int64_t target) {
  const VMPrepared* p = ctx.prepared;
  if (target >= 0 && target < p->length && !(target & 3)) {
    int32_t index = p->offsetMap[target >> 2];
    if (index >= 0) {
      ctx.pc = int32_t(target);
      ctx.nextHandler = index;
      return;
    }
  }
  VM_JumpSlow(ctx, target);
}
// Counts a branch or call: pumps messages every 4,096 and spends the budget.
inline void VM_CountTransfer() {
  if (--g_VMTransferCountdown >= 0) [[likely]] return;
  VM_TransferSlowPath();
}
[[gnu::format(printf, 2, 3)]] void VM_FatalError(VMExecContext& ctx, const char* format, ...);
bool VM_HasExceptionHandler();
inline const char* VM_CodeName(const VMExecContext& ctx) { return ctx.code ? ctx.code->name : nullptr; }
inline const VMBuffer* VM_LineTable(const VMExecContext& ctx) {
  return ctx.code ? ctx.code->debugBuffer : nullptr;
}
inline const char* VM_SourceText(const VMExecContext& ctx) {
  return ctx.code ? ctx.code->sourceText : nullptr;
}
inline int32_t VM_DistanceFromEnd(const VMExecContext& ctx, const void* p) {
  return int32_t(ctx.stackBase + ctx.stackSize - static_cast<const uint8_t*>(p));
}

// The target of the constant script call at instruction `index`, resolved on its first call;
// null when the script is not bytecode (the general call path decides).
const VMCallTarget* VM_ResolveCallTarget(VMPrepared* p, int32_t index);
// Prepares a buffer (cached per byte block) and returns its prepared form. Null only in a
// bounded run (g_VMBoundedRun) that has no memory for it: code about to enter a unit prepares it
// first (VM_Execute, VM_CallScript), so that a unit running always has its form.
VMPrepared* VM_PrepareHandlersSlow(VMBuffer* buffer);
inline VMPrepared* VM_PrepareHandlers(VMBuffer* buffer) {
  if (buffer->preparedHandlers) [[likely]] return static_cast<VMPrepared*>(buffer->preparedHandlers);
  return VM_PrepareHandlersSlow(buffer);
}
// Switches the context to a code unit and its prepared instructions.
inline void VM_LoadCode(VMExecContext& ctx, CCode* code) {
  ctx.code = code;
  ctx.prepared = VM_PrepareHandlers(code->vmBuffer);
}

// ---- handlers --------------------------------------------------------------------------------------
#define VM_HANDLER(name) \
  uint8_t* name(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext& ctx)
VM_HANDLER(DoPush);
VM_HANDLER(DoPushLocal);
VM_HANDLER(DoPushGlobal);
VM_HANDLER(DoPushBuiltin);
VM_HANDLER(DoPushI);
VM_HANDLER(DoPop);
VM_HANDLER(DoDup);
VM_HANDLER(DoConv);
VM_HANDLER(DoMul);
VM_HANDLER(DoDiv);
VM_HANDLER(DoRem);
VM_HANDLER(DoMod);
VM_HANDLER(DoAdd);
VM_HANDLER(DoSub);
VM_HANDLER(DoAnd);
VM_HANDLER(DoOr);
VM_HANDLER(DoXor);
VM_HANDLER(DoNeg);
VM_HANDLER(DoNot);
VM_HANDLER(DoShl);
VM_HANDLER(DoShr);
VM_HANDLER(DoSet);
VM_HANDLER(DoB);
VM_HANDLER(DoBT);
VM_HANDLER(DoBF);
VM_HANDLER(DoCall);
VM_HANDLER(DoPushEnv);
VM_HANDLER(DoPopEnv);
VM_HANDLER(DoRet);
VM_HANDLER(DoExit);
VM_HANDLER(DoPopNull);
// The prepared fast shapes (same results as the general handlers for their shapes).
VM_HANDLER(DoPopLocalFast);
VM_HANDLER(DoConvIntToVarFast);
VM_HANDLER(DoCallScriptFast);
VM_HANDLER(DoCallBuiltinFast);
uint8_t* DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext& ctx,
                 bool fromPopNull);

extern const VMHandler g_VMHandlers[32];

// Runs the with records above depth (left by an exception or a return) to their end.
void VM_EndWiths(VMExecContext& ctx, int32_t depth);
// Frees what the locals of a frame hold when the frame made them.
void VM_FreeLocals(TdObjectBase* locals);
