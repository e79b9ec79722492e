// Binding the packages' library functions to their ids, the runner interface table handed to a
// library that exports the initialisation, the files' initialisation and finalisation functions,
// and a library calling back into the runner through the table it copied.
#include <cstring>
#include <functional>

#include "runtime/code/code_hooks.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_requests.h"
#include "tests/extensions/extensions_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/world/each_refusal.h"

namespace {

using datafile::ExtensionFileSpec;
using datafile::ExtensionFunctionSpec;
using datafile::ExtensionPackageSpec;
using testcall::Val;

ExtensionFunctionSpec Fn(const char* name, int32_t id, std::vector<int32_t> args = {}, int32_t result = 2) {
  return {name, name, id, 11, result, std::move(args)};
}

// The interface library's package: its functions at ids from 1, with the initialisation and
// finalisation functions named.
ExtensionPackageSpec InterfacePackage(const char* init = "iface_init", const char* final = "iface_final") {
  ExtensionPackageSpec p;
  p.name = "Iface";
  p.version = "2.0.1";
  ExtensionFileSpec f{kInterfaceLibrary, init, final, 1, {}};
  f.functions = {Fn("iface_init", 1),
                 Fn("iface_final", 2),
                 Fn("iface_initialised", 3),
                 Fn("iface_finalised", 4),
                 Fn("iface_table_size", 5),
                 Fn("iface_table_copies", 6),
                 Fn("iface_post_event", 7, {2, 2}),
                 Fn("iface_write_buffer", 8, {2, 2, 1}),
                 Fn("iface_read_struct", 9, {2}),
                 Fn("iface_make_struct", 10),
                 Fn("iface_raise", 11, {1}),
                 Fn("iface_print", 12, {1}),
                 Fn("iface_base64_fits", 13, {2, 2}),
                 Fn("iface_option_text", 14, {1, 1}, 1),
                 Fn("iface_option_real", 15, {1, 1}),
                 Fn("iface_version", 16, {1}, 1),
                 Fn("iface_buffer_copy_size", 17, {2}),
                 Fn("iface_reserved_slot_is_null", 18),
                 Fn("iface_RegisterCallbacks", 19, {2, 2, 2, 2}),
                 Fn("iface_post_through_callbacks", 20, {2})};
  p.files = {f};
  p.options = {{"flag", "True", 0}, {"speed", "2.5", 1}, {"title", "Hello", 2}};
  return p;
}

class ExtensionBinding : public ExtensionTest {
 protected:
  void Bind(const std::vector<ExtensionPackageSpec>& packages) {
    ASSERT_TRUE(LoadPackages(packages)) << LoadGame_LastError();
    Extension_BindFunctions();
  }
  Val CallExt(const char* name, std::vector<Val> args = {}) {
    const int32_t id = Extension_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    std::vector<RValue> values;
    for (Val& a : args) values.push_back(a.v);
    Val result;
    EXPECT_TRUE(Extension_CallFunction(nullptr, nullptr, id, int32_t(values.size()), values.data(), &result.v)) << name;
    return result;
  }
  std::string Raised(const char* name, std::vector<Val> args) {
    try {
      CallExt(name, std::move(args));
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      return Error_LastReport();
    }
    return "";
  }
};

TEST_F(ExtensionBinding, ALibraryGetsTheTableOnceAndItsFunctionsTheirIds) {
  Bind({InterfacePackage()});
  EXPECT_EQ(Extension_MaxFunctionId(), 20);
  EXPECT_EQ(CallExt("iface_table_copies").Real(), 1);
  EXPECT_EQ(CallExt("iface_table_size").Real(), 800);
  EXPECT_EQ(CallExt("iface_reserved_slot_is_null").Real(), 1);
  EXPECT_EQ(Extension_FunctionRecord(7)->name, "iface_post_event");
  EXPECT_EQ(Extension_FunctionRecord(7)->package, Extension_Package(0));
  // The initialisation export is recorded after the file's functions.
  EXPECT_EQ(DLL_GetFunction(DLL_FunctionCount() - 1)->name, kExtensionInitialiseExport);
  // Ids nothing is bound to, and ids past the tables, are not called.
  Val untouched(5);
  EXPECT_FALSE(Extension_CallFunction(nullptr, nullptr, 0, 0, nullptr, &untouched.v));
  EXPECT_FALSE(Extension_CallFunction(nullptr, nullptr, 21, 0, nullptr, &untouched.v));
  EXPECT_FALSE(Extension_CallFunction(nullptr, nullptr, -1, 0, nullptr, &untouched.v));
  EXPECT_EQ(untouched.Real(), 5);
}

TEST_F(ExtensionBinding, InitialisationAndFinalisationRunEachFilesFunction) {
  Bind({InterfacePackage()});
  ASSERT_TRUE(Extension_Initialize());
  EXPECT_EQ(CallExt("iface_initialised").Real(), 1);
  EXPECT_EQ(CallExt("iface_finalised").Real(), 0);
  ASSERT_TRUE(Extension_RunFinalFunctions());
  EXPECT_EQ(CallExt("iface_finalised").Real(), 1);
  // A restart runs them again; the bindings stay.
  ASSERT_TRUE(Extension_Initialize());
  EXPECT_EQ(CallExt("iface_initialised").Real(), 2);
}

TEST_F(ExtensionBinding, AMissingInitialisationFunctionStopsTheStart) {
  Bind({InterfacePackage("nowhere_init", "nowhere_final")});
  try {
    Extension_Initialize();
    ADD_FAILURE() << "no error was raised";
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(), "Could not locate initialization function nowhere_init");
  }
  try {
    Extension_RunFinalFunctions();
    ADD_FAILURE() << "no error was raised";
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(), "Could not locate finalization function nowhere_final");
  }
}

