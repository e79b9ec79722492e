// Stacks, queues and priority queues.
#include <gtest/gtest.h>

#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "tests/ds/ds_fixture.h"

namespace {
// These tests use the container classes directly, so they can also check heads, tails and
// capacities, and must do the clearing of a dequeued slot themselves.
class SequenceTest : public DsTest {
 protected:
  // What a dequeuing caller does: moves the value out and leaves 0 behind.
  static V TakeFrom(CDS_Queue& q) {
    V out;
    RValue* slot = q.Dequeue();
    // An empty queue has no slot to give, and the caller gets a default V.
    if (!slot) return out;
    // The copy takes its own hold before the slot gives up its one; in the other order a string
    // held only by the queue would be gone before it was copied.
    out.v = *slot;
    RValue::FreeIfOwning(*slot);
    // The slot still belongs to the queue's storage. Overwritten with a real 0, it no longer names
    // a string whose hold has been given up.
    slot->v64 = 0;
    slot->kind = VALUE_REAL;
    return out;
  }
};

TEST_F(SequenceTest, EmptyContainers) {
  CDS_Stack s;
  CDS_Queue q;
  CDS_Priority p;
  EXPECT_EQ(s.Pop(), nullptr);
  EXPECT_EQ(s.Top(), nullptr);
  EXPECT_EQ(q.Dequeue(), nullptr);
  EXPECT_EQ(q.Head(), nullptr);
  EXPECT_EQ(q.Tail(), nullptr);
  EXPECT_EQ(p.FindMin(), nullptr);
  EXPECT_EQ(p.FindMax(), nullptr);
  // Starts as a string, to show that deleting from an empty queue writes 0 over the result instead
  // of leaving it alone.
  V out("old");
  p.DeleteMin(out.v);
  EXPECT_EQ(Show(out), "0");
}

TEST_F(SequenceTest, StackIsLastInFirstOut) {
  CDS_Stack s;
  for (int i = 1; i <= 3; ++i) s.Push(V("v" + std::to_string(i)));
  EXPECT_EQ(Show(s.Top()), "\"v3\"");
  EXPECT_EQ(Show(s.Pop()), "\"v3\"");
  EXPECT_EQ(Show(s.Pop()), "\"v2\"");
  EXPECT_EQ(s.Size(), 1);
  s.Push(V(std::string("popped")));
  // Pop returns a pointer into the stack's own storage, so Push gets the very slot it is about to
  // fill as its source.
  s.Push(*s.Pop());  // back from the slot Pop left it in
  EXPECT_EQ(Show(s.Pop()), "\"popped\"");
  s.Push(*s.Top());
  CDS_Stack copy;
  copy.Copy(&s);
  EXPECT_EQ(copy.Size(), 2);
  EXPECT_EQ(copy.capacity, 16);
  EXPECT_EQ(Show(copy.Pop()), "\"v1\"");
}

TEST_F(SequenceTest, QueueCompactsOnceMostSlotsLieBeforeTheHead) {
  CDS_Queue q;
  for (int i = 1; i <= 20; ++i) q.Enqueue(V(i));
  for (int i = 1; i <= 16; ++i) ASSERT_EQ(Show(TakeFrom(q)), std::to_string(i));
  // 16 is not greater than 16, so the 16 used slots are still in front of the head.
  EXPECT_EQ(q.head, 16);
  EXPECT_EQ(Show(TakeFrom(q)), "17");  // head 17 > 16 and > 20 / 2: compacted
  EXPECT_EQ(q.head, 0);
  // Of 20 items 17 are gone; the three left, 18 to 20, now fill slots 0 to 2.
  EXPECT_EQ(q.tail, 3);
  for (int i = 18; i <= 20; ++i) EXPECT_EQ(Show(TakeFrom(q)), std::to_string(i));
  EXPECT_TRUE(q.Empty());

  CDS_Queue big;
  for (int i = 1; i <= 100; ++i) big.Enqueue(V(i));
  for (int i = 1; i <= 40; ++i) TakeFrom(big);
  EXPECT_EQ(big.capacity, 112);
  EXPECT_EQ(big.tail, 100);
  // 40 is above 16 but not above 100 / 2 = 50, so nothing moved.
  EXPECT_EQ(big.head, 40);
  EXPECT_EQ(Show(big.Head()), "41");
  EXPECT_EQ(Show(big.Tail()), "100");

  // A copy has the same head, tail, capacity and slots.
  CDS_Queue copy;
  copy.Copy(&big);
  EXPECT_EQ(copy.head, 40);
  EXPECT_EQ(copy.tail, 100);
  EXPECT_EQ(copy.capacity, 112);
  EXPECT_EQ(TakeText(copy.Write()), TakeText(big.Write()));
}

TEST_F(SequenceTest, DequeuedStringsLeaveNoReferenceBehind) {
  CDS_Queue q;
  V text(std::string("shared text"));
  for (int i = 0; i < 50; ++i) q.Enqueue(text);
  // One hold for `text` and one for each of the 50 slots.
  EXPECT_EQ(text.v.pString->refCount, 51);
  for (int i = 0; i < 50; ++i) TakeFrom(q);
  EXPECT_EQ(text.v.pString->refCount, 1);
}

TEST_F(SequenceTest, PriorityTiesGoToTheLowestSlot) {
  CDS_Priority p;
  for (const char* v : {"A", "B", "C"}) p.Add(V(v), V(1));
  std::string order;
  // Slots go from A B C to C B once A is taken, since the last entry fills the gap; C is then the
  // lowest tie.
  for (int i = 0; i < 3; ++i) {
    V out;
    p.DeleteMin(out.v);
    order += RValue::GetString(out.v);
  }
  EXPECT_EQ(order, "ACB");  // C moves into A's slot

  CDS_Priority q;
  q.Add(V("A"), V(5));
  q.Add(V("B"), V(1));
  // Adding a value already present makes a second entry, and the lookups below find the one in the
  // lower slot.
  q.Add(V("A"), V(9));
  EXPECT_EQ(Show(q.FindMin()), "\"B\"");
  EXPECT_EQ(Show(q.FindMax()), "\"A\"");
  EXPECT_EQ(Show(q.FindPriority(V("A"))), "5");
  // Changing a value that is not there adds no entry: the size after one deletion is 3 - 1 = 2.
  q.ChangePriority(V("absent"), V(0));
  q.ChangePriority(V("A"), V(0));
  EXPECT_EQ(Show(q.FindPriority(V("A"))), "0");
  q.DeleteValue(V("A"));  // only the lower slot
  EXPECT_EQ(q.Size(), 2);
  EXPECT_EQ(Show(q.FindPriority(V("A"))), "9");
  V out;
  q.DeleteMax(out.v);
  EXPECT_EQ(Show(out), "\"A\"");
  EXPECT_EQ(q.FindPriority(V("A")), nullptr);

  CDS_Priority copy;
  copy.Copy(&q);
  EXPECT_EQ(copy.Size(), 1);
  EXPECT_EQ(Show(copy.FindMin()), "\"B\"");
}
}  // namespace
