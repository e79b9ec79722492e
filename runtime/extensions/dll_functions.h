// Native functions of shared libraries, defined by name and called with the engine's values: the
// functions of extension packages (bound at start-up) and those game code defines itself with
// external_define. A definition loads the library, finds the exported function and records it in
// the function table, whose index is the handle callers keep; the table only grows while a game
// runs, and the next game of the process starts with an empty one.
//
// Libraries are loaded only from the game's own folder (the bundle area): a library is named by
// its file name alone, and a name holding a '/' or '\', or "..", is refused. Nothing is looked
// for in the writable save area or along the system's library path. When the name itself does
// not load, the part before its first '.' is tried as "<name>.so", "lib<name>.so" and the
// architecture-suffixed forms, in the same folder.
//
// An export is found under one of three name forms, tried in order:
//   0 the plain (C) name;
//   1 the decorated name "_<name>@<n>", n the bytes of the arguments (8 a number, 4 a text);
//   2 the C++ name of a function with the builtin routine signature
//     void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args).
// Every function is called with the platform's one native convention.
//
// Calls convert each argument to the native type the definition declared (a double for a number,
// a pointer to NUL-terminated UTF-8 for a text) and the native result back; the call itself goes
// through libffi, so every shape of up to 16 arguments is called as declared.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class CInstance;

constexpr int32_t kDllMaxArguments = 16;
// Definitions with more arguments than this pass numbers only.
constexpr int32_t kDllMaxMixedArguments = 4;

enum : int32_t { kDllCallPlain = 0, kDllCallDecorated = 1, kDllCallBuiltin = 2 };

struct DllCallShape;  // the prepared libffi call of a record (dll_calls.cpp)

struct DLL_RFunction {
  SW_ENGINE_ALLOC
  ~DLL_RFunction();
  // Drops the prepared call (the argument kinds changed).
  void ForgetShape();

  std::string path;         // the library's path as DLL_Load resolved it
  void* module = nullptr;   // null once the library has been freed
  std::string name;         // the function name given to DLL_Define
  void* address = nullptr;  // the export
  int32_t callKind = 0;     // which name form was found
  int32_t argCount = 0;
  int32_t argIsText[kDllMaxArguments] = {};
  int32_t returnsText = 0;
  DllCallShape* shape = nullptr;  // made at the first call, dropped when the kinds change
};

// What the runner decides about native calls (the shell sets it from the command line).
struct DllSettings {
  bool externalCallsDisabled = false;  // -ext: plain and decorated exports are not called
};
DllSettings& DLL_Settings();

// The index of the defined function, or -1 with a console line saying why.
int32_t DLL_Define(const char* file, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* argIsText, int32_t returnsText);
// The library, loaded or (with `reuse`) found among the libraries loaded for definitions, which
// keep one reference per path until DLL_Free; null with a console line. The resolved path goes to
// `resolved` (at most `size` bytes) when given. The function name is used only in the failure
// message. A file replaced while its library stays loaded (under another path of the table, or
// kept by the system) is refused, the line naming where it is still held, and its name is not
// retried under the other name forms.
void* DLL_Load(const char* file, const char* function, bool reuse, char* resolved, size_t size);
// The export under the first name form found (its form in *callKind); null when none, with a
// console line when `argIsText` is given.
void* DLL_FindFunction(void* module, const char* path, const char* function, int32_t* callKind, int32_t argCount,
                       const int32_t* argIsText);
// Unloads the library the functions defined from `path` (as resolved) came from; their records
// stay, without a module, and calling them does nothing until a definition of the same function
// gives its record the library then loaded (the file may hold another build by then; while the
// old build stays loaded elsewhere, that definition fails).
void DLL_Free(const char* path);
// external_free's form: the name as a library's definitions resolved it, or a library file name
// of the game's folder.
void DLL_FreeNamed(const char* name);
// The record at the index, or null.
DLL_RFunction* DLL_GetFunction(int32_t index);
int32_t DLL_FunctionCount();
// How many definitions the function table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void DLL_ReportTables(MeteredTables& tables);
// Forgets every definition and unloads their libraries (a game's unload, and tests).
void DLL_Reset();

// Why a library file cannot be loaded, from its header: the empty text when nothing wrong was
// found.
std::string DLL_InspectFile(const char* path);
// The name of an ELF machine code ("x64/AMD64", ...), "Unknown" for others.
const char* DLL_MachineName(uint32_t machine);

// The result is set to the real 0, then the function is called when the index names a record with
// a module and the argument count matches its definition (a builtin-signature export takes any
// count).
void DLL_Call(CInstance* self, CInstance* other, int32_t index, int32_t argc, RValue* args, RValue* result);

// options.ini's pre-graphics hook: the first of the files (full paths the options reader chose
// in the program's folder) that exists is loaded and its `function` called with the one text
// argument. No record is added and the library stays loaded. False when no file existed
// ("Failed to initialized extension, tried files: ..." on the debug console).
bool Extension_PreGraphicsInit(const std::vector<std::string>& files, const char* function, const char* argument);
