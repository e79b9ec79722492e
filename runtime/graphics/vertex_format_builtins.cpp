// vertex_format_begin / add_* / end / delete / get_info. A failed builtin reports a runtime error
// and leaves the format being built as it was.
#include "runtime/graphics/vertex_format_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/graphics/vertex_format.h"

namespace {

// The fixed adders and the custom one share this: the names in the messages are the routines'
// own, so the aliases report under the names vertex_format_add_colour and _textcoord.
void Add(const char* name, int32_t type, int32_t usage) {
  // Both refusals are tested here although VertexFormat_Add makes them too: it answers with a bare
  // false, and the script needs to be told which one applied. Past these tests its result can be
  // ignored.
  if (!VertexFormat_Building()) {
    Error_Report("%s(): haven't started a new format.", name);
    return;
  }
  if (VertexFormat_NextBit() == 0) {
    Error_Report("%s(): Too many elements", name);
    return;
  }
  VertexFormat_Add(type, usage);
}

void F_Begin(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  // The result is -1 even when the format starts; the script gets an id from vertex_format_end.
  r.SetReal(-1);
  if (argc != 0) {
    Error_Report("vertex_format_begin(): Illegal argument count");
    return;
  }
  if (!VertexFormat_BeginNew())
    Error_Report("vertex_format_begin(): Can't start a new format, still creating another one.");
}

void F_AddPosition(RValue&, CInstance*, CInstance*, int, RValue*) {
  Add("vertex_format_add_position", VF_TYPE_FLOAT2, VF_USAGE_POSITION);
}
void F_AddPosition3D(RValue&, CInstance*, CInstance*, int, RValue*) {
  Add("vertex_format_add_position_3d", VF_TYPE_FLOAT3, VF_USAGE_POSITION);
}
void F_AddColour(RValue&, CInstance*, CInstance*, int, RValue*) {
  Add("vertex_format_add_colour", VF_TYPE_COLOUR, VF_USAGE_COLOUR);
}
void F_AddNormal(RValue&, CInstance*, CInstance*, int, RValue*) {
  Add("vertex_format_add_normal", VF_TYPE_FLOAT3, VF_USAGE_NORMAL);
}
void F_AddTexcoord(RValue&, CInstance*, CInstance*, int, RValue*) {
  Add("vertex_format_add_textcoord", VF_TYPE_FLOAT2, VF_USAGE_TEXCOORD);
}

void F_AddCustom(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int32_t type = TdGI32(args, 0);
  int32_t usage = TdGI32(args, 1);
  // The type is tested first, so a call with both arguments wrong reports the type. A type outside
  // this range would add an element of 0 bytes, and the next element would share its offset.
  if (type < 1 || type > 6) {
    Error_Report("vertex_format_add_custom(): illegal types");
    return;
  }
  // The usage later serves as a shift count in usageSet and as an index into the semantic names.
  if (usage < 1 || usage > 14) {
    Error_Report("vertex_format_add_custom(): illegal usage");
    return;
  }
  // Blend weights and indices travel as texture coordinates.
  if (usage == VF_USAGE_BLENDWEIGHT || usage == VF_USAGE_BLENDINDICES) usage = VF_USAGE_TEXCOORD;
  // The format sees only the changed usage, so vertex_format_get_info reports 4 for blend data,
  // and semantic indices count it with the other texture coordinates: one texcoord, then weights,
  // then indices become TEXCOORD 0, 1 and 2.
  Add("vertex_format_add_custom", type, usage);
}

void F_End(RValue& r, CInstance*, CInstance*, int, RValue*) {
  int32_t id = VertexFormat_EndNew();
  if (id < 0) {
    Error_Report("vertex_format_end(): Can't end format, you haven't started one yet.");
    return;
  }
  // Whatever the result still owns is released before the reference is constructed over it.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(id, REFTYPE_VERTEX_FORMAT);
  r.flags = 0;
}

void F_Delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The result is dropped, so deleting an unknown id passes without an error.
  VertexFormat_Delete(TdGU32(args, 0));
}

// Stores a number as a real, also for the format's integer fields. The local value holds a plain
// double, so there is nothing to release afterwards.
void SetReal(const ObjectServices& o, TdObjectBase* obj, const char* name, double v) {
  RValue value;
  value.ConstructFromDouble(v);
  o.setMember(obj, name, &value, 0);
}

void F_GetInfo(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  VertexFormat* f = VertexFormat_Find(Arg_GetRef(args, 0, REFTYPE_VERTEX_FORMAT, false));
  // An unknown id reports nothing and leaves the result as the caller set it.
  if (!f) return;
  const ObjectServices& o = Objects();
  TdObjectBase* info = o.createStruct(&r);
  // Keeps the struct rooted while the array and the element structs are created, any of which may
  // allocate.
  GCRootScope root(info);
  SetReal(o, info, "stride", f->stride);
  SetReal(o, info, "num_elements", f->numElements);
  RValue list;
  list.ConstructUndefined();
  o.createArray(&list, f->numElements);
  // The array is attached before it is filled, so this relies on the member and list referring to
  // the same array when the loop writes through list.
  o.setMember(info, "elements", &list, 0);
  for (int32_t i = 0; i < f->numElements; ++i) {
    const VertexElement& e = f->elements[i];
    RValue element;
    element.ConstructUndefined();
    TdObjectBase* s = o.createStruct(&element);
    {
      GCRootScope elementRoot(s);
      SetReal(o, s, "usage", e.usage);
      SetReal(o, s, "type", e.type);
      // The size is not stored in the element but worked out from its type: type 3 gives 12.
      SetReal(o, s, "size", VertexElement_Size(e.type));
      SetReal(o, s, "offset", e.offset);
    }
    o.setElement(&list, i, &element);
    // The local reference is given up in each pass, once the array has received the struct.
    RValue::FreeIfOwning(element);
  }
  RValue::FreeIfOwning(list);
}

// The last number matches the arguments each routine reads: two for the custom adder, one for
// delete and get_info, none for the others. The two spellings of colour and of texcoord share one
// routine each.
const BuiltinFunctionEntry kVertexFormatBuiltins[] = {
    {"vertex_format_begin", F_Begin, 0},
    {"vertex_format_add_position", F_AddPosition, 0},
    {"vertex_format_add_position_3d", F_AddPosition3D, 0},
    {"vertex_format_add_colour", F_AddColour, 0},
    {"vertex_format_add_color", F_AddColour, 0},
    {"vertex_format_add_normal", F_AddNormal, 0},
    {"vertex_format_add_textcoord", F_AddTexcoord, 0},
    {"vertex_format_add_texcoord", F_AddTexcoord, 0},
    {"vertex_format_add_custom", F_AddCustom, 2},
    {"vertex_format_end", F_End, 0},
    {"vertex_format_delete", F_Delete, 1},
    {"vertex_format_get_info", F_GetInfo, 1},
};

}  // namespace

void VertexFormat_RegisterBuiltins() { BuiltinFunction_RegisterTable(kVertexFormatBuiltins); }
