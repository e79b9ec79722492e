// The joint registry, the world's joint creation, and the joints' values by selector.
#include "runtime/physics/physics_joint.h"

#include <cfloat>
#include <map>

#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value.h"
#include "runtime/physics/physics_takeback.h"
#include "runtime/physics/physics_world.h"

namespace {


// One registry serves the whole program rather than one per world: a record's id is its key, and
// the record itself names its world. A std::map keeps the records in id order, so a walk over it
// gives the same order on every run.
struct JointRegistry {
  std::map<int32_t, CPhysicsJoint*> byId;
  // Holds the last id given, so the first ordinary joint gets 1. PhysicsJoint_Remove and
  // PhysicsJoint_FreeAll leave it as it is, so an old id kept by a script does not come to name a
  // newer joint.
  int32_t lastId = 0;
  // Metered code's ids count down from the top, as the fixture definitions' do.
  int32_t meteredNextId = kMeteredJointIdTop;
  ~JointRegistry() {
    // Only the records are deleted here. The b2Joint objects belong to their b2World, which frees
    // them itself.
    for (auto& e : byId) delete e.second;
  }
};
JointRegistry& Registry() {
  // Built at the first call, so it is ready whichever part of the program asks first, static
  // initialisers included.
  static JointRegistry r;
  return r;
}

// The solver skips sleeping bodies, so a joint between two of them would have no effect until
// something else woke them. Both objects must already have a body.
void Wake(CPhysicsObject* a, CPhysicsObject* b) {
  a->body->SetAwake(true);
  b->body->SetAwake(true);
}

// The common end of the Create functions: the solver's joint is made first, then its record, then
// the spring. The order matters, as ApplySpring reads the finished joint and its bodies. Returns
// the new id, or -1 with nothing left behind. The world must not be in the middle of a step, when
// the library allows no joint to be made.
int32_t Add(CPhysicsWorld* w, const b2JointDef& def, PhysicsJointKind kind, float frequency = 0,
            float dampingRatio = 0) {
  b2Joint* j = w->world.CreateJoint(&def);
  CPhysicsJoint* rec = PhysicsJoint_Add(w, j, kind);
  if (!rec) {
    w->world.DestroyJoint(j);  // no memory for its record: no joint
    return -1;
  }
  // Kept on the record because the solver holds only the stiffness and damping worked out from
  // them; GetValue answers from here. Kinds without a spring keep the default zeros.
  rec->frequency = frequency;
  rec->dampingRatio = dampingRatio;
  rec->ApplySpring();
  return rec->id;
}

// Room units to metres: with a scale of 0.1 the point (320, 200) becomes (32, 20). GetValue
// divides by the same scale on the way back.
b2Vec2 Scaled(const CPhysicsWorld* w, float x, float y) { return b2Vec2(x * w->scale, y * w->scale); }

// The solver checks these only in its own debug build: with asserts on they are runtime errors.
bool CheckedAssert(bool ok, const char* expression) {
  // This only reports: SetValue makes its call to the solver whatever the result. The expression
  // goes in as an argument, not as the format, so a percent sign in it would do no harm.
  if (!ok && Physics_AssertsEnabled()) Error_Report("%s ", expression);
  return ok;
}

}  // namespace

// ---- registry ----

CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
  auto it = Registry().byId.find(id);
  return it == Registry().byId.end() ? nullptr : it->second;
}

// Goes from the solver's joint back to its record through the id that PhysicsJoint_Add stored in
// the user data. The last comparison matters: a joint whose id is unknown, or whose id belongs to
// a record of some other joint, gives null instead of a wrong record.
CPhysicsJoint* PhysicsJoint_FindByB2Joint(const b2Joint* joint) {
  if (!joint) return nullptr;
  const int32_t id = int32_t(const_cast<b2Joint*>(joint)->GetUserData().pointer);
  CPhysicsJoint* rec = PhysicsJoint_Find(id);
  return rec && rec->joint == joint ? rec : nullptr;
}

