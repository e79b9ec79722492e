// The bytecode format: the 32-bit instruction word, type codes and their operand and stack-entry
// sizes, the opcode table with its mnemonics, the variable reference word and the special
// targets. Shared by the preparer, the interpreter, the disassembler and the test assembler.
//
// Instruction word (little endian, at a multiple of 4 from the start of the unit's bytes):
//   bits 0-15   immediate (signed): argument count, target, push.i value, extended selector,
//               dup count/mode, operator mode (bits 8-11)
//   bits 16-19  first type (the top operand's type, or the single type)
//   bits 20-23  second type (the operand below, or the destination type)
//   bits 24-31  opcode byte: bits 24-28 handler index, bit 29 branch form (bits 0-22 are a signed
//               offset in words from the instruction itself), bit 30 an operand follows (its
//               size given by the first type), bit 31 single-type form
#pragma once
#include <cstdint>

// Type codes (a 4-bit field).
enum : uint32_t {
  VM_TYPE_DOUBLE = 0,
  VM_TYPE_FLOAT = 1,
  VM_TYPE_INT = 2,
  VM_TYPE_LONG = 3,
  VM_TYPE_BOOL = 4,
  VM_TYPE_VAR = 5,
  VM_TYPE_STRING = 6,
  VM_TYPE_DEBUG_STRING = 7,  // a string of the table supplied with debugger code
  VM_TYPE_DELETE = 8,        // as the value type of pop: the removal form
  VM_TYPE_UNDEFINED = 9,
  VM_TYPE_ERROR = 15,        // 4-byte entry: the immediate, sign-extended
};

// Handler indices (opcode byte & 0x1f).
enum : uint32_t {
  VM_H_PUSH = 0, VM_H_PUSHLOC = 1, VM_H_PUSHGLB = 2, VM_H_PUSHBLTN = 3, VM_H_PUSHI = 4,
  VM_H_POP = 5, VM_H_DUP = 6, VM_H_CONV = 7, VM_H_MUL = 8, VM_H_DIV = 9, VM_H_REM = 10,
  VM_H_MOD = 11, VM_H_ADD = 12, VM_H_SUB = 13, VM_H_AND = 14, VM_H_OR = 15, VM_H_XOR = 16,
  VM_H_NEG = 17, VM_H_NOT = 18, VM_H_SHL = 19, VM_H_SHR = 20, VM_H_SET = 21, VM_H_B = 22,
  VM_H_BT = 23, VM_H_BF = 24, VM_H_CALL = 25, VM_H_PUSHENV = 26, VM_H_POPENV = 27,
  VM_H_RET = 28, VM_H_EXIT = 29, VM_H_POPZ = 30, VM_H_EXTENDED = 31,
};

// Opcode bytes.
enum : uint32_t {
  VM_OP_POPV = 0x05, VM_OP_CONV = 0x07, VM_OP_MUL = 0x08, VM_OP_DIV = 0x09, VM_OP_REM = 0x0a,
  VM_OP_MOD = 0x0b, VM_OP_ADD = 0x0c, VM_OP_SUB = 0x0d, VM_OP_AND = 0x0e, VM_OP_OR = 0x0f,
  VM_OP_XOR = 0x10, VM_OP_NEG = 0x11, VM_OP_NOT = 0x12, VM_OP_SHL = 0x13, VM_OP_SHR = 0x14,
  VM_OP_SET = 0x15, VM_OP_POP = 0x45, VM_OP_PUSHV = 0x80, VM_OP_PUSHI = 0x84, VM_OP_DUP = 0x86,
  VM_OP_CALLV = 0x99, VM_OP_RET = 0x9c, VM_OP_EXIT = 0x9d, VM_OP_POPZ = 0x9e, VM_OP_B = 0xb6,
  VM_OP_BT = 0xb7, VM_OP_BF = 0xb8, VM_OP_PUSHENV = 0xba, VM_OP_POPENV = 0xbb,
  VM_OP_PUSH = 0xc0, VM_OP_PUSHL = 0xc1, VM_OP_PUSHG = 0xc2, VM_OP_PUSHB = 0xc3,
  VM_OP_CALL = 0xd9, VM_OP_EXTENDED = 0xff,
};

