// The resource family through the product's registration: which names exist with the switch on
// and off, the shared argument conventions, the asset lookups, running scripts by id, room
// information, timelines and tileset information.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/resources/resources.h"
#include "runtime/world/rooms/room.h"
#include "tests/resources/resource_fixture.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_particles.h"
#include "tools/datafile/writer_sprites.h"

namespace {

using datafile::DataFileWriter;
using namespace restest;

// What the script routines were called with: one text per call, the arguments' numbers.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
RValue& RecordArgs(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
  std::string s;
  for (int i = 0; i < argc; ++i) s += (i ? "," : "") + std::to_string(int(args[i]->AsReal()));
  Calls().push_back(s);
  result.SetReal(argc);
  return result;
}
RValue& Other(CInstance*, CInstance*, RValue& result, int, RValue**) {
  Calls().push_back("other");
  result.SetReal(7);
  return result;
}

class ResourceBuiltinsTest : public ResourceTest {
 protected:
  // Objects o_base, o_child (child of o_base), shared; a sprite named like the third object and
  // spr_only; a background bg_only; scripts scr_record, an empty slot, scr_other; a path; a
  // timeline; room rm_main with two layers and two placed instances.
  void Build(DataFileWriter& w) {
    w.GeneralInfo().lastInstanceId = 100002;
    const int record = Routine(w, "bdl_Script_scr_record", reinterpret_cast<void*>(RecordArgs));
    const int other = Routine(w, "bdl_Script_scr_other", reinterpret_cast<void*>(Other));
    const int cc = Routine(w, "bdl_Room_rm_main_Create", reinterpret_cast<void*>(roomtest::RecordCode<1>));
    datafile::ObjectSpec base, child, shared;
    base.name = "o_base";
    child.name = "o_child";
    child.parent = 0;
    child.solid = true;
    shared.name = "shared";
    datafile::AddObjects(w, {base, child, shared});
    datafile::SpriteSpec s1, s2;
    s1.name = "shared";
    s2.name = "spr_only";
    datafile::AddSprites(w, {s1, s2});
    datafile::BackgroundSpec bg = datafile::TilesetSpec("bg_only", 8, 16, 16, 4);
    bg.framesPerTile = 3;
    bg.frameLength = 250000;
    bg.frames.assign(8 * 3, 0);
    for (uint32_t t = 0; t < 8; ++t) bg.frames[t * 3] = t;  // tiles show themselves, then stop
    bg.frames[2 * 3 + 1] = 2;                               // tile 2: 2, 2 (its own index only)
    bg.frames[5 * 3 + 0] = 5, bg.frames[5 * 3 + 1] = 6, bg.frames[5 * 3 + 2] = 7;
    datafile::AddBackgrounds(w, {bg});
    datafile::ScriptSpec gap;
    gap.present = false;
    datafile::AddScripts(w, {{true, "bdl_Script_scr_record", record}, gap, {true, "bdl_Script_scr_other", other}});
    datafile::PathSpec path;
    path.name = "pth_line";
    path.points = {{0, 0, 100}, {100, 0, 100}};
    datafile::AddPaths(w, {path});
    datafile::TimelineSpec tl;
    tl.name = "tl_main";
    datafile::AddTimelines(w, {tl});
    datafile::RoomSpec room;
    room.name = "rm_main";
    room.width = 320;
    room.creationCode = cc;
    room.instances = {{10, 20, 1, 100001}, {30, 40, 0, 100002}};
    datafile::LayerSpec inst, tiles;
    inst.name = "Instances";
    inst.id = 1;
    inst.type = 2;
    inst.instances = {100001, 100002};
    tiles.name = "Tiles";
    tiles.id = 2;
    tiles.type = 4;
    tiles.depth = 100;
    tiles.tileset = 0;
    tiles.tilemapWidth = 2;
    tiles.tilemapHeight = 1;
    tiles.cells = {3, 0x10000005};
    room.layers = {inst, tiles};
    datafile::AddRooms(w, {room});
    datafile::ParticleEmitterSpec puff;
    puff.name = "pe_puff";
    datafile::ParticleSystemSpec smoke, fire;
    smoke.name = "ps_smoke";
    smoke.emitters = {0};
    fire.name = "ps_fire";
    datafile::AddParticles(w, {puff}, {smoke, fire});
  }
  void SetUp() override {
    ResourceTest::SetUp();
    Calls().clear();
  }
};

// The family's first and last names and how many ids lie between them.
int32_t FamilySize() {
  int first = -1, last = -1;
  EXPECT_TRUE(BuiltinFunction_Find("sprite_exists", &first));
  EXPECT_TRUE(BuiltinFunction_Find("asset_get_ids", &last));
  return last - first + 1;
}
bool Registered(const char* name) {
  int id;
  return BuiltinFunction_Find(name, &id);
}
int Id(const char* name) {
  int id = -1;
  BuiltinFunction_Find(name, &id);
  return id;
}

TEST_F(ResourceBuiltinsTest, TheSwitchDecidesWhichNamesExistInTheFixedOrder) {
  for (int32_t behaviour : {2, 1}) {
    SCOPED_TRACE(behaviour);
    DataFileWriter w;
    w.GeneralInfo().behaviour = behaviour;
    Build(w);
    LoadAndRegister(w);
    const bool newer = behaviour >= 2;
    // 152 names in all with the switch on, 20 of them newer-only (the texture run among them).
    EXPECT_EQ(FamilySize(), newer ? 152 : 132);
    for (const char* name : {"sprite_set_speed", "sprite_get_speed", "room_get_viewport", "room_set_camera"})
      EXPECT_EQ(Registered(name), newer) << name;
    EXPECT_EQ(Registered("sequence_create"), newer);
    if (newer) {
      EXPECT_EQ(Id("animcurve_get"), Id("sequence_track_get_tracks") + 1) << "the sequence and curve run";
    }
    // The runs follow each other: the nine-slice names after the speed names (or after the
    // flush names without them), the views' names inside the room run.
    EXPECT_EQ(Id("sprite_get_nineslice"), Id(newer ? "sprite_get_speed" : "sprite_flush_multi") + 1);
    EXPECT_EQ(Id("font_exists"), Id(newer ? "texture_debug_messages" : "sprite_nineslice_create") + 1);
    EXPECT_EQ(Registered("texturegroup_load"), newer);
    if (newer) {
      EXPECT_EQ(Id("texture_is_ready"), Id("sprite_nineslice_create") + 1);
      EXPECT_EQ(BuiltinFunction_Entry(Id("texturegroup_load"))->argc, -1);
    }
    EXPECT_EQ(Id("room_add"), Id("room_set_view_enabled") + 1);
    EXPECT_EQ(Id("room_set_view_enabled"), Id(newer ? "room_get_viewport" : "room_set_background_colour") + 1);
    // Aliases share one routine.
    EXPECT_EQ(BuiltinFunction_Entry(Id("room_set_background_color"))->routine,
              BuiltinFunction_Entry(Id("room_set_background_colour"))->routine);
    EXPECT_EQ(BuiltinFunction_Entry(Id("sprite_set_cache_size"))->argc, 2);
    EXPECT_EQ(BuiltinFunction_Entry(Id("script_execute"))->argc, -1);
    // The tileset readers belong to the layer family, after its tilemap setters.
    EXPECT_EQ(Id("tileset_get_name"), Id("tilemap_set_at_pixel") + 1);
    BuiltinFunction_Clear();
    Room_EndGame();
    Startup_UnloadGame();
  }
}

TEST_F(ResourceBuiltinsTest, AssetArgumentsFollowTheSharedConventions) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  const RValue fontRef = Ref(0, REFTYPE_FONT);
  struct Case {
    const char* name;
    RValue arg;
    double result;      // when no error
    const char* error;  // "" for none
  } cases[] = {
      // Existence tests read quietly: another kind reads as -1.
      {"sprite_exists", fontRef, 0, ""},
      {"sprite_exists", Ref(1, REFTYPE_SPRITE), 1, ""},
      {"timeline_exists", Ref(0, REFTYPE_SPRITE), 0, ""},
      {"font_exists", Ref(0, REFTYPE_SPRITE), 0, ""},
      // Getters check the kind.
      {"sprite_get_width", fontRef, 0, "sprite_get_width argument 1 incorrect type (font) expecting a sprite"},
      {"path_get_length", Ref(0, REFTYPE_ROOM), 0, "path_get_length argument 1 incorrect type (room) expecting a path"},
      // Past the table: the width is silent, the height raises.
      {"sprite_get_width", Num(10000), -1, ""},
      {"sprite_get_height", Num(10000), 0, "sprite_get_height argument 1 invalid reference to (sprite) - requested 10000 max is 1"},
      {"font_get_first", Num(3), 0, "font_get_first argument 1 invalid reference to (font) - requested 3 max is -1"},
      {"timeline_size", Num(-1), 0, "timeline_size argument 1 invalid reference to (timeline) - requested -1 max is 0"},
      {"timeline_size", Ref(0, REFTYPE_TIMELINE), 0, ""},
      {"path_get_number", Num(0), 2, ""},
      {"object_get_solid", Num(1), 1, ""},
      {"object_get_parent", Num(1), 0, ""},
      {"object_get_parent", Num(7), -1, ""},
      {"object_is_ancestor", Num(1), 0, ""},  // second argument: below
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RValue> args = {c.arg};
    if (std::string(c.name) == "object_is_ancestor") args.push_back(Num(1));  // itself: not its ancestor
    std::string error = Raised([&] {
      RValue r = Call(c.name, args);
      EXPECT_EQ(r.AsReal(), c.result);
    });
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Call("object_is_ancestor", {Num(1), Num(0)}).AsReal(), 1);
  // Names read without the range error.
  for (const char* name : {"font_get_name", "timeline_get_name", "sprite_get_name", "path_get_name"}) {
    RValue r = Call(name, {Num(50)});
    EXPECT_STREQ(RValue::GetString(r), "<undefined>") << name;
    RValue::FreeIfOwning(r);
  }
}

