// The skeleton builtins on the skeleton tests' hero: animations and their frames and positions,
// skins by name and by object, attachments (custom ones from sprite frames), bone data and state
// through ds_maps, slot colours, the name lists, bounds and slots under a point, the
// draw_skeleton family, and the skeleton members of sprite_get_info.
#include "drawing_fixture.h"
#include "runtime/clock/game_clock.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sprites/sprites_hooks.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "tests/sprites/skeleton_fixture.h"

namespace {

using drawtest::CallAs;
using drawtest::DrawingBuiltinsTest;

// Calls the skeleton builtins by name, as a script would, on an instance of the hero sprite and
// compares results with the hero's known data. SetUp builds in a fixed order: clocks, texture
// page, sprite, instance, then the list and map that builtins fill by index. Text and Real expect
// a call without error and unpack its result, while tests that check error texts or value kinds
// use CallAs directly. The tests empty the shared list between calls, and State() leads to the
// pose behind the builtins when a test must set or inspect it.
class SkeletonBuiltins : public DrawingBuiltinsTest {
 protected:
  void SetUp() override {
    DrawingBuiltinsTest::SetUp();
    // 30 frames a second for both the state's frames and the frame operations.
    FrameTimer().SetFPS(30);
    Clock_SetRoomSpeed(true, 30);
    // One white 64 by 64 page serves both skeletons. The entry is a fixture member because
    // LoadSkeleton is handed its address.
    heroPage = TexturePageEntry{
        0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(Page(64, 64, [](int32_t, int32_t) {
                                  return 0xFFFFFFFFu; }))};
    hero = SkeletonSprite(skeletontest::kHeroJson, skeletontest::kHeroAtlas);
    self = Instance(hero, 0);
    // A fatal failure in SetUp skips the test body, so the tests may use the skeleton instance
    // without checking it again.
    ASSERT_NE(self->GetSkeletonInstance(), nullptr);
    list = DS_AddToTable(DS_KIND_LIST, new CDS_List());
    map = DSMap_CreateWithEntries(0);
  }
  // The timer and room speed are global, so they are put back for tests that do not expect 30
  // frames a second.
  void TearDown() override {
    FrameTimer().SetFPS(0);
    Clock_SetRoomSpeed(false, 0);
    DrawingBuiltinsTest::TearDown();
  }
  int32_t SkeletonSprite(const char* json, const char* atlas) {
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    s->kind = SPRITE_KIND_SKELETON;
    // The largest int32 as frame count keeps image_index values such as 7 far from any end of the
    // sprite.
    s->frameCount = 2147483647;
    s->skeleton = skeletontest::LoadSkeleton(json, atlas, &heroPage);
    // EXPECT rather than ASSERT, since this function returns a value and a fatal assertion needs a
    // void one.
    EXPECT_TRUE(s->skeleton->IsValid()) << s->skeleton->LastError();
    return index;
  }
  // A result of another kind becomes a marker text, so it fails the comparison instead of passing
  // for an empty name.
  std::string Text(const char* name, const std::vector<Arg>& args = {}) {
    Result r;
    EXPECT_EQ(CallAs(self, name, args, &r), "") << name;
    return r.v.Kind() == VALUE_STRING ? RValue::GetString(r.v) : "(not text)";
  }
  // AsReal also turns a boolean into a number, so a test that cares about the kind has to look at
  // the Result itself.
  double Real(const char* name, const std::vector<Arg>& args = {}) {
    Result r;
    EXPECT_EQ(CallAs(self, name, args, &r), "") << name;
    return r.v.AsReal();
  }
  // Items that are not strings appear as a marker, which keeps positions and count intact in the
  // comparison.
  std::vector<std::string> ListTexts() {
    std::vector<std::string> out;
    const auto* l = static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, list));
    for (int32_t i = 0; i < l->count; ++i)
      out.push_back(l->items[i].Kind() == VALUE_STRING ? RValue::GetString(l->items[i]) : "(number)");
    return out;
  }
  void ClearList() { static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, list))->Clear(); }
  double MapNumber(const char* key) { return skeletontest::MapNumber(map, key); }
  bool MapHas(const char* key) { return skeletontest::MapEntry(map, key) != nullptr; }
  // Fetched anew on each use, because GetSkeletonInstance may replace the pose when the sprite's
  // skeleton has changed.
  CSkeletonInstance* State() { return self->GetSkeletonInstance(); }

  TexturePageEntry heroPage{};
  int32_t hero = -1, list = -1, map = -1;
  CInstance* self = nullptr;
};

