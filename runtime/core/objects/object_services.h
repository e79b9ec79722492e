// What values, conversions, errors and method values need of the object base, arrays, methods
// and the collector, gathered in one place for code that works on values without knowing the
// object classes: `Objects().createArray(...)`. They are plain functions over the runtime's object
// base, arrays and collector; the three an area above refines (the number conversion of structs,
// calls of callable values, new plain structs) go through Core_Hooks().
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"

struct ObjectServices {
  // ---- objects ----
  static int32_t objectKind(TdObjectBase* obj);
  static const char* className(TdObjectBase* obj);
  static void setClassName(TdObjectBase* obj, const char* name);
  // A new plain "Object" struct with the root prototype; out becomes its object value. Null,
  // reported, with out undefined, when there is no memory for it (as createMethod's false).
  static TdObjectBase* createStruct(RValue* out);
  // Own member store by name with an attribute word (copy rule and write barrier applied).
  static void setMember(TdObjectBase* obj, const char* name, const RValue* value, uint32_t flags);
  // The same by variable id (findVariableId).
  static void setMemberWithId(TdObjectBase* obj, int32_t variableId, const RValue* value, uint32_t flags);
  // Member read by name through own members and the prototype chain; false when absent
  // (out is left untouched). out receives a copy.
  static bool getMember(TdObjectBase* obj, const char* name, RValue* out);
  // Member access by variable id (own members, then the prototype chain for reads); the
  // runtime's write path: the caller holds the object on the root stack around the store.
  static bool getMemberById(TdObjectBase* obj, int32_t variableId, RValue* out);
  static void setMemberById(TdObjectBase* obj, int32_t variableId, const RValue* value);
  // The variable id of a name, created when new (variable names and ids).
  static int32_t findVariableId(const char* name);
  // The name of a method object (null when it has none).
  static const char* methodName(TdObjectBase* method);
  // The script language's number conversion of an object (a struct through its primitive).
  static double toNumber(TdObjectBase* obj);

  // ---- arrays ----
  // out = a new array value of length undefined elements (undefined, reported, when there is no
  // memory for it).
  static void createArray(RValue* out, int32_t length);
  // Element store into an array value (copy rule and write barrier applied).
  static void setElement(RValue* array, int32_t index, const RValue* value);
  static int32_t arrayLength(ArrayRecord* a);
  // Element read that honours accessor properties (no self); out receives a copy.
  static void readElement(ArrayRecord* a, int32_t index, RValue* out);
  // Address of the element storage (the hash key of an array value).
  static void* arrayItems(ArrayRecord* a);
  static bool arrayImmutable(ArrayRecord* a);

  // ---- methods ----
  // out = object value of a new method object over a script routine, bound to boundSelf
  // when given (write barrier applied).
  static bool createMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf);
  // Calls a callable value: 0 done, 1 not callable, 2 a script exception is unwinding.
  static int callValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
                       RValue* args);

  // ---- collector root stack ----
  static void pushRoot(TdObjectBase* obj);
  static void popRoot();
};

inline const ObjectServices& Objects() {
  static constexpr ObjectServices kObjects{};
  return kObjects;
}

// Keeps an object on the collector's root stack for a scope: the holder of a store.
class GCRootScope {
 public:
  explicit GCRootScope(TdObjectBase* obj) : m_on(obj != nullptr) {
    if (m_on) Objects().pushRoot(obj);
  }
  ~GCRootScope() {
    if (m_on) Objects().popRoot();
  }
  GCRootScope(const GCRootScope&) = delete;
  GCRootScope& operator=(const GCRootScope&) = delete;

 private:
  bool m_on;
};
