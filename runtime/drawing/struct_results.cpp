#include "runtime/drawing/struct_results.h"

#include "runtime/core/objects/object_services.h"

void StructResult_SetNumber(TdObjectBase* obj, const char* name, double v) {
  RValue value;
  value.ConstructFromDouble(v);
  Objects().setMember(obj, name, &value, 0);
}
void StructResult_SetBool(TdObjectBase* obj, const char* name, bool v) {
  RValue value;
  value.ConstructFromBool(v);
  Objects().setMember(obj, name, &value, 0);
}
void StructResult_SetText(TdObjectBase* obj, const char* name, const char* text) {
  RValue value;
  value.ConstructUndefined();
  RValue::InitString(value, text ? text : "");
  Objects().setMember(obj, name, &value, 0);
  RValue::FreeIfOwning(value);
}
void StructResult_SetValue(TdObjectBase* obj, const char* name, const RValue& value) {
  Objects().setMember(obj, name, &value, 0);
}
TdObjectBase* StructResult_AddStruct(TdObjectBase* obj, const char* name) {
  RValue value;
  value.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&value);
  Objects().setMember(obj, name, &value, 0);
  RValue::FreeIfOwning(value);
  return s;
}
