// The wind-blown layer effect through the driver: a layer of a blank room carries the effect (the
// runtime builds its struct with the game's constructor and steps it every frame); the tests read
// and set its members as a game would, call its methods, and draw its layer with spies on the
// drawing builtins. Every test seeds the random generator.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr double kDt = 1.0 / 60;

GameValue Text(const char* text) { return GameValue::Text(text); }

GameValue ObjectValue(TdObjectBase* obj) {
  GameValue g;
  g.v.ConstructFromObject(obj);
  g.v.flags = 0;
  return g;
}

// A new array of reals.
GameValue Array(const std::vector<double>& items) {
  GameValue a;
  Objects().createArray(&a.v, int32_t(items.size()));
  for (size_t i = 0; i < items.size(); ++i) a.v.pArray->items[i].SetReal(items[i]);
  return a;
}

std::vector<double> Reals(const GameValue& array) {
  std::vector<double> out;
  if (array.Kind() != VALUE_ARRAY || !array.v.pArray) return out;
  for (int32_t i = 0; i < array.v.pArray->length; ++i) out.push_back(array.v.pArray->items[i].AsReal());
  return out;
}

GameValue Item(const GameValue& array, int32_t i) {
  GameValue out;
  if (array.Kind() == VALUE_ARRAY && array.v.pArray && i < array.v.pArray->length)
    RValue::Assign(out.v, array.v.pArray->items[i]);
  return out;
}

class WindblownTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    BootTo("rm_profilemaker");
    EnterBlankRoom();
    game.Call("random_set_seed", {7.0});
    layer = game.Call("layer_create", {100.0, Text("windblown")});
    fx = game.Call("fx_create", {Text("_effect_windblown_particles")});
    ASSERT_TRUE(EffectInstance_IsValue(fx.v)) << game.Console();
    game.Call("layer_set_fx", {layer, fx});
    host = ObjectValue(EffectInstance_GetFilterHost(fx.v));
  }

  GameValue Get(const char* name) { return Field(host, name); }
  double Num(const char* name) { return Get(name).AsReal(); }
  void Set(const char* name, const GameValue& value) { SetField(host, name, value); }
  GameValue Field(const GameValue& record, const char* name) {
    return game.Call("variable_struct_get", {record, Text(name)});
  }
  void SetField(const GameValue& record, const char* name, const GameValue& value) {
    game.Call("variable_struct_set", {record, Text(name), value});
  }
  // record.name = value for each pair.
  void SetFields(const GameValue& record, std::vector<std::pair<const char*, GameValue>> values) {
    for (auto& [name, value] : values) SetField(record, name, value);
  }
  // self.method(args...) on the effect.
  GameValue Call(const char* method, std::vector<GameValue> args = {}) {
    GameValue m = Get(method), out;
    std::vector<RValue> argv;
    for (GameValue& a : args) argv.push_back(a.v);
    Code_CallValue(nullptr, nullptr, &out.v, &m.v, int(argv.size()), argv.data());
    return out;
  }
  GameValue Particle(int32_t i) { return Item(Get("particles"), i); }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // The layer's layer_end as a draw pass calls it, with that pass's event.
  void DrawLayer(int32_t type = 8, int32_t number = 0) {
    EventContext& ctx = Event_Context();
    const EventContext saved = ctx;
    ctx.eventType = type, ctx.eventNumber = number;
    RValue id;
    id.ConstructFromDouble(layer.AsReal());
    FilterHost_CallHook(host.v.pObj, "layer_end", 1, &id);
    ctx = saved;
  }

  GameValue layer, fx, host;
};

// ---- the struct ---------------------------------------------------------------------------------

