// Effect definitions, effect instances and their hosts, the fx builtins and the effect-layer
// manager (step, room hooks, layer set-up, the temporary-surface pool) on the recording display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "drawing_fixture.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_builtins.h"
#include "runtime/world/rooms/room.h"
#include "tests/graphics/shader_specs.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_effects.h"

namespace {

using testcall::Call;
using testcall::Raised;
using testcall::Val;
using testing::HasSubstr;

// One counter serves the step and the room hooks alike, so a test that uses both reads running
// totals.
int g_stepCalls = 0;
void CountStep(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_stepCalls; }

// Sets up a bare room with the builtin filters defined and their shaders loaded, so that a test
// can create an effect by name and put it on a layer. The helpers reach behind the builtins to the
// host object, where parameters and hooks are plain members.
class Effects : public drawtest::DrawingBuiltinsTest {
 protected:
  void SetUp() override {
    DrawingBuiltinsTest::SetUp();
    GeneralInfo_Get().newerBehaviour = true;
    Effects_RegisterBuiltins();
    std::vector<datafile::ShaderSpec> shaders = datafile::BuiltinFilterShaders();
    // A filter's shader is looked up as its name followed by "_shader"; this one lets the
    // "_filter_sampled" defined in a test below be created.
    shaders.push_back(PassThroughShader("_filter_sampled_shader"));
    ASSERT_TRUE(LoadShaderFile(shaders, shaderImage));
    for (const datafile::EffectSpec& e : datafile::BuiltinFilterEffects()) Define(e.name.c_str(), e.definition.c_str());
    Layer_ResetState();
    Layer_InitPools();
    room = new CRoom;
    g_RunRoom = room;
    g_stepCalls = 0;
  }
  // The order matters. The layers go while the room still exists, the global pointer is cleared
  // before the room is deleted, and the definitions go after the layers, since an effect instance
  // refers to its definition through `info`.
  void TearDown() override {
    EffectsManager::Cleanup();
    Layer_FreeAll(room);
    g_RunRoom = nullptr;
    MM_FREE(room->effectLayers);  // the room's own free would; this one is made bare
    delete room;
    EffectsManager::ClearInfos();
    Shader_FreeAll();
    GPUShader_FreeAll();
    GeneralInfo_Get() = GeneralInfo{};
    DrawingBuiltinsTest::TearDown();
  }

  // The manager takes the parsed definition, so a test may use the returned pointer until the
  // tear-down but must not free it.
  static EffectInfo* Define(const char* name, const char* json) {
    auto* info = new EffectInfo;
    EffectInfo_Parse(info, json);
    EffectsManager::AddInfo(name, info);
    return info;
  }
  // Null means either that no variable of this name is known at all or that the host has no such
  // member of its own. Tests that expect a member use the result directly.
  static const RValue* Member(TdObjectBase* host, const char* name) {
    const int32_t id = Variable_FindId(name);
    return id >= 0 ? host->FindOwnMember(id) : nullptr;
  }
  static Val Fx(EffectInstance* fx) {
    Val v = Val::Obj(fx);
    v.v.flags = 0;
    return v;
  }
  // The host's method `hook` replaced by the routine (by a counter).
  static void SetHook(EffectInstance* fx, const char* hook, TRoutine routine) {
    auto* m = new CScriptRef();
    m->builtinRoutine = routine;
    RValue v;
    v.ConstructFromObject(m);
    v.flags = 0;
    // The hook sits on the host of this one instance, so layers sharing the instance share the
    // hook, while another instance of the same effect keeps its own.
    fx->host->SetMemberValue(hook, v, MEMBER_ATTR_HIDDEN);
  }
  static void CountCalls(EffectInstance* fx, const char* hook) { SetHook(fx, hook, CountStep); }