TEST_F(SkeletonBuiltins, AnimationsFramesAndPositions) {
  EXPECT_EQ(Text("skeleton_animation_get"), "walk");
  EXPECT_EQ(CallAs(nullptr, "skeleton_animation_get", {}),
            "skeleton_animation_get() must be called in an instance context");
  self->image_index = 7;
  EXPECT_EQ(Real("skeleton_animation_set", {"attack"}), 1);
  EXPECT_EQ(self->image_index, 0) << "no mix from walk: the image index starts over";
  EXPECT_EQ(Text("skeleton_animation_get"), "attack");
  // The last argument is the track. Calls without one work on track 0, which is why "attack"
  // remains there.
  EXPECT_EQ(Real("skeleton_animation_set_ext", {"walk", 1}), 1);
  EXPECT_EQ(Text("skeleton_animation_get_ext", {1}), "walk");
  EXPECT_EQ(Text("skeleton_animation_get"), "attack") << "track 1 leaves track 0 alone";
  EXPECT_EQ(Real("skeleton_animation_clear", {1}), 0);
  EXPECT_EQ(Text("skeleton_animation_get_ext", {1}), "");
  // The mix is defined from attack to walk, exactly the change made next. The earlier change from
  // walk to attack had none and reset the image index.
  Real("skeleton_animation_mix", {"attack", "walk", 0.25});
  self->image_index = 7;
  Real("skeleton_animation_set", {"walk"});
  EXPECT_EQ(self->image_index, 7) << "with a mix the image index stays";
  // The optional second argument turns looping off, read back for track 0 below.
  EXPECT_TRUE(CallAs(self, "skeleton_animation_set", {"walk", false}).empty());
  EXPECT_EQ(Real("skeleton_animation_is_looping", {0}), 0);

  EXPECT_EQ(Real("skeleton_animation_get_duration", {"attack"}), 1);
  // One second at the 30 frames a second fixed in SetUp.
  EXPECT_EQ(Real("skeleton_animation_get_frames", {"attack"}), 30);
  Result frames;
  ASSERT_EQ(CallAs(self, "skeleton_animation_get_event_frames", {"attack", "hit"}, &frames), "");
  ASSERT_EQ(frames.v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(frames.v.pArray->length, 1);
  // The event lies half a second into the animation: 0.5 x 30 = 15.
  EXPECT_EQ(frames.v.pArray->items[0].AsReal(), 15);
  ASSERT_EQ(CallAs(self, "skeleton_animation_get_event_frames", {"walk", "hit"}, &frames), "");
  EXPECT_EQ(frames.v.pArray->items[0].AsReal(), -1) << "none: [-1]";

  // Positions are fractions of the whole frames: 1.25 is 0.25 and -0.25 is 0.75.
  Real("skeleton_animation_set_position", {0, 1.25});
  const double quarter = Real("skeleton_animation_get_position", {0});
  EXPECT_NEAR(quarter, 7.0 / 30, 1e-9) << "frame trunc(30 x 0.25)";
  Real("skeleton_animation_set_position", {0, 0.25});
  // 0.25 must land on the same frame as 1.25, since whole turns are dropped before the frame is
  // worked out.
  EXPECT_EQ(Real("skeleton_animation_get_position", {0}), quarter);
  Real("skeleton_animation_set_position", {0, -0.25});
  // -0.25 becomes 0.75, and 30 x 0.75 = 22.5 is cut to frame 22.
  EXPECT_NEAR(Real("skeleton_animation_get_position", {0}), 22.0 / 30, 1e-9);
  Real("skeleton_animation_set_position", {0, 1.0});
  // 1.0 has no fraction left, so it means the start of the animation and not its last frame.
  EXPECT_EQ(Real("skeleton_animation_get_position", {0}), 0);
  Real("skeleton_animation_set_frame", {0, 12});
  EXPECT_EQ(Real("skeleton_animation_get_frame", {0}), 12);
  EXPECT_EQ(Real("skeleton_animation_get_frame", {5}), 0) << "a track with nothing";

  // An instance whose sprite is no skeleton gets the initial results.
  CInstance* plain = Instance(TableSprite(), 0);
  EXPECT_EQ(CallAs(plain, "skeleton_animation_get_frame", {0}), "");
  Result none;
  // The first call checks for the absence of an error, this one reads the value: -1, distinct from
  // the 0 that a skeleton instance gives for an empty track.
  CallAs(plain, "skeleton_animation_get_frame", {0}, &none);
  EXPECT_EQ(none.v.AsReal(), -1);
}

TEST_F(SkeletonBuiltins, SkinsByNameAndByObject) {
  EXPECT_EQ(Text("skeleton_skin_get"), "default");
  EXPECT_EQ(Real("skeleton_skin_set", {"armoured"}), 1);
  EXPECT_EQ(Text("skeleton_skin_get"), "armoured");
  Result skin;
  // Arg::Reals makes arrays of numbers, so the array with one string is put together by hand
  // through the object services.
  Arg names = Arg::Reals({0});
  Objects().createArray(&names.v, 1);
  RValue text;
  text.ConstructUndefined();
  RValue::InitString(text, "armoured");
  Objects().setElement(&names.v, 0, &text);
  // Releases the local hold on the string. The array element needs its own, because the call below
  // still reads it.
  RValue::FreeIfOwning(text);
  ASSERT_EQ(CallAs(self, "skeleton_skin_create", {"plated", names}, &skin), "");
  ASSERT_EQ(skin.v.Kind(), VALUE_OBJECT);
  // Made as a number first, then overwritten with the skin object, to pass an object as an
  // argument.
  Arg object(0.0);
  object.v.ConstructFromObject(skin.v.pObj);
  Result r;
  ASSERT_EQ(CallAs(self, "skeleton_skin_set", {object}, &r), "");
  // The skin did change, as the next check shows, so -1 here is no sign of failure. Setting by
  // name returns 1 instead.
  EXPECT_EQ(r.v.AsReal(), -1) << "a skin object keeps the initial result";
  EXPECT_EQ(Text("skeleton_skin_get"), "plated");
  // Holding a number again, the Arg leaves the skin object alone when it is destroyed; skin still
  // refers to it.
  object.v.ConstructFromDouble(0);
  EXPECT_EQ(CallAs(self, "skeleton_skin_create", {"x", 3}),
            "skeleton_skin_create argument 2 incorrect type (number) expecting an Array");
  // Arguments are counted from 1 in the message and array elements from 0. The element check runs
  // once the array check has passed.
  EXPECT_EQ(CallAs(self, "skeleton_skin_create", {"x", Arg::Reals({1})}),
            "skeleton_skin_create argument 2 [array element 0] incorrect type (number) expecting a String");
}

TEST_F(SkeletonBuiltins, AttachmentsIncludingCustomOnes) {
  EXPECT_EQ(Text("skeleton_attachment_get", {"hand"}), "fist");
  Real("skeleton_attachment_set", {"hand", "open"});
  EXPECT_EQ(Text("skeleton_attachment_get", {"hand"}), "open");
  Real("skeleton_attachment_set", {"hand", -1});
  EXPECT_EQ(Text("skeleton_attachment_get", {"hand"}), "") << "-1 empties the slot";

  const int32_t badge = TableSprite();
  const Arg ref = Arg::Ref(badge, REFTYPE_SPRITE);
  // After the name come the sprite, its frame, the origin (4, 4), the two scales and the rotation.
  // The colour variant below adds a colour and an alpha.
  EXPECT_EQ(Real("skeleton_attachment_create", {"badge", ref, 1, 4, 4, 1, 1, 0}), 1);
  Result exists;
  CallAs(self, "skeleton_attachment_exists", {"badge"}, &exists);
  EXPECT_EQ(exists.v.Kind(), VALUE_BOOL);
  EXPECT_EQ(exists.v.AsReal(), 1);
  // Create refuses a name in use with a script error; replacing is a call of its own.
  EXPECT_EQ(CallAs(self, "skeleton_attachment_create", {"badge", ref, 1, 4, 4, 1, 1, 0}),
            "Custom attachment with name 'badge' already exists");
  Real("skeleton_attachment_set", {"hand", "badge"});
  // Kept just to compare addresses: the replacement has to be a new object under the old name.
  const skel::Attachment* first = State()->FindCustom("badge");
  EXPECT_EQ(Real("skeleton_attachment_replace_colour", {"badge", ref, 2, 0, 0, 2, 2, 45, 0x0000FF, 0.5}), 1);
  EXPECT_NE(State()->FindCustom("badge"), first);
  // The slot was showing the old attachment, so replacing must also move the slot to the new one,
  // or it would point at an object no longer registered.
  EXPECT_EQ(Text("skeleton_attachment_get", {"hand"}), "badge") << "the slot shows the replacement";
  // A sprite as the value: its name is the attachment, made from its first frame when new.
  Real("skeleton_attachment_set", {"body", ref});
  EXPECT_EQ(Text("skeleton_attachment_get", {"body"}), Sprite_GetName(badge));
  // Only bitmap sprites serve.
  OutputConsole().StartCapture();
  const int32_t vector = TableSprite(SPRITE_KIND_VECTOR);
  // An unsuitable sprite is reported on the console and by -1, not by a script error, so Real's
  // check for an empty error still holds.
  EXPECT_EQ(Real("skeleton_attachment_create", {"v", Arg::Ref(vector, REFTYPE_SPRITE), 0, 0, 0, 1, 1, 0}), -1);
  Result gone;
  CallAs(self, "skeleton_attachment_destroy", {"badge"}, &gone);
  // The first call removes the attachment. The second finds nothing under that name and prints the
  // message checked below.
  CallAs(self, "skeleton_attachment_destroy", {"badge"}, &gone);
  const std::string printed = OutputConsole().TakeCapture();
  EXPECT_NE(printed.find("is not valid for use as an attachment (must be a bitmap)"), std::string::npos);
  EXPECT_NE(printed.find("Attempted to destroy non-existant attachment 'badge'"), std::string::npos);
  // Destroying the attachment also empties the slot that showed it.
  EXPECT_EQ(Text("skeleton_attachment_get", {"hand"}), "");
}

TEST_F(SkeletonBuiltins, BonesAndSlots) {
  EXPECT_EQ(Real("skeleton_bone_data_get", {"arm", map}), 1);
  EXPECT_EQ(MapNumber("x"), 20);
  EXPECT_EQ(MapNumber("length"), 20);
  EXPECT_EQ(Real("skeleton_bone_data_get", {"nobody", map}), 0);
  EXPECT_EQ(Real("skeleton_bone_data_get", {"arm", 99}), 0) << "no such map";
  // Places the skeleton at (100, 200) with scale 1 and angle 90. The instance's image_angle is set
  // to match, since the bone builtins take the turn into account.
  State()->UpdateState(0, 100, 200, 1, 1, 90, nullptr, nullptr);
  self->image_angle = 90;
  EXPECT_EQ(Real("skeleton_bone_state_get", {"arm", map}), 1);
  // The arm at (120, 190) turned with the instance about (100, 200).
  EXPECT_NEAR(MapNumber("worldX"), 90, 1e-3);
  EXPECT_NEAR(MapNumber("worldY"), 180, 1e-3);
  EXPECT_NEAR(MapNumber("worldAngleX"), -90, 1e-3);
  EXPECT_TRUE(MapHas("parent"));
  EXPECT_EQ(Real("skeleton_bone_state_get", {"root", map}), 1);
  // The same map still held the arm's entries, so this also shows that an old parent key does not
  // linger.
  EXPECT_FALSE(MapHas("parent")) << "the root has no parent key";
  // A world place as the turned instance shows it moves the bone to what it shows: 20 left of
  // the skeleton when turned is 20 above it unturned.
  DSMap_Get(map)->Clear();
  // Just worldX is given, so worldY keeps the root's shown 200. The shown offset (-20, 0) turned
  // back is (0, -20), hence (100, 180) below.
  DSMap_AddRealByIndex(map, "worldX", 80);
  EXPECT_EQ(Real("skeleton_bone_state_set", {"root", map}), 1);
  // World positions are derived from the bones' local values, so they are worked out again before
  // being read.
  State()->skeleton->UpdateWorldTransform();
  EXPECT_NEAR(State()->skeleton->FindBone("root")->worldX, 100, 1e-3);
  EXPECT_NEAR(State()->skeleton->FindBone("root")->worldY, 180, 1e-3);

  Real("skeleton_slot_colour_set", {"hand", 0x0000FF, 0.5});
  // 4278190335 is 0xFF0000FF: the colour returns with a full alpha byte although 0.5 was set. The
  // slot's own alpha is read through skeleton_slot_alpha_get.
  EXPECT_EQ(Real("skeleton_slot_colour_get", {"hand"}), 4278190335.0);
  // An unknown slot reads as opaque white, 0xFFFFFFFF, and its alpha as 1, without an error.
  EXPECT_EQ(Real("skeleton_slot_color_get", {"nobody"}), 4294967295.0);
  EXPECT_EQ(Real("skeleton_slot_alpha_get", {"hand"}), 0.5);
  EXPECT_EQ(Real("skeleton_slot_alpha_get", {"nobody"}), 1);
}

TEST_F(SkeletonBuiltins, NameListsAndSlotData) {
  const Arg sprite = Arg::Ref(hero, REFTYPE_SPRITE);
  // The list builtins take a sprite rather than the calling instance and add names in the order of
  // the skeleton's data.
  Real("skeleton_animation_list", {sprite, list});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"walk", "attack"}));
  ClearList();
  Real("skeleton_skin_list", {sprite, list});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"default", "armoured"}));
  ClearList();
  Real("skeleton_bone_list", {sprite, list});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"root", "hip", "arm"}));
  ClearList();
  Real("skeleton_slot_list", {sprite, list});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"body", "hand"}));
  ClearList();
  EXPECT_EQ(Real("skeleton_slot_data", {sprite, list}), 1);
  const auto* l = static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, list));
  ASSERT_EQ(l->count, 2);
  // Each item is the index of a map describing one slot, so the number has to lead to a live map.
  ASSERT_NE(DSMap_Get(int32_t(l->items[1].AsReal())), nullptr);
  const Arg plain = Arg::Ref(TableSprite(), REFTYPE_SPRITE);
  EXPECT_EQ(CallAs(self, "skeleton_animation_list", {plain, list}),
            "skeleton_animation_list: Sprite is not a Skeleton");
  EXPECT_EQ(CallAs(self, "skeleton_slot_data", {plain, list}), "skeleton_slot_map: Sprite is not a Skeleton");
  // A missing list is a script error, unlike the missing map of skeleton_bone_data_get, which gave
  // 0.
  EXPECT_EQ(CallAs(self, "skeleton_bone_list", {sprite, 77}), "Data structure with index does not exist.");
  // The points inside the torso name its slot.
  ClearList();
  // The instance is moved first because the point is tested against the skeleton at its place:
  // (100, 190) is 10 above it, on the body and off the hand.
  self->x = 100, self->y = 200;
  ASSERT_EQ(CallAs(self, "skeleton_find_slot", {100, 190, list}), "");
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"body"}));
}

