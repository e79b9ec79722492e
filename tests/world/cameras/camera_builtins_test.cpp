// The camera and view builtins: cameras made with their defaults, matrices rebuilt before they
// are read, copies, the active camera, and the views of the current room by index.
#include "tests/world/cameras_fixture.h"

namespace {

using CameraBuiltinsTest = CamerasTest;

// Pins the ids these builtins get at registration: each name must sit exactly one id after the
// name before it. A builtin added, dropped or moved inside the family fails here until the list
// matches.
TEST_F(CameraBuiltinsTest, TheFamilyRegistersInOrder) {
  const char* const names[] = {
      "camera_create", "camera_create_view", "camera_destroy", "camera_apply", "camera_copy_transforms",
      "camera_get_active", "camera_get_default", "camera_set_default", "camera_set_view_mat",
      "camera_set_proj_mat", "camera_set_update_script", "camera_set_begin_script", "camera_set_end_script",
      "camera_set_view_pos", "camera_set_view_size", "camera_set_view_speed", "camera_set_view_border",
      "camera_set_view_angle", "camera_set_view_target", "camera_get_view_mat", "camera_get_proj_mat",
      "camera_get_update_script", "camera_get_begin_script", "camera_get_end_script", "camera_get_view_x",
      "camera_get_view_y", "camera_get_view_width", "camera_get_view_height", "camera_get_view_speed_x",
      "camera_get_view_speed_y", "camera_get_view_border_x", "camera_get_view_border_y",
      "camera_get_view_angle", "camera_get_view_target", "view_get_camera", "view_get_visible",
      "view_get_xport", "view_get_yport", "view_get_wport", "view_get_hport", "view_get_surface_id",
      "view_set_camera", "view_set_visible", "view_set_xport", "view_set_yport", "view_set_wport",
      "view_set_hport", "view_set_surface_id"};
  // -1 means no name has been looked up yet, so the first id may be any value and only the steps
  // after it are checked.
  int previous = -1;
  for (const char* name : names) {
    int id = -1;
    // Asserts rather than expects, because a missing name would leave no usable id to compare the
    // next one with.
    ASSERT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    if (previous >= 0) {
      EXPECT_EQ(id, previous + 1) << name;
    }
    previous = id;
  }
}

TEST_F(CameraBuiltinsTest, NewCamerasFollowNothingAtUnlimitedSpeedsWithTheirMatricesBuilt) {
  // Only the four required arguments are given, so everything but the rectangle comes from the
  // defaults.
  const double c = Num("camera_create_view", {0, 0, 320, 240});
  ASSERT_GE(c, 0);
  struct Case {
    const char* name;
    double expected;
  };
  const Case cases[] = {
      {"camera_get_view_speed_x", -1}, {"camera_get_view_speed_y", -1}, {"camera_get_view_border_x", 0},
      {"camera_get_view_angle", 0},    {"camera_get_view_width", 320},  {"camera_get_view_target", -1},
  };
  for (const Case& k : cases) EXPECT_EQ(Num(k.name, {c}), k.expected) << k.name;
  // The kind matters as well as the value: without a target the answer is a plain real -1, while a
  // camera given one answers with a reference, as checked further down.
  EXPECT_EQ(Do("camera_get_view_target", {c}).Kind(), uint32_t(VALUE_REAL));
  // A view matrix centred on the view: the centre maps to the origin.
  const std::vector<double> before = Reals("camera_get_view_mat", {c});
  ASSERT_EQ(before.size(), 16u);
  // The centre moves from (160, 120) to (260, 170), so a matrix left over from the old position
  // would compare equal below.
  Do("camera_set_view_pos", {c, 100, 50});
  const std::vector<double> after = Reals("camera_get_view_mat", {c});
  EXPECT_NE(before, after);  // rebuilt around the new position before it was read
  CCamera* cam = CCameraManager::FindById(int32_t(c));
  // Reading the matrix through the builtin must leave the camera marked as up to date.
  EXPECT_FALSE(cam->viewDirty);
  // Optional arguments in order: angle, target, speeds, borders.
  const double full = Num("camera_create_view", {1, 2, 3, 4, 45, 100001, 5, 6, 7, 8});
  // The arguments after the rectangle all differ, so a swapped pair shows: 45 is the angle, 100001
  // the target, 5 and 6 the speeds, 7 and 8 the borders.
  EXPECT_EQ(Num("camera_get_view_speed_y", {full}), 6);
  EXPECT_EQ(Num("camera_get_view_border_y", {full}), 8);
  const RValue& target = Do("camera_get_view_target", {full});
  EXPECT_EQ(target.Kind(), uint32_t(VALUE_REF));
  // Ids that name no camera: -1, nothing changes.
  EXPECT_EQ(Num("camera_get_view_x", {9999}), -1);
  EXPECT_EQ(Num("camera_set_view_pos", {9999, 1, 1}), -1);
  EXPECT_EQ(ErrorOf("camera_create_view", {1, 2, 3}), "camera_create_view() - must have at least 4 arguments");
  EXPECT_EQ(ErrorOf("camera_create", {1}), "camera_create() - doesn't take any arguments");
  EXPECT_EQ(ErrorOf("camera_get_view_x", {}), "camera_get_view_x() - wrong number of arguments");
}

TEST_F(CameraBuiltinsTest, CopiesTakeTheViewAndMatricesButNeverOntoThemselves) {
  // Speeds of 4 and borders of 8 differ from the defaults of a new camera, so finding them in b
  // proves they were copied.
  const double a = Num("camera_create_view", {10, 20, 300, 200, 0, 100001, 4, 4, 8, 8});
  const double b = Num("camera_create");
  EXPECT_EQ(ErrorOf("camera_copy_transforms", {a, a}),
            "camera_copy_transforms() - source and destination cameras are the same");
  // The destination comes first and the source second, which is why 777 gives a different message
  // in each position.
  EXPECT_EQ(ErrorOf("camera_copy_transforms", {777, a}), "camera_copy_transforms() - camera to copy to doesn't exist");
  EXPECT_EQ(ErrorOf("camera_copy_transforms", {b, 777}),
            "camera_copy_transforms() - camera to copy from doesn't exist");
  Do("camera_copy_transforms", {b, a});
  EXPECT_EQ(Num("camera_get_view_x", {b}), 10);
  EXPECT_EQ(Num("camera_get_view_speed_x", {b}), 4);
  EXPECT_EQ(Num("camera_get_view_border_y", {b}), 8);
  EXPECT_EQ(Num("camera_get_view_target", {b}), -1);  // the target is not copied
  EXPECT_EQ(Reals("camera_get_view_mat", {b}), Reals("camera_get_view_mat", {a}));
  EXPECT_EQ(Reals("camera_get_proj_mat", {b}), Reals("camera_get_proj_mat", {a}));

  // Matrices set from arrays of 16; anything else is an error and the camera keeps its matrix.
  const std::vector<double> kept = Reals("camera_get_view_mat", {b});
  // A plain number stands in for the array here.
  EXPECT_EQ(ErrorOf("camera_set_view_mat", {b, 3}),
            "camera_set_view_mat() - array invalid (has it been created properly?)");
  EXPECT_EQ(Reals("camera_get_view_mat", {b}), kept);
}

TEST_F(CameraBuiltinsTest, DestroyingTheActiveCameraLeavesNoneActive) {
  const double a = Num("camera_create");
  CCameraManager::SetActive(int32_t(a));
  EXPECT_EQ(Num("camera_get_active"), a);
  Do("camera_destroy", {a});
  EXPECT_EQ(Num("camera_get_active"), -1);
  EXPECT_EQ(CCameraManager::FindById(int32_t(a)), nullptr);
  // The default camera id changes only to a camera that exists.
  const double b = Num("camera_create");
  Do("camera_set_default", {b});
  EXPECT_EQ(Num("camera_get_default"), b);
  // The id in a was freed above, so this call must be ignored. The check tells something only
  // while b has a different id.
  Do("camera_set_default", {a});
  EXPECT_EQ(Num("camera_get_default"), b);
}

TEST_F(CameraBuiltinsTest, ViewsPastTheLastAnswerForViewZeroAndNeedARoom) {
  room->views[0].xport = 12;
  room->views[3].wport = 640;
  room->views[2].camera = 5;
  // Indices off either end read view 0, hence its 12 both times.
  EXPECT_EQ(Num("view_get_xport", {9}), 12);
  EXPECT_EQ(Num("view_get_xport", {-1}), 12);
  EXPECT_EQ(Num("view_get_wport", {3}), 640);
  EXPECT_EQ(Num("view_get_camera", {2}), 5);
  // Truncation would give 99 here, and likewise 0 for the visible flag and 2 for the camera below.
  Do("view_set_hport", {1, 99.6});  // to the nearest integer
  EXPECT_EQ(room->views[1].hport, 100);
  Do("view_set_visible", {4, 0.6});
  EXPECT_EQ(room->views[4].visible, 1);
  Do("view_set_camera", {6, 2.7});
  EXPECT_EQ(room->views[6].camera, 3);
  EXPECT_EQ(Do("view_get_surface_id", {0}).Kind(), uint32_t(VALUE_REF));
  // Without a running room the getters do not share one answer: the port gives -1 and the camera
  // 0.
  g_RunRoom = nullptr;
  EXPECT_EQ(Num("view_get_xport", {0}), -1);
  EXPECT_EQ(Num("view_get_camera", {0}), 0);
  Do("view_set_xport", {0, 50});  // nothing to write to
  // Put back before the last check, which shows that the write made without a room did not reach
  // this one.
  g_RunRoom = room;
  EXPECT_EQ(room->views[0].xport, 12);
}

}  // namespace
