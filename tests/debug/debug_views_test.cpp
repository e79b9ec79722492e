// The debug-view builtins over the overlay's model: views, sections and where controls land,
// references made by ref_create, function buttons, drop-downs, slider bounds, font requests, and
// the messages of bad arguments.
#include "runtime/debug/debug_views.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/code/object_model.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_view_builtins.h"
#include "runtime/debug/overlay/debug_controls.h"
#include "runtime/files/save_area.h"
#include "tests/graphics/builtin_calls.h"
#include "tests/support/meter_scope.h"
#include "tests/support/object_world.h"

namespace {

// Calls the debug-view builtins by name and checks the views, sections, controls and references
// they leave behind. A test usually makes a reference with ref_create, wraps its number as an
// argument of type REFTYPE_DBGREF and passes it to a dbg_ builtin. It then reads the outcome
// through DbgView_Current, DbgView_All or DbgRef_Get. That state is reached through free functions
// rather than held by the fixture, so the fixture resets it before and after each test. The empty
// routine below is the body of the function object given to buttons.
void NoRoutine(RValue&, CInstance*, CInstance*, int, RValue*) {}

class DebugViewsTest : public ObjectWorld {
 protected:
  // The builtin table is cleared after the base set-up and before registering, so the names a test
  // calls resolve to what DebugView_RegisterBuiltins adds.
  void SetUp() override {
    ObjectWorld::SetUp();
    DebugViews_Reset();
    BuiltinFunction_Clear();
    DebugView_RegisterBuiltins();
  }
  // Runs in the reverse order of SetUp: views and references go while the objects they point at
  // still have their world.
  void TearDown() override {
    DebugViews_Reset();
    BuiltinFunction_Clear();
    ObjectWorld::TearDown();
  }
  static Arg Obj(TdObjectBase* o) {
    Arg a(0.0);
    a.v.ConstructFromObject(o);
    return a;
  }
  // Sets payload and kind by hand, so a test can pass an address that was never a view or section.
  static Arg Ptr(void* p) {
    Arg a(0.0);
    a.v.ptr = p;
    a.v.kind = VALUE_PTR;
    return a;
  }
  // A new reference to member `name` of a fresh struct.
  int32_t StructRef(const char* name) {
    TdObjectBase* s = NewStruct();
    // References are weak, so without this a collection could clear the owner while the test still
    // uses the reference.
    GC_KeepAlive(s);
    Result r;
    CallInto(r, "ref_create", {Obj(s), name});
    EXPECT_EQ(r.v.Kind(), VALUE_REF);
    // The low 32 bits hold the reference's number, which DbgRef_Get and Arg::Ref take.
    return int32_t(r.v.v64 & 0xFFFFFFFF);
  }
  // Needs a current view whose last section has a control; back() on an empty list is undefined.
  // The result points into that section's list, so read it before adding another control.
  static const DbgControl& LastControl() {
    DBGView* v = DbgView_Current();
    return v->sections.back()->controls.back();
  }
};

TEST_F(DebugViewsTest, ControlsLandInTheCurrentViewOrSection) {
  const int32_t ref = StructRef("hp");
  EXPECT_FALSE(DbgView_UserViewsShown());
  CallReal("dbg_checkbox", {Arg::Ref(ref, REFTYPE_DBGREF)});
  ASSERT_EQ(DbgView_All().size(), 1u) << "a default view is made";
  EXPECT_EQ(DbgView_All()[0]->name, "Default");
  EXPECT_EQ(DbgView_All()[0]->width, 500);
  EXPECT_TRUE(DbgView_UserViewsShown());

  Result view;
  CallInto(view, "dbg_view", {"Tuning", 1, 10, 20});
  ASSERT_EQ(view.v.Kind(), VALUE_PTR);
  EXPECT_EQ(view.v.ptr, DbgView_Current());
  EXPECT_EQ(DbgView_Current()->x, 10);
  // The call gave a position but no height, so 400 is the default.
  EXPECT_EQ(DbgView_Current()->height, 400);
  CallReal("dbg_watch", {Arg::Ref(ref, REFTYPE_DBGREF), "Health"});
  ASSERT_EQ(DbgView_Current()->sections.size(), 1u) << "a default section is made";
  EXPECT_EQ(DbgView_Current()->sections[0]->name, "Default");
  EXPECT_EQ(DbgView_Current()->sections[0]->controls.size(), 1u);
  Result section;
  CallInto(section, "dbg_section", {"Player"});
  CallReal("dbg_same_line");
  CallReal("dbg_text_input", {Arg::Ref(ref, REFTYPE_DBGREF)});
  ASSERT_EQ(DbgView_Current()->sections.size(), 2u);
  // dbg_same_line is stored as a control of its own, so with the text input the section holds two.
  EXPECT_EQ(DbgView_Current()->sections[1]->controls.size(), 2u);
  EXPECT_EQ(LastControl().capacity, 1024);
  EXPECT_EQ(LastControl().label, "") << "no label: the reference's name is shown";

  // Deletes take only live pointers; anything else changes nothing.
  int local = 0;
  CallReal("dbg_section_delete", {Ptr(&local)});
  CallReal("dbg_view_delete", {Ptr(&local)});
  CallReal("dbg_view_delete", {7});
  EXPECT_EQ(DbgView_All().size(), 2u);
  CallReal("dbg_section_delete", {Ptr(section.v.ptr)});
  // "Player" went; the section left is the default one that dbg_watch caused.
  EXPECT_EQ(DbgView_Current()->sections.size(), 1u);
  CallReal("dbg_view_delete", {Ptr(view.v.ptr)});
  ASSERT_EQ(DbgView_All().size(), 1u);
  CallReal("dbg_view_delete", {Ptr(view.v.ptr)});  // twice: already gone
  EXPECT_EQ(DbgView_All().size(), 1u);
}

// What a failed bounded run (a debugger's watch) made in the views is taken back: its views,
// sections, controls and references, newest first; what was there before stays, and what the
// run deleted stays deleted.
TEST_F(DebugViewsTest, AFailedBoundedRunTakesBackWhatItMadeInTheViews) {
  const int32_t before = StructRef("hp");
  CallReal("dbg_checkbox", {Arg::Ref(before, REFTYPE_DBGREF)});
  Result gone;
  CallInto(gone, "dbg_section", {"Old"});
  {
    MeterScope meter;
    // Only what is made after this mark is undone. The checkbox, its default view and the section
    // "Old" come before it and are out of the undo's reach.
    const size_t mark = Metered_Mark();
    const int32_t made = StructRef("mp");
    // Lands in "Old", the newest section, and goes with it on the next line. The undo thus meets a
    // control whose section no longer exists.
    CallReal("dbg_watch", {Arg::Ref(before, REFTYPE_DBGREF)});
    CallReal("dbg_section_delete", {Ptr(gone.v.ptr)});
    Result view;
    CallInto(view, "dbg_view", {"Watch's", 1});
    CallReal("dbg_slider", {Arg::Ref(made, REFTYPE_DBGREF), 0, 10});
    Metered_Undo(mark);
  }
  // Numbers count from 0, so with `before` as the last one left the count is before + 1; the
  // reference to "mp" is gone.
  EXPECT_EQ(DbgRef_Count(), before + 1);
  ASSERT_EQ(DbgView_All().size(), 1u);
  ASSERT_EQ(DbgView_All()[0]->sections.size(), 1u) << "the deleted section stays deleted";
  EXPECT_EQ(DbgView_All()[0]->sections[0]->controls.size(), 1u);
  // Making the run's view had made it current; undoing it must hand that role back to the older
  // view, not leave a dangling pointer.
  EXPECT_EQ(DbgView_Current(), DbgView_All()[0]);
}

TEST_F(DebugViewsTest, RefCreateForms) {
  TdObjectBase* s = NewStruct();
  GC_KeepAlive(s);
  Result base;
  CallInto(base, "ref_create", {Obj(s), "items", 2});
  ASSERT_EQ(base.v.Kind(), VALUE_REF);
  const int32_t b = int32_t(base.v.v64 & 0xFFFFFFFF);
  const DbgRef* r = DbgRef_Get(b);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "items");
  EXPECT_EQ(r->variableId, Variable_GetOrAddId("items"));
  EXPECT_EQ(r->arrayIndex, 2);
  EXPECT_EQ(r->owner->target, s);

