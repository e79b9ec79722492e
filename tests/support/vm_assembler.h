// A small assembler for bytecode test programs: mnemonic text to instruction words, and listing
// lines of the disassembler read back to the same words.
//
// One instruction per line; `;` starts a comment; `name:` defines a label. The mnemonic carries
// its type suffixes as the disassembler prints them (`add.i.v` = first type i, second type v;
// `push.v`, `ret.v`). Operands:
//   push.i.<t> N          push.i (0x84) with the immediate N
//   push.<t> VALUE        push with an operand: a number for d, f, i, l; true/false for b;
//                         "text" for ds (collected into the program's debug string table)
//   push.v / pop.v.<t> / push.l / push.g / push.b REF
//                         REF = target.name with target self, other, all, noone, global,
//                         builtin, local, localself, stack, container, argscope, unset, args,
//                         static, a number, or `?` (target taken from the stack); name is a
//                         variable name or #id; suffixes [i] (stacked array index), [c] (create)
//   pushv.v TARGET        pushv with the target as immediate
//   set.<t>.<t> CMP       CMP: none lt le eq ne ge gt jlt jgt jle jge in jeq jne seq sne
//   call.i FUNC ARGC      FUNC: a builtin name, @script (the resolver's), or a number
//   call.v ARGC           callv
//   dup.<t> K | dup.<t> swap A B
//   pop.e.<t> E MOVE      the move form
//   b/bt/bf/pushenv/popenv LABEL or an absolute offset 0x...; `pushenv L obj`; `popenv break`
//   chkindex pushaf popaf pushac setowner isstaticok setstatic savearef restorearef isnullish
//   break; pushref.i N
//   .word 0x...           a raw word
// Every instruction also takes `imm=N` (sets bits 0-15) and `mode=N` (bits 8-11).
//
// A listing line ("[addr] offset : bytes   mnemonic   operand") is read by its bytes; its offset,
// mnemonic and suffixes, branch target and push.i immediate must agree with them.
#pragma once
#include <cstdint>

struct CCode;
#include <functional>
#include <map>
#include <string>
#include <vector>

struct VMProgram {
  std::vector<uint8_t> bytes;
  std::vector<std::string> debugStrings;
  std::map<std::string, int32_t> labels;  // label -> byte offset
  std::string error;                      // empty when assembled
  bool ok() const { return error.empty(); }
};

struct VMAssemblerNames {
  // Variable name -> id (default: Variable_GetOrAddId).
  std::function<int32_t(const std::string&)> variable;
  // @name -> function index (scripts: 100000 + index).
  std::function<int32_t(const std::string&)> script;
  // "text" of a ds operand -> its index in the debug string table (default: the program's own
  // table, debugStrings).
  std::function<int32_t(const std::string&)> debugString;
};

VMProgram VM_Assemble(const std::string& text, const VMAssemblerNames* names = nullptr);
// A new bytecode code unit over a copy of the bytes (its buffer owns the copy): code index
// `index`, declared arguments, locals and code flags as given, entry offset 0.
CCode* VM_NewUnit(const std::vector<uint8_t>& bytes, const char* name, int args, int locals,
                  uint32_t flags, int32_t index);
CCode* VM_NewUnit(const uint8_t* bytes, size_t size, const char* name, int args, int locals,
                  uint32_t flags, int32_t index);
// The disassembly of a byte block as text.
std::string VM_DisassembleText(const std::vector<uint8_t>& bytes);
