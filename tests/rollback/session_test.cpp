// Creating rollback games through the builtins, the back ends' refusals, and the players'
// inputs: definitions, the bit string and the held / pressed / released reading.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/code/code_call.h"

#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/sprites/sprite.h"
#include "runtime/input/io_state.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/builtin_call.h"

namespace {

using rollbacktest::RollbackTest;
using testcall::Call;
using testcall::Raised;
using testcall::Val;

// Drives the rollback builtins, the single-player back end, the input sampler and the session
// listener inside one process, with no peer. The fixture loads object 0 as a managed object on top
// of a freshly reset rollback state, and tests that need a player object use that one. Game
// creation comes first in most paths: definitions are accepted before it, and reading input or
// player info needs a running game as well. InputTest skips the session and feeds sampled keys
// straight into the input buffers. The runtime record returned by Rollback_Runtime() is shared by
// all of this, so tables of cases reset it before each entry.
class SessionTest : public RollbackTest {
 protected:
  void SetUp() override {
    RollbackTest::SetUp();
    LoadManaged({true});
  }
};

TEST_F(SessionTest, CreateGameVariants) {
  // An empty report means that the report check is skipped, and an empty console string matches
  // any output. A second argument of false asks for a network game only with two or more players:
  // one player with false is single player, two with false is multiplayer.
  const struct {
    std::vector<Val> args;
    int32_t type;
    const char* raised;   // the error that ends the call
    const char* console;  // a line it prints
    const char* report;   // a report after which creation goes on
  } cases[] = {
      {{2}, kSessionSyncTest, "", "Starting in local synctest mode, all events will fire twice.\n", ""},
      {{1, Val::Bool(false)}, kSessionSinglePlayer, "", "Starting in single player mode.\n", ""},
      {{2, Val::Bool(true)}, kSessionSyncTest, "", "Starting in local synctest mode", ""},
      {{2, Val::Bool(false)}, kSessionMultiplayer, "rollback_create_game: a multiplayer game needs two players and its peer", "", ""},
      {{5}, kSessionSyncTest, "", "Starting in local synctest mode",
       "rollback_create_game, number of players set to 5 but must be in the range 1 to 4."},
      // (Taken as four players, not made two thousand million times.)
      {{2147483647}, kSessionSyncTest, "", "Starting in local synctest mode",
       "rollback_create_game, number of players set to 2147483647 but must be in the range 1 to 4."},
  };
  for (const auto& c : cases) {
    // The case before the multiplayer one leaves a session and a frame callback behind. Without a
    // reset, the checks that a refused game has neither could see those of the earlier case.
    Rollback_ResetAll();
    Error_ResetReportState();
    DebugConsole().StartCapture();
    const std::string raised = testcall::Raised("rollback_create_game", c.args);
    const std::string console = DebugConsole().TakeCapture();
    const std::string what = "players " + std::to_string(c.args[0].Real());
    // Searching backwards from position 0 makes this a prefix test, so the raised text may go on
    // after the expected part.
    EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << what << ": " << raised;
    EXPECT_NE(console.find(c.console), std::string::npos) << what << ": " << console;
    if (*c.report) {
      EXPECT_NE(console.find(c.report), std::string::npos) << what;
    }
    // The type is recorded even when the multiplayer game is refused, so sessionType alone does
    // not tell that a session exists; the session pointer does.
    EXPECT_EQ(Rollback_Runtime().sessionType, c.type) << what;
    // Asking for 5 or 2147483647 players must leave a count within the limit, because creation
    // goes on after the report.
    EXPECT_LE(Rollback_Runtime().playerCount, kMostRollbackPlayers) << what;
    EXPECT_EQ(Rollback_Runtime().session != nullptr, c.type != kSessionMultiplayer) << what;
    EXPECT_EQ(Rollback_FrameCallbackInstalled(), c.type != kSessionMultiplayer) << what;
  }
}

// The builtins' errors are reports after which the game goes on: none of them raises a runtime
// error (the variable tables exist here, so a raised error would throw), each prints its text and
// leaves it as the last report, and the builtin does what is left of it.
TEST_F(SessionTest, BuiltinErrorsAreReportedAndTheGameGoesOn) {
  // The stages build on each other: kBeforeCreate has only the reset, kCreated adds a two-player
  // sync test with object 0 as the player object, and kRunning also runs frames until the game has
  // started.
  enum Stage { kBeforeCreate, kCreated, kRunning };
  // The player-id cases append the name of the builtin to this text, since the report names the
  // function that was called.
  const char* const kNoPlayerId = "Could not find player_id on this instance, you need to pass it in to ";
  const struct {
    Stage stage;
    const char* builtin;
    std::vector<Val> args;
    // Compared in full with the last report, so an empty text demands that nothing was reported.
    // Defining object 0 again after creation is such a case, while object 1 is reported and leaves
    // 0 in place.
    std::string report;                        // "" for none
    // Gets the call's result and also looks at the runtime state, since several of these builtins
    // show their effect only there.
    std::function<bool(const Val&)> wentOn;    // what the call still did
  } cases[] = {
      {kCreated, "rollback_use_manual_start", {},
       "rollback_use_manual_start must be called before rollback_create_game and rollback_join_game.",
       [](const Val&) { return !Rollback_Runtime().manualStart; }},
      {kCreated, "rollback_use_late_join", {},
       "rollback_use_late_join must be called before rollback_create_game and rollback_join_game.",
       [](const Val&) { return !Rollback_Runtime().lateJoinOption; }},
      {kCreated, "rollback_define_input", {Val::Obj(NewStruct())},
       "rollback_define_input must be called before rollback_create_game and rollback_join_game.",
       [](const Val&) { return Rollback_InputSize() > 0; }},
      {kCreated, "rollback_define_player", {1},
       "rollback_define_player must be called before rollback_create_game and rollback_join_game.",
       [](const Val&) { return Rollback_Runtime().playerObject == 0; }},
      {kCreated, "rollback_define_player", {0}, "", [](const Val&) { return Rollback_Runtime().playerObject == 0; }},
      {kCreated, "rollback_get_input", {0},
       "Do not read player input before the game has started. Call to rollback_get_input().",
       [](const Val& r) { return r.v.Kind() == VALUE_OBJECT && !r.v.pObj->FindOwnMemberByName("left"); }},
      {kCreated, "rollback_get_info", {0},
       "Do not read player info before the game has started. Call to rollback_get_info().",
       [](const Val& r) { return r.v.Kind() == VALUE_OBJECT && !r.v.pObj->FindOwnMemberByName("player_name"); }},
      // A non-player instance reads player 0.
      {kRunning, "rollback_get_input", {}, std::string(kNoPlayerId) + "rollback_get_input().",
       [](const Val& r) { return r.v.Kind() == VALUE_OBJECT && r.v.pObj->FindOwnMemberByName("left"); }},
      {kRunning, "rollback_get_info", {}, std::string(kNoPlayerId) + "rollback_get_info().",
       [](const Val& r) {
         const RValue* name = r.v.pObj->FindOwnMemberByName("player_name");
         return name && std::string(RValue::GetString(*name)) == "player 0";
       }},
      {kRunning, "rollback_get_info", {9}, "Info player_id 9 is out of range.",
       [](const Val& r) { return r.v.Kind() == VALUE_OBJECT && !r.v.pObj->FindOwnMemberByName("player_name"); }},
      {kRunning, "rollback_set_player_prefs", {7},
       "rollback_set_player_prefs has to be called before rollback_start_game.", [](const Val&) { return true; }},
      // Without player preferences the record still becomes the default.
      {kBeforeCreate, "rollback_set_player_prefs", {7},
       "rollback_use_player_prefs must be called before rollback_set_player_prefs.",
       [](const Val&) { return Rollback_Runtime().defaultPrefs.valid; }},
      {kBeforeCreate, "rollback_get_player_prefs", {0},
       "rollback_use_player_prefs must be called before rollback_get_player_prefs.",
       [](const Val& r) { return r.v.Kind() == VALUE_UNDEFINED; }},
  };
  for (const auto& c : cases) {
    Rollback_ResetAll();
    Error_ResetReportState();
    const std::string what = std::string(c.builtin) + " (stage " + std::to_string(int(c.stage)) + ")";
    if (c.stage != kBeforeCreate) {
      // The player object has to be defined before the game is created; afterwards the same
      // builtin only accepts the object already set.
      Call("rollback_define_player", {0});
      Call("rollback_create_game", {2});
    }
    // Creation alone does not start the game, the frame callback does. Three calls are the most it
    // may take, so a session that never starts fails the assertion below instead of looping for
    // ever.
    if (c.stage == kRunning)
      for (int i = 0; i < 3 && !Rollback_Runtime().running; ++i) Rollback_FrameCallback();
    ASSERT_EQ(Rollback_Runtime().running, c.stage == kRunning) << what;
    // This is an instance of the same object the players use, but made directly it has no
    // player_id variable, which the two calls without arguments need in order to report and fall
    // back to player 0.
    CInstance* self = New(0);  // an instance that is no player object
    // Clears whatever the set-up calls reported, so that the last report can come only from the
    // builtin under test.
    Error_ResetReportState();
    DebugConsole().StartCapture();
    Val result;
    int id = -1;
    ASSERT_TRUE(BuiltinFunction_Find(c.builtin, &id)) << what;
    // The case is const, while the call takes pointers to values it may change, so the arguments
    // are copied. The pointers stay valid because the copy is not resized afterwards.
    std::vector<Val> args = c.args;
    std::vector<RValue*> argv;
    for (Val& a : args) argv.push_back(&a.v);
    // A raised error carries a value that the catcher has to free. It is recorded as a failure
    // without leaving the loop, so the other cases still run.
    try {
      Code_CallBuiltin(self, self, &result.v, int(argv.size()), id, argv.data());
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      ADD_FAILURE() << what << " raised: " << Error_LastReport();
    }
    const std::string console = DebugConsole().TakeCapture();
    EXPECT_EQ(Error_LastReport(), c.report) << what;
    if (!c.report.empty()) {
      EXPECT_NE(console.find(c.report + "\n"), std::string::npos) << what << ": " << console;
    }
    EXPECT_TRUE(c.wentOn(result)) << what;
    dispatchtest::W().log.clear();
  }
}

TEST_F(SessionTest, BackEndsRefuseWhatIsNotValidNow) {
  // Keeps only the codes of the events, in order of arrival. The state callbacks have fixed
  // answers, as this test looks at return codes, events and input bytes.
  struct Events : SessionListener {
    std::vector<int32_t> codes;
    bool SaveState(uint8_t**, int32_t*, uint8_t**, int32_t*) override { return false; }
    bool LoadState(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return false; }
    bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
    bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
    bool RunFrame() override { return false; }
    bool HandleEvent(const RollbackEvent& e) override {
      codes.push_back(e.code);
      return true;
    }
  } events;
  SinglePlayerBackend single(&events, false, true);
  const uint8_t bits[2] = {0x01, 0x00};
  EXPECT_EQ(single.SubmitLocalInput(0, bits, 2), kRollbackNotRunning) << "lost before the running event";
  // One byte over the limit: 801 is refused as too large, and 800 from the same buffer is accepted
  // further down.
  std::vector<uint8_t> prefs(801, 1);
  EXPECT_EQ(single.SetPlayerPrefs(prefs.data(), 801), kRollbackTooLarge);
  EXPECT_TRUE(events.codes.empty());
  // Polling before the start must deliver nothing, so a game that waits for preferences cannot
  // slip into running by being polled.
  single.Poll();
  EXPECT_TRUE(events.codes.empty()) << "preferences asked for: waits for the start";
  // The order is fixed: preferences first, then the start. The same call succeeds once the 800
  // bytes are in.
  EXPECT_EQ(single.StartGame(), kRollbackInvalidRequest) << "preferences not set yet";
  EXPECT_EQ(single.SetPlayerPrefs(prefs.data(), 800), kRollbackOk);
  EXPECT_EQ(single.StartGame(), kRollbackOk);
  single.Poll();
  // Comparing the whole list checks both the order of the two events and that no others came with
  // them.
  EXPECT_EQ(events.codes, (std::vector<int32_t>{1014, 1003}));
  // Ten bytes are well within the size limit, so this refusal comes from the running state and not
  // from the length.
  EXPECT_EQ(single.SetPlayerPrefs(prefs.data(), 10), kRollbackInvalidRequest) << "already running";
  // Two submissions in one frame combine; the next frame starts from zero.
  const uint8_t more[2] = {0x04, 0x80};
  // The two submissions share no set bits: 0x01 with 0x04 gives 0x05 in the first byte, and 0x00
  // with 0x80 gives 0x80 in the second. If the later one replaced the earlier, the first byte
  // would read 0x04.
  EXPECT_EQ(single.SubmitLocalInput(0, bits, 2), kRollbackOk);
  EXPECT_EQ(single.SubmitLocalInput(0, more, 2), kRollbackOk);
  uint8_t out[2];
  single.FetchInputs(out, 2, nullptr);
  EXPECT_EQ(out[0], 0x05);
  EXPECT_EQ(out[1], 0x80);
  // Marks the border between frames. Without it the second fetch would still belong to the frame
  // that has input.
  single.CompleteFrame();
  single.FetchInputs(out, 2, nullptr);
  // The OR of both bytes is 0 only if each of them is 0.
  EXPECT_EQ(out[0] | out[1], 0);
  int32_t handle = -1;
  EXPECT_EQ(single.RegisterPlayer({0, 2}, &handle), kRollbackPlayerOutOfRange);
}

// Stands in for the devices and the frame loop: Hold sets the keyboard, Frame carries one sample
// through the buffers and reads it back as a struct. A test must set a definition and then the
// player count before either the sample or Frame is used.
class InputTest : public SessionTest {
 protected:
  void TearDown() override {
    // Keys held by a test would otherwise still be down when the next one samples its input.
    IO_ClearKeyboard();
    SessionTest::TearDown();
  }
  static void Hold(std::vector<int32_t> keys) {
    // Clearing first makes the list the complete keyboard state: a key left out is up, which is
    // how an empty list produces a release.
    IO_ClearKeyboard();
    for (int32_t k : keys) IO_OnKeyDown(k, 0, false);
    IO_Step();
  }
  // One frame of player 0 with the local devices as they are.
  static RValue Frame() {
    const uint8_t* sampled = Rollback_SampleInput();
    std::vector<uint8_t>& fetch = Rollback_FetchBuffer();
    // Player 0's bytes come first in the fetch buffer, so the sample is copied to its start. The
    // buffer must already hold at least Rollback_InputSize() bytes, as the copy does not grow it.
    std::copy_n(sampled, Rollback_InputSize(), fetch.begin());
    // Turns the fetched bytes into the current frame and the former current frame into the
    // previous one. Pressed and released compare the two, so this runs exactly once per frame,
    // after the copy and before the read.
    Rollback_RollInputs();
    RValue out;
    out.ConstructUndefined();
    Rollback_GetInput(0, false, &out);
    return out;
  }
  static double Member(const RValue& s, const char* name) {
    RValue* v = s.pObj->FindOwnMemberByName(name);
    // A missing member gives -1, which cannot be mistaken for the 0 or 1 of a key that is up or
    // down.
    return v ? v->AsReal() : -1;
  }
};

TEST_F(InputTest, DefaultDefinitionBitLayout) {
  Rollback_DefaultInputDefinition();
  // Twelve keys at one bit each round up to two bytes.
  ASSERT_EQ(Rollback_InputSize(), 2);
  std::vector<std::string> order;
  for (const RollbackInputEntry& e : Rollback_InputDefinition()) order.push_back(e.label);
  // Entries are in ascending order of key code, from 32 for space to 90 for z. The position in
  // this list is the bit number.
  EXPECT_EQ(order, (std::vector<std::string>{"space", "left", "up", "right", "down", "a", "c", "d", "s", "w", "x",
                                             "z"}));
  Rollback_SetPlayerCount(1);
  Hold({37, 65, 90});  // left, a, z
  const uint8_t* bits = Rollback_SampleInput();
  // Bits count from the least significant end of each byte: bits 1 and 5 give 0x02 + 0x20 = 0x22,
  // and bit 11 is bit 3 of the second byte, 0x08.
  EXPECT_EQ(bits[0], 0x22) << "left at bit 1, a at bit 5";
  EXPECT_EQ(bits[1], 0x08) << "z at bit 11";
}

TEST_F(InputTest, HeldPressedAndReleasedAcrossFrames) {
  Rollback_DefaultInputDefinition();
  Rollback_SetPlayerCount(1);
  // The key goes down, stays down, comes up and stays up. Pressed is 1 only in the first frame and
  // released only in the third, so each edge lasts a single frame.
  const struct {
    std::vector<int32_t> keys;
    double held, pressed, released;
  } frames[] = {{{65}, 1, 1, 0}, {{65}, 1, 0, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}};
  int n = 0;
  for (const auto& f : frames) {
    Hold(f.keys);
    RValue s = Frame();
    EXPECT_EQ(Member(s, "a"), f.held) << "frame " << n;
    EXPECT_EQ(Member(s, "a_pressed"), f.pressed) << "frame " << n;
    EXPECT_EQ(Member(s, "a_released"), f.released) << "frame " << n;
    RValue::FreeIfOwning(s);
    ++n;
  }
  RValue bad;
  bad.ConstructUndefined();
  // With a player count of 1 only id 0 is valid, so 3 is reported and the call returns normally.
  Rollback_GetInput(3, false, &bad);
  EXPECT_STREQ(Error_LastReport(), "Input player_id 3 is out of range.");
  RValue::FreeIfOwning(bad);
}

TEST_F(InputTest, DefinitionsSortSharedLabelsAndWideEntries) {
  // The label up has two keys, 38 and 87, while the labels down and again both claim key 40.
  // Several keys per label are allowed, one key under two labels is not.
  TdObjectBase* def = NewStruct();
  RValue keys;
  RValue_InitArray(keys, Array_Create());
  Array_Grow(keys.pArray, 2);
  keys.pArray->items[0].ConstructFromDouble(38);
  keys.pArray->items[1].ConstructFromDouble(87);
  def->SetMemberValue("up", keys, MEMBER_ATTR_ALL);
  // Gives up the local hold on the array; the struct still has both keys when the definition is
  // read below.
  RValue::FreeIfOwning(keys);
  def->SetMemberReal("down", 40, MEMBER_ATTR_ALL);
  def->SetMemberReal("again", 40, MEMBER_ATTR_ALL);
  Rollback_DefineInput(def);
  EXPECT_STREQ(Error_LastReport(), "Input definition contains constant 40 twice which is not allowed.");
  std::vector<int32_t> codes;
  for (const RollbackInputEntry& e : Rollback_InputDefinition()) codes.push_back(e.code);
  // The duplicate is dropped and the rest kept. Sorting is by code across labels, so 40 lands
  // between the two keys of up, and entries of one label need not be neighbours.
  EXPECT_EQ(codes, (std::vector<int32_t>{38, 40, 87}));
  Rollback_SetPlayerCount(1);
  Hold({87});
  RValue s = Frame();
  EXPECT_EQ(Member(s, "up"), 1) << "either key of a shared label";
  RValue::FreeIfOwning(s);

  // One key and the mouse x in room coordinates: 33 bits, 5 bytes, the key first.
  TdObjectBase* wide = NewStruct();
  // Set before the key on purpose of order: 40960 sorts after 32, so the key still gets bit 0 and
  // the coordinate bits 1 to 32.
  wide->SetMemberReal("mx", 40960, MEMBER_ATTR_ALL);
  wide->SetMemberReal("fire", 32, MEMBER_ATTR_ALL);
  Rollback_DefineInput(wide);
  EXPECT_EQ(Rollback_InputSize(), 5);
  Rollback_SetPlayerCount(1);
  // Hold clears only the keyboard, so the position set here is still there when the input is
  // sampled.
  IO_OnMouseMove(77, 5);
  Hold({32});
  const uint8_t* bits = Rollback_SampleInput();
  EXPECT_EQ(bits[0] & 1, 1) << "the key at bit 0";
  uint32_t x = 0;
  // Bit k sits in byte k / 8 at position k % 8, and each step shifts the earlier bits up. For 77 =
  // 64 + 8 + 4 + 1 the set bits are 26, 29, 30 and 32, the last of them being bit 0 of the fifth
  // byte.
  for (int k = 1; k <= 32; ++k) x = (x << 1) | ((bits[k / 8] >> (k % 8)) & 1u);
  EXPECT_EQ(x, 77u) << "most significant bit first from bit 1";
}

}  // namespace

