// The debug overlay's script-built views: debug references (DbgRef, seen by scripts as "dbgref"
// references indexing the reference table), views, sections and the controls bound to
// references, and the fonts queued for the overlay's atlas. This is the overlay's model; drawing
// the controls and writing edited values back belong to the overlay's renderer.
//
// A control goes to the last section of the last view; a "Default" view of 500 x 400 and a
// "Default" section are made when there is none. Every view, section and control made shows the
// overlay with its DebugView window (DebugOverlayFlags). Script-given view and section pointers are looked up before use, so a stale or foreign
// pointer changes nothing. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class CWeakRef;
class TdObjectBase;

constexpr int32_t kDbgNoIndex = int32_t(0x80000000);

struct DbgRef {
  std::string name;
  CWeakRef* owner = nullptr;  // weak: the owner may go; kept alive itself for the run
  int32_t variableId = -1;
  int32_t arrayIndex = kDbgNoIndex;
  int32_t parent = -1;    // the reference this one refines
  int32_t indexRef = -1;  // the reference whose current value is the index
};

enum DbgControlKind {
  DBG_BUTTON,
  DBG_CHECKBOX,
  DBG_COLOUR,
  DBG_DROP_DOWN,
  DBG_DROP_DOWN_SPEC,
  DBG_SLIDER,
  DBG_SLIDER_INT,
  DBG_SPRITE,
  DBG_TEXT,
  DBG_TEXT_INPUT,
  DBG_WATCH,
  DBG_SAME_LINE,
};

struct DbgControl {
  DbgControlKind kind;
  std::string label;  // empty: the reference's name is shown
  int32_t ref = -1;
  int32_t frameRef = -1;  // sprite previews
  double minimum = 0, maximum = 0;
  int32_t width = 0, height = 0;   // buttons
  std::vector<std::string> names;  // drop-downs: shown names and, side by side, the values
  std::vector<std::string> valueTexts;
  std::vector<double> values;  // numbers, or NaN where valueTexts holds a text value
  std::string text;            // a fixed text line, or the drop-down's values and names
  int32_t capacity = 0;        // text inputs: bytes
};

struct DBGSection {
  SW_ENGINE_ALLOC
  std::string name;
  std::vector<DbgControl> controls;
};

struct DBGView {
  SW_ENGINE_ALLOC
  std::string name;
  bool visible = true;
  bool collapsed = false;
  int32_t x = -1, y = -1, width = 500, height = 400;
  std::vector<DBGSection*> sections;
  ~DBGView();
};

// ---- references ----
int32_t DbgRef_Register(const DbgRef& ref);
int32_t DbgRef_Count();
const DbgRef* DbgRef_Get(int32_t slot);
// owner may be null (no owner); -1 without memory for the weak reference to it. What a failed
// bounded run registers, and the views, sections and controls it makes, are taken back.
int32_t DbgRef_Create(const char* name, TdObjectBase* owner, int32_t variableId, int32_t arrayIndex);
int32_t DbgRef_CreateWithIndexRef(const char* name, TdObjectBase* owner, int32_t variableId, int32_t indexRef);
int32_t DbgRef_CreateIndexedByRef(int32_t ref, int32_t indexRef);
int32_t DbgRef_CreateElement(int32_t ref, int32_t arrayIndex);
int32_t DbgRef_CreateMember(int32_t ref, int32_t variableId, int32_t arrayIndex);

// ---- views and sections ----
DBGView* DbgView_Create(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height);
// False when the pointer is no live view.
bool DbgView_Delete(const void* view);
DBGView* DbgView_Current();
const std::vector<DBGView*>& DbgView_All();
DBGSection* DbgView_AddSection(const char* name);
bool DbgSection_Delete(const void* section);
// Adds to the last section of the last view; a reference slot outside the table is ignored (the
// control is not made). False when nothing was added.
bool DbgView_AddControl(const DbgControl& control);
bool DbgView_UserViewsShown();

// ---- fonts ----
struct DbgFontRequest {
  std::vector<uint8_t> bytes;
  int32_t size, range;
};
void DbgFont_QueueGlyphs(const uint8_t* bytes, int32_t length, int32_t size, int32_t range);
const std::vector<DbgFontRequest>& DbgFont_Queued();
// Forgets the queued requests once the overlay has merged them.
void DbgFont_ClearQueue();

// Everything back to the start (no references, views or fonts; the display off).
void DebugViews_Reset();
// How many references, views, sections, controls and font requests the model holds
// (runtime/core/metering/metered_creations.h).
class MeteredTables;
void DebugViews_ReportTables(MeteredTables& tables);
