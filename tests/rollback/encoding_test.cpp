// Values and object graphs through the rollback encoding and back.
#include <gtest/gtest.h>

#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/variable_ids.h"
#include "runtime/rollback/rollback_encoding.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_object.h"
#include "tests/rollback/rollback_fixture.h"

namespace {

using rollbacktest::RollbackTest;

// Encodes values with RollbackWriter, decodes them with RollbackReader, and checks that kind,
// payload and graph shape survive. RoundTrip carries most tests: it writes, reads, resolves
// instances and requires that no byte is left over. Tests about the layout itself read the raw
// bytes with RollbackByteReader instead, and others feed in truncated or invented input. The
// struct, array and curve cases depend on identity, so they compare pointers as well as contents.
class EncodingTest : public RollbackTest {
 protected:
  // Encodes v (root, mapping) and decodes it again into out.
  void RoundTrip(const RValue& v, RValue* out, TdObjectBase* root = nullptr, std::vector<int32_t> mapping = {},
                 RollbackBytes* bytes = nullptr) {
    RollbackBytes b;
    RollbackWriter w(mapping);
    w.WriteValue(b, root, v);
    RollbackByteReader r(b.data.data(), b.Size());
    // Writer and reader need the same mapping, because an instance reference is stored as a
    // position in it.
    RollbackReader reader(mapping);
    out->ConstructUndefined();
    // A failed ASSERT leaves only this helper, not the calling test, so callers check the kind of
    // out before they use its pointer.
    ASSERT_TRUE(reader.ReadValue(r, root, root, out));
    // Runs after the whole value has been read and before the caller looks at out.
    reader.ResolvePendingInstances();
    EXPECT_EQ(r.Left(), 0u) << "the whole encoding is read back";
    if (bytes) *bytes = b;
  }
  static RValue ObjectValue(TdObjectBase* o) {
    RValue v;
    v.ConstructFromObject(o);
    v.flags = 0;
    return v;
  }
  // The caller has a hold on the array and gives it up with FreeIfOwning once the array is stored
  // elsewhere.
  static RValue NewArray(int32_t n) {
    RValue v;
    RValue_InitArray(v, Array_Create());
    Array_Grow(v.pArray, n);
    return v;
  }
};

TEST_F(EncodingTest, EachKindOfValueComesBackAsItWas) {
  LoadManaged({true});
  struct Case {
    const char* what;
    RValue v;
  };
  // The entries are filled by index, so a new case needs a larger size here as well.
  std::vector<Case> cases(8);
  cases[0] = {"real", {}};
  cases[0].v.ConstructFromDouble(-2.75);
  cases[1] = {"bool", {}};
  cases[1].v.ConstructFromBool(true);
  cases[2] = {"int64", {}};
  // Needs more than 32 bits, so a truncated payload would show.
  cases[2].v.ConstructFromInt64(int64_t(1) << 40);
  cases[3] = {"int32", {}};
  // Clears all 64 bits first, as setting v32 alone would leave the other half undefined.
  cases[3].v.v64 = 0;
  cases[3].v.v32 = -7;
  cases[3].v.kind = VALUE_INT32;
  cases[4] = {"undefined", {}};
  cases[4].v.ConstructUndefined();
  cases[5] = {"string", {}};
  cases[5].v.ConstructUndefined();
  // The last two bytes are one UTF-8 character, so bytes above 127 have to survive as well.
  RValue::InitString(cases[5].v, "stone\xc3\xa9");
  cases[6] = {"reference, mapping off", {}};
  // With an empty mapping the index is kept as it is, even though the test creates no such
  // instance.
  cases[6].v.ConstructRefTyped(100123, REFTYPE_INSTANCE);
  cases[7] = {"kind word with upper bits", {}};
  cases[7].v.ConstructFromDouble(3);
  cases[7].v.kind = VALUE_REAL | 0x5000000u;
  for (Case& c : cases) {
    RValue out;
    RoundTrip(c.v, &out);
    // Compares the raw kind word, so the upper bits of the last case must come back too.
    EXPECT_EQ(out.kind, c.v.kind) << c.what;
    // Strings are compared by content, since the decoded one need not have the same pointer. An
    // undefined value has no payload worth comparing.
    if (c.v.Kind() == VALUE_STRING) EXPECT_STREQ(RValue::GetString(out), RValue::GetString(c.v)) << c.what;
    else if (c.v.Kind() == VALUE_INT32) EXPECT_EQ(out.v32, c.v.v32) << c.what;
    else if (c.v.Kind() != VALUE_UNDEFINED) { EXPECT_EQ(out.v64, c.v.v64) << c.what; }
    RValue::FreeIfOwning(out);
    RValue::FreeIfOwning(c.v);
  }
}

TEST_F(EncodingTest, CyclesSharedArraysAndTheRootKeepTheirShape) {
  LoadManaged({true});
  CInstance* root = New(0);
  TdObjectBase* s = NewStruct();
  // Without a record of objects already written, encoding this would never end.
  Store(s, "self_ref", s);  // a cycle
  RValue shared = NewArray(2);
  shared.pArray->items[0].ConstructFromDouble(5);
  s->SetMemberValue("first", shared, MEMBER_ATTR_ALL);
  s->SetMemberValue("second", shared, MEMBER_ATTR_ALL);
  RValue::FreeIfOwning(shared);
  RValue owner = ObjectValue(root);
  s->SetMemberValue("owner", owner, MEMBER_ATTR_ALL);

  RValue out;
  // The same root goes to both sides: the writer recognises it inside the graph and the reader
  // puts it back in that place.
  RoundTrip(ObjectValue(s), &out, root);
  ASSERT_EQ(out.Kind(), VALUE_OBJECT);
  TdObjectBase* back = out.pObj;
  ASSERT_NE(back, s) << "a new struct";
  RValue* self = back->FindOwnMemberByName("self_ref");
  ASSERT_TRUE(self && self->Kind() == VALUE_OBJECT);
  EXPECT_EQ(self->pObj, back) << "the cycle closes on the decoded struct";
  RValue* first = back->FindOwnMemberByName("first");
  RValue* second = back->FindOwnMemberByName("second");
  ASSERT_TRUE(first && second && first->Kind() == VALUE_ARRAY && second->Kind() == VALUE_ARRAY);
  // Equal contents would not be enough: with two separate arrays, a later write through one name
  // would no longer show under the other.
  EXPECT_EQ(first->pArray, second->pArray) << "one shared array";
  EXPECT_EQ(first->pArray->items[0].val, 5);
  RValue* o = back->FindOwnMemberByName("owner");
  ASSERT_TRUE(o && o->Kind() == VALUE_OBJECT);
  EXPECT_EQ(o->pObj, root) << "the root comes back as itself";
}

TEST_F(EncodingTest, MembersGoInVariableIdOrderAndUnsetOnesAreLeftOut) {
  LoadManaged({true});
  TdObjectBase* s = NewStruct();
  // Added in the reverse of their id order.
  const int32_t late = Variable_GetOrAddId("zz_late_member");
  // Asked for second, so it gets the higher id. Id order is therefore the opposite of both the
  // alphabetical order and the order of adding below, and only sorting by id can pass.
  const int32_t early = Variable_GetOrAddId("aa_early_member");
  ASSERT_LT(late, early);
  s->SetMemberReal("aa_early_member", 1, MEMBER_ATTR_ALL);
  s->SetMemberReal("zz_late_member", 2, MEMBER_ATTR_ALL);
  // The struct now has three members, but the unset one is neither counted nor written.
  s->FindOrAddOwnMember(Variable_GetOrAddId("unset_member"))->ConstructUnset();
  RollbackBytes b;
  RollbackWriter w;
  EXPECT_EQ(w.WriteMembers(b, nullptr, s), 2);
  RollbackByteReader r(b.data.data(), b.Size());
  EXPECT_EQ(r.I32(), 2) << "the count field is patched in";
  EXPECT_EQ(r.Text(), "zz_late_member");
  // Steps over the first member's kind word (4 bytes) and its double (8 bytes) to reach the next
  // name.
  r.Skip(4 + 8);
  EXPECT_EQ(r.Text(), "aa_early_member");
}

TEST_F(EncodingTest, ReferencesFollowTheInstanceMapping) {
  LoadManaged({true});
  CInstance* a = New(0);
  CInstance* b = New(0);
  RValue toB, toOther;
  toB.ConstructRefTyped(b->id, REFTYPE_INSTANCE);
  // An id that is not in the mapping used below.
  toOther.ConstructRefTyped(999999, REFTYPE_INSTANCE);
  RValue out;
  RollbackBytes bytes;
  // b is the second entry of the mapping, so its id is written as 1 and turned back into b->id on
  // reading.
  RoundTrip(toB, &out, nullptr, {a->id, b->id}, &bytes);
  EXPECT_EQ(out.Kind(), VALUE_REF);
  EXPECT_EQ(RValue_RefIndex(out), b->id);
  RollbackByteReader r(bytes.data.data(), bytes.Size());
  // Skips the kind word; the reference type and then the index follow it.
  r.U32();
  EXPECT_EQ(r.I32(), REFTYPE_INSTANCE);
  EXPECT_EQ(r.I32(), 1) << "stored as the position in the mapping";
  RoundTrip(toOther, &out, nullptr, {a->id, b->id}, &bytes);
  EXPECT_EQ(out.Kind(), VALUE_UNDEFINED) << "an unmapped instance reads back as undefined";
  // Only a kind word was written, so the reference is already dropped by the writer, not by the
  // reader.
  EXPECT_EQ(bytes.Size(), 4u);

  // Other references (data-structure handles, assets) keep their type and index, mapping or not:
  // a list handle must not turn into an instance reference or into undefined.
  const int32_t kinds[] = {REFTYPE_DS_LIST, REFTYPE_DS_MAP, REFTYPE_OBJECT, REFTYPE_SOUND};
  for (int32_t refType : kinds) {
    for (bool mapped : {true, false}) {
      RValue ref;
      // Index 3 lies outside the two-entry mapping, so treating it as an instance would lose it or
      // change it.
      ref.ConstructRefTyped(3, refType);
      RoundTrip(ref, &out, nullptr, mapped ? std::vector<int32_t>{a->id, b->id} : std::vector<int32_t>{});
      ASSERT_EQ(out.Kind(), VALUE_REF) << std::hex << refType << " mapped " << mapped;
      EXPECT_EQ(RValue_RefType(out), refType);
      EXPECT_EQ(RValue_RefIndex(out), 3);
    }
  }
}

TEST_F(EncodingTest, NullArrayAndUnsupportedKindsAreReportedAndSkipped) {
  LoadManaged({true});
  RValue nullArray;
  // An array value with no array behind it: it has to decode to a real array of length 0, not to a
  // null pointer.
  nullArray.v64 = 0;
  nullArray.flags = 0;
  nullArray.kind = VALUE_ARRAY;
  RValue out;
  RoundTrip(nullArray, &out);
  ASSERT_EQ(out.Kind(), VALUE_ARRAY);
  ASSERT_NE(out.pArray, nullptr);
  EXPECT_EQ(out.pArray->length, 0);
  RValue::FreeIfOwning(out);

  RValue vec3;
  // A nonzero payload, so that the zero read back below shows it was not carried over.
  vec3.v64 = 77;
  vec3.flags = 0;
  vec3.kind = VALUE_VEC3;
  RollbackBytes b;
  RollbackWriter w;
  w.WriteValue(b, nullptr, vec3);
  EXPECT_EQ(b.Size(), 4u) << "only the kind word";
  EXPECT_NE(std::string(Error_LastReport()).find("Can't serialize RValue with kind=4"), std::string::npos);
  RollbackByteReader r(b.data.data(), b.Size());
  RollbackReader reader;
  out.ConstructUndefined();
  // An unsupported kind is not a failed read: the reader reports it, keeps the kind and zeroes the
  // payload, so decoding can go on with what follows.
  EXPECT_TRUE(reader.ReadValue(r, nullptr, nullptr, &out));
  EXPECT_EQ(out.Kind(), uint32_t(VALUE_VEC3));
  EXPECT_EQ(out.v64, 0);
  EXPECT_STREQ(Error_LastReport(), "Invalid RValue in deserialisation.");
}

TEST_F(EncodingTest, MalformedInputEndsTheDecodeWithoutReadingPastIt) {
  LoadManaged({true});
  TdObjectBase* s = NewStruct();
  s->SetMemberReal("value", 1, MEMBER_ATTR_ALL);
  RollbackBytes b;
  RollbackWriter w;
  w.WriteValue(b, nullptr, ObjectValue(s));
  // Tries each proper prefix, from no bytes up to one byte short. The rest stays in the buffer, so
  // the reader has only the length it was given to stop it.
  for (size_t cut = 0; cut < b.Size(); ++cut) {
    RollbackByteReader r(b.data.data(), cut);
    RollbackReader reader;
    RValue out;
    out.ConstructUndefined();
    EXPECT_FALSE(reader.ReadValue(r, nullptr, nullptr, &out)) << "cut at " << cut;
    // A decode that fails midway may already have built part of the value.
    RValue::FreeIfOwning(out);
  }
  // A seen-object marker naming a number never written.
  RollbackBytes bad;
  bad.U32(VALUE_OBJECT);
  bad.I32(0);
  bad.I32(OBJECT_KIND_STRUCT);
  // 1 marks an object seen before, and its number follows in place of its members. A fresh reader
  // has met no objects, so 42 cannot be found.
  bad.U8(1);
  bad.I32(42);
  RollbackByteReader r(bad.data.data(), bad.Size());
  RollbackReader reader;
  RValue out;
  out.ConstructUndefined();
  reader.ReadValue(r, nullptr, nullptr, &out);
  EXPECT_STREQ(Error_LastReport(), "RefID 42 has no object (malformed input?).");
}

TEST_F(EncodingTest, PreferencesLargerThanTheRecordAreRefused) {
  LoadManaged({true});
  RValue small, big;
  small.ConstructUndefined();
  big.ConstructUndefined();
  RValue::InitString(small, "blue");
  RValue::InitString(big, std::string(900, 'x').c_str());
  RollbackPlayerPrefs record;
  ASSERT_TRUE(RollbackPlayerPrefs_FromValue(record, small));
  EXPECT_EQ(record.valid, 1);
  // 4 bytes of kind word and 5 for "blue" with its terminating zero.
  EXPECT_EQ(record.size, 4u + 5u);
  EXPECT_FALSE(RollbackPlayerPrefs_FromValue(record, big));
  // The size must be checked before anything is stored, or a refused value would destroy the
  // earlier one, which is decoded again below.
  EXPECT_EQ(record.size, 9u) << "the record keeps what it held";
  RValue back;
  back.ConstructUndefined();
  RollbackPlayerPrefs_ToValue(record, &back);
  EXPECT_STREQ(RValue::GetString(back), "blue");
  RValue::FreeIfOwning(back);
  RValue::FreeIfOwning(small);
  RValue::FreeIfOwning(big);
}

}  // namespace