// Registers a joint the solver has already made. On null the joint is untouched and still the
// caller's to destroy, as Add does.
CPhysicsJoint* PhysicsJoint_Add(CPhysicsWorld* world, b2Joint* joint, PhysicsJointKind kind) {
  auto* rec = new CPhysicsJoint;
  if (!rec) return nullptr;
  JointRegistry& r = Registry();
  // A failed bounded run (a debugger's watch) takes back the joints it made unless the game holds
  // a number equal to the id; one that stays keeps what it joins. Metered ids come from the top
  // of the range, as the fixture definitions' do (physics_fixture.cpp says why).
  const bool metered = MemoryManager_MeterOn() && r.meteredNextId > r.lastId + 1;
  rec->world = world;
  rec->joint = joint;
  // The two counts move towards each other, and the test above keeps them from meeting. With
  // lastId 5 and meteredNextId 7, metered code gets 7 and the count drops to 6; the next metered
  // joint fails the test (6 > 6), so it takes 6 from the ordinary count and is not noted for
  // taking back.
  rec->id = metered ? r.meteredNextId-- : ++r.lastId;
  rec->kind = kind;
  // The user data holds the id, not the record's address, so a reader has to go through the
  // registry and cannot follow a pointer to a deleted record. The step through uint32_t keeps the
  // value from being sign-extended.
  joint->GetUserData().pointer = uintptr_t(uint32_t(rec->id));
  r.byId[rec->id] = rec;
  if (metered)
    Metered_NoteCreated(
        [](int64_t what) {
          const int32_t id = int32_t(what);
          PhysicsJoint_Remove(id);
          // The id is given back only if it was the last one taken. After ids T and T-1 the count
          // stands at T-2: taking back T-1 and then T returns it to T, while taking back T first
          // leaves T unused.
          if (Registry().meteredNextId == id - 1) Registry().meteredNextId = id;
        },
        rec->id, MeteredName::Number(METERED_PHYSICS_JOINT, rec->id), [](int64_t what, MeteredCensus& census) {
          // The joint may have been removed since it was noted, in which case there is nothing to
          // report.
          if (const CPhysicsJoint* j = PhysicsJoint_Find(int32_t(what))) PhysicsJoint_ReportNamed(*j, census);
          return true;
        });
  return rec;
}

bool PhysicsJoint_Remove(int32_t id) {
  auto it = Registry().byId.find(id);
  if (it == Registry().byId.end()) return false;
  CPhysicsJoint* rec = it->second;
  // Taken out of the table before anything is destroyed, so no lookup made during the removal can
  // find a record that is on its way out.
  Registry().byId.erase(it);
  b2World& w = rec->world->world;
  // A gear joint over this joint would be left pointing at it: it goes first.
  const b2JointType type = rec->joint->GetType();
  // CreateGearJoint accepts only these two types as a gear's parts, so for other types the walk
  // through the world's joints is not needed.
  if (type == e_revoluteJoint || type == e_prismaticJoint) {
    for (b2Joint* j = w.GetJointList(); j;) {
      b2Joint* next = j->GetNext();
      if (j->GetType() == e_gearJoint) {
        auto* gear = static_cast<b2GearJoint*>(j);
        if (gear->GetJoint1() == rec->joint || gear->GetJoint2() == rec->joint) {
          if (CPhysicsJoint* g = PhysicsJoint_FindByB2Joint(j)) {
            // The recursion goes one level deep, since a gear is not itself a part of another
            // gear. The walk then starts again from the head of the list; it ends because each
            // restart follows the removal of one gear.
            PhysicsJoint_Remove(g->id);
            next = w.GetJointList();
          } else {
            // A gear without a record of its own is destroyed directly, as there is no id to
            // remove it by.
            w.DestroyJoint(j);
            next = w.GetJointList();
          }
        }
      }
      j = next;
    }
  }
  // The joint goes before the record, which holds the only pointer to it here.
  w.DestroyJoint(rec->joint);
  delete rec;
  return true;
}

// Drops the records without asking the worlds to destroy their joints. Any b2Joint still in a
// world is unknown to PhysicsJoint_FindByB2Joint from then on.
void PhysicsJoint_FreeAll() {
  for (auto& e : Registry().byId) delete e.second;
  Registry().byId.clear();
}

int32_t PhysicsJoint_Count() { return int32_t(Registry().byId.size()); }

// Visits in rising id order, so metered joints come after ordinary ones. The visitor must not add
// or remove joints: removing the one being visited would break the loop's iterator.
void PhysicsJoint_ForEach(const std::function<void(const CPhysicsJoint&)>& visit) {
  for (const auto& [id, rec] : Registry().byId) visit(*rec);
}

