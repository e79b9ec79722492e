// What one service of the debugger link gives a client that asks for more than a frame can
// afford, through a test client on loopback: a flood of requests is answered a share at a time,
// the rest waiting for later services; a client whose replies pile up unread is not read until
// it reads; and what a status or a paused state carries once survives being cut from a batch.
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
    Debug_ClearConsoleCapture();
    Debug_ClearPendingError();
    Debug_SetPaused(false);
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

// A status or a paused state that the reply's bound cuts from a batch (a list's contents came
// first and took the room) has not taken what it carries once: the messages, the frame-rate
// samples, the console capture and the pending error are all in the next reply that asks.
TEST_F(LinkShareTest, WhatABodyCutFromABatchCarriesWaitsForTheNextReply) {
  const int32_t list = List(50, 40000);  // about 2 MB of the 4 MiB
  struct Case {
    const char* name;
    int32_t command;
    void (*setUp)();
    void (*write)(DebugWriter&);
    bool (*stillHeld)();
  } cases[] = {
      {"status", 1,
       [] {
         // About 2 MB of messages, the most the queue holds, and a full history of frame-rate
         // samples (one a service).
         const std::string text(500, 'm');
         for (int i = 0; i < kDebugQueueLimit; ++i) Debug_QueueMessage(1, "%d %s", i, text.c_str());
         for (int i = 0; i < 200; ++i) Debug_Tick();
         Debug_CaptureConsoleText("a captured line\n");
       },
       [](DebugWriter& w) { WriteStatus(w, 5); },
       [] {
         return Debug_MessageQueue().count == kDebugQueueLimit && Debug_LinkState().fpsHistory.size() == kDebugFpsHistory &&
                Debug_ConsoleCapture().length > 0;
       }},
      {"paused state", 11,
       [] {
         Debug_SetPaused(true);
         Debug_SetPendingError(std::string(size_t(2) << 20, 'e').c_str());
         Debug_CaptureConsoleText("a captured line\n");
       },
       [](DebugWriter& w) {
         w.S32(11);
         w.S32(0);
       },
       [] { return Debug_PendingError() != nullptr && Debug_ConsoleCapture().length > 0; }},
  };
  for (const Case& c : cases) {
    c.setUp();
    const int32_t captured = Debug_ConsoleCapture().length;
    DebugWriter batch;
    batch.S32(2);
    WriteContents(batch, list);
    c.write(batch);
    Send(19, batch);
    const std::vector<uint8_t> cut = Reply();
    ASSERT_GE(cut.size(), 16u) << c.name;
    uint32_t answered = 0;
    memcpy(&answered, cut.data() + 12, 4);
    EXPECT_EQ(answered, 1u) << c.name << ": the list alone fits";
    EXPECT_TRUE(c.stillHeld()) << c.name;
    EXPECT_EQ(Debug_ConsoleCapture().length, captured) << c.name;

    // Asked alone, it carries them all, and then they are gone.
    DebugWriter alone;
    c.write(alone);
    Send(19, [&] {
      DebugWriter w;
      w.S32(1);
      w.Raw(alone.Data(), alone.Size());
      return w;
    }());
    const std::vector<uint8_t> whole = Reply();
    ASSERT_GE(whole.size(), 20u) << c.name;
    memcpy(&answered, whole.data() + 12, 4);
    EXPECT_EQ(answered, 1u) << c.name;
    const std::string text(whole.begin(), whole.end());
    EXPECT_NE(text.find("a captured line"), std::string::npos) << c.name;
    if (c.command == 1) {
      uint32_t samples = 0;
      memcpy(&samples, whole.data() + 28, 4);
      EXPECT_EQ(samples, kDebugFpsHistory);
      EXPECT_NE(text.find(std::to_string(kDebugQueueLimit - 1) + " mmm"), std::string::npos);
      EXPECT_EQ(Debug_MessageQueue().count, 0);
      EXPECT_LT(Debug_LinkState().fpsHistory.size(), kDebugFpsHistory);
    } else {
      EXPECT_GT(whole.size(), size_t(2) << 20);  // the pending error
      EXPECT_EQ(Debug_PendingError(), nullptr);
      Debug_SetPaused(false);
    }
    EXPECT_EQ(Debug_ConsoleCapture().length, 0) << c.name;
    Debug_ClearMessages();
  }
}

}  // namespace