TEST_F(ResourceBuiltinsTest, LookupsByNameAndKind) {
  for (int32_t behaviour : {2, 1}) {
    SCOPED_TRACE(behaviour);
    DataFileWriter w;
    w.GeneralInfo().behaviour = behaviour;
    Build(w);
    LoadAndRegister(w);
    // A script is found by its id; its type is 6.
    RValue script = Call("asset_get_index", {Str("scr_other")});
    ASSERT_EQ(script.Kind(), VALUE_REF);
    EXPECT_EQ(RValue_RefIndex(script), 100002);
    EXPECT_EQ(RValue_RefType(script), REFTYPE_SCRIPT);
    EXPECT_EQ(Call("asset_get_type", {script}).AsReal(), 6);
    // A name shared by an object and a sprite is the object's; a background-only name is a
    // tileset with the switch on.
    RValue shared = Call("asset_get_index", {Str("shared")});
    EXPECT_EQ(RValue_RefType(shared), REFTYPE_OBJECT);
    EXPECT_EQ(RValue_RefIndex(shared), 2);
    EXPECT_EQ(Call("asset_get_type", {Str("bg_only")}).AsReal(), behaviour >= 2 ? 9 : 4);
    EXPECT_EQ(Call("asset_get_type", {Str("spr_only")}).AsReal(), 1);
    EXPECT_EQ(Call("asset_get_type", {Str("nothing")}).AsReal(), -1);
    EXPECT_EQ(Call("asset_get_index", {Str("nothing")}).AsReal(), -1);
    EXPECT_EQ(Call("asset_get_type", {Ref(0, REFTYPE_DS_LIST)}).AsReal(), -1);
    EXPECT_STREQ(Asset_GetNameByKind(1, 1), "spr_only");
    EXPECT_STREQ(Asset_GetNameByKind(0, 9), "bg_only");
    EXPECT_EQ(Asset_GetNameByKind(100001, 6), nullptr);  // the empty script slot
    // Particle systems are asked last, by exact name.
    RValue fire = Call("asset_get_index", {Str("ps_fire")});
    ASSERT_EQ(fire.Kind(), VALUE_REF);
    EXPECT_EQ(RValue_RefIndex(fire), 1);
    EXPECT_EQ(RValue_RefType(fire), REFTYPE_PARTICLE_SYSTEM_RESOURCE);
    EXPECT_EQ(Call("asset_get_type", {Str("ps_smoke")}).AsReal(), 13);
    EXPECT_EQ(Call("asset_get_type", {Str("PS_SMOKE")}).AsReal(), -1);
    EXPECT_STREQ(Asset_GetNameByKind(0, 13), "ps_smoke");
    EXPECT_EQ(Asset_GetNameByKind(2, 13), nullptr);
    EXPECT_EQ(Asset_GetNameByKind(-1, 13), nullptr);
    // Every script slot is listed, the empty one too; an unknown kind lists nothing.
    RValue ids = Call("asset_get_ids", {Num(6)});
    ASSERT_EQ(Length(ids), 3);
    EXPECT_EQ(RValue_RefIndex(Item(ids, 1)), 100001);
    EXPECT_EQ(RValue_RefType(Item(ids, 1)), REFTYPE_SCRIPT);
    RValue::FreeIfOwning(ids);
    RValue none = Call("asset_get_ids", {Num(99)});
    EXPECT_EQ(Length(none), 0);
    RValue::FreeIfOwning(none);
    RValue objects = Call("asset_get_ids", {Num(0)});
    EXPECT_EQ(Length(objects), 3);
    RValue::FreeIfOwning(objects);
    BuiltinFunction_Clear();
    Room_EndGame();
    Startup_UnloadGame();
  }
}

