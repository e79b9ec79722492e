/*
 * Keeps one shared table of body operations and reads the running room's scale, if any.
 */
#include "runtime/physics/physics_services.h"

#include "runtime/world/rooms/running_room.h"

PhysicsServices& Physics_Services() {
  static PhysicsServices s;
  return s;
}

bool Physics_RoomScale(float* scale) {
  if (!g_RunRoom || !g_RunRoom->physicsWorld) return false;
  *scale = g_RunRoom->physicsWorld->scale;
  return true;
}