  std::vector<uint8_t> shaderImage;
  CRoom* room = nullptr;
};

// ---- definitions ----

TEST_F(Effects, DefinitionsAreReadFromTheirJsonText) {
  struct Case {
    const char* json;
    int32_t kind;
    const char* target;
    int32_t params;
  };
  // The type is matched by case: "Filter" leaves the kind unknown, though the target still gets
  // its "_shader" ending. In the "_filter_c" row only the object among the three entries counts,
  // so 1 parameter is left and the other entries are reported on the console. Without a name, or
  // without an object at the top, there is no target.
  const Case cases[] = {
      {R"({"name": "_filter_a", "type": "filter"})", EFFECT_KIND_FILTER, "_filter_a_shader", 0},
      {R"({"name": "effect_wind", "type": "effect", "parameters": []})", EFFECT_KIND_SCRIPT, "effect_wind", 0},
      {R"({"name": "_filter_b", "type": "Filter"})", EFFECT_KIND_UNKNOWN, "_filter_b_shader", 0},
      {R"({"name": "_filter_c", "type": "filter", "parameters": [1, {"name": "p", "type": "int"}, "x"]})",
       EFFECT_KIND_FILTER, "_filter_c_shader", 1},
      {R"({"type": "filter"})", EFFECT_KIND_UNKNOWN, nullptr, 0},
      {R"([1, 2])", EFFECT_KIND_UNKNOWN, nullptr, 0},
  };
  for (const Case& c : cases) {
    OutputConsole().StartCapture();
    auto* info = new EffectInfo;
    EffectInfo_Parse(info, c.json);
    const std::string console = OutputConsole().TakeCapture();
    EXPECT_EQ(info->kind, c.kind) << c.json;
    EXPECT_STREQ(info->target, c.target) << c.json;
    EXPECT_EQ(info->paramCount, c.params) << c.json;
    if (c.params == 1) {
      EXPECT_THAT(console, HasSubstr("Malformed parameter in filter/effect _filter_c\n"));
    }
    // This definition was never handed to the manager, so the test frees it.
    EffectInfo_Free(info);
  }
  auto* broken = new EffectInfo;
  // Text that is not JSON raises an error, but the half-made definition stays with the caller and
  // can still be freed.
  EXPECT_THROW(EffectInfo_Parse(broken, "{not json"), TdBDLException);
  EffectInfo_Free(broken);
  EXPECT_THAT(Error_LastReport(), HasSubstr("JSON parse error"));
}

TEST_F(Effects, ParameterShapesDefaultsAndSamplerOptions) {
  // Each parameter covers one case: a single default, a list shorter than its elements, a list
  // longer than its array, a bool, a sampler with options, and a type that is not known.
  EffectInfo* info = Define("_filter_sampled", R"({"name": "_filter_sampled", "type": "filter", "parameters": [
      {"name": "amount", "type": "float", "elements": 1, "default": 0.5},
      {"name": "colour", "type": "float", "elements": 4, "defaults": [1, 2]},
      {"name": "steps", "type": "int", "elements": 1, "arraysize": 3, "default": [7, 8, 9, 10]},
      {"name": "on", "type": "bool", "elements": 1, "default": true},
      {"name": "bd_BaseTexture", "type": "sampler", "elements": 1, "default": "spr_missing", "options": "filter|repeat"},
      {"name": "odd", "type": "double", "elements": 1, "default": 3}]})");
  ASSERT_EQ(info->paramCount, 6);
  // One element times an array size of 3.
  EXPECT_EQ(info->params[2].Count(), 3);
  EXPECT_TRUE(info->params[4].repeat);
  EXPECT_TRUE(info->params[4].filter);
  // A parameter of an unknown type keeps its place in the list, which is why the count above is 6,
  // but it has neither kind nor defaults.
  EXPECT_EQ(info->params[5].kind, EFFECT_PARAM_NONE);
  EXPECT_EQ(info->params[5].defaults, nullptr);

  EffectInstance* fx = EffectsManager::CreateEffect("_filter_sampled");
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(FilterHost_From(fx->host), nullptr);
  EXPECT_STREQ(fx->host->className, "FilterHost");
  // A parameter of one value is stored as a plain number; one of several values becomes an array.
  EXPECT_EQ(Member(fx->host, "amount")->Kind(), VALUE_REAL);
  EXPECT_DOUBLE_EQ(Member(fx->host, "amount")->AsReal(), 0.5);
  const RValue* colour = Member(fx->host, "colour");
  ASSERT_EQ(colour->Kind(), VALUE_ARRAY);
  ASSERT_EQ(colour->pArray->length, 4);
  // A short list of defaults is filled up with zeros: [1, 2] for 4 elements gives 1, 2, 0, 0.
  const double want[4] = {1, 2, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(colour->pArray->items[i].AsReal(), want[i]);
  const RValue* steps = Member(fx->host, "steps");
  ASSERT_EQ(steps->Kind(), VALUE_ARRAY);
  // A long list is cut: of [7, 8, 9, 10] the first three stay, so the last item is 9.
  EXPECT_EQ(steps->pArray->length, 3);
  EXPECT_EQ(steps->pArray->items[2].Kind(), VALUE_INT32);
  EXPECT_EQ(steps->pArray->items[2].AsInt32(), 9);
  EXPECT_EQ(Member(fx->host, "on")->AsInt32(), 1);
  EXPECT_EQ(Member(fx->host, "bd_BaseTexture")->AsInt32(), -1) << "a sampler naming a missing sprite";
  EXPECT_EQ(Member(fx->host, "bdAffectsSingleLayerOnly")->Kind(), VALUE_INT32);
  EXPECT_EQ(Member(fx->host, "bdAffectsSingleLayerOnly")->AsInt32(), 0);
  // The uniforms are found by name on the filter's shader; a sampler by its slot.
  FilterHost* host = FilterHost_From(fx->host);
  // The handles run parallel to the definition's parameters. Index 4 is the sampler, at slot 0;
  // index 0 is "amount", for which the shader has no uniform, hence -1.
  EXPECT_EQ(host->paramHandles[4], 0);
  EXPECT_EQ(host->paramHandles[0], -1);
}

