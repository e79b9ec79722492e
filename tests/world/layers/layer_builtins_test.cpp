// The layer builtin family: its registration order, layers by id and name, the target room,
// draw-depth forcing, elements of every kind by id, and the instances of a layer.
#include "runtime/code/builtins.h"
#include "tests/world/rooms_fixture.h"

namespace {

using LayerBuiltinsTest = RoomsTest;

TEST_F(LayerBuiltinsTest, TheFamilyRegistersInItsOrderWithAliasesSharingOneRoutine) {
  // Groups in registration order; tile drawing, the texture-page tileset readers and the sequence
  // elements are other families' and are not in this table.
  const std::vector<std::vector<const char*>> groups = {
      {"layer_get_id", "layer_get_id_at_depth", "layer_get_depth", "layer_create", "layer_destroy",
       "layer_destroy_instances", "layer_add_instance", "layer_has_instance", "layer_set_visible",
       "layer_get_visible", "layer_exists", "layer_x", "layer_y", "layer_get_x", "layer_get_y", "layer_hspeed",
       "layer_vspeed", "layer_get_hspeed", "layer_get_vspeed", "layer_script_begin", "layer_script_end",
       "layer_shader", "layer_get_script_begin", "layer_get_script_end", "layer_get_shader",
       "layer_set_target_room", "layer_get_target_room", "layer_reset_target_room", "layer_get_all",
       "layer_get_all_elements", "layer_get_name", "layer_depth", "layer_get_element_layer",
       "layer_get_element_type", "layer_element_move", "layer_force_draw_depth", "layer_is_draw_depth_forced",
       "layer_get_forced_depth"},
      {"layer_background_get_id", "layer_background_exists", "layer_background_create",
       "layer_background_destroy", "layer_background_visible", "layer_background_htiled",
       "layer_background_vtiled", "layer_background_xscale", "layer_background_yscale",
       "layer_background_stretch", "layer_background_blend", "layer_background_alpha", "layer_background_index",
       "layer_background_speed", "layer_background_sprite", "layer_background_change",
       "layer_background_get_visible", "layer_background_get_sprite", "layer_background_get_htiled",
       "layer_background_get_vtiled", "layer_background_get_xscale", "layer_background_get_yscale",
       "layer_background_get_stretch", "layer_background_get_blend", "layer_background_get_alpha",
       "layer_background_get_index", "layer_background_get_speed"},
      {"layer_sprite_get_id", "layer_sprite_exists", "layer_sprite_create", "layer_sprite_destroy",
       "layer_sprite_change", "layer_sprite_index", "layer_sprite_speed", "layer_sprite_xscale",
       "layer_sprite_yscale", "layer_sprite_angle", "layer_sprite_blend", "layer_sprite_alpha", "layer_sprite_x",
       "layer_sprite_y", "layer_sprite_get_sprite", "layer_sprite_get_index", "layer_sprite_get_speed",
       "layer_sprite_get_xscale", "layer_sprite_get_yscale", "layer_sprite_get_angle", "layer_sprite_get_blend",
       "layer_sprite_get_alpha", "layer_sprite_get_x", "layer_sprite_get_y"},
      {"instance_activate_layer", "instance_deactivate_layer"},
      {"layer_tilemap_get_id", "layer_tilemap_exists", "layer_tilemap_create", "layer_tilemap_destroy"},
      {"tilemap_tileset", "tilemap_x", "tilemap_y", "tilemap_set", "tilemap_set_at_pixel"},
      {"tileset_get_name", "tileset_get_info"},
      {"tilemap_get_tileset", "tilemap_get_tile_width", "tilemap_get_tile_height", "tilemap_get_width",
       "tilemap_get_height", "tilemap_set_width", "tilemap_set_height", "tilemap_get_x", "tilemap_get_y",
       "tilemap_get", "tilemap_get_at_pixel", "tilemap_get_cell_x_at_pixel", "tilemap_get_cell_y_at_pixel",
       "tilemap_clear", "draw_tilemap", "draw_tile"},
      {"tilemap_set_global_mask", "tilemap_get_global_mask", "tilemap_set_mask", "tilemap_get_mask",
       "tilemap_get_frame"},
      {"tile_set_empty", "tile_set_index", "tile_set_flip", "tile_set_mirror", "tile_set_rotate", "tile_get_empty",
       "tile_get_index", "tile_get_flip", "tile_get_mirror", "tile_get_rotate"},
      {"layer_tile_exists", "layer_tile_create", "layer_tile_destroy", "layer_tile_change", "layer_tile_xscale",
       "layer_tile_yscale", "layer_tile_blend", "layer_tile_alpha", "layer_tile_x", "layer_tile_y",
       "layer_tile_region", "layer_tile_visible", "layer_tile_get_sprite", "layer_tile_get_xscale",
       "layer_tile_get_yscale", "layer_tile_get_blend", "layer_tile_get_alpha", "layer_tile_get_x",
       "layer_tile_get_y", "layer_tile_get_region", "layer_tile_get_visible"},
      {"layer_instance_get_instance"},
      {"sequence_instance_exists"},
  };
  // A second count of the table above, 156 names in total. It catches a name dropped from the end
  // of the table, which the check for consecutive ids would not notice.
  const std::vector<size_t> sizes = {38, 27, 24, 2, 4, 5, 2, 16, 5, 10, 21, 1, 1};
  ASSERT_EQ(groups.size(), sizes.size());
  // Carried across the groups, so the last name of one group and the first of the next must have
  // adjoining ids too. The first id of the family is not compared with anything: the run may start
  // at any number.
  int previous = -1;
  for (size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].size(), sizes[g]) << "group " << g;
    for (const char* name : groups[g]) {
      int id = -1;
      // Stops the test at an unknown name, since id would stay -1 and make the comparisons after
      // it meaningless.
      ASSERT_TRUE(BuiltinFunction_Find(name, &id)) << name;
      if (previous >= 0) {
      EXPECT_EQ(id, previous + 1) << name;
    }
      previous = id;
    }
  }
  // Counts as registered; the two background sprite names share one routine.
  int sprite = -1, change = -1, width = -1;
  BuiltinFunction_Find("layer_background_sprite", &sprite);
  BuiltinFunction_Find("layer_background_change", &change);
  BuiltinFunction_Find("tilemap_set_width", &width);
  // The two names have ids of their own but the same routine behind them, so the routine cannot
  // tell which name it was called by. That is why the next error, raised through
  // layer_background_change, speaks of layer_background_sprite.
  EXPECT_EQ(BuiltinFunction_Entry(sprite)->routine, BuiltinFunction_Entry(change)->routine);
  EXPECT_EQ(BuiltinFunction_Entry(width)->argc, 2);
  EXPECT_EQ(ErrorOf("layer_background_change", {1}), "layer_background_sprite() - wrong number of arguments");
}