TEST_F(SkeletonBuiltins, BoundsAndDrawing) {
  CInstance* boxed = Instance(SkeletonSprite(skeletontest::kBoxesJson, skeletontest::kBoxesAtlas), 0);
  boxed->GetSkeletonInstance()->UpdateState(0, 50, 50, 1, 1, 0, nullptr, nullptr);
  Result minmax;
  ASSERT_EQ(CallAs(boxed, "skeleton_get_minmax", {}, &minmax), "");
  ASSERT_EQ(minmax.v.pArray->length, 4);
  // The skeleton stands at (50, 50) and reaches 10 to either side: the first entry is the minimum
  // 40, the last the maximum 60.
  EXPECT_EQ(minmax.v.pArray->items[0].AsReal(), 40);
  EXPECT_EQ(minmax.v.pArray->items[3].AsReal(), 60);
  Result count;
  CallAs(boxed, "skeleton_get_num_bounds", {}, &count);
  EXPECT_EQ(count.v.AsReal(), 1);
  Result bounds;
  CallAs(boxed, "skeleton_get_bounds", {0}, &bounds);
  // The point count, the name, then x and y for each of four points: 2 + 4 x 2 = 10.
  ASSERT_EQ(bounds.v.pArray->length, 10);
  EXPECT_EQ(bounds.v.pArray->items[0].AsReal(), 4);
  EXPECT_STREQ(RValue::GetString(bounds.v.pArray->items[1]), "square");
  CallAs(boxed, "skeleton_get_bounds", {3}, &bounds);
  EXPECT_EQ(bounds.v.pArray->length, 2) << "out of range: [0, \"\"]";

  const Arg sprite = Arg::Ref(hero, REFTYPE_SPRITE);
  Drawn();
  ASSERT_EQ(CallAs(self, "draw_skeleton", {sprite, "attack", "armoured", 3, 100, 100, 1, 1, 0, 0xFFFFFF, 1}), "");
  EXPECT_EQ(Drawn().size(), 1u);
  ASSERT_EQ(CallAs(self, "draw_skeleton_time", {sprite, "", "", 0.5, 100, 100, 1, 1, 0, 0xFFFFFF, 1}), "");
  EXPECT_EQ(Drawn().size(), 1u);
  ASSERT_EQ(CallAs(boxed, "draw_skeleton_collision",
                   {Arg::Ref(boxed->spriteIndex, REFTYPE_SPRITE), "", 0, 100, 100, 1, 1, 0, 0x00FF00}),
            "");
  size_t lines = 0;
  // A line list uses two vertices for each line, so half the vertex count is the number of lines.
  // Batches of other topologies count as none.
  for (const DrawnBatch& b : Drawn()) lines += b.topology == PR_LINELIST ? b.Count() / 2 : 0;
  EXPECT_EQ(lines, 8u) << "the box and the square's four edges";
  // draw_skeleton_instance looks its target up by id, so the instance must be in the id table for
  // the call. It comes out again right afterwards to leave the table as it was.
  Instance_IdTableAdd(self);
  // Called without a self, because the instance to draw is named by the argument.
  ASSERT_EQ(CallAs(nullptr, "draw_skeleton_instance", {int32_t(self->id), "walk", "", 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1}),
            "");
  Instance_IdTableRemove(self);
  EXPECT_EQ(Drawn().size(), 1u);
  OutputConsole().StartCapture();
  // An unknown id yields a console message, so the call itself is made without looking at its
  // result.
  CallAs(nullptr, "draw_skeleton_instance", {424242, "", "", 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1});
  EXPECT_NE(OutputConsole().TakeCapture().find("could not find specified instance 424242"), std::string::npos);
}

