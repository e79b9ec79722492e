// What a failed debugger run makes in the physics and socket tables, on the real packed game: code
// run as a watch makes a room's world, fixture definitions, bodies for the game's instances, a
// joint, particles, a group, an instance of its own, sockets, a server and a reliable send, and
// then asks for more memory than its bound. What the game does not name goes, and every table
// holds what it held before (the game's instances have no body again, the server's port is free,
// no event names a socket of the run's);
// a joint stored in a global stays, with the bodies it joins. Metered code leaves the socket
// table's last slots to the game.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/network_poll.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/loopback_port.h"
#include "tests/support/meter_scope.h"
#include "tests/support/watch_runs.h"

namespace physics_and_sockets {
namespace {

// Past a bound of 16 MB, the array of a hundred million elements is refused.
const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v";

// Every table's live entries, as the areas report them.
std::map<std::string, size_t> Tables() {
  struct Record final : MeteredTables {
    std::map<std::string, size_t> counts;
    void Table(const char* name, size_t live) override { counts[name] = live; }
  } record;
  Core_Hooks().reportTables(record);
  return record.counts;
}

// A builtin call's text: its arguments (numbers, or texts of their own that push one value) pushed
// last first; the result is left on the stack.
struct Arg {
  std::string text;
  Arg(double d) : text("push.d " + std::to_string(d) + "\nconv.d.v\n") {}  // NOLINT
  Arg(int i) : Arg(double(i)) {}                                           // NOLINT
  Arg(const char* pushes) : text(pushes) {}                                // NOLINT
};
std::string Call(const char* name, const std::vector<Arg>& args = {}) {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += args[i].text;
  return text + "call.i " + name + " " + std::to_string(args.size()) + "\n";
}

class PhysicsAndSocketsTakenBack : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    ASSERT_TRUE(m_game.Step(2));
    m_self = m_runs.MakeSelf();
  }
  bool Run(const std::string& text) { return m_runs.Run(text, m_self); }
  // No number the game holds equals what the last take-back took back, and nothing it holds is
  // dead.
  void ExpectTheGameNamesNothingTakenBack() {
    const GameNames names = GameNames::Now({m_self});
    for (const int32_t index : Metered_LastTakenBackIndices()) EXPECT_FALSE(names.HoldsNumber(index)) << index;
    EXPECT_EQ(names.Dead(), std::vector<std::string>{});
  }
  CPhysicsObject* BodyOf(int32_t instance) {
    CInstance* in = CInstance_FindById(instance);
    return in ? in->physicsObject : nullptr;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"physics_and_sockets", 3200000};
};

