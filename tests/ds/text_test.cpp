// The text format: exact texts, value layouts of older revisions and legacy reading, the legacy
// map text, the memory stream's inflation, and texts that lie about their counts and lengths.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/ds/ds_stream.h"
#include "runtime/ds/ds_text.h"
#include "tests/ds/ds_fixture.h"

namespace {
// Builds texts: little-endian fields as uppercase hex.
class TextHex {
 public:
  // The bytes are taken as they lie in memory: 303 is 0x12F and comes out as 2F010000.
  TextHex& I32(int32_t v) { return Raw(&v, 4); }
  TextHex& I64(int64_t v) { return Raw(&v, 8); }
  TextHex& F64(double v) { return Raw(&v, 8); }
  TextHex& Str(const std::string& s) { return I32(int32_t(s.size())).Raw(s.data(), s.size()); }
  TextHex& Raw(const void* p, size_t n) {
    static const char d[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = static_cast<const uint8_t*>(p)[i];
      text += d[b >> 4];
      text += d[b & 15];
    }
    return *this;
  }
  // Public, so that a test can also append characters that are not hex digits.
  std::string text;
};

// Records the largest block asked of the C heap and refuses blocks above a limit, so a reader
// that trusted a count shows up here instead of exhausting the machine.
class AllocationWatch {
 public:
  AllocationWatch() {
    // The record is static and outlives each watch, so a new watch has to start it again from 0.
    largest_ = 0;
    // Static because the memory manager is handed its address, which must stay valid after the
    // constructor returns.
    static const MemoryManagerHeapFunctions fns = {Alloc, free};
    MemoryManager_SetHeapFunctions(&fns);
  }
  ~AllocationWatch() { MemoryManager_SetHeapFunctions(nullptr); }
  static size_t Largest() { return largest_; }

 private:
  static void* Alloc(size_t n) {
    // Noted before the limit is applied, so that a refused request counts too.
    largest_ = std::max(largest_, n);
    return n > kLimit ? nullptr : malloc(n);
  }
  // 1 << 20 is 1,048,576 bytes. The tests demand far less, under 64 * 1024, so a request between
  // the two is granted but still fails the check.
  static constexpr size_t kLimit = 1 << 20;
  // Static because the heap functions are plain function pointers with no object to go with them;
  // two watches at once would share it.
  static inline size_t largest_ = 0;
};

class TextTest : public DsTest {};

TEST_F(TextTest, TextVectors) {
  CDS_List l;
  l.Add(V(1));
  l.Add(V("ab"));
  const std::string listText = TakeText(l.Write());
  // In fields: revision 303 (2F010000), count 2, kind 0 with the double 1 (000000000000F03F), then
  // kind 1 with length 2 and the bytes 61 62.
  EXPECT_EQ(listText, "2F0100000200000000000000000000000000F03F01000000020000006162");

  CDS_Map m;
  m.Set(V("a"), V(5), nullptr);
  // Revision 403 (93010000) and count 1, then the key as a whole value (kind 1, length 1, 61)
  // followed by its value (kind 0, the double 5).
  EXPECT_EQ(TakeText(m.Write()), "9301000001000000010000000100000061000000000000000000001440");

  // Read back into a list of ten items; older revisions and lower-case digits read the same.
  std::string lower = listText;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  // 2E01 and 2D01 turn the revision into 302 and 301. Only arrays and payload-free kinds are laid
  // out differently there, so a real and a string read alike in all three.
  for (const std::string& text : {listText, "2E01" + listText.substr(4), "2D01" + listText.substr(4), lower}) {
    CDS_List r;
    // The ten items must be replaced, not added to, and the capacity must come down to the two
    // items read.
    for (int i = 0; i < 10; ++i) r.Add(V(i));
    EXPECT_TRUE(r.Read(text.c_str(), false)) << text;
    EXPECT_EQ(Items(r), (std::vector<std::string>{"1", "\"ab\""})) << text;
    EXPECT_EQ(r.capacity, 2);
  }

  // Grids write column by column.
  CDS_Grid g(2, 3);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 3; ++y) g.SetCell(x, y, V::Int32(10 * x + y));
  TextHex grid;
  grid.I32(603).I32(2).I32(3);
  // Cell (x, y) holds 10 * x + y, so 0, 1, 2 is the whole column x = 0 and 10, 11, 12 the column x
  // = 1. Kind 7 is an int32.
  for (int v : {0, 1, 2, 10, 11, 12}) grid.I32(7).I32(v);
  EXPECT_EQ(TakeText(g.Write()), grid.text);

