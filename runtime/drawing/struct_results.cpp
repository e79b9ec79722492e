/*
 * Builds the members of result structs: the number, bool and text setters wrap their input in an
 * RValue and hand it to StructResult_SetValue, which drops it when the struct is null.
 */
#include "runtime/drawing/struct_results.h"

#include "runtime/core/objects/object_services.h"

void StructResult_SetValue(TdObjectBase* obj, const char* name, const RValue& value) {
  if (obj) Objects().setMember(obj, name, &value, 0);
}
void StructResult_SetNumber(TdObjectBase* obj, const char* name, double v) {
  RValue value;
  value.ConstructFromDouble(v);
  StructResult_SetValue(obj, name, value);
}
void StructResult_SetBool(TdObjectBase* obj, const char* name, bool v) {
  RValue value;
  value.ConstructFromBool(v);
  StructResult_SetValue(obj, name, value);
}
void StructResult_SetText(TdObjectBase* obj, const char* name, const char* text) {
  if (!obj) return;
  RValue value;
  value.ConstructUndefined();
  RValue::InitString(value, text ? text : "");
  StructResult_SetValue(obj, name, value);
  // The struct has its own copy of the text by now, so this local one is released.
  RValue::FreeIfOwning(value);
}
TdObjectBase* StructResult_AddStruct(TdObjectBase* obj, const char* name) {
  if (!obj) return nullptr;
  RValue value;
  value.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&value);
  if (s) StructResult_SetValue(obj, name, value);
  // Drops only the local hold; obj's member still keeps the struct.
  RValue::FreeIfOwning(value);
  return s;
}
