// Script arrays: growth, the pending index error, copy-on-write between scopes, self-referencing
// stores, generated-code element access and its errors.
#include <climits>

#include <gtest/gtest.h>

#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "tests/support/object_world.h"

// Values are returned by value from the helper below (a plain 16-byte copy).
#pragma GCC diagnostic ignored "-Wdeprecated-copy"

namespace {

class ArrayTest : public ObjectWorld {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    g_ArrayCopyOnWrite = true;
    g_ArrayScope = nullptr;
    ArrayIndexError_Clear();
    a.ConstructUndefined();
    b.ConstructUndefined();
  }
  void TearDown() override {
    RValue::FreeIfOwning(a);
    RValue::FreeIfOwning(b);
    g_ArrayScope = nullptr;
    Error_SetSuppressed(false);
    ObjectWorld::TearDown();
  }
  static RValue Num(double d) {
    RValue v;
    v.ConstructFromDouble(d);
    v.flags = 0;
    return v;
  }
  static double At(RValue& arr, int i) { return arr.pArray->items[i].val; }
  RValue a, b;
};

TEST_F(ArrayTest, WritingPastTheEndGrowsWithRealZeros) {
  RValue v = Num(9);
  Variable_WriteIndexed(&a, &v, nullptr, 5);
  ASSERT_EQ(a.Kind(), uint32_t(VALUE_ARRAY));
  ASSERT_EQ(a.pArray->length, 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.pArray->items[i].Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(At(a, i), 0.0);
  }
  EXPECT_EQ(At(a, 5), 9.0);
  EXPECT_EQ(a.pArray->owner->objectKind, OBJECT_KIND_ARRAY);
  // A string turned into an array by an element write is released.
  RValue s;
  RValue::InitString(s, "was a string");
  SharedString* rec = s.pString;
  rec->refCount++;  // keep it observable
  Variable_WriteIndexed(&s, &v, nullptr, 0);
  EXPECT_EQ(s.Kind(), uint32_t(VALUE_ARRAY));
  EXPECT_EQ(rec->refCount, 1);
  SharedString::Release(rec);
}

TEST_F(ArrayTest, AppendsReallocateALogarithmicNumberOfTimes) {
  RValue v = Num(1);
  Variable_WriteIndexed(&a, &v, nullptr, 0);
  int moves = 0;
  for (int i = 1; i < 20000; ++i) {
    RValue* before = a.pArray->items;
    Array_SetElement(&a, &v, nullptr, i);
    moves += a.pArray->items != before;
  }
  EXPECT_EQ(a.pArray->length, 20000);
  EXPECT_LT(moves, 40);
  // Storage kept from an earlier, longer use reads as real 0 when the array grows into it.
  a.pArray->items[19999].ConstructFromDouble(7);
  a.pArray->length = 10;
  ASSERT_TRUE(Array_Grow(a.pArray, 20000));
  EXPECT_EQ(a.pArray->items[19999].val, 0.0);
  EXPECT_FALSE(Array_Grow(a.pArray, int64_t(INT32_MAX) + 1));
  EXPECT_EQ(a.pArray->length, 20000);
}