TEST_F(WindblownTest, TheConstructorGivesTheDefaultsBindsTheMethodsAndResets) {
  EXPECT_EQ(game.Call("fx_get_name", {fx}).AsText(), "_effect_windblown_particles");
  EXPECT_EQ(game.Call("is_method", {game.Global("_effect_windblown_particles")}).AsReal(), 1);
  struct Default {
    const char* name;
    double value;
  } const kDefaults[] = {
      {"param_num_particles", 100},         {"param_particle_spawn_time", 100}, {"param_particle_mass_max", 0.01},
      {"param_particle_lifetime_min", 100}, {"param_trail_chance", 20},         {"param_trail_min_segment_length", 20},
      {"param_force_grid_sizex", 8},        {"param_wind_vector_x", -4},        {"param_wind_vector_y", -1},
      {"param_num_blowers", 3},             {"param_blower_camvec_scale", -1},  {"param_grav_accel", 100},
      {"param_debug_grid", 0},              {"air_density", 0.01},              {"debug_force_scale", 10},
      {"trails_use_trilists", 0},           {"param_sprite", 685},
  };
  for (const Default& d : kDefaults) EXPECT_EQ(Num(d.name), d.value) << d.name;
  EXPECT_EQ(Reals(Get("param_trail_col_alt_1")), (std::vector<double>{1, 1, 1, 0.25}));
  for (const char* name : {"update_colours", "reset", "cleanup", "spawn_blower", "spawn_trail", "add_trail_segment",
                           "update_trails", "draw_trails", "setup_particle", "draw_particles", "step", "room_start",
                           "room_end", "layer_begin", "layer_end"}) {
    const GameValue m = Get(name);
    ASSERT_EQ(game.Call("is_method", {m}).AsReal(), 1) << name;
    EXPECT_EQ(game.Call("method_get_self", {m}).v.pObj, host.v.pObj) << name;
  }
  // reset(): an empty simulation, the grid not built, the sprite's size read, the gradients made.
  for (const char* name : {"frame", "num_particles", "num_blowers", "num_trails", "views_maxx"})
    EXPECT_EQ(Num(name), 0) << name;
  EXPECT_EQ(Num("force_grid_sizex"), -1);
  EXPECT_EQ(Num("force_grid"), -1);
  EXPECT_EQ(Num("grid_margin"), 1);
  EXPECT_EQ(Num("sprwidth"), 96);
  EXPECT_EQ(Num("sprheight"), 32);
  EXPECT_EQ(game.Call("array_length", {Get("particles")}).AsReal(), 0);
  EXPECT_EQ(Reals(Get("trail_col_pos")), (std::vector<double>{0, 0.5, 1, 1}));
  EXPECT_EQ(Reals(Get("trail_alpha_alt")), (std::vector<double>{0.25, 0.25, 0, 0}));
  EXPECT_EQ(Reals(Get("particle_col")), (std::vector<double>(4, 0xFFFFFF)));
  // A struct that has never stepped draws nothing.
  BuiltinSpy sprites("draw_sprite_ext"), primitives("draw_primitive_begin"), arrows("draw_arrow");
  Set("param_debug_grid", 2.0);
  DrawLayer();
  EXPECT_TRUE(sprites.calls.empty() && primitives.calls.empty() && arrows.calls.empty());
}

// The effects manager writes a layer's stored values over the defaults (integers and booleans as
// int32, several values as an array), and every method reads them when it runs.
TEST_F(WindblownTest, ALayerDescribedInTheDataGetsItsStoredValues) {
  LayerEffectInfo info;
  char type[] = "_effect_windblown_particles", count[] = "param_num_particles", spawn[] = "param_particle_spawn_time",
       colour[] = "param_particle_col_1";
  int32_t particles = 30;
  float instant = 0, red[4] = {1, 0, 0, 1};
  LayerEffectParam params[] = {{count, LAYER_EFFECT_PARAM_INT, 1, &particles},
                               {spawn, LAYER_EFFECT_PARAM_FLOAT, 1, &instant},
                               {colour, LAYER_EFFECT_PARAM_FLOAT, 4, red}};
  info.typeName = type, info.paramCount = 3, info.params = params, info.singleLayer = false;
  const GameValue id = game.Call("layer_create", {50.0, Text("described")});
  CLayer* described = Layer_FindById(g_RunRoom, id.v.AsInt32());
  ASSERT_NE(described, nullptr);
  described->effectInfo = LayerEffectInfo::Copy(&info);
  EffectsManager::SetupLayer(g_RunRoom, described);
  ASSERT_TRUE(EffectInstance_IsValue(described->effect));
  const GameValue other = ObjectValue(EffectInstance_GetFilterHost(described->effect));
  EXPECT_EQ(Field(other, "param_num_particles").Kind(), VALUE_INT32);
  EXPECT_EQ(Field(other, "bdAffectsSingleLayerOnly").AsReal(), 0);
  Step();
  EXPECT_EQ(Field(other, "num_particles").AsReal(), 30);  // filled at once
  EXPECT_EQ(Item(Field(other, "particle_col"), 0).AsReal(), 255);
  EXPECT_EQ(Num("num_particles"), 0) << "the other layer's effect keeps its own values";
}

TEST_F(WindblownTest, TwoLayersSharingTheEffectStepItOnceAFrame) {
  const GameValue second = game.Call("layer_create", {60.0, Text("second")});
  game.Call("layer_set_fx", {second, fx});
  Step(5);
  EXPECT_EQ(Num("frame"), 5);
}

// ---- colour gradients ------------------------------------------------------------------------