TEST_F(Effects, TheFedsChunkAddsDefinitionsByName) {
  // Builds a whole data file and picks the chunk out of it. The image goes into a vector of the
  // caller's, so its bytes are still there while the chunk is loaded.
  auto chunkOf = [](const std::vector<datafile::EffectSpec>& effects, std::vector<uint8_t>& image) {
    datafile::DataFileWriter w;
    datafile::AddEffects(w, effects);
    image = w.Build();
    return DataFile_Chunk(image, "FEDS");
  };
  std::vector<uint8_t> good, bad;
  ASSERT_TRUE(EffectsManager::LoadChunk(chunkOf(
      {{"_filter_fog", R"({"name": "_filter_fog", "type": "filter", "parameters": [{"name": "d", "type": "int"}]})"}},
      good)));
  // No shader for the fog is loaded, and the definition is found all the same: the shader matters
  // only when an effect is created.
  EffectInfo* fog = EffectsManager::FindInfo("_filter_fog");
  EXPECT_EQ(fog->kind, EFFECT_KIND_FILTER);
  ASSERT_EQ(fog->paramCount, 1);
  EXPECT_EQ(fog->params[0].kind, EFFECT_PARAM_INT);
  // A definition that is not JSON fails the chunk instead of raising while the file loads.
  EXPECT_FALSE(EffectsManager::LoadChunk(chunkOf({{"_filter_bad", "{not json"}}, bad)));
}

