// The disassembler: one line per instruction, in a fixed text form.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/variable_ids.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_format.h"
#include "runtime/vm/vm_strings.h"

namespace {

// Turns bytecode into text, one instruction per call; each call returns the next offset, which
// VM_DisassembleCode uses to walk a buffer. A line is gathered in one TextBuilder: address and
// offset, raw bytes, mnemonic with type suffixes, then the operand, with a running column count
// that sets the padding. Operands are decoded only when the whole instruction lies inside the
// code, so a cut-off last one still prints the bytes it has.
void AppendFormat(TextBuilder& tb, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(TextBuilder& tb, const char* format, ...) {
  char scratch[4096];
  va_list ap;
  va_start(ap, format);
  vsnprintf(scratch, sizeof scratch, format, ap);
  va_end(ap);
  tb.Append(scratch);
}

// The caller must add the width of whatever else it appends to column; a column already at the
// target gets no space.
void PadTo(TextBuilder& tb, int& column, int to) {
  while (column < to) {
    tb.Append(" ");
    ++column;
  }
}

// Takes over the caller's reference and releases it once the text is appended; a null string
// prints as empty quotes.
void AppendQuoted(TextBuilder& tb, SharedString* s) {
  tb.Append("\"");
  if (s) {
    tb.Append(s->text ? s->text : "");
    SharedString::Release(s);
  }
  tb.Append("\"");
}

}  // namespace

int32_t VM_DisassembleInstruction(const char* name, const uint8_t* bytes, int32_t length,
                                  int32_t offset, TConsole* console) {
  (void)name;
  // Fewer than four bytes cannot hold an instruction word; returning length ends the caller's
  // walk.
  if (offset < 0 || int64_t(offset) + 4 > length) return length;
  uint32_t word;
  memcpy(&word, bytes + offset, 4);
  const uint32_t op = VM_Opcode(word);
  int32_t size = VM_InstructionSize(word);
  if (int64_t(offset) + size > length) size = length - offset;
  TextBuilder tb{};
  AppendFormat(tb, "[%08x] %08x : ", uint32_t(uintptr_t(bytes + offset)), uint32_t(offset));
  // The bytes as they lie in memory.
  for (int32_t i = 0; i < size; ++i) AppendFormat(tb, "%02x", bytes[offset + i]);
  // The count leaves out the 11 characters of the bracketed address. Four bytes give 11 + 8 = 19,
  // so 17 spaces follow; twelve give 35, so one does.
  int column = 11 + 2 * size;
  PadTo(tb, column, 36);
  const char* mnemonic = VM_OpcodeName(op, word);
  tb.Append(mnemonic);
  column += int(strlen(mnemonic));
  // With bit 0x20 set there is no suffix; with it clear, bit 0x80 means one suffix and its absence
  // two.
  if ((op & 0xa0) == 0x80 || (op & 0xa0) == 0) {
    const char* first = VM_TypeSuffix(VM_FirstType(word));
    tb.Append(first);
    column += int(strlen(first));
    if ((op & 0xa0) == 0) {
      const char* second = VM_TypeSuffix(VM_SecondType(word));
      tb.Append(second);
      column += int(strlen(second));
    }
  }
  PadTo(tb, column, 46);
  const uint8_t* operand = bytes + offset + 4;
  // A clipped size differs from the instruction's own, which keeps the copies below from reading
  // past the code.
  const bool hasOperand = (word & VM_WORD_OPERAND) && size == VM_InstructionSize(word);
  if (op == VM_OP_PUSHI) {
    AppendFormat(tb, "%d", VM_Immediate(word));
  } else if (hasOperand) {
    int32_t i32 = 0;
    if (VM_OperandSize(VM_FirstType(word)) >= 4) memcpy(&i32, operand, 4);
    switch (VM_FirstType(word)) {
      case VM_TYPE_DOUBLE: {
        double d;
        memcpy(&d, operand, 8);
        AppendFormat(tb, "%f", d);
        break;
      }
      case VM_TYPE_FLOAT: {
        float f;
        memcpy(&f, operand, 4);
        AppendFormat(tb, "%f", double(f));
        break;
      }
      case VM_TYPE_INT:
        if (op == VM_OP_CALL && i32 >= 0 && i32 < 100000 && i32 < BuiltinFunction_Count())
          AppendFormat(tb, "%s", g_BuiltinFunctions[i32].name);
        else
          AppendFormat(tb, "%d", i32);
        break;
      case VM_TYPE_LONG: {
        int64_t l;
        memcpy(&l, operand, 8);
        AppendFormat(tb, "%lld", (long long)l);
        break;
      }
      case VM_TYPE_BOOL: tb.Append(i32 == 1 ? "true" : "false"); break;
      case VM_TYPE_VAR:
        if (uint32_t(i32) & VM_REF_TARGET_IMM) {
          const char* n = Variable_GetName(int32_t(uint32_t(i32) & VM_REF_ID_MASK));
          AppendFormat(tb, "$%s$", n ? n : "");
        } else {
          tb.Append("$unknown$");
        }
        break;
      case VM_TYPE_STRING: AppendQuoted(tb, VM_DataFileString(i32)); break;
      case VM_TYPE_DEBUG_STRING: AppendQuoted(tb, VM_DebugString(i32)); break;
      case VM_TYPE_ERROR: AppendFormat(tb, "%d", VM_Immediate(word)); break;
      default: break;
    }
  } else if (word & VM_WORD_BRANCH) {
    // The distance counts words from this instruction's start: at offset 0x20, 3 words give
    // 0x0000002c.
    AppendFormat(tb, "0x%08x", uint32_t(offset + 4 * VM_BranchWords(word)));
  }
  tb.Append("\n");
  if (console) console->Output("%s", tb.Text());
  tb.Free();
  // Uses the unclipped size, so a cut-off instruction yields an offset past length and the walk
  // ends.
  return offset + VM_InstructionSize(word);
}

void VM_DisassembleCode(const char* name, VMBuffer* buffer, TConsole* console) {
  if (!buffer || !buffer->bytes) return;
  for (int32_t o = 0; o < buffer->length && o >= 0;)
    o = VM_DisassembleInstruction(name, buffer->bytes, buffer->length, o, console);
}
