#include "tests/language/lang_fixture.h"

#include <cstring>
#include <memory>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/code/object_services.h"
#include "runtime/core/convert.h"
#include "runtime/language/language.h"

namespace {
// Stand-in arrays: a vector of values behind the ArrayRecord pointer, freed when the test ends.
struct TestArray {
  std::vector<RValue> items;
  ~TestArray() {
    for (RValue& v : items) RValue::FreeIfOwning(v);
  }
};
std::vector<std::unique_ptr<TestArray>> g_arrays;
TestArray* AsTest(ArrayRecord* a) { return reinterpret_cast<TestArray*>(a); }

void CreateArray(RValue* out, int32_t length) {
  auto a = std::make_unique<TestArray>();
  a->items.resize(size_t(length));
  for (RValue& v : a->items) v.ConstructUndefined();
  RValue::FreeIfOwning(*out);
  out->pArray = reinterpret_cast<ArrayRecord*>(a.get());
  out->flags = 0;
  out->kind = VALUE_ARRAY;
  g_arrays.push_back(std::move(a));
}
void SetElementImpl(RValue* array, int32_t index, const RValue* value) {
  TestArray* a = AsTest(array->pArray);
  if (index >= int32_t(a->items.size())) {
    size_t old = a->items.size();
    a->items.resize(size_t(index) + 1);
    for (size_t i = old; i < a->items.size(); ++i) a->items[i].ConstructFromDouble(0);
  }
  a->items[size_t(index)] = *value;
}
int32_t ArrayLength(ArrayRecord* a) { return a ? int32_t(AsTest(a)->items.size()) : 0; }
void ReadElement(ArrayRecord* a, int32_t index, RValue* out) { *out = AsTest(a)->items[size_t(index)]; }
void* ArrayItems(ArrayRecord* a) { return AsTest(a)->items.data(); }

// The recording callable: an object value over this marker.
char g_methodMarker;
TdObjectBase* MethodObject() { return reinterpret_cast<TdObjectBase*>(&g_methodMarker); }
std::vector<std::pair<std::string, double>> g_callLog;

int32_t ObjectKind(TdObjectBase* o) {
  return o == MethodObject() ? OBJECT_KIND_METHOD : OBJECT_KIND_STRUCT;
}
int CallValue(CInstance*, CInstance*, RValue* result, RValue* value, int argc, RValue* args) {
  if (value->Kind() != VALUE_OBJECT || value->pObj != MethodObject()) return 1;
  g_callLog.emplace_back(argc > 0 ? RValue::GetString(args[0]) : "", argc > 1 ? args[1].val : -1);
  result->SetUndefined();
  return 0;
}

bool g_registered = false;
}  // namespace

Val::Val(const char* s) { RValue::InitString(v, s); }
Val::Val(const std::string& s) {
  v.ConstructUndefined();
  SharedString* rec = SharedString::Create(s.data(), s.size());
  v.pString = rec;
  v.flags = 0;
  v.kind = VALUE_STRING;
}
Val Val::Bool(bool b) {
  Val r;
  r.v.ConstructFromBool(b);
  return r;
}
Val Val::Int64(int64_t x) {
  Val r;
  r.v.ConstructFromInt64(x);
  return r;
}
Val Val::Raw(const RValue& raw) {
  Val r;
  r.v = raw;
  return r;
}
Val Val::Array(std::initializer_list<Val> elements) {
  Val r;
  CreateArray(&r.v, int32_t(elements.size()));
  int32_t i = 0;
  for (const Val& e : elements) SetElementImpl(&r.v, i++, &e.v);
  return r;
}
std::string Val::Str() const {
  EXPECT_EQ(v.Kind(), VALUE_STRING);
  if (v.Kind() != VALUE_STRING || !v.pString || !v.pString->text) return "";
  return std::string(v.pString->text, size_t(v.pString->Length()));
}
void Val::SetElement(int32_t index, const Val& value) { SetElementImpl(&v, index, &value.v); }
std::vector<Val> Val::Elements() const {
  std::vector<Val> out;
  EXPECT_EQ(v.Kind(), VALUE_ARRAY);
  if (v.Kind() != VALUE_ARRAY) return out;
  for (RValue& e : AsTest(v.pArray)->items) out.push_back(Val::Raw(e));
  return out;
}

void LangTest::SetUp() {
  if (!g_registered) {
    Language_RegisterBuiltins();
    g_registered = true;
  }
  ObjectServices s{};
  s.objectKind = ObjectKind;
  s.createArray = CreateArray;
  s.setElement = SetElementImpl;
  s.arrayLength = ArrayLength;
  s.readElement = ReadElement;
  s.arrayItems = ArrayItems;
  s.callValue = CallValue;
  ObjectServices_Install(s);
  g_callLog.clear();
}

void LangTest::TearDown() {
  ObjectServices_Reset();
  g_arrays.clear();
  Nursery_Reset();
}

Val LangTest::Call(const char* name, std::vector<Val> args) {
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  Val result;
  if (id < 0) return result;
  std::vector<RValue*> argv;
  for (Val& a : args) argv.push_back(&a.v);
  Code_CallBuiltin(nullptr, nullptr, &result.v, int(argv.size()), id, argv.data());
  return result;
}

std::string LangTest::ErrorOf(const char* name, std::vector<Val> args) {
  try {
    Call(name, std::move(args));
  } catch (const TdBDLException&) {
    return Error_LastReport();
  }
  return "";
}

std::string LangTest::Text(const char* name, std::vector<Val> args) {
  return Call(name, std::move(args)).Str();
}

std::vector<std::string> LangTest::Texts(const char* name, std::vector<Val> args) {
  std::vector<std::string> out;
  for (const Val& e : Call(name, std::move(args)).Elements()) out.push_back(e.Str());
  return out;
}

Val LangTest::Callable() {
  Val r;
  r.v.ConstructFromObject(MethodObject());
  return r;
}
std::vector<std::pair<std::string, double>>& LangTest::CallLog() { return g_callLog; }
