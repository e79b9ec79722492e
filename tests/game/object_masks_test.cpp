// The packed game's objects against their collision events: an object whose events (its own or
// inherited) test collisions needs a collision shape, or those events never run and what should
// hit it passes through. The data file is the build's data.win.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

// Objects that have collision events and no shape in the data file, and why.
struct NoShapeInTheData {
  const char* object;
  const char* why;
};
constexpr NoShapeInTheData kNoShapeInTheData[] = {
    {"obj_parent", "the players' parent: only its children, each with its own sprite, are made"},
    {"obj_landmine", "its Draw gives it the mine's sprite once armed; unarmed it touches nothing"},
    {"obj_player_arrow", "its Draw gives it the arrow's mask only near the ground"},
    // Enemies whose own events are not written yet: they inherit the basic enemy's collision
    // events, and their sprites come with their own events.
    {"obj_alpha_bomber", "not built yet"},
    {"obj_bus", "not built yet"},
    {"obj_necromaster", "not built yet"},
};

bool NoShapeOnPurpose(const char* name) {
  for (const NoShapeInTheData& s : kNoShapeInTheData)
    if (strcmp(s.object, name) == 0) return true;
  return false;
}

bool HasCollisionEvents(CObject* o) {
  bool any = false;
  o->events->ForEach([&](auto& e) { any = any || Event_KeyType(e.key) == EVENT_COLLISION; });
  return any;
}

TEST(ObjectMasksTest, EveryObjectWithCollisionEventsHasAMask) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  std::vector<int32_t> indices;
  Object_CollectIndices(indices);
  ASSERT_GT(indices.size(), 400u);
  std::string missing;
  for (int32_t index : indices) {
    CObject* o = Object_FindByIndex(index);
    if (!o || !o->name || index == Object_GetInternalIndex() || !HasCollisionEvents(o)) continue;
    const int32_t shape = o->mask >= 0 ? o->mask : o->sprite;
    if (Sprite_Get(shape) != nullptr || NoShapeOnPurpose(o->name)) continue;
    missing += std::string(missing.empty() ? "" : ", ") + o->name;
  }
  EXPECT_EQ(missing, "") << "objects with collision events but no mask";
}

}  // namespace