  // Nesting marks are not written and so do not come back.
  CDS_List marked;
  marked.Add(V(3));
  // The mark is an extra bit in the kind field, so writing the field as it stands would give a
  // kind other than 0.
  marked.GetItem(0)->kind |= DS_MARK_MAP;
  const std::string markedText = TakeText(marked.Write());
  EXPECT_EQ(markedText, TextHex().I32(303).I32(1).I32(0).F64(3).text);
  // The mark comes off before the list is destroyed, as the item is a plain 3 with no map behind
  // it.
  marked.GetItem(0)->kind = VALUE_REAL;
  CDS_List back;
  ASSERT_TRUE(back.Read(markedText.c_str(), false));
  EXPECT_EQ(back.GetItem(0)->kind, uint32_t(VALUE_REAL));
}

TEST_F(TextTest, AStructInAListReadsBackAsUndefined) {
  CDS_List l;
  l.Add(V::Object(NewStruct()));
  DebugConsole().StartCapture();
  const std::string text = TakeText(l.Write());
  // Kind 6 is written with no payload, so the count of 1 still holds and the reader can step over
  // it.
  EXPECT_EQ(text, "2F0100000100000006000000");
  CDS_List r;
  ASSERT_TRUE(r.Read(text.c_str(), false));
  EXPECT_EQ(Items(r), (std::vector<std::string>{"undefined"}));
  // One line comes from the write and one from the read, in that order.
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "Attempting to WriteValue for unsupported type 6\nAttempting to ReadValue for unsupported type 6\n");
}

TEST_F(TextTest, EveryKindRoundTrips) {
  RValue arr;
  RValue_InitArray(arr, Array_Create());
  RValue inner;
  RValue_InitArray(inner, Array_Create());
  // Builds [1.5,["deep"]], an array within an array, so that the value reader has to call on
  // itself.
  RValue_ArrayStore(&inner, 0, V("deep"));
  RValue_ArrayStore(&arr, 0, V(1.5));
  RValue_ArrayStore(&arr, 1, inner);
  const V nested(arr);
  const V values[] = {V(2.25), V("text"), V(""), nested, V(), V::Int32(-7), V::Int64(1LL << 40), V::Bool(true)};
  CDS_List l;
  CDS_Stack s;
  CDS_Queue q;
  CDS_Priority p;
  CDS_Map m;
  for (const V& v : values) {
    l.Add(v);
    s.Push(v);
    q.Enqueue(v);
    // Each value is its own priority too, so priorities of every kind in the list go through the
    // text as well.
    p.Add(v, v);
  }
  m.Set(V("array"), nested, nullptr);
  m.Set(V::Int64(9), V::Bool(false), nullptr);
  CDS_Grid g(3, 2);
  g.SetCell(2, 1, nested);

  // Comparing the second text with the first checks kinds, order and payloads at once, without a
  // comparison for each container. The map stays out because its Read takes no legacy flag.
  auto roundTrip = [](auto& from, auto& to) {
    const std::string text = TakeText(from.Write());
    EXPECT_TRUE(to.Read(text.c_str(), false));
    EXPECT_EQ(TakeText(to.Write()), text);
  };
  CDS_List l2;
  CDS_Stack s2;
  CDS_Queue q2;
  CDS_Priority p2;
  // Starts at another size, so Read has to resize it to 3 by 2.
  CDS_Grid g2(1, 1);
  roundTrip(l, l2);
  roundTrip(s, s2);
  roundTrip(q, q2);
  roundTrip(p, p2);
  roundTrip(g, g2);
  const std::string mapText = TakeText(m.Write());
  CDS_Map m2;
  ASSERT_TRUE(m2.Read(mapText.c_str()));
  EXPECT_EQ(TakeText(m2.Write()), mapText);
  // Equal texts alone would not show an error that writing and reading share, so the nested value
  // is also checked by its content.
  EXPECT_EQ(Show(l2.GetItem(3)), "[1.5,[\"deep\"]]");
  EXPECT_EQ(Show(m2.Find(V("array"))->value), "[1.5,[\"deep\"]]");
}