// The maker's own packages and script files are not bound; ids between bound ones stay free.
TEST_F(ExtensionBinding, MakersPackagesAndScriptFilesAreNotBound) {
  ExtensionPackageSpec makers = InterfacePackage("", "");
  makers.tag = "Tandem";
  makers.name = "Makers";
  for (auto& f : makers.files[0].functions) f.id += 100;
  ExtensionPackageSpec scripts;
  scripts.name = "Scripts";
  scripts.files = {{"helpers.bdlx", "", "", 2, {Fn("helper", 50)}}};
  ExtensionPackageSpec shapes;
  shapes.name = "Shapes";
  shapes.files = {{kShapesLibrary, "", "", 1, {Fn("mixed_11", 30, {2}), Fn("mixed_1", 60)}}};
  Bind({makers, scripts, shapes});
  EXPECT_EQ(Extension_MaxFunctionId(), 60);  // the maker's ids do not count
  // Only the shapes' two functions: the maker's library is never loaded, and the shapes export no
  // initialisation.
  ASSERT_EQ(DLL_FunctionCount(), 2);
  for (int32_t i = 0; i < DLL_FunctionCount(); ++i) EXPECT_EQ(DLL_GetFunction(i)->path, B + kShapesLibrary);
  EXPECT_EQ(Extension_FunctionKind(50), -1);
  EXPECT_EQ(Extension_FunctionKind(40), -1);
  EXPECT_EQ(Extension_FunctionKind(30), 0);
  EXPECT_EQ(Extension_FindFunctionId("helper"), 50);
  EXPECT_EQ(Extension_FindFunctionId("iface_init"), 101);  // found by name, never callable
  EXPECT_EQ(Extension_FunctionKind(101), -1);
  // A library without the initialisation export is bound all the same.
  Val r = CallExt("mixed_11", {4});
  EXPECT_NE(r.Real(), 0);
}

TEST_F(ExtensionBinding, TheBuiltinLookupFindsExtensionFunctionsAfterScripts) {
  Bind({InterfacePackage()});
  CodeHooks saved = Code_Hooks();
  Code_Hooks().extensionLookup = Extension_FindFunctionId;
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find("iface_print", &id));
  EXPECT_EQ(id, 500000 + 12);
  EXPECT_TRUE(BuiltinFunction_Find("extension_exists", &id));
  EXPECT_LT(id, 100000);
  Code_Hooks() = saved;
}