TEST_F(ResourceBuiltinsTest, ScriptsRunByIdWithCheckedArgumentWindows) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  const RValue record = Ref(100000, REFTYPE_SCRIPT);
  RValue arr = ArrayOf({Num(1), Num(2), Num(3)});
  struct Case {
    std::vector<RValue> args;
    const char* called;  // the arguments seen, or null when the call raised
    const char* error;
  } cases[] = {
      {{record, arr}, "1,2,3", ""},
      {{record, arr, Num(1)}, "2,3", ""},
      {{record, arr, Num(3)}, "", ""},  // an offset at the end: no arguments, nothing read past it
      {{record, arr, Num(1), Num(1)}, "2", ""},
      {{record, arr, Num(0), Num(9)}, "1,2,3", ""},
      {{record, arr, Num(1), Num(-2)}, "", ""},
      {{record, arr, Num(4)}, nullptr, "array base offset 4 is out of range 0..3"},
      {{record, arr, Num(-1)}, nullptr, "array base offset -1 is out of range 0..3"},
      {{record, Num(5), Num(0)}, nullptr, "script_execute_ext : argument 2 is not an array"},
      {{Num(100001), arr}, nullptr, "Trying to execute non-existing script."},
      {{record}, "", ""},
  };
  for (Case& c : cases) {
    Calls().clear();
    std::string error = Raised([&] {
      RValue r = Call("script_execute_ext", c.args);
      RValue::FreeIfOwning(r);
    });
    EXPECT_EQ(error, c.error);
    if (c.called) EXPECT_EQ(Calls(), std::vector<std::string>{c.called});
    else EXPECT_TRUE(Calls().empty());
  }
  RValue::FreeIfOwning(arr);

  // script_execute: a script id with the remaining arguments, a builtin by its index.
  Calls().clear();
  EXPECT_EQ(Call("script_execute", {Num(100002)}).AsReal(), 7);
  EXPECT_EQ(Calls(), std::vector<std::string>{"other"});
  RValue exists = Call("script_execute", {Num(Id("script_exists")), Num(100000)});
  EXPECT_EQ(exists.AsReal(), 1);
  EXPECT_EQ(Error("script_execute", {Num(100001)}), "Trying to execute non-existing script.");
  // Names: scripts by id, builtins by index, anything else.
  for (auto [value, name] : std::vector<std::pair<double, const char*>>{
           {100000, "scr_record"}, {-5, "<undefined>"}, {double(Id("asset_get_type")), "asset_get_type"}, {99999, "<unknown>"}}) {
    RValue r = Call("script_get_name", {Num(value)});
    EXPECT_STREQ(RValue::GetString(r), name);
    RValue::FreeIfOwning(r);
  }
}

