// The list and map builtins, ds_exists, and the entries other threads and extensions use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "tests/ds/builtin_fixture.h"

namespace {
// Calls the list and map builtins by name, as a script would, and compares results in the text
// form that Show gives. Each kind of structure has its own table and a handle is an index into it,
// so the slot numbers in the expected messages follow from the order in which a test creates
// things. Tests count on their first structure getting slot 0. A nested list or map belongs to its
// holder once its entry is marked, and several tests follow that mark through lookups, clears and
// destroys. The last two tests leave the builtins for the C++ entries that take bare indices and
// for the lock around slot allocation.
class ListMapBuiltinsTest : public DsBuiltinTest {
 protected:
  // Items go in one call at a time, so items[i] ends up at position i. What comes back is the
  // handle, and the list takes the next free slot of the list table.
  static V List(std::vector<V> items) {
    V l = Call("ds_list_create");
    for (V& item : items) Call("ds_list_add", {l, item});
    return l;
  }
  // Reads the list back through the builtins, with one space between items: a list of 1 and 2
  // gives "1 2", and an empty one gives an empty string.
  static std::string Items(const V& list) {
    std::string s;
    const double n = Call("ds_list_size", {list}).v.val;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + Show(Call("ds_list_find_value", {list, i}).v);
    return s;
  }
};

TEST_F(ListMapBuiltinsTest, HandlesAreReusedAndDestroyedIndicesAreRefused) {
  // These take slots 0, 1 and 2. The messages in the table below name slot 1, so another list
  // created before b would change them.
  V a = Call("ds_list_create"), b = Call("ds_list_create"), c = Call("ds_list_create");
  EXPECT_EQ(Index(a), 0);
  EXPECT_EQ(RValue_RefType(a.v), REFTYPE_DS_LIST);
  Call("ds_list_destroy", {a});
  // Has to come before slot 0 is handed out again, since a would then name the new list and this
  // call would destroy it.
  EXPECT_EQ(Call("ds_list_destroy", {a}).v.Kind(), VALUE_UNDEFINED);  // again: silent
  // The freed slot 0 is reused before the table grows to a slot 3.
  EXPECT_EQ(Index(Call("ds_list_create")), 0);
  // Slot 1 stays empty from here on: no list is created after this, and the cases below need it
  // destroyed.
  Call("ds_list_destroy", {b});

  // Every kind's builtins refuse a destroyed slot with the reader's message; destroy never does.
  V m = Call("ds_map_create"), holder = Call("ds_map_create");
  // The stack and the grid each get slot 0 of their own table, as m does among the maps, so three
  // of the kinds report "requested 0".
  V s = Call("ds_stack_create"), g = Call("ds_grid_create", {2, 2});
  Call("ds_map_destroy", {m});
  Call("ds_stack_destroy", {s});
  Call("ds_grid_destroy", {g});
  struct Case {
    const char* builtin;
    std::vector<V> args;
    const char* message;
  };
  // c and holder are alive so that the later argument is the one refused. The plain 1 names b's
  // old slot, as a number serves as an index. In the last row m points to slot 0, which is live
  // among the lists, so the refusal comes from the reference's type and not from the slot.
  const Case cases[] = {
      {"ds_list_size", {b}, "ds_list_size argument 1 invalid reference to (ds_list) - requested 1"},
      {"ds_list_add", {1, 5}, "ds_list_add argument 1 invalid reference to (ds_list) - requested 1"},
      {"ds_list_copy", {c, b}, "ds_list_copy argument 2 invalid reference to (ds_list) - requested 1"},
      {"ds_map_find_value", {m, "k"}, "ds_map_find_value argument 1 invalid reference to (ds_map) - requested 0"},
      {"ds_map_add_map", {holder, "k", m},
       "ds_map_add_map argument 3 invalid reference to (ds_map) - requested 0"},
      {"ds_stack_pop", {s}, "ds_stack_pop argument 1 invalid reference to (ds_stack) - requested 0"},
      {"ds_grid_get", {g, 0, 0}, "ds_grid_get argument 1 invalid reference to (ds_grid) - requested 0"},
      {"ds_list_size", {-1}, "ds_list_size argument 1 invalid reference to (ds_list) - requested -1"},
      {"ds_list_size", {m}, "ds_list_size argument 1 incorrect type (ds_map) expecting a ds_list"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.builtin);
    // Only the start is compared; whatever the error text adds after the message is left open.
    EXPECT_EQ(ErrorOf(k.builtin, k.args).substr(0, strlen(k.message)), k.message);
  }
  EXPECT_EQ(ErrorOf("ds_map_destroy", {m}), "");
  EXPECT_EQ(ErrorOf("ds_grid_destroy", {g}), "");
  // Outside the table a destroy is refused too.
  EXPECT_NE(ErrorOf("ds_stack_destroy", {99}), "");
}

TEST_F(ListMapBuiltinsTest, NegativePositions) {
  V l = List({1, 2});
  // One bad position, three outcomes: ds_list_set prints a line and changes nothing, while
  // ds_list_set_post and ds_list_replace raise errors, each with its own text. The 0 after LIST is
  // the list's index.
  EXPECT_EQ(Printed("ds_list_set", {l, -1, 9}), "LIST 0 index is negative (-1)\n");
  EXPECT_EQ(Items(l), "1 2");
  EXPECT_EQ(ErrorOf("ds_list_set_post", {l, -1, 9}), "DS_LIST index is negative (-1)\n");
  EXPECT_EQ(ErrorOf("ds_list_replace", {l, -1, 9}), "ds_list_replace :: Trying to access an out-of-bounds index [| -1]");
  // The post form returns the value that was there, 2, and the pre form below returns the value
  // just written.
  EXPECT_EQ(Show(Call("ds_list_set_post", {l, 1, 7}).v), "2");
  // The list has two items, so writing position 3 makes it four long, and the skipped position 2
  // reads 0.
  EXPECT_EQ(Show(Call("ds_list_set_pre", {l, 3, 8}).v), "8");
  EXPECT_EQ(Items(l), "1 7 0 8");
}

TEST_F(ListMapBuiltinsTest, MarksStayInsideTheStructures) {
  V inner = Call("ds_map_create");
  // "a" takes position 0, so the map added next is at position 1, where the calls below look for
  // it.
  V l = List({"a"});
  Call("ds_list_add", {l, inner});
  EXPECT_EQ(Show(Call("ds_list_mark_as_map", {l, 1}).v), "kind15");  // the item, unmarked
  // The kind is exactly VALUE_REF: the lookup gives the item without its mark, though the stored
  // one has it, as the next check shows.
  EXPECT_EQ(Call("ds_list_find_value", {l, 1}).v.kind, VALUE_REF);
  EXPECT_EQ(Show(Call("ds_list_is_map", {l, 1}).v), "true");
  EXPECT_EQ(Show(Call("ds_list_is_list", {l, 1}).v), "false");
  // Position 5 does not exist, which gives undefined and not false. Marking a missing position
  // gives -1 instead; 2 is already one past the end.
  EXPECT_EQ(Show(Call("ds_list_is_map", {l, 5}).v), "undefined");
  EXPECT_EQ(Show(Call("ds_list_mark_as_list", {l, 2}).v), "-1");
  // The mark destroys the map with the list.
  Call("ds_list_destroy", {l});
  EXPECT_EQ(Show(Call("ds_exists", {inner, DS_KIND_MAP}).v), "false");

  // Nested adds mark the stored copy only; replace of a map into itself is refused.
  V m = Call("ds_map_create"), list = Call("ds_list_create");
  EXPECT_EQ(Show(Call("ds_map_add_list", {m, "l", list}).v), "1");
  // The key is there already, so nothing is added and the result is 0.
  EXPECT_EQ(Show(Call("ds_map_add_list", {m, "l", list}).v), "0");
  // The caller's own handle must stay unmarked, or it would no longer compare equal to a plain
  // reference.
  EXPECT_EQ(list.v.kind, VALUE_REF);
  EXPECT_EQ(Show(Call("ds_map_is_list", {m, "l"}).v), "true");
  EXPECT_EQ(Show(Call("ds_map_is_map", {m, "absent"}).v), "undefined");
  EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).v.kind, VALUE_REF);
  EXPECT_EQ(Show(Call("ds_map_add_map", {m, "self", m}).v), "1");  // accepted: no same-map test
  EXPECT_EQ(ErrorOf("ds_map_replace_map", {m, "x", m}), "Unable to use same map for replace");
  EXPECT_EQ(ErrorOf("ds_map_replace_map", {m, "x", 40}), "Invalid map index for value");
  EXPECT_EQ(ErrorOf("ds_map_replace_list", {m, "x", -1}), "Invalid list index for value");
  V other = Call("ds_map_create");
  // 0 means that the key was not there before, which also shows that the three refused calls above
  // stored nothing under "x". The same call again finds the key and gives 1.
  EXPECT_EQ(Show(Call("ds_map_replace_map", {m, "x", other}).v), "0");
  EXPECT_EQ(Show(Call("ds_map_replace_map", {m, "x", other}).v), "1");
  EXPECT_EQ(Show(Call("ds_map_is_map", {m, "x"}).v), "true");
}