TEST_F(WindblownTest, TheGradientTablesFollowTheStopsInUse) {
  const GameValue undefined;
  struct Case {
    const char* what;
    GameValue enabled2, enabled3;
    std::vector<double> positions, widths;
  } const kCases[] = {
      {"both inner stops off", 0.0, 0.0, {0, 1, 1, 1}, {1, 0, 0}},
      {"stop 3 off", 1.0, 0.0, {0, 0.33, 1, 1}, {0.33, 0.67, 0}},
      {"stop 2 off", 0.0, 1.0, {0, 0.66, 0.66, 1}, {0.66, 0, 0.34}},
      {"both on", 1.0, 1.0, {0, 0.33, 0.66, 1}, {0.33, 0.33, 0.34}},
      {"undefined flags keep the stops on", undefined, undefined, {0, 0.33, 0.66, 1}, {0.33, 0.33, 0.34}},
  };
  Set("param_particle_col_1", Array({1, 0.5, 0, 1}));  // 0.5 x 255 = 127.5 becomes 127
  Set("param_particle_col_alt_4", Array({0, 0, 1, 0.25}));
  Set("param_particle_col_3", Array({0, 1, 0, 0.5}));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Set("param_particle_col_enabled_2", c.enabled2);
    Set("param_particle_col_enabled_3", c.enabled3);
    Call("update_colours");
    const std::vector<double> positions = Reals(Get("particle_col_pos")), widths = Reals(Get("particle_col_dist"));
    ASSERT_EQ(positions.size(), 4u);
    ASSERT_EQ(widths.size(), 3u);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(positions[k], c.positions[k], 1e-12) << k;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(widths[k], c.widths[k], 1e-12) << k;
    const std::vector<double> colours = Reals(Get("particle_col")), alphas = Reals(Get("particle_alpha"));
    EXPECT_EQ(colours[0], 255 + 127 * 256);
    EXPECT_EQ(alphas[0], 1);
    EXPECT_EQ(Reals(Get("particle_alpha_alt"))[3], 0.25);
    // A stop that is off takes the next stop's values: stop 3 is green only while it is on.
    EXPECT_EQ(colours[2], c.enabled3.Kind() != VALUE_UNDEFINED && c.enabled3.AsReal() == 0 ? 0xFFFFFF : 0x00FF00);
    EXPECT_EQ(alphas[2], c.enabled3.Kind() != VALUE_UNDEFINED && c.enabled3.AsReal() == 0 ? 1 : 0.5);
  }
}

// A particle's colour and alpha at life t, as draw_particles finds them on its own stops.
TEST_F(WindblownTest, AParticleIsDrawnWithTheGradientAtItsAge) {
  const double kColours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}, kAlphas[4] = {1, 0.8, 0.2, 0};
  for (int k = 0; k < 4; ++k) {
    const double r = k == 0 || k == 3, g = k == 1 || k == 3, b = k == 2 || k == 3;
    const std::string n = std::to_string(k + 1);
    Set(("param_particle_col_" + n).c_str(), Array({r, g, b, kAlphas[k]}));
    Set(("param_particle_col_alt_" + n).c_str(), Array({r, g, b, kAlphas[k]}));
  }
  Set("param_particle_col_enabled_2", 1.0);
  Set("param_particle_col_enabled_3", 1.0);
  Set("param_num_particles", 1.0);
  Set("param_particle_spawn_time", 0.0);
  Step();
  const GameValue p = Particle(0);
  SetFields(p, {{"spawnframe", 0.0}, {"lifetime", 100.0}});
  struct Case {
    double t;
    int k;  // the interval
    double w;
  } const kCases[] = {
      {0, 0, 0}, {0.2, 0, 0.2 / 0.33}, {0.5, 1, (0.5 - 0.33) / 0.33}, {0.66, 1, 1}, {1, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    Set("frame", c.t * 100);
    BuiltinSpy sprites("draw_sprite_ext");
    Call("draw_particles");
    ASSERT_EQ(sprites.calls.size(), 1u);
    const double colour = game.Call("merge_colour", {kColours[c.k], kColours[c.k + 1], c.w}).AsReal();
    EXPECT_EQ(sprites.calls[0].args[7], colour);
    EXPECT_NEAR(sprites.calls[0].args[8], kAlphas[c.k] + (kAlphas[c.k + 1] - kAlphas[c.k]) * c.w, 1e-6);
  }
}

// ---- reset and blowers ------------------------------------------------------------------------

TEST_F(WindblownTest, BlowersEnterJustBeyondTheEdgeTheyCrossAtTheirSpeed) {
  Set("param_blower_speed_min", 0.5);
  Set("param_blower_speed_max", 0.5);
  int leftward = 0;
  for (int n = 0; n < 40; ++n) {
    const GameValue b = Call("spawn_blower", {0.0, 1000.0, 100.0, 300.0});
    const double velx = Field(b, "velx").AsReal(), size = Field(b, "size").AsReal();
    ASSERT_EQ(std::fabs(velx), 500);
    EXPECT_EQ(Field(b, "posx").AsReal(), velx < 0 ? 1000 + size : -size);
    EXPECT_TRUE(size >= 200 && size <= 600) << size;
    const double y = Field(b, "posy").AsReal(), spin = Field(b, "rotspeed").AsReal();
    EXPECT_TRUE(y >= 100 && y <= 300) << y;
    EXPECT_TRUE(spin >= -M_PI && spin <= M_PI) << spin;
    const double force = Field(b, "force").AsReal(), rot = Field(b, "rot").AsReal();
    EXPECT_TRUE(force >= 5 && force <= 15 && rot >= 0 && rot < 2 * M_PI);
    leftward += velx < 0;
  }
  EXPECT_GT(leftward, 5);
  EXPECT_LT(leftward, 35);
  EXPECT_EQ(Num("num_blowers"), 0) << "the caller keeps the blower";
}