TEST_F(SkeletonBuiltins, AnInstanceDropsItsPoseWhenItsSpritesSkeletonIsReplaced) {
  CSprite* s = Sprite_Get(hero);
  // Loaded while the old skeleton still exists, so the two cannot share an address and the change
  // is visible to a pointer comparison.
  CSkeletonSprite* replacement = skeletontest::LoadSkeleton(skeletontest::kBoxesJson, skeletontest::kBoxesAtlas);
  delete s->skeleton;  // as a sprite_replace does
  s->skeleton = replacement;
  // The first access after the swap has to notice it and return a pose built on the new data,
  // since the old pose belongs to a deleted skeleton.
  CSkeletonInstance* st = self->GetSkeletonInstance();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->Data(), replacement);
  // The new pose starts on an animation of the new skeleton; "walk" from the old one is gone.
  EXPECT_EQ(Text("skeleton_animation_get"), "idle");
}

TEST_F(SkeletonBuiltins, SpriteInfoHoldsTheSkeleton) {
  Result info;
  CallInto(info, "sprite_get_info", {Arg::Ref(hero, REFTYPE_SPRITE)});
  ASSERT_EQ(info.v.Kind(), VALUE_OBJECT);
  TdObjectBase* o = info.v.pObj;
  EXPECT_EQ(o->FindOwnMemberByName("num_atlas")->AsReal(), 1);
  EXPECT_EQ(o->FindOwnMemberByName("type")->AsReal(), 2);
  const RValue* animations = o->FindOwnMemberByName("animation_names");
  ASSERT_NE(animations, nullptr);
  EXPECT_EQ(animations->pArray->length, 2);
  const RValue* bones = o->FindOwnMemberByName("bones");
  ASSERT_EQ(bones->pArray->length, 3);
  // The root keeps its parent member but with an undefined value, whereas skeleton_bone_state_get
  // leaves the key out of its map.
  EXPECT_EQ(bones->pArray->items[0].pObj->FindOwnMemberByName("parent")->Kind(), VALUE_UNDEFINED);
  EXPECT_STREQ(RValue::GetString(*bones->pArray->items[2].pObj->FindOwnMemberByName("parent")), "hip");
  const RValue* slots = o->FindOwnMemberByName("slots");
  TdObjectBase* hand = slots->pArray->items[1].pObj;
  // The slot lists every attachment it can show, not just the current one.
  EXPECT_EQ(hand->FindOwnMemberByName("attachments")->pArray->length, 2);
  EXPECT_EQ(hand->FindOwnMemberByName("dark_red"), nullptr) << "no dark colour, no member";
  // Skeleton sprites carry no list of bitmap frames, so the member is left out altogether.
  EXPECT_EQ(o->FindOwnMemberByName("frames"), nullptr);
}

}  // namespace