TEST_F(ListMapBuiltinsTest, MapEntries) {
  V m = Call("ds_map_create");
  EXPECT_EQ(Show(Call("ds_map_add", {m, "k", 1}).v), "1");
  EXPECT_EQ(Show(Call("ds_map_add", {m, "k", 2}).v), "0");
  // Still 1: the second add reported 0 and left the first value in place.
  EXPECT_EQ(Show(Call("ds_map_find_value", {m, "k"}).v), "1");
  // Replacing a missing key returns 0 but stores the value all the same, so the next replace finds
  // it and returns 1.
  EXPECT_EQ(Show(Call("ds_map_replace", {m, "r", 3}).v), "0");
  EXPECT_EQ(Show(Call("ds_map_replace", {m, "r", 4}).v), "1");
  // Returns the value replaced, 1, or undefined when the key is new, as on the next line.
  EXPECT_EQ(Show(Call("ds_map_set_post", {m, "k", 5}).v), "1");
  EXPECT_EQ(Show(Call("ds_map_set_post", {m, "new", 6}).v), "undefined");
  EXPECT_EQ(Show(Call("ds_map_set_pre", {m, "k", 7}).v), "7");
  // The keys are k, r and new. Deleting new below leaves two, the length the key array must have.
  EXPECT_EQ(Show(Call("ds_map_size", {m}).v), "3");
  EXPECT_EQ(ErrorOf("ds_map_set", {m, V::OfKind(VALUE_VEC3), 1}), "Illegal key type for ds_map");
  Call("ds_map_delete", {m, "new"});
  EXPECT_EQ(Show(Call("ds_map_exists", {m, "new"}).v), "0");
  EXPECT_EQ(Show(Call("ds_map_find_value", {m, "new"}).v), "undefined");

  // Walking the keys: first, next, previous, last agree with the array forms.
  V keys = Call("ds_map_keys_to_array", {m});
  ASSERT_EQ(keys.v.Kind(), VALUE_ARRAY);
  ASSERT_EQ(keys.v.pArray->length, 2);
  V first = Call("ds_map_find_first", {m});
  // The walk is compared with the array and not with named keys, so the test assumes nothing about
  // which key comes first. With two keys, the one after the first is also the last.
  EXPECT_EQ(Show(first.v), Show(keys.v.pArray->items[0]));
  EXPECT_EQ(Show(Call("ds_map_find_next", {m, first}).v), Show(keys.v.pArray->items[1]));
  EXPECT_EQ(Show(Call("ds_map_find_last", {m}).v), Show(keys.v.pArray->items[1]));
  EXPECT_EQ(Show(Call("ds_map_find_previous", {m, first}).v), "undefined");
  EXPECT_EQ(Show(Call("ds_map_find_next", {m, "absent"}).v), "undefined");

  // An array given is extended after its own elements; an empty map gives undefined.
  V one = Call("ds_map_create");
  Call("ds_map_add", {one, "k", "v"});
  V arr = Call("ds_map_values_to_array", {Call("ds_map_create")});
  EXPECT_EQ(arr.v.Kind(), VALUE_UNDEFINED);
  V given;
  Objects().createArray(&given.v, 0);
  V x = 1, y = 2;
  Objects().setElement(&given.v, 0, &x.v);
  Objects().setElement(&given.v, 1, &y.v);
  EXPECT_EQ(Show(Call("ds_map_keys_to_array", {one, given}).v), "[1,2,\"k\"]");
  EXPECT_EQ(Show(Call("ds_map_values_to_array", {one}).v), "[\"v\"]");
  EXPECT_EQ(ErrorOf("ds_map_keys_to_array", {one, 3}), "expected array got number\n");
  // The unused third argument of ds_map_read is still read as a number.
  EXPECT_EQ(ErrorOf("ds_map_read", {one, "", "x"}).substr(0, 29), "ds_map_read argument 3 incorr");
}

