// Preparation of bytecode: the instruction array and offset map of a byte block, made once per
// block however many buffers point into it, with the common shapes decoded for the fast loop.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/code/code_hooks.h"
#include "runtime/code/methods.h"
#include "runtime/core/error_report.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/process_object.h"
#include "runtime/vm/vm_context.h"

namespace {

// Keyed by the bytes pointer: hash = (low 32 bits + 1) AND 0x7fffffff.
struct BytesKeyTraits {
  static uint32_t Hash(const uint8_t* p) { return uint32_t(uintptr_t(p)) + 1u; }
  static bool Equals(const uint8_t* a, const uint8_t* b) { return a == b; }
};
typedef CHashMap<const uint8_t*, VMPrepared*, BytesKeyTraits> PreparedHandlerCache;

PreparedHandlerCache& PreparedCache() {
  static ProcessObject<PreparedHandlerCache> cache(8);  // lives for the process
  return *cache;
}

uint32_t Word(const uint8_t* bytes, int32_t offset) {
  uint32_t w;
  memcpy(&w, bytes + offset, 4);
  return w;
}

// Branch target as an instruction index; -1 when outside the code or inside an operand.
int32_t BranchTarget(const VMPrepared* p, const VMInsn& in) {
  int64_t target = int64_t(in.offset) + 4 * int64_t(VM_BranchWords(in.word));
  return VM_InsnAt(p, target);
}

bool IsPlainImmediateRef(uint32_t ref) {
  return (ref & (VM_REF_TARGET_IMM | VM_REF_NO_INDEX | VM_REF_CREATE | VM_REF_INSTANCE)) ==
         (VM_REF_TARGET_IMM | VM_REF_NO_INDEX);
}

// The operator shape of a typed binary instruction with an RValue left operand.
uint8_t OperatorShape(uint32_t word, uint8_t vv) {
  if (VM_Mode(word) != 0 || VM_SecondType(word) != VM_TYPE_VAR) return VMD_GENERAL;
  switch (VM_FirstType(word)) {
    case VM_TYPE_VAR: return vv;
    case VM_TYPE_INT: return uint8_t(vv + 1);
    case VM_TYPE_DOUBLE: return uint8_t(vv + 2);
    default: return VMD_GENERAL;
  }
}

void Decode(VMPrepared* p, VMInsn& in) {
  const uint32_t w = in.word;
  const uint32_t op = VM_Opcode(w);
  const uint32_t h = VM_HandlerIndex(w);
  in.dispatch = VMD_GENERAL;
  in.arg = 0;
  const uint8_t* operand = p->bytes + in.offset + 4;
  uint32_t ref = 0;
  if ((w & VM_WORD_OPERAND) && VM_OperandSize(VM_FirstType(w)) == 4) memcpy(&ref, operand, 4);

  if (w & VM_WORD_BRANCH) {
    if (h == VM_H_B || h == VM_H_BT || h == VM_H_BF) {
      in.arg = BranchTarget(p, in);
      in.dispatch = in.arg < 0 ? uint8_t(VMD_BAD_BRANCH)
                               : uint8_t(h == VM_H_B ? VMD_B : h == VM_H_BT ? VMD_BT : VMD_BF);
    }
    return;
  }
  switch (op) {
    case VM_OP_PUSHI:
      in.dispatch = VMD_PUSHI;
      in.arg = VM_Immediate(w);
      return;
    case VM_OP_PUSH:
      if (!(w & VM_WORD_OPERAND)) return;
      if (VM_FirstType(w) == VM_TYPE_INT) {
        in.dispatch = VMD_PUSH_INT;
        in.arg = int32_t(ref);
      } else if (VM_FirstType(w) == VM_TYPE_DOUBLE) {
        in.dispatch = VMD_PUSH_DOUBLE;
      } else if (VM_FirstType(w) == VM_TYPE_VAR && IsPlainImmediateRef(ref)) {
        int32_t id = int32_t(ref & VM_REF_ID_MASK);
        switch (VM_Immediate(w)) {
          case VM_TARGET_LOCAL: in.dispatch = VMD_PUSH_LOCAL; in.arg = id; break;
          case VM_TARGET_SELF: in.dispatch = VMD_PUSH_SELF; in.arg = id; break;
          case VM_TARGET_ARG_SCOPE:
            if ((id & 0xff00) == 0) {
              in.dispatch = VMD_PUSH_ARG;
              in.arg = id & 0xff;
            }
            break;
          default: break;
        }
      }
      return;
    case VM_OP_PUSHL:
      if (!(w & VM_WORD_OPERAND) || VM_FirstType(w) != VM_TYPE_VAR) return;
      in.dispatch = VMD_PUSH_LOCAL;
      in.arg = int32_t(ref & VM_REF_ID_MASK);
      return;
    case VM_OP_POP:
      if (VM_FirstType(w) == VM_TYPE_VAR && VM_SecondType(w) == VM_TYPE_VAR) {
        if (VM_Immediate(w) == VM_TARGET_LOCAL && (w & VM_WORD_OPERAND)) {
          in.dispatch = VMD_POP_LOCAL;
          in.arg = int32_t(ref & VM_REF_ID_MASK);
          // Inline only without a stacked index or target.
          in.aux = (ref & (VM_REF_TARGET_IMM | VM_REF_NO_INDEX)) == (VM_REF_TARGET_IMM | VM_REF_NO_INDEX);
        } else if (VM_Immediate(w) == VM_TARGET_SELF && IsPlainImmediateRef(ref)) {
          in.dispatch = VMD_POP_SELF;
          in.arg = int32_t(ref & VM_REF_ID_MASK);
        }
      }
      return;
    case VM_OP_CONV:
      if ((w & 0x00ff0f00u) == 0x00520000u) in.dispatch = VMD_CONV_IV;
      return;
    case VM_OP_CALL: {
      if (VM_FirstType(w) != VM_TYPE_INT) return;
      int32_t f = int32_t(ref);
      if (f >= 100000 && f <= 500000 && f != 499999) in.dispatch = VMD_CALL_SCRIPT;
      else if (f < 100000) in.dispatch = VMD_CALL_BUILTIN;
      in.arg = f;
      return;
    }
    case VM_OP_POPZ:
      if (VM_FirstType(w) == VM_TYPE_VAR) in.dispatch = VMD_POPZ_V;
      return;
    case VM_OP_RET:
      if (VM_FirstType(w) == VM_TYPE_VAR) in.dispatch = VMD_RET_V;
      return;
    case VM_OP_ADD: in.dispatch = OperatorShape(w, VMD_ADD_VV); return;
    case VM_OP_SUB: in.dispatch = OperatorShape(w, VMD_SUB_VV); return;
    case VM_OP_MUL: in.dispatch = OperatorShape(w, VMD_MUL_VV); return;
    case VM_OP_DIV: in.dispatch = OperatorShape(w, VMD_DIV_VV); return;
    case VM_OP_SET: {
      uint32_t code = VM_Mode(w);
      if (code >= 1 && code <= 6) {
        in.dispatch = OperatorShape(w & ~0xf00u, VMD_CMP_VV);
        // The answers of the code for a difference within the epsilon (bit 0), below it (bit 1)
        // and above it (bit 2).
        static const uint8_t kMasks[7] = {0, 2, 3, 1, 6, 5, 4};
        in.aux = kMasks[code];
      }
      return;
    }
    default: return;
  }
}

// A push of an argument or local, then of a constant, then a typed operator taking the two
// (its right operand the constant's type), or then a ret.v: the push becomes the fused shape.
void FuseVariableWithConstant(const VMPrepared* p, VMInsn* in) {
  const bool arg = in[0].dispatch == VMD_PUSH_ARG;
  if (!arg && in[0].dispatch != VMD_PUSH_LOCAL) return;
  if (in[1].dispatch == VMD_RET_V) {  // returned at once
    in[0].dispatch = arg ? VMD_ARG_RET : VMD_LOCAL_RET;
    return;
  }
  const uint8_t c = in[1].dispatch;
  const bool isInt = c == VMD_PUSHI || c == VMD_PUSH_INT;
  if (!isInt && c != VMD_PUSH_DOUBLE) return;
  // The operators' shapes come in threes (right operand var, int, double).
  const uint8_t op = in[2].dispatch;
  const uint8_t shape = isInt ? 1 : 2;
  uint8_t fused;
  if (op == VMD_CMPB_VV + shape) fused = VMD_ARG_CMPB;
  else if (op == VMD_ADD_VV + shape) fused = VMD_ARG_ADD;
  else if (op == VMD_SUB_VV + shape) fused = VMD_ARG_SUB;
  else if (op == VMD_MUL_VV + shape) fused = VMD_ARG_MUL;
  else if (op == VMD_DIV_VV + shape) fused = VMD_ARG_DIV;
  else return;
  // aux 1: the constant is read as the int in[1].arg, which a double constant that is a whole
  // number in int range (not -0) also is: one load less than the double from the bytes.
  bool asInt = isInt;
  if (!isInt) {
    double d;
    memcpy(&d, p->bytes + in[1].offset + 4, 8);
    if (d >= -2147483648.0 && d <= 2147483647.0 && double(int32_t(d)) == d && !(d == 0 && std::signbit(d))) {
      in[1].arg = int32_t(d);
      asInt = true;
    }
  }
  in[0].aux = asInt;
  // A call of one argument right after the operator: the call is entered straight from the
  // fused operator (the call instruction stays as it is for branches landing on it).
  if ((fused == VMD_ARG_ADD || fused == VMD_ARG_SUB) && in[3].dispatch == VMD_CALL_SCRIPT &&
      (in[3].word & 0xffff) == 1) {
    const uint8_t withCall = fused == VMD_ARG_ADD ? VMD_ARG_ADD_CALL : VMD_ARG_SUB_CALL;
    in[0].dispatch = arg ? withCall : uint8_t(withCall - VMD_ARG_ADD_CALL + VMD_LOCAL_ADD_CALL);
    return;
  }
  if (!arg && (fused == VMD_ARG_ADD || fused == VMD_ARG_SUB) && in[3].dispatch == VMD_POP_LOCAL &&
      in[3].aux && in[3].arg == in[0].arg) {
    in[0].dispatch = fused == VMD_ARG_ADD ? VMD_LOCAL_ADD_SET : VMD_LOCAL_SUB_SET;
    return;
  }
  in[0].dispatch = arg ? fused : uint8_t(fused - VMD_ARG_CMPB + VMD_LOCAL_CMPB);
}

void Destroy(VMPrepared* p);

// The prepared form of a buffer; null, with nothing kept, without memory for it.
VMPrepared* Build(VMBuffer* buffer) {
  const uint8_t* bytes = buffer->bytes;
  const int32_t length = buffer->length > 0 ? (buffer->length & ~3) : 0;
  int32_t count = 0;
  for (int64_t o = 0; o < length; ++count) o += VM_InstructionSize(Word(bytes, int32_t(o)));

  auto* p = static_cast<VMPrepared*>(MM_ALLOC(sizeof(VMPrepared), true));
  if (!p) return nullptr;
  p->owner = buffer;
  p->bytes = bytes;
  p->length = length;
  p->count = count;
  p->insns = static_cast<VMInsn*>(MM_ALLOC(sizeof(VMInsn) * (size_t(count) + 1), true));
  p->offsetMap = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * (size_t(length / 4) + 1), false));
  if (!p->insns || !p->offsetMap) {
    Destroy(p);
    return nullptr;
  }
  for (int32_t i = 0; i <= length / 4; ++i) p->offsetMap[i] = -1;

  int32_t o = 0;
  for (int32_t n = 0; n < count; ++n) {
    VMInsn& in = p->insns[n];
    in.word = Word(bytes, o);
    in.offset = o;
    p->offsetMap[o / 4] = n;
    o += VM_InstructionSize(in.word);
  }
  p->offsetMap[length / 4] = count;
  VMInsn& end = p->insns[count];
  end.dispatch = VMD_END;
  end.offset = length;
  for (int32_t n = 0; n < count; ++n) {
    VMInsn& in = p->insns[n];
    if (int64_t(in.offset) + VM_InstructionSize(in.word) > length) {
      in.dispatch = VMD_TRUNCATED;  // its operand would be read past the end
      continue;
    }
    Decode(p, in);
  }
  for (int32_t n = 0; n + 1 < count; ++n) {
    VMInsn& in = p->insns[n];
    const VMInsn& next = p->insns[n + 1];
    if (in.dispatch < VMD_CMP_VV || in.dispatch > VMD_CMP_VD) continue;
    if (next.dispatch != VMD_BT && next.dispatch != VMD_BF) continue;
    in.dispatch = uint8_t(in.dispatch - VMD_CMP_VV + VMD_CMPB_VV);
    if (next.dispatch == VMD_BF) in.aux = uint8_t(~in.aux & 7);
  }
  // The end entry stands after the last instruction, so in[1] and in[2] exist for each n.
  for (int32_t n = 0; n + 1 < count; ++n) FuseVariableWithConstant(p, p->insns + n);
  // A self variable updated by a local: the four instructions (the end entry follows the last).
  for (int32_t n = 0; n + 3 < count; ++n) {
    VMInsn* in = p->insns + n;
    if (in[0].dispatch != VMD_PUSH_SELF || in[1].dispatch != VMD_PUSH_LOCAL) continue;
    if ((in[2].dispatch != VMD_ADD_VV && in[2].dispatch != VMD_SUB_VV) || in[3].dispatch != VMD_POP_SELF ||
        in[3].arg != in[0].arg)
      continue;
    in[0].dispatch = in[2].dispatch == VMD_ADD_VV ? VMD_SELF_ADD_LOCAL : VMD_SELF_SUB_LOCAL;
  }
  for (int32_t n = 0; n + 1 < count; ++n) {
    VMInsn& in = p->insns[n];
    if (p->insns[n + 1].dispatch != VMD_RET_V) continue;
    if (in.dispatch == VMD_ADD_VV) in.dispatch = VMD_ADD_VV_RET;
    else if (in.dispatch == VMD_SUB_VV) in.dispatch = VMD_SUB_VV_RET;
  }
  // A target entry per constant script call; calls past the entries a 16-bit index reaches run
  // through the general handler.
  for (int32_t n = 0; n < count; ++n) {
    VMInsn& in = p->insns[n];
    if (in.dispatch != VMD_CALL_SCRIPT) continue;
    if (p->targetCount > 0xffff) {
      in.dispatch = VMD_GENERAL;
      continue;
    }
    in.reserved = uint16_t(p->targetCount++);
  }
  if (p->targetCount > 0) {
    p->targets = static_cast<VMCallTarget*>(MM_ALLOC(sizeof(VMCallTarget) * size_t(p->targetCount), true));
    if (!p->targets) {
      Destroy(p);
      return nullptr;
    }
  }
  return p;
}