// Extended opcodes (opcode byte 0xff), selected by the immediate.
enum : int32_t {
  VM_X_CHKINDEX = -1, VM_X_PUSHAF = -2, VM_X_POPAF = -3, VM_X_PUSHAC = -4, VM_X_SETOWNER = -5,
  VM_X_ISSTATICOK = -6, VM_X_SETSTATIC = -7, VM_X_SAVEAREF = -8, VM_X_RESTOREAREF = -9,
  VM_X_ISNULLISH = -10, VM_X_PUSHREF = -11, VM_X_BREAK = 0,
};

// Special targets of variable access.
enum : int32_t {
  VM_TARGET_SELF = -1, VM_TARGET_OTHER = -2, VM_TARGET_ALL = -3, VM_TARGET_NOONE = -4,
  VM_TARGET_GLOBAL = -5, VM_TARGET_BUILTIN = -6, VM_TARGET_LOCAL = -7, VM_TARGET_LOCAL_OR_SELF = -8,
  VM_TARGET_STACK = -9, VM_TARGET_CONTAINER = -10, VM_TARGET_ARG_SCOPE = -13,
  VM_TARGET_UNSET = -14, VM_TARGET_ARGUMENTS = -15, VM_TARGET_STATIC = -16,
};

// Variable reference word (operand of type 5 of push/pop).
constexpr uint32_t VM_REF_ID_MASK = 0x07FFFFFF;
constexpr uint32_t VM_REF_CREATE = 1u << 28;     // element access that creates an array
constexpr uint32_t VM_REF_TARGET_IMM = 1u << 29;  // the target is the immediate (else stacked)
constexpr uint32_t VM_REF_INSTANCE = 1u << 30;    // 100000 is added to the target
constexpr uint32_t VM_REF_NO_INDEX = 1u << 31;    // no stacked array index

constexpr uint32_t VM_WORD_BRANCH = 1u << 29;
constexpr uint32_t VM_WORD_OPERAND = 1u << 30;
constexpr uint32_t VM_WORD_SINGLE_TYPE = 1u << 31;
constexpr uint32_t VM_BREAKPOINT_WORD = 0xffff0000u;
constexpr uint32_t VM_STEP_BREAK_WORD = 0xff0f0000u;

inline uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
inline uint32_t VM_HandlerIndex(uint32_t word) { return (word >> 24) & 0x1f; }
inline uint32_t VM_FirstType(uint32_t word) { return (word >> 16) & 0xf; }
inline uint32_t VM_SecondType(uint32_t word) { return (word >> 20) & 0xf; }
inline int32_t VM_Immediate(uint32_t word) { return int32_t(int16_t(word & 0xffff)); }
inline uint32_t VM_Mode(uint32_t word) { return (word >> 8) & 0xf; }
// Branch form: the signed offset in words (bits 0-22).
inline int32_t VM_BranchWords(uint32_t word) { return int32_t(word << 9) >> 9; }

// Operand sizes: 8 for types 0 and 3; 4 for 1, 2, 4, 5, 6 and 7; 0 otherwise.
int32_t VM_OperandSize(uint32_t type);
// Stack entry sizes: 8 for 0, 3, 6, 7; 4 for 1, 2, 4, 15; 16 for 5; 0 otherwise.
int32_t VM_EntrySize(uint32_t type);
// Whether a 4-byte operand follows the word (bit 30 with a first type of a 4-byte operand).
inline bool VM_HasOperand4(uint32_t word) {
  return (word & VM_WORD_OPERAND) && VM_OperandSize(VM_FirstType(word)) == 4;
}
// Bytes of the instruction (word plus operand).
inline int32_t VM_InstructionSize(uint32_t word) {
  return (word & VM_WORD_OPERAND) ? 4 + VM_OperandSize(VM_FirstType(word)) : 4;
}
// The mnemonic ("unknown" for opcode bytes of no instruction; the extended opcode by the
// immediate of the word).
const char* VM_OpcodeName(uint32_t opcode, uint32_t word);
// ".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u", ".e"; "" for 10-14.
const char* VM_TypeSuffix(uint32_t type);
