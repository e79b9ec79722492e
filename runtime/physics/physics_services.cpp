#include "runtime/physics/physics_services.h"

PhysicsServices& Physics_Services() {
  static PhysicsServices s;
  return s;
}
