// Fuzz entry over the direct JSON reader: the input is JSON text (up to its first NUL), read by
// the direct reader and through json-c. Whatever the direct reader settles must be accepted by
// json-c and give the same value down to the bits and the member layout; and the whole parse
// (the direct reader with json-c behind it) must give json-c's result on every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value.h"
#include "runtime/ds/json/json.h"
#include "runtime/shell/startup.h"
#include "tests/support/global_object.h"
#include "tests/support/json_values.h"

namespace {
// Structs and arrays are made in an object world with a global object; a collection after each
// input frees them.
void SetupWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  Startup_InstallHooks();
  g_GCEnabled = true;
  g_Headless = false;
  g_GameRunning = false;
  World_CreateGlobalObject();
}

[[noreturn]] void Fail(const char* what, const std::string& text, const std::string& difference) {
  fprintf(stderr, "%s\ntext: %s\n%s\n", what, text.c_str(), difference.c_str());
  abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  SetupWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  RValue tree, direct, whole;
  tree.ConstructUndefined();
  direct.ConstructUndefined();
  whole.ConstructUndefined();
  const bool treeParsed = Json_ParseTextThroughTree(tree, text.c_str());
  if (Json_ReadDirect(direct, text.c_str())) {
    if (!treeParsed) Fail("read directly, rejected by json-c", text, "");
    const std::string d = JsonValueDifference(direct, tree);
    if (!d.empty()) Fail("the direct reader's value differs from json-c's", text, d);
  } else if (direct.kind != VALUE_UNDEFINED) {
    Fail("a declined read left a value", text, "");
  }
  if (Json_ParseText(whole, text.c_str()) != treeParsed) Fail("the parse's verdict differs from json-c's", text, "");
  const std::string d = JsonValueDifference(whole, tree);
  if (!d.empty()) Fail("the parse's value differs from json-c's", text, d);
  RValue::FreeIfOwning(tree);
  RValue::FreeIfOwning(direct);
  RValue::FreeIfOwning(whole);
  GC_Collect();  // the input's structs and arrays
  return 0;
}
