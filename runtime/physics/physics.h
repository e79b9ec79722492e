// The physics area's face: a room's world made, copied, stepped and freed with the room, the
// bodies of instances made from their objects' physics settings, the builtins and the builtin
// variables. The world reaches these through its hook table (runtime/world/world_hooks.h); the
// shell's frame calls the update. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"

class CInstance;
class CPhysicsObject;
class CPhysicsWorld;
struct CRoom;
struct PhysicsFixtureSpec;

// The room's world from its physics settings, when its physics flag is set and it has none.
void Physics_CreateRoomWorld(CRoom* room);
// A world like the source room's (scale, update speed, iterations, gravity), when it has one.
void Physics_CopyRoomWorld(CRoom* room, const CRoom* source);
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
// Destroys a body whose instance is freed (the core's hook).
void Physics_DestroyBody(CPhysicsObject* object);

// The solver's argument checks that this layer makes become runtime errors ("-debug", the
// options file's Debug setting); off by default.
void Physics_EnableAsserts();

// The physics builtin family, in its registration order.
void Physics_RegisterBuiltins();
BuiltinVariableTable Physics_BuiltinVariables();
