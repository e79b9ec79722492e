// The world's physics: a room's world made, copied, stepped and freed with the room, the bodies
// of instances made from their objects' physics settings, the builtins and the builtin
// variables, over the physics server below (runtime/physics/). The rooms and instances call
// these directly; the shell's frame calls the update. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"

class CInstance;
struct CRoom;

// What an instance's physics body is made from (the object's physics settings applied to the
// instance): a circle of `radius` or a polygon of `points` (x, y pairs, metres), at `offset`.
struct PhysicsFixtureSpec {
  bool circle = false;
  float radius = 0;
  const float* points = nullptr;
  int32_t pointCount = 0;
  float offsetX = 0, offsetY = 0;
  float linearDamping = 0, angularDamping = 0, density = 0, restitution = 0, friction = 0;
  int32_t group = 0;
  bool sensor = false, awake = true, kinematic = false;
};

// The room's world from its physics settings, when its physics flag is set and it has none
// (without memory for it the room has none).
void Physics_CreateRoomWorld(CRoom* room);
// A world like the source room's (scale, update speed, iterations, gravity), when it has one.
// False, with the room left without a world, when there is no memory for it.
bool Physics_CopyRoomWorld(CRoom* room, const CRoom* source);
void Physics_FreeRoomWorld(CRoom* room);
// Room end: every instance of the room's active list loses its body.
void Physics_EndRoom(CRoom* room);
// The frame's physics in place of the built-in motion: steps per second of the game (the frame
// timer's rate on a game run by the frame timer, else the room's speed) and whether an instance
// of the room had a path when the update began.
void Physics_Update(CRoom* room, int32_t stepsPerSecond, bool anyInstanceOnPath);

// The running room's world's scale; false when it has none.
bool Physics_RoomScale(float* scale);
// The instance's body from its object's settings, offset moving the body.
void Physics_BindObjectFixture(CInstance* inst, const PhysicsFixtureSpec& spec);
// The body destroyed and made again from the instance's (new) object.
void Physics_ResetBody(CInstance* inst);
// The physics builtin family, in its registration order.
void Physics_RegisterBuiltins();
BuiltinVariableTable Physics_BuiltinVariables();
