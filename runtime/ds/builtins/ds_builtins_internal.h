// What the data-structure builtin files share: argument checks against the tables, result
// shaping and each kind's table of builtins. Only the ds_*_builtins.cpp files include this.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds.h"

// Each kind's builtins in registration order.
BuiltinTable DS_StackBuiltins();
BuiltinTable DS_QueueBuiltins();
BuiltinTable DS_ListBuiltins();
BuiltinTable DS_MapBuiltins();
BuiltinTable DS_SecureMapBuiltins();  // registered right after the map builtins
BuiltinTable DS_PriorityBuiltins();
BuiltinTable DS_GridBuiltins();

// Argument i as a structure of the kind: an index outside the table or naming an empty slot
// raises the invalid-reference error. Null when the error returned instead of ending the call.
void* DS_ArgStructure(RValue* args, int i, int32_t dsKind);
template <typename T>
T* DS_Arg(RValue* args, int i, int32_t dsKind) {
  return static_cast<T*>(DS_ArgStructure(args, i, dsKind));
}
// Argument i as an index for a destroy builtin: only the range is checked (an empty slot is
// accepted). -1 when the error returned instead of ending the call.
int32_t DS_ArgDestroyIndex(RValue* args, int i, int32_t dsKind);

// result = a reference to slot `index` of the kind.
void DS_SetRefResult(RValue& result, int32_t index, int32_t dsKind);
// result = a copy of a value held by a structure, with the nesting marks (the kind word's top
// byte) cleared.
void DS_SetCopyResult(RValue& result, const RValue& held);
// result = a string of a memory-manager text, which is freed (null gives the empty string).
void DS_SetTextResult(RValue& result, char* text);
// The legacy flag of the read builtins: a third argument whose int32 is above 0.
bool DS_ArgLegacy(int argc, RValue* args);
