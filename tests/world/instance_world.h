// A small world over the world's real instance lists: the objects a test names (loaded
// from a writer-built data file), a running room whose active list holds instances in the
// order given, the lists of instances created this phase and waiting for activation, and the
// id table. Everything is taken down again at the end of the test.
#pragma once
#include <string>
#include <vector>

#include "runtime/core/objects/object_classes.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/data/game_fixture.h"

namespace testworld {

// The data-file fixture driven from inside another fixture.
struct ObjectLoader : datatest::GameDataTest {
  void TestBody() override {}
  void Up() { SetUp(); }
  void Down() { TearDown(); }
  // Objects 0 .. n-1; parents[i] is object i's parent (-1 none).
  bool Load(const std::vector<int32_t>& parents) {
    datafile::DataFileWriter w;
    std::vector<datafile::ObjectSpec> objects(parents.size());
    for (size_t i = 0; i < parents.size(); ++i) {
      objects[i].name = "object" + std::to_string(i);
      objects[i].parent = parents[i];
    }
    datafile::AddObjects(w, objects);
    return datatest::GameDataTest::Load(w);
  }
};

class World {
 public:
  // Loads the objects and makes the room current.
  bool Up(const std::vector<int32_t>& parents) {
    loader.Up();
    g_RunRoom = &room;
    return loader.Load(parents);
  }
  void Down() {
    SetRoom({});
    for (CInstance* in : made) Instance_IdTableRemove(in);
    made.clear();
    for (InstanceList* l : {&Instance_CreatedThisPhase(), &Instance_ObjectChanges(),
                            &Instance_ActivationQueue(), &Instance_Deactivated()})
      l->Clear();
    g_RunRoom = nullptr;
    loader.Down();
  }
  // A new instance in the id table, kept alive by the global container.
  CInstance* NewInstance(int32_t id, int32_t objectIndex) {
    auto* inst = new CInstance(0, 0, id, objectIndex);
    GC_KeepAlive(inst);
    Instance_IdTableAdd(inst);
    made.push_back(inst);
    return inst;
  }
  // The room's active list and the object lists hold exactly these instances, in this order.
  void SetRoom(const std::vector<CInstance*>& instances) {
    for (CInstance* in : inRoom) {
      Room_RemoveActiveInstance(&room, in);
      if (CObject* o = Object_FindByIndex(in->objectIndex)) CObject::RemoveInstance(o, in);
    }
    inRoom.clear();
    for (CInstance* in : instances) AddToRoom(in);
  }
  void AddToRoom(CInstance* in) {
    Room_AddActiveInstance(&room, in);
    if (CObject* o = Object_FindByIndex(in->objectIndex)) CObject::AddInstance(o, in);
    inRoom.push_back(in);
  }
  // Instances created this phase (not in the object lists yet).
  void SetCreated(const std::vector<CInstance*>& instances) { Fill(Instance_CreatedThisPhase(), instances); }
  // Instances waiting for activation (flagged as pending).
  void SetActivations(const std::vector<CInstance*>& instances) {
    Fill(Instance_ActivationQueue(), instances);
    for (CInstance* in : instances) in->instanceFlags |= INSTANCE_FLAG_ACTIVATION_PENDING;
  }

  CRoom room;

 private:
  static void Fill(InstanceList& list, const std::vector<CInstance*>& instances) {
    list.Clear();
    for (CInstance* in : instances) list.Add(in);
  }
  ObjectLoader loader;
  std::vector<CInstance*> made, inRoom;
};

}  // namespace testworld
