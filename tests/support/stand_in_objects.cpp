/*
 * Keeps script objects and arrays as ordinary C++ records in process-wide lists and gives the
 * runtime a table of functions that work on them. The object and array pointers the runtime holds
 * are these records' addresses under another type, cast back on entry, so only pointers made here
 * may be passed in. Install comes before runtime code that is to use this model. Reset destroys
 * the records, so no pointer, value or variable id from before it may be used afterwards.
 */
#include "tests/support/stand_in_objects.h"

// RValue is a plain record; the containers here copy it bitwise on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-copy"

#include <map>
#include <memory>
#include <vector>

#include "runtime/core/convert.h"

namespace standin {
namespace {

// One record serves structs, instances and method values. Kind 3 marks a method, and script,
// native and boundSelf are read only for that kind.
struct Obj {
  int32_t kind = 0;
  std::string className;
  std::map<std::string, RValue> members;
  TScriptRoutine script = nullptr;
  TRoutine native = nullptr;
  TdObjectBase* boundSelf = nullptr;
  std::string name;
  // Tells an unnamed method from one named "": MethodName returns null for the first and an empty
  // string for the second.
  bool hasName = false;
};
struct Arr {
  std::vector<RValue> items;
  bool immutable = false;
};

// Held by pointer so that a record keeps its address when the list grows; the runtime holds that
// address.
std::vector<std::unique_ptr<Obj>> g_objs;
std::vector<std::unique_ptr<Arr>> g_arrs;
// A name's index is its variable id, so entries must not be removed or reordered before Reset.
std::vector<std::string> g_names;
int g_rootDepth = 0;
int g_maxRootDepth = 0;

Obj* O(TdObjectBase* p) { return reinterpret_cast<Obj*>(p); }
Arr* A(ArrayRecord* p) { return reinterpret_cast<Arr*>(p); }
TdObjectBase* B(Obj* o) { return reinterpret_cast<TdObjectBase*>(o); }

RValue Undef() {
  RValue v;
  v.ConstructUndefined();
  return v;
}
void Store(RValue& slot, const RValue* v) { RValue::Assign(slot, *v); }

// Repeated names share an id: after a Reset, asking for "x", "y", "x" gives 0, 1, 0.
int32_t IdOf(const char* name) {
  for (size_t i = 0; i < g_names.size(); ++i)
    if (g_names[i] == name) return int32_t(i);
  g_names.emplace_back(name);
  return int32_t(g_names.size() - 1);
}

int32_t ObjectKind(TdObjectBase* o) { return O(o)->kind; }
const char* ClassName(TdObjectBase* o) { return O(o)->className.c_str(); }
void SetClassName(TdObjectBase* o, const char* n) { O(o)->className = n; }
TdObjectBase* CreateStruct(RValue* out) { return NewObject(0, out, "Object"); }
void SetMemberImpl(TdObjectBase* o, const char* name, const RValue* v, uint32_t flags) {
  auto it = O(o)->members.find(name);
  // A new member starts as a constructed undefined value, so that Store assigns over a valid slot.
  if (it == O(o)->members.end()) it = O(o)->members.emplace(name, Undef()).first;
  Store(it->second, v);
  // Set after the store, so the caller's flags hold whatever the assignment left there.
  it->second.flags = flags;
}
bool GetMember(TdObjectBase* o, const char* name, RValue* out) {
  auto it = O(o)->members.find(name);
  if (it == O(o)->members.end()) return false;
  RValue::Assign(*out, it->second);
  return true;
}
bool GetById(TdObjectBase* o, int32_t id, RValue* out) {
  if (id < 0 || size_t(id) >= g_names.size()) return false;
  return GetMember(o, g_names[size_t(id)].c_str(), out);
}
void SetById(TdObjectBase* o, int32_t id, const RValue* v) {
  if (id < 0 || size_t(id) >= g_names.size()) return;
  SetMemberImpl(o, g_names[size_t(id)].c_str(), v, 0);
}
int32_t FindVariableId(const char* name) { return IdOf(name); }
TdObjectBase* CreatePrototypeStruct(const char* className) {
  return NewObject(0, nullptr, className);
}
const char* MethodName(TdObjectBase* o) { return O(o)->hasName ? O(o)->name.c_str() : nullptr; }
double ToNumber(TdObjectBase*) { return 0.0; }

void CreateArray(RValue* out, int32_t n) { NewArray(out, n); }
// Writing past the end grows the array: with 2 items, index 4 makes it 5 long, and items 2 and 3
// are undefined. A negative index is ignored.
void SetElement(RValue* a, int32_t i, const RValue* v) {
  Arr* arr = A(a->pArray);
  if (!arr || i < 0) return;
  if (size_t(i) >= arr->items.size()) arr->items.resize(size_t(i) + 1, Undef());
  Store(arr->items[size_t(i)], v);
}
int32_t ArrayLength(ArrayRecord* a) { return int32_t(A(a)->items.size()); }
// The index is not checked here: it must be at least 0 and below ArrayLength.
void ReadElement(ArrayRecord* a, int32_t i, RValue* out) { RValue::Assign(*out, A(a)->items[size_t(i)]); }
// The pointer holds only until SetElement grows the array, which may move the items.
void* ArrayItems(ArrayRecord* a) { return A(a)->items.data(); }
bool ArrayImmutable(ArrayRecord* a) { return A(a)->immutable; }

void CreateMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf) {
  NewScriptMethod(out, routine, boundSelf);
}
// Returns 1 when the value is no method, else 0. A method with neither routine also gives 0 and
// leaves the result untouched.
int CallValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
              RValue* args) {
  if (value->Kind() != VALUE_OBJECT || !value->pObj || O(value->pObj)->kind != 3) return 1;
  Obj* m = O(value->pObj);
  if (m->boundSelf) self = reinterpret_cast<CInstance*>(m->boundSelf);
  if (m->script) {
    // A script routine takes a list of pointers, a native one the argument array itself. The
    // pointers lead to the caller's own arguments, and the list lasts only for the call.
    std::vector<RValue*> ptrs;
    for (int i = 0; i < argc; ++i) ptrs.push_back(&args[i]);
    m->script(self, other, *result, argc, ptrs.data());
  } else if (m->native) {
    m->native(*result, self, other, argc, args);
  }
  return 0;
}
// Only the depth is counted: records live until Reset, so nothing needs a root to stay alive.
void PushRoot(TdObjectBase*) {
  ++g_rootDepth;
  if (g_rootDepth > g_maxRootDepth) g_maxRootDepth = g_rootDepth;
}
void PopRoot() { --g_rootDepth; }

}  // namespace