  const Arg ref = Arg::Ref(b, REFTYPE_DBGREF);
  // Each row gives the arguments and the fields expected in the new reference, where -1 stands for
  // no variable or no index reference. A row records only its own step and reaches the rest
  // through its parent: for {ref, 4} the name "items" and index 2 stay in b, and the new reference
  // holds just 4.
  const struct {
    std::vector<Arg> args;
    int32_t variableId, arrayIndex, indexRef;
  } cases[] = {
      {{ref}, -1, kDbgNoIndex, -1},                                   // the same value again
      {{ref, 4}, -1, 4, -1},                                          // an element
      {{ref, 4, -1}, -1, kDbgNoIndex, -1},                            // a negative third: no index
      {{ref, "name"}, Variable_GetOrAddId("name"), kDbgNoIndex, -1},  // a member
      {{ref, ref}, -1, kDbgNoIndex, b},                               // indexed by a reference's value
  };
  for (const auto& c : cases) {
    Result out;
    CallInto(out, "ref_create", c.args);
    ASSERT_EQ(out.v.Kind(), VALUE_REF);
    const DbgRef* made = DbgRef_Get(int32_t(out.v.v64 & 0xFFFFFFFF));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent, b);
    EXPECT_EQ(made->variableId, c.variableId);
    EXPECT_EQ(made->arrayIndex, c.arrayIndex);
    EXPECT_EQ(made->indexRef, c.indexRef);
  }

  EXPECT_EQ(CallError("ref_create", {123456, "x"}), "Unable to create a ref");
  EXPECT_EQ(CallError("ref_create", {Arg::Ref(0, REFTYPE_DS_MAP), "x"}),
            std::string("argument 0 invalid handle, expecting dbgref got ") + RefType_Name(REFTYPE_DS_MAP));
  EXPECT_EQ(CallError("ref_create", {Obj(s), "x", Arg::Ref(1, REFTYPE_BUFFER)}),
            std::string("argument 1 invalid handle, expecting dbgref got ") + RefType_Name(REFTYPE_BUFFER));
  // Valid numbers end at count - 1, so count + 3 names no reference.
  const int32_t count = DbgRef_Count();
  EXPECT_NE(CallError("dbg_watch", {Arg::Ref(count + 3, REFTYPE_DBGREF)}), "") << "the reader's invalid reference";
  EXPECT_TRUE(DbgView_All().empty()) << "no control for a bad reference";
}

