// The particle and particle-group builtins: each checks that the current room has a physics
// world, reads its arguments and calls one world operation. The world's absence is a runtime
// error that names the builtin (a few print a shorter or older name, kept as scripts see them).
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_list.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/physics/physics_world.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/physics/physics_builtins.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// A missing room and a room without a physics world are treated alike: one report and null. The
// prefix is given without brackets, since the format adds them, as in "physics_particle_create() "
// followed by the shared message. Callers must stop on null but need not report again.
CPhysicsWorld* ParticleWorld(const char* prefix) {
  CPhysicsWorld* w = g_RunRoom ? g_RunRoom->physicsWorld : nullptr;
  if (!w) Error_Report("%s() %s", prefix, kPhysicsNoWorld);
  return w;
}
// The sprite count is read anew on each call, so sprites added at run time are covered. Nothing is
// reported here for a null sprite; the draw handlers test for it and skip the drawing.
CSprite* SpriteArg(RValue* args, int i) {
  return Sprite_Get(Arg_GetAssetIndex(args, i, REFTYPE_SPRITE, Sprite_Count(), nullptr, false));
}
// Unlike SpriteArg this reports a null result itself, so WriteData only has to skip its write.
IBuffer* BufferArg(RValue* args, int i) {
  IBuffer* b = Buffer_Get(Arg_GetAssetIndexChecked(args, i, kBufferRefType, nullptr, false));
  if (!b) Error_Report("Illegal Buffer Index");
  return b;
}

// ---- particles ----

void F_ParticleCreate(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  // Set first so that the return without a world still gives the script -1.
  Physics_SetReal(r, -1);
  CPhysicsWorld* w = ParticleWorld("physics_particle_create");
  if (!w) return;
  // The eight conversions are arguments of one call, so C++ leaves their order open; none may
  // depend on another having run. The index comes back to the script as the world gives it,
  // including whatever value it uses for a failure.
  const int32_t index = w->CreateParticle(TdGU32(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3), TdGF(args, 4),
                                          TdGI32(args, 5), TdGF(args, 6), TdGI32(args, 7));
  Physics_SetReal(r, index);
}
void F_ParticleDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete")) w->DeleteParticle(TdGI32(args, 0));
}
void F_ParticleDeleteCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The region's values are handed over as read. A change of units would have to happen in the
  // world, for this builtin and the box and polygon forms alike.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_circle"))
    w->DeleteParticlesInCircle(TdGF(args, 0), TdGF(args, 1), TdGF(args, 2));
}
void F_ParticleDeleteBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_box"))
    w->DeleteParticlesInBox(TdGF(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3));
}
void F_ParticleDeletePoly(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The world is checked before the list, so without a world that error appears even when the list
  // id is bad too. A missing or empty list ends the call quietly, with no report and nothing
  // deleted.
  CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_poly");
  if (!w) return;
  const CDS_List* list = DSList_Get(TdGI32(args, 0));
  if (!list) return;
  const int32_t n = list->count;
  if (n <= 0) return;
  // The list is flat, x and y in turn, and is copied because its items are script values while the
  // world takes a plain float array. The vector lives until the handler returns, which covers the
  // call below.
  std::vector<float> points(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) points[size_t(i)] = float(list->items[i].AsReal());
  // The count passed is in pairs, not floats: 8 items give 4 points. Integer division drops an odd
  // last item, so 7 items give 3 points and the seventh value is not counted.
  w->DeleteParticlesInPolygon(points.data(), n / 2);
}
void F_ParticleSetFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_set_flags")) w->SetParticleFlags(TdGI32(args, 0), TdGU32(args, 1));
}
void F_ParticleSetCategoryFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Argument 0 is a category here, where F_ParticleSetFlags takes a single particle's index, so
  // one call can change many particles.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_set_category_flags"))
    w->SetParticleFlagsByCategory(TdGI32(args, 0), TdGU32(args, 1));
}
// The arguments both draw forms start with: which particles (flag mask, category) and the frame.
struct ParticleDrawArgs {
  uint32_t mask;
  int32_t category;
  // Null when the sprite argument names no sprite; both draw handlers must test it before they
  // call the world.
  CSprite* sprite;
  int32_t subimage;
};
// The values fill the struct by position, so their order must follow the field order above. Inside
// braces C++ evaluates from left to right, so arguments 0 to 3 are read in that order.
ParticleDrawArgs ReadDrawArgs(RValue* args) { return {TdGU32(args, 0), TdGI32(args, 1), SpriteArg(args, 2), TdGI32(args, 3)}; }