TEST_F(Effects, NamesWithoutADefinitionGetDefaults) {
  // With no definition the kind follows from the name: "glow" is taken as a filter with a shader
  // of its own, and "_effect_wind" as a script effect whose constructor has the effect's own name.
  EffectInfo* filter = EffectsManager::FindInfo("glow");
  EXPECT_EQ(filter->kind, EFFECT_KIND_FILTER);
  EXPECT_STREQ(filter->target, "glow_shader");
  EffectInfo* effect = EffectsManager::FindInfo("_effect_wind");
  EXPECT_EQ(effect->kind, EFFECT_KIND_SCRIPT);
  EXPECT_STREQ(effect->target, "_effect_wind");
  EXPECT_EQ(EffectsManager::FindInfo("glow"), filter) << "made once, then found";
  EXPECT_EQ(EffectsManager::CreateEffect("glow"), nullptr) << "no glow_shader";
  EXPECT_EQ(EffectsManager::CreateEffect("_effect_wind"), nullptr) << "no constructor script";

  // A global text variable "<name>_info" defines it.
  RValue text;
  text.ConstructUndefined();
  RValue::SetString(text, R"({"name": "_filter_tint", "type": "filter", "parameters": []})");
  global->SetMemberValue("haze_info", text, MEMBER_ATTR_ALL);
  // The member holds the text on its own account, so the local value can be released before the
  // lookup reads it.
  RValue::FreeIfOwning(text);
  OutputConsole().StartCapture();
  EffectInfo* haze = EffectsManager::FindInfo("haze");
  EXPECT_THAT(OutputConsole().TakeCapture(), HasSubstr("Info string found for filter/effect \"haze\":\n"));
  EXPECT_EQ(haze->kind, EFFECT_KIND_FILTER);
  // The target comes from the name inside the JSON, not from "haze", the name that was looked up.
  EXPECT_STREQ(haze->target, "_filter_tint_shader");
}

// ---- the fx builtins ----

