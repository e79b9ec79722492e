// The two-player sync test over a small game of managed objects: every frame is saved, restored
// and run again, and the two runs must agree. A game that feeds a managed variable from state
// outside rollback is caught, with the diff naming the variable.
#include <gtest/gtest.h>

#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/timing.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/sprites/sprite.h"
#include "runtime/rollback/peer_backend.h"
#include "runtime/rollback/rollback_builtins.h"
#include "runtime/rollback/snapshot.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/layers/layer.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/loopback_port.h"
#include "tests/support/test_waits.h"

namespace {

using rollbacktest::Halted;
using rollbacktest::RollbackTest;

// Drives the rollback runtime one frame at a time through Rollback_FrameCallback and judges it by
// the runtime state, the shared event log and the captured console text. Game behaviour is
// supplied as lambdas hung on object events. A test first loads its objects, then sets handlers,
// layer and player object, and only then creates the game, because the first running frame already
// uses them. Sync-test games check replays, save and load, player creation and room changes; peer
// games take turns with a scripted remote player on the same thread. One further test checks
// references held by persistent managed instances.
class SyncTestGame : public RollbackTest {
 protected:
  // Walkers (object 0) move by player 1's random input and the rollback generator, keep a
  // history array and a struct, leave a spark (object 1) behind every 7th frame; sparks count
  // down and destroy themselves (deferred, as managed instances are).
  void LoadGame() {
    // Walkers and sparks are both managed, so both go into the snapshots; object 2 is left
    // unmanaged.
    LoadManaged({true, true, false});
    On(0, EVENT_STEP, 0, [](CInstance* self) {
      const std::vector<uint8_t>& inputs = Rollback_AllInputs();
      const int32_t size = Rollback_InputSize();
      // Player 1's bytes start at offset size, after player 0's. The size check keeps dx at 0 when
      // fewer than two players' inputs are there. The low two bits give 0 to 3, so dx runs from -1
      // to 2: an input byte of 6 has low bits 2 and moves the walker by 1.
      const int dx = inputs.size() >= size_t(2 * size) ? (inputs[size_t(size)] & 3) - 1 : 0;
      self->x += float(dx) + float(Random_IntBelow(3)) - 1.0f;
      const double steps = Var(self, "steps") + 1;
      SetVar(self, "steps", steps);
      RValue* history = self->FindOwnMemberByName("history");
      RValue x;
      x.ConstructFromDouble(self->x);
      x.flags = 0;
      // The five slots are used as a ring. steps is raised before the write, so the first frame
      // fills slot 1, step 5 fills slot 0 and step 6 overwrites slot 1. The index stays inside the
      // length set by Array_Grow in LoadGame.
      RValue_ArrayStore(history, int32_t(steps) % 5, x);
      RValue* memo = self->FindOwnMemberByName("memo");
      // The struct is changed in place and the member keeps pointing at the same object, so a
      // restore has to bring back the struct's contents; putting back the pointer alone would
      // leave last_x from the first run.
      memo->pObj->SetMemberReal("last_x", self->x, MEMBER_ATTR_ALL);
      // The remainder needs an integer, hence the cast from the double that variables hold. Sparks
      // appear at steps 7, 14, 21 and so on, one per walker.
      if (int64_t(steps) % 7 == 0) {
        CInstance* spark = Instance_CreateAtDepth(1, self->x, self->y, 0, nullptr, nullptr);
        SetVar(spark, "life", 10 + Random_IntBelow(4));
      }
    });
    On(1, EVENT_STEP, 0, [](CInstance* self) {
      const double life = Var(self, "life") - 1;
      SetVar(self, "life", life);
      // A spark given life 10 reaches 0 on its tenth step and is destroyed there.
      if (life <= 0) Instance_DestroyTarget(self, self, TARGET_SELF, true, false);
    });
    for (int i = 0; i < 3; ++i) {
      CInstance* w = New(0, 10.0f * float(i), 20);
      SetVar(w, "steps", 0);
      RValue arr;
      RValue_InitArray(arr, Array_Create());
      Array_Grow(arr.pArray, 5);
      w->SetMemberValue("history", arr, MEMBER_ATTR_ALL);
      // The local value gives up its hold only after the member has taken the array; from here on
      // the step handler reaches the array through "history" alone.
      RValue::FreeIfOwning(arr);
      Store(w, "memo", NewStruct());
    }
  }