TEST_F(ResourceBuiltinsTest, RoomInfoDescribesTheAssetAsAsked) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  RValue all = Call("room_get_info", {Num(0)});
  ASSERT_EQ(all.Kind(), VALUE_OBJECT);
  EXPECT_EQ(Member(all, "width").AsReal(), 320);
  EXPECT_GE(Member(all, "creationCode").AsReal(), 100000);
  RValue views = Member(all, "views");
  EXPECT_EQ(Length(views), 8);
  RValue layers = Member(all, "layers");
  ASSERT_EQ(Length(layers), 2);
  // Layers in the room's order (by depth), with their elements.
  RValue first = Item(layers, 0), second = Item(layers, 1);
  RValue firstName = Member(first, "name");
  EXPECT_STREQ(RValue::GetString(firstName), "Instances");
  RValue elements = Member(first, "elements");
  ASSERT_EQ(Length(elements), 2);
  EXPECT_EQ(Member(Item(elements, 0), "type").AsReal(), 2);
  RValue tilemap = Item(Member(second, "elements"), 0);
  EXPECT_EQ(Member(tilemap, "width").AsReal(), 2);
  RValue tiles = Member(tilemap, "tiles");
  ASSERT_EQ(Length(tiles), 2);
  EXPECT_EQ(Item(tiles, 1).Kind(), VALUE_INT64);
  EXPECT_EQ(Item(tiles, 1).v64, 0x10000005);
  RValue instances = Member(all, "instances");
  ASSERT_EQ(Length(instances), 2);
  RValue objectName = Member(Item(instances, 0), "object_index");
  EXPECT_STREQ(RValue::GetString(objectName), "o_child");
  EXPECT_EQ(Member(Item(instances, 1), "y").AsReal(), 40);
  EXPECT_EQ(Member(Item(instances, 1), "creation_code").AsReal(), -1);
  for (RValue* v : {&views, &layers, &elements, &tiles, &instances, &firstName, &objectName})
    RValue::FreeIfOwning(*v);

  // Without views, instances and tilemap data those members are missing.
  RValue some = Call("room_get_info", {Num(0), Num(0), Num(0), Num(1), Num(1), Num(0)});
  EXPECT_EQ(Member(some, "views").Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Member(some, "instances").Kind(), VALUE_UNDEFINED);
  RValue someLayers = Member(some, "layers");
  EXPECT_EQ(Member(Item(Member(Item(someLayers, 1), "elements"), 0), "tiles").Kind(), VALUE_UNDEFINED);
  RValue::FreeIfOwning(someLayers);
  // A room that does not exist leaves the result unset; past the table it raises.
  RValue none = Call("room_add", {});
  EXPECT_EQ(Call("room_get_info", {Num(none.AsReal())}).Kind(), VALUE_OBJECT);
  EXPECT_EQ(Error("room_get_info", {Num(9)}), "room_get_info argument 1 invalid reference to (room) - requested 9 max is 1");
}