TEST_F(LayerBuiltinsTest, LayersTakeIdsAfterTheDataLayersAndAreFoundByNameIgnoringCase) {
  // Ids up to 5 count as taken by layers from the data file, so the first layer made at run time
  // gets 6.
  Layer_SetMaxDataLayerId(5);
  EXPECT_EQ(Num("layer_create", {100}), 6);
  // A layer created without a name is given one built from its id.
  EXPECT_EQ(Text("layer_get_name", {6}), "_layer_6");
  EXPECT_EQ(Num("layer_get_id", {"_LAYER_6"}), 6);
  // Ids print in lower-case hexadecimal.
  for (int i = 7; i < 26; ++i) Num("layer_create", {0, "filler"});
  // The loop made 19 layers with ids 7 to 25, so this one is 26, which is 1a in hexadecimal; with
  // ids below 10 the two notations would look the same.
  EXPECT_EQ(Num("layer_create", {0}), 26);
  EXPECT_EQ(Text("layer_get_name", {26}), "_layer_1a");
  // A number given to layer_get_id is a name; elsewhere a number is an id.
  const double named5 = Num("layer_create", {50, "5"});
  EXPECT_EQ(Num("layer_get_id", {5}), named5);
  EXPECT_EQ(Num("layer_get_depth", {"5"}), 50);
  EXPECT_EQ(Num("layer_get_depth", {named5}), 50);
  // Same name twice: the one nearer the head (smaller depth, then the older) wins.
  const double a = Num("layer_create", {10, "Twice"});
  Num("layer_create", {10, "twice"});
  EXPECT_EQ(Num("layer_get_id", {"TWICE"}), a);
  // Lookups that fail: their defaults, with the console lines the builtins print.
  ClearConsole();
  EXPECT_EQ(Num("layer_get_depth", {"nope"}), -1);
  EXPECT_EQ(Num("layer_get_visible", {999}), 0);
  EXPECT_EQ(Num("layer_exists", {999}), 0);
  EXPECT_EQ(Num("layer_get_x", {999}), 0);
  // Four lookups failed but two lines were printed: layer_exists and layer_get_x answer 0 in
  // silence.
  EXPECT_EQ(Console(),
            "layer_get_depth() - layer not found in current room\n"
            "layer_get_visible() - could not find specified layer in current room\n");
}