void F_ParticleDraw(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsWorld* w = ParticleWorld("physics_particles_draw");
  if (!w) return;
  const ParticleDrawArgs d = ReadDrawArgs(args);
  if (d.sprite) w->DrawParticles(d.mask, d.category, d.sprite, d.subimage);
}
void F_ParticleDrawExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The prefix is the same as in F_ParticleDraw, so the report without a world does not tell the
  // two draw forms apart.
  CPhysicsWorld* w = ParticleWorld("physics_particles_draw");
  if (!w) return;
  const ParticleDrawArgs d = ReadDrawArgs(args);
  // The first four arguments are shared with the plain form, so the extra ones start at 4. The
  // angle is the only value converted, from degrees to radians: 180 becomes about 3.1416. The
  // scales pass through unchanged.
  const float xs = TdGF(args, 4), ys = TdGF(args, 5), angle = TdGF(args, 6) * kPhysicsPi / 180.0f;
  const int32_t colour = TdGI32(args, 7);
  const float alpha = TdGF(args, 8);
  // The sprite is tested last, after all nine arguments have been read, so a missing sprite does
  // not stop the later arguments from being converted.
  if (d.sprite) w->DrawParticlesExt(d.mask, d.category, d.sprite, d.subimage, xs, ys, angle, colour, alpha);
}
void F_ParticleCount(RValue& r, CInstance*, CInstance*, int, RValue*) {
  // The -1 tells a room without a physics world from a world that holds no particles, which gives
  // 0.
  Physics_SetReal(r, -1);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_count")) Physics_SetReal(r, w->particles.GetParticleCount());
}
// The data builtins: -1 whatever happens; the buffer checked, then the world writes into it.
template <class Write>
void WriteData(RValue& r, const char* prefix, RValue* args, int bufferArg, Write write) {
  // The result is not touched again after this, so a script cannot tell a finished write from a
  // failed one by the return value. The write runs only with both a world and a buffer, and the
  // world is checked first, so its error comes before a bad buffer's.
  Physics_SetReal(r, -1);
  CPhysicsWorld* w = ParticleWorld(prefix);
  if (!w) return;
  if (IBuffer* b = BufferArg(args, bufferArg)) write(w, b);
}
void F_ParticleGetData(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  // The buffer is argument 0 here, but argument 1 in the two forms that name a particle or a group
  // first. The lambda may capture args by reference because WriteData calls it before returning
  // and does not keep it.
  WriteData(r, "physics_particle_data", args, 0,
            [&](CPhysicsWorld* w, IBuffer* b) { w->WriteAllParticleData(b, TdGU32(args, 1)); });
}
void F_ParticleGetDataParticle(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  WriteData(r, "physics_particle_get_data_particle", args, 1,
            [&](CPhysicsWorld* w, IBuffer* b) { w->WriteOneParticleData(TdGI32(args, 0), b, TdGU32(args, 2)); });
}

// ---- settings ----

#define SETTING_GET(Name, prefix, expression)                         \
  void Name(RValue& r, CInstance*, CInstance*, int, RValue*) {        \
    Physics_SetReal(r, -1);                                           \
    if (CPhysicsWorld* w = ParticleWorld(prefix)) Physics_SetReal(r, expression); \
  }
// The expression is expanded where w is in scope and not null, so it must use that name. The
// radius goes through the world itself while the other settings go straight to w->particles; the
// setters below split the same way, so each pair must change together.
SETTING_GET(F_ParticleGetMaxCount, "physics_particle_max_count", w->particles.GetMaxCount())
SETTING_GET(F_ParticleGetRadius, "physics_particle_radius", w->GetParticleRadius())
SETTING_GET(F_ParticleGetDensity, "physics_particle_density", w->particles.GetDensity())
SETTING_GET(F_ParticleGetDamping, "physics_particle_damping", w->particles.GetDamping())
SETTING_GET(F_ParticleGetGravityScale, "physics_particle_gravity_scale", w->particles.GetGravityScale())
#undef SETTING_GET

#define SETTING_SET(Name, prefix, statement)                          \
  void Name(RValue&, CInstance*, CInstance*, int, RValue* args) {     \
    if (CPhysicsWorld* w = ParticleWorld(prefix)) statement;          \
  }