TEST_F(TextTest, PointersReadAsNull) {
  RValue p;
  // Points at itself to be sure of a pointer that is not null; the null read back below then comes
  // from the text format and not from the input.
  p.ptr = &p;
  p.flags = 0;
  p.kind = VALUE_PTR;
  CDS_List l;
  l.Add(p);
  CDS_List r;
  ASSERT_TRUE(r.Read(TakeText(l.Write()).c_str(), false));
  EXPECT_EQ(r.GetItem(0)->kind, uint32_t(VALUE_PTR));
  EXPECT_EQ(r.GetItem(0)->ptr, nullptr);
}

TEST_F(TextTest, OlderValueLayouts) {
  struct Case {
    const char* name;
    TextHex text;
    bool legacy;
    std::vector<std::string> items;
  } cases[] = {
      {"revision 2, one row is a plain array",
       TextHex().I32(302).I32(1).I32(2).I32(1).I32(2).I32(0).F64(1).I32(0).F64(2), false, {"[1,2]"}},
      {"revision 2, rows",
       TextHex().I32(302).I32(1).I32(2).I32(2).I32(1).I32(0).F64(1).I32(2).I32(0).F64(2).I32(0).F64(3), false,
       {"[[1],[2,3]]"}},
      {"revision 1, rows", TextHex().I32(301).I32(1).I32(2).I32(1).I32(1).I32(1).Str("x"), false, {"[[\"x\"]]"}},
      {"revision 1, other kinds consume nothing", TextHex().I32(301).I32(2).I32(7).I32(0).F64(4), false, {"i0", "4"}},
      {"revision 1, kinds the runtime does not know", TextHex().I32(301).I32(1).I32(99), false, {"undefined"}},
      {"revision 1, kinds without a usable zero payload", TextHex().I32(301).I32(3).I32(12).I32(6).I32(14), false,
       {"undefined", "undefined", "undefined"}},
      {"legacy", TextHex().I32(303).I32(2).I32(0).F64(5).I32(0).I32(1).F64(0).Str("hi"), true, {"\"\"", "\"hi\""}},
      {"revision 3, unsupported kinds", TextHex().I32(303).I32(2).I32(4).I32(int32_t(0x80000000)), false,
       {"undefined", "undefined"}},
  };
  // Revision 2 stores an array as a row count, then each row as its length and values: 1, 2, 1.0,
  // 2.0 is one row and reads as [1,2], while two rows give an array of arrays. Revision 1 keeps
  // even a single row nested, as in [["x"]], and gives kinds other than reals, strings and arrays
  // no payload, so the real 4 follows directly after kind 7. In the legacy layout the string
  // counts whether the kind says 0 or 1.
  for (const Case& c : cases) {
    CDS_List l;
    EXPECT_TRUE(l.Read(c.text.text.c_str(), c.legacy)) << c.name;
    EXPECT_EQ(Items(l), c.items) << c.name;
  }
}

TEST_F(TextTest, KeysOfAnOldRevisionNeverRaiseErrors) {
  // A null key would raise the number conversion's error when hashed.
  CDS_Map m;
  // Kind 12 has no payload in revision 1, so the next field is already the kind of the value. The
  // key becomes undefined, which can be hashed without an error.
  EXPECT_EQ(ErrorOf([&] { EXPECT_TRUE(m.Read(TextHex().I32(401).I32(1).I32(12).I32(0).F64(1).text.c_str())); }), "");
  EXPECT_EQ(Show(m.FindFirst()->key), "undefined");
}