TEST_F(LayerBuiltinsTest, DepthQueriesSkipDynamicLayersAndAnswerWithMinusOneWhenNothingMatches) {
  // The two queries report nothing found in different ways: the depth query with an array holding
  // -1, layer_get_all with an empty array. Scripts that walk the result see one element in the
  // first case.
  EXPECT_EQ(Reals("layer_get_id_at_depth", {0}), std::vector<double>{-1});
  EXPECT_EQ(Reals("layer_get_all"), std::vector<double>{});
  CLayer* a = Layer_Create(room, 0, "A");
  CLayer* b = Layer_Create(room, 0, "B");
  // A dynamic layer at the same depth as A and B. It must be absent from both lists that follow.
  Dynamic(0);
  CLayer* deep = Layer_Create(room, 90, "Deep");
  // Layers of equal depth keep their order of creation, so A comes before B.
  EXPECT_EQ(Reals("layer_get_id_at_depth", {0}), (std::vector<double>{double(a->id), double(b->id)}));
  EXPECT_EQ(Reals("layer_get_all"), (std::vector<double>{double(a->id), double(b->id), double(deep->id)}));

  // layer_depth moves the layer and its instances; the same depth does nothing.
  CInstance* inst = NewInstance(100001, 0);
  Layer_AddInstance(room, a, inst);
  Num("layer_depth", {"a", 95});
  // The list runs from small depth to large: at 95 layer A passes Deep at 90 and becomes the last.
  EXPECT_EQ(LayerIds().back(), a->id);
  EXPECT_EQ(inst->depth, 95.0f);
  // The instance is queued once as having changed depth, besides getting the new depth at once.
  ASSERT_EQ(Room_DepthChangedList().count, 1);
  EXPECT_EQ(Room_DepthChangedList().items[0], inst);
  Room_ClearDepthChanges();
  // Deep is already at 90, so the order of the layers must come out untouched.
  const std::vector<int32_t> before = LayerIds();
  Num("layer_depth", {"Deep", 90});
  EXPECT_EQ(LayerIds(), before);

  // No room: no layer is found, the depth query still answers with an array.
  g_RunRoom = nullptr;
  EXPECT_EQ(Reals("layer_get_id_at_depth", {0}), std::vector<double>{-1});
  // Without a room the answer is a plain -1, where a room without layers gives an empty array.
  EXPECT_EQ(Num("layer_get_all"), -1);
  EXPECT_GT(Num("layer_create", {0}), deep->id);  // made for no room: an id, nothing kept
  EXPECT_EQ(Num("layer_exists", {"A"}), 0);
  // g_RunRoom is a global, so the null set above has to be undone before the test ends.
  g_RunRoom = room;
}

TEST_F(LayerBuiltinsTest, BeginAndEndScriptsAreKeptAndOnlyARealScriptMakesTheScriptInstance) {
  Layer_Create(room, 0, "Scripted");
  EXPECT_EQ(Num("layer_get_script_begin", {"Scripted"}), -1);
  // -1 stands for no script. It is accepted and stored, but gives no reason to make the script
  // instance.
  Do("layer_script_begin", {"Scripted", -1});
  EXPECT_EQ(Layer_GetScriptInstance(), nullptr);
  Do("layer_script_end", {"Scripted", 3});
  EXPECT_EQ(Num("layer_get_script_end", {"Scripted"}), 3);
  // Storing script 3 was enough to make the instance; no layer had to be drawn first.
  EXPECT_NE(Layer_GetScriptInstance(), nullptr);
  // Text is refused as a script reference with an error, unlike the number -1 above.
  EXPECT_EQ(ErrorOfMixed("layer_script_begin", {"Scripted", "text"}), "layer_script_begin :: invalid script reference");
  Do("layer_shader", {"Scripted", 2});
  EXPECT_EQ(Num("layer_get_shader", {"Scripted"}), 2);
  Layer_ReleaseRoom(room);  // the script instance goes with the room
  EXPECT_EQ(Layer_GetScriptInstance(), nullptr);
}

