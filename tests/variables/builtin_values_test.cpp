// Getters and setters of the builtin variables: conversions, slot and alarm indices, argument
// access, room speed, legacy events, captions, image, depth, path, physics.
#include "runtime/world/dispatch/event_dispatch.h"
#include "tests/variables/variables_fixture.h"

namespace {

using BuiltinValuesTest = VariablesTest;

TEST_F(BuiltinValuesTest, BackgroundSlotsAndTheFlagRule) {
  room.backgrounds[0].visible = 1;
  // Slot 0 is the one marked visible, so a 1 for each of these shows that an index outside the
  // slots, or no index, reads slot 0.
  for (int32_t index : {9, -1, kNoIndex}) EXPECT_EQ(RealOf(GetBuiltin("background_visible", nullptr, index)), 1.0);
  struct {
    double value;
    uint8_t stored;
  } cases[] = {{0.5, 0}, {0.6, 1}, {-2, 0}, {1.5, 1}, {0.4, 0}};
  // A flag is set only by a value above one half: 0.5 stores 0 and 0.6 stores 1, while -2 counts
  // as false. From the second case on, each result differs from the one before, so a write that
  // did nothing would be noticed.
  for (auto& c : cases) {
    SetBuiltin("background_visible", Real(c.value), nullptr, 3);
    EXPECT_EQ(room.backgrounds[3].visible, c.stored) << c.value;
  }
  // With no room the fallback differs by variable: visible reads -1 and width reads 0. A write
  // still returns true although there is nothing to store it in.
  g_RunRoom = nullptr;
  EXPECT_EQ(RealOf(GetBuiltin("background_visible")), -1.0);
  EXPECT_EQ(RealOf(GetBuiltin("background_width")), 0.0);
  EXPECT_TRUE(SetBuiltin("room_width", Real(5)));
}

TEST_F(BuiltinValuesTest, RoomSpeedRefusesValuesThatRoundToZeroOrLess) {
  // The test for zero is made on the rounded value, so 0.4 is refused along with 0 and -3.
  for (double v : {0.4, 0.0, -3.0}) {
    EXPECT_EQ(Reported([&] { EXPECT_FALSE(SetBuiltin("room_speed", Real(v))); }),
              "Trying to set the room speed to a value <= 0.");
  }
  room.speed = 30;
  // The check rounds but the store truncates. 0.6 rounds to 1 and is accepted, then is stored as
  // 0; 59.9 is stored as 59.
  EXPECT_TRUE(SetBuiltin("room_speed", Real(0.6)));
  EXPECT_EQ(room.speed, 0);  // without the frame timer: truncated
  EXPECT_TRUE(SetBuiltin("room_speed", Real(59.9)));
  EXPECT_EQ(room.speed, 59);
}

TEST_F(BuiltinValuesTest, AlarmIndicesClampToAlarmZeroAndValuesTruncate) {
  CInstance* in = NewInstance(100001, 1);
  // Index 12 is past the last alarm, so the 5 lands in alarm 0. The reads at the end, with no
  // index and with -3, find it there.
  SetBuiltin("alarm", Real(5), in, 12);
  EXPECT_EQ(in->alarm[0], 5);
  SetBuiltin("alarm", Real(2.9), in, 4);
  EXPECT_EQ(in->alarm[4], 2);
  // Truncation goes toward zero, so -0.5 becomes 0 and not -1.
  SetBuiltin("alarm", Real(-0.5), in, 4);
  EXPECT_EQ(in->alarm[4], 0);
  EXPECT_EQ(RealOf(GetBuiltin("alarm", in)), 5.0);
  EXPECT_EQ(RealOf(GetBuiltin("alarm", in, -3)), 5.0);
}

TEST_F(BuiltinValuesTest, ArgumentsOutsideTheCallAreRefused) {
  RValue args[2];
  args[0].ConstructFromDouble(10);
  args[0].flags = 0;
  args[1].ConstructFromDouble(20);
  args[1].flags = 0;
  // The context points at the local array, so the accepted writes below change args itself. With a
  // count of 2, only indices 0 and 1 are valid.
  g_ArgumentContext = {args, 2};
  const std::string msg = "illegal access of argument, argument is not provided to script";
  EXPECT_EQ(RealOf(GetBuiltin("argument", nullptr, 1)), 20.0);
  EXPECT_EQ(Reported([&] { GetBuiltin("argument", nullptr, 3); }), msg);
  EXPECT_EQ(Reported([&] { GetBuiltin("argument", nullptr, -1); }), msg);
  // The named form past the count reads as undefined. Writing past the count is refused with the
  // message in both the named and the indexed form.
  EXPECT_EQ(GetBuiltin("argument3").Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(RealOf(GetBuiltin("argument1")), 20.0);
  EXPECT_EQ(RealOf(GetBuiltin("argument_count")), 2.0);
  EXPECT_TRUE(SetBuiltin("argument1", Real(21)));
  EXPECT_TRUE(SetBuiltin("argument", Real(11), nullptr, 0));
  EXPECT_EQ(args[0].val, 11.0);
  EXPECT_EQ(args[1].val, 21.0);
  // Writes past the arguments given would land outside the argument array.
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(SetBuiltin("argument2", Real(1))); }), msg);
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(SetBuiltin("argument", Real(1), nullptr, 15)); }), msg);
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(SetBuiltin("argument15", Real(1))); }), msg);
}