void Destroy(VMPrepared* p) {
  MM_FREE(p->targets);
  MM_FREE(p->insns);
  MM_FREE(p->offsetMap);
  MM_FREE(p);
}

}  // namespace

const VMCallTarget* VM_ResolveCallTarget(VMPrepared* p, int32_t index) {
  const VMInsn& in = p->insns[index];
  VMCallTarget& t = p->targets[in.reserved];
  if (t.code) return &t;
  ScriptRecordView s{};
  if (!Method_ScriptByIndex(in.arg - 100000, &s) || s.routine || !s.code || !s.code->vmBuffer ||
      s.code->vmBuffer->length <= 0)
    return nullptr;
  CCode* code = s.code;
  VMPrepared* callee = VM_PrepareHandlers(code->vmBuffer);
  if (!callee) return nullptr;  // no memory to prepare it: the general path fails the call
  // The fast loop enters the callee itself when the call passes as many arguments as the
  // script declares and no prototype is to be set; a bad entry (which the general path reports)
  // also leaves the entry at -1.
  const int32_t argc = int32_t(in.word & 0xffff);
  t.prepared = callee;
  t.entry = argc == code->argsCount && !(code->codeFlags & 0x80000000u) ? VM_InsnAt(callee, code->isScript) : -1;
  t.frameFlags = (code->codeFlags & 4) ? 0u : uint32_t(VM_FRAME_OWNS_LOCALS);
  t.insns = callee->insns;
  t.entryInsn = t.entry >= 0 ? callee->insns + t.entry : nullptr;
  t.resume = index + 1;
  t.code = code;
  return &t;
}

