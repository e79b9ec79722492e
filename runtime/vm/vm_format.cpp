// Tables of the bytecode format.
#include "runtime/vm/vm_format.h"

// Turns the type and opcode fields of an instruction word into byte sizes and printable names,
// with no state beyond constant tables. Inputs are masked to their field width, so stray higher
// bits do not change the answer. The header's VM_InstructionSize adds the operand size to the
// 4-byte word: 0xc0020000 has bit 30 set and first type 2, so it takes 4 + 4 = 8 bytes.
int32_t VM_OperandSize(uint32_t type) {
  switch (type & 0xf) {
    case 0: case 3: return 8;
    case 1: case 2: case 4: case 5: case 6: case 7: return 4;
    default: return 0;
  }
}

// Differs from the operand size: type 5 has a 4-byte reference word in the code but a 16-byte
// stack entry, and type 6 goes from 4 to 8.
int32_t VM_EntrySize(uint32_t type) {
  switch (type & 0xf) {
    case 0: case 3: case 6: case 7: return 8;
    case 1: case 2: case 4: case 15: return 4;
    case 5: return 16;
    default: return 0;
  }
}

const char* VM_OpcodeName(uint32_t opcode, uint32_t word) {
  switch (opcode & 0xff) {
    case 0x05: return "popv";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0a: return "rem";
    case 0x0b: return "mod";
    case 0x0c: return "add";
    case 0x0d: return "sub";
    case 0x0e: return "and";
    case 0x0f: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0x45: return "pop";
    case 0x80: return "pushv";
    case 0x84: return "push.i";
    case 0x86: return "dup";
    case 0x99: return "call";
    case 0x9c: return "ret";
    case 0x9d: return "exit";
    case 0x9e: return "popz";
    case 0xb6: return "b";
    case 0xb7: return "bt";
    case 0xb8: return "bf";
    case 0xba: return "pushenv";
    case 0xbb: return "popenv";
    case 0xc0: return "push";
    case 0xc1: return "push.l";
    case 0xc2: return "push.g";
    case 0xc3: return "push.b";
    case 0xd9: return "call";
    case 0xff:
      // The cast restores the sign: a low half of 0xfff6 becomes -10, "isnullish". An immediate of
      // 0, as in both breakpoint words, falls to the default.
      switch (int16_t(word & 0xffff)) {
        case -1: return "chkindex";
        case -2: return "pushaf";
        case -3: return "popaf";
        case -4: return "pushac";
        case -5: return "setowner";
        case -6: return "isstaticok";
        case -7: return "setstatic";
        case -8: return "savearef";
        case -9: return "restorearef";
        case -10: return "isnullish";
        case -11: return "pushref";
        default: return "break";
      }
    default: return "unknown";
  }
}

const char* VM_TypeSuffix(uint32_t type) {
  // Indexed by type code, so the order is fixed; codes without a suffix give an empty string, not
  // null.
  static const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                          ".~", ".u", "",   "",   "",   "",   "",   ".e"};
  return kSuffix[type & 0xf];
}
