// Fixture of the debugger tests: the interpreter's world, bytecode units entered in the code
// table the way a data file's code entries are (so the profiler's dump names them and the
// debugger's code addresses resolve to them), and a debugger client on loopback that services
// the link (same thread) while it waits.
#pragma once
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/routine_types.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/vm/vm_hooks.h"
#include "tests/support/test_waits.h"
#include "tests/vm/vm_fixture.h"

class DebugTest : public VMTest {
 protected:
  struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  static std::deque<Entry>& Entries() {
    static std::deque<Entry> e;
    return e;
  }
  static bool Lookup(int32_t index, CodeEntryInfo* out) {
    if (index < 0 || size_t(index) >= Entries().size()) return false;
    const Entry& e = Entries()[size_t(index)];
    *out = CodeEntryInfo{e.name.c_str(), e.bytes.data(), int32_t(e.bytes.size()), 0, 0, 0};
    return true;
  }
  void SetUp() override {
    VMTest::SetUp();
    // The link as a data file of the older layout sets it up, whatever game an earlier test of
    // the process loaded (the packed game's file asks for the newer one): with the newer one, a
    // breakpoint entry carries its condition's size and the tests' lists read as cut short.
    Debug_SetDataFileSwitches(false, false);
  }
  void TearDown() override {
    CloseClient();
    Debug_ShutdownRemoteInterface();
    Code_Clear();
    Code_SetDataFileEntries(nullptr, 0);
    g_CompiledCode = true;
    Entries().clear();
    VMTest::TearDown();
  }
  bool StartServer() {
    DebugLinkOptions o;
    o.serve = true;
    return Debug_InitRemoteInterface(o);
  }
  void Connect() {
    m_client = plat::Socket_Open(plat::SocketKind::Stream);
    plat::SocketAddress to;
    ASSERT_TRUE(plat::Address_FromText("127.0.0.1", Debug_ServerPort(), 0, &to));
    ASSERT_EQ(plat::Socket_Connect(m_client, to), 0);
    plat::Socket_SetNonBlocking(m_client, true);
    plat::Socket_SetNoDelay(m_client, true);
  }
  void CloseClient() {
    if (m_client != plat::kNoSocket) plat::Socket_Close(m_client);
    m_client = plat::kNoSocket;
  }
  static std::vector<uint8_t> Packet(uint32_t command, const DebugWriter& payload) {
    DebugWriter p;
    p.U32(kDebugPacketMagic);
    p.U32(44);
    p.U32(uint32_t(16 + payload.Size()));
    p.U32(command);
    p.Raw(payload.Data(), payload.Size());
    return p.Bytes();
  }
  void Send(uint32_t command, const DebugWriter& payload) {
    const std::vector<uint8_t> bytes = Packet(command, payload);
    ASSERT_EQ(plat::Socket_Send(m_client, bytes.data(), bytes.size()), int64_t(bytes.size()));
  }
  // Services the link until one whole reply arrived (empty when the server closed or sent none):
  // at most 200 services, each followed by a poll of 5 ms for what it sent (a count of the
  // link's work, whatever the machine's speed; a reply that is not coming costs a second).
  std::vector<uint8_t> Reply(bool* closed = nullptr) { return Collect(true, closed); }
  // Waits for one whole reply without servicing the link (another thread answers, which may take
  // its time on a loaded machine: the bound is a hang guard, tests/support/test_waits.h).
  std::vector<uint8_t> ReplyServedElsewhere() { return Collect(false, nullptr); }
  std::vector<uint8_t> Collect(bool serve, bool* closed) {
    std::vector<uint8_t> got;
    const auto deadline = Test_HangDeadline();
    for (int i = 0; serve ? i < 200 : std::chrono::steady_clock::now() < deadline; ++i) {
      if (serve) Debug_Tick();
      uint8_t chunk[65536];
      const int64_t n = plat::Socket_Receive(m_client, chunk, sizeof chunk);
      if (n == 0) {
        if (closed) *closed = true;
        return got;
      }
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
      uint32_t size = 0;
      if (got.size() >= 8) memcpy(&size, got.data() + 4, 4);
      if (size && got.size() >= size) return got;
      plat::PollEntry e{m_client, plat::kPollRead, 0};
      plat::Socket_Poll(&e, 1, 5);
    }
    return got;
  }
  // Services the link a few times (commands without a reply).
  static void Serve() {
    for (int i = 0; i < 5; ++i) {
      Debug_Tick();
      plat::PollEntry none{};
      plat::Socket_Poll(&none, 0, 1);
    }
  }
  void Handshake(const std::string& token) {
    DebugWriter w;
    w.String(token.c_str());
    Send(kDebugHandshakeCommand, w);
  }
  void ConnectWithToken() {
    Connect();
    Handshake(Debug_LinkToken());
    ASSERT_EQ(Reply().size(), 16u);
    ASSERT_TRUE(Debug_IsConnected());
  }

  // Assembles the text into a new code-table unit named `name`.
  CCode* TableUnit(const std::string& text, const char* name) {
    VMProgram p = VM_Assemble(text, nullptr);
    EXPECT_TRUE(p.ok()) << p.error;
    Entries().push_back(Entry{name, p.bytes});
    g_CompiledCode = false;
    Code_SetDataFileEntries(Lookup, int32_t(Entries().size()));
    const int32_t at = Code_AddCode(int32_t(Entries().size() - 1), 0);
    return Code_GetCode(at);
  }

  plat::SocketHandle m_client = plat::kNoSocket;
};
