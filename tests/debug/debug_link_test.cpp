// The remote debugger link through a test client on loopback: no listening socket without the
// option, the token handshake, batched queries, data-structure paging, instance records, the
// game-data packet's sections, and the status reply's queue and profiler block.
#include "runtime/debug/debug_link.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/code/builtins.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/memory/memory.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/net/sockets/packet_framing.h"
#include "tests/debug/debug_fixture.h"
#include "tests/support/test_waits.h"

namespace {

// The local addresses ("hex-address:hex-port" as the kernel lists them) of the TCP sockets of
// this process that are listening.
std::vector<std::string> ListeningSockets() {
  std::set<std::string> inodes;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      char link[256];
      const std::string path = std::string("/proc/self/fd/") + e->d_name;
      const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
      if (n <= 0) continue;
      link[n] = 0;
      if (strncmp(link, "socket:[", 8) == 0) inodes.insert(std::string(link + 8, strlen(link) - 9));
    }
    closedir(d);
  }
  std::vector<std::string> out;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      row >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A" && inodes.count(inode)) out.push_back(local);
    }
  }
  return out;
}

class DebugLinkTest : public DebugTest {
 protected:
  void TearDown() override {
    CloseClient();
    DS_FreeAll();
    Debug_ClearMessages();
    Debug_SetDataFileSwitches(false, false);
    DebugTest::TearDown();
  }

  // A query's reply body (after magic, size and command).
  DebugReader Query(uint32_t command, const DebugWriter& payload) {
    Send(command, payload);
    m_reply = Reply();
    EXPECT_GE(m_reply.size(), 12u);
    DebugReader r(m_reply.data(), m_reply.size());
    EXPECT_EQ(r.U32(), kDebugPacketMagic);
    EXPECT_EQ(r.U32(), uint32_t(m_reply.size()));
    EXPECT_EQ(r.U32(), command);
    return r;
  }

  std::vector<uint8_t> m_reply;
};

TEST_F(DebugLinkTest, WithoutTheOptionNothingListensAndWithItOnlyLoopbackDoes) {
  const size_t before = ListeningSockets().size();
  EXPECT_FALSE(Debug_InitRemoteInterface(DebugLinkOptions{}));
  EXPECT_FALSE(Debug_ServerExists());
  EXPECT_EQ(ListeningSockets().size(), before);
  Debug_Tick();  // no server: nothing to do, nothing changes
  EXPECT_FALSE(Debug_IsConnected());

  ASSERT_TRUE(StartServer());
  const std::vector<std::string> now = ListeningSockets();
  ASSERT_EQ(now.size(), before + 1);
  char port[8];
  snprintf(port, sizeof port, ":%04X", Debug_ServerPort());
  bool loopback = false;
  for (const std::string& a : now)
    if (a == std::string("0000000000000000FFFF00000100007F") + port || a == std::string("0100007F") + port)
      loopback = true;
  EXPECT_TRUE(loopback);
  EXPECT_EQ(strlen(Debug_LinkToken()), 64u);
  Debug_ShutdownRemoteInterface();
  EXPECT_EQ(ListeningSockets().size(), before);
}

TEST_F(DebugLinkTest, AClientWithoutThisRunsTokenIsRefused) {
  ASSERT_TRUE(StartServer());
  const std::string token = Debug_LinkToken();
  for (const std::string& wrong : {std::string("0000"), std::string(token.size(), '0'), token.substr(1) + "x"}) {
    Connect();
    Handshake(wrong);
    bool closed = false;
    EXPECT_TRUE(Reply(&closed).empty());
    EXPECT_TRUE(closed) << wrong;
    EXPECT_FALSE(Debug_IsConnected());
    CloseClient();
  }
  // A command before the handshake is refused the same way.
  Connect();
  Send(15, DebugWriter());
  bool closed = false;
  Reply(&closed);
  EXPECT_TRUE(closed);
  CloseClient();
  // So is a first packet larger than a handshake, before any of it is buffered past its header.
  Connect();
  DebugWriter big;
  big.U32(kDebugPacketMagic);
  big.U32(44);
  big.U32(1u << 16);
  big.U32(kDebugHandshakeCommand);
  ASSERT_EQ(plat::Socket_Send(m_client, big.Data(), big.Size()), int64_t(big.Size()));
  closed = false;
  Reply(&closed);
  EXPECT_TRUE(closed);
  CloseClient();
  ConnectWithToken();
}