TEST_F(Effects, FxBuiltinsReadAndWriteDeclaredParametersOnly) {
  Val fx = Call("fx_create", {"_filter_tint"});
  ASSERT_TRUE(EffectInstance_IsValue(fx.v));
  EffectInstance* e = EffectInstance_From(fx.v);
  EXPECT_EQ(Call("fx_get_name", {fx}).Text(), "_filter_tint");
  // An unknown name still gets a default definition, but there is no shader behind it, so the
  // builtin answers -1 without raising an error.
  EXPECT_EQ(Call("fx_create", {"_filter_nothing"}).Real(), -1);

  Val names = Call("fx_get_parameter_names", {fx});
  ASSERT_EQ(names.v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(RValue::GetString(names.v.pArray->items[0]), std::string("tintColour"));

  // The setter answers -1 here, just as it does for an undeclared name below, so only reading the
  // value back shows whether it was written. The three loose numbers are gathered into one array.
  EXPECT_EQ(Call("fx_set_parameter", {fx, "tintColour", 0.25, 0.5, 0.75}).Real(), -1);
  Val colour = Call("fx_get_parameter", {fx, "tintColour"});
  ASSERT_EQ(colour.v.Kind(), VALUE_ARRAY);
  ASSERT_EQ(colour.v.pArray->length, 3);
  EXPECT_DOUBLE_EQ(colour.v.pArray->items[2].AsReal(), 0.75);

  // Undeclared names change nothing, even where the host has such a member.
  EXPECT_EQ(Call("fx_set_parameter", {fx, "other", 1.0}).Real(), -1);
  EXPECT_EQ(Member(e->host, "other"), nullptr);
  // The host does have this member, yet it is not a declared parameter, so the getter does not
  // show it.
  EXPECT_EQ(Call("fx_get_parameter", {fx, "bdAffectsSingleLayerOnly"}).Real(), -1);

  // fx_set_parameters copies the declared members of a struct.
  Val params = Call("fx_get_parameters", {fx});
  ASSERT_EQ(params.v.Kind(), VALUE_OBJECT);
  EXPECT_STREQ(params.v.pObj->className, "EffectParameterObject");
  EXPECT_STREQ(params.v.pObj->prototype->className, "[[EffectParameterObject]]");
  RValue one;
  one.ConstructFromDouble(1);
  one.flags = 0;
  params.v.pObj->SetMemberValue("tintColour", one, MEMBER_ATTR_ALL);
  params.v.pObj->SetMemberValue("extra", one, MEMBER_ATTR_ALL);
  EXPECT_EQ(Call("fx_set_parameters", {fx, params}).Real(), -1);
  // The parameter held an array of three until now; the struct's plain 1 replaces it whole, with
  // no conversion back to an array.
  EXPECT_DOUBLE_EQ(Member(e->host, "tintColour")->AsReal(), 1);
  EXPECT_EQ(Member(e->host, "extra"), nullptr);

  EXPECT_EQ(Call("fx_get_single_layer", {fx}).Real(), 0);
  Call("fx_set_single_layer", {fx, Val::Bool(true)});
  EXPECT_EQ(Call("fx_get_single_layer", {fx}).Real(), 1);
  // The flag was given as a bool but is kept as an int32, the kind it also has when the effect is
  // created.
  EXPECT_EQ(Member(e->host, "bdAffectsSingleLayerOnly")->Kind(), VALUE_INT32);
}

TEST_F(Effects, FxBuiltinsReportMisuse) {
  Val fx = Call("fx_create", {"_filter_tint"});
  // Row i here is answered by row i of `messages`, so the two lists must grow together. The loop
  // runs over the length of this one. In the last row no layer named "Filter" exists, but the
  // complaint is still about the second parameter.
  const std::pair<const char*, std::vector<Val>> calls[] = {
      {"fx_create", {}},
      {"fx_get_name", {1.0}},
      {"fx_get_parameter", {fx}},
      {"fx_get_parameter", {2.0, "tintColour"}},
      {"fx_set_parameter", {fx, "tintColour"}},
      {"fx_set_parameter", {3.0, "tintColour", 1.0}},
      {"fx_set_parameters", {fx, 1.0}},
      {"fx_set_single_layer", {"x", 1.0}},
      {"layer_set_fx", {"Filter", 1.0}},
  };
  const char* messages[] = {
      "fx_create() - wrong number of arguments",
      "fx_get_name() - parameter should be an FX object",
      "fx_get_parameter() - wrong number of arguments",
      "fx_get_parameter() - first parameter should be an FX object",
      "fx_set_parameter() - wrong number of arguments",
      "fx_set_parameter() - first parameter should be an FX object",
      "fx_set_parameters() - second parameter should be a parameter struct",
      "fx_set_single_layer() - first parameter should be an FX object",
      "layer_set_fx() - second parameter should be an FX object",
  };
  for (size_t i = 0; i < std::size(calls); ++i)
    EXPECT_THAT(Raised(calls[i].first, calls[i].second), HasSubstr(messages[i])) << calls[i].first;
}

// A layer destroyed leaves the room's effect layers with it: a game that makes and destroys its
// effect layers again and again keeps the list as long as the layers it has.
TEST_F(Effects, ADestroyedLayerIsNoLongerAnEffectLayer) {
  const CLayer* kept = Layer_Create(room, 10, "Kept");
  Val fx = Call("fx_create", {"_filter_greyscale"});
  Call("layer_set_fx", {"Kept", fx});
  for (int i = 0; i < 20; ++i) {
    // The layer has no name, so it is addressed by its number; the builtins take either. The same
    // effect is shared with "Kept" and must survive each deletion.
    const int32_t layer = Layer_Create(room, 20, nullptr)->id;
    Call("layer_set_fx", {double(layer), fx});
    room->DeleteLayer(layer);
  }
  // One kept layer plus twenty made, less twenty deleted, leaves one entry.
  ASSERT_EQ(room->effectLayerCount, 1);
  EXPECT_EQ(room->effectLayers[0], kept->id);
}

TEST_F(Effects, LayerFxBuiltinsKeepOneEffectLayerEntryPerLayer) {
  CLayer* a = Layer_Create(room, 10, "Filter");
  CLayer* b = Layer_Create(room, 20, "Other");
  Val fx = Call("fx_create", {"_filter_greyscale"});
  Call("layer_set_fx", {"Filter", fx});
  Call("layer_set_fx", {"Filter", fx});
  Call("layer_set_fx", {double(b->id), fx});
  // Three calls, but two layers: setting an effect on "Filter" again adds no second entry.
  EXPECT_EQ(room->effectLayerCount, 2);
  // The layer is found by name whatever the case. The instances behind the values are compared,
  // which shows that the layer holds the very effect it was given, not a copy.
  EXPECT_EQ(EffectInstance_From(Call("layer_get_fx", {"filter"}).v), EffectInstance_From(fx.v));
  Call("layer_clear_fx", {"Filter"});
  EXPECT_EQ(room->effectLayerCount, 1);
  // The entry of "Other" now stands first: removing one leaves no gap in the list.
  EXPECT_EQ(room->effectLayers[0], b->id);
  EXPECT_EQ(Call("layer_get_fx", {"Filter"}).Real(), -1);
  EXPECT_EQ(a->effect.Kind(), VALUE_UNDEFINED);
  // A layer that does not exist reads as enabled and raises no error.
  EXPECT_EQ(Call("layer_fx_is_enabled", {"no such layer"}).Real(), 1);
  Call("layer_enable_fx", {"Other", Val::Bool(false)});
  EXPECT_EQ(Call("layer_fx_is_enabled", {"Other"}).Real(), 0);
  EXPECT_TRUE(b->effectApplied) << "applied by the next step";
  EffectsManager::Step(room);
  EXPECT_FALSE(b->effectApplied);
}

// ---- the manager ----

TEST_F(Effects, TheStepRunsOncePerFrameForAnEffectSharedByLayers) {
  CLayer* a = Layer_Create(room, 10, "A");
  CLayer* b = Layer_Create(room, 20, "B");
  CLayer* hidden = Layer_Create(room, 30, "C");
  hidden->visible = false;
  Val fx = Call("fx_create", {"_filter_tint"});
  // One instance on three layers: counting by layer would give 3, or 2 for the visible ones, where
  // 1 is expected per step.
  for (CLayer* l : {a, b, hidden}) Call("layer_set_fx", {double(l->id), fx});
  CountCalls(EffectInstance_From(fx.v), "step");
  EffectsManager::Step(room);
  EXPECT_EQ(g_stepCalls, 1);
  EffectsManager::Step(room);
  EXPECT_EQ(g_stepCalls, 2);
  // Only the hidden layer still has its effect enabled, and being hidden it does not make the step
  // run.
  a->effectEnabled = b->effectEnabled = false;
  EffectsManager::Step(room);
  EXPECT_EQ(g_stepCalls, 2) << "no visible, enabled layer";

  // The room hooks reach hidden layers too unless asked for visible ones only.
  Val other = Call("fx_create", {"_filter_tint"});
  // This replaces the shared effect on the hidden layer, so the hook counted next can be reached
  // only through that layer.
  Call("layer_set_fx", {double(hidden->id), other});
  CountCalls(EffectInstance_From(other.v), "room_end");
  // The last argument asks for visible layers only: with true the total stays at 2, with false it
  // goes to 3.
  FilterHost_CallRoomHooks("room_end", room, true);
  EXPECT_EQ(g_stepCalls, 2);
  FilterHost_CallRoomHooks("room_end", room, false);
  EXPECT_EQ(g_stepCalls, 3);
}

TEST_F(Effects, ALayerIsSetUpFromItsDescriptionOrItsName) {
  CLayer* described = Layer_Create(room, 10, "Described");
  // The description is built by hand with the runtime's own allocator and then handed to the
  // layer; the test does not free it.
  auto* def = new LayerEffectInfo;
  def->typeName = MemoryManager_StrDup("_filter_tint");
  def->paramCount = 1;
  def->params = static_cast<LayerEffectParam*>(MM_ALLOC(sizeof(LayerEffectParam), true));
  def->params[0].name = MemoryManager_StrDup("tintColour");
  def->params[0].kind = LAYER_EFFECT_PARAM_FLOAT;
  def->params[0].count = 4;
  // The values are exact in a float, so they can be compared as doubles afterwards without a
  // tolerance.
  float values[4] = {0.5f, 0.25f, 1, 1};
  def->params[0].values = MM_ALLOC(sizeof values, false);
  memcpy(def->params[0].values, values, sizeof values);
  def->singleLayer = true;
  described->effectInfo = def;
  EffectsManager::SetupLayer(room, described);
  EffectInstance* fx = EffectInstance_From(described->effect);
  ASSERT_NE(fx, nullptr);
  const RValue* tint = Member(fx->host, "tintColour");
  ASSERT_EQ(tint->Kind(), VALUE_ARRAY);
  EXPECT_DOUBLE_EQ(tint->pArray->items[1].AsReal(), 0.25);
  EXPECT_EQ(Member(fx->host, "bdAffectsSingleLayerOnly")->AsInt32(), 1);

  // This layer has no description, only a name: "filter_pixelate" stands for the effect
  // "_filter_pixelate". The single-layer flag then stays 0, where the description above set it to
  // 1.
  CLayer* named = Layer_Create(room, 20, "filter_pixelate");
  EffectsManager::SetupLayer(room, named);
  ASSERT_NE(EffectInstance_From(named->effect), nullptr);
  EXPECT_STREQ(EffectInstance_From(named->effect)->info->name, "_filter_pixelate");
  EXPECT_EQ(Member(EffectInstance_From(named->effect)->host, "bdAffectsSingleLayerOnly")->AsInt32(), 0);

  // A named layer whose fx is already set keeps it.
  CLayer* kept = Layer_Create(room, 30, "filter_greyscale");
  // The layer's name would give the greyscale filter; the tint set beforehand has to win.
  Val mine = Call("fx_create", {"_filter_tint"});
  Call("layer_set_fx", {double(kept->id), mine});
  EffectsManager::SetupLayer(room, kept);
  EXPECT_EQ(EffectInstance_From(kept->effect), EffectInstance_From(mine.v));
  // One entry for each of the three layers. Setting up `kept`, which was listed when its effect
  // was set, does not list it twice.
  EXPECT_EQ(room->effectLayerCount, 3);
}

TEST_F(Effects, PooledSurfacesLiveTwoStepsAfterTheirRelease) {
  const int32_t s = EffectsManager::AcquireTempSurface(64, 32);
  ASSERT_GE(s, 0);
  // The id of this second surface is not kept, so it is never released and remains in the count
  // until the end of the test.
  EXPECT_NE(EffectsManager::AcquireTempSurface(64, 32), s) << "in use: a second one is made";
  EXPECT_EQ(EffectsManager::PooledSurfaceCount(), 2);
  // Two steps pass and the surface is still there to be taken again. After the next release three
  // steps pass, and the third frees it.
  EffectsManager::ReleaseTempSurface(s);
  EffectsManager::Step(room);
  EffectsManager::Step(room);
  EXPECT_EQ(EffectsManager::AcquireTempSurface(64, 32), s) << "taken again two steps later";
  EffectsManager::ReleaseTempSurface(s);
  EffectsManager::ReleaseTempSurface(s);  // not in use: nothing changes
  for (int i = 0; i < 3; ++i) EffectsManager::Step(room);
  EXPECT_FALSE(Surface_Exists(s)) << "freed by the third step";
  EXPECT_EQ(EffectsManager::PooledSurfaceCount(), 1) << "the other one is still in use";
  // A surface freed from under the pool is dropped at the next step.
  const int32_t other = EffectsManager::AcquireTempSurface(8, 8);
  // The pool holds two at this point, the unreleased one and this one. Freeing it directly tells
  // the pool nothing, so the count drops only once the step has looked.
  Surface_Free(other, false);
  EffectsManager::Step(room);
  EXPECT_EQ(EffectsManager::PooledSurfaceCount(), 1);
}

// ---- layers drawn with their effect ----

int g_layerBegins = 0, g_layerEnds = 0;
// Works once: the hook clears it before destroying, so later begins only count.
bool g_destroyOnBegin = false;
// The effect's hooks: count, and the first begin destroys the layer being drawn.
void BeginAndDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  ++g_layerBegins;
  if (g_destroyOnBegin && argc == 1) {
    g_destroyOnBegin = false;
    // The hook's only argument is the id of the layer being drawn, so this destroys the layer
    // under the drawing loop while that loop is still busy with it.
    Call("layer_destroy", {RValue_ToReal(&args[0])});
  }
}
void CountEnd(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_layerEnds; }