// A reference is weak: once its owner is collected it names nothing and reads nothing.
TEST_F(DebugViewsTest, AReferenceWhoseOwnerWentNamesNothing) {
  Result made;
  CallInto(made, "ref_create", {Obj(NewStruct()), "hp"});  // nothing else holds the struct
  ASSERT_EQ(made.v.Kind(), VALUE_REF);
  const int32_t ref = int32_t(made.v.v64 & 0xFFFFFFFF);
  // Checked before collecting, so that the null seen afterwards is known to come from the
  // collection.
  ASSERT_NE(DbgRef_Get(ref)->owner->target, nullptr);
  GC_Collect();
  EXPECT_EQ(DbgRef_Get(ref)->owner->target, nullptr) << "the reference kept its freed owner's address";
  RValue read;
  // Gives the value a defined state, so FreeIfOwning can run on it even though the read fails.
  read.ConstructUnset();
  EXPECT_FALSE(DbgRef_Read(ref, &read));
  RValue::FreeIfOwning(read);
}

TEST_F(DebugViewsTest, FunctionButtonsGetGlobalsOfTheirOwn) {
  TdObjectBase* fn = Function_CreateNative(NoRoutine, 0, false);
  GC_KeepAlive(fn);
  // The button gets the function itself, not a reference; the builtin stores it in a new global
  // and makes the reference to that.
  CallReal("dbg_button", {"Go", Obj(fn)});
  CallReal("dbg_button", {"Again", Obj(fn), 80, 20, 99});
  ASSERT_NE(DbgView_Current(), nullptr);
  DBGSection* v = DbgView_Current()->sections.back();
  ASSERT_EQ(v->controls.size(), 2u);
  int first = -1, second = -1;
  ASSERT_EQ(sscanf(DbgRef_Get(v->controls[0].ref)->name.c_str(), "@@DbgRef%d@@", &first), 1);
  ASSERT_EQ(sscanf(DbgRef_Get(v->controls[1].ref)->name.c_str(), "@@DbgRef%d@@", &second), 1);
  // The numbers are compared with each other and not with fixed values: only their succession
  // matters.
  EXPECT_EQ(second, first + 1);
  // The first button gave no size, so 150 is the default width; the second gave 80 and 20.
  EXPECT_EQ(v->controls[0].width, 150);
  EXPECT_EQ(v->controls[1].height, 20);
  RValue stored;
  stored.ConstructUnset();
  ASSERT_TRUE(Objects().getMember(global, DbgRef_Get(v->controls[1].ref)->name.c_str(), &stored));
  EXPECT_EQ(stored.Kind(), VALUE_OBJECT);
  RValue::FreeIfOwning(stored);

  // A struct is an object but not callable, which raises an error. A string raises none, yet the
  // count below shows that it makes no button either.
  EXPECT_EQ(CallError("dbg_button", {"Bad", Obj(NewStruct())}), "argument 1 needs to be function");
  EXPECT_EQ(CallError("dbg_button", {"Nothing", "text"}), "");
  EXPECT_EQ(v->controls.size(), 2u);

  // A button a failed bounded run made goes with its global, and its number is had again.
  char taken[32];
  snprintf(taken, sizeof taken, "@@DbgRef%d@@", second + 1);
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    CallReal("dbg_button", {"Watch's", Obj(fn)});
    Metered_Undo(mark);
  }
  EXPECT_EQ(v->controls.size(), 2u);
  EXPECT_FALSE(Objects().getMember(global, taken, &stored));
  CallReal("dbg_button", {"Next", Obj(fn)});
  // Getting the very name predicted above shows that the undo gave the number back, and that the
  // two rejected calls used none up.
  EXPECT_EQ(DbgRef_Get(v->controls.back().ref)->name, taken);
}

