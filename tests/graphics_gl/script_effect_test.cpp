// A script effect through the frame loop: a layer named effect_<x> with no description gets, at
// game start, the effect "_effect_<x>", built by its constructor script; its hooks then run with
// the room and with every drawn frame.
#include <string>
#include <vector>

#include "game_frame_fixture.h"
#include "runtime/code/code_call.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

// Checks a script effect by logging the constructor and each hook into one shared list and
// comparing it with literal sequences. The binder puts the constructor on the global object; when
// the constructor runs, it hangs six native hooks on the new struct, and each of them forwards to
// Hook, which appends a line. The list is static and outlives a phase, so the test clears it
// before each part that it compares.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Only a call with exactly one argument logs the argument and the current event: layer_begin with
// 7, during event type 8 on object 7, becomes "layer_begin 7 ev 8/7". With any other count the
// bare name is logged.
void Hook(const char* name, RValue& r, CInstance* self, int argc, RValue* args) {
  std::string call = name;
  if (argc == 1) {
    // Read while the hook is running, so the log shows the event context that the hook itself
    // sees.
    const EventContext& ctx = Event_Context();
    call += " " + std::to_string(args[0].AsInt32()) + " ev " + std::to_string(ctx.eventType) + "/" +
            std::to_string(ctx.eventObject);
  }
  (void)self;
  Calls().push_back(call);
  r.SetReal(0);
}
void OnStep(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("step", r, s, n, a); }
void OnRoomStart(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("room_start", r, s, n, a); }
void OnRoomEnd(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("room_end", r, s, n, a); }
void OnLayerBegin(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("layer_begin", r, s, n, a); }
void OnLayerEnd(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("layer_end", r, s, n, a); }
void OnCleanup(RValue& r, CInstance* s, CInstance*, int n, RValue* a) { Hook("cleanup", r, s, n, a); }

// Wraps a native routine in a script reference and stores it on the object under the hook's name.
void SetMethod(TdObjectBase* obj, const char* name, TRoutine routine) {
  auto* m = new CScriptRef();
  m->builtinRoutine = routine;
  RValue v;
  v.ConstructFromObject(m);
  v.flags = 0;
  obj->SetMemberValue(name, v, MEMBER_ATTR_ALL);
}

// The constructor script: self is the new struct.
RValue& GlowConstructor(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  // The cast adjusts no address, so it relies on the object base lying at the very address passed
  // as self.
  auto* s = reinterpret_cast<TdObjectBase*>(self);
  SetMethod(s, "step", OnStep);
  SetMethod(s, "room_start", OnRoomStart);
  SetMethod(s, "room_end", OnRoomEnd);
  SetMethod(s, "layer_begin", OnLayerBegin);
  SetMethod(s, "layer_end", OnLayerEnd);
  SetMethod(s, "cleanup", OnCleanup);
  Calls().push_back("constructed");
  return r;
}

// The start-up binder: global._effect_glow = the constructor as a method.
RValue& BindGlow(CInstance*, CInstance*, RValue& r, int, RValue**) {
  RValue ctor;
  ctor.ConstructUndefined();
  Method_CreateValue(&ctor, GlowConstructor, GC_GlobalObject());
  Objects().setMember(GC_GlobalObject(), "_effect_glow", &ctor, MEMBER_ATTR_ALL);
  RValue::FreeIfOwning(ctor);
  return r;
}

class ScriptEffects : public GameFrameGL {};

TEST_F(ScriptEffects, ANamedLayerGetsItsScriptEffectAndItsHooksRun) {
  Calls().clear();
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Script__effect_glow", reinterpret_cast<void*>(GlowConstructor), nullptr});
  const int ctor = w.AddCode("bdl_Script__effect_glow");
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_GlobalScript__effect_glow", reinterpret_cast<void*>(BindGlow), nullptr});
  const int binder = w.AddCode("bdl_GlobalScript__effect_glow");
  // The code index keeps the low 31 bits and the top bit is set on top of it: index 0 is stored as
  // 0x80000000, a negative int32_t.
  datafile::AddScripts(w, {{true, "bdl_Script__effect_glow", int32_t(uint32_t(ctor) | 0x80000000u)}});
  w.SetGlobalInit({binder});
  datafile::RoomSpec room;
  room.name = "rm_glow";
  datafile::LayerSpec glow;
  // The id 7 comes back in the expected log, both as the hooks' argument and as the event's
  // object.
  glow.name = "effect_glow", glow.id = 7, glow.type = 2, glow.depth = 50;
  room.layers = {glow};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  CLayer* layer = Layer_FindByName(g_RunRoom, "effect_glow");
  ASSERT_NE(layer, nullptr);
  EffectInstance* fx = EffectInstance_From(layer->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->info->kind, EFFECT_KIND_SCRIPT);
  EXPECT_EQ(FilterHost_From(fx->host), nullptr) << "the script's struct is the host";
  // Two frames show which calls repeat: the expected list holds 2 + 2 * 3 = 8 entries, with
  // construction and room_start only once.
  Run_Frame();
  Run_Frame();
  // layer_begin / layer_end get the layer id, with the draw event and the layer as the event's.
  const std::vector<std::string> frame = {"step", "layer_begin 7 ev 8/7", "layer_end 7 ev 8/7"};
  std::vector<std::string> want = {"constructed", "room_start"};
  for (int i = 0; i < 2; ++i) want.insert(want.end(), frame.begin(), frame.end());
  EXPECT_EQ(Calls(), want);

  // Disposing the struct calls its own cleanup.
  Calls().clear();
  EXPECT_TRUE(FilterHost_CallHook(fx->host, "@@Dispose@@", 0, nullptr));
  EXPECT_EQ(Calls(), std::vector<std::string>{"cleanup"});
  Calls().clear();
  // The struct has already been disposed of, yet room_end must still reach it, and cleanup must
  // not be logged a second time.
  Run_EndGame();
  EXPECT_EQ(Calls(), std::vector<std::string>{"room_end"});
}

}  // namespace