// Tells the census what a kept joint depends on: the body and the instance at each end, and for a
// gear the two joints it is made over. Bodies without an owning instance are passed over.
void PhysicsJoint_ReportNamed(const CPhysicsJoint& joint, MeteredCensus& census) {
  for (const b2Body* body : {joint.joint->GetBodyA(), joint.joint->GetBodyB()})
    if (const CInstanceHeader* owner = CPhysicsWorld::OwnerOf(body)) {
      census.Ref(METERED_PHYSICS_BODY, owner->id);
      census.Ref(REFTYPE_INSTANCE, owner->id);
    }
  if (joint.joint->GetType() == e_gearJoint) {
    auto* gear = static_cast<b2GearJoint*>(joint.joint);
    for (const b2Joint* j : {gear->GetJoint1(), gear->GetJoint2()})
      if (const CPhysicsJoint* rec = PhysicsJoint_FindByB2Joint(j)) census.Ref(METERED_PHYSICS_JOINT, rec->id);
  }
}

bool CPhysicsWorld::DeleteJoint(int32_t id) { return PhysicsJoint_Remove(id); }

// ---- creation ----

int32_t CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx,
                                           float by, bool collide) {
  Wake(a, b);
  b2DistanceJointDef d;
  // Initialize takes the present distance between the two anchors as the length. Add passes no
  // frequency, so ApplySpring then makes the joint rigid at that length.
  d.Initialize(a->body, b->body, Scaled(this, ax, ay), Scaled(this, bx, by));
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Distance);
}

int32_t CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx,
                                       float by, float maxLength, bool collide) {
  Wake(a, b);
  // A rope is a distance joint with no stiffness and a lower limit of 0: it goes slack freely and
  // holds only at its longest. With a scale of 0.1, a maxLength of 200 gives 20 metres. Its own
  // kind keeps ApplySpring from making it rigid.
  b2DistanceJointDef d;
  d.bodyA = a->body;
  d.bodyB = b->body;
  d.localAnchorA = a->body->GetLocalPoint(Scaled(this, ax, ay));
  d.localAnchorB = b->body->GetLocalPoint(Scaled(this, bx, by));
  d.maxLength = maxLength * scale;
  d.length = d.maxLength;
  d.minLength = 0;
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Rope);
}

int32_t CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                           float upper, bool enableLimit, float maxMotorTorque, float motorSpeed,
                                           bool enableMotor, bool collide) {
  Wake(a, b);
  b2RevoluteJointDef d;
  // Initialize takes the bodies' present angles as the zero of the joint angle, so the limits are
  // measured from the pose at creation.
  d.Initialize(a->body, b->body, Scaled(this, x, y));
  d.enableLimit = enableLimit;
  d.lowerAngle = lower;
  d.upperAngle = upper;
  d.enableMotor = enableMotor;
  d.motorSpeed = motorSpeed;
  d.maxMotorTorque = maxMotorTorque;
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Revolute);
}

int32_t CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                            float axisY, float lower, float upper, bool enableLimit,
                                            float maxMotorForce, float motorSpeed, bool enableMotor, bool collide) {
  Wake(a, b);
  b2PrismaticJointDef d;
  b2Vec2 axis(axisX, axisY);
  // The solver keeps the axis normalised; a zero axis would divide by zero.
  if (axis.LengthSquared() == 0) axis.Set(1, 0);
  d.Initialize(a->body, b->body, Scaled(this, x, y), axis);
  d.lowerTranslation = lower * scale;
  d.upperTranslation = upper * scale;
  d.enableLimit = enableLimit;
  d.maxMotorForce = maxMotorForce;
  d.motorSpeed = motorSpeed;
  d.enableMotor = enableMotor;
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Prismatic);
}

int32_t CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx,
                                         float gby, float lax, float lay, float lbx, float lby, float ratio,
                                         bool collide) {
  Wake(a, b);
  b2PulleyJointDef d;
  // Initialize wants all four anchors in world space, so the body anchors, given in each body's
  // own space, are turned into world points first. The library asserts that the ratio is above
  // b2_epsilon; a zero, negative or NaN ratio fails the comparison and becomes 1.
  d.Initialize(a->body, b->body, Scaled(this, gax, gay), Scaled(this, gbx, gby),
               a->body->GetWorldPoint(b2Vec2(lax, lay)), b->body->GetWorldPoint(b2Vec2(lbx, lby)),
               ratio > b2_epsilon ? ratio : 1.0f);
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Pulley);
}