TEST_F(ResourceBuiltinsTest, TimelineMomentsAreReplacedNotDoubled) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  RValue tl = Call("timeline_add", {});
  ASSERT_EQ(RValue_RefType(tl), REFTYPE_TIMELINE);
  EXPECT_EQ(Call("timeline_size", {tl}).AsReal(), 0);
  EXPECT_EQ(Call("timeline_max_moment", {tl}).AsReal(), 0);
  Call("timeline_moment_add_script", {tl, Num(30), Num(100000)});
  Call("timeline_moment_add_script", {tl, Num(10), Num(100000)});
  Call("timeline_moment_add_script", {tl, Num(30), Num(100002)});
  EXPECT_EQ(Call("timeline_size", {tl}).AsReal(), 2);
  EXPECT_EQ(Call("timeline_max_moment", {tl}).AsReal(), 30);
  const CTimeLine* t = TimeLine_Get(RValue_RefIndex(tl));
  EXPECT_EQ(CTimeLine::ScriptReferenceIndex(t->GetEvent(1)), 100002);
  // Clearing a moment empties its action; the moment list keeps its length.
  Call("timeline_moment_clear", {tl, Num(10)});
  EXPECT_EQ(CTimeLine::ScriptReferenceIndex(t->GetEvent(0)), 100002);
  EXPECT_EQ(Call("timeline_delete", {tl}).AsReal(), 1);
  EXPECT_EQ(Error("timeline_delete", {tl}), "Trying to delete non-existing timeline.");
  EXPECT_EQ(Call("timeline_exists", {tl}).AsReal(), 0);
}