namespace {

TEST_F(SessionTest, ListenerEventsReachTheGame) {
  Rollback_CreateGame(2, true, true, nullptr);
  DebugConsole().StartCapture();
  RollbackEvent sync;
  sync.code = 1001;
  sync.a = 1;
  sync.b = 1;
  // With b at 1 and a total of 0 the progress has no quotient, and the message must say 0%.
  sync.data = {0, 0, 0, 0};  // a total of 0
  Rollback_Listener()->HandleEvent(sync);
  RollbackEvent chat;
  chat.code = 1013;
  chat.a = 1;
  // A target of -1 is printed as everyone.
  chat.b = -1;
  const char text[] = "gg";
  // The size of the array counts its closing zero, so three bytes are sent for two letters.
  chat.data.assign(text, text + sizeof text);
  Rollback_Listener()->HandleEvent(chat);
  const std::string console = DebugConsole().TakeCapture();
  EXPECT_NE(console.find("Synchronizing with player 1, progress: 0%\n"), std::string::npos) << console;
  EXPECT_NE(console.find("Received chat message from player 1 to everyone: \"gg\".\n"), std::string::npos);
  // The later of the two events is the one the runtime remembers, and its parameters can still be
  // read after the handler has returned.
  EXPECT_EQ(Rollback_Runtime().eventId, 1013);
  RValue p;
  p.ConstructUndefined();
  Rollback_GetEventParam(&p);
  ASSERT_EQ(p.Kind(), VALUE_OBJECT);
  EXPECT_STREQ(RValue::GetString(*p.pObj->FindOwnMemberByName("message")), "gg");
  RValue::FreeIfOwning(p);
}

// The listener's packing of a block for sending, its unpacking (bounded like a buffer's), and
// whether the players' pictures are in before the game runs.
TEST_F(SessionTest, ListenerPacksStatesAndTellsWhetherThePlayersAreReady) {
  SessionListener* listener = Rollback_Listener();
  std::vector<uint8_t> state(20000);
  // Runs of seven equal bytes that repeat every 91 bytes pack well, which lets the test demand
  // less than a quarter of the size, under 5000 bytes.
  for (size_t i = 0; i < state.size(); ++i) state[i] = uint8_t((i / 7) % 13);
  uint8_t* packed = nullptr;
  int32_t packedSize = 0;
  ASSERT_TRUE(listener->CompressState(state.data(), int32_t(state.size()), &packed, &packedSize));
  EXPECT_LT(packedSize, int32_t(state.size()) / 4);
  uint8_t* unpacked = nullptr;
  int32_t unpackedSize = 0;
  ASSERT_TRUE(listener->DecompressState(packed, packedSize, &unpacked, &unpackedSize));
  EXPECT_EQ(std::vector<uint8_t>(unpacked, unpacked + unpackedSize), state);
  // Blocks from the listener go back through its own FreeBlock, whichever call made them.
  listener->FreeBlock(unpacked);
  // Damaged bytes, nothing, and a block past the decompression limit are refused.
  const int32_t limit = Buffer_DecompressLimit();
  // The block unpacks to 20000 bytes, far past this limit, so intact data is refused for its size
  // alone.
  Buffer_SetDecompressLimit(1000);
  // Starts from null so that the check after the refusals shows that none of them left a block
  // behind.
  unpacked = nullptr;
  EXPECT_FALSE(listener->DecompressState(packed, packedSize, &unpacked, &unpackedSize));
  // Restored before the bytes are damaged; otherwise the next refusal could come from the limit
  // instead of the damage.
  Buffer_SetDecompressLimit(limit);
  packed[packedSize / 2] ^= 0x5A;
  packed[packedSize - 1] ^= 0xFF;
  EXPECT_FALSE(listener->DecompressState(packed, packedSize, &unpacked, &unpackedSize));
  EXPECT_FALSE(listener->DecompressState(packed, 0, &unpacked, &unpackedSize));
  EXPECT_EQ(unpacked, nullptr);
  uint8_t* none = nullptr;
  int32_t noneSize = 0;
  EXPECT_FALSE(listener->CompressState(nullptr, 0, &none, &noneSize));
  EXPECT_EQ(none, nullptr);
  listener->FreeBlock(packed);

  // Before the game runs: ready only while every player has a picture bigger than 1 x 1.
  Rollback_CreateGame(2, true, true, nullptr);
  RollbackRuntime& rt = Rollback_Runtime();
  ASSERT_FALSE(rt.running);
  // The players have no instances yet, and the answer is still yes: before the start it is the
  // pictures that count.
  rt.players[0] = -1;
  rt.players[1] = -1;
  EXPECT_TRUE(listener->PlayersReady());
  // Kept so that each refusal below has one cause: the good picture is put back before the record
  // is removed.
  const int32_t picture = rt.info.at(1).avatarSprite;
  rt.info.at(1).avatarSprite = Sprite_AddEmpty();
  EXPECT_FALSE(listener->PlayersReady()) << "a 1 x 1 picture";
  rt.info.at(1).avatarSprite = -1;
  EXPECT_FALSE(listener->PlayersReady()) << "no picture";
  rt.info.at(1).avatarSprite = picture;
  const RollbackPlayerInfo second = rt.info.at(1);
  rt.info.erase(1);
  EXPECT_FALSE(listener->PlayersReady()) << "no record";
  // The record of player 1 is still missing here, so the running flag alone must turn the answer
  // to yes.
  rt.running = true;
  EXPECT_TRUE(listener->PlayersReady()) << "a running game";
  // Puts the record back, so the runtime has both players again when the fixture takes it down.
  rt.info.emplace(1, second);
}

}  // namespace
