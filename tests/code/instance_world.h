// Stand-in instance lists for the code tests: a room list, per-object lists with parents, the
// frame's pending lists and an id lookup, installed as the objects area's services.
#pragma once
#include <map>
#include <vector>

#include "runtime/core/object_classes.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_list.h"

namespace testworld {

struct World {
  std::vector<CInstance*> room;
  std::vector<CInstance*> pendingNew;
  std::vector<CInstance*> pendingActivation;
  std::map<int32_t, int32_t> parentOf;  // object -> parent (objects present here exist)
};
inline World*& Current() {
  static World* w = nullptr;
  return w;
}

inline bool IsOfObject(int32_t obj, int32_t ancestor) {
  for (int guard = 0; obj >= 0 && guard < 64; ++guard) {
    if (obj == ancestor) return true;
    auto it = Current()->parentOf.find(obj);
    obj = it == Current()->parentOf.end() ? -1 : it->second;
  }
  return false;
}

inline void ForEach(InstanceListKind list, int32_t objectIndex, TInstanceVisitor visit, void* ctx) {
  World& w = *Current();
  // Copies: a visitor may not change the lists, but the body of a with statement may.
  std::vector<CInstance*> items;
  switch (list) {
    case INSTANCE_LIST_ROOM: items = w.room; break;
    case INSTANCE_LIST_OBJECT:
      for (CInstance* i : w.room)
        if (IsOfObject(i->objectIndex, objectIndex)) items.push_back(i);
      break;
    case INSTANCE_LIST_NEW: items = w.pendingNew; break;
    case INSTANCE_LIST_ACTIVATION: items = w.pendingActivation; break;
  }
  for (CInstance* i : items) visit(i, ctx);
}
inline CInstance* FindById(int32_t id) {
  World& w = *Current();
  for (auto* list : {&w.room, &w.pendingNew, &w.pendingActivation})
    for (CInstance* i : *list)
      if (i->id == id) return i;
  return nullptr;
}
inline bool ObjectExists(int32_t o) { return Current()->parentOf.count(o) != 0; }
inline int32_t ParentOf(int32_t o) {
  auto it = Current()->parentOf.find(o);
  return it == Current()->parentOf.end() ? -1 : it->second;
}

inline void Install(World* w) {
  Current() = w;
  InstanceList_Install(InstanceListServices{ForEach, FindById, ObjectExists, ParentOf});
}
inline void Uninstall() {
  InstanceList_Install(InstanceListServices{});
  Current() = nullptr;
}

// A new instance kept alive by the global container until the world is torn down.
inline CInstance* NewInstance(int32_t id, int32_t objectIndex) {
  auto* inst = new CInstance(0, 0, id, objectIndex);
  GC_KeepAlive(inst);
  return inst;
}

}  // namespace testworld