namespace {

TEST_F(EncodingTest, AnimationCurvesComeBackWithTheirChannelsAndPoints) {
  LoadManaged({true});
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  curve->name = String_Duplicate("ease");
  auto* channel = new CAnimCurveChannel();
  channel->name = String_Duplicate("x");
  channel->type = CAnimCurveChannel::kBezier;
  channel->iterations = 9;
  CCurvePoint* points[2] = {new CCurvePoint(), new CCurvePoint()};
  // The first point keeps its defaults; the second gets values of its own, so swapped or dropped
  // points would show.
  points[1]->posx = 1;
  // 0.25 and -3 are exact in binary, so the checks below can use plain equality.
  points[1]->value = 0.25f;
  points[1]->handleOutY = -3;
  channel->SetPoints(points, 2);
  curve->SetChannels(&channel, 1);
  TdObjectBase* holder = NewStruct();
  Store(holder, "curve", curve);
  RValue out;
  // Encodes the value as the struct member holds it, the way a curve is met inside an object
  // graph.
  RoundTrip(*holder->FindOwnMemberByName("curve"), &out);
  ASSERT_EQ(out.Kind(), VALUE_OBJECT);
  // Has to come before the static_cast, which does not check the type itself.
  ASSERT_EQ(out.pObj->objectKind, OBJECT_KIND_ANIMCURVE);
  auto* back = static_cast<CAnimCurve*>(out.pObj);
  EXPECT_NE(back, curve);
  EXPECT_STREQ(back->name, "ease");
  ASSERT_EQ(back->channelCount, 1);
  const CAnimCurveChannel* c = back->channels[0];
  EXPECT_STREQ(c->name, "x");
  EXPECT_EQ(c->type, CAnimCurveChannel::kBezier);
  EXPECT_EQ(c->iterations, 9);
  ASSERT_EQ(c->pointCount, 2);
  EXPECT_EQ(c->points[1]->value, 0.25f);
  EXPECT_EQ(c->points[1]->handleOutY, -3);
}

}  // namespace