int32_t CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, bool enableMotor, float maxMotorTorque, float motorSpeed,
                                        float frequency, float dampingRatio, bool collide) {
  Wake(a, b);
  b2WheelJointDef d;
  b2Vec2 axis(axisX, axisY);
  if (axis.LengthSquared() == 0) axis.Set(1, 0);
  d.Initialize(a->body, b->body, Scaled(this, x, y), axis);
  d.enableMotor = enableMotor;
  d.maxMotorTorque = maxMotorTorque;
  d.motorSpeed = motorSpeed;
  d.collideConnected = collide;
  // The spring is left out of the definition on purpose of order: Add stores both values and
  // ApplySpring derives the solver's numbers, the same path SetValue takes later.
  return Add(this, d, PhysicsJointKind::Wheel, frequency, dampingRatio);
}

int32_t CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2,
                                       float ratio) {
  auto suitable = [](const CPhysicsJoint* j) {
    const b2JointType t = j->joint->GetType();
    return t == e_revoluteJoint || t == e_prismaticJoint;
  };
  // The library asserts on other types of joint, so they are refused before the bodies are woken
  // or anything is made. Neither j1 nor j2 may be null.
  if (!suitable(j1) || !suitable(j2)) return -1;
  Wake(a, b);
  b2GearJointDef d;
  d.bodyA = a->body;
  d.bodyB = b->body;
  // The gear keeps these raw pointers for its whole life, which is why PhysicsJoint_Remove takes a
  // gear away before either of its parts.
  d.joint1 = j1->joint;
  d.joint2 = j2->joint;
  d.ratio = ratio;
  d.collideConnected = false;
  return Add(this, d, PhysicsJointKind::Gear);
}

int32_t CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                                       float frequency, float dampingRatio, bool collide) {
  Wake(a, b);
  b2WeldJointDef d;
  d.Initialize(a->body, b->body, Scaled(this, x, y));
  // Replaces the angle Initialize read from the bodies. Degrees become radians with the sign
  // turned: 90 gives about -1.571.
  d.referenceAngle = -referenceAngle * kPhysicsPi / 180.0f;
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Weld, frequency, dampingRatio);
}

int32_t CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                           float maxTorque, bool collide) {
  Wake(a, b);
  b2FrictionJointDef d;
  d.Initialize(a->body, b->body, Scaled(this, x, y));
  d.maxForce = maxForce;
  d.maxTorque = maxTorque;
  d.collideConnected = collide;
  return Add(this, d, PhysicsJointKind::Friction);
}

// ---- motors, springs and values ----

void CPhysicsJoint::EnableMotor(bool on) {
  // Called inside the motor cases only, so asking this of a joint without a motor leaves its
  // bodies asleep.
  auto wake = [&] {
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
  };
  switch (joint->GetType()) {
    case e_revoluteJoint: wake(); static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on); break;
    case e_prismaticJoint: wake(); static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on); break;
    case e_wheelJoint: wake(); static_cast<b2WheelJoint*>(joint)->EnableMotor(on); break;
    default: break;
  }
}

// Scripts give a spring as a frequency and a damping ratio; the solver takes a stiffness and a
// damping. A distance joint without a spring is rigid at its length (its limits both there); with
// one it is free between the limits and pulled towards its length.
void CPhysicsJoint::ApplySpring() {
  float stiffness = 0, damping = 0;
  const b2Body* a = joint->GetBodyA();
  const b2Body* b = joint->GetBodyB();
  // Chosen by kind, not by the solver's type, because a rope is a b2DistanceJoint too and must
  // keep its own limits. The stiffness comes from the bodies' masses at this moment: for a 1 kg
  // body tied to a static one, a frequency of 2 and a ratio of 0.5 give a stiffness of about 158
  // and a damping of about 12.6. A later change of mass is not followed until this runs again.
  switch (kind) {
    case PhysicsJointKind::Distance: {
      auto* d = static_cast<b2DistanceJoint*>(joint);
      if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      d->SetStiffness(stiffness);
      d->SetDamping(damping);
      const float length = d->GetLength();
      if (frequency > 0) {
        d->SetMinLength(0);
        d->SetMaxLength(FLT_MAX);
      } else {
        // The maximum is set twice because the library keeps each limit on its own side of the
        // other. Going from 5 to 3, the first call leaves the maximum at 5, the minimum then drops
        // to 3 and the last call brings the maximum to 3. Going from 3 to 5, the first call makes
        // room for the minimum to rise.
        d->SetMaxLength(length);
        d->SetMinLength(length);
        d->SetMaxLength(length);
      }
      break;
    }
    case PhysicsJointKind::Weld: {
      if (frequency > 0) b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
      break;
    }
    case PhysicsJointKind::Wheel: {
      if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
      break;
    }
    default: break;
  }
}