// ---- the library calling back ------------------------------------------------------------------

TEST_F(ExtensionBinding, TheLibraryPostsEventsThroughItsCopyOfTheTable) {
  Bind({InterfacePackage()});
  const int32_t map = int32_t(CallExt("iface_post_event", {70, 42}).Real());
  int32_t postedMap = -1, subtype = -1;
  {
    MutexLock lock(Http_Mutex());
    for (HttpRequest* r = Http_FirstRequest(); r; r = r->next)
      if (AsyncEvent_Peek(r, &postedMap, &subtype)) break;
  }
  EXPECT_EQ(postedMap, map);
  EXPECT_EQ(subtype, 70);
  CDS_Map* m = DSMap_Get(map);
  ASSERT_NE(m, nullptr);
  Val key("value");
  ASSERT_NE(m->Find(key.v), nullptr);
  EXPECT_EQ(RValue_ToReal(&m->Find(key.v)->value), 42);
  Val extra("extra");
  EXPECT_NE(m->Find(extra.v), nullptr);
  // The routines a RegisterCallbacks export was handed post the same way.
  const int32_t viaCallbacks = int32_t(CallExt("iface_post_through_callbacks", {71}).Real());
  EXPECT_NE(DSMap_Get(viaCallbacks), nullptr);
  Http_FreeAll();
}

TEST_F(ExtensionBinding, TheLibraryReadsStructsAndWritesBuffers) {
  Bind({InterfacePackage()});
  Val s = CallExt("iface_make_struct");
  ASSERT_EQ(s.v.Kind(), VALUE_OBJECT);
  EXPECT_EQ(RValue_ToReal(s.v.pObj->FindOwnMemberByName("x")), 1.5);
  EXPECT_STREQ(RValue::GetString(*s.v.pObj->FindOwnMemberByName("name")), "library");
  EXPECT_EQ(s.v.pObj->FindOwnMemberByName("flag")->Kind(), VALUE_BOOL);
  EXPECT_EQ(s.v.pObj->FindOwnMemberByName("big")->v64, int64_t(1) << 40);
  EXPECT_EQ(RValue_ToReal(s.v.pObj->FindOwnMemberByName("n")), 7);
  // Five members, names asked for two: two stored, five counted.
  const std::string read = CallExt("iface_read_struct", {s}).Text();
  EXPECT_EQ(read.substr(0, read.rfind('|')), "1.500000|5|2");
  EXPECT_FALSE(read.substr(read.rfind('|') + 1).empty());
  EXPECT_EQ(Raised("iface_read_struct", {3}), "Unknown Function argument 1 incorrect type (number) expecting a struct (object)");

  const int32_t buffer = Buffer_Create(4, 1, 1);  // a grow buffer
  EXPECT_EQ(CallExt("iface_write_buffer", {buffer, 2, "hello"}).Real(), 7);
  EXPECT_EQ(memcmp(Buffer_Get(buffer)->Data() + 2, "hello", 5), 0);
  EXPECT_EQ(CallExt("iface_buffer_copy_size", {buffer}).Real(), 7);
  EXPECT_EQ(CallExt("iface_write_buffer", {buffer + 1, 0, "x"}).Real(), -1);
  EXPECT_EQ(CallExt("iface_buffer_copy_size", {buffer + 1}).Real(), -1);
  Buffer_Delete(buffer);
}