TEST_F(ResourceBuiltinsTest, TilesetInfoListsOnlyAnimatedTiles) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  RValue info = Call("tileset_get_info", {Num(0)});
  ASSERT_EQ(info.Kind(), VALUE_OBJECT);
  EXPECT_EQ(Member(info, "tile_count").AsReal(), 8);
  EXPECT_EQ(Member(info, "frame_count").AsReal(), 3);
  EXPECT_EQ(Member(info, "frame_length_ms").AsReal(), 250);
  RValue frames = Member(info, "frames");
  RValue five = Member(frames, "5");
  ASSERT_EQ(Length(five), 3);
  EXPECT_EQ(Item(five, 2).AsReal(), 7);
  EXPECT_EQ(Member(frames, "2").Kind(), VALUE_UNDEFINED);  // only its own index
  EXPECT_EQ(Member(frames, "3").Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("tileset_get_info", {Num(4)}).Kind(), VALUE_UNDEFINED);
  RValue name = Call("tileset_get_name", {Num(0)});
  EXPECT_STREQ(RValue::GetString(name), "bg_only");
  for (RValue* v : {&frames, &five, &name, &info}) RValue::FreeIfOwning(*v);
}

TEST_F(ResourceBuiltinsTest, PathsAndRoomsChangeThroughTheirBuiltins) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  RValue copy = Call("path_duplicate", {Num(0)});
  Call("path_append", {copy, Num(0)});
  EXPECT_EQ(Call("path_get_number", {copy}).AsReal(), 4);
  EXPECT_EQ(Call("path_delete", {copy}).AsReal(), 1);
  EXPECT_EQ(Error("path_append", {Num(0), copy}), "Appending a non-existing path.");
  EXPECT_EQ(Error("path_append", {copy, Num(0)}), "Appending to non-existing path.");
  EXPECT_EQ(Error("path_delete", {copy}), "Trying to delete non-existing path.");

  Call("room_set_viewport", {Num(0), Num(2), Num(1), Num(5), Num(6), Num(70), Num(80)});
  RValue port = Call("room_get_viewport", {Num(0), Num(2)});
  ASSERT_EQ(Length(port), 5);
  EXPECT_EQ(Item(port, 3).AsReal(), 70);
  RValue::FreeIfOwning(port);
  RValue outside = Call("room_get_viewport", {Num(0), Num(8)});
  EXPECT_EQ(Item(outside, 0).AsReal(), 0);
  RValue::FreeIfOwning(outside);
  RValue inst = Call("room_instance_add", {Num(0), Num(1), Num(2), Num(0)});
  EXPECT_EQ(RValue_RefType(inst), REFTYPE_INSTANCE);
  EXPECT_GT(RValue_RefIndex(inst), 100002);
  // A position past the int32 range is held at its end, and not a number is 0.
  Call("room_instance_add", {Num(0), Num(1e30), Num(NAN), Num(0)});
  ASSERT_TRUE(Room_GetByIndex(0) && Room_GetByIndex(0)->data);
  EXPECT_EQ(Room_GetByIndex(0)->data->instances.back().x, INT32_MAX);
  EXPECT_EQ(Room_GetByIndex(0)->data->instances.back().y, 0);
  RValue info = Call("room_get_info", {Num(0)});
  RValue instances = Member(info, "instances");
  EXPECT_EQ(Length(instances), 4);
  RValue::FreeIfOwning(instances);
  Call("room_instance_clear", {Num(0)});
  EXPECT_EQ(Call("object_exists", {Num(2)}).Kind(), VALUE_BOOL);
}

}  // namespace