SETTING_SET(F_ParticleSetMaxCount, "physics_particle_set_max_count", w->particles.SetMaxCount(TdGI32(args, 0)))
SETTING_SET(F_ParticleSetRadius, "physics_particle_set_radius", w->SetParticleRadius(TdGF(args, 0)))
SETTING_SET(F_ParticleSetDensity, "physics_particle_set_density", w->particles.SetDensity(TdGF(args, 0)))
SETTING_SET(F_ParticleSetDamping, "physics_particle_set_damping", w->particles.SetDamping(TdGF(args, 0)))
SETTING_SET(F_ParticleSetGravityScale, "physics_particle_set_gravity_scale", w->particles.SetGravityScale(TdGF(args, 0)))

// ---- groups ----

SETTING_SET(F_ParticleGroupBegin, "physics_particle_group_begin",
            w->SetParticleGroupDef(TdGU32(args, 0), TdGU32(args, 1), TdGF(args, 2), TdGF(args, 3), TdGF(args, 4),
                                   TdGF(args, 5), TdGF(args, 6), TdGF(args, 7), TdGI32(args, 8), TdGF(args, 9),
                                   TdGF(args, 10), TdGI32(args, 11)))
SETTING_SET(F_ParticleGroupCircle, "physics_particle_group_circle", w->SetParticleGroupCircle(TdGF(args, 0)))
SETTING_SET(F_ParticleGroupBox, "physics_particle_group_box", w->SetParticleGroupBox(TdGF(args, 0), TdGF(args, 1)))
SETTING_SET(F_ParticleGroupPolygon, "physics_particle_group_polygon", w->SetParticleGroupPolygon())
SETTING_SET(F_ParticleGroupAddPoint, "physics_particle_group_add_point", w->AddParticleGroupPoint(TdGF(args, 0), TdGF(args, 1)))
SETTING_SET(F_ParticleGroupJoin, "physics_particle_group_join", w->JoinParticleGroups(TdGI32(args, 0), TdGI32(args, 1)))
SETTING_SET(F_ParticleGroupDelete, "physics_particle_group_delete", w->DeleteParticleGroup(TdGI32(args, 0)))
SETTING_SET(F_ParticleSetGroupFlags, "physics_particle_set_group_flags", w->SetParticleGroupFlags(TdGI32(args, 0), TdGU32(args, 1)))
#undef SETTING_SET

void F_ParticleGroupEnd(RValue& r, CInstance*, CInstance*, int, RValue*) {
  // No group state is kept in this file. The begin, shape and point builtins hand their values to
  // the world, and EndParticleGroup takes no arguments, so whatever it needs must have been handed
  // over by earlier calls. Without a world the script gets -1.
  Physics_SetReal(r, -1);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_end")) Physics_SetReal(r, w->EndParticleGroup());
}
void F_ParticleGroupGetData(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  // The group id and the flags are read inside the lambda, so they are converted only once the
  // world and the buffer have been found.
  WriteData(r, "physics_particle_group_get_data", args, 1,
            [&](CPhysicsWorld* w, IBuffer* b) { w->WriteGroupParticleData(TdGI32(args, 0), b, TdGU32(args, 2)); });
}

// The query is a bare method name pasted after w->, not a whole expression as in SETTING_GET, so
// it must be a method of the world that takes one group id.
#define GROUP_GET(Name, prefix, query)                                \
  void Name(RValue& r, CInstance*, CInstance*, int, RValue* args) {   \
    Physics_SetReal(r, -1);                                           \
    if (CPhysicsWorld* w = ParticleWorld(prefix)) Physics_SetReal(r, w->query(TdGI32(args, 0))); \
  }
// The id is not checked here; what an unknown group reads as is up to the world's method. For the
// velocities and positions, -1 can also be an ordinary reading, so it does not prove by itself
// that the world was missing.
GROUP_GET(F_ParticleGroupCount, "physics_particle_group_count", GetParticleGroupCount)
GROUP_GET(F_ParticleGroupMass, "physics_particle_group_get_mass", GetParticleGroupMass)
GROUP_GET(F_ParticleGroupInertia, "physics_particle_group_get_inertia", GetParticleGroupInertia)
GROUP_GET(F_ParticleGroupCentreX, "physics_particle_group_get_centre_x", GetParticleGroupCentreX)
GROUP_GET(F_ParticleGroupCentreY, "physics_particle_group_get_centre_y", GetParticleGroupCentreY)
GROUP_GET(F_ParticleGroupVelX, "physics_particle_group_get_vel_x", GetParticleGroupVelocityX)
GROUP_GET(F_ParticleGroupVelY, "physics_particle_group_get_vel_y", GetParticleGroupVelocityY)
GROUP_GET(F_ParticleGroupAngVel, "physics_particle_group_get_ang_vel", GetParticleGroupAngularVelocity)
GROUP_GET(F_ParticleGroupX, "physics_particle_group_get_x", GetParticleGroupX)
GROUP_GET(F_ParticleGroupY, "physics_particle_group_get_y", GetParticleGroupY)
GROUP_GET(F_ParticleGroupAngle, "physics_particle_group_get_angle", GetParticleGroupAngle)
GROUP_GET(F_ParticleGetGroupFlags, "physics_particle_get_group_flags", GetParticleGroupFlags)
#undef GROUP_GET