// More connections than the server has slots, none of which sends its handshake: each newcomer
// takes the place of the oldest, so the debugger with the token is answered at once, long
// before the handshake deadline would have cleared them; once it is in, the rest are closed.
TEST_F(DebugLinkTest, SilentConnectionsGiveWayToTheDebugger) {
  ASSERT_TRUE(StartServer());
  std::vector<plat::SocketHandle> silent;
  for (int i = 0; i < 12; ++i) {
    Connect();
    silent.push_back(m_client);
    m_client = plat::kNoSocket;
    Serve();
  }
  ConnectWithToken();
  Serve();
  for (plat::SocketHandle s : silent) {
    uint8_t byte;
    EXPECT_EQ(plat::Socket_Receive(s, &byte, 1), 0);  // closed by the server
    plat::Socket_Close(s);
  }
  DebugWriter none;
  EXPECT_EQ(Query(15, none).U32(), uint32_t(-1));
}

// A connection alone that never completes its handshake is closed once its deadline passes.
TEST_F(DebugLinkTest, AHandshakeHasADeadline) {
  ASSERT_TRUE(StartServer());
  Connect();
  const std::vector<uint8_t> handshake = Packet(kDebugHandshakeCommand, DebugWriter());
  ASSERT_EQ(plat::Socket_Send(m_client, handshake.data(), 5), 5);  // the start of one, no more
  // The deadline passes in the link's own time; the wait is a hang guard only.
  bool closed = false;
  const auto deadline = Test_HangDeadline();
  while (!closed && std::chrono::steady_clock::now() < deadline) Reply(&closed);
  EXPECT_TRUE(closed);
  CloseClient();
  ConnectWithToken();
}

// A reply whose fixed part alone passes the bound (here a paused state whose pending error is
// larger than a reply) is refused whole: nothing of it is sent, the link says so, and goes on.
TEST_F(DebugLinkTest, AReplyPastItsBoundOutsideAnyListIsRefused) {
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  Debug_SetDataFileSwitches(true, false);
  Debug_ClearMessages();
  Debug_SetPendingError(std::string(size_t(5) << 20, 'e').c_str());
  Debug_SetPaused(true);
  DebugWriter flags;
  flags.S32(0);
  Send(11, flags);
  EXPECT_TRUE(Reply().empty());
  Debug_SetPaused(false);
  Debug_ClearPendingError();
  ASSERT_EQ(Debug_MessageQueue().count, 1);
  EXPECT_NE(strstr(Debug_MessageQueue().items[0].text, "refused"), nullptr);
  DebugWriter none;
  EXPECT_EQ(Query(15, none).U32(), uint32_t(-1));
}

// A game-data reply too large to send (here 10,000 builtins of 500-character names) is refused,
// and the link goes on as if it had never been asked: the instance records that follow still
// name the variables the debugger was never sent.
TEST_F(DebugLinkTest, ARefusedGameDataReplyLeavesTheVariableNamingAsItWas) {
  static std::deque<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    names.push_back(std::string(500, 'f') + std::to_string(i));
    BuiltinFunction_Register(names.back().c_str(), nullptr, 0, 0);
  }
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  Debug_LinkState().variableLimit = 0;  // as before any game-data packet
  Send(2, DebugWriter());
  EXPECT_TRUE(Reply().empty());
  EXPECT_EQ(Debug_LinkState().variableLimit, 0);
  DebugWriter none;
  EXPECT_EQ(Query(15, none).U32(), uint32_t(-1));
}

// After the handshake a packet whose header lies (a size past the link's bound, or smaller than
// the header itself) drops the client; a second handshake is ignored and the link goes on.
TEST_F(DebugLinkTest, ABadHeaderAfterTheHandshakeDropsTheClient) {
  ASSERT_TRUE(StartServer());
  for (const uint32_t total : {uint32_t(2u << 20), 12u}) {
    ConnectWithToken();
    Handshake(Debug_LinkToken());
    Send(15, DebugWriter());
    EXPECT_EQ(Reply().size(), 16u) << total;  // only the query is answered
    DebugWriter bad;
    bad.U32(kDebugPacketMagic);
    bad.U32(44);
    bad.U32(total);
    bad.U32(15);
    ASSERT_EQ(plat::Socket_Send(m_client, bad.Data(), bad.Size()), int64_t(bad.Size()));
    bool closed = false;
    Reply(&closed);
    EXPECT_TRUE(closed) << total;
    EXPECT_FALSE(Debug_IsConnected());
    CloseClient();
  }
}