TEST_F(LayerBuiltinsTest, ForcedDrawDepthIsClampedAndKeptWhileForcingIsOff) {
  EXPECT_EQ(Num("layer_is_draw_depth_forced"), 0);
  Do("layer_force_draw_depth", {1, 50000});
  EXPECT_EQ(Num("layer_is_draw_depth_forced"), 1);
  // 50000 is cut to the upper limit of 16000, and -70000 below to the lower limit of -16000.
  EXPECT_EQ(Num("layer_get_forced_depth"), 16000);
  Do("layer_force_draw_depth", {0, -70000});
  EXPECT_EQ(Num("layer_is_draw_depth_forced"), 0);
  // The depth is stored even though the same call turned forcing off, so the flag and the depth
  // have to be read separately.
  EXPECT_EQ(Num("layer_get_forced_depth"), -16000);
  EXPECT_EQ(ErrorOf("layer_force_draw_depth", {1}), "layer_force_draw_depth() - takes two parameters");
  // The call with one argument failed before changing anything: the depth is still the one from
  // the call before it.
  EXPECT_EQ(Layer_GetForcedDepth(), -16000.0f);
  Layer_ResetState();  // a new game starts without forcing
  EXPECT_FALSE(Layer_IsDrawDepthForced());
  EXPECT_EQ(Layer_GetForcedDepth(), 0.0f);
}

TEST_F(LayerBuiltinsTest, TheTargetRoomIsTheCurrentOneAPersistentLiveRoomOrTheAsset) {
  // Rooms 3 and 4 both have a live copy; only the copy of room 4 is persistent. That flag decides
  // whether a target room means the live copy or the asset.
  RegisterRooms(5, {{3, false}, {4, true}});
  Layer_Create(room, 0, "Here");
  struct Case {
    int32_t target;
    CRoom* actedOn;
  };
  const Case cases[] = {
      {3, Room_GetByIndex(3)},  // a live copy that is not persistent: the asset
      {4, Room_GetLive(4)},     // a persistent live room
      {-5, room},               // no such room: the current one
      {1000, room},
      {-1, room},
  };
  for (const Case& c : cases) {
    Do("layer_set_target_room", {c.target});
    // The target is reported as it was set, even for -5 and 1000, which name no room. The fallback
    // to the current room happens when a layer is looked up or created.
    EXPECT_EQ(Num("layer_get_target_room"), c.target);
    const double id = Num("layer_create", {7, "Made"});
    // Looks for the new layer directly in the room expected to receive it, without going through
    // the target room.
    EXPECT_NE(Layer_FindById(c.actedOn, int32_t(id)), nullptr) << c.target;
    // Here exists in the current room alone, so finding it by name shows that lookups follow the
    // target just as creation does.
    EXPECT_EQ(Num("layer_exists", {"Here"}), c.actedOn == room ? 1 : 0) << c.target;
  }
  Do("layer_set_target_room", {3});
  Do("layer_reset_target_room");
  EXPECT_EQ(Num("layer_get_target_room"), -1);
}

TEST_F(LayerBuiltinsTest, ElementsListActiveInstancesFirstThenTheNewestOtherElements) {
  CLayer* l = Layer_Create(room, 0, "Mixed");
  CInstance* gone = NewInstance(100001);
  CInstance* kept = NewInstance(100002);
  Layer_AddInstance(room, l, gone);
  Layer_AddInstance(room, l, kept);
  // The three sprites reach the same layer by its exact name, by its id and by its name in another
  // case.
  const double s1 = Num("layer_sprite_create", {"Mixed", 0, 0, 3});
  const double s2 = Num("layer_sprite_create", {l->id, 0, 0, 3});
  const double s3 = Num("layer_sprite_create", {"mixed", 0, 0, 3});
  // The element stays on the layer while the destruction is pending, so the listing has to skip it
  // by this flag.
  gone->instanceFlags |= INSTANCE_FLAG_DESTROY_PENDING;  // destroyed earlier this step
  // The instance comes first although the three sprites are newer; the sprites then follow from
  // newest to oldest.
  EXPECT_EQ(Reals("layer_get_all_elements", {"Mixed"}),
            (std::vector<double>{double(InstanceElementId(kept)), s3, s2, s1}));
  Num("layer_sprite_destroy", {s2});
  EXPECT_EQ(Reals("layer_get_all_elements", {l->id}),
            (std::vector<double>{double(InstanceElementId(kept)), s3, s1}));
  // An element's kind and layer; ids no element has print a line and answer -1.
  EXPECT_EQ(Num("layer_get_element_type", {s1}), LAYER_ELEMENT_SPRITE);
  EXPECT_EQ(Num("layer_get_element_layer", {s1}), l->id);
  ClearConsole();
  // An id whose element was destroyed, a negative one, one far beyond those handed out and the
  // largest 32-bit value: none may reach an element.
  for (double id : {s2, -1.0, 1e9, 2147483647.0}) EXPECT_EQ(Num("layer_get_element_type", {id}), -1);
  std::string lines;
  for (int i = 0; i < 4; ++i) lines += "layer_get_element_type() - can't find specified element\n";
  EXPECT_EQ(Console(), lines);
  // A missing layer gives an array holding -999, not the -1 that missing elements and depths give.
  EXPECT_EQ(Reals("layer_get_all_elements", {"none"}), std::vector<double>{-999});
}