TEST_F(WindblownTest, ResetAndRoomEndLeaveNothingBehind) {
  Set("param_particle_spawn_time", 0.0);
  Set("param_trail_chance", 100.0);
  for (const char* method : {"reset", "room_end"}) {
    SCOPED_TRACE(method);
    Step(3);
    ASSERT_EQ(Num("num_particles"), 100);
    ASSERT_GT(Num("num_trails"), 0);
    ASSERT_EQ(Num("force_grid_sizex"), 8);
    Call(method);
    Call(method);  // twice is once
    for (const char* name : {"frame", "num_particles", "num_blowers", "num_trails", "force_grid_offsetx",
                             "force_grid_centrex", "last_view_centrex", "views_maxx", "views_centrey"})
      EXPECT_EQ(Num(name), 0) << name;
    for (const char* name : {"particles", "blowers", "trails"})
      EXPECT_EQ(game.Call("array_length", {Get(name)}).AsReal(), 0) << name;
    EXPECT_EQ(Num("force_grid_sizey"), -1);
    EXPECT_EQ(Num("force_grid"), -1);
  }
}

// ---- trails -------------------------------------------------------------------------------------

TEST_F(WindblownTest, ATrailHoldsItsLifetimeInFramesAndOneSlotMore) {
  struct Case {
    double seconds, frames, slots;
  } const kCases[] = {{0.5, 30, 31}, {0.25, 15, 16}, {0.26, 15.6, 17}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    const double before = Num("num_trails");
    const GameValue t = Call("spawn_trail", {c.seconds, 10.0});
    EXPECT_NEAR(Field(t, "lifetime").AsReal(), c.frames, 1e-9);
    EXPECT_EQ(Field(t, "total_num_segs").AsReal(), c.slots);
    EXPECT_EQ(game.Call("array_length", {Field(t, "pt2_posy")}).AsReal(), c.slots);
    EXPECT_EQ(Field(t, "num_segs").AsReal(), 0);
    EXPECT_EQ(Field(t, "alphascale").AsReal(), 1);
    const double half = Field(t, "halfwidth").AsReal();
    EXPECT_TRUE(half >= 0.25 * 5 && half <= 5) << half;
    EXPECT_EQ(Num("num_trails"), before + 1);
    EXPECT_EQ(Item(Get("trails"), int32_t(before)).v.pObj, t.v.pObj);
  }
}

TEST_F(WindblownTest, ATrailFixesAPointOnceItsTipIsFarEnough) {
  const GameValue t = Call("spawn_trail", {0.5, 10.0});
  const double hw = Field(t, "halfwidth").AsReal();
  const auto at = [&](const char* array, int32_t slot) { return Item(Field(t, array), slot).AsReal(); };
  // The first point: a fixed point and a tip at the same place, edges 0.
  Call("add_trail_segment", {t, 100.0, 100.0});
  EXPECT_EQ(Field(t, "num_segs").AsReal(), 2);
  EXPECT_EQ(Field(t, "head_segment").AsReal(), 2);
  EXPECT_EQ(Field(t, "tail_segment").AsReal(), 0);
  for (int32_t slot : {0, 1}) {
    EXPECT_EQ(at("posx", slot), 100);
    EXPECT_EQ(at("pt1_posx", slot) + at("pt1_posy", slot) + at("pt2_posx", slot) + at("pt2_posy", slot), 0);
  }
  // 5 pixels (under the minimum of 20): the tip stretches, and the first point takes its normal.
  Call("add_trail_segment", {t, 105.0, 100.0});
  EXPECT_EQ(Field(t, "num_segs").AsReal(), 2);
  EXPECT_EQ(at("posx", 1), 105);
  EXPECT_NEAR(at("pt1_posy", 1), 100 - hw, 1e-9);
  EXPECT_NEAR(at("pt2_posy", 1), 100 + hw, 1e-9);
  EXPECT_NEAR(at("pt1_posy", 0), 100 - hw, 1e-9);
  EXPECT_NEAR(at("pt1_posx", 0), 100, 1e-9);
  // 25 pixels: a point is fixed at the tip, whose copy in slot 2 is the new tip.
  Call("add_trail_segment", {t, 125.0, 100.0});
  EXPECT_EQ(Field(t, "num_segs").AsReal(), 3);
  EXPECT_EQ(Field(t, "head_segment").AsReal(), 3);
  EXPECT_EQ(at("posx", 1), 125);
  EXPECT_EQ(at("posx", 2), 125);
  // Standing on the last fixed point: the normal is (halfwidth, 0).
  Call("add_trail_segment", {t, 125.0, 100.0});
  EXPECT_NEAR(at("pt1_posx", 2), 125 - hw, 1e-9);
  EXPECT_NEAR(at("pt2_posy", 2), 100, 1e-9);
  // A full ring drops its oldest point on each commit: num_segs stays at the slots less one.
  const GameValue ring = Call("spawn_trail", {0.05, 10.0});  // 3 frames, 4 slots
  for (int n = 0; n < 8; ++n) Call("add_trail_segment", {ring, 100.0 * n, 0.0});
  EXPECT_EQ(Field(ring, "num_segs").AsReal(), 3);
  EXPECT_EQ(Field(ring, "head_segment").AsReal(), std::fmod(2 + 7, 4));
  EXPECT_EQ(Field(ring, "tail_segment").AsReal(), std::fmod(2 + 7 + 1, 4));
  // A trail of fewer than two slots takes nothing.
  const GameValue unusable = Call("spawn_trail", {0.0, 10.0});
  Call("add_trail_segment", {unusable, 1.0, 1.0});
  EXPECT_EQ(Field(unusable, "num_segs").AsReal(), 0);
  EXPECT_NE(game.Console().find("Trail has less than two segments and is unusable."), std::string::npos);
}

