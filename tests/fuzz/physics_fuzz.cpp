// Fuzz entry for physics values: the input is read as the words a data file or a script gives
// the physics world (the room's scale and gravity, a placed instance's position, angle and
// scales, then fixtures: a shape kind, its points or sizes, the material, damping and offsets),
// bound to one instance through the world's binding and stepped; then density and mass are set
// on the body the way the builtins do. Whatever is refused is refused with a runtime error;
// nothing may reach the physics library's asserts, crash, hang or leak.
#include <cstdint>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/physics/physics.h"

namespace {

struct Words {
  const uint8_t* p;
  size_t left;
  uint32_t U32() {
    uint32_t v = 0;
    if (left >= 4) {
      memcpy(&v, p, 4);
      p += 4;
      left -= 4;
    } else {
      left = 0;
    }
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  float F32() {
    const uint32_t u = U32();
    float f;
    memcpy(&f, &u, 4);
    return f;
  }
};

// Runs `f`; a runtime error it raises (a refused value) is dropped.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 16)) return 0;
  Words w{data, size};
  const float scale = w.F32();
  auto* world = new CPhysicsWorld(scale, 60);
  world->SetGravity(w.F32(), w.F32());
  auto* inst = new CInstance(0, 0, 100001, Object_GetInternalIndex());
  inst->x = w.F32();
  inst->y = w.F32();
  inst->image_angle = w.F32();
  inst->image_xscale = w.F32();
  inst->image_yscale = w.F32();
  for (int fixture = 0; fixture < 4 && w.left > 0; ++fixture) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    const uint32_t kind = w.U32() % 5;
    const int32_t points = int32_t(w.U32() % 12);
    switch (kind) {
      case 0: f->SetCircleShape(w.F32() * scale); break;
      case 1: {
        const float hw = w.F32(), hh = w.F32();
        f->SetBoxShape(hw * scale, hh * scale);
        break;
      }
      case 2: {
        const float x1 = w.F32(), y1 = w.F32(), x2 = w.F32(), y2 = w.F32();
        f->SetEdgeShape(x1 * scale, y1 * scale, x2 * scale, y2 * scale);
        break;
      }
      default:
        if (kind == 3) f->SetPolygonShape();
        else f->SetChainShape((points & 1) != 0);
        for (int32_t i = 0; i < points; ++i) {
          // An object's shape points are pixels scaled by the instance's scales.
          const float x = w.F32() * scale * inst->image_xscale, y = w.F32() * scale * inst->image_yscale;
          Guarded([&] { f->AddPoint(x, y); });
        }
        break;
    }
    f->def.density = w.F32();
    f->def.friction = w.F32();
    f->def.restitution = w.F32();
    f->linearDamping = w.F32();
    f->angularDamping = w.F32();
    const uint32_t flags = w.U32();
    f->def.isSensor = (flags & 1) != 0;
    f->kinematic = (flags & 2) != 0;
    f->awake = (flags & 4) == 0;
    const float ox = w.F32(), oy = w.F32();
    Guarded([&] { world->BindFixture(f, inst, ox, oy, (flags & 8) != 0); });
    PhysicsFixture_Delete(f->id);
  }
  if (CPhysicsObject* o = inst->physicsObject) {
    const float density = w.F32();
    Guarded([&] { o->SetDensity(0, density); });
    const float mass = w.F32(), cx = w.F32(), cy = w.F32(), inertia = w.F32();
    Guarded([&] { o->SetMassProperties(mass, cx * scale, cy * scale, inertia); });
  }
  for (int step = 0; step < 3; ++step) world->Update(60, false);
  Physics_ReleaseBody(inst);
  delete world;
  delete inst;
  return 0;
}
