// The object builtins: an object is read as an object index; an index with no object gives the
// getter's default and the setters do nothing.
#include "runtime/code/arguments.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/resources/resource_internal.h"

using namespace res;

namespace {

// Lets scripts read and change the properties of object definitions. Every routine takes the
// object as a plain number, without the range error that fonts and paths report. Getters share
// ObjectGetter and the three flag setters share SetFlag; both skip their work when ObjectArg
// returns null. Setters write straight into the CObject found, so the matching getter sees the new
// value on its next call.
CObject* ObjectArg(RValue* args, int i) { return Object_FindByIndex(TdGI32(args, i)); }

// The fallback goes in before anything is checked, so it remains the answer for a wrong count or a
// missing object.
template <typename Get>
void ObjectGetter(RValue& result, int argc, RValue* args, double fallback, Get get) {
  Real(result, fallback);
  if (!Count(argc, 1)) return;
  if (const CObject* o = ObjectArg(args, 0)) Real(result, get(o));
}

void SetFlag(int argc, RValue* args, uint32_t bit) {
  if (!Count(argc, 2)) return;
  // Just the given bit changes. With flags 0101 and bit 0010, true gives 0111; with flags 0111,
  // false gives 0101.
  if (CObject* o = ObjectArg(args, 0)) o->flags = TdGB(args, 1) ? o->flags | bit : o->flags & ~bit;
}

}  // namespace

RES_FN(F_ObjectExists) {
  RES_UNUSED;
  Bool(result, false);
  if (!Count(argc, 1)) return;
  Bool(result, Object_Exists(TdGI32(args, 0)));
}
RES_FN(F_ObjectGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  // The index is not checked here; if the lookup has no name and returns null, Text gives an empty
  // string.
  Text(result, Object_GetName(TdGI32(args, 0)));
}
RES_FN(F_ObjectGetSprite) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, -1, [](const CObject* o) { return o->sprite; });
}
RES_FN(F_ObjectGetMask) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, -1, [](const CObject* o) { return o->mask; });
}
RES_FN(F_ObjectGetParent) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, -1, [](const CObject* o) { return o->parentIndex; });
}
RES_FN(F_ObjectGetSolid) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, 0, [](const CObject* o) { return (o->flags & OBJECT_SOLID) ? 1 : 0; });
}
RES_FN(F_ObjectGetVisible) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, 0, [](const CObject* o) { return (o->flags & OBJECT_VISIBLE) ? 1 : 0; });
}
RES_FN(F_ObjectGetPersistent) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, 0, [](const CObject* o) { return (o->flags & OBJECT_PERSISTENT) ? 1 : 0; });
}
RES_FN(F_ObjectGetPhysics) {
  RES_UNUSED;
  ObjectGetter(result, argc, args, 0, [](const CObject* o) { return o->usesPhysics ? 1 : 0; });
}
RES_FN(F_ObjectIsAncestor) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 2)) return;
  // Only the first object has to exist here; the second argument is passed on as a bare index.
  if (const CObject* o = ObjectArg(args, 0)) Real(result, CObject::HasAncestor(o, TdGI32(args, 1)) ? 1 : 0);
}
RES_FN(F_ObjectSetSprite) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  // The index is stored as given, with no test that such a sprite exists.
  if (CObject* o = ObjectArg(args, 0)) o->sprite = TdGI32(args, 1);
}
RES_FN(F_ObjectSetMask) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  if (CObject* o = ObjectArg(args, 0)) o->mask = TdGI32(args, 1);
}
RES_FN(F_ObjectSetSolid) {
  RES_UNUSED;
  SetFlag(argc, args, OBJECT_SOLID);
}
RES_FN(F_ObjectSetVisible) {
  RES_UNUSED;
  SetFlag(argc, args, OBJECT_VISIBLE);
}
RES_FN(F_ObjectSetPersistent) {
  RES_UNUSED;
  SetFlag(argc, args, OBJECT_PERSISTENT);
}