TEST_F(WindblownTest, TrailsAgeOutFromTheirOldEndAndGoWithTheirTip) {
  // Two points three frames long: stamped at frame 0, then fixed at frame 1.
  const GameValue t = Call("spawn_trail", {0.05, 10.0});
  Call("add_trail_segment", {t, 0.0, 0.0});
  Set("frame", 1.0);
  Call("add_trail_segment", {t, 100.0, 0.0});
  ASSERT_EQ(Field(t, "num_segs").AsReal(), 3);
  // At 3.5 the first point is past the limit but the one after it is not: both stay.
  Set("frame", 3.5);
  Call("update_trails");
  EXPECT_EQ(Num("num_trails"), 1);
  EXPECT_EQ(Field(t, "tail_segment").AsReal(), 0);
  EXPECT_EQ(Field(t, "num_segs").AsReal(), 3);
  // At 4.5 the tip is too old: the trail goes.
  Set("frame", 4.5);
  Call("update_trails");
  EXPECT_EQ(Num("num_trails"), 0);

  // An empty trail goes too (a two-slot ring wraps its head onto its tail with the first point),
  // and the last live trail takes its slot.
  Set("frame", 0.0);
  const GameValue empty = Call("spawn_trail", {0.01, 10.0});  // 0.6 frames: two slots
  Call("add_trail_segment", {empty, 0.0, 0.0});
  EXPECT_EQ(Field(empty, "head_segment").AsReal(), Field(empty, "tail_segment").AsReal());
  const GameValue middle = Call("spawn_trail", {1.0, 10.0}), last = Call("spawn_trail", {1.0, 10.0});
  Call("add_trail_segment", {middle, 0.0, 0.0});
  Call("add_trail_segment", {last, 0.0, 0.0});
  Call("update_trails");
  EXPECT_EQ(Num("num_trails"), 2);
  EXPECT_EQ(Item(Get("trails"), 0).v.pObj, last.v.pObj);
  EXPECT_EQ(Item(Get("trails"), 1).v.pObj, middle.v.pObj);
}

// ---- particles ------------------------------------------------------------------------------------