TEST_F(DebugViewsTest, DropDownsAndSliders) {
  const Arg ref = Arg::Ref(StructRef("mode"), REFTYPE_DBGREF);
  CallReal("dbg_drop_down", {ref, Arg::Reals({1, 2, 3})});
  // With one array the values also serve as names, and whole numbers are written without decimals.
  EXPECT_EQ(LastControl().names, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(LastControl().values, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(LastControl().label, "");
  CallReal("dbg_drop_down", {ref, Arg::Reals({5, 6, 7}), Arg::Reals({8, 9}), "Mode"});
  EXPECT_EQ(LastControl().names, (std::vector<std::string>{"8", "9"})) << "fewer names keep as many entries";
  EXPECT_EQ(LastControl().label, "Mode");
  // A string in second place selects the other form: the text is kept as given, and the third
  // argument is the label rather than a list of names.
  CallReal("dbg_drop_down", {ref, "Off:0,On:1", "Switch"});
  EXPECT_EQ(LastControl().kind, DBG_DROP_DOWN_SPEC);
  EXPECT_EQ(LastControl().text, "Off:0,On:1");
  EXPECT_EQ(LastControl().label, "Switch");

  CallReal("dbg_slider", {ref});
  EXPECT_GT(LastControl().minimum, 0.0) << "the default minimum allows no negative values";
  // The largest finite double.
  EXPECT_EQ(LastControl().maximum, 1.7976931348623157e308);
  CallReal("dbg_slider_int", {ref, -3.7});
  // The bound is cut towards zero: -3.7 becomes -3, where rounding down would give -4.
  EXPECT_EQ(LastControl().minimum, -3);
  EXPECT_EQ(LastControl().maximum, 2147483647.0);
  CallReal("dbg_text", {"plain words"});
  EXPECT_EQ(LastControl().text, "plain words");
}

TEST_F(DebugViewsTest, FontGlyphsComeFromTheSaveArea) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sw_dbg_fonts";
  std::filesystem::create_directories(dir);
  LoadSave_SetSaveDirectory((dir.string() + "/").c_str());
  FILE* f = fopen((dir / "tiny.ttf").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("not really a font", f);
  // Closing writes out the buffered text, so the builtin finds the whole file.
  fclose(f);
  CallReal("dbg_add_font_glyphs", {"missing.ttf"});
  EXPECT_TRUE(DbgFont_Queued().empty());
  CallReal("dbg_add_font_glyphs", {"tiny.ttf", 12});
  ASSERT_EQ(DbgFont_Queued().size(), 1u);
  // The bytes are queued as read, without a check that they form a font, so plain text is enough
  // here.
  EXPECT_EQ(DbgFont_Queued()[0].bytes.size(), strlen("not really a font"));
  EXPECT_EQ(DbgFont_Queued()[0].size, 12);
  // No range was passed, and -1 records that.
  EXPECT_EQ(DbgFont_Queued()[0].range, -1);
  // The save directory is a process-wide setting, so it is reset before the folder it names is
  // removed.
  LoadSave_SetSaveDirectory("");
  std::filesystem::remove_all(dir);
}

}  // namespace