TEST_F(ListMapBuiltinsTest, ListTextAndOrder) {
  V l = List({3, "b", 1});
  // 3 "b" 1 becomes 9 3 "b" 1, and deleting position 2 then takes out "b". That leaves numbers
  // alone for the sort.
  Call("ds_list_insert", {l, 0, 9});
  Call("ds_list_delete", {l, 2});
  EXPECT_EQ(Items(l), "9 3 1");
  EXPECT_EQ(Show(Call("ds_list_find_index", {l, 1}).v), "2");
  Call("ds_list_sort", {l, 1});
  EXPECT_EQ(Items(l), "1 3 9");
  V text = Call("ds_list_write", {l});
  V copy = Call("ds_list_create");
  Call("ds_list_read", {copy, text});
  EXPECT_EQ(Items(copy), "1 3 9");
  V dup = Call("ds_list_create");
  Call("ds_list_copy", {dup, l});
  // The source is emptied after the copy, so dup shows its items only if it holds its own.
  Call("ds_list_clear", {l});
  EXPECT_EQ(Show(Call("ds_list_empty", {l}).v), "1");
  EXPECT_EQ(Items(dup), "1 3 9");
}

TEST_F(ListMapBuiltinsTest, ExistsChecksTheKindsTable) {
  V l = Call("ds_list_create");
  V m = Call("ds_map_create");
  struct Case {
    V handle;
    int kind;
    bool exists;
  };
  // l and m are both in slot 0 of their tables, so a lookup by index alone would find a list for
  // the map reference too. That row is false only because of the reference's type.
  const Case cases[] = {
      {l, DS_KIND_LIST, true},
      {0, DS_KIND_LIST, true},                           // a plain number is an index
      {V::Ref(0, REFTYPE_DS_MAP), DS_KIND_LIST, false},  // a reference must be of the kind
      {m, DS_KIND_MAP, true},
      {0, 7, false},
      {1, DS_KIND_LIST, false},
      {-1, DS_KIND_MAP, false},
  };
  for (const Case& c : cases) {
    V r = Call("ds_exists", {c.handle, c.kind});
    EXPECT_EQ(r.v.Kind(), VALUE_BOOL);
    EXPECT_EQ(r.v.val != 0, c.exists) << Show(c.handle.v) << " kind " << c.kind;
  }
}