TEST_F(DebugLinkTest, ABatchAnswersEachSubCommandInOneReply) {
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  Debug_SetDataFileSwitches(true, false);
  Debug_ClearMessages();  // earlier tests in this process may have switched rooms
  Debug_QueueMessage(2, "Room switch from %s to %s", "rm_a", "rm_b");
  DebugWriter w;
  w.S32(2);
  w.S32(15);
  w.S32(1);
  w.U32(0xABCD);  // status: echo word and flags
  w.S32(0);
  DebugReader r = Query(19, w);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 15u);
  EXPECT_EQ(r.S32(), -1);  // no instance under the mouse
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 0u);  // not paused
  EXPECT_EQ(r.U32(), 0xABCDu);
  const uint32_t samples = r.U32();
  r.Take(samples * 4 + 4);  // frame-rate samples and fps
  r.U32();
  r.U64();
  EXPECT_EQ(r.U16(), 1);  // the queued notification, then the queue is empty
  EXPECT_EQ(r.U16(), 2);
  uint32_t size = 0;
  EXPECT_STREQ(reinterpret_cast<const char*>(r.Blob(&size)), "Room switch from rm_a to rm_b");
  EXPECT_EQ(Debug_MessageQueue().count, 0);
  EXPECT_EQ(r.U32(), 1u);  // empty console capture
  r.Take(1);
  EXPECT_EQ(r.S32(), 0);  // no profiled frame yet
  EXPECT_EQ(r.Remaining(), 0u);
}

// The status reply's memory in use follows what the game holds.
TEST_F(DebugLinkTest, TheStatusCarriesTheMemoryInUse) {
  uint64_t heap = 0;
  MemoryManager_GetUsage(&heap, nullptr, nullptr);
  if (heap == 0) GTEST_SKIP() << "the C heap is not measurable under this allocator";
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  Debug_SetDataFileSwitches(true, false);
  auto inUse = [this] {
    DebugWriter w;
    w.U32(1);
    w.S32(0);
    DebugReader r = Query(1, w);
    r.Take(8);
    r.Take(size_t(r.U32()) * 4 + 4);  // frame-rate samples and fps
    const uint32_t used = r.U32();
    r.U64();
    return used;
  };
  constexpr uint64_t kBlock = 16u << 20;
  const uint32_t before = inUse();
  void* block = MemoryManager_Alloc(kBlock, __FILE__, __LINE__, true);
  const uint32_t holding = inUse();
  MemoryManager_Free(block);
  const uint32_t after = inUse();
  EXPECT_GT(before, 0u);
  EXPECT_GE(holding, before + kBlock - (1u << 20));
  EXPECT_LE(after, holding - kBlock + (1u << 20));
}

