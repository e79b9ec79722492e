// The "Debugger Thread": while a modal dialog blocks the main thread, a connected debugger's
// queries are still answered; the thread ends with the dialog, and only a connected debugger
// starts one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/null/null_window.h"
#include "runtime/code/profiler.h"
#include "runtime/debug/debug_link.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/game_window.h"
#include "tests/debug/debug_fixture.h"

namespace {

class ModalThreadTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    Window_State() = WindowState{};
    Window_SetBackend(&backend);
    ASSERT_TRUE(Window_Create(640, 480, 0));
  }
  void TearDown() override {
    Window_Destroy();
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
    DebugTest::TearDown();
  }
  // The instance-under-mouse query, answered by whoever serves the link.
  void AskInstanceUnderMouse() { Send(15, DebugWriter()); }
  static int32_t InstanceUnderMouse(const std::vector<uint8_t>& reply) {
    EXPECT_EQ(reply.size(), 16u);
    if (reply.size() < 16) return -2;
    uint32_t command = 0;
    int32_t id = 0;
    memcpy(&command, reply.data() + 8, 4);
    memcpy(&id, reply.data() + 12, 4);
    EXPECT_EQ(command, 15u);
    return id;
  }

  plat::window::NullWindowBackend backend;
};

TEST_F(ModalThreadTest, QueriesAreAnsweredWhileAModalDialogBlocks) {
  ASSERT_TRUE(StartServer());
  ConnectWithToken();
  // The message box holds the main thread until the query's reply came back, which only the
  // debugger thread can send: nothing here services the link.
  std::vector<uint8_t> during;
  bool threadRan = false, profilerSuspended = false;
  backend.onMessageBox = [&](const plat::window::MessageBoxRequest&) {
    threadRan = Debug_ModalThreadRunning();
    profilerSuspended = g_Profiler.suspended;
    AskInstanceUnderMouse();
    during = ReplyServedElsewhere();
    return 0;
  };
  EXPECT_TRUE(InputQuery_ShowQuestion("Debugger", "Still answering?"));
  EXPECT_TRUE(threadRan);
  EXPECT_TRUE(profilerSuspended);
  EXPECT_EQ(InstanceUnderMouse(during), -1);
  // The dialog closed: the thread has ended and the frame loop's tick serves the link again.
  EXPECT_FALSE(Debug_ModalThreadRunning());
  EXPECT_FALSE(g_Profiler.suspended);
  AskInstanceUnderMouse();
  EXPECT_EQ(InstanceUnderMouse(Reply()), -1);
  EXPECT_TRUE(Debug_IsConnected());
}

TEST_F(ModalThreadTest, OnlyAConnectedDebuggerGetsAThreadAndASecondStartAddsNone) {
  bool threadRan = true;
  backend.onMessageBox = [&](const plat::window::MessageBoxRequest&) {
    threadRan = Debug_ModalThreadRunning();
    return 0;
  };
  // No server, then a server whose client has not shaken hands.
  EXPECT_TRUE(InputQuery_ShowMessage("", "no server"));
  EXPECT_FALSE(threadRan);
  ASSERT_TRUE(StartServer());
  Connect();
  threadRan = true;
  EXPECT_TRUE(InputQuery_ShowMessage("", "not connected"));
  EXPECT_FALSE(threadRan);

  Handshake(Debug_LinkToken());
  ASSERT_EQ(Reply().size(), 16u);
  Debug_StartModalThread();
  Debug_StartModalThread();
  EXPECT_TRUE(Debug_ModalThreadRunning());
  Debug_StopModalThread();
  EXPECT_FALSE(Debug_ModalThreadRunning());
  Debug_StopModalThread();  // nothing left to stop
  // Shutting the server down ends a thread still running.
  Debug_StartModalThread();
  Debug_ShutdownRemoteInterface();
  EXPECT_FALSE(Debug_ModalThreadRunning());
  EXPECT_FALSE(Debug_ServerExists());
}

}  // namespace
