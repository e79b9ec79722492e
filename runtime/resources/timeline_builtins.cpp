// The timeline builtins: a timeline is read as a timeline reference or index against the
// registry's slots (an empty slot passes the range test and finds nothing).
#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/language/type_builtins.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/resources/resource_internal.h"

using namespace res;

namespace {

int32_t TimelineIndex(RValue* args, int i) {
  return AssetArg(args, i, REFTYPE_TIMELINE, Read::Full, TimeLine_GetCount());
}

}  // namespace

RES_FN(F_TimelineExists) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  Real(result, TimeLine_Exists(AssetArg(args, 0, REFTYPE_TIMELINE, Read::Quiet, 0)) ? 1 : 0);
}
RES_FN(F_TimelineGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  Text(result, TimeLine_GetName(AssetArg(args, 0, REFTYPE_TIMELINE, Read::TypeOnly, 0)));
}
RES_FN(F_TimelineAdd) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 0)) return;
  const int32_t index = TimeLine_Add();
  // A failed bounded run (a debugger's watch) takes back what it made.
  if (index >= 0)
    Metered_NoteCreated([](int64_t made) { TimeLine_Delete(int32_t(made)); }, index, MeteredName::Ref(REFTYPE_TIMELINE, index));
  Ref(result, index, REFTYPE_TIMELINE);
}
RES_FN(F_TimelineDelete) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  const int32_t index = TimelineIndex(args, 0);
  if (!TimeLine_Exists(index)) {
    Error_Report("Trying to delete non-existing timeline.");
    return;
  }
  Real(result, TimeLine_Delete(index) ? 1 : 0);
}
RES_FN(F_TimelineClear) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  if (CTimeLine* t = TimeLine_Get(TimelineIndex(args, 0))) t->Clear();
}
RES_FN(F_TimelineMomentClear) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  if (CTimeLine* t = TimeLine_Get(TimelineIndex(args, 0))) t->ClearMoment(TdGI32(args, 1));
}
// The script is taken as a code index: a method value gives its routine's index, anything else
// is read as a number. A step that already has a moment gets the script as its action.
RES_FN(F_TimelineMomentAddScript) {
  RES_UNUSED;
  if (!Count(argc, 3)) return;
  CTimeLine* t = TimeLine_Get(TimelineIndex(args, 0));
  if (!t) return;
  const int32_t step = TdGI32(args, 1);
  const int32_t script = Object_IsMethodValue(args[2]) ? Method_GetIndex(args[2]) : TdGI32(args, 2);
  if (t->FindMoment(step) < 0) t->AddMoment(step, script);
  else t->SetMomentScript(step, script);
}
RES_FN(F_TimelineSize) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CTimeLine* t = TimeLine_Get(TimelineIndex(args, 0))) Real(result, t->GetCount());
}
RES_FN(F_TimelineMaxMoment) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CTimeLine* t = TimeLine_Get(TimelineIndex(args, 0))) Real(result, t->GetCount() ? t->GetTime(t->GetCount() - 1) : 0);
}