TEST_F(BuiltinValuesTest, LivesAndHealthEventsFireOnTheWayDownOnly) {
  int* g_events = ObjectLoader::OtherCounts();
  // The counters are shared, so they are cleared first and the counts below cover this test's
  // events only.
  memset(g_events, 0, sizeof(int) * 16);
  NewInstance(100001, 2);  // obj_lonely, in the room
  // Starts from a positive value, whatever lives held before. The step from 1 to 0 fires the
  // event; the step from 0 to -1 does not, as the value was already down. Health follows the same
  // rule from 0.5, so a fraction above zero still counts as having some.
  SetBuiltin("lives", Real(1));
  SetBuiltin("lives", Real(0));
  SetBuiltin("lives", Real(-1));
  EXPECT_EQ(g_events[EVENT_OTHER_NO_MORE_LIVES], 1);
  SetBuiltin("health", Real(0.5));
  SetBuiltin("health", Real(0));
  SetBuiltin("health", Real(-5));
  EXPECT_EQ(g_events[EVENT_OTHER_NO_MORE_HEALTH], 1);
  EXPECT_EQ(RealOf(GetBuiltin("health")), -5.0);
}

TEST_F(BuiltinValuesTest, CaptionsAndErrorTextStoreStringsOrTextForms) {
  SetBuiltin("caption_score", Str("Points: "));
  EXPECT_EQ(TextOf(GetBuiltin("caption_score")), "Points: ");
  SetBuiltin("caption_lives", Real(12));
  EXPECT_EQ(TextOf(GetBuiltin("caption_lives")), "12");
  SetBuiltin("error_last", Real(3.5));
  EXPECT_EQ(TextOf(GetBuiltin("error_last")), "3.50");  // the runtime's text form of a real
  SetBuiltin("room_caption", Str("Level 1"));
  EXPECT_EQ(TextOf(GetBuiltin("room_caption")), "Level 1");
  // Unlike the other captions, the room's does not take the text form of a number: writing 1
  // leaves it empty, and "Level 1" is gone.
  SetBuiltin("room_caption", Real(1));
  EXPECT_EQ(TextOf(GetBuiltin("room_caption")), "");
}

TEST_F(BuiltinValuesTest, TransitionKindAndInstanceIds) {
  // The write is accepted but has no effect on what is read, which stays 0.
  SetBuiltin("transition_kind", Real(4));
  EXPECT_EQ(RealOf(GetBuiltin("transition_kind")), 0.0);
  NewInstance(100001, 1);
  NewInstance(100002, 0);
  EXPECT_EQ(RealOf(GetBuiltin("instance_count")), 2.0);
  EXPECT_EQ(RealOf(GetBuiltin("instance_id", nullptr, 1)), 100002.0);
  // Indices count from 0 in the order the instances were made, so with two of them index 2 is past
  // the end and gives -4.
  EXPECT_EQ(RealOf(GetBuiltin("instance_id", nullptr, 2)), -4.0);
  // The room reads as a typed reference, not as a plain number, so its kind and type are checked
  // as well as its index. This local hides the fixture's room for the rest of the test.
  Value room = GetBuiltin("room");
  EXPECT_EQ(room.Kind(), VALUE_REF);
  EXPECT_EQ(RValue_RefType(room), REFTYPE_ROOM);
  EXPECT_EQ(RValue_RefIndex(room), 3);
}