TEST_F(LayerBuiltinsTest, ElementBuiltinsOfOneKindTreatOtherKindsAndUnknownIdsAsMissing) {
  CLayer* l = Layer_Create(room, 0, "Things");
  const double bg = Num("layer_background_create", {"Things", 2});
  const double sp = Num("layer_sprite_create", {"Things", 4, 5, 2});
  const double tile = Num("layer_tile_create", {"Things", 1, 2, 3, 16, 32, 8, 8});
  struct Case {
    const char* name;
    double id;
    double expected;
  };
  // The defaults belong to the single getter and are not those of a new element: a missing
  // background counts as visible but has alpha 0, while a missing tile is not visible. The last
  // five rows use the right kind, to show that the values above come from the mismatch.
  const Case cases[] = {
      // Background getters on another kind give their defaults.
      {"layer_background_get_visible", sp, 1},
      {"layer_background_get_alpha", sp, 0},
      {"layer_background_get_index", sp, -1},
      {"layer_background_get_xscale", tile, 1},
      {"layer_sprite_get_x", bg, 0},
      {"layer_sprite_get_xscale", 1e9, 1},
      {"layer_sprite_get_index", -7, -1},
      {"layer_tile_get_sprite", sp, -1},
      {"layer_tile_get_visible", bg, 0},
      {"layer_instance_get_instance", sp, -4},
      // The right kind answers.
      {"layer_sprite_get_x", sp, 4},
      {"layer_sprite_get_sprite", sp, 2},
      {"layer_background_get_sprite", bg, 2},
      {"layer_tile_get_visible", tile, 1},
      {"layer_tile_get_x", tile, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name, {c.id}), c.expected) << c.name << " " << c.id;
  // Setters on another kind change nothing; layer_sprite_index answers 0 there.
  EXPECT_EQ(Num("layer_sprite_index", {bg, 3}), 0);
  Do("layer_background_alpha", {sp, 0.25});
  // The sprite keeps its starting alpha of 1, so the background setter did not write 0.25 through
  // the sprite's id.
  EXPECT_EQ(Num("layer_sprite_get_alpha", {sp}), 1);
  // exists: with the layer, the first element of that id must be of the kind; one argument
  // asks for any element.
  EXPECT_EQ(Num("layer_background_exists", {"Things", sp}), 0);
  EXPECT_EQ(Num("layer_sprite_exists", {l->id, sp}), 1);
  // The id belongs to a sprite, yet the tile builtin says it exists: without a layer the kind is
  // not compared. With the layer given, as in the next call, the same id is refused.
  EXPECT_EQ(Num("layer_tile_exists", {sp}), 1);
  EXPECT_EQ(Num("layer_tile_exists", {"Things", sp}), 0);
  // Destroy deletes an element of any kind.
  Do("layer_background_destroy", {sp});
  // The form with one argument asks for any kind, so 0 here means that the sprite is gone
  // altogether and not merely that it is no tile.
  EXPECT_EQ(Num("layer_tile_exists", {sp}), 0);
  EXPECT_EQ(Num("layer_get_element_type", {tile}), LAYER_ELEMENT_TILE);
}