TEST_F(DebugLinkTest, DataStructuresArePagedFiftyItemsAtATime) {
  auto* list = new CDS_List();
  for (int i = 0; i < 120; ++i) {
    RValue v;
    v.ConstructFromDouble(i);
    list->Add(v);
  }
  const int32_t listIndex = DS_AddToTable(DS_KIND_LIST, list);
  auto* stack = new CDS_Stack();
  for (int i = 1; i <= 3; ++i) {
    RValue v;
    v.ConstructFromDouble(i);
    stack->Push(v);
  }
  const int32_t stackIndex = DS_AddToTable(DS_KIND_STACK, stack);
  auto* small = new CDS_Grid(20, 20);
  auto* large = new CDS_Grid(21, 20);
  const int32_t smallIndex = DS_AddToTable(DS_KIND_GRID, small), largeIndex = DS_AddToTable(DS_KIND_GRID, large);

  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  struct Row {
    uint32_t kind;
    int32_t index, start;
    uint32_t size, count;  // lists: size and items; grids: width and columns
  } rows[] = {{0, listIndex, -1, 120, 0}, {0, listIndex, 100, 120, 20}, {0, listIndex, 130, 120, 0},
              {0, listIndex, 0, 120, 50},  {5, smallIndex, -1, 20, 20}, {5, largeIndex, -1, 21, 0},
              {5, smallIndex, 3, 20, 1},   {5, smallIndex, 20, 20, 0}};
  for (const Row& row : rows) {
    DebugWriter w;
    w.U32(1);
    w.U32(row.kind);
    w.S32(row.index);
    w.S32(row.start);
    DebugReader r = Query(13, w);
    EXPECT_EQ(r.U32(), 1u);
    r.Take(12);
    EXPECT_EQ(r.U32(), row.size) << row.kind << " " << row.start;
    if (row.kind == 5) { EXPECT_EQ(r.U32(), 20u); }
    const uint32_t count = r.U32();
    EXPECT_EQ(count, row.count) << row.kind << " " << row.start;
    if (row.kind == 0 && count) {
      EXPECT_EQ(r.U32(), 0u);  // real
      EXPECT_EQ(r.F64(), double(row.start));
    }
  }
  // A stack is read from its top; a missing structure is the missing marker.
  DebugWriter w;
  w.U32(2);
  w.U32(2);
  w.S32(stackIndex);
  w.S32(0);
  w.U32(0);
  w.S32(999);
  w.S32(0);
  DebugReader r = Query(13, w);
  r.Take(16);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 3u);
  for (double expected : {3.0, 2.0, 1.0}) {
    r.U32();
    EXPECT_EQ(r.F64(), expected);
  }
  r.Take(12);
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
}

TEST_F(DebugLinkTest, SetValueWritesInsideAStructureAndRefusesOutside) {
  auto* list = new CDS_List();
  RValue v;
  v.ConstructFromDouble(1);
  list->Add(v);
  const int32_t index = DS_AddToTable(DS_KIND_LIST, list);
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  for (int32_t position : {0, 1}) {
    DebugWriter w;
    w.U32(0);
    w.S32(index);
    w.S32(position);
    w.S32(0);
    w.U32(1);
    w.String("text");
    DebugReader r = Query(17, w);
    EXPECT_EQ(r.U32(), position == 0 ? 1u : 0u);
  }
  EXPECT_STREQ(RValue::GetString(*list->GetItem(0)), "text");
  EXPECT_EQ(list->Size(), 1);
}

TEST_F(DebugLinkTest, UnknownAndStaleHandlesAnswerAsMissing) {
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  DebugWriter w;
  w.U32(2);
  w.U64(0x0000123400000000ull);  // no such object
  w.U64(0x7FFFFFFF12345678ull);  // a pointer-looking word is never followed
  DebugReader r = Query(8, w);
  EXPECT_EQ(r.U32(), 2u);
  r.U64();
  EXPECT_EQ(r.U32(), 0u);
  r.U64();
  EXPECT_EQ(r.U32(), 0u);
  // Instances: a negative or unknown id is absent.
  DebugWriter ids;
  ids.U32(2);
  ids.S32(-4);
  ids.S32(123456);
  DebugReader q = Query(7, ids);
  EXPECT_EQ(q.U32(), 2u);
  q.U32();
  EXPECT_EQ(q.U32(), 0u);
  q.U32();
  EXPECT_EQ(q.U32(), 0u);
}

// Textures are read back only through a graphics device: without one even an existing RGBA
// page is unavailable, as are unknown surfaces and pages.
TEST_F(DebugLinkTest, TexturesAreUnavailableWithoutADevice) {
  ASSERT_EQ(g_Display.device, nullptr);
  const uint32_t pixels[2] = {0xFF0000FFu, 0xFF00FF00u};
  const int32_t page = Texture_CreateFromPixels(2, 1, reinterpret_cast<const uint8_t*>(pixels), 8, 6);
  ASSERT_GE(page, 0);
  ASSERT_NE(Texture_Find(page), nullptr);
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  DebugWriter w;
  w.S32(3);
  w.U32(uint32_t(page));
  w.U32(1);
  w.U32(4321);  // no such surface
  w.U32(0);
  w.U32(uint32_t(page + 1000));  // no such page
  w.U32(1);
  DebugReader r = Query(18, w);
  EXPECT_EQ(r.U32(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.S32(), -1) << i;
  EXPECT_EQ(r.Remaining(), 0u);
  Texture_Free(page);
  // The table's record goes too, so the test leaves nothing behind when it runs alone.
  Texture_ClearTableIfUnused();
}

}  // namespace
