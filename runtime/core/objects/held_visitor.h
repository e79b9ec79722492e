// What an object holds, for a walk of what the game can reach that touches no collector state.
#pragma once
#include <cstdint>

class TdObjectBase;
struct RValue;

// The take-back of a failed debugger run asks through it what still names what the run made
// (runtime/core/metering/metered_creations.h); TdObjectBase::VisitHeld reports to it, and the areas'
// reports of what they hold outside collected objects.
// `Value` is each value an object holds for the game to read (members, fixed slots, array
// elements, a method's function and bound self, an engine-kept script or argument list);
// `Object` each object it keeps other than through a value (a prototype, a method's statics,
// a sequence's tracks; not the weak references to it, which keep no name of it); `Ref` each asset or table entry it names by index (an instance's
// sprite, mask, path and timeline).
class HeldVisitor {
 public:
  virtual void Value(const RValue& v) = 0;
  virtual void Object(TdObjectBase* o) = 0;
  virtual void Ref(int32_t refType, int32_t index) = 0;

 protected:
  ~HeldVisitor() = default;
};

// Tells the visitor what a value names: a reference by its type and index (Ref), an object or
// an array's holder (Object); nothing for any other kind. The kind word's top bits (a data
// structure's nesting marks) are left aside.
void HeldVisitor_Names(const RValue& v, HeldVisitor& visitor);