TEST_F(TextTest, VersionsOutsideTheRange) {
  // One above 303, the revision that lists write.
  const std::string text = TextHex().I32(304).I32(0).text;
  CDS_List l;
  l.Add(V(1));
  // The revision is checked before the list is cleared; a map does it the other way round, as
  // shown below.
  EXPECT_FALSE(l.Read(text.c_str(), false));
  EXPECT_EQ(l.Size(), 1);  // unchanged
  CDS_Map m;
  m.Set(V("k"), V(1), nullptr);
  EXPECT_FALSE(m.Read(TextHex().I32(300).I32(0).text.c_str()));
  EXPECT_EQ(m.Size(), 0);  // a map is always cleared first
  m.Set(V("k"), V(1), nullptr);
  EXPECT_FALSE(m.Read("9"));
  EXPECT_EQ(m.Size(), 0);
  CDS_Stack s;
  CDS_Queue q;
  CDS_Priority p;
  CDS_Grid g(1, 1);
  // Nothing at all, no hex digits, and one byte where the revision needs four: none of them yields
  // a revision.
  for (const char* t : {"", "zz", "03"}) {
    EXPECT_FALSE(l.Read(t, false));
    EXPECT_FALSE(s.Read(t, false));
    EXPECT_FALSE(q.Read(t, false));
    EXPECT_FALSE(p.Read(t, false));
    EXPECT_FALSE(g.Read(t, false));
  }
  EXPECT_TRUE(s.Read(TextHex().I32(101).I32(0).text.c_str(), false));
  // A width of 0 means no cells follow, yet the height of 7 is kept.
  EXPECT_TRUE(g.Read(TextHex().I32(602).I32(0).I32(7).text.c_str(), false));
  EXPECT_EQ(g.height, 7);
}

TEST_F(TextTest, LegacyMapText) {
  CDS_Map m;
  // Each entry is a digit, a key and a value. In the digit, 1 marks a string key and 2 a string
  // value; what is not marked is a real, given by its bits with the highest digit first, so
  // 4014000000000000 is 5.
  ASSERT_TRUE(m.Read("1:61:4014000000000000"));
  EXPECT_EQ(m.Size(), 1);
  EXPECT_EQ(Show(m.Find(V("a"))->value), "5");
  // Digit 3 makes both sides strings, 0 both reals, 2 a real key with a string value. Missing low
  // digits of a real count as zeros: 3FF0 is 1 and 4000 is 2.
  ASSERT_TRUE(m.Read("3:6B:76,0:3FF0:4,2:4000:7a7A"));
  EXPECT_EQ(Show(m.Find(V("k"))->value), "\"v\"");
  EXPECT_EQ(Show(m.Find(V(1))->value), "0");  // a lone digit is no pair
  EXPECT_EQ(Show(m.Find(V(2))->value), "\"zz\"");
  // More than 16 digits of a real: the first 16 count.
  ASSERT_TRUE(m.Read("0:3FF00000000000001234:0"));
  EXPECT_EQ(Show(m.FindFirst()->key), "1");
  // Cut short: what was read stays.
  EXPECT_FALSE(m.Read("1:61:4014,1:62"));
  // The first entry is complete, since 4014 is enough for a real; the second has a key but no
  // value and is dropped.
  EXPECT_EQ(m.Size(), 1);
  EXPECT_FALSE(m.Read("1-61"));
  EXPECT_EQ(m.Size(), 0);
}

