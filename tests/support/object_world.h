// Fixture for tests of objects and the collector: a fresh object world with a global object
// (generation 4) and the global object container, torn down by a full collection.
#pragma once
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "runtime/audio/interface/audio_structs.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/sequences/sequence.h"
#include "tests/support/global_object.h"

// Calls a method value's builtin routine with self = other = self (the code module's job in the
// running game).
inline int TestCallValueSelf(TdObjectBase* self, RValue* result, RValue* value, int argc, RValue* args) {
  if (!Object_IsMethodValue(*value)) return 1;
  auto* m = static_cast<CScriptRef*>(value->pObj);
  if (!m->builtinRoutine) return 1;
  auto* s = reinterpret_cast<CInstance*>(self);
  m->builtinRoutine(*result, s, s, argc, args);
  return 0;
}

// A value read through a Property lives in the frame's nursery; no frame ends in these tests, so
// the block is left to the process (and to the leak checker's ignore list).
inline RValue* Temp(RValue* nurseryValue) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(nurseryValue);
#endif
  return nurseryValue;
}

inline void ObjectWorld_TearDown() {
  g_GameRunning = false;  // no dispose calls while the world is taken down
  GC_Shutdown();
  GC_Collect();
  GC_Reset();
  ObjectRecycler_FreeAll();  // as a game's end does: the dead it kept for reuse go too
  // The audio structs' prototypes and main bus lived in that world, as did the filter hosts'.
  AudioStructs_Reset();
  Effects_ForgetPrototypes();
  Sequences_ForgetAll();  // the sequence tables and views
}

inline TdObjectBase* ObjectWorld_SetUp() {
  g_GCEnabled = true;
  g_GCGenerational = true;
  g_Headless = false;
  g_GCAutomatic = true;
  g_GCStepBudget = 100;
  g_GameRunning = false;
  g_GCDisposeOnFree = true;
  Core_Hooks().callValueSelf = TestCallValueSelf;
  ObjectWorld_TearDown();
  return World_CreateGlobalObject();
}

// A new plain struct (generation 0).
inline TdObjectBase* ObjectWorld_NewStruct() {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  RValue v;
  v.ConstructFromObject(o);
  Struct_InitPlain(&v);
  return o;
}

class ObjectWorld : public ::testing::Test {
 protected:
  void SetUp() override { global = ObjectWorld_SetUp(); }
  void TearDown() override { ObjectWorld_TearDown(); }

  static TdObjectBase* NewStruct() { return ObjectWorld_NewStruct(); }
  // Stores obj into holder's member `name` the way generated code does (holder on the root stack).
  static void Store(TdObjectBase* holder, const char* name, TdObjectBase* obj) {
    RValue v;
    v.ConstructFromObject(obj);
    v.flags = 0;
    holder->SetMemberValue(name, v, MEMBER_ATTR_ALL);
  }
  static void Clear(TdObjectBase* holder, const char* name) { holder->SetMemberReal(name, 0, MEMBER_ATTR_ALL); }
  static void ExpectHeapOk() {
    char why[256] = "";
    EXPECT_TRUE(GC_CheckHeapInvariants(why, sizeof why)) << why;
  }

  TdObjectBase* global = nullptr;
};
