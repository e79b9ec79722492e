// Binding the extension packages' functions to their libraries, and running the files'
// initialisation and finalisation functions.
//
// Right after the EXTN chunk is read, Extension_BindFunctions defines every function of every
// library file (DLL_Define) and records it in three tables indexed by extension function id:
// its kind (0 bound, -1 not), its library function index and its record; a library that
// exports TdExtensionInitialise is handed the runner interface table. Files whose name ends in
// ".bdl..." are script files (their functions are game scripts), and packages tagged "Tandem"
// are the maker's own: neither is bound. At each game start Extension_Initialize runs every
// file's initialisation function (a script "bdl_Script_<name>" when there is one, else the
// package's function of that name), at each game end Extension_RunFinalFunctions the
// finalisation functions.
//
// Game code calls an extension function by code index id + 500000 (Extension_CallFunction); the
// builtin lookup finds ids by name (Extension_FindFunctionId).
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class CInstance;
class CExtensionFunction;

// The initialisation export's C++ name: void TdExtensionInitialise(const TdRunnerInterface*,
// unsigned long).
constexpr const char* kExtensionInitialiseExport = "_Z21TdExtensionInitialisePK17TdRunnerInterfacem";

void Extension_BindFunctions();
// False when an initialisation function could not be found or failed (the runtime error is
// raised and the start is abandoned).
bool Extension_Initialize();
bool Extension_RunFinalFunctions();
// True when the id names a bound library function and its call was made; false (the result
// untouched) otherwise.
bool Extension_CallFunction(CInstance* self, CInstance* other, int32_t id, int32_t argc, RValue* args,
                            RValue* result);
// The id of the first function of that name over the packages in order; -1 when none.
int32_t Extension_FindFunctionId(const char* name);

// The tables as bound (tests): the highest id bound (0 when none), and per id the kind (0 bound,
// -1 not), the library function index and the record.
int32_t Extension_MaxFunctionId();
int32_t Extension_FunctionKind(int32_t id);
int32_t Extension_FunctionDllIndex(int32_t id);
CExtensionFunction* Extension_FunctionRecord(int32_t id);
// Forgets the tables (the next game, tests).
void Extension_ResetBinding();
