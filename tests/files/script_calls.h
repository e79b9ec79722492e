// Calls file and buffer builtins by name through the registry, as compiled code does, in a
// throw-away file world (FileAreas).
#pragma once
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/file_system/file_builtins.h"
#include "runtime/files/file_system/open_files.h"
#include "tests/files/files_fixture.h"

// An owning script value.
struct ScriptValue {
  // Freed by the destructor and duplicated by the copy operations, so script values can sit in
  // vectors and be returned by value.
  RValue v;
  ScriptValue() { v.ConstructUndefined(); }
  ScriptValue(double d) { v.ConstructFromDouble(d); }
  ScriptValue(int i) { v.ConstructFromDouble(i); }
  ScriptValue(const char* s) { RValue::InitString(v, s); }
  // Passes the length along with the bytes, so the text is not measured by its terminator as a
  // char pointer would be.
  ScriptValue(const std::string& s) {
    v.ConstructUndefined();
    v.pString = SharedString::Create(s.data(), s.size());
    v.kind = VALUE_STRING;
  }
  ScriptValue(const ScriptValue& o) {
    // The assignment below works on an existing value, so v has to hold a valid one first.
    v.ConstructUndefined();
    v = o.v;
  }
  ScriptValue& operator=(const ScriptValue& o) {
    v = o.v;
    return *this;
  }
  ~ScriptValue() { RValue::FreeIfOwning(v); }
  static ScriptValue BufferRef(int32_t index) {
    ScriptValue r;
    r.v.ConstructRefTyped(index, kBufferRefType);
    return r;
  }
  // A bool counts as a number here; any other kind fails the test but still returns.
  double Real() const {
    EXPECT_TRUE(v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL) << v.Kind();
    return v.val;
  }
  std::string Str() const {
    EXPECT_EQ(v.Kind(), VALUE_STRING);
    // A wrong kind has already failed the test above; returning "" keeps pString from being read
    // as text. A string value with a null pString gives "" without a failure.
    if (v.Kind() != VALUE_STRING || !v.pString) return "";
    return std::string(v.pString->text, size_t(v.pString->Length()));
  }
  // The slot of a buffer reference result.
  int32_t Index() const {
    EXPECT_EQ(v.Kind(), VALUE_REF);
    return v.Kind() == VALUE_REF ? RValue_RefIndex(v) : -1;
  }
};

// Sets an environment variable for the life of the object, then restores it.
struct EnvOverride {
  std::string name, old;
  // Tells an unset variable from an empty one, since old is "" for both.
  bool had;
  EnvOverride(const char* n, const std::string& value) : name(n) {
    const char* v = getenv(n);
    had = v != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    old = v ? v : "";
    setenv(n, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

class ScriptFiles : public FileAreas {
 protected:
  void SetUp() override {
    FileAreas::SetUp();
    // Starts from an empty registry, so each test registers the file and buffer builtins afresh.
    BuiltinFunction_Clear();
    File_RegisterBuiltins();
    Buffer_RegisterBuiltins();
  }
  void TearDown() override {
    File_ResetTables();
    Buffer_DeleteAll();
    BuiltinFunction_Clear();
    Nursery_Reset();
    FileAreas::TearDown();
  }

  // Runtime errors are not caught here and leave as exceptions; use ErrorOf when one is expected.
  static ScriptValue Call(const char* name, std::vector<ScriptValue> args = {}) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    ScriptValue result;
    if (id < 0) return result;
    EXPECT_EQ(BuiltinFunction_Entry(id)->argc, int(args.size())) << name;
    std::vector<RValue*> argv;
    // argv points into args, so args must stay unchanged until the call returns.
    for (ScriptValue& a : args) argv.push_back(&a.v);
    Code_CallBuiltin(nullptr, nullptr, &result.v, int(argv.size()), id, argv.data());
    return result;
  }
  // The runtime error a call reports ("" when none); *result receives what the call left.
  static std::string ErrorOf(const char* name, std::vector<ScriptValue> args = {},
                             ScriptValue* result = nullptr) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    std::vector<RValue*> argv;
    for (ScriptValue& a : args) argv.push_back(&a.v);
    ScriptValue r;
    std::string error;
    try {
      Code_CallBuiltin(nullptr, nullptr, &r.v, int(argv.size()), id, argv.data());
    } catch (TdBDLException& e) {
      // The caught exception's value is released here; the message comes from the last report
      // instead.
      RValue::FreeIfOwning(e.value);
      error = Error_LastReport();
    }
    // Copied after an error too: a refused file_text_open_from_string reports its message and
    // still leaves -1 here.
    if (result) *result = r;
    return error;
  }
  // A new buffer of the builtins; its reference.
  static ScriptValue NewBuffer(int size, int type, int alignment = 1) {
    return Call("buffer_create", {size, type, alignment});
  }
};