TEST_F(PhysicsAndSocketsTakenBack, WhatAFailedRunMadeInThePhysicsTablesGoesUnlessTheGameNamesIt) {
  const int32_t a = m_game.Create("obj_wallwood", 100, 100), b = m_game.Create("obj_wallwood", 200, 100);
  const std::string obj = std::to_string(Object_FindIndexByName("obj_wallwood"));
  const std::string A = "push.d " + std::to_string(a) + "\nconv.d.v\n", B = "push.d " + std::to_string(b) + "\nconv.d.v\n";
  const char* f = "push.v local.f\n";
  // A definition of a 5 x 5 pixel box of density 1 in local.f.
  const std::string box = Call("physics_fixture_create") + "pop.v.v local.f\n" +
                          Call("physics_fixture_set_box_shape", {f, 5, 5}) + "popz.v\n" +
                          Call("physics_fixture_set_density", {f, 1}) + "popz.v\n";
  const std::string joint = Call("physics_joint_distance_create", {A.c_str(), B.c_str(), 100, 100, 200, 100, 0});
  const std::map<std::string, size_t> before = Tables();

  // In a world the run makes, everything goes: the bodies it made for the game's instances, the
  // joint, the particles, and its own instance with its body.
  const std::string everything =
      Call("physics_world_create", {0.1}) + "popz.v\n" + box + Call("physics_fixture_bind", {f, A.c_str()}) +
      "popz.v\n" + Call("physics_fixture_bind", {f, B.c_str()}) + "popz.v\n" + joint + "popz.v\n" +
      Call("physics_particle_create", {0, 50, 50, 0, 0, 255, 1, 0}) + "popz.v\n" +
      Call("instance_create_depth", {300, 300, 0, ("push.d " + obj + "\nconv.d.v\n").c_str()}) +
      "pop.v.v local.mine\n" + Call("physics_fixture_bind", {f, "push.v local.mine\n"}) + "popz.v\n";
  EXPECT_FALSE(Run(everything + kRefused));
  EXPECT_EQ(Metered_LastTakeBack().kept, 0u);
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(BodyOf(a), nullptr);
  EXPECT_EQ(BodyOf(b), nullptr);
  ExpectTheGameNamesNothingTakenBack();
  // A particle group's number is its slot in the group table, a small one: it stays, and keeps
  // the world and its particles, exactly when the game holds a number equal to it.
  EXPECT_FALSE(Run(Call("physics_world_create", {0.1}) + "popz.v\n" +
                   Call("physics_particle_group_begin", {0, 0, 300, 300, 0, 0, 0, 0, 255, 1, 1, 0}) + "popz.v\n" +
                   Call("physics_particle_group_box", {20, 20}) + "popz.v\n" + Call("physics_particle_group_end") +
                   "popz.v\n" + kRefused));
  const bool groupStayed = Metered_LastTakeBack().kept != 0;
  EXPECT_EQ(groupStayed, GameNames::Now({m_self}).HoldsNumber(0));
  EXPECT_EQ(Tables()["physics_particle_groups"], groupStayed ? 1u : 0u);
  EXPECT_EQ(Tables()["physics_worlds"], groupStayed ? 1u : 0u);
  ExpectTheGameNamesNothingTakenBack();

  // In the game's world, with a body the game gave one instance: the run's fixture on that body
  // goes and the game's stays; the joint the run kept in a global stays, and with it the body the
  // run made for the other instance.
  ASSERT_TRUE(Run(Call("physics_world_create", {0.1}) + "popz.v\n" + Call("physics_particle_group_delete", {0}) +
                  "popz.v\n" + box + Call("physics_fixture_bind", {f, A.c_str()}) +
                  "popz.v\n" + Call("physics_fixture_delete", {f}) + "popz.v\npush.d 1\nconv.d.v\nret.v"));
  ASSERT_NE(BodyOf(a), nullptr);
  const std::unordered_map<int32_t, b2Fixture*> gameFixtures = BodyOf(a)->fixtures;
  const std::map<std::string, size_t> withTheGamesBody = Tables();
  EXPECT_FALSE(Run(box + Call("physics_fixture_bind", {f, A.c_str()}) + "popz.v\n" +
                   Call("physics_fixture_bind", {f, B.c_str()}) + "popz.v\n" + joint + "pop.v.v global.pst_joint\n" +
                   kRefused));
  const int32_t kept = int32_t(m_game.Global("pst_joint").v.val);
  const CPhysicsJoint* j = PhysicsJoint_Find(kept);
  ASSERT_NE(j, nullptr);
  ASSERT_NE(BodyOf(b), nullptr);
  EXPECT_EQ(j->joint->GetBodyA(), BodyOf(a)->body);
  EXPECT_EQ(j->joint->GetBodyB(), BodyOf(b)->body);
  EXPECT_EQ(BodyOf(a)->fixtures, gameFixtures);
  std::map<std::string, size_t> expected = withTheGamesBody;
  expected["physics_joints"] += 1;
  expected["physics_bodies"] += 1;
  EXPECT_EQ(Tables(), expected);
  ExpectTheGameNamesNothingTakenBack();
  EXPECT_TRUE(m_game.Step(10));
  EXPECT_NE(PhysicsJoint_Find(kept), nullptr);
  m_game.SetGlobal("pst_joint", GameValue());
}

