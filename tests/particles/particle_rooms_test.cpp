// Particle systems through the product's wiring: writer-built games with rooms and particle
// assets loaded by the start-up, the builtins by name, room changes and the frame loop.
#include <cmath>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/core/console.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/particles/particles.h"
#include "runtime/world/layers/layer.h"
#include "runtime/shell/frame_loop.h"
#include "tests/world/room_game_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_particles.h"

namespace parttest {
namespace {

using testcall::Call;

using testcall::Val;

class ParticleRoomTest : public roomtest::RoomGameTest {
 protected:
  void SetUp() override {
    RoomGameTest::SetUp();
    Runner_StartupFlags().noAudio = true;  // no sound here, and no audio structs between tests
  }
  // Rooms 0..2: room 0 has layers "Effects" (depth 100) and "Other" (depth 300), room 1 "Effects"
  // at depth 200, room 2 none.
  void Game(const std::vector<datafile::ParticleEmitterSpec>& emitters = {},
            const std::vector<datafile::ParticleSystemSpec>& systems = {}) {
    datafile::DataFileWriter w;
    std::vector<datafile::RoomSpec> rooms(3);
    for (int i = 0; i < 3; ++i) rooms[size_t(i)].name = "rm" + std::to_string(i);
    rooms[0].layers = {Layer("Effects", 1, 100), Layer("Other", 2, 300)};
    rooms[1].layers = {Layer("Effects", 3, 200)};
    w.GeneralInfo().roomOrder = {0, 1, 2};
    datafile::AddRooms(w, rooms);
    if (!emitters.empty() || !systems.empty()) datafile::AddParticles(w, emitters, systems);
    ASSERT_TRUE(LoadGame(w)) << debug;
    ASSERT_TRUE(Room_StartRoom(0, true));
  }
  static datafile::LayerSpec Layer(const char* name, int32_t id, int32_t depth) {
    datafile::LayerSpec l;
    l.name = name, l.id = id, l.depth = depth, l.type = 3;
    return l;
  }
  void GoTo(int32_t room) {
    Room_Goto(room);
    ASSERT_TRUE(BetweenFrames());
  }
  static Val Sys(int32_t id) { return Val::Ref(id, REFTYPE_PARTICLE_SYSTEM_INSTANCE); }
  static std::string LayerName(int32_t system) {
    CLayer* l = Layer_FindById(g_RunRoom, ParticleSystem_GetLayer(system));
    return l ? (l->name ? l->name : "(dynamic)") + std::string("@") + std::to_string(l->depth) : "none";
  }
};

TEST_F(ParticleRoomTest, PersistentSystemsFollowTheirLayerNameAcrossRooms) {
  Game();
  const int32_t kept = int32_t(Call("part_system_create_layer", {"Effects", 1.0}).Real());
  const int32_t local = int32_t(Call("part_system_create_layer", {"Other"}).Real());
  const int32_t dynamic = int32_t(Call("part_system_create").Real());
  EXPECT_EQ(LayerName(kept), "Effects@100");
  EXPECT_EQ(LayerName(dynamic), "(dynamic)@0");
  GoTo(1);
  EXPECT_EQ(LayerName(kept), "Effects@200");  // the next room's layer of that name
  EXPECT_EQ(LayerName(dynamic), "(dynamic)@0");
  EXPECT_EQ(Call("part_system_exists", {Sys(local)}).Real(), 0);  // quietly gone
  EXPECT_EQ(testcall::Raised("part_system_destroy", {Sys(local)}), "");
  GoTo(2);
  EXPECT_EQ(LayerName(kept), "Effects@100");  // a new layer of that name at the system's depth
  // A room-layer element of a destroyed non-persistent system stays with room 0.
  GoTo(0);
  EXPECT_EQ(LayerName(kept), "Effects@100");
}

TEST_F(ParticleRoomTest, DepthChangesApplyAtTheFramesFlushAndUpdatesRunInTheFrame) {
  Game();
  const int32_t s = int32_t(Call("part_system_create").Real());
  const int32_t t = int32_t(Call("part_type_create").Real());
  Call("part_type_speed", {Val::Ref(t, REFTYPE_PARTICLE_TYPE), 2.0, 2.0, 0.0, 0.0});
  Call("part_particles_create", {Sys(s), 10.0, 10.0, Val::Ref(t, REFTYPE_PARTICLE_TYPE), 4.0});
  Call("part_system_depth", {Sys(s), 40.0});
  Call("part_system_depth", {Sys(s), -70.0});
  EXPECT_EQ(LayerName(s), "(dynamic)@0");
  Run_Update();  // the frame's update: its flushes move the system, its last step updates it
  EXPECT_EQ(LayerName(s), "(dynamic)@-70");
  EXPECT_FLOAT_EQ(ParticleEmitter_Get(s, 0)->particles[0]->x, 12);
  EXPECT_EQ(Call("part_particles_count", {Sys(s)}).Real(), 4);
}

TEST_F(ParticleRoomTest, TheFrameDrawsSystemsOnTheirLayers) {
  plat::gpu::RecordingBackend rec;
  plat::gpu::SetBackend(&rec);
  ASSERT_TRUE(Graphics_Init(nullptr, 64, 64, 0));
  Game();
  const int32_t s = int32_t(Call("part_system_create_layer", {"Effects"}).Real());
  const int32_t t = int32_t(Call("part_type_create").Real());
  Call("part_particles_create", {Sys(s), 10.0, 10.0, Val::Ref(t, REFTYPE_PARTICLE_TYPE), 3.0});
  auto draws = [&] {  // vertex bytes drawn
    VertexBuilder_Flush();
    size_t bytes = 0;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) bytes += e->bytes.size();
    return bytes;
  };
  Run_FrameBody();
  const size_t withParticles = draws();
  rec.Clear();
  Call("part_particles_clear", {Sys(s)});
  Run_FrameBody();
  EXPECT_EQ(withParticles, draws() + 3 * 6 * 24);  // three particle quads of six textured vertices
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
}

TEST_F(ParticleRoomTest, BuiltinMessages) {
  Game();
  const Val s = Sys(int32_t(Call("part_system_create").Real()));
  const Val e = Val::Ref(int32_t(Call("part_emitter_create", {s}).Real()), REFTYPE_PARTICLE_EMITTER);
  EXPECT_EQ(testcall::Raised("part_emitter_delay", {s, e, 1.0, 2.0, 2.0}),
            "part_emitter_delay invalid argument 5 expecting a time source unit");
  EXPECT_EQ(testcall::Raised("part_type_exists", {-1.0}), "");
  EXPECT_EQ(testcall::Raised("part_system_create_layer", {"Nowhere"}),
            "part_system_create_layer invalid argument 1 layer name (Nowhere) does not exist");
  EXPECT_EQ(testcall::Raised("part_system_clear", {Val::Ref(7, REFTYPE_PARTICLE_TYPE)}),
            "part_system_clear argument 1 incorrect type (particle type) expecting a particle system instance");
  EXPECT_EQ(testcall::Raised("part_particles_create", {s, 0.0, 0.0, Val::Ref(9, REFTYPE_PARTICLE_TYPE), 1.0}),
            "part_particles_create argument 4 invalid reference to (particle type) - requested 9 max is -1");
  Call("part_system_destroy", {s});
  EXPECT_EQ(testcall::Raised("part_system_exists", {s}), "");
  EXPECT_EQ(Call("part_system_exists", {s}).Real(), 0);
  const int32_t t = int32_t(Call("part_type_create").Real());
  const Val s2 = Sys(int32_t(Call("part_system_create").Real()));
  const Val e2 = Val::Ref(int32_t(Call("part_emitter_create", {s2}).Real()), REFTYPE_PARTICLE_EMITTER);
  Call("part_emitter_burst", {s2, e2, Val::Ref(t, REFTYPE_PARTICLE_TYPE), 2.7});
  EXPECT_EQ(Call("part_particles_count", {s2}).Real(), 2);
  OutputConsole().StartCapture();
  ParticleSystem_CreateParticlesDefault(99, 0, 0, t, 1);
  EXPECT_EQ(OutputConsole().TakeCapture(), "part_particles_create :: particle system does not exist!\n");
}

datafile::ParticleEmitterSpec Emitter(const char* name, int32_t mode, float number) {
  datafile::ParticleEmitterSpec e;
  e.name = name, e.mode = mode, e.number = number;
  e.width = 20, e.height = 10, e.centreX = 5;
  return e;
}

TEST_F(ParticleRoomTest, WriterBuiltAssetsMakeSystemsWithSlotsLastEmitterFirst) {
  auto a = Emitter("A", 0, 1), b = Emitter("B", 1, 4), c = Emitter("C", 1, 2);
  a.colour1 = 0x80FF0000;  // alpha 128, blue
  a.deathType = 2, a.deathNumber = 1;  // record 2's type
  b.delayMin = b.delayMax = 60;
  c.enabled = false;
  datafile::ParticleSystemSpec sys;
  sys.name = "ps_sparks", sys.xorigin = 64, sys.yorigin = 32, sys.drawOrder = 1;
  sys.emitters = {0, 1, 2};
  Game({a, b, c}, {sys});
  ASSERT_EQ(ParticleSystemAsset_Count(), 1);
  const CParticleType* ta = ParticleType_Get(0);
  EXPECT_NEAR(ta->alpha1, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(ta->color1 & 0xFFFFFF, 0xFF0000);
  EXPECT_EQ(ta->color_mode, 2);
  EXPECT_EQ(ta->death_type, 2);

  const int32_t s = int32_t(Call("part_system_create", {Val::Ref(0, REFTYPE_PARTICLE_SYSTEM_RESOURCE)}).Real());
  const CParticleSystem* ps = ParticleSystem_Get(s);
  ASSERT_EQ(ps->emitterCount, 3);
  EXPECT_STREQ(ps->emitters[0]->name, "C");
  EXPECT_STREQ(ps->emitters[1]->name, "B");
  EXPECT_STREQ(ps->emitters[2]->name, "A");
  EXPECT_FALSE(ps->oldtonew);
  EXPECT_EQ(ps->xorigin, 0);  // the asset's origin does not move the system
  EXPECT_FLOAT_EQ(ps->emitters[2]->xmin, -5);
  EXPECT_EQ(ParticleSystem_CountParticles(s), 0);  // the delayed burst waits
  for (int step = 1; step <= 60; ++step) {
    ParticleSystem_Update(s);
    EXPECT_EQ(ps->emitters[1]->particleCount, step < 60 ? 0 : 4) << step;
  }
  ParticleSystem_Update(s);
  EXPECT_EQ(ps->emitters[1]->particleCount, 4);  // once
  EXPECT_EQ(ps->emitters[0]->particleCount, 0);  // disabled

  // Bursting the asset into a system with one enabled slot adds two; the last emitter goes first.
  const int32_t other = int32_t(Call("part_system_create").Real());
  ParticleEmitter_Create(other);
  Call("part_particles_burst", {Sys(other), 100.0, 0.0, Val::Ref(0, REFTYPE_PARTICLE_SYSTEM_RESOURCE)});
  EXPECT_EQ(ParticleSystem_Get(other)->emitterCount, 3);
  EXPECT_EQ(ParticleEmitter_Get(other, 0)->particleCount, 0);  // C, disabled
  EXPECT_EQ(ParticleEmitter_Get(other, 1)->particleCount, 4);  // B
  EXPECT_EQ(ParticleEmitter_Get(other, 2)->particleCount, 1);  // A
  EXPECT_GE(ParticleEmitter_Get(other, 2)->particles[0]->x, 95);

  // An element placed on a room layer becomes a system built from its asset, destroyed at room
  // end while the element stays with the room's layer.
  CParticleSystemElement* placed = Layer_NewParticleSystemElement();
  placed->assetIndex = 0;
  Layer_AddElement(g_RunRoom, Layer_FindByName(g_RunRoom, "Other"), placed, true);
  ASSERT_TRUE(ParticleSystem_Exists(placed->systemIndex));
  EXPECT_EQ(ParticleSystem_Get(placed->systemIndex)->asset, 0);
  EXPECT_EQ(LayerName(placed->systemIndex), "Other@300");

  // The info structs: the asset's integer origin, the system's asset name.
  const Val info = Call("particle_get_info", {Val::Ref(0, REFTYPE_PARTICLE_SYSTEM_RESOURCE)});
  RValue x, name;
  x.ConstructUndefined();
  name.ConstructUndefined();
  ASSERT_TRUE(Objects().getMember(info.v.pObj, "xorigin", &x));
  EXPECT_EQ(RValue_ToReal(&x), 64);
  const Val sinfo = Call("part_system_get_info", {Sys(s)});
  ASSERT_TRUE(Objects().getMember(sinfo.v.pObj, "name", &name));
  EXPECT_EQ(std::string(RValue::GetString(name)), "ps_sparks");
  RValue::FreeIfOwning(name);
}

TEST_F(ParticleRoomTest, BadAssetReferencesFailTheLoad) {
  struct Case { const char* what; std::vector<int32_t> emitters; };
  for (const Case& c : {Case{"index past the records", {0, 5}}, Case{"negative index", {-1}}}) {
    datafile::DataFileWriter w;
    datafile::ParticleSystemSpec sys;
    sys.emitters = c.emitters;
    datafile::AddParticles(w, {Emitter("A", 0, 1)}, {sys});
    EXPECT_FALSE(LoadGame(w)) << c.what;
    EXPECT_NE(debug.find("PSYS chunk: emitter index past the emitter records"), std::string::npos) << debug;
    LoadGame_Free();
  }
  // A record offset outside the file.
  datafile::DataFileWriter w;
  datafile::Chunk psem = datafile::BuildParticleEmitterChunk({Emitter("A", 0, 1)});
  psem.locals.clear();
  psem.SetU32(8, 0xFFFFFF00u);
  w.AddChunk(psem);
  EXPECT_FALSE(LoadGame(w));
  EXPECT_NE(debug.find("PSEM chunk: record outside the file"), std::string::npos) << debug;
}

TEST_F(ParticleRoomTest, LegacyEffectKindsAndTheirParticleCounts) {
  Game();
  struct Case { int32_t kind, size, count; };
  const int32_t above = [] {
    Call("effect_create_above", {12.0, 0.0, 0.0, 0.0, 0.0});  // makes the systems, no particles
    return Effect_SharedSystem(true);
  }();
  ASSERT_TRUE(ParticleSystem_Exists(above));
  EXPECT_EQ(ParticleSystem_CountParticles(above), 0);
  EXPECT_EQ(ParticleType_Count(), 35);
  for (const Case& c : {Case{0, 0, 21}, Case{3, 0, 75}, Case{3, 1, 150}, Case{3, 2, 250}, Case{3, 5, 150},
                        Case{4, 0, 6}, Case{5, 2, 16}, Case{1, 1, 1}, Case{9, 2, 1}, Case{10, 1, 5}, Case{11, 2, 7}}) {
    Call("effect_clear");
    Call("effect_create_above", {double(c.kind), 50.0, 50.0, double(c.size), 255.0});
    EXPECT_EQ(ParticleSystem_CountParticles(above), c.count) << c.kind << "/" << c.size;
  }
  // The explosion's smoke is black whatever the colour.
  Call("effect_clear");
  Call("effect_create_above", {0.0, 50.0, 50.0, 0.0, 255.0});
  const CParticleEmitter* e = ParticleEmitter_Get(above, 0);
  EXPECT_EQ(e->particles[0]->colour, 255);
  EXPECT_EQ(e->particles[20]->colour, 0);
  // Depth effects live on their layer's own system and end with the room.
  Call("effect_create_depth", {-500.0, 7.0, 10.0, 10.0, 1.0, 0.0});
  const int32_t below = Effect_SharedSystem(false);
  EXPECT_EQ(ParticleSystem_CountParticles(below), 0);
  GoTo(1);
  EXPECT_EQ(ParticleSystem_CountParticles(above), 0);  // room start clears the shared systems
  EXPECT_TRUE(ParticleSystem_Exists(above));
  EXPECT_EQ(ParticleSystem_CountLive(nullptr, nullptr), 2);
}

// A layer destroyed takes the particle system of its legacy effects with it, and only that one:
// a system made on the layer by part_system_create_layer stays.
TEST_F(ParticleRoomTest, ADestroyedLayerTakesItsLegacyEffectsSystem) {
  Game();
  Call("effect_create_above", {12.0, 0.0, 0.0, 0.0, 0.0});  // the two shared systems, made once
  const int32_t shared = ParticleSystem_CountLive(nullptr, nullptr);
  for (int i = 0; i < 10; ++i) {
    const double layer = Call("layer_create", {400.0}).Real();
    Call("effect_create_layer", {layer, 7.0, 10.0, 10.0, 1.0, 0.0});
    EXPECT_EQ(ParticleSystem_CountLive(nullptr, nullptr), shared + 1);
    Call("layer_destroy", {layer});
  }
  EXPECT_EQ(ParticleSystem_CountLive(nullptr, nullptr), shared);
  Call("effect_create_layer", {"Other", 7.0, 10.0, 10.0, 1.0, 0.0});
  const int32_t other = ParticleSystem_CountLive(nullptr, nullptr);
  const Val system = Call("part_system_create_layer", {"Effects", 0.0});
  Call("layer_destroy", {"Effects"});
  EXPECT_EQ(ParticleSystem_CountLive(nullptr, nullptr), other + 1);
  EXPECT_TRUE(ParticleSystem_Exists(RValue_RefIndex(system.v)));
}

}  // namespace
}  // namespace parttest