TEST_F(TextTest, DecompressingABlockHeldInAStream) {
  std::string plain;
  for (int i = 0; i < 5000; ++i) plain += "row " + std::to_string(i) + "\n";
  uLongf packedSize = compressBound(uLong(plain.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the room available and comes back as the length used, so `packed` is
  // longer than its contents from here on.
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size())),
            Z_OK);

  // Returns a new stream that the caller deletes: a length word, the packed block and a known word
  // behind it, with the position back at the start.
  auto holding = [&](int32_t lengthWord) {
    auto* s = new CStream(0);
    s->WriteInt32(lengthWord);
    s->WriteBytes(packed.data(), int32_t(packedSize));
    s->WriteInt32(0x11223344);  // what follows the block
    s->position = 0;
    return s;
  };
  CStream* source = holding(int32_t(packedSize));
  CStream* out = ZDecompressStream(*source);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->position, 0);
  // The size may include spare room behind the data, so the contents are compared only over the
  // plain text's length.
  EXPECT_GE(out->Size(), int64_t(plain.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out->bytes), plain.size()), plain);
  // Reading the trailing word proves that the source stopped exactly at the end of the block.
  EXPECT_EQ(source->ReadInt32(), 0x11223344);
  delete out;
  delete source;

  // A length of 0 inflates the whole block from its first byte, the length word included.
  source = holding(0);
  EXPECT_EQ(ZDecompressStream(*source), nullptr);
  EXPECT_EQ(source->position, source->capacity);
  delete source;

  CStream junk(0);
  junk.WriteInt32(4);
  // The bytes start with 78 56. A zlib header read as a 16-bit number must divide by 31, and
  // 0x7856 = 30806 leaves 23.
  junk.WriteInt32(0x12345678);
  junk.position = 0;
  EXPECT_EQ(ZDecompressStream(junk), nullptr);

  // Inflating in place takes the input in whole pieces of 16,384 bytes: after a block of two
  // pieces' worth (bytes that do not compress) with 40,000 bytes behind it the position is two
  // pieces on; a cut block runs out (-3).
  std::string noise;
  uint32_t x = 1;
  // A generator with a fixed start gives the same bytes in every run. It takes the top byte of the
  // state because the low bits of such a generator repeat quickly.
  for (int i = 0; i < 20000; ++i) noise.push_back(char((x = x * 1103515245u + 12345u) >> 24));
  uLongf noisySize = compressBound(uLong(noise.size()));
  std::vector<uint8_t> noisy(noisySize);
  ASSERT_EQ(compress(noisy.data(), &noisySize, reinterpret_cast<const Bytef*>(noise.data()), uLong(noise.size())),
            Z_OK);
  // The block must reach into a second piece, or the position checked below would be one piece on
  // instead of two.
  ASSERT_GT(noisySize, 16384u);
  CStream held(0);
  held.WriteBytes(noisy.data(), int32_t(noisySize));
  std::vector<uint8_t> after(40000, 0x5A);
  held.WriteBytes(after.data(), int32_t(after.size()));
  held.position = 0;
  CStream inflated(0);
  EXPECT_EQ(held.Inflate(inflated), 0);
  EXPECT_EQ(held.position, 2 * 16384);
  EXPECT_EQ(inflated.position, int64_t(noise.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inflated.bytes), noise.size()), noise);
  CStream cut(0);
  cut.WriteBytes(packed.data(), int32_t(packedSize / 2));
  cut.position = 0;
  CStream partial(0);
  EXPECT_EQ(cut.Inflate(partial), -3);
  EXPECT_EQ(cut.position, cut.capacity);
}

TEST_F(TextTest, StreamReadsStopAtTheEnd) {
  CStream s(0);
  s.WriteInt32(7);
  s.WriteString("abc");
  s.WriteDouble(2.5);
  EXPECT_EQ(TakeText(s.ToHex()), TextHex().I32(7).Str("abc").F64(2.5).text);
  // The second argument picks the origin: 0 is the start, 1 the current position, 2 the end.
  s.Seek(0, 0);
  EXPECT_EQ(s.ReadInt32(), 7);
  char* text = s.ReadString();
  EXPECT_STREQ(text, "abc");
  // ReadString hands over a block that the caller has to free.
  MemoryManager_Free(text);
  EXPECT_EQ(s.ReadDouble(), 2.5);
  s.Seek(-3, 2);
  EXPECT_EQ(s.ReadInt32(), 0);  // three bytes left: nothing read, the position goes to the end
  EXPECT_EQ(s.position, s.capacity);
  EXPECT_EQ(s.ReadInt64(), 0);
  // A target before the start is held at 0, and the resulting position is returned.
  EXPECT_EQ(s.Seek(-100, 1), 0);
  char buf[64];
  // More is asked for than there is; the result is the number of bytes actually delivered.
  EXPECT_EQ(s.ReadBytes(buf, 64), int32_t(s.capacity));
  s.Seek(0, 0);
  // Overwrites the leading 7, so the bytes behind it are now taken as the string.
  s.WriteInt32(0x7FFFFFFF);  // a string length past the data
  s.Seek(0, 0);
  {
    AllocationWatch watch;
    text = s.ReadString();
    EXPECT_LT(AllocationWatch::Largest(), size_t(64 * 1024));
  }
  ASSERT_NE(text, nullptr);
  // The string is cut to the data that exists. Its first bytes are 03 00 00 00, so as C text it
  // ends after one character.
  EXPECT_STREQ(text, "\x03");  // the old string length word that follows
  MemoryManager_Free(text);
  CStream empty(0);
  EXPECT_EQ(empty.ToHex(), nullptr);
}