TEST_F(ListMapBuiltinsTest, EntriesForOtherAreas) {
  const int32_t list = DSList_CreateIndex();
  const int32_t map = DSMap_CreateWithEntries(0);
  EXPECT_TRUE(DSMap_AddStringLocked(map, "s", "text"));
  // The key s is taken, so the real is refused and the text stays, as the lookup below shows.
  EXPECT_FALSE(DSMap_AddRealLocked(map, "s", 1));
  EXPECT_TRUE(DSMap_AddInt64Locked(map, "big", int64_t(1) << 40));
  EXPECT_FALSE(DSMap_AddRealLocked(map + 5, "x", 1));  // no map there
  V m = V::Ref(map, REFTYPE_DS_MAP);
  EXPECT_EQ(Show(Call("ds_map_find_value", {m, "s"}).v), "\"text\"");
  // 2^40 written out; the l in front is how Show marks an int64.
  EXPECT_EQ(Show(Call("ds_map_find_value", {m, "big"}).v), "l1099511627776");

  DSMap_AddList(map, "l", list);
  EXPECT_EQ(Show(Call("ds_map_is_list", {m, "l"}).v), "true");
  const int32_t inner = DSMap_CreateWithEntries(0);
  DSList_AddMapLocked(list, inner);
  DSList_AddInt64(list, -3);
  // The entries return bare indices, so the reference is built by hand for the builtins. Position
  // 0 holds the map and position 1 the -3.
  V l = V::Ref(list, REFTYPE_DS_LIST);
  EXPECT_EQ(Show(Call("ds_list_is_map", {l, 0}).v), "true");
  EXPECT_EQ(Show(Call("ds_list_find_value", {l, 1}).v), "l-3");
  // A missing list raises an error here, where DSMap_AddRealLocked above just returned false for a
  // missing map.
  EXPECT_EQ(ErrorOf([&] { DSList_AddInt64(list + 9, 1); }).substr(0, 7), "Unknown");

  int32_t last = 0, slots = 0;
  // map and inner are counted, and the list is not. inner was created second and is reported as
  // the last.
  EXPECT_EQ(DS_CountMaps(&last, &slots), 2);
  EXPECT_EQ(last, inner);
  DSList_ClearLocked(list);  // the marked map goes with the clear
  EXPECT_EQ(DS_CountMaps(&last, &slots), 1);
  EXPECT_EQ(DSList_Get(list), DS_Find(DS_KIND_LIST, list));
  EXPECT_EQ(ErrorOf([&] { DSList_Get(list + 1); }), "Data structure with index does not exist.");
  DSMap_ClearLocked(map);
  EXPECT_EQ(Show(Call("ds_map_size", {m}).v), "0");
}

// Other threads grow the list and map tables while holding DsMutex, so taking a slot must wait
// for the lock.
TEST_F(ListMapBuiltinsTest, TakingASlotWaitsForTheLock) {
  // Both allocators go through the same steps. The threads capture this turn's variables by
  // reference, which holds because they are joined before the turn ends.
  for (auto alloc : {DSList_AllocIndex, DSMap_AllocIndex}) {
    std::atomic<bool> locked{false}, release{false}, taken{false};
    std::thread holder([&] {
      DS_Lock();
      locked = true;
      while (!release) std::this_thread::yield();
      DS_Unlock();
    });
    while (!locked) std::this_thread::yield();
    std::thread taker([&] {
      alloc();
      taken = true;
    });
    // Gives the taker time to run into the lock. A taker that starts late cannot make the next
    // check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Must not be an ASSERT: returning here would destroy threads that are not yet joined, which
    // ends the whole program.
    EXPECT_FALSE(taken);
    // Set before the joins: the holder spins until it sees this, and the taker cannot finish until
    // the holder unlocks.
    release = true;
    holder.join();
    taker.join();
    EXPECT_TRUE(taken);
  }
}
}  // namespace