TEST_F(WindblownTest, ParticlesAreBornInTheWholeAreaOrMirroredIntoView) {
  Step();  // sprite size and scale compensation as a step leaves them
  Set("param_trail_chance", 0.0);
  for (int n = 0; n < 20; ++n) {
    const GameValue p = Call("setup_particle", {0.0, 100.0, 200.0, 300.0, 0.0, 50.0, 250.0, 0.0, 0.0, 60.0,
                                                GameValue::Bool(true)});
    const double x = Field(p, "posx").AsReal(), y = Field(p, "posy").AsReal();
    ASSERT_TRUE(x >= 0 && x <= 100 && y >= 200 && y <= 300) << x << "," << y;
    EXPECT_EQ(Field(p, "lastposx").AsReal(), x);
    EXPECT_EQ(Field(p, "lifetime").AsReal(), 6000);
    EXPECT_EQ(Field(p, "trail").Kind(), VALUE_UNDEFINED);
    const double mass = Field(p, "mass").AsReal();
    EXPECT_TRUE(mass >= 0.005 && mass <= 0.01) << mass;
  }
  // Only the left region (3) has weight: a particle moving left, away from the view, is mirrored
  // to the right of it; one moving right stays where it was born.
  const GameValue left = Array({-200, -100, 1100, -200, 1100, -200, -100, 1100});
  const GameValue right = Array({-100, 1100, 1200, -100, 1200, -100, 1100, 1200});
  const GameValue top = Array({-200, -200, -200, -100, -100, 600, 600, 600});
  const GameValue bottom = Array({-100, -100, -100, 600, 600, 700, 700, 700});
  const GameValue weights = Array({0, 0, 0, 1, 0, 0, 0, 0});
  Set("param_trail_chance", 100.0);
  Set("param_particle_initial_velocity_range_y_min", 0.0);
  Set("param_particle_initial_velocity_range_y_max", 0.0);
  for (double vx : {-50.0, 50.0}) {
    SCOPED_TRACE(vx);
    Set("param_particle_initial_velocity_range_x_min", vx);
    Set("param_particle_initial_velocity_range_x_max", vx);
    const GameValue p =
        Call("setup_particle", {left, right, top, bottom, weights, 500.0, 250.0, 0.0, 0.0, 60.0, GameValue::Bool(false)});
    const double x = Field(p, "posx").AsReal(), born = Field(p, "lastposx").AsReal();
    EXPECT_TRUE(born >= -200 && born <= -100) << born;
    EXPECT_EQ(x, vx < 0 ? 1000 - born : born);
    const GameValue trail = Field(p, "trail");
    ASSERT_EQ(trail.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Field(trail, "num_segs").AsReal(), 2);
    EXPECT_EQ(Item(Field(trail, "posx"), 0).AsReal(), x);
  }
}