// A list text with a valid revision replaces the old items even when the read then fails. Values
// read completely before the failure stay, and the one being read is dropped: in "value cut short"
// the third real has four of its eight bytes, which leaves 1 and "b".
TEST_F(TextTest, ListTextsThatLie) {
  struct Case {
    const char* name;
    TextHex text;
    std::vector<std::string> kept;
  } cases[] = {
      {"count past the data", TextHex().I32(303).I32(0x7FFFFFFF), {}},
      {"negative count", TextHex().I32(303).I32(-1).I32(0).F64(1), {}},
      {"string longer than the data", TextHex().I32(303).I32(2).I32(1).I32(0x7FFFFFF0).I32(0), {}},
      {"negative string length", TextHex().I32(303).I32(1).I32(1).I32(-5), {}},
      {"array longer than the data", TextHex().I32(303).I32(1).I32(2).I32(0x10000000).I32(0), {}},
      {"rows longer than the data", TextHex().I32(302).I32(1).I32(2).I32(0x10000000).I32(0), {}},
      {"row longer than the data", TextHex().I32(301).I32(1).I32(2).I32(1).I32(0x10000000), {}},
      {"value cut short", TextHex().I32(303).I32(3).I32(0).F64(1).I32(1).Str("b").I32(0).I32(0), {"1", "\"b\""}},
      {"int64 cut short", TextHex().I32(303).I32(2).I32(7).I32(5).I32(10).I32(1), {"i5"}},
      {"hex stops at a foreign character", TextHex().I32(303).I32(2).I32(7).I32(5), {"i5"}},
  };
  // TextHex writes nothing but hex digits, so the foreign characters are added by hand to the last
  // case. Decoding ends at "zz" and the zeros behind it are never reached, so the second item is
  // missing.
  cases[9].text.text += "zz00000000";
  for (const Case& c : cases) {
    // A new watch for each case, so that the largest request belongs to that case alone.
    AllocationWatch watch;
    CDS_List l;
    l.Add(V("before"));
    EXPECT_FALSE(l.Read(c.text.text.c_str(), false)) << c.name;
    EXPECT_EQ(Items(l), c.kept) << c.name;
    // A count such as 0x7FFFFFFF must be measured against the data left before any memory is asked
    // for.
    EXPECT_LT(AllocationWatch::Largest(), size_t(64 * 1024)) << c.name;
  }
}

TEST_F(TextTest, ArraysNestOnlySoDeep) {
  auto nestedText = [](int depth) {
    TextHex h;
    h.I32(303).I32(1);
    // Each level is kind 2 with a length of 1, eight bytes in all, around a single real in the
    // middle.
    for (int i = 0; i < depth; ++i) h.I32(2).I32(1);
    h.I32(0).F64(1);
    return h.text;
  };
  CDS_List l;
  EXPECT_TRUE(l.Read(nestedText(kDSMaxArrayDepth).c_str(), false));
  EXPECT_EQ(l.Size(), 1);
  // One level too many fails the whole value, not just its innermost part, so the list ends up
  // empty.
  EXPECT_FALSE(l.Read(nestedText(kDSMaxArrayDepth + 1).c_str(), false));
  EXPECT_EQ(l.Size(), 0);
  // The reader has to stop at its limit here; following 100,000 levels by recursion could exhaust
  // the call stack.
  EXPECT_FALSE(l.Read(nestedText(100000).c_str(), false));

  // An array holding itself is written with the nesting cut off, and reads back.
  RValue self;
  RValue_InitArray(self, Array_Create());
  RValue_ArrayStore(&self, 0, V(1));
  // The second element is the array itself, so a writer without a depth limit would never finish.
  RValue_ArrayStore(&self, 1, self);
  CDS_List holder;
  holder.Add(self);
  const std::string text = TakeText(holder.Write());
  EXPECT_TRUE(l.Read(text.c_str(), false));
  EXPECT_EQ(l.Size(), 1);
}

