// The internal builtins: the builtins the compiler lowers keywords and constructs into (names
// wrapped in "@@" so no script can name them), the test-harness builtins, the default text form
// of structs and the conversion of structs to JSON.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

struct json_object;

// Registers the table of internal builtins in its order.
void Internal_RegisterBuiltins();

void Struct_DefaultToString(RValue& result, TdObjectBase* self);
// The same as a builtin-style routine (the "toString" member of the root prototypes).
void Struct_DefaultToStringRoutine(RValue& result, CInstance* self, CInstance* other, int argc,
                                   RValue* args);

// A json-c object of the struct's members and its prototypes' (nearest definition wins). Its
// member names point into the variable name table: release it before the tables are reset.
json_object* Struct_ToJsonObject(TdObjectBase* st);
// Member values are converted by the data structures' JSON value writer
// (Code_Hooks().jsonValueWriter, which calls back into Struct_ToJsonObject for nested structs);
// without one, by a writer for numbers, strings, bools, undefined/null, arrays and structs.

// The members Struct_ToJsonObject writes, in its order and with its choice of which, handed to a
// writer of another form (the data structures' JSON text writer). Nothing for a null struct or
// one nested past the depth limit (an empty object).
class StructJsonSink {
 public:
  // Whether a member of that name was written already (asked of prototypes' members only).
  virtual bool Has(const char* name) = 0;
  // Writes a member: the name lives in the variable name table, the value (a property's read)
  // only for the call. False ends the walk (the writer failed). May throw, as a getter may.
  virtual bool Member(const char* name, const RValue& value) = 0;

 protected:
  ~StructJsonSink() = default;
};
void Struct_WriteJsonMembers(TdObjectBase* st, StructJsonSink& sink);

void F_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Other(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Global(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TypeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Delete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExceptionUnhandledHandler(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
