// What the camera tests share: a game booted to the profile room (which holds no Camera, so each
// test makes the one it needs), the camera scripts called as game code calls them, the follow
// list and the error reports the Camera keeps.
#pragma once
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

class CameraFixture : public RoundLoopTest {
 protected:
  int32_t MakeCamera() {
    const int32_t id = game.Create("Camera", 0, 0);
    EXPECT_GT(id, 0);
    return id;
  }
  // An object with no events of its own, to stand for followed instances.
  int32_t Prop(double x, double y) { return game.Create("obj_solid", x, y); }
  GameValue Script(const char* name, std::vector<GameValue> args = {}, int32_t self = 0) {
    return game.CallScript(name, std::move(args), self);
  }
  std::vector<double> FollowList() {
    std::vector<double> ids;
    const GameValue list = Script("uc_get_instance_following_list");
    const int32_t n = int32_t(game.Call("ds_list_size", {list}).AsReal());
    for (int32_t i = 0; i < n; ++i) ids.push_back(game.Call("ds_list_find_value", {list, double(i)}).AsReal());
    return ids;
  }
  std::vector<std::string> ErrorList(int32_t camera) {
    std::vector<std::string> lines;
    const GameValue list = game.InstanceVar(camera, "error_list");
    const int32_t n = int32_t(game.Call("array_length", {list}).AsReal());
    for (int32_t i = 0; i < n; ++i) lines.push_back(game.Call("array_get", {list, double(i)}).AsText());
    return lines;
  }
  static size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};