void Install() {
  ObjectServices s{};
  s.objectKind = ObjectKind;
  s.className = ClassName;
  s.setClassName = SetClassName;
  s.createStruct = CreateStruct;
  s.setMember = SetMemberImpl;
  s.getMember = GetMember;
  s.getMemberById = GetById;
  s.setMemberById = SetById;
  s.findVariableId = FindVariableId;
  s.createPrototypeStruct = CreatePrototypeStruct;
  s.methodName = MethodName;
  s.toNumber = ToNumber;
  s.createArray = CreateArray;
  s.setElement = SetElement;
  s.arrayLength = ArrayLength;
  s.readElement = ReadElement;
  s.arrayItems = ArrayItems;
  s.arrayImmutable = ArrayImmutable;
  s.createMethod = CreateMethod;
  s.callValue = CallValue;
  s.pushRoot = PushRoot;
  s.popRoot = PopRoot;
  ObjectServices_Install(s);
}

void Reset() {
  // Values are released while both lists are still whole, since a member or item may refer to
  // another record.
  for (auto& o : g_objs)
    for (auto& kv : o->members) RValue::FreeIfOwning(kv.second);
  for (auto& a : g_arrs)
    for (auto& v : a->items) RValue::FreeIfOwning(v);
  g_objs.clear();
  g_arrs.clear();
  g_names.clear();
  g_rootDepth = 0;
  g_maxRootDepth = 0;
  ObjectServices_Reset();
}

TdObjectBase* NewObject(int32_t kind, RValue* out, const char* className) {
  g_objs.push_back(std::make_unique<Obj>());
  Obj* o = g_objs.back().get();
  o->kind = kind;
  o->className = className ? className : "";
  if (out) {
    out->SetUndefined();
    out->ConstructFromObject(B(o));
    out->flags = 0;
  }
  return B(o);
}

// Needs a non-null out, because the new record is reached through it.
void NewScriptMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf, const char* name) {
  NewObject(3, out);
  Obj* m = O(out->pObj);
  m->script = routine;
  m->boundSelf = boundSelf;
  if (name) {
    m->name = name;
    m->hasName = true;
  }
}

void NewNativeMethod(RValue* out, TRoutine routine, const char* name) {
  NewObject(3, out);
  Obj* m = O(out->pObj);
  m->native = routine;
  if (name) {
    m->name = name;
    m->hasName = true;
  }
}

void NewArray(RValue* out, int n) {
  g_arrs.push_back(std::make_unique<Arr>());
  Arr* a = g_arrs.back().get();
  // A negative length gives an empty array rather than a huge unsigned size.
  a->items.resize(size_t(n > 0 ? n : 0), Undef());
  out->SetUndefined();
  out->pArray = reinterpret_cast<ArrayRecord*>(a);
  out->flags = 0;
  out->kind = VALUE_ARRAY;
}

void SetImmutable(ArrayRecord* a, bool on) { A(a)->immutable = on; }

std::string MemberText(TdObjectBase* obj, const char* name) {
  RValue v = Undef();
  // Sets a missing member apart from one that is present but holds undefined.
  std::string s = "<absent>";
  if (GetMember(obj, name, &v)) {
    TextBuilder tb;
    tb.AppendValue(&v);
    s = tb.Text();
    tb.Free();
  }
  RValue::FreeIfOwning(v);
  return s;
}

void SetMember(TdObjectBase* obj, const char* name, const RValue& v) { SetMemberImpl(obj, name, &v, 0); }
int32_t VariableId(const char* name) { return IdOf(name); }
int RootDepth() { return g_rootDepth; }
int MaxRootDepth() { return g_maxRootDepth; }
// Also null for a native method, as well as for a value that is no method.
TScriptRoutine MethodRoutine(const RValue& v) {
  return (v.Kind() == VALUE_OBJECT && v.pObj && O(v.pObj)->kind == 3) ? O(v.pObj)->script : nullptr;
}
TdObjectBase* MethodBoundSelf(const RValue& v) {
  return (v.Kind() == VALUE_OBJECT && v.pObj && O(v.pObj)->kind == 3) ? O(v.pObj)->boundSelf : nullptr;
}

}  // namespace standin