TEST_F(BuiltinValuesTest, InstanceFlagsImageAndIdentity) {
  CInstance* in = NewInstance(100001, 1);
  SetBuiltin("visible", Real(-1), in);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_VISIBLE);
  // Set by hand first, because -1 means false here although the same -1 is true for visible.
  // Without a flag to clear, the difference could not be seen.
  in->instanceFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
  SetBuiltin("timeline_running", Real(-1), in);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
  in->image_index = 2;
  in->image_speed = 1;
  // Writing -1 leaves the running animation alone, and the variable reads -1 while the image
  // advances. Writing 3 stops it: the speed becomes 0 and the fixed frame is read back.
  SetBuiltin("image_single", Real(-1), in);
  EXPECT_EQ(in->image_index, 2.0f);
  EXPECT_EQ(in->image_speed, 1.0f);
  EXPECT_EQ(RealOf(GetBuiltin("image_single", in)), -1.0);
  SetBuiltin("image_single", Real(3), in);
  EXPECT_EQ(in->image_speed, 0.0f);
  EXPECT_EQ(RealOf(GetBuiltin("image_single", in)), 3.0);
  Value id = GetBuiltin("id", in);
  EXPECT_EQ(id.Kind(), VALUE_REF);
  EXPECT_EQ(RValue_RefType(id), REFTYPE_INSTANCE);
  EXPECT_EQ(RValue_RefIndex(id), 100001);
  // The components 3 and -4 give a speed of sqrt(9 + 16) = 5. The y axis points down, so a
  // negative vspeed is upward and the angle is atan2(4, 3), about 53.13 degrees.
  SetBuiltin("hspeed", Real(3), in);
  SetBuiltin("vspeed", Real(-4), in);
  EXPECT_FLOAT_EQ(in->speed, 5.0f);
  EXPECT_NEAR(in->direction, 53.1301, 1e-3);
}

TEST_F(BuiltinValuesTest, DepthIsQueuedOncePerChange) {
  CInstance* in = NewInstance(100001, 1);
  // Set on the field itself so that nothing is queued yet. Writing the same 10 queues nothing; 20
  // and then 30 leave one entry for the instance, with the last value in place.
  in->depth = 10;
  SetBuiltin("depth", Real(10), in);
  EXPECT_EQ(Room_DepthChangedList().count, 0);
  SetBuiltin("depth", Real(20), in);
  SetBuiltin("depth", Real(30), in);
  EXPECT_EQ(Room_DepthChangedList().count, 1);
  EXPECT_EQ(in->depth, 30.0f);
}

TEST_F(BuiltinValuesTest, PathAndTimelineDefaultsBeforeTheBlockExists) {
  CInstance* in = NewInstance(100001, 1);
  EXPECT_EQ(RealOf(GetBuiltin("path_scale", in)), 1.0);
  EXPECT_EQ(RealOf(GetBuiltin("timeline_speed", in)), -1.0);
  EXPECT_EQ(RValue_RefIndex(GetBuiltin("path_index", in)), -1);
  // The first write makes the block, which path and timeline variables share. That is why
  // timeline_speed goes from -1 to 1 although only path_position was written. The 1.5 is clamped
  // to 1.
  SetBuiltin("path_position", Real(1.5), in);
  EXPECT_EQ(RealOf(GetBuiltin("path_position", in)), 1.0);
  EXPECT_EQ(RealOf(GetBuiltin("timeline_speed", in)), 1.0);
}

TEST(WorkingDirectoryTest, FolderOfTheDataFile) {
  struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/games/stonewake/data.win", "/games/stonewake/"}, {"C:\\g\\data.win", "C:\\g\\"},
               {"data.win", ""}, {"/data.win", ""}};
  // The folder runs up to and including the last separator, either / or \. With no separator it is
  // empty, and so it is for "/data.win", whose only separator is the first character.
  for (auto& c : cases) {
    GameState_Free();
    Variable_InitWorkingDirectory(c.path);
    EXPECT_STREQ(g_WorkingDirectory, c.folder) << c.path;
  }
  GameState_Free();
}

}  // namespace
