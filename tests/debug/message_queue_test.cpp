// The debugger's notification queue and console capture: the bound and its overflow flag, the
// growth of the array, long and percent-holding texts, the posters' switch, and the capture's
// whole-text drop (and its drop of a text it has no memory for).
#include "runtime/core/debug_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/language/text_builtins.h"
#include "tests/support/builtin_call.h"
#include "tests/support/meter_refusal.h"

namespace {

class MessageQueueTest : public testing::Test {
 protected:
  void SetUp() override { Debug_FreeMessages(); }
  void TearDown() override {
    Debug_FreeMessages();
    Debug_SetDataFileSwitches(false, false);
  }
};

TEST_F(MessageQueueTest, HoldsAtMostItsBoundAndFlagsWhatItDropped) {
  DebugMessageQueue& q = Debug_MessageQueue();
  for (int i = 0; i < 63; ++i) Debug_QueueMessage(1, "m%d", i);
  EXPECT_EQ(q.capacity, 64);
  Debug_QueueMessage(1, "m63");  // count + 1 reaches 64 before this post
  EXPECT_EQ(q.capacity, 128);
  for (int i = 64; i < kDebugQueueLimit; ++i) Debug_QueueMessage(2, "m%d", i);
  EXPECT_EQ(q.count, kDebugQueueLimit);
  EXPECT_FALSE(q.overflow);
  Debug_QueueMessage(2, "one too many");
  EXPECT_EQ(q.count, kDebugQueueLimit);
  EXPECT_TRUE(q.overflow);
  EXPECT_STREQ(q.items[kDebugQueueLimit - 1].text, "m4095");
  // A reply empties it; the next post is taken again.
  Debug_ClearMessages();
  EXPECT_EQ(q.count, 0);
  EXPECT_FALSE(q.overflow);
  Debug_QueueMessage(4, "after");
  EXPECT_EQ(q.count, 1);
  EXPECT_EQ(q.items[0].level, 4);
}

TEST_F(MessageQueueTest, TextsAreCutAt511CharactersAndNeverReadAsFormats) {
  const std::string longText(600, 'x');
  Debug_QueueMessage(1, "%s", longText.c_str());
  EXPECT_EQ(std::string(Debug_MessageQueue().items[0].text), longText.substr(0, 511));
  Debug_QueueMessage(1, "%s", "100% sure %d");
  EXPECT_STREQ(Debug_MessageQueue().items[1].text, "100% sure %d");
}

TEST_F(MessageQueueTest, ShowDebugMessagePostsOnlyWhenTheDataFileAllowsIt) {
  BuiltinFunction_Clear();
  DebugOutput_RegisterBuiltins();
  struct Row {
    bool newer, disabled;
    int queued;
  } rows[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
  for (const Row& r : rows) {
    Debug_ClearMessages();
    Debug_SetDataFileSwitches(r.newer, r.disabled);
    testcall::Call("show_debug_message", {testcall::Val("hello %s")});
    EXPECT_EQ(Debug_MessageQueue().count, r.queued) << r.newer << r.disabled;
    if (r.queued) { EXPECT_STREQ(Debug_MessageQueue().items[0].text, "hello %s"); }
  }
  BuiltinFunction_Clear();
}

TEST_F(MessageQueueTest, TheCaptureTakesConsoleTextOnlyWhileForwardingAndDropsWhatDoesNotFit) {
  TConsole console;
  console.Output("before forwarding\n");
  EXPECT_EQ(Debug_ConsoleCapture().length, 0);
  Debug_ConsoleCapture().forwarding = true;
  console.Output("line one\n");
  EXPECT_STREQ(Debug_ConsoleCapture().text, "line one\n");
  // A text that would fill the buffer is dropped whole, not cut.
  const std::string big(kDebugCaptureCapacity - 1 - 9, 'y');  // with the 9 held: no room for its zero
  Debug_CaptureConsoleText(big.c_str());
  EXPECT_EQ(Debug_ConsoleCapture().length, 9);
  Debug_CaptureConsoleText(big.c_str() + 1);  // one shorter fits exactly
  EXPECT_EQ(Debug_ConsoleCapture().length, kDebugCaptureCapacity - 2);

  // Without memory for the capture's text (its first append) the line is dropped, as one that
  // does not fit; the next append with memory makes it.
  Debug_FreeMessages();
  Debug_ConsoleCapture().forwarding = true;
  {
    MeterRefusal refusing;
    console.Output("refused\n");
  }
  EXPECT_EQ(Debug_ConsoleCapture().text, nullptr);
  EXPECT_EQ(Debug_ConsoleCapture().length, 0);
  console.Output("kept\n");
  EXPECT_STREQ(Debug_ConsoleCapture().text, "kept\n");
}

}  // namespace