// A layer whose effect's begin destroys it still ends the effect it began, and the layers after
// it are drawn with theirs.
TEST_F(Effects, ALayerDestroyedPartWayEndsTheEffectItBegan) {
  // The layer builtins are registered only if the name is not found, so they are not registered a
  // second time.
  if (int id = -1; !BuiltinFunction_Find("layer_destroy", &id)) Layer_RegisterBuiltins();
  Layer_Create(room, 10, "Front");
  // The greater depth is drawn first, so "Back" is the layer whose begin runs first and which is
  // destroyed.
  Layer_Create(room, 20, "Back");
  Val fx = Call("fx_create", {"_filter_tint"});
  Call("layer_set_fx", {"Front", fx});
  Call("layer_set_fx", {"Back", fx});
  SetHook(EffectInstance_From(fx.v), "layer_begin", BeginAndDestroy);
  SetHook(EffectInstance_From(fx.v), "layer_end", CountEnd);
  g_layerBegins = g_layerEnds = 0;
  g_destroyOnBegin = true;
  Graphics_DrawLayers(VisibleArea{0, 0, 640, 480});
  EXPECT_EQ(Call("layer_exists", {"Back"}).Real(), 0);
  // Both layers share the one effect, so both counts cover both layers. Two ends mean that "Back"
  // was ended although it no longer existed by then.
  EXPECT_EQ(g_layerBegins, 2);
  EXPECT_EQ(g_layerEnds, 2);
}

