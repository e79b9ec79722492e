// Operands of the operator, comparison and conversion instructions: entries taken from the stack
// with their declared type, resolved to a class by the instruction's own table, and the result
// entry they push. Internal to the interpreter.
#pragma once
#include <cstdint>

#include "runtime/vm/vm_context.h"

// Operand and result classes (the suffix letters of the types, plus the comparison classes).
enum VMClass : uint8_t {
  VMC_D,      // double
  VMC_F,      // float
  VMC_I,      // int32
  VMC_L,      // int64
  VMC_B,      // bool as int32 0/1
  VMC_S,      // text
  VMC_V,      // an RValue not (or not yet) resolved: no table accepts it
  VMC_ADDR,   // comparisons: a pointer, object or array by its address
  VMC_UNDEF,  // comparisons: undefined
  VMC_NONE,   // a type with no entry
};

struct VMOperand {
  uint32_t declared = VM_TYPE_UNDEFINED;  // the type code of the entry
  uint8_t cls = VMC_NONE;
  double d = 0;
  float f = 0;
  int32_t i = 0;
  int64_t l = 0;
  const char* text = "";  // VMC_S: the text (owned by the operand's value or string)
  uintptr_t addr = 0;
  VMValue value;          // the RValue of a v entry (released with the operand)
  VMString string;        // the record of an s entry (released with the operand)
};

// The number a numeric operand holds, as a real (floats, ints, longs and bools widened) or as an
// integer (longs, and ints and bools widened).
inline double VM_OperandReal(const VMOperand& o) {
  switch (o.cls) {
    case VMC_F: return double(o.f);
    case VMC_I: case VMC_B: return double(o.i);
    case VMC_L: return double(o.l);
    default: return o.d;
  }
}
inline int64_t VM_OperandInt(const VMOperand& o) { return o.cls == VMC_L ? o.l : int64_t(o.i); }

// Takes the entry of the declared type into op: numbers get their class, an s entry VMC_S, a
// v entry VMC_V (the instruction resolves it), types without an entry VMC_NONE.
uint8_t* VM_TakeOperand(VMExecContext& ctx, uint8_t* sp, uint32_t type, VMOperand& op);
// Resolves a VMC_V operand whose value is a number or a text: reals and bools become VMC_D,
// strings VMC_S, int32 VMC_I and int64 VMC_L. False (the operand left VMC_V) for other kinds,
// which each instruction treats by its own table.
bool VM_ResolveScalar(VMOperand& op);
// The text of a string value ("" for none).
inline const char* VM_ValueText(const RValue& v) {
  return v.pString && v.pString->text ? v.pString->text : "";
}
// The real of a text; one that does not parse reports the conversion, then `fatal` when given,
// and gives 0.
double VM_TextToReal(VMExecContext& ctx, const char* text, const char* fatal);
// Converts a taken entry to an RValue (the v entry itself, numbers as reals, a bool entry as
// bool, a string entry as a string value; a type-9 entry as undefined, others unset).
void VM_OperandToValue(VMOperand& op, RValue& out);
// Takes the entry as a value: VM_StackEntryToRValue with the tag checks.
uint8_t* VM_StackEntryToRValue(VMExecContext& ctx, uint8_t* sp, uint32_t type, RValue& out);

// A result of a typed instruction.
struct VMResult {
  uint8_t cls = VMC_NONE;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  SharedString* s = nullptr;  // owned until pushed
  ~VMResult() {
    if (s) SharedString::Release(s);
  }
};
// Pushes the result: an RValue of the result's kind when `asValue`, else an entry of its type.
uint8_t* VM_PushResult(VMExecContext& ctx, uint8_t* sp, VMResult& r, bool asValue);

// The number of a converted value used as a real, whatever numeric kind the conversion gave.
double VM_NumberOf(const RValue& v);