TEST_F(WindblownTest, AParticleTurnsToItsLastMoveAndIsDrawnAtItsMassScale) {
  Set("param_num_particles", 1.0);
  Set("param_particle_spawn_time", 0.0);
  Step();
  const GameValue p = Particle(0);
  struct Case {
    double dx, dy, angle;
  } const kCases[] = {{10, -10, -45}, {-10, 10, 135}, {10, 10, -135}, {10, 0, 0}, {0, -10, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    SetFields(p, {{"rot", 30.0}, {"lastposx", 100.0}, {"lastposy", 100.0}, {"posx", 100 + c.dx}, {"posy", 100 + c.dy}});
    BuiltinSpy sprites("draw_sprite_ext");
    Call("draw_particles");
    ASSERT_EQ(sprites.calls.size(), 1u);
    EXPECT_NEAR(sprites.calls[0].args[6], 30 + c.angle, 1e-9);
    // The heaviest possible particle is drawn at the parameter scale, a lighter one smaller.
    const double mass = Field(p, "mass").AsReal();
    EXPECT_NEAR(sprites.calls[0].args[4], mass / 0.01 * 0.25, 1e-12);
  }
  // Massless bounds: every mass is 0.00001 and the compensation 1.
  Set("param_particle_mass_min", 0.0);
  Set("param_particle_mass_max", 0.0);
  SetField(p, "spawnframe", -1e9);  // dies at the next step and is made again
  Step();
  EXPECT_EQ(Field(Particle(0), "mass").AsReal(), 0.00001);
  BuiltinSpy sprites("draw_sprite_ext");
  Call("draw_particles");
  ASSERT_EQ(sprites.calls.size(), 1u);
  EXPECT_NEAR(sprites.calls[0].args[4], 0.00001 * 0.25, 1e-15);
}

TEST_F(WindblownTest, WithTrailsOnlyNoSpriteIsDrawnButTrailsStillFadeWithTheirParticles) {
  Set("param_num_particles", 5.0);
  Set("param_particle_spawn_time", 0.0);
  Set("param_trail_chance", 100.0);
  Set("param_particle_col_1", Array({1, 1, 1, 0.4}));
  Set("param_particle_col_alt_1", Array({1, 1, 1, 0.4}));
  Set("param_particle_col_4", Array({1, 1, 1, 0.4}));
  Set("param_particle_col_alt_4", Array({1, 1, 1, 0.4}));
  Set("param_trails_only", 1.0);
  Step();
  BuiltinSpy sprites("draw_sprite_ext");
  Call("draw_particles");
  EXPECT_TRUE(sprites.calls.empty());
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(Field(Field(Particle(i), "trail"), "alphascale").AsReal(), 0.4, 1e-12);
}

// ---- the step -----------------------------------------------------------------------------------

TEST_F(WindblownTest, TheViewBoxIsTheVisibleViewsAndTheCameraVelocityStartsAtZero) {
  // Without views the box is the room.
  Step();
  EXPECT_EQ(Num("views_maxx"), 1280);
  EXPECT_EQ(Num("views_maxy"), 720);
  Call("reset");
  g_RunRoom->viewsEnabled = true;
  const GameValue a = game.Call("camera_create_view", {200.0, 100.0, 400.0, 300.0});
  const GameValue b = game.Call("camera_create_view", {1000.0, 500.0, 200.0, 100.0});
  game.Call("view_set_camera", {0.0, a});
  game.Call("view_set_visible", {0.0, GameValue::Bool(true)});
  game.Call("view_set_camera", {1.0, b});
  game.Call("view_set_visible", {1.0, GameValue::Bool(true)});
  Set("param_num_blowers", 1.0);
  Step();
  EXPECT_EQ(Num("views_minx"), 200);
  EXPECT_EQ(Num("views_miny"), 100);
  EXPECT_EQ(Num("views_maxx"), 1200);
  EXPECT_EQ(Num("views_maxy"), 600);
  // The first step after reset: the centre is far from the last one (0, 0), yet the velocity is 0.
  const GameValue blower = Item(Get("blowers"), 0);
  const double velx = Field(blower, "velx").AsReal(), size = Field(blower, "size").AsReal();
  const double start = velx < 0 ? 1200 + size : 200 - size;
  EXPECT_NEAR(Field(blower, "posx").AsReal(), start + velx * kDt, 1e-9);
  // Then the centre moves 5 pixels a frame: 300 pixels a second, which the blower travels with.
  const double before = Field(blower, "posx").AsReal();
  game.Call("camera_set_view_pos", {a, 210.0, 100.0});
  Step();
  ASSERT_EQ(Item(Get("blowers"), 0).v.pObj, blower.v.pObj);
  EXPECT_NEAR(Field(blower, "posx").AsReal(), before + (velx + 300) * kDt, 1e-9);
  EXPECT_EQ(Num("last_view_centrex"), 705);
}

TEST_F(WindblownTest, TheFirstStepWarmsUpAndMaySpreadTheParticlesOverTheView) {
  Set("param_warmup_frames", 100.0);
  Set("param_particle_spawn_all_at_start", 1.0);
  Step();
  EXPECT_EQ(Num("frame"), 101);
  ASSERT_EQ(Num("num_particles"), 100) << "made at once, the timer bypassed";
  Step();
  EXPECT_EQ(Num("frame"), 102);
  int inView = 0;
  for (int32_t i = 0; i < 100; ++i) {
    const GameValue p = Particle(i);
    const double x = Field(p, "posx").AsReal(), y = Field(p, "posy").AsReal();
    inView += x > 0 && x < 1280 && y > 0 && y < 720;
  }
  EXPECT_GT(inView, 20);
}

TEST_F(WindblownTest, ParticlesAreSpawnedAtTheirPaceOrAllAtOnce) {
  // 100 ms at 60 frames a second: one every sixth frame (the first at the seventh, as six
  // sixtieths of a second fall a hair short of 0.1).
  for (int frame = 1; frame <= 40; ++frame) {
    Step();
    ASSERT_EQ(Num("num_particles"), std::floor((frame - 1) / 6.0)) << frame;
  }
  Set("param_particle_spawn_time", 0.0);
  Step();
  EXPECT_EQ(Num("num_particles"), 100);
}

TEST_F(WindblownTest, LoweringTheTargetsRemovesParticlesAndBlowersOnlyAsTheyGo) {
  Set("param_particle_spawn_time", 0.0);
  Set("param_particle_lifetime_min", 0.5);
  Set("param_particle_lifetime_max", 0.5);
  Set("param_blower_speed_min", 3.0);
  Set("param_blower_speed_max", 3.0);
  Step();
  ASSERT_EQ(Num("num_particles"), 100);
  ASSERT_EQ(Num("num_blowers"), 3);
  Set("param_num_particles", 40.0);
  Set("param_num_blowers", 1.0);
  double particles = 100, blowers = 3;
  for (int n = 0; n < 45; ++n) {
    Step();
    EXPECT_LE(Num("num_particles"), particles);
    EXPECT_GE(Num("num_particles"), 40);
    EXPECT_LE(Num("num_blowers"), blowers);
    particles = Num("num_particles"), blowers = Num("num_blowers");
    if (n < 20) {
      EXPECT_EQ(blowers, 3) << "none has crossed the view yet";
    }
  }
  EXPECT_EQ(particles, 40) << "every first particle has lived out its half second";
  EXPECT_EQ(blowers, 1);
}

// A particle beyond the view is recycled on a full frame while it still moves away; one that
// moves back stays.
TEST_F(WindblownTest, AParticleFarOutsideTheViewIsRecycledOnlyWhileItMovesAway) {
  for (const char* name : {"param_num_blowers", "param_wind_vector_x", "param_wind_vector_y", "param_grav_accel",
                           "param_dragcoeff", "param_particle_update_skip", "param_particle_spawn_time"})
    Set(name, 0.0);
  Set("param_num_particles", 1.0);
  Step();
  for (double velx : {-100.0, 100.0}) {
    SCOPED_TRACE(velx);
    const GameValue p = Particle(0);
    // maxsize: 96 pixels at scale 0.25.
    SetFields(p, {{"posx", -24.0 - 50}, {"posy", 360.0}, {"velx", velx}, {"vely", 0.0}});
    Step();
    EXPECT_EQ(Particle(0).v.pObj == p.v.pObj, velx > 0);
  }
  // Its life over, it is made again.
  SetField(Particle(0), "spawnframe", Num("frame") - Field(Particle(0), "lifetime").AsReal());
  const GameValue old = Particle(0);
  Step();
  EXPECT_NE(Particle(0).v.pObj, old.v.pObj);
}

TEST_F(WindblownTest, AfterComingBackToTheRoomTheSimulationStartsAgain) {
  g_RunRoom->persistent = true;  // its layers, and the effect on them, wait for the return
  const std::string room = game.RoomName();
  Set("param_warmup_frames", 10.0);
  Step(3);
  ASSERT_EQ(Num("frame"), 13);
  Enter("rm_pshop");
  EXPECT_EQ(Num("frame"), 0) << "room_end reset it";
  EXPECT_EQ(Num("num_particles"), 0);
  Enter(room.c_str());
  Step();
  EXPECT_EQ(Num("frame"), 11) << "warmed up again";
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(WindblownTest, TheEffectDrawsOnlyInTheDrawEventAndPutsTheDrawStateBack) {
  Set("param_particle_spawn_time", 0.0);
  Step(2);
  struct Case {
    int32_t type, number;
    bool draws;
  } const kCases[] = {{8, 0, true}, {8, 72, false}, {8, 73, false}, {8, 64, false}, {8, 76, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    BuiltinSpy push("gpu_push_state"), sprites("draw_sprite_ext");
    DrawLayer(c.type, c.number);
    EXPECT_EQ(push.calls.size(), c.draws ? 1u : 0u);
    EXPECT_EQ(sprites.calls.size(), c.draws ? 100u : 0u);
  }
  // The debug view: the grid's 8 x 8 arrows, then the blowers' discs and arrows.
  for (double debug : {1.0, 2.0}) {
    SCOPED_TRACE(debug);
    Set("param_debug_grid", debug);
    game.Call("draw_set_colour", {255.0});
    game.Call("draw_set_alpha", {0.5});
    const double alpha = game.Call("draw_get_alpha").AsReal();
    BuiltinSpy arrows("draw_arrow"), circles("draw_circle"), push("gpu_push_state"), pop("gpu_pop_state");
    DrawLayer();
    EXPECT_EQ(arrows.calls.size(), debug == 1 ? 64u : 67u);
    EXPECT_EQ(circles.calls.size(), debug == 1 ? 0u : 3u);
    EXPECT_EQ(push.calls.size(), 1u);
    EXPECT_EQ(pop.calls.size(), 1u);
    EXPECT_EQ(game.Call("draw_get_colour").AsReal(), 255);
    EXPECT_EQ(game.Call("draw_get_alpha").AsReal(), alpha);
  }
}

TEST_F(WindblownTest, ATrailIsDrawnAsAStripOrAListFromItsOldestPoint) {
  const GameValue t = Call("spawn_trail", {0.5, 10.0});
  Call("spawn_trail", {0.5, 10.0});  // never given a point: draws nothing
  for (double x : {0.0, 50.0}) Call("add_trail_segment", {t, x, 0.0});
  ASSERT_EQ(Field(t, "num_segs").AsReal(), 3);
  const auto edges = [&](const char* array) { return Reals(Field(t, array)); };
  const std::vector<double> pt1x = edges("pt1_posx"), pt1y = edges("pt1_posy"), pt2y = edges("pt2_posy");
  for (bool lists : {false, true}) {
    SCOPED_TRACE(lists);
    Set("trails_use_trilists", GameValue::Bool(lists));
    BuiltinSpy begin("draw_primitive_begin"), vertices("draw_vertex_colour"), end("draw_primitive_end");
    Call("draw_trails");
    ASSERT_EQ(begin.calls.size(), 1u);
    EXPECT_EQ(begin.calls[0].args[0], lists ? 4 : 5);
    EXPECT_EQ(end.calls.size(), 1u);
    ASSERT_EQ(vertices.calls.size(), lists ? 12u : 6u);
    // pt1 and pt2 of the oldest point first; the list's first triangle ends on pt1 of the next.
    EXPECT_EQ(vertices.calls[0].args[1], pt1y[0]);
    EXPECT_EQ(vertices.calls[1].args[1], pt2y[0]);
    EXPECT_EQ(vertices.calls[2].args[0], pt1x[1]);
    EXPECT_EQ(vertices.calls.back().args[1], pt2y[2]);
  }
  // A trail whose particle has faded draws with alpha 0.
  SetField(t, "alphascale", 0.0);
  BuiltinSpy vertices("draw_vertex_colour");
  Call("draw_trails");
  ASSERT_FALSE(vertices.calls.empty());
  for (const auto& v : vertices.calls) EXPECT_EQ(v.args[3], 0);
}

}  // namespace