  // Runs frames of the rollback game; the number of frames that completed.
  int64_t RunFrames(int n) {
    // The log is emptied each frame, as these tests do not read it and hundreds of frames would
    // pile up in it. The result is the runtime's own counter and not n, so a frame that did not
    // advance shows up as a smaller number.
    for (int i = 0; i < n; ++i) {
      Rollback_FrameCallback();
      dispatchtest::W().log.clear();
    }
    return Rollback_Runtime().currentFrame;
  }
};

TEST_F(SyncTestGame, SixHundredFramesOfManagedObjectsRunTwiceWithoutAMismatch) {
  LoadGame();
  Rollback_CreateGame(2, true, true, nullptr);
  // The cast to SyncTestBackend further down relies on this session type, so a different one ends
  // the test here.
  ASSERT_EQ(Rollback_Runtime().sessionType, kSessionSyncTest);
  int64_t frames = 0;
  // A checksum mismatch surfaces as a thrown Halted, so running through without an exception is
  // the proof that both runs of each frame agreed.
  ASSERT_NO_THROW(frames = RunFrames(600));
  EXPECT_EQ(frames, 600);
  EXPECT_TRUE(Rollback_Runtime().running);
  // The game did what it was written to do: walkers moved and sparks came and went.
  const std::vector<CInstance*> managed = Rollback_ManagedInstances();
  int walkers = 0;
  for (CInstance* in : managed)
    if (in->objectIndex == 0) {
      ++walkers;
      // Each frame runs twice, yet steps is 600 and not 1200: the second run starts from the
      // restored value and raises it to the same number again.
      EXPECT_EQ(Var(in, "steps"), 600);
    }
  EXPECT_EQ(walkers, 3);
  // The last sparks are born at step 595 (7 * 85) with a life of at least 10, so five frames later
  // they are still counting down beside the three walkers.
  EXPECT_GT(managed.size(), 3u) << "sparks are alive";
  auto* backend = static_cast<SyncTestBackend*>(Rollback_Runtime().session->GetBackend());
  EXPECT_EQ(backend->Ring().FrameCount(), 600);
  // Frames count from 0, so after 600 of them the last confirmed one is 599.
  EXPECT_EQ(Rollback_Runtime().session->ConfirmedFrame(), 599);
}

TEST_F(SyncTestGame, AManagedVariableFedFromOutsideStateHaltsWithTheDiffNamingIt) {
  LoadGame();
  // The handler lambda captures nothing, so the counter must be static to be reachable from it. It
  // is set back to 0 because the expected diff depends on the starting value, also when the test
  // is repeated in one process.
  static int outside = 0;
  outside = 0;
  On(0, EVENT_STEP, 0, [](CInstance* self) { SetVar(self, "leak", ++outside); });
  Rollback_CreateGame(2, true, true, nullptr);
  DebugConsole().StartCapture();
  std::string halt;
  // Only Halted is caught, so any other exception still fails the test. If nothing halts, the
  // string stays empty and the prefix check below fails.
  try {
    RunFrames(10);
  } catch (const Halted& h) {
    halt = h.what();
  }
  const std::string console = DebugConsole().TakeCapture();
  // rfind with position 0 can match only at the very start, which makes this a prefix test; the
  // checksums after the bracket are left open.
  EXPECT_EQ(halt.rfind("Checksum for frame 1 does not match saved (", 0), 0u) << halt;
  EXPECT_NE(console.find("============= Diff ============="), std::string::npos);
  // The three walkers take 1, 2 and 3 from the counter in the first run of the frame. Restoring
  // does not rewind the static, so the re-run hands out 4, 5 and 6, and the first walker differs
  // as 1 against 4.
  EXPECT_NE(console.find("Instance 0 (obj0) diff in varMap.leak: 1.000000 4.000000"), std::string::npos) << console;
  EXPECT_NE(console.find("** state summary **"), std::string::npos) << "both snapshots are dumped";
}

// Saves by hand through the listener, moves on a frame, changes, destroys and creates instances,
// then loads the saved state and checks what came back, what stayed and what went.
TEST_F(SyncTestGame, AnInstanceDestroyedAfterTheSavedFrameComesBackAndANewOneGoes) {
  LoadGame();
  Rollback_CreateGame(1, true, true, nullptr);
  RunFrames(1);
  CInstance* kept = Rollback_ManagedInstances()[0];
  const int32_t keptId = kept->id;
  SetVar(kept, "marker", 7);
  uint8_t* state = nullptr;
  uint8_t* ids = nullptr;
  int32_t size = 0, idsSize = 0;
  // The listener allocates both blocks and hands them over; they go back through its FreeBlock at
  // the end of the test, after the load has read them.
  ASSERT_TRUE(Rollback_Listener()->SaveState(&state, &size, &ids, &idsSize));
  const int64_t savedFrame = Rollback_Runtime().currentFrame;

  // Moving the counter on gives the load something to undo; without it the check of currentFrame
  // after the load would hold anyway.
  Rollback_SetCurrentFrame(savedFrame + 1);
  SetVar(kept, "marker", 8);
  SetVar(kept, "added_later", 1);
  Instance_DestroyTarget(kept, kept, TARGET_SELF, true, false);  // deferred
  // The destroy has only marked the instance so far. That is why the pointer kept can still be
  // used, and why the load can revive the same object under its old id.
  ASSERT_TRUE(kept->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING);
  CInstance* born = Instance_CreateAtDepth(1, 0, 0, 0, nullptr, nullptr);
  Room_FlushDeferredLists(g_RunRoom);
  // Emptied so that the log read after the load holds only the events fired by the load itself,
  // and not those of the create and destroy above.
  dispatchtest::W().log.clear();

  ASSERT_TRUE(Rollback_Listener()->LoadState(state, size, ids, idsSize));
  EXPECT_EQ(Rollback_Runtime().currentFrame, savedFrame);
  EXPECT_FALSE(kept->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) << "it lives again";
  EXPECT_EQ(kept->id, keptId);
  EXPECT_EQ(Var(kept, "marker"), 7);
  EXPECT_EQ(Var(kept, "added_later"), 1) << "variables made after the saved frame stay";
  EXPECT_TRUE(born->instanceFlags & INSTANCE_FLAG_DESTROYED);
  // Exactly one entry is expected: the newborn gets a single event as it is taken away, and the
  // revived instance gets none, neither for its cancelled destruction nor for its return.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{std::to_string(born->id) + ":12/0"})) << "CleanUp only";
  Rollback_Listener()->FreeBlock(state);
  Rollback_Listener()->FreeBlock(ids);
}

TEST_F(SyncTestGame, EmptyRoomSnapshotHasNoInstances) {
  LoadManaged({true});
  std::vector<uint8_t> ids;
  RollbackBytes b;
  // Starts at -1 so that the 0 checked below must have been written by the save.
  int32_t count = -1;
  Rollback_SaveState(b, &ids, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ids, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(b.data, (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace

namespace {

using rollbacktest::RollbackTest;

// Adds nothing to the fixture; it gives the player, peer, room-change and reference tests a suite
// name of their own.
class PlayerObjects : public RollbackTest {};

TEST_F(PlayerObjects, FirstRunningFrameStartsTheGameAndCreatesOnePlayerEachInOrder) {
  LoadManaged({true, false});
  On(0, EVENT_OTHER, 77, [](CInstance*) {
    RValue p;
    p.ConstructUndefined();
    // The call fills p with the event's parameter struct. The handler owns that value and frees it
    // once both members have been read.
    Rollback_GetEventParam(&p);
    dispatchtest::W().log.push_back("start first_start=" +
                                    std::to_string(int(p.pObj->FindOwnMemberByName("first_start")->AsReal())) +
                                    " num_players=" +
                                    std::to_string(int(p.pObj->FindOwnMemberByName("num_players")->AsReal())));
    RValue::FreeIfOwning(p);
  });
  New(0);  // receives the start event
  // Players are placed on the layer of this name, so it has to exist before the first running
  // frame.
  Layer_Create(g_RunRoom, 0, "Instances");
  Rollback_Runtime().playerObject = 0;
  Rollback_CreateGame(3, true, true, nullptr);
  DebugConsole().StartCapture();
  Rollback_FrameCallback();
  const std::string console = DebugConsole().TakeCapture();
  EXPECT_NE(console.find("Game is running! You are player 0.\nCreating 3 player objects in room.\n"), std::string::npos)
      << console;
  std::vector<std::string> log = TakeLog();
  // The players are instances of object 0 too, yet the start event is logged once: only the
  // instance that was there beforehand receives it.
  EXPECT_EQ(std::count(log.begin(), log.end(), "start first_start=1 num_players=3"), 1);
  const RollbackRuntime& rt = Rollback_Runtime();
  ASSERT_EQ(rt.players.size(), 3u);
  int32_t previous = 0;
  for (int32_t p = 0; p < 3; ++p) {
    // players maps a player number to an instance id, not a pointer, so the instance is looked up
    // anew each time.
    CInstance* in = CInstance_FindById(rt.players.at(p));
    ASSERT_NE(in, nullptr);
    EXPECT_GT(in->id, previous) << "created in ascending player order";
    previous = in->id;
    EXPECT_EQ(Var(in, "player_id"), p);
    EXPECT_EQ(Var(in, "player_local"), p == 0 ? 1 : 0);
    EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_CREATED);
    // Each player's stand-in picture: a 64 x 64 circle, clear in the corners.
    const CSprite* avatar = Sprite_Get(int32_t(Var(in, "player_avatar_sprite")));
    ASSERT_NE(avatar, nullptr);
    const CBitmap32* frame = Sprite_GetFrameBitmap(avatar, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 64);
    EXPECT_EQ(frame->Pixel(0, 0) >> 24, 0u);
    // The top byte of a pixel is its alpha. The corner lies about 45 pixels from the centre,
    // outside a radius of 32, so it is clear, while the middle is fully opaque.
    EXPECT_EQ(frame->Pixel(32, 32) >> 24, 0xFFu);
  }
  EXPECT_EQ(rt.currentFrame, 1);

  // Leaving: the next frame resets, and the frame callback is gone.
  testcall::Call("rollback_leave_game");
  Rollback_FrameCallback();
  EXPECT_FALSE(Rollback_FrameCallbackInstalled());
  EXPECT_EQ(Rollback_Runtime().session, nullptr);
  const BuiltinVariableTable vars = Rollback_BuiltinVariables();
  for (int32_t i = 0; i < vars.count; ++i) {
    if (strcmp(vars.entries[i].name, "rollback_confirmed_frame") != 0) continue;
    RValue v;
    v.ConstructUndefined();
    // The getter is called without an instance, and INT_MIN stands for a read without an array
    // index.
    vars.entries[i].getter(nullptr, INT_MIN, &v);
    EXPECT_EQ(v.Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(v.v64, -1) << "no game: no confirmed frame";
  }
}

TEST_F(PlayerObjects, WithoutTheLayerNoPlayerIsCreatedAndTheErrorIsReported) {
  LoadManaged({true});
  Rollback_Runtime().playerObject = 0;
  Rollback_CreateGame(2, true, true, nullptr);
  Rollback_FrameCallback();
  // The missing layer is reported as an error and does not stop the frame, so code that reads the
  // players map must allow for an instance of -1.
  EXPECT_NE(std::string(Error_LastReport()).find("Could not get the layer to create players."), std::string::npos);
  for (const auto& [player, instance] : Rollback_Runtime().players) EXPECT_EQ(instance, -1);
}

}  // namespace


namespace {

// The other player of a two-player game: a peer back end of its own over a real UDP socket,
// with scripted inputs and no world.
class RemotePlayer : public SessionListener {
 public:
  // The back end receives this object as its listener, so the object has to outlive it and stay in
  // place; holding the back end as a member ties the two lifetimes together.
  explicit RemotePlayer(const PeerConfig& c) : backend(this, c) {}
  // With no world there is nothing to save, load or simulate, so those calls report failure, while
  // comparisons and events are simply accepted.
  bool SaveState(uint8_t**, int32_t*, uint8_t**, int32_t*) override { return false; }
  bool LoadState(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return false; }
  bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
  bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
  bool RunFrame() override { return false; }
  bool HandleEvent(const RollbackEvent&) override { return true; }
  void Tick() {
    // Polling comes first so that packets already received count for this turn. If the input is
    // refused or the inputs of a frame are not yet to be had, the turn ends without completing a
    // frame, and the next Tick tries again.
    backend.Poll();
    const uint8_t right[2] = {0x08, 0x00};  // bit 3 of the default definition: "right"
    if (backend.SubmitLocalInput(1, right, 2) != kRollbackOk) return;
    // Two players with two bytes of input each.
    uint8_t both[4];
    if (backend.FetchInputs(both, 4, nullptr) == kRollbackOk) backend.CompleteFrame();
  }
  PeerBackend backend;
};

// The runner's peer game as player 0 on a free port, its peer on another; the local config.
PeerConfig StartPeerGame(uint32_t key) {
  PeerConfig local;
  local.localPlayer = 0;
  local.localPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  local.peerPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  local.sessionKey = key;
  Rollback_CreatePeerGame(local);
  return local;
}
// The other side's config: player 1, the ports swapped.
PeerConfig RemoteOf(const PeerConfig& local) {
  // Starting from a copy keeps the session key, the input delay and the other settings equal on
  // both sides. If the game listens on port A and sends to B, the remote listens on B and sends to
  // A.
  PeerConfig remote = local;
  remote.localPlayer = 1;
  remote.localPort = local.peerPort;
  remote.peerPort = local.localPort;
  return remote;
}

TEST_F(PlayerObjects, APeerGameOverLoopbackRunsWithBothPlayersInputs) {
  LoadManaged({true});
  Layer_Create(g_RunRoom, 0, "Instances");
  Rollback_Runtime().playerObject = 0;
  // Each player object walks right while its player holds "right".
  On(0, EVENT_STEP, 0, [](CInstance* self) {
    RValue* id = self->FindOwnMemberByName("player_id");
    // An instance that has not been given a player number yet does nothing in its step.
    if (!id) return;
    RValue input;
    input.ConstructUndefined();
    Rollback_GetInput(id->AsInt32(), false, &input);
    if (input.pObj->FindOwnMemberByName("right")->AsReal() != 0) self->x += 1;
    RValue::FreeIfOwning(input);
  });
  const PeerConfig local = StartPeerGame(99);
  RemotePlayer other(RemoteOf(local));
  const int64_t deadline = Timing_Time() + kTestHangSeconds * 1000000LL;
  // Both sides share one thread and advance by turns, since each needs the other's packets to go
  // on. The deadline, in microseconds, only ends a hang; the assert after the loop tells which of
  // the two ended it.
  while (Rollback_Runtime().currentFrame < 60 && Timing_Time() < deadline) {
    Rollback_FrameCallback();
    other.Tick();
    dispatchtest::W().log.clear();
  }
  ASSERT_EQ(Rollback_Runtime().currentFrame, 60);
  const RollbackRuntime& rt = Rollback_Runtime();
  EXPECT_EQ(rt.localPlayerId, 0);
  EXPECT_TRUE(rt.connected);
  ASSERT_EQ(rt.players.size(), 2u);
  CInstance* mine = CInstance_FindById(rt.players.at(0));
  CInstance* theirs = CInstance_FindById(rt.players.at(1));
  ASSERT_TRUE(mine && theirs);
  EXPECT_EQ(mine->x, 0) << "the local player held nothing";
  // The remote input of a frame is played `input delay` frames after it was sampled.
  EXPECT_EQ(theirs->x, 60 - local.inputDelay);
}

}  // namespace

namespace {

// Stands in for the real room change: clearing the request keeps the next frame from finding it
// again, and the room itself stays as it is.
bool AcceptRoomChange() {
  Room_PendingRequest() = kRoomRequestNone;
  return false;
}

TEST_F(PlayerObjects, ARoomChangeInARunningFrameNumbersItAndStartsAgain) {
  LoadManaged({true});
  Layer_Create(g_RunRoom, 0, "Instances");
  Rollback_Hooks().handleRoomChange = AcceptRoomChange;
  On(0, EVENT_OTHER, 77, [](CInstance*) {
    RValue p;
    p.ConstructUndefined();
    Rollback_GetEventParam(&p);
    dispatchtest::W().log.push_back("first_start=" +
                                    std::to_string(int(p.pObj->FindOwnMemberByName("first_start")->AsReal())));
    RValue::FreeIfOwning(p);
  });
  static int64_t askAt = 3;
  On(0, EVENT_STEP, 0, [](CInstance*) {
    // 0 is a real request here, for room 0; the idle state is kRoomRequestNone. The handler asks
    // on one frame number only, so later frames leave the request alone.
    if (Rollback_Runtime().currentFrame == askAt) Room_PendingRequest() = 0;
  });
  New(0);
  Rollback_CreateGame(1, true, true, nullptr);
  DebugConsole().StartCapture();
  // Start events are gathered in order over all frames: one with first_start 1 when the game
  // begins, one with 0 after the room change.
  std::vector<std::string> starts;
  for (int i = 0; i < 8; ++i) {
    Rollback_FrameCallback();
    for (const std::string& e : TakeLog())
      if (e.rfind("first_start=", 0) == 0) starts.push_back(e);
  }
  const std::string console = DebugConsole().TakeCapture();
  EXPECT_NE(console.find("Success sync_on_frame: 3, change room to 0.\n"), std::string::npos) << console;
  // The re-run of frame 3's neighbours is skipped (not verified), the rest are run twice.
  EXPECT_EQ(starts, (std::vector<std::string>{"first_start=1", "first_start=0"}));
  // Eight callbacks give eight frames, so the room change costs none and does not reset the
  // counter.
  EXPECT_EQ(Rollback_Runtime().currentFrame, 8);
}

// A two-player peer game over loopback changes rooms in a running frame: the peer back end
// takes the frame as the synchronisation point and the change goes through.
TEST_F(PlayerObjects, APeerGameChangesRoomsOnASynchronisedFrame) {
  LoadManaged({true});
  Layer_Create(g_RunRoom, 0, "Instances");
  Rollback_Hooks().handleRoomChange = AcceptRoomChange;
  Rollback_Runtime().playerObject = 0;
  static int64_t askAt = 10;
  On(0, EVENT_STEP, 0, [](CInstance* self) {
    const RValue* id = self->FindOwnMemberByName("player_id");
    // Both player objects run this step, so the check for player 0 leaves one request for the
    // frame instead of two.
    if (id && id->AsInt32() == 0 && Rollback_Runtime().currentFrame == askAt) Room_PendingRequest() = 0;
  });
  RemotePlayer other(RemoteOf(StartPeerGame(31)));
  DebugConsole().StartCapture();
  const int64_t deadline = Timing_Time() + kTestHangSeconds * 1000000LL;
  // Runs ten frames past the change, which shows that the session keeps going afterwards.
  while (Rollback_Runtime().currentFrame < 20 && Timing_Time() < deadline) {
    Rollback_FrameCallback();
    other.Tick();
    dispatchtest::W().log.clear();
  }
  const std::string console = DebugConsole().TakeCapture();
  ASSERT_EQ(Rollback_Runtime().currentFrame, 20);
  EXPECT_NE(console.find("Success sync_on_frame: 10, change room to 0.\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("Failed sync_on_frame"), std::string::npos) << console;
  const auto* backend = static_cast<const PeerBackend*>(Rollback_Runtime().session->GetBackend());
  EXPECT_EQ(backend->MarkedFrame(), 10);
}

TEST_F(PlayerObjects, PersistentManagedInstancesWarnAboutReferencesOutsideTheRoom) {
  LoadManaged({true, false});
  CInstance* keeper = New(0);
  keeper->instanceFlags |= INSTANCE_FLAG_PERSISTENT;
  // The outsider is alive but neither managed nor persistent, and the warning still says that it
  // does not exist.
  CInstance* outsider = New(1);
  RValue ref;
  ref.ConstructRefTyped(outsider->id, REFTYPE_INSTANCE);
  ref.flags = 0;
  keeper->SetMemberValue("target", ref, MEMBER_ATTR_ALL);
  TdObjectBase* s = NewStruct();
  s->SetMemberValue("inner", ref, MEMBER_ATTR_ALL);
  Store(keeper, "bag", s);
  // A struct that holds itself would send a plain recursive walk round for ever.
  Store(s, "loop", s);  // visited once
  DebugConsole().StartCapture();
  Rollback_CheckManagedReferences();
  const std::string console = DebugConsole().TakeCapture();
  EXPECT_NE(console.find("Warning! Object referenced in variable 'target' does not exist"), std::string::npos);
  EXPECT_NE(console.find("Warning! Object referenced in variable 'inner' does not exist"), std::string::npos);
  size_t warnings = 0;
  // The search resumes one character past each hit so that it moves on. Two warnings are due, one
  // for the direct variable and one for the nested one; the loop adds none.
  for (size_t at = console.find("Warning!"); at != std::string::npos; at = console.find("Warning!", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 2u);
}

}  // namespace