TEST_F(LayerBuiltinsTest, PerKindFieldsStartAtTheirDefaultsAndTakeWhatScriptsSet) {
  Layer_Create(room, 0, "Fields");
  const double bg = Num("layer_background_create", {"Fields", 9});  // no such sprite
  // The default blend has all 32 bits set. It is returned as an unsigned number, 4294967295, where
  // a signed reading would give -1.
  EXPECT_EQ(Num("layer_background_get_blend", {bg}), 4294967295.0);
  Do("layer_background_blend", {bg, 16777215});
  EXPECT_EQ(Num("layer_background_get_blend", {bg}), 16777215);
  Do("layer_background_index", {bg, 7});  // a sprite of no frames does not wrap
  // Wrapping the index needs a frame count. Sprite 9 does not exist and offers none, so 7 is kept
  // as it was given.
  EXPECT_EQ(Num("layer_background_get_index", {bg}), 7);
  Do("layer_background_change", {bg, 4});
  EXPECT_EQ(Num("layer_background_get_sprite", {bg}), 4);
  Do("layer_background_htiled", {bg, 1});
  EXPECT_EQ(Num("layer_background_get_htiled", {bg}), 1);

  const double sp = Num("layer_sprite_create", {"Fields", 0, 0, 9});
  EXPECT_EQ(Num("layer_sprite_get_blend", {sp}), 4294967295.0);
  Do("layer_sprite_index", {sp, 5.5});  // past the frame count: taken as given
  EXPECT_EQ(Num("layer_sprite_get_index", {sp}), 5.5);
  Do("layer_sprite_angle", {sp, 30});
  EXPECT_EQ(Num("layer_sprite_get_angle", {sp}), 30);

  const double tile = Num("layer_tile_create", {"Fields", 0, 0, 1, 16, 32, 8, 8});
  // The last four arguments of layer_tile_create come back as the region, in the same order: left
  // and top 16, 32, then width and height 8, 8.
  EXPECT_EQ(Reals("layer_tile_get_region", {tile}), (std::vector<double>{16, 32, 8, 8}));
  // An unknown tile gives a plain -1 here instead of an array, so a caller has to test the result
  // before indexing it.
  EXPECT_EQ(Num("layer_tile_get_region", {1e9}), -1);
  EXPECT_EQ(Num("layer_tile_get_blend", {tile}), 4294967295.0);
  struct Visibility {
    Arg value;
    double expected;
  };
  // A nonzero number counts as visible, so 0.5 is not cut down to 0, and text that is no number
  // counts as visible too.
  for (const Visibility& v : {Visibility{0.5, 1}, Visibility{0, 0}, Visibility{"text", 1}}) {
    Do("layer_tile_visible", {tile, v.value});
    EXPECT_EQ(Num("layer_tile_get_visible", {tile}), v.expected);
  }
  // A tile on a layer that does not exist: a console line, no error (unlike sprites).
  ClearConsole();
  EXPECT_EQ(Num("layer_tile_create", {"Nowhere", 0, 0, 1, 0, 0, 8, 8}), -1);
  EXPECT_EQ(Console(), "layer_tile_create() - could not find specified layer in current room\n");
  // This error text ends in a line break, which the one from layer_add_instance does not; the
  // comparison is exact, so the break is part of it.
  EXPECT_EQ(ErrorOfMixed("layer_sprite_create", {"Nowhere", 0, 0, 1}),
            "layer_sprite_create() - could not find specified layer in current room\n");
  EXPECT_EQ(ErrorOfMixed("layer_sprite_create", {12345, 0, 0, 1}),
            "layer_sprite_create() - could not find specified layer in current room\n");
}

TEST_F(LayerBuiltinsTest, TilemapsAreHandedOutAsReferencesAndTheOldestIsFoundFirst) {
  CLayer* l = Layer_Create(room, 0, "Maps");
  const RValue& made = Do("layer_tilemap_create", {"Maps", 0, 0, 0, 4, 2});
  EXPECT_EQ(made.Kind(), uint32_t(VALUE_REF));
  // The low 32 bits of the reference hold the element's id. It is taken out before the next call,
  // so the later comparison does not depend on what made refers to by then.
  const int32_t first = int32_t(made.v64 & 0xFFFFFFFF);
  Do("layer_tilemap_create", {l->id, 0, 0, 0, 3, 3});
  const RValue& found = Do("layer_tilemap_get_id", {"Maps"});
  // The oldest tilemap is returned although layer_get_all_elements would list the newer one first.
  EXPECT_EQ(int32_t(found.v64 & 0xFFFFFFFF), first);
  // The bare id works in place of the reference, and the width of 4 confirms that it is the first
  // map and not the 3 x 3 one.
  EXPECT_EQ(Num("tilemap_get_width", {first}), 4);
  // Sizes that cannot be made are refused before anything is added.
  ClearConsole();
  const int32_t before = l->elementCount;
  // A width of -1 prints a line to the console but raises no error. A missing layer, in the last
  // check, does raise one.
  Do("layer_tilemap_create", {"Maps", 0, 0, 0, -1, 3});
  EXPECT_EQ(l->elementCount, before);
  EXPECT_NE(Console(), "");
  EXPECT_EQ(ErrorOfMixed("layer_tilemap_create", {"Nope", 0, 0, 0, 1, 1}),
            "layer_tilemap_create() - could not find specified layer in current room\n");
}