// A hook of an effect (a script effect's step, room start or room end) that destroys the layer it
// is on leaves every other effect layer's hook to run: the room's list of them moves its last
// layer into the hole the destroyed one left.
int32_t g_hookDestroys = -1;
// Counts each call, and the first one to find an id also destroys that layer. The id goes back to
// -1 afterwards, so one run destroys one layer.
void CountAndDestroy(RValue&, CInstance*, CInstance*, int, RValue*) {
  ++g_stepCalls;
  if (g_hookDestroys == -1) return;
  Call("layer_destroy", {double(g_hookDestroys)});
  g_hookDestroys = -1;
}

TEST_F(Effects, AnEffectHookThatDestroysItsLayerLeavesTheOthersTheirs) {
  if (int id = -1; !BuiltinFunction_Find("layer_destroy", &id)) Layer_RegisterBuiltins();
  const struct {
    const char* hook;
    std::function<void()> run;
  } cases[] = {
      {"step", [this] { EffectsManager::Step(room); }},
      {"room_end", [this] { FilterHost_CallRoomHooks("room_end", room, false); }},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> ids;
    for (int32_t depth : {10, 20, 30}) {
      ids.push_back(Layer_Create(room, depth, nullptr)->id);
      // Each layer gets an effect of its own: a shared one would be stepped once for all three,
      // and the count could not tell whose hook was missed.
      Val fx = Call("fx_create", {"_filter_tint"});
      Call("layer_set_fx", {double(ids.back()), fx});
      SetHook(EffectInstance_From(fx.v), c.hook, CountAndDestroy);
    }
    g_stepCalls = 0;
    // With the list at [first, second, third], destroying the first during its own hook leaves
    // [third, second]. A walk that simply went on to index 1 would miss the third layer and count
    // 2 calls instead of 3.
    g_hookDestroys = ids[0];
    c.run();
    EXPECT_EQ(g_stepCalls, 3) << c.hook;
    EXPECT_EQ(room->effectLayerCount, 2) << c.hook;
    // Empties the list for the next case, whose count of 2 depends on it. The first id is already
    // gone, so DeleteLayer is also given an id that names no layer.
    for (int32_t id : ids) room->DeleteLayer(id);
  }
}

}  // namespace