// A selector that does not fit the joint gives 0, not an error, so a caller cannot tell it from a
// real 0.
float CPhysicsJoint::GetValue(int32_t selector) const {
  const float s = world->scale;
  // The reaction and motor queries take the step length as their multiplier.
  const float step = world->updateSpeed > 0 ? 1.0f / float(world->updateSpeed) : 0.0f;
  const b2JointType type = joint->GetType();
  auto rev = [this] { return static_cast<b2RevoluteJoint*>(joint); };  // only once the type is known
  auto pri = [this] { return static_cast<b2PrismaticJoint*>(joint); };  // only once the type is known
  auto whe = [this] { return static_cast<b2WheelJoint*>(joint); };  // only once the type is known
  auto dis = [this] { return static_cast<b2DistanceJoint*>(joint); };  // only once the type is known
  switch (selector) {
    case JOINT_ANCHOR_A_X: return joint->GetAnchorA().x / s;
    case JOINT_ANCHOR_A_Y: return joint->GetAnchorA().y / s;
    case JOINT_ANCHOR_B_X: return joint->GetAnchorB().x / s;
    case JOINT_ANCHOR_B_Y: return joint->GetAnchorB().y / s;
    case JOINT_REACTION_FORCE_X: return joint->GetReactionForce(step).x;
    case JOINT_REACTION_FORCE_Y: return joint->GetReactionForce(step).y;
    case JOINT_REACTION_TORQUE: return joint->GetReactionTorque(step);
    case JOINT_MOTOR_SPEED:
      if (type == e_revoluteJoint) return rev()->GetMotorSpeed();
      if (type == e_prismaticJoint) return pri()->GetMotorSpeed();
      if (type == e_wheelJoint) return whe()->GetMotorSpeed();
      return 0;
    case JOINT_ANGLE:
      if (type == e_revoluteJoint) return rev()->GetJointAngle();
      if (type == e_weldJoint) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
      return 0;
    case JOINT_MOTOR_TORQUE:
      if (type == e_revoluteJoint) return rev()->GetMotorTorque(step);
      if (type == e_wheelJoint) return whe()->GetMotorTorque(step);
      return 0;
    case JOINT_MAX_MOTOR_TORQUE:
      if (type == e_revoluteJoint) return rev()->GetMaxMotorTorque();
      if (type == e_wheelJoint) return whe()->GetMaxMotorTorque();
      return 0;
    case JOINT_TRANSLATION:
      if (type == e_prismaticJoint) return pri()->GetJointTranslation() / s;
      if (type == e_wheelJoint) return whe()->GetJointTranslation() / s;
      return 0;
    case JOINT_SPEED:
      if (type == e_prismaticJoint) return pri()->GetJointSpeed();
      if (type == e_wheelJoint) return whe()->GetJointAngularSpeed();
      return 0;
    case JOINT_MOTOR_FORCE: return type == e_prismaticJoint ? pri()->GetMotorForce(step) : 0;
    case JOINT_MAX_MOTOR_FORCE: return type == e_prismaticJoint ? pri()->GetMaxMotorForce() : 0;
    case JOINT_LENGTH_1:
      // Tested by kind so that a rope, which has the same solver type, gives 0 here and answers
      // through JOINT_MAX_LENGTH.
      if (kind == PhysicsJointKind::Distance) return dis()->GetLength() / s;
      if (type == e_pulleyJoint) return static_cast<b2PulleyJoint*>(joint)->GetLengthA() / s;
      return 0;
    case JOINT_LENGTH_2: return type == e_pulleyJoint ? static_cast<b2PulleyJoint*>(joint)->GetLengthB() / s : 0;
    case JOINT_DAMPING_RATIO:
    case JOINT_FREQUENCY:
      if (kind == PhysicsJointKind::Distance || kind == PhysicsJointKind::Wheel || kind == PhysicsJointKind::Weld)
        return selector == JOINT_FREQUENCY ? frequency : dampingRatio;
      return 0;
    case JOINT_LOWER_ANGLE_LIMIT: return type == e_revoluteJoint ? rev()->GetLowerLimit() * 180.0f / kPhysicsPi : 0;
    case JOINT_UPPER_ANGLE_LIMIT: return type == e_revoluteJoint ? rev()->GetUpperLimit() * 180.0f / kPhysicsPi : 0;
    case JOINT_ANGLE_LIMITS: return type == e_revoluteJoint ? (rev()->IsLimitEnabled() ? 1 : 0) : 0;
    case JOINT_MAX_LENGTH: return kind == PhysicsJointKind::Rope ? dis()->GetMaxLength() / s : 0;
    case JOINT_MAX_TORQUE:
      return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint)->GetMaxTorque() : 0;
    case JOINT_MAX_FORCE: return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint)->GetMaxForce() : 0;
    default: return 0;
  }
}

