#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/convert.h"
#include "runtime/core/value.h"

namespace {

TEST(RValue, LayoutAndOwningKinds) {
  static_assert(sizeof(RValue) == 16 && alignof(RValue) >= 8);
  for (uint32_t k = 0; k < 64; ++k) {
    bool owning = (k & 31) == VALUE_STRING || (k & 31) == VALUE_ARRAY || (k & 31) == VALUE_OBJECT;
    EXPECT_EQ(RValue::IsOwningKind(k), owning) << k;
  }
  // Marks in the top bits of the kind word do not change the kind, and copies keep them.
  RValue s;
  RValue::InitString(s, "abc");
  s.kind |= 0xC0000000u;
  EXPECT_EQ(s.Kind(), VALUE_STRING);
  RValue c;
  c.CopyConstruct(s);
  EXPECT_EQ(c.kind, s.kind);
  EXPECT_EQ(s.pString->refCount, 2);
  RValue::Free(c);
  RValue::Free(s);
}

// The test the interpreter and compiled routines both copy values by: every kind that owns
// nothing; never unset, a kind word carrying a data structure's mark, or a word past the kinds.
TEST(RValue, PlainKindsAreTheKindsThatOwnNothing) {
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(RValue::IsPlainKind(k), k != VALUE_STRING && k != VALUE_ARRAY && k != VALUE_OBJECT) << k;
  for (uint32_t word : {uint32_t(VALUE_UNSET), 16u, 32u, 33u, VALUE_REAL | 0x80000000u, VALUE_BOOL | 0x40000000u})
    EXPECT_FALSE(RValue::IsPlainKind(word)) << word;
}

TEST(RValue, CopyAssignSharesTheRecordAndSelfAssignLeavesTheCount) {
  RValue a;
  RValue::InitString(a, "shared");
  SharedString* rec = a.pString;
  EXPECT_EQ(rec->refCount, 1);
  EXPECT_EQ(rec->Length(), 6);
  EXPECT_FALSE(rec->IsConst());
  RValue b;
  b.ConstructFromDouble(1.5);
  b = a;
  EXPECT_EQ(b.pString, rec);
  EXPECT_EQ(rec->refCount, 2);
  b = b;
  RValue::Assign(a, a);
  EXPECT_EQ(rec->refCount, 2);
  // Assigning a value over its only other holder releases one reference.
  b = 3;
  EXPECT_EQ(b.Kind(), VALUE_REAL);
  EXPECT_EQ(b.val, 3.0);
  EXPECT_EQ(rec->refCount, 1);
  EXPECT_STREQ(RValue::GetString(a), "shared");
  RValue::Free(a);
}

TEST(RValue, AssignFromAValueThatTheReleaseWouldFree) {
  // dst holds the last reference to a record whose text the source points into: the source's
  // bytes are taken before dst is released.
  RValue dst;
  RValue::InitString(dst, "outer");
  RValue src;
  src.CopyConstruct(dst);
  RValue::Free(dst);
  RValue holder;
  RValue::InitString(holder, "x");
  holder = src;  // holder takes src's record
  RValue::Free(src);
  EXPECT_EQ(holder.pString->refCount, 1);
  EXPECT_STREQ(RValue::GetString(holder), "outer");
  RValue::Free(holder);
}

TEST(RValue, FreeLeavesTheValueUndefinedSoASecondFreeIsHarmless) {
  RValue s;
  RValue::InitString(s, "once");
  s.flags = 6;
  RValue::Free(s);
  EXPECT_EQ(s.v64, 0);
  EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(s.kind, VALUE_UNDEFINED);
  RValue::Free(s);
  RValue::FreeIfOwning(s);
  EXPECT_EQ(s.kind, VALUE_UNDEFINED);

  static int deleted;
  deleted = 0;
  struct Owned : OwnedPointee {
    ~Owned() override { ++deleted; }
  };
  RValue p;
  p.ptr = new Owned;
  p.flags = VALUE_FLAG_OWNS_POINTER;
  p.kind = VALUE_PTR;
  RValue::Free(p);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(p.kind, VALUE_UNDEFINED);
  EXPECT_EQ(p.ptr, nullptr);
  RValue::Free(p);  // used to delete the pointee a second time
  EXPECT_EQ(deleted, 1);
  // Without bit 3 the pointee is not the value's.
  Owned notOwned;
  p.ptr = &notOwned;
  p.flags = 0;
  p.kind = VALUE_PTR;
  RValue::Free(p);
  EXPECT_EQ(deleted, 1);
}

TEST(RValue, NullStringRecordAndGetStringOfOtherKinds) {
  RValue n;
  n.pString = nullptr;
  n.flags = 0;
  n.kind = VALUE_STRING;
  RValue c;
  c.CopyConstruct(n);
  EXPECT_EQ(c.pString, nullptr);
  EXPECT_STREQ(RValue::GetString(c), "");
  RValue::Free(c);
  EXPECT_EQ(c.kind, VALUE_UNDEFINED);
  RValue num;
  num.ConstructFromDouble(4);
  EXPECT_STREQ(RValue::GetString(num), "");
  RValue arr;
  arr.pArray = nullptr;
  arr.kind = VALUE_ARRAY;
  EXPECT_STREQ(RValue::GetString(arr), "");
  // A string made from a null text has a null text and reads as "".
  RValue e;
  RValue::InitString(e, nullptr);
  EXPECT_EQ(e.pString->text, nullptr);
  EXPECT_STREQ(RValue::GetString(e), "");
  RValue::Free(e);
}

TEST(RValue, ConstantTextIsNeverFreed) {
  static const char kText[] = "literal";
  RValue v;
  RValue::InitConstString(v, kText);
  EXPECT_TRUE(v.pString->IsConst());
  EXPECT_EQ(v.pString->Length(), 7);
  EXPECT_EQ(v.pString->text, kText);
  RValue copy;
  copy.CopyConstruct(v);
  RValue::Free(copy);
  RValue::Free(v);  // last reference: the record goes, the text stays (freeing it would crash)
  EXPECT_STREQ(kText, "literal");
  // Destroy without the delete bit clears the record but keeps it.
  SharedString* s = SharedString::CreateConst(kText);
  SharedString::Destroy(s, 0);
  EXPECT_EQ(s->text, nullptr);
  EXPECT_EQ(s->length, 0);
  MemoryManager_Free(s);
}

TEST(RValue, SetStringAndSetStringRecordOnTheSameValue) {
  RValue v;
  RValue::InitString(v, "first");
  RValue::SetString(v, RValue::GetString(v));  // text lives in the record being replaced
  EXPECT_STREQ(RValue::GetString(v), "first");
  EXPECT_EQ(v.pString->refCount, 1);
  RValue::SetStringRecord(v, v.pString);
  EXPECT_EQ(v.pString->refCount, 1);
  EXPECT_STREQ(RValue::GetString(v), "first");
  RValue::Free(v);
}

TEST(RValue, AttributeWordSurvivesNumberStoresButNotCopies) {
  RValue member;
  RValue::InitString(member, "m");
  member.flags = 6;
  member = 2.5;
  EXPECT_EQ(member.flags, 6u);
  member = true;
  EXPECT_EQ(member.Kind(), VALUE_BOOL);
  EXPECT_EQ(member.val, 1.0);
  EXPECT_EQ(member.flags, 6u);
  member = 1.5f;
  EXPECT_EQ(member.flags, 6u);
  RValue src;
  src.ConstructFromInt64(9);
  src.flags = 0;
  member = src;
  EXPECT_EQ(member.flags, 0u);
  EXPECT_EQ(member.Kind(), VALUE_INT64);
  EXPECT_EQ(member.v64, 9);
}

TEST(RValue, ConstructorsAndPackedAssetIds) {
  RValue v;
  v.ConstructFromInt(-3);
  EXPECT_EQ(v.Kind(), VALUE_REAL);
  EXPECT_EQ(v.val, -3.0);
  v.ConstructFromBool(true);
  EXPECT_EQ(v.Kind(), VALUE_BOOL);
  EXPECT_EQ(v.val, 1.0);
  v.ConstructUnset();
  EXPECT_EQ(v.kind, VALUE_UNSET);
  EXPECT_EQ(v.v64, 0);
  v.ConstructRef(0x02000005);
  EXPECT_EQ(v.Kind(), VALUE_REF);
  EXPECT_EQ(RValue_RefIndex(v), 5);
  EXPECT_EQ(RValue_RefType(v), 0x1000002);
  EXPECT_STREQ(RefType_Name(RValue_RefType(v)), "sound");
  EXPECT_EQ(uint64_t(v.v64), 5u | (2ull << 32) | (1ull << 56));
  v.ConstructRef(0x06FFFFFF);
  EXPECT_EQ(RValue_RefIndex(v), 0xFFFFFF);
  EXPECT_STREQ(RefType_Name(RValue_RefType(v)), "script");
}

TEST(RValue, RefTypeNames) {
  struct Case {
    int32_t type;
    const char* name;
  } cases[] = {{0x1000000, "object"},       {0x100000D, "particle system resource"},
               {0x100000E, "unknown"},      {0x2000001, "ds_list"},
               {0x2000003, "unknown"},      {0x2000020, "ds_priority"},
               {0x4000010, "particle type"}, {0x4000003, "unknown"},
               {0x8000003, "vertex format"}, {0x8000005, "time source"},
               {0, "unknown"},              {-1, "unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(RefType_Name(c.type), c.name) << std::hex << c.type;
}

// Short texts share their record's block, long ones have their own, and a record may be handed
// a buffer after it was made: every length reads back whole, and releasing gives back exactly
// what was taken (a text freed twice or never shows in the pools' free bytes).
TEST(SharedString, EveryLengthRoundTripsAndReleaseReturnsEveryBlock) {
  MemoryManager_Init();
  std::string source;
  for (int i = 0; i < 1000; ++i) source += char('a' + i % 26);
  const size_t lengths[] = {0, 1, 15, 16, 17, 240, 494, 495, 496, 497, 1000};
  auto makeAndRelease = [&] {
    for (size_t len : lengths) {
      SharedString* s = SharedString::Create(source.data(), len);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Length(), int32_t(len));
      EXPECT_FALSE(s->IsConst());
      EXPECT_EQ(std::string(s->text), source.substr(0, len)) << len;
      SharedString::Release(s);
    }
    SharedString* handed = SharedString::Create(nullptr, 0);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->text, nullptr);
    auto* buffer = static_cast<char*>(MemoryManager_Alloc(24, "t", 1, false));
    memcpy(buffer, "handed over", 12);
    handed->text = buffer;
    handed->length = 11;
    SharedString::Release(handed);
  };
  makeAndRelease();  // the pools have their chunks from here on
  uint64_t before = MemoryManager_GetFreeBucketBytes();
  MemoryManagerStats heapBefore, heapAfter;
  MemoryManager_GetStats(&heapBefore);
  makeAndRelease();
  MemoryManager_GetStats(&heapAfter);
  EXPECT_EQ(MemoryManager_GetFreeBucketBytes(), before);
  EXPECT_EQ(heapAfter.liveBlocks, heapBefore.liveBlocks);
  EXPECT_EQ(heapAfter.bytesInUse, heapBefore.bytesInUse);
}

TEST(LocalsArray, FreeReleasesEveryValueAndTheArray) {
  LocalsArray locals;
  locals.count = 3;
  locals.values = static_cast<RValue**>(MemoryManager_Alloc(sizeof(RValue*) * 3, "t", 1, true));
  RValue a, b, keep;
  RValue::InitString(a, "a");
  RValue::InitString(keep, "kept");
  b.ConstructFromDouble(7);
  b.flags = 4;
  RValue shared;
  shared.CopyConstruct(keep);
  locals.values[0] = &a;
  locals.values[1] = &b;
  locals.values[2] = &shared;
  LocalsArray::Free(&locals);
  for (RValue* v : {&a, &b, &shared}) {
    EXPECT_EQ(v->kind, VALUE_UNDEFINED);
    EXPECT_EQ(v->flags, 0u);
    EXPECT_EQ(v->v64, 0);
  }
  EXPECT_EQ(keep.pString->refCount, 1);
  EXPECT_EQ(locals.values, nullptr);
  RValue::Free(keep);
}

// Geometry's real to int32: truncated toward zero between the ends, held at the end past which
// it lies, NaN 0 (the x86 conversion gives the lowest value for all three).
TEST(RealConversions, ClampInt32HoldsTheEndsAndTruncatesBetween) {
  const double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    int32_t out;
  } kCases[] = {
      {0.0, 0},          {-0.0, 0},         {2.9, 2},           {-2.9, -2},
      {2147483646.9, 2147483646},           {2147483647.0, INT32_MAX},   {2147483648.0, INT32_MAX},
      {1e300, INT32_MAX},                   {kInf, INT32_MAX},            {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},           {-2147483647.5, -2147483647}, {-1e300, INT32_MIN},
      {-kInf, INT32_MIN},                   {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Real_ClampInt32(c.in), c.out) << c.in;
}

}  // namespace