TEST_F(PhysicsAndSocketsTakenBack, WhatAFailedRunMadeInTheSocketTableGoesWithItsPortsAndResends) {
  // A reliable datagram socket of the game's and a buffer to send, made and set by unwatched code.
  ASSERT_TRUE(Run(Call("network_create_socket", {1}) + "pop.v.v global.pst_udp\n" +
                  Call("network_set_config", {2, "push.v global.pst_udp\n"}) + "popz.v\n" +
                  Call("buffer_create", {16, 1, 1}) + "pop.v.v global.pst_bytes\npush.d 1\nconv.d.v\nret.v"));
  const int port = Loopback_FreePort(), peer = Loopback_FreePort(SOCK_DGRAM);
  const std::map<std::string, size_t> before = Tables();
  const std::string made =
      Call("network_create_socket", {0}) + "popz.v\n" + Call("network_create_socket_ext", {1, 0}) + "popz.v\n" +
      Call("network_create_server", {0, double(port), 4}) + "popz.v\n" +
      Call("network_send_udp", {"push.v global.pst_udp\n", "push.ds \"127.0.0.1\"\nconv.ds.v\n", double(peer),
                                "push.v global.pst_bytes\n", 16}) +
      "popz.v\n";
  EXPECT_FALSE(Run(made + kRefused));
  EXPECT_EQ(Metered_LastTakeBack().kept, 0u);
  EXPECT_EQ(Tables(), before);
  ExpectTheGameNamesNothingTakenBack();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(uint16_t(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << "the server's port is still bound";
  close(fd);
  // (A send the game makes is queued to be sent again, as before.)
  ASSERT_TRUE(Run(Call("network_send_udp", {"push.v global.pst_udp\n", "push.ds \"127.0.0.1\"\nconv.ds.v\n",
                                            double(peer), "push.v global.pst_bytes\n", 16}) +
                  "popz.v\npush.d 1\nconv.d.v\nret.v"));
  EXPECT_EQ(Tables()["network_reliable_resends"], before.at("network_reliable_resends") + 1);
  // (What the game made goes, and its numbers with it, for the tests that follow: the socket
  // table and the globals outlive a boot.)
  EXPECT_TRUE(Run(Call("network_destroy", {"push.v global.pst_udp\n"}) + "popz.v\n" +
                  Call("buffer_delete", {"push.v global.pst_bytes\n"}) + "popz.v\npush.d 1\nconv.d.v\nret.v"));
  m_game.SetGlobal("pst_udp", GameValue());
  m_game.SetGlobal("pst_bytes", GameValue());
}

// A datagram that comes to the port of a socket a failed run made is read by no one: the socket
// went with the run, and the network poll posts no event naming it. Kept in a global, the socket
// stays and the poll posts the datagram's event, naming it.
TEST_F(PhysicsAndSocketsTakenBack, NoEventNamesASocketAFailedRunMade) {
  for (const char* where : {"local", "global"}) {
    SCOPED_TRACE(where);
    const int port = Loopback_FreePort(SOCK_DGRAM);
    const int32_t since = Http_NextRequestId();  // (the events posted before are not this run's)
    EXPECT_FALSE(Run(Call("network_create_socket_ext", {1, port}) + "pop.v.v " + where + ".pst_socket\n" + kRefused));
    EXPECT_EQ(Metered_LastTakeBack().kept, std::string(where) == "local" ? 0u : 1u);
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(sendto(peer, "datagram", 8, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 8);
    close(peer);
    Network_Poll();  // (a datagram on loopback is there once its send returns)
    std::vector<int32_t> named;
    for (const HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
      int32_t map = -1, subtype = 0;
      if (r->id < since || !AsyncEvent_Peek(r, &map, &subtype) || subtype != kAsyncNetworkingEvent) continue;
      DsLockScope ds;
      if (CDS_Map* m = DSMap_Get(map))
        m->ForEach([&](const DSMapEntry* e) {
          if (RValue::GetString(e->key) == std::string("id")) named.push_back(int32_t(e->value.val));
        });
    }
    if (std::string(where) == "local") {
      EXPECT_EQ(named, std::vector<int32_t>{});
    } else {
      EXPECT_EQ(named, std::vector<int32_t>{int32_t(m_game.Global("pst_socket").v.val)});
      EXPECT_TRUE(m_game.Step(1));  // (the event is delivered, and its buffer goes)
      EXPECT_TRUE(Run(Call("network_destroy", {"push.v global.pst_socket\n"}) + "popz.v\npush.d 1\nconv.d.v\nret.v"));
      m_game.SetGlobal("pst_socket", GameValue());
    }
  }
}

// Metered code takes slots from the top and stops short of the last ones: once it has taken all it
// may, the game's own code still gets the lowest free slot.
TEST_F(PhysicsAndSocketsTakenBack, MeteredCodeLeavesTheLastSocketSlotsToTheGame) {
  const int32_t used = SocketTable_UsedCount();
  int32_t highestFree = kSocketTableSize - 1;
  while (SocketTable_Slot(highestFree)->used) --highestFree;
  const size_t mark = Metered_Mark();
  int32_t taken = 0, highest = -1;
  {
    MeterScope metered;
    for (int32_t slot; (slot = SocketTable_AllocSlot()) >= 0; ++taken)
      if (highest < 0) highest = slot;
  }
  EXPECT_EQ(highest, highestFree);
  EXPECT_EQ(SocketTable_UsedCount(), kSocketTableSize - kSocketSlotsKeptForTheGame);
  EXPECT_EQ(taken, kSocketTableSize - kSocketSlotsKeptForTheGame - used);
  const int32_t games = SocketTable_AllocSlot();
  EXPECT_GE(games, 0);
  FreeSocket(games);
  Metered_Undo(mark);
  EXPECT_EQ(SocketTable_UsedCount(), used);
}

}  // namespace
}  // namespace physics_and_sockets
