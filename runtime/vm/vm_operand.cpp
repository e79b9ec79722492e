// Taking typed operands from the stack and pushing typed results.
#include "runtime/vm/vm_operand.h"

#include <cstring>

#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_strings.h"

// Moves typed entries between the tagged VM stack and C++ operands. VM_TakeOperand pops by
// declared type, VM_ResolveScalar narrows a VMC_V operand by what its RValue holds, and
// VM_PushResult writes the answer back. References move rather than being counted again: whoever
// hands one over clears its own pointer. The take helpers report a wrong tag and leave sp where it
// was, so a returned sp equal to the one passed in can mean a failed take.
uint8_t* VM_TakeOperand(VMExecContext& ctx, uint8_t* sp, uint32_t type, VMOperand& op) {
  op.declared = type;
  switch (type) {
    case VM_TYPE_DOUBLE: {
      int64_t bits;
      sp = VM_TakeRaw8(ctx, sp, bits);
      memcpy(&op.d, &bits, 8);
      op.cls = VMC_D;
      return sp;
    }
    case VM_TYPE_FLOAT: {
      int32_t bits;
      // A float entry is four raw bytes, so it is taken as an int and its bits reinterpreted:
      // 0x3F800000 gives 1.0f, where a cast would give 1065353216.0f.
      sp = VM_TakeInt(ctx, sp, bits);
      memcpy(&op.f, &bits, 4);
      op.cls = VMC_F;
      return sp;
    }
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
    case VM_TYPE_ERROR:
      sp = VM_TakeInt(ctx, sp, op.i);
      op.cls = type == VM_TYPE_BOOL ? VMC_B : VMC_I;
      return sp;
    case VM_TYPE_LONG:
      sp = VM_TakeRaw8(ctx, sp, op.l);
      op.cls = VMC_L;
      return sp;
    case VM_TYPE_VAR:
      sp = VM_TakeValue(ctx, sp, op.value);
      op.cls = VMC_V;
      return sp;
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING:
      sp = VM_TakeString(ctx, sp, op.string.s);
      op.text = op.string.Text();
      op.cls = VMC_S;
      return sp;
    default: op.cls = VMC_NONE; return sp;
  }
}

bool VM_ResolveScalar(VMOperand& op) {
  const RValue& v = op.value;
  switch (v.Kind()) {
    case VALUE_REAL:
    // A bool value keeps its truth in val as a real, hence VMC_D; only a bool stack entry becomes
    // VMC_B.
    case VALUE_BOOL: op.cls = VMC_D; op.d = v.val; return true;
    case VALUE_STRING:
      op.cls = VMC_S;
      // Borrowed from op.value, so it is valid only while that value stays in the operand.
      op.text = VM_ValueText(v);
      return true;
    case VALUE_INT32: op.cls = VMC_I; op.i = v.v32; return true;
    case VALUE_INT64: op.cls = VMC_L; op.l = v.v64; return true;
    default: return false;
  }
}

double VM_TextToReal(VMExecContext& ctx, const char* text, const char* fatal) {
  bool failed = false;
  double d = String_ToRealReport(text, true, &failed);
  if (failed && fatal) VM_FatalError(ctx, "%s", fatal);
  return d;
}

void VM_OperandToValue(VMOperand& op, RValue& out) {
  out.flags = 0;
  // Goes by declared, not cls: a v operand already resolved to VMC_D still hands over its original
  // RValue.
  switch (op.declared) {
    case VM_TYPE_DOUBLE: out.ConstructFromDouble(op.d); break;
    case VM_TYPE_FLOAT: out.ConstructFromDouble(double(op.f)); break;
    case VM_TYPE_INT: out.ConstructFromDouble(double(op.i)); break;
    // Longs beyond 2^53 round: 9007199254740993 becomes 9007199254740992.
    case VM_TYPE_LONG: out.ConstructFromDouble(double(op.l)); break;
    case VM_TYPE_BOOL: out.ConstructFromBool(op.i != 0); break;
    case VM_TYPE_VAR: {
      RValue taken = op.value.Release();
      // Copies the whole struct, so the value's own flags replace the zero set above.
      memcpy(static_cast<void*>(&out), &taken, sizeof out);
      break;
    }
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING:
      out.pString = op.string.s;
      // The reference now belongs to out; left here, it would be released with the operand as
      // well.
      op.string.s = nullptr;
      out.kind = VALUE_STRING;
      break;
    case VM_TYPE_UNDEFINED: out.ConstructUndefined(); break;
    default: out.ConstructUnset(); break;
  }
}

uint8_t* VM_StackEntryToRValue(VMExecContext& ctx, uint8_t* sp, uint32_t type, RValue& out) {
  VMOperand op;
  sp = VM_TakeOperand(ctx, sp, type, op);
  VM_OperandToValue(op, out);
  return sp;
}

uint8_t* VM_PushResult(VMExecContext& ctx, uint8_t* sp, VMResult& r, bool asValue) {
  if (asValue) {
    RValue v;
    // Gives the payload a defined content for the undefined case, which writes only the kind.
    v.v64 = 0;
    v.flags = 0;
    switch (r.cls) {
      case VMC_D: v.val = r.d; v.kind = VALUE_REAL; break;
      case VMC_I: v.v32 = r.i; v.kind = VALUE_INT32; break;
      case VMC_L: v.v64 = r.l; v.kind = VALUE_INT64; break;
      case VMC_B: v.val = r.i ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
      case VMC_S: v.pString = r.s; r.s = nullptr; v.kind = VALUE_STRING; break;
      default: v.kind = VALUE_UNDEFINED; break;
    }
    return VM_PushValue(ctx, sp, v);
  }
  switch (r.cls) {
    case VMC_D: {
      int64_t bits;
      memcpy(&bits, &r.d, 8);
      return VM_PushRaw8(ctx, sp, bits);
    }
    case VMC_L: return VM_PushRaw8(ctx, sp, r.l);
    case VMC_I:
    case VMC_B: return VM_PushInt(ctx, sp, r.i);
    case VMC_S: {
      SharedString* s = r.s;
      // Cleared before the push so that ~VMResult does not release the reference the stack entry
      // now holds.
      r.s = nullptr;
      return VM_PushString(ctx, sp, s);
    }
    default: return sp;
  }
}

double VM_NumberOf(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_INT32: return double(v.v32);
    case VALUE_INT64: return double(v.v64);
    // Reads val unchecked, so v must already be numeric.
    default: return v.val;
  }
}