TEST_F(ExtensionBinding, TheLibraryPrintsRaisesAndReadsOptions) {
  Bind({InterfacePackage()});
  OutputConsole().StartCapture();
  DebugConsole().StartCapture();
  CallExt("iface_print", {"hi"});
  EXPECT_EQ(DebugConsole().TakeCapture(), "library says hi (7)\n");
  EXPECT_EQ(OutputConsole().TakeCapture(), "library output hi\n");
  EXPECT_EQ(Raised("iface_raise", {"boom"}), "library error: boom");
  // Base64 output room: three bytes need eight characters; seven bytes sixteen.
  struct Case {
    int bytes, room, fits;
  } cases[] = {{3, 8, 1}, {3, 7, 0}, {7, 16, 1}, {7, 15, 0}, {0, 3, 0}, {0, 4, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(CallExt("iface_base64_fits", {c.bytes, c.room}).Real(), c.fits) << c.bytes << " " << c.room;
  EXPECT_EQ(CallExt("iface_option_text", {"Iface", "title"}).Text(), "Hello");
  EXPECT_EQ(CallExt("iface_option_text", {"Iface", "speed"}).Text(), "2.50");
  EXPECT_EQ(CallExt("iface_option_text", {"Nowhere", "speed"}).Text(), "undefined");
  EXPECT_EQ(CallExt("iface_option_real", {"Iface", "speed"}).Real(), 2.5);
  EXPECT_EQ(CallExt("iface_option_real", {"Iface", "flag"}).Real(), 1);
  EXPECT_EQ(CallExt("iface_option_real", {"Iface", "missing"}).Real(), 0);
  EXPECT_EQ(CallExt("iface_version", {"Iface"}).Text(), "2.0.1");
  EXPECT_EQ(CallExt("iface_version", {"Nowhere"}).Text(), "undefined");
}

// ---- without memory ----------------------------------------------------------------------------

// Each runner entry a library calls, and the builtins over the packages, with the allocation
// meter refusing each of the call's requests in turn: no crash, and the call fails the way its
// entry says (a runtime error, or its failure value) or is answered whole; never a value over
// what could not be made. The call that meets no refusal is answered.
TEST_F(ExtensionBinding, EachEntryFailsCleanlyAtEveryRefusal) {
  ExtensionPackageSpec package = InterfacePackage();
  package.files[0].functions.push_back(Fn("iface_lock", 21));
  Bind({package});
  const int32_t buffer = Buffer_Create(16, 1, 1);
  ASSERT_EQ(CallExt("iface_write_buffer", {buffer, 0, "refused"}).Real(), 7);
  const auto isStruct = [](const Val& v) { return v.v.Kind() == VALUE_OBJECT && v.v.pObj; };
  const auto undefined = [](const Val& v) { return v.v.Kind() == VALUE_UNDEFINED; };
  const struct {
    const char* what;
    std::function<Val()> call;
    std::function<bool(const Val&)> failed, whole;
  } rows[] = {
      {"printOutput", [&] { return CallExt("iface_print", {"hi"}); }, nullptr,
       [](const Val& v) { return v.Real() == 1; }},
      {"bufferCopyOut", [&] { return CallExt("iface_buffer_copy_size", {buffer}); },
       [](const Val& v) { return v.Real() == -1; }, [](const Val& v) { return v.Real() == 7; }},
      {"structCreate", [&] { return CallExt("iface_make_struct"); }, undefined, isStruct},
      {"mutexCreate", [&] { return CallExt("iface_lock"); }, [](const Val& v) { return v.Real() == 0; },
       [](const Val& v) { return v.Real() == 1; }},
      {"extension_get_options", [] { return testcall::Call("extension_get_options", {"Iface"}); }, undefined,
       isStruct},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Val got;
    bool raised = false;
    const int refused = EachRefusal(
        [&] {
          got = Val();
          Error_ResetReportState();
          raised = true;  // until the call comes back without a report
          got = row.call();
          raised = *Error_LastReport() != 0;
        },
        [&] {
          // A value that is an object holds one.
          EXPECT_TRUE(got.v.Kind() != VALUE_OBJECT || got.v.pObj);
          EXPECT_TRUE(raised || (row.failed && row.failed(got)) || row.whole(got)) << Error_LastReport();
        });
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(row.whole(row.call()));
  }
  Buffer_Delete(buffer);
}

}  // namespace