VMPrepared* VM_PrepareHandlersSlow(VMBuffer* buffer) {
  if (buffer->preparedHandlers) return static_cast<VMPrepared*>(buffer->preparedHandlers);
  PreparedHandlerCache& cache = PreparedCache();
  if (auto* e = cache.Find(buffer->bytes)) {
    VMPrepared* shared = e->value;
    // A block is prepared by its first buffer; others over the same bytes share the arrays as
    // long as their length agrees (a differing length is a different unit of code).
    if ((buffer->length & ~3) == shared->length) {
      buffer->preparedHandlers = shared;
      return shared;
    }
  }
  // The prepared form is the interpreter's own, made under a grant of whatever bound the
  // allocation meter holds for the code that runs (a debugger's watch is one packet of code: its
  // form is a few MiB at most). Code under a bound that finds no memory for it fails (its run
  // stops where it would enter the code). Without memory for the game's own code, no code can
  // run: the game ends, as it does on an error.
  MemoryMeterGrant grant;
  VMPrepared* p = Build(buffer);
  if (!p) [[unlikely]] {
    if (g_VMBoundedRun) return nullptr;
    Error_Report("VM :: no memory to prepare a unit of %d bytes of code", buffer->length);
    if (Code_Hooks().exitProcess) Code_Hooks().exitProcess(-1);
    std::exit(-1);
  }
  if (!cache.Find(buffer->bytes)) cache.Insert(buffer->bytes, p);
  buffer->preparedHandlers = p;
  return p;
}

void VM_FreeHandlers(VMBuffer* buffer) {
  auto* p = static_cast<VMPrepared*>(buffer->preparedHandlers);
  buffer->preparedHandlers = nullptr;
  if (!p || p->owner != buffer) return;
  PreparedHandlerCache& cache = PreparedCache();
  if (auto* e = cache.Find(p->bytes); e && e->value == p) cache.Remove(p->bytes);
  Destroy(p);
}