TEST_F(LayerBuiltinsTest, WrongArgumentCountsRaiseEachBuiltinsOwnMessage) {
  Layer_Create(room, 0, "L");
  struct Case {
    const char* name;
    std::vector<Arg> args;
    const char* message;
  };
  // The wording differs from builtin to builtin, so the whole text is compared. The two tile
  // messages that carry quotation marks around the name are expected in just that form.
  const Case cases[] = {
      {"layer_create", {}, "layer_create() - must have at least 1 argument"},
      {"layer_get_name", {}, "layer_get_name() - takes a layer name or ID"},
      {"layer_depth", {"L"}, "layer_depth() - wrong number of parameters"},
      {"layer_get_all", {1}, "layer_get_all() - doesn't take any arguments"},
      {"layer_get_id_at_depth", {1, 2}, "layer_get_id_at_depth() - takes a single argument"},
      {"layer_x", {"L"}, "layer_x() - wrong number of arguments"},
      {"layer_get_all_elements", {}, "layer_get_all_elements() - takes one argument"},
      {"layer_element_move", {1}, "layer_element_move() - takes two parameters"},
      {"layer_background_alpha", {1}, "layer_background_alpha() - wrong number of arguments"},
      {"layer_sprite_x", {1}, "layer_sprite_x() - wrong number of arguments"},
      {"layer_tile_alpha", {1}, "\"layer_tile_alpha\"() - wrong number of arguments"},
      {"layer_tile_get_x", {}, "\"layer_tile_get_x\"() - wrong number of arguments"},
      {"layer_tile_region", {1, 2}, "layer_tile_region() - wrong number of arguments"},
      {"layer_tile_exists", {1, 2, 3}, "layer_tile_exists() - takes one or two parameters"},
      {"layer_tilemap_create", {"L"}, "layer_tilemap_create() - wrong number of arguments"},
      {"instance_deactivate_layer", {}, "instance_deactivate_layer() - wrong number of arguments"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOfMixed(c.name, c.args), c.message) << c.name;
  // The target room builtins check no count.
  EXPECT_EQ(ErrorOfMixed("layer_get_target_room", {1, 2}), "");
  // An empty result means that no error was raised. Called without a room, the setter leaves the
  // target at -1, as the next check shows.
  EXPECT_EQ(ErrorOfMixed("layer_set_target_room", {}), "");
  EXPECT_EQ(Num("layer_get_target_room"), -1);
}

TEST_F(LayerBuiltinsTest, InstancesJoinLeaveAndChangeStateByLayer) {
  CLayer* fixed = Layer_Create(room, 40, "Fixed");
  CInstance* alone = NewInstance(100001, 7);
  // No layer has depth 7, so placing the instance makes a dynamic layer for it.
  Layer_PlaceInstance(room, alone);
  CLayer* dyn = Layer_FindById(room, alone->layerId);
  ASSERT_TRUE(dyn && dyn->dynamic);
  // Added to the dynamic layer it is alone on: it stays there (nothing is freed under it).
  Do("layer_add_instance", {dyn->id, 100001});
  EXPECT_EQ(Layer_FindById(room, alone->layerId), dyn);
  EXPECT_EQ(dyn->elementCount, 1);
  // Moved to another layer: the dynamic layer it leaves empty goes, it takes the new depth.
  Do("layer_add_instance", {"fixed", 100001});
  EXPECT_EQ(alone->layerId, fixed->id);
  EXPECT_EQ(alone->depth, 40.0f);
  EXPECT_EQ(Layer_FindById(room, dyn->id), nullptr);
  EXPECT_EQ(ErrorOfMixed("layer_add_instance", {"Fixed", 100077}),
            "layer_add_instance() - could not find specified instance");
  EXPECT_EQ(ErrorOfMixed("layer_add_instance", {"Gone", 100001}),
            "layer_add_instance() - could not find specified layer in current room");
  // The kind is checked apart from the value, because Num would give 1 for a number and a boolean
  // alike.
  EXPECT_EQ(Do("layer_has_instance", {"Fixed", 100001}).Kind(), uint32_t(VALUE_BOOL));
  EXPECT_EQ(Num("layer_has_instance", {"Fixed", 100001}), 1);

  // Deactivating twice: the second walk stops at the first instance already deactivated.
  CInstance* second = NewInstance(100002, 40);
  Layer_AddInstance(room, fixed, second);
  Do("instance_deactivate_layer", {"Fixed"});
  EXPECT_TRUE(alone->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_TRUE(second->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  // Remembered so that the second deactivation can be seen to queue nothing more. Both instances
  // already carry the flag, so the walk ends at the first one it meets.
  const int32_t queued = Instance_ActivationQueue().count;
  Do("instance_deactivate_layer", {"Fixed"});
  EXPECT_EQ(Instance_ActivationQueue().count, queued);
  Do("instance_activate_layer", {"Fixed"});
  EXPECT_FALSE(alone->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_FALSE(second->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  // The queue is shared by the calls above and still refers to their instances, so it is emptied
  // before the next part.
  Instance_ActivationQueue().Clear();

  // layer_element_move keeps the id; an instance moved off a dynamic layer leaves it empty.
  CInstance* mover = NewInstance(100003, 3);
  Layer_PlaceInstance(room, mover);
  CLayer* left = Layer_FindById(room, mover->layerId);
  // Taken before the move, so the check after it shows that the instance kept its element and did
  // not get a new one on the other layer.
  const double element = InstanceElementId(mover);
  Do("layer_element_move", {element, fixed->id});
  EXPECT_EQ(mover->layerId, fixed->id);
  EXPECT_EQ(Num("layer_get_element_layer", {element}), fixed->id);
  EXPECT_EQ(left->elementCount, 0);
  // Unlike layer_add_instance, which removes the dynamic layer it empties, layer_element_move
  // leaves the empty layer in the room. Code that moves elements cannot count on it being gone.
  EXPECT_EQ(Layer_FindById(room, left->id), left);

  // layer_destroy_instances destroys the instances and keeps the sprites and the layer.
  const double sprite = Num("layer_sprite_create", {"Fixed", 0, 0, 1});
  Do("layer_destroy_instances", {"Fixed"});
  for (CInstance* inst : {alone, second, mover}) EXPECT_TRUE(inst->instanceFlags & INSTANCE_FLAG_DESTROYED);
  // The sprite is the one element left: the three instances were taken off the layer as well as
  // flagged.
  EXPECT_EQ(Reals("layer_get_all_elements", {"Fixed"}), std::vector<double>{sprite});
  EXPECT_EQ(Num("layer_exists", {"Fixed"}), 1);
}

// An instance element the room's maps found no room for (the heap was exhausted as it joined) is
// on its layer all the same: layer_destroy_instances destroys its instance and goes on.
TEST_F(LayerBuiltinsTest, DestroyingALayersInstancesReachesOneItsMapsHaveNoRoomFor) {
  CLayer* l = Layer_Create(room, 0, "Crowd");
  CInstance* unmapped = NewInstance(100001);
  // With every request refused, granted ones too, the element map fills its first 8 entries.
  MemoryManager_SetMeterFault(1, true, true);
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  for (int i = 0; i < 8; ++i) AddSprite(l);
  // This is the ninth element. The eight sprites have used up the map's entries, so the instance
  // is linked into the layer's list but gets no entry in the map.
  Layer_AddInstance(room, l, unmapped);
  MemoryManager_StopMeter();
  ASSERT_EQ(l->elementCount, 9);
  ASSERT_EQ(l->elementHead->kind, LAYER_ELEMENT_INSTANCE);
  // Fixes the state the test is about: the head of the layer's list is an element that a search by
  // id does not find. Destroying by looking up ids would miss it.
  ASSERT_EQ(Layer_FindElement(room, l->elementHead->id), nullptr);
  CInstance* mapped = NewInstance(100002);
  // Added once requests succeed again. It becomes the new head, so a walk from the head meets it
  // first and then has to carry on to the instance without an entry.
  Layer_AddInstance(room, l, mapped);
  Do("layer_destroy_instances", {"Crowd"});
  for (CInstance* inst : {unmapped, mapped}) EXPECT_TRUE(inst->instanceFlags & INSTANCE_FLAG_DESTROYED);
  // Of ten elements the two instances are gone and the eight sprites remain.
  EXPECT_EQ(l->elementCount, 8);
}

TEST_F(LayerBuiltinsTest, AnInstanceAddedToAnotherRoomsLayerWaitsForItsId) {
  RegisterRooms(3);
  CRoom* asset = Room_GetByIndex(2);
  CLayer* a = Layer_Create(asset, 0, "A");
  CLayer* b = Layer_Create(asset, 5, "B");
  // From here on the names A and B are looked up in the asset of room 2, not in the current room.
  Do("layer_set_target_room", {2});
  Do("layer_add_instance", {"A", 100500});  // no such instance: no error
  // The element is made although no instance has this id. In the current room the same call raises
  // an error for an unknown instance.
  ASSERT_EQ(a->elementCount, 1);
  Do("layer_add_instance", {"B", 100500});  // moves: the old element goes
  // The waiting element is found by its instance id and taken off A, so one id does not end up on
  // two layers.
  EXPECT_EQ(a->elementCount, 0);
  ASSERT_EQ(b->elementCount, 1);
  auto* e = static_cast<CInstanceElement*>(b->elementHead);
  EXPECT_EQ(e->instanceId, 100500);
  // The id is recorded and the pointer left null, so code that reads such an element has to expect
  // an instance that is not there yet.
  EXPECT_EQ(e->instance, nullptr);
  Do("layer_reset_target_room");
}

}  // namespace
