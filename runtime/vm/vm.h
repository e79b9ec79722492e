// The bytecode interpreter: runs code units that carry bytecode instead of a native routine
// (code sent by the debugger link, or a data file without compiled code).
//
// The shell's start-up plugs it in: the entries below fill the code floor's hooks (the bytecode
// runner of Code_Execute, the bytecode side of method calls, the release of prepared buffers,
// the error location of runtime errors) and the variables area's (the running self and static
// struct); VM_RegisterBuiltins follows the internal builtins; VM_Init runs once the command line
// is read.
//
// A run executes on a VM stack block of its own; calls between bytecode functions push frames on
// that stack instead of recursing. Nothing in the bytecode is trusted: branch targets, operands,
// stack entries and frames are checked, and a violation stops the run with an execution error
// (a runtime error, which a script try can catch).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/core/value.h"

class TConsole;
struct BytecodeErrorLocation;

// ---- start-up -----------------------------------------------------------------------------------
// Clears the breakpoints and takes the trace switch from the command line.
void VM_Init();
// The try/catch builtins (replacing the internal no-op entries) and `debug_get_callstack`.
void VM_RegisterBuiltins();

// ---- the hook entries -----------------------------------------------------------------------------
// Code_Hooks().runBytecode: runs a unit with the current argument context.
void VM_RunBytecode(CInstance* self, CInstance* other, CCode* unit, RValue* result, int32_t argument);
// Code_Hooks().vmExecute: runs a bytecode method over its locals and arguments.
void VM_ExecuteMethod(CInstance* self, CInstance* other, RValue* result, CCode* code,
                      TdObjectBase* locals, int argc, RValue* args, RValue* argumentsObject);
// Code_Hooks().bytecodeLocation: where the running unit is (false when none runs).
bool VM_ErrorLocation(BytecodeErrorLocation* out);
// Code_Hooks().vmReleaseBuffer: releases the prepared arrays when this buffer owns them.
void VM_FreeHandlers(VMBuffer* buffer);
// Variables_Hooks().currentSelf / currentStaticStruct: the running unit's self and static struct.
CInstance* VM_CurrentSelf();
TdObjectBase* VM_CurrentStaticStruct();

// Runs a bytecode code unit to its end. result (may be null) receives the value left on top of
// the stack; locals is an existing locals object or null to make one; args are the caller's argc
// values (changes made through `argument` writes are copied back to them).
void VM_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result,
                TdObjectBase* locals, int argc, RValue* args);

// Limits the branches, calls and resumptions at exception handlers a run may make (-1: no limit);
// spent across runs until set again. A run that spends the last one stops with "VM :: the
// instruction budget is spent"; a handler that catches it spends another, so it leaves the run.
void VM_SetInstructionBudget(int64_t transfers);

