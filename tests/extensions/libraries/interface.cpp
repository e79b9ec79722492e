// An extension library that keeps the runner interface table it is given when it is bound and
// calls back into the runner through it later: output, errors, events, structs, buffers, options.
// It links nothing of the runner; every runner function it uses comes from the table.
#include <cstring>
#include <string>

#include "runtime/extensions/runner_interface.h"

#define SW_EXPORT extern "C" __attribute__((visibility("default")))
#define SW_VISIBLE __attribute__((visibility("default")))

namespace {

TdRunnerInterface g_runner;
unsigned long g_tableSize = 0;
int g_tableCopies = 0;
int g_initialised = 0;
int g_finalised = 0;
// The four routines a RegisterCallbacks export receives: post, a map from triples, add a real,
// add a text.
void (*g_post)(int32_t, int32_t) = nullptr;
int32_t (*g_mapOf)(int32_t, ...) = nullptr;

std::string g_text;

}  // namespace

// The table lives only for this call: the library copies it.
SW_VISIBLE void TdExtensionInitialise(const TdRunnerInterface* table, unsigned long size) {
  g_runner = *table;
  g_tableSize = size;
  ++g_tableCopies;
}

SW_EXPORT double iface_table_size() { return double(g_tableSize); }
SW_EXPORT double iface_table_copies() { return g_tableCopies; }
SW_EXPORT double iface_reserved_slot_is_null() { return g_runner.reserved31 == nullptr ? 1 : 0; }

// The initialisation and finalisation functions of the library's extension file.
SW_EXPORT double iface_init() { return ++g_initialised; }
SW_EXPORT double iface_final() { return ++g_finalised; }
SW_EXPORT double iface_initialised() { return g_initialised; }
SW_EXPORT double iface_finalised() { return g_finalised; }

SW_EXPORT double iface_print(const char* text) {
  g_runner.printDebug("library says %s (%d)\n", text, 7);
  g_runner.printOutput("library output %s\n", text);
  return 1;
}

SW_EXPORT double iface_raise(const char* text) {
  g_runner.raiseError("library error: %s", text);
  return 0;  // not reached
}

// Posts the Other event `subtype` with a map {"source": "library", "value": value}.
SW_EXPORT double iface_post_event(double subtype, double value) {
  const int32_t map = g_runner.mapCreateWithEntries(2, "source", 0.0, "library", "value", value, nullptr);
  g_runner.mapAddReal(map, "extra", 3);
  g_runner.postAsyncEvent(map, int32_t(subtype));
  return map;
}

// Writes the text (without its zero) at `offset` of the buffer; the end offset or -1.
SW_EXPORT double iface_write_buffer(double buffer, double offset, const char* text) {
  return g_runner.bufferWrite(int32_t(buffer), int32_t(offset), text, int32_t(strlen(text)), true, false);
}

// The size of the copy of a buffer's used bytes, -1 when there is no buffer.
SW_EXPORT double iface_buffer_copy_size(double buffer) {
  void* block = nullptr;
  int32_t size = 0;
  if (!g_runner.bufferCopyOut(int32_t(buffer), &block, &size)) return -1;
  g_runner.free(block);
  return size;
}

// (struct): "<member x>|<member count>|<names stored of 2>|<first name stored>".
SW_VISIBLE void iface_read_struct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue* s = g_runner.argStruct(args, 0);
  if (!s) return;
  RValue* x = g_runner.structFindMember(s, "x");
  const char* names[2] = {};
  int32_t count = 2;
  const int32_t total = g_runner.structMemberNames(s, names, &count);
  g_text = std::to_string(x ? g_runner.valueToReal(x) : -1) + "|" + std::to_string(total) + "|" +
           std::to_string(count) + "|" + (count > 0 && names[0] ? names[0] : "");
  g_runner.setString(&result, g_text.c_str());
}

// () a new struct {x: 1.5, name: "library", flag: true, big: 2^40, n: 7}.
SW_VISIBLE void iface_make_struct(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_runner.structCreate(&result);
  g_runner.structSetReal(&result, "x", 1.5);
  g_runner.structSetString(&result, "name", "library");
  g_runner.structSetBool(&result, "flag", true);
  g_runner.structSetInt64(&result, "big", int64_t(1) << 40);
  g_runner.structSetInt32(&result, "n", 7);
}

// A lock made, taken, given back and destroyed: 1, or 0 when the runner had none to give.
SW_EXPORT double iface_lock() {
  void* mutex = g_runner.mutexCreate("iface");
  g_runner.mutexLock(mutex);
  g_runner.mutexUnlock(mutex);
  g_runner.mutexDestroy(mutex);
  return mutex ? 1 : 0;
}

SW_EXPORT double iface_base64_fits(double bytes, double outSize) {
  char out[64] = {};
  return g_runner.base64Encode("abcdefghijklmnop", size_t(bytes), out, size_t(outSize)) ? 1 : 0;
}

SW_EXPORT const char* iface_option_text(const char* package, const char* option) {
  return g_runner.extensionOptionString(package, option);
}
SW_EXPORT double iface_option_real(const char* package, const char* option) {
  return g_runner.extensionOptionReal(package, option);
}
SW_EXPORT const char* iface_version(const char* package) { return g_runner.extensionVersion(package); }

// Handed the event routines when it is defined; posts through them later.
SW_EXPORT void iface_RegisterCallbacks(void* post, void* mapOf, void*, void*) {
  g_post = reinterpret_cast<void (*)(int32_t, int32_t)>(post);
  g_mapOf = reinterpret_cast<int32_t (*)(int32_t, ...)>(mapOf);
}
SW_EXPORT double iface_post_through_callbacks(double subtype) {
  if (!g_post || !g_mapOf) return -1;
  const int32_t map = g_mapOf(1, "source", 0.0, "callbacks");
  g_post(map, int32_t(subtype));
  return map;
}