// Selectors that can only be read, such as the anchors and reactions, fall to the default and
// change nothing, as do those that do not fit the joint.
void CPhysicsJoint::SetValue(int32_t selector, float value) {
  const b2JointType type = joint->GetType();
  auto rev = [this] { return static_cast<b2RevoluteJoint*>(joint); };  // only once the type is known
  auto dis = [this] { return static_cast<b2DistanceJoint*>(joint); };  // only once the type is known
  switch (selector) {
    case JOINT_MOTOR_SPEED:
      if (type != e_revoluteJoint && type != e_prismaticJoint && type != e_wheelJoint) return;
      joint->GetBodyA()->SetAwake(true);
      joint->GetBodyB()->SetAwake(true);
      if (type == e_revoluteJoint) rev()->SetMotorSpeed(value);
      else if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
      else static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
      return;
    case JOINT_MAX_MOTOR_TORQUE:
      if (type == e_revoluteJoint) rev()->SetMaxMotorTorque(value);
      else if (type == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(value);
      return;
    case JOINT_MAX_MOTOR_FORCE:
      if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(value);
      return;
    case JOINT_LENGTH_1:
      if (kind != PhysicsJointKind::Distance) return;
      dis()->SetLength(value);
      // A rigid joint is held by its two limits, so changing the length alone would leave it at
      // the old one; ApplySpring moves the limits along.
      ApplySpring();
      return;
    case JOINT_DAMPING_RATIO:
    case JOINT_FREQUENCY:
      if (kind != PhysicsJointKind::Distance && kind != PhysicsJointKind::Wheel && kind != PhysicsJointKind::Weld)
        return;
      (selector == JOINT_FREQUENCY ? frequency : dampingRatio) = value;
      // Setting the frequency of a distance joint to 0 makes it rigid at its current length, and a
      // value above 0 frees it again.
      ApplySpring();
      return;
    case JOINT_LOWER_ANGLE_LIMIT:
    case JOINT_UPPER_ANGLE_LIMIT: {
      if (type != e_revoluteJoint) return;
      const float v = value * kPhysicsPi / 180.0f;
      // The solver takes both limits together, so the one not being set is read back. The order of
      // calls matters to a script: to go from 0..45 to 60..90 degrees the upper limit must be set
      // first, or the lower one, 60, is checked against 45 and reported.
      const float lower = selector == JOINT_LOWER_ANGLE_LIMIT ? v : rev()->GetLowerLimit();
      const float upper = selector == JOINT_UPPER_ANGLE_LIMIT ? v : rev()->GetUpperLimit();
      CheckedAssert(lower <= upper, "lower <= upper");
      rev()->SetLimits(lower, upper);
      return;
    }
    case JOINT_ANGLE_LIMITS:
      if (type == e_revoluteJoint) rev()->EnableLimit(value > 0.5f);
      return;
    case JOINT_MAX_LENGTH:
      if (kind != PhysicsJointKind::Rope) return;
      dis()->SetMaxLength(value);
      // Keeps the length equal to the maximum, as CreateRopeJoint set it up. It is read back
      // because the library does not let the maximum fall below the minimum.
      dis()->SetLength(dis()->GetMaxLength());
      return;
    case JOINT_MAX_TORQUE:
      if (type != e_frictionJoint) return;
      // b2IsValid is false for NaN and for infinities, so those are reported along with negative
      // values.
      CheckedAssert(b2IsValid(value) && value >= 0.0f, "b2IsValid(torque) && torque >= 0.0f");
      static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
      return;
    case JOINT_MAX_FORCE:
      if (type != e_frictionJoint) return;
      CheckedAssert(b2IsValid(value) && value >= 0.0f, "b2IsValid(force) && force >= 0.0f");
      static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
      return;
    default: return;
  }
}