TEST_F(TextTest, OtherKindsTextsThatLie) {
  // Declared first and so destroyed last: the containers below are released while the watch is
  // still in place.
  AllocationWatch watch;
  CDS_Queue q;
  q.Enqueue(V(1));
  // Kind 5 has no payload, so each slot is a single word. The text is taken by value and the
  // extended copy returned.
  auto undefinedSlots = [](TextHex h, int n) {
    for (int i = 0; i < n; ++i) h.I32(5);
    return h;
  };
  // The fields after the revision are tail, head and slot count. In turn: head 6 is past tail 5,
  // tail 11 is past the 10 slots, the head is negative, and the count is beyond the data.
  for (const TextHex& t : {undefinedSlots(TextHex().I32(203).I32(5).I32(6).I32(10), 10),
                       undefinedSlots(TextHex().I32(203).I32(11).I32(0).I32(10), 10),
                       undefinedSlots(TextHex().I32(203).I32(1).I32(-1).I32(1), 1),
                       TextHex().I32(203).I32(0).I32(0).I32(0x7FFFFFFF)}) {
    EXPECT_FALSE(q.Read(t.text.c_str(), false)) << t.text;
    EXPECT_TRUE(q.Empty());
  }
  // Slots read before the data ran out stay; the live range ends with them.
  EXPECT_FALSE(q.Read(TextHex().I32(203).I32(3).I32(1).I32(3).I32(7).I32(1).I32(7).I32(2).I32(7).text.c_str(), false));
  // The text claims tail 3, head 1 and three slots, but the third has only its kind. Two slots
  // remain, so the tail is drawn in from 3 to 2.
  EXPECT_EQ(q.head, 1);
  EXPECT_EQ(q.tail, 2);
  EXPECT_EQ(Show(q.Head()), "i2");

  CDS_Grid g(2, 2);
  g.SetCell(1, 1, V("kept"));
  EXPECT_FALSE(g.Read(TextHex().I32(603).I32(65536).I32(65536).I32(5).text.c_str(), false));
  // 65536 * 65536 is 2^32, which is 0 in 32 bits, so a product of that width would seem to need no
  // cells. The grid is refused before its old cells are touched.
  EXPECT_EQ(g.width, 2);
  EXPECT_EQ(Show(g.Cell(1, 1)), "\"kept\"");

  CDS_Priority p;
  EXPECT_FALSE(p.Read(TextHex().I32(503).I32(0x40000000).text.c_str(), false));
  // Two priorities read, one value: one pair stays.
  EXPECT_FALSE(p.Read(TextHex().I32(503).I32(2).I32(0).F64(1).I32(0).F64(2).I32(1).Str("v").I32(1).text.c_str(), false));
  // Both priorities precede the values, and the second value breaks off after its kind, so the
  // priority 2 has no partner and goes.
  EXPECT_EQ(p.Size(), 1);
  EXPECT_EQ(Show(p.FindMin()), "\"v\"");

  CDS_Stack s;
  EXPECT_FALSE(s.Read(TextHex().I32(103).I32(0x20000000).text.c_str(), false));

  CDS_Map m;
  EXPECT_FALSE(m.Read(TextHex().I32(403).I32(0x10000000).text.c_str()));
  EXPECT_FALSE(m.Read(TextHex().I32(403).I32(2).I32(1).Str("k").I32(0).F64(1).I32(1).Str("j").text.c_str()));
  // The key "j" has no value behind it, so only the pair of "k" is kept.
  EXPECT_EQ(m.Size(), 1);
  EXPECT_LT(AllocationWatch::Largest(), size_t(64 * 1024));
}
}  // namespace
