// The stack, queue and priority-queue builtins.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/ds/builtin_fixture.h"

namespace {
// The tests reach the containers through builtins called by name and mostly compare results as
// text, in which a string shows in quotes and a whole real as bare digits.
class SequenceBuiltinsTest : public DsBuiltinTest {
 protected:
  // Works for any builtin whose one argument is the container, so it also serves top, head, tail
  // and the find calls, which remove nothing.
  static std::string Pop(const char* builtin, const V& s) { return Show(Call(builtin, {s}).v); }
};

// Hex text of little-endian fields.
class Hex {
 public:
  Hex& I32(int32_t v) { return Bytes(&v, 4); }
  Hex& F64(double v) { return Bytes(&v, 8); }
  // The length goes first and no terminator follows: "value" becomes 05000000 and then 76616C7565.
  Hex& Str(const char* s) { return I32(int32_t(strlen(s))).Bytes(s, strlen(s)); }
  // A value in the legacy layout: kind, a number nobody reads, then a string.
  Hex& Legacy(double ignored, const char* s) { return I32(0).F64(ignored).Str(s); }
  V Text() const { return V(text_); }

 private:
  Hex& Bytes(const void* p, size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
      // Unsigned, so that b >> 4 stays within 0 to 15 and can index the digits; a negative char
      // would not.
      const auto b = static_cast<const unsigned char*>(p)[i];
      text_ += kDigits[b >> 4];
      text_ += kDigits[b & 15];
    }
    return *this;
  }
  std::string text_;
};

TEST_F(SequenceBuiltinsTest, StacksAndQueues) {
  V s = Call("ds_stack_create");
  Call("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ(Pop("ds_stack_top", s), "3");
  EXPECT_EQ(Pop("ds_stack_pop", s), "3");
  EXPECT_EQ(Pop("ds_stack_pop", s), "2");
  EXPECT_EQ(Show(Call("ds_stack_size", {s}).v), "1");

  V q = Call("ds_queue_create");
  Call("ds_queue_enqueue", {q, 1, 2, 3});
  EXPECT_EQ(Pop("ds_queue_head", q), "1");
  EXPECT_EQ(Pop("ds_queue_tail", q), "3");
  EXPECT_EQ(Pop("ds_queue_dequeue", q), "1");
  EXPECT_EQ(Show(Call("ds_queue_size", {q}).v), "2");

  V copy = Call("ds_queue_create");
  // q holds 2 and 3 here. They pass through a copy, a text and a read, and must still leave in
  // that order.
  Call("ds_queue_copy", {copy, q});
  V text = Call("ds_queue_write", {copy});
  V read = Call("ds_queue_create");
  Call("ds_queue_read", {read, text});
  EXPECT_EQ(Pop("ds_queue_dequeue", read), "2");
  EXPECT_EQ(Pop("ds_queue_dequeue", read), "3");

  // Empty containers give undefined.
  V empty = Call("ds_stack_create");
  for (const char* b : {"ds_stack_pop", "ds_stack_top"}) EXPECT_EQ(Pop(b, empty), "undefined") << b;
  EXPECT_EQ(Pop("ds_queue_dequeue", read), "undefined");
  EXPECT_EQ(Show(Call("ds_queue_empty", {read}).v), "1");
  Call("ds_stack_destroy", {empty});
  // The second destroy of the same stack must raise nothing.
  EXPECT_EQ(ErrorOf("ds_stack_destroy", {empty}), "");
}

// A dequeued value leaves the queue: the result is its only holder.
TEST_F(SequenceBuiltinsTest, DequeuedValuesLeaveNoReferenceBehind) {
  V q = Call("ds_queue_create");
  V text("dequeued");
  SharedString* record = text.v.pString;
  for (int i = 0; i < 40; ++i) {
    Call("ds_queue_enqueue", {q, text});
    V out = Call("ds_queue_dequeue", {q});
    // The same record, not an equal string, has to come back; otherwise the counts below would
    // describe another object.
    ASSERT_EQ(out.v.pString, record);
    // A hold left in the queue's slot would make this 3. `out` ends with each round, which brings
    // the count back to 1.
    EXPECT_EQ(record->refCount, 2);  // `text` and `out`
  }
  EXPECT_EQ(record->refCount, 1);
}

TEST_F(SequenceBuiltinsTest, PriorityQueues) {
  V p = Call("ds_priority_create");
  Call("ds_priority_add", {p, "A", 5});
  Call("ds_priority_add", {p, "B", 1});
  EXPECT_EQ(Pop("ds_priority_find_min", p), "\"B\"");
  EXPECT_EQ(Pop("ds_priority_find_max", p), "\"A\"");
  EXPECT_EQ(Show(Call("ds_priority_find_priority", {p, "A"}).v), "5");
  EXPECT_EQ(Show(Call("ds_priority_find_priority", {p, "C"}).v), "undefined");
  // B rises from 1 to 9 and passes A at 5, so delete_max now gives B where find_max gave A.
  Call("ds_priority_change_priority", {p, "B", 9});
  EXPECT_EQ(Pop("ds_priority_delete_max", p), "\"B\"");
  Call("ds_priority_delete_value", {p, "A"});
  // On an empty queue the delete calls give the real 0, while the find calls give undefined.
  EXPECT_EQ(Pop("ds_priority_delete_min", p), "0");
  EXPECT_EQ(Pop("ds_priority_find_min", p), "undefined");
}

// The read builtins' third argument: stacks and queues take its int32 (0.7 is 0, not legacy),
// priority queues its bool (0.7 is legacy).
TEST_F(SequenceBuiltinsTest, LegacyTextFlags) {
  V stackText = Hex().I32(103).I32(1).Legacy(5, "legacy").Text();
  V s = Call("ds_stack_create");
  // Read as a current value, kind 0 is a real: 5 is taken and the string behind it is left unread.
  Call("ds_stack_read", {s, stackText, 0.7});
  EXPECT_EQ(Pop("ds_stack_pop", s), "5");
  // Read as legacy, the same bytes skip the 5 and yield the string.
  Call("ds_stack_read", {s, stackText, 1});
  EXPECT_EQ(Pop("ds_stack_pop", s), "\"legacy\"");

  // All priorities come before all values in this text, so the first entry is the priority of the
  // second.
  V priorityText = Hex().I32(503).I32(1).Legacy(5, "priority").Legacy(6, "value").Text();
  V p = Call("ds_priority_create");
  Call("ds_priority_read", {p, priorityText, 0.7});
  EXPECT_EQ(Pop("ds_priority_find_max", p), "\"value\"");
  EXPECT_EQ(Show(Call("ds_priority_find_priority", {p, "value"}).v), "\"priority\"");
}
}  // namespace
