// What one service of the debugger link gives a client that asks for more than a frame can
// afford, through a test client on loopback: a flood of requests is answered a share at a time,
// the rest waiting for later services; a client whose replies pile up unread is not read until
// it reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/core/debug_messages.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "tests/debug/debug_fixture.h"

namespace {

class LinkShareTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    Debug_SetDataFileSwitches(true, false);
    Debug_ClearMessages();
    ASSERT_TRUE(StartServer());
    ConnectWithToken();
  }
  void TearDown() override {
    CloseClient();
    DS_FreeAll();
    Debug_ClearMessages();
    Debug_SetDataFileSwitches(false, false);
    DebugTest::TearDown();
  }

  // A list of `items` strings of `bytes` characters each: its contents query (at most 50
  // items) has a reply of about 50 * bytes.
  static int32_t List(int items, size_t bytes) {
    auto* list = new CDS_List();
    const std::string text(bytes, 'x');
    for (int i = 0; i < items; ++i) {
      RValue v;
      RValue::SetString(v, text.c_str());
      list->Add(v);
      RValue::FreeIfOwningNoThrow(v);
    }
    return DS_AddToTable(DS_KIND_LIST, list);
  }
  static void WriteContents(DebugWriter& w, int32_t list) {
    w.S32(13);
    w.U32(1);
    w.U32(0);
    w.S32(list);
    w.S32(0);
  }
  static void WriteStatus(DebugWriter& w, uint32_t echo) {
    w.S32(1);
    w.U32(echo);
    w.S32(0);
  }
  // Sends `count` batches, each of a status whose echo word numbers it and then the list's
  // contents, in one stream.
  void SendNumbered(uint32_t count, int32_t list) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) {
      DebugWriter w;
      w.S32(2);
      WriteStatus(w, i);
      WriteContents(w, list);
      const std::vector<uint8_t> p = Packet(19, w);
      bytes.insert(bytes.end(), p.begin(), p.end());
    }
    size_t at = 0;
    for (int i = 0; i < 1000 && at < bytes.size(); ++i) {
      const int64_t n = plat::Socket_Send(m_client, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += size_t(n);
      else Debug_Tick();
    }
    ASSERT_EQ(at, bytes.size());
  }
  // Takes what has arrived without waiting; moves each whole reply to `replies`.
  void ReadArrived(std::vector<std::vector<uint8_t>>& replies) {
    uint8_t chunk[65536];
    for (;;) {
      const int64_t n = plat::Socket_Receive(m_client, chunk, sizeof chunk);
      if (n <= 0) break;
      m_bytes.insert(m_bytes.end(), chunk, chunk + n);
    }
    for (;;) {
      uint32_t size = 0;
      if (m_bytes.size() >= 8) memcpy(&size, m_bytes.data() + 4, 4);
      if (size < 12 || m_bytes.size() < size) return;
      replies.emplace_back(m_bytes.begin(), m_bytes.begin() + size);
      m_bytes.erase(m_bytes.begin(), m_bytes.begin() + size);
    }
  }
  // The echo word of a numbered batch's reply (its status comes first).
  static uint32_t Echo(const std::vector<uint8_t>& reply) {
    uint32_t echo = 0;
    if (reply.size() >= 28) memcpy(&echo, reply.data() + 24, 4);
    return echo;
  }

  std::vector<uint8_t> m_bytes;
};

// 256 requests of about 100 KB of reply each arrive in one read. A service runs packets only
// while the replies it built stay under its share (and its few milliseconds): the replies the
// client has after n services are never more than n shares, and the rest come on later
// services, whole and in order, the link up throughout.
TEST_F(LinkShareTest, AFloodIsAnsweredAShareAServiceAndTheRestLater) {
  constexpr uint32_t kRequests = 256;
  SendNumbered(kRequests, List(50, 2000));
  plat::PollEntry e{m_client, plat::kPollRead, 0};
  plat::Socket_Poll(&e, 1, 10);  // all of it waits for the server

  std::vector<std::vector<uint8_t>> replies;
  size_t smallest = SIZE_MAX;
  for (int services = 1; services <= 5000 && replies.size() < kRequests; ++services) {
    Debug_Tick();
    plat::Socket_Poll(&e, 1, 1);
    ReadArrived(replies);
    for (const std::vector<uint8_t>& r : replies) smallest = std::min(smallest, r.size());
    // A service runs another packet only while what it built is under the share.
    const size_t perShare = replies.empty() ? 0 : (kDebugServiceReplyBytes + smallest - 1) / smallest;
    ASSERT_LE(replies.size(), perShare * size_t(services)) << "more than a share a service, by service " << services;
    ASSERT_TRUE(Debug_IsConnected());
  }
  ASSERT_EQ(replies.size(), kRequests);
  EXPECT_GT(kDebugServiceReplyBytes / smallest, 2u);  // a share holds several of these replies
  for (uint32_t i = 0; i < kRequests; ++i) EXPECT_EQ(Echo(replies[i]), i);
}

// A client that sends requests worth far more than the link queues for it (32 MB of replies)
// and reads none of them: once its queue holds more than the link reads behind, its packets
// wait unread, so the queue never reaches the bound that would drop it; when it reads, every
// reply comes, in order.
TEST_F(LinkShareTest, AClientWhoseRepliesWaitIsNotReadUntilItReadsThem) {
  constexpr uint32_t kRequests = 64;
  SendNumbered(kRequests, List(50, 10000));
  for (int i = 0; i < 40; ++i) {  // well within the time a stalled client is given
    Debug_Tick();
    plat::PollEntry none{};
    plat::Socket_Poll(&none, 0, 1);
  }
  ASSERT_TRUE(Debug_IsConnected()) << "dropped for replies it had no time to read";
  std::vector<std::vector<uint8_t>> replies;
  for (int i = 0; i < 5000 && replies.size() < kRequests; ++i) {
    Debug_Tick();
    ReadArrived(replies);
  }
  ASSERT_EQ(replies.size(), kRequests);
  for (uint32_t i = 0; i < kRequests; ++i) EXPECT_EQ(Echo(replies[i]), i);
  EXPECT_TRUE(Debug_IsConnected());
}

}  // namespace