TEST_F(ArrayTest, BadIndicesSetThePendingErrorAndStoreNothing) {
  RValue v = Num(1);
  for (int i = 0; i < 3; ++i) Variable_WriteIndexed(&a, &v, nullptr, i);
  RValue neg = Num(42);
  Variable_WriteIndexed(&a, &neg, nullptr, -1);
  EXPECT_TRUE(g_ArrayIndexError.pending);
  EXPECT_EQ(g_ArrayIndexError.index, -1);
  EXPECT_EQ(g_ArrayIndexError.length, 3);
  EXPECT_EQ(g_ArrayIndexError.length2, -1);
  EXPECT_EQ(a.pArray->length, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(a, i), 1.0);

  struct Case { int32_t index; bool ok; double value; };
  for (const Case& c : {Case{3, false, 0.0}, Case{-2, false, 0.0}, Case{1, true, 1.0}}) {
    ArrayIndexError_Clear();
    RValue out;
    out.ConstructUndefined();
    EXPECT_EQ(Variable_ReadIndexed(&out, &a, nullptr, c.index, false, false), c.ok) << c.index;
    EXPECT_EQ(g_ArrayIndexError.pending, !c.ok);
    if (!c.ok) {
      EXPECT_EQ(g_ArrayIndexError.length, 3);
    }
    EXPECT_EQ(out.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(out.val, c.value);
  }
}

TEST_F(ArrayTest, GeneratedCodeNegativeIndexReportsInsteadOfStoring) {
  RValue v = Num(1);
  for (int i = 0; i < 3; ++i) RValue_ArrayStore(&a, i, v);
  uint32_t depth = GC_RootDepth();
  Error_SetSuppressed(true);
  Error_TakeErrorWhileSuppressed();
  RValue_ArrayStore(&a, -1, Num(5));
  EXPECT_TRUE(Error_TakeErrorWhileSuppressed());
  EXPECT_STREQ(Error_LastReport(), "Variable Index [-1] out of range [3]");
  EXPECT_EQ(GC_RootDepth(), depth);
  EXPECT_EQ(a.pArray->length, 3);
  EXPECT_EQ(RValue_ArrayWriteRef(&a, -7), nullptr);
  // Reads of generated code.
  EXPECT_EQ(RValue_ArrayElementRef(&a, 3), nullptr);
  EXPECT_STREQ(Error_LastReport(), "index out of bounds request 3 maximum size is 3");
  RValue n = Num(2);
  EXPECT_EQ(RValue_ArrayElementRef(&n, 0), &n);
  EXPECT_STREQ(Error_LastReport(), "trying to index variable that is not an array");
  RValue unset;
  unset.ConstructUnset();
  EXPECT_EQ(Array_ReadRef(&unset, 0), nullptr);
  EXPECT_STREQ(Error_LastReport(), "ARRAY argument is unset");
  a.pArray->flags |= ARRAY_FLAG_IMMUTABLE;
  Error_TakeErrorWhileSuppressed();
  RValue_ArrayStore(&a, 0, Num(3));
  EXPECT_STREQ(Error_LastReport(), "Unable to write to immutable array");
  EXPECT_EQ(At(a, 0), 1.0);
  a.pArray->flags = 0;
}

TEST_F(ArrayTest, CopyOnWriteCopiesForAWriteFromAnotherScope) {
  TdObjectBase* scopeA = NewStruct();
  TdObjectBase* scopeB = NewStruct();
  Store(global, "cow_a", scopeA);
  Store(global, "cow_b", scopeB);
  g_ArrayScope = scopeA;
  RValue one = Num(1);
  Variable_WriteIndexed(&a, &one, nullptr, 0);
  ArrayRecord* original = a.pArray;
  EXPECT_EQ(original->cowScope, scopeA);
  EXPECT_EQ(original->refCount, 1);
  original->refCount++;  // an array literal's record carries one more reference
  Variable_WriteIndexed(&b, &a, nullptr, kNoIndex);
  EXPECT_EQ(b.pArray, original);

  // Written from the scope that made it: in place.
  RValue two = Num(2);
  Variable_WriteIndexed(&a, &two, nullptr, 0);
  EXPECT_EQ(a.pArray, original);
  EXPECT_EQ(At(b, 0), 2.0);

  // From another scope with a shared record: b gets its own copy.
  g_ArrayScope = scopeB;
  RValue three = Num(3);
  Variable_WriteIndexed(&b, &three, nullptr, 0);
  EXPECT_NE(b.pArray, original);
  EXPECT_EQ(b.pArray->cowScope, scopeB);
  EXPECT_EQ(b.pArray->refCount, 1);
  EXPECT_EQ(original->refCount, 1);
  EXPECT_EQ(At(b, 0), 3.0);
  EXPECT_EQ(At(a, 0), 2.0);

  // refCount 1 from yet another scope: written in place.
  TdObjectBase* scopeC = NewStruct();
  Store(global, "cow_c", scopeC);
  g_ArrayScope = scopeC;
  ArrayRecord* bRec = b.pArray;
  RValue four = Num(4);
  Variable_WriteIndexed(&b, &four, nullptr, 0);
  EXPECT_EQ(b.pArray, bRec);

  // The write mode of the indexed read copies whenever the scopes differ.
  g_ArrayScope = scopeA;
  RValue out;
  out.ConstructUndefined();
  ASSERT_TRUE(Variable_ReadIndexed(&out, &b, nullptr, 1, true, true));
  EXPECT_NE(b.pArray, bRec);
  EXPECT_EQ(b.pArray->length, 2);
  EXPECT_EQ(out.Kind(), uint32_t(VALUE_PTR));
  EXPECT_EQ(out.ptr, &b.pArray->items[1]);
  EXPECT_EQ(Array_PendingWriteHolder(), b.pArray->owner);

  // Keep the arrays reachable and check the barriers of the copies.
  global->SetMemberValue("cow_va", a, 7);
  global->SetMemberValue("cow_vb", b, 7);
  GC_Collect();
  ExpectHeapOk();
}

TEST_F(ArrayTest, StoringAnElementPastTheEndOfItsOwnArrayStoresTheRightValue) {
  RValue s;
  RValue::InitString(s, "first");
  Variable_WriteIndexed(&a, &s, nullptr, 0);
  RValue::FreeIfOwning(s);
  RValue n = Num(7);
  Variable_WriteIndexed(&a, &n, nullptr, 1);
  // a[100] = a[0] through the builtin element store: the source moves when the array grows.
  Array_SetElement(&a, &a.pArray->items[0], nullptr, 100);
  ASSERT_EQ(a.pArray->length, 101);
  EXPECT_STREQ(RValue::GetString(a.pArray->items[100]), "first");
  // The same through generated code's element store.
  RValue_ArrayStore(&a, 5000, a.pArray->items[1]);
  ASSERT_EQ(a.pArray->length, 5001);
  EXPECT_EQ(At(a, 5000), 7.0);
  EXPECT_EQ(a.pArray->items[100].pString->refCount, 2);
}

TEST_F(ArrayTest, CopyRangeClampsAndCopiesWithTheBarrier) {
  for (int i = 0; i < 4; ++i) RValue_ArrayStore(&a, i, Num(i));
  ArrayRecord* part = Array_CopyRange(a.pArray, nullptr, 1, 2);
  ASSERT_EQ(part->length, 2);
  EXPECT_EQ(part->items[0].val, 1.0);
  EXPECT_EQ(part->items[1].val, 2.0);
  ArrayRecord* clamped = Array_CopyRange(a.pArray, nullptr, 3, 50);
  EXPECT_EQ(clamped->length, 1);
  EXPECT_EQ(Array_CopyRange(nullptr, nullptr, 0, 1), nullptr);
  // Arrays in arrays survive a young pass through the holder's mark.
  TdObjectBase* s = NewStruct();
  RValue sv;
  sv.ConstructFromObject(s);
  RValue_ArrayStore(&a, 4, sv);
  global->SetMemberValue("arr_keep", a, 7);
  GC_Step(0);
  EXPECT_GE(s->slot, 0);
  ExpectHeapOk();
}

}  // namespace