// `debug_get_callstack`(optional maxFrames): the native stack-trace chain as "name:line" texts,
// innermost first, with a last element real 0.
void F_DebugGetCallstack(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---- disassembler and source lines ---------------------------------------------------------------
// One line per instruction: "[addr] offset : bytes   mnemonic.suffixes   operand".
void VM_DisassembleCode(const char* name, VMBuffer* buffer, TConsole* console);
// Returns the offset of the next instruction (past the end of the bytes: length).
int32_t VM_DisassembleInstruction(const char* name, const uint8_t* bytes, int32_t length,
                                  int32_t offset, TConsole* console);

// The pair {code offset, character position} of the line table in force at a code offset; null
// when the table is missing, empty, or starts after the offset.
const int32_t* VM_FindLineTable(const VMBuffer* lineTable, int32_t offset);
// The source line of a pair's character position (-1 when unknown); *outName receives a fresh
// memory-manager copy of the script name in force there when asked and known.
int32_t VM_GetLineNumber(const int32_t* pair, const char* sourceText, char** outName);
// The text of that source line (at most 255 bytes), in a buffer the next call overwrites;
// "<unknown source line>" for a null pair.
const char* VM_GetSourceLineText(const int32_t* pair, const char* sourceText);

// What the debugger reads of the running bytecode function: its code, position, self, other,
// locals and arguments. False when no bytecode runs.
struct VMDebugFrame {
  CCode* code;
  int32_t pc;
  CInstance* self;
  CInstance* other;
  TdObjectBase* locals;
  int32_t argc;
  const RValue* args;
};
bool VM_CurrentDebugFrame(VMDebugFrame* out);
// The callers of the running function, innermost first: the calls made inside each run (at most
// 100 per run, newest first; a frame header whose guard word is wrong ends that run's walk),
// then the run that started it at the position it is waiting in, and so on outward. The
// positions are where each caller resumes. Empty when no bytecode runs.
std::vector<VMDebugFrame> VM_DebugCallers();
// Runs debugger-supplied code (a watch or a breakpoint condition) to its end with execution
// errors kept quiet and the step mode off; the running function, the step mode and the error
// switches are as before afterwards. False when the run raised an error, or spent its budget:
// at most `transfers` branches, calls and resumptions (-1: no limit of its own), and never more
// than an enclosing budget has left, which is charged for what the run spent. *spent (may be
// null) receives the transfers it made.
bool VM_RunDebug(CCode* code, CInstance* self, CInstance* other, TdObjectBase* locals, RValue* result,
                 int64_t transfers, int64_t* spent = nullptr);
// The same under bounds of time and memory as well: at most `microseconds` of the interpreter's
// clock (VMHooks::timeMicroseconds) from its start, checked every kVMDebugClockCadence transfers,
// before every call (of a builtin, a script, a method value or an extension function: once the
// time has passed no call starts, so at most the one in progress runs past it) and at every MiB
// asked of the memory manager (it has passed once the clock reads later than
// start + microseconds), and at most `bytes` asked of the memory manager by this thread
// (counted by the allocation meter). An allocation that would pass the bytes is refused before
// it is granted, and so is every allocation once the time is found spent: the builtin that
// asked fails as it does without memory, and the run stops at its next transfer. A run in which
// an allocation was refused has failed, however its code went on. -1 / UINT64_MAX: no bound of
// its own; a run inside another bounded one never gets past what the enclosing one has left.
// A failed run's result is released. While debugger code runs, the interpreter neither serves
// the debugger link nor stops for a step or a pause request: those are for the game's code, and
// wait for it.
constexpr int32_t kVMDebugClockCadence = 64;  // transfers between two reads of the clock (without a call)
struct VMDebugBounds {
  int64_t transfers = -1;
  int64_t microseconds = -1;
  uint64_t bytes = UINT64_MAX;
  // What the run makes in the runtime's tables (runtime/core/metering/metered_creations.h) goes when it
  // ends even when it is answered (as it always does when it fails), but for what the game
  // names: for a run made for its answer alone.
  bool takeBackCreations = false;
};
struct VMDebugSpent {
  int64_t transfers = 0;
  uint64_t bytes = 0;
  bool outOfTime = false;    // stopped by its time bound
  bool outOfMemory = false;  // stopped by its memory bound
};
bool VM_RunDebugBounded(CCode* code, CInstance* self, CInstance* other, TdObjectBase* locals, RValue* result,
                        const VMDebugBounds& bounds, VMDebugSpent* spent);

// ---- breakpoints --------------------------------------------------------------------------------
// 256 entries the debugger link fills; a breakpoint is the word 0xffff0000 written over an
// instruction, executed by the debug loop.
struct VMBreakpoint {
  uint32_t savedWord;
  uint32_t* address;  // null: free
  int32_t conditionLength;
  const void* condition;  // the condition's bytecode message, or null
};
constexpr int kVMBreakpointCount = 256;
void Breakpoint_ResetAll();
// Records the instruction at address and patches the breakpoint word over it unless
// breakpoints are suspended (false when the table is full). An address already in the table
// keeps its entry and first saved word.
bool Breakpoint_Add(uint32_t* address, const void* condition, int32_t conditionLength);
// Writes the breakpoint word at every entry (not while suspended) / puts every saved word back
// (last entry first), so the code is as loaded while the debugger reads or patches it.
void Breakpoint_ArmAll();
void Breakpoint_RestoreAll();
// The kVMBreakpointCount entries.
const VMBreakpoint* Breakpoint_Table();
bool Breakpoint_Suspended();
void Breakpoint_Remove(uint32_t* address);
// Whether breakpoint words are written back after the covered instruction ran.
void Breakpoint_SetSuspended(bool suspended);