const BuiltinFunctionEntry kPhysicsParticleBuiltins[] = {
    {"physics_particle_create", F_ParticleCreate, 8},
    {"physics_particle_delete", F_ParticleDelete, 1},
    {"physics_particle_delete_region_circle", F_ParticleDeleteCircle, 3},
    {"physics_particle_delete_region_box", F_ParticleDeleteBox, 4},
    {"physics_particle_delete_region_poly", F_ParticleDeletePoly, 1},
    {"physics_particle_set_flags", F_ParticleSetFlags, 2},
    {"physics_particle_set_category_flags", F_ParticleSetCategoryFlags, 2},
    {"physics_particle_draw", F_ParticleDraw, 4},
    {"physics_particle_draw_ext", F_ParticleDrawExt, 9},
    {"physics_particle_count", F_ParticleCount, 0},
    {"physics_particle_get_data", F_ParticleGetData, 2},
    {"physics_particle_get_data_particle", F_ParticleGetDataParticle, 3},
    {"physics_particle_group_begin", F_ParticleGroupBegin, 12},
    {"physics_particle_group_circle", F_ParticleGroupCircle, 1},
    {"physics_particle_group_box", F_ParticleGroupBox, 2},
    {"physics_particle_group_polygon", F_ParticleGroupPolygon, 0},
    {"physics_particle_group_add_point", F_ParticleGroupAddPoint, 2},
    {"physics_particle_group_end", F_ParticleGroupEnd, 0},
    {"physics_particle_group_join", F_ParticleGroupJoin, 2},
    {"physics_particle_group_delete", F_ParticleGroupDelete, 1},
    {"physics_particle_group_count", F_ParticleGroupCount, 1},
    {"physics_particle_group_get_data", F_ParticleGroupGetData, 3},
    {"physics_particle_group_get_mass", F_ParticleGroupMass, 1},
    {"physics_particle_group_get_inertia", F_ParticleGroupInertia, 1},
    {"physics_particle_group_get_centre_x", F_ParticleGroupCentreX, 1},
    {"physics_particle_group_get_centre_y", F_ParticleGroupCentreY, 1},
    {"physics_particle_group_get_vel_x", F_ParticleGroupVelX, 1},
    {"physics_particle_group_get_vel_y", F_ParticleGroupVelY, 1},
    {"physics_particle_group_get_ang_vel", F_ParticleGroupAngVel, 1},
    {"physics_particle_group_get_x", F_ParticleGroupX, 1},
    {"physics_particle_group_get_y", F_ParticleGroupY, 1},
    {"physics_particle_group_get_angle", F_ParticleGroupAngle, 1},
    {"physics_particle_set_group_flags", F_ParticleSetGroupFlags, 2},
    {"physics_particle_get_group_flags", F_ParticleGetGroupFlags, 1},
    {"physics_particle_get_max_count", F_ParticleGetMaxCount, 0},
    {"physics_particle_get_radius", F_ParticleGetRadius, 0},
    {"physics_particle_get_density", F_ParticleGetDensity, 0},
    {"physics_particle_get_damping", F_ParticleGetDamping, 0},
    {"physics_particle_get_gravity_scale", F_ParticleGetGravityScale, 0},
    {"physics_particle_set_max_count", F_ParticleSetMaxCount, 1},
    {"physics_particle_set_radius", F_ParticleSetRadius, 1},
    {"physics_particle_set_density", F_ParticleSetDensity, 1},
    {"physics_particle_set_damping", F_ParticleSetDamping, 1},
    {"physics_particle_set_gravity_scale", F_ParticleSetGravityScale, 1},
};

}  // namespace

// The entry numbers follow the handlers' reads: F_ParticleDrawExt reads up to argument 8, so its
// entry says 9, and F_ParticleCount reads none, so 0. The handlers do not look at the count they
// are given, so a changed argument list needs its entry changed too. The array has static storage,
// so it outlives the returned table.
BuiltinTable Physics_ParticleBuiltinTable() { return BuiltinTable_Of(kPhysicsParticleBuiltins); }
