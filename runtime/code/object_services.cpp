// Default object services: what the runtime core does before the object areas install theirs.
#include "runtime/code/object_services.h"

namespace {
// The argument is not read, so a null object gets the same answer as a real one.
int32_t DefObjectKind(TdObjectBase*) { return OBJECT_KIND_STRUCT; }
const char* DefClassName(TdObjectBase*) { return ""; }
void DefSetClassName(TdObjectBase*, const char*) {}
// Clears out as well as returning null, so a caller that ignores the return value still finds
// undefined there, not a stale value.
TdObjectBase* DefCreateStruct(RValue* out) {
  out->SetUndefined();
  return nullptr;
}
void DefSetMember(TdObjectBase*, const char*, const RValue*, uint32_t) {}
// False means not found, and out is left as it was, unlike DefReadElement, which writes undefined.
// A caller must test the result before reading out.
bool DefGetMember(TdObjectBase*, const char*, RValue*) { return false; }
bool DefGetMemberById(TdObjectBase*, int32_t, RValue*) { return false; }
void DefSetMemberById(TdObjectBase*, int32_t, const RValue*) {}
int32_t DefFindVariableId(const char*) { return -1; }
TdObjectBase* DefCreatePrototypeStruct(const char*) { return nullptr; }
const char* DefMethodName(TdObjectBase*) { return nullptr; }
double DefToNumber(TdObjectBase*) { return 0.0; }
void DefCreateArray(RValue* out, int32_t) { out->SetUndefined(); }
void DefSetElement(RValue*, int32_t, const RValue*) {}
int32_t DefArrayLength(ArrayRecord*) { return 0; }
void DefReadElement(ArrayRecord*, int32_t, RValue* out) { out->SetUndefined(); }
void* DefArrayItems(ArrayRecord*) { return nullptr; }
bool DefArrayImmutable(ArrayRecord*) { return false; }
void DefCreateMethod(RValue* out, TScriptRoutine, TdObjectBase*) { out->SetUndefined(); }
// Returns 1 with nothing called and the result slot unwritten.
int DefCallValue(CInstance*, CInstance*, RValue*, RValue*, int, RValue*) { return 1; }
void DefPushRoot(TdObjectBase*) {}
void DefPopRoot() {}

// The entries are matched to the fields by position, so they must follow the declaration order of
// ObjectServices. DefClassName and DefMethodName share one signature, so swapping those two would
// still compile.
const ObjectServices kDefaults = {
    DefObjectKind, DefClassName,  DefSetClassName, DefCreateStruct,  DefSetMember,
    DefGetMember,  DefGetMemberById, DefSetMemberById, DefFindVariableId,
    DefCreatePrototypeStruct, DefMethodName, DefToNumber,   DefCreateArray,  DefSetElement,    DefArrayLength,
    DefReadElement, DefArrayItems, DefArrayImmutable, DefCreateMethod, DefCallValue,
    DefPushRoot,   DefPopRoot,
};
ObjectServices g_services = kDefaults;

// T is deduced from both arguments, so a slot paired with a default of another signature does not
// compile.
template <typename T>
void Fill(T& slot, T def) {
  if (slot == nullptr) slot = def;
}
}  // namespace

// The whole table is replaced before the gaps are filled. An operation left null therefore goes
// back to its default, not to what an earlier install put there: installing A with getMember and
// then B without it leaves DefGetMember.
void ObjectServices_Install(const ObjectServices& services) {
  g_services = services;
  // Operations an area leaves out keep their safe defaults.
  Fill(g_services.objectKind, kDefaults.objectKind);
  Fill(g_services.className, kDefaults.className);
  Fill(g_services.setClassName, kDefaults.setClassName);
  Fill(g_services.createStruct, kDefaults.createStruct);
  Fill(g_services.setMember, kDefaults.setMember);
  Fill(g_services.getMember, kDefaults.getMember);
  Fill(g_services.getMemberById, kDefaults.getMemberById);
  Fill(g_services.setMemberById, kDefaults.setMemberById);
  Fill(g_services.findVariableId, kDefaults.findVariableId);
  Fill(g_services.createPrototypeStruct, kDefaults.createPrototypeStruct);
  Fill(g_services.methodName, kDefaults.methodName);
  Fill(g_services.toNumber, kDefaults.toNumber);
  Fill(g_services.createArray, kDefaults.createArray);
  Fill(g_services.setElement, kDefaults.setElement);
  Fill(g_services.arrayLength, kDefaults.arrayLength);
  Fill(g_services.readElement, kDefaults.readElement);
  Fill(g_services.arrayItems, kDefaults.arrayItems);
  Fill(g_services.arrayImmutable, kDefaults.arrayImmutable);
  Fill(g_services.createMethod, kDefaults.createMethod);
  Fill(g_services.callValue, kDefaults.callValue);
  Fill(g_services.pushRoot, kDefaults.pushRoot);
  // A field added to ObjectServices needs its own Fill here, or an area that omits it leaves a
  // null pointer to be called.
  Fill(g_services.popRoot, kDefaults.popRoot);
}

void ObjectServices_Reset() { g_services = kDefaults; }
// The reference is to the live table, so a holder sees later installs, while a function pointer
// copied out of it does not.
const ObjectServices& Objects() { return g_services; }
