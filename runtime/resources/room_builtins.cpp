// The room builtins: a room is read as a room reference or index against the room table (both
// errors); they act on the room asset, which the next start of that room copies. A view number
// outside 0..7 makes the view builtins do nothing.
#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/rooms/room.h"

using namespace res;

namespace {

// The Full read reports both a wrong reference type and an index outside 0..Room_GetCount() - 1.
int32_t RoomIndex(RValue* args, int i) { return AssetArg(args, i, REFTYPE_ROOM, Read::Full, Room_GetCount()); }
// May be null, so ViewArg, RoomSetter and the routines that call it directly test the pointer
// before use.
CRoom* RoomArg(RValue* args, int i) { return Room_GetByIndex(RoomIndex(args, i)); }

// The view an argument names in the room, or null.
RoomView* ViewArg(CRoom* room, RValue* args, int i) {
  // Converted before the room is tested, so the argument is read even when the room is null. 7
  // gives the last view; -1 and 8 give null.
  const int32_t v = TdGI32(args, i);
  return room && v >= 0 && v < kRoomViews ? &room->views[v] : nullptr;
}

// Checks the count, then the room, and only then runs `set`. The lambda reads args without a check
// of its own, so n must cover the highest index it uses: reading a[2] needs n = 3.
template <typename Set>
void RoomSetter(int argc, RValue* args, int n, Set set) {
  if (!Count(argc, n)) return;
  if (CRoom* r = RoomArg(args, 0)) set(r, args);
}

}  // namespace

RES_FN(F_RoomExists) {
  RES_UNUSED;
  // Set before the count check, so a wrong count still leaves 0 behind its error.
  Real(result, 0);
  if (!Count(argc, 1)) return;
  // Quiet keeps an existence test from raising a type error: a reference of another type reads as
  // -1, and Room_Exists decides.
  Real(result, Room_Exists(AssetArg(args, 0, REFTYPE_ROOM, Read::Quiet, 0)) ? 1 : 0);
}
RES_FN(F_RoomGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  Text(result, Room_GetName(AssetArg(args, 0, REFTYPE_ROOM, Read::TypeOnly, 0)));
}
RES_FN(F_RoomSetWidth) {
  RES_UNUSED;
  RoomSetter(argc, args, 2, [](CRoom* r, RValue* a) { r->width = TdGI32(a, 1); });
}
RES_FN(F_RoomSetHeight) {
  RES_UNUSED;
  RoomSetter(argc, args, 2, [](CRoom* r, RValue* a) { r->height = TdGI32(a, 1); });
}
RES_FN(F_RoomSetPersistent) {
  RES_UNUSED;
  RoomSetter(argc, args, 2, [](CRoom* r, RValue* a) { r->persistent = TdGB(a, 1); });
}
RES_FN(F_RoomSetBackgroundColour) {
  RES_UNUSED;
  RoomSetter(argc, args, 3, [](CRoom* r, RValue* a) {
    r->colour = TdGI32(a, 1);
    r->showColour = TdGB(a, 2);
  });
}
RES_FN(F_RoomSetViewEnabled) {
  RES_UNUSED;
  RoomSetter(argc, args, 2, [](CRoom* r, RValue* a) { r->viewsEnabled = TdGB(a, 1); });
}
RES_FN(F_RoomGetViewport) {
  RES_UNUSED;
  int32_t values[5] = {0, 0, 0, 0, 0};  // the default: five zeros
  if (argc != 2) {
    // The zeros are stored before Count reports the error, so the result is a five-element array
    // on this path too.
    IndexArray(result, values, 5, 0);
    Count(argc, 2);
    return;
  }
  // A null view keeps the zeros. A visible 640 by 480 port at the origin gives [1, 0, 0, 640,
  // 480].
  if (const RoomView* v = ViewArg(RoomArg(args, 0), args, 1)) {
    values[0] = v->visible ? 1 : 0;
    values[1] = v->xport;
    values[2] = v->yport;
    values[3] = v->wport;
    values[4] = v->hport;
  }
  IndexArray(result, values, 5, 0);
}
RES_FN(F_RoomSetViewport) {
  RES_UNUSED;
  if (!Count(argc, 7)) return;
  if (RoomView* v = ViewArg(RoomArg(args, 0), args, 1)) {
    v->visible = TdGB(args, 2) ? 1 : 0;
    v->xport = TdGI32(args, 3);
    v->yport = TdGI32(args, 4);
    v->wport = TdGI32(args, 5);
    v->hport = TdGI32(args, 6);
  }
}
RES_FN(F_RoomGetCamera) {
  RES_UNUSED;
  // Covers a wrong count, a missing room and a view outside the range; a view whose camera field
  // is -1 reads the same.
  Real(result, -1);
  if (!Count(argc, 2)) return;
  if (const RoomView* v = ViewArg(RoomArg(args, 0), args, 1)) Real(result, v->camera);
}
RES_FN(F_RoomSetCamera) {
  RES_UNUSED;
  if (!Count(argc, 3)) return;
  if (RoomView* v = ViewArg(RoomArg(args, 0), args, 1)) v->camera = TdGI32(args, 2);
}
RES_FN(F_RoomAdd) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 0)) return;
  Real(result, Room_Add());
}
// The copy's view cameras are its own from now on: none of them is released as a room-start copy.
RES_FN(F_RoomDuplicate) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const int32_t index = RoomIndex(args, 0);
  // An index can pass the range test and still name no room; the result then stays -1.
  if (!Room_Exists(index)) return;
  const int32_t copy = Room_Duplicate(index);
  Real(result, copy);
  if (CRoom* r = Room_GetByIndex(copy))
    for (const RoomView& v : r->views)
      if (v.camera != -1)
        if (CCamera* c = CCameraManager::FindById(v.camera)) c->madeAtRoomStart = false;
}
RES_FN(F_RoomAssign) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  // The target is read first, so its errors come before those of the source.
  const int32_t target = RoomIndex(args, 0), source = RoomIndex(args, 1);
  if (!Room_Assign(target, source)) Error_Report("Error assigning a room.");
}
RES_FN(F_RoomInstanceAdd) {
  RES_UNUSED;
  // Even on failure the result is an instance reference, with index -1, and not a plain number.
  Ref(result, -1, REFTYPE_INSTANCE);
  if (!Count(argc, 4)) return;
  if (CRoom* r = RoomArg(args, 0))
    Ref(result, Room_AddInstanceRecord(r, TdGF(args, 1), TdGF(args, 2), TdGI32(args, 3)), REFTYPE_INSTANCE);
}
RES_FN(F_RoomInstanceClear) {
  RES_UNUSED;
  RoomSetter(argc, args, 1, [](CRoom* r, RValue*) { Room_FreeInstanceRecords(r); });
}
