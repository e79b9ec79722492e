// The stack, queue and priority-queue builtins. None takes DsMutex: like grids they belong to
// the main thread.
#include "runtime/code/arguments.h"
#include "runtime/core/convert.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"

namespace {

// ---- what the three kinds share ---------------------------------------------------------------------

template <typename T, int32_t Kind>
void F_Create(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // T and Kind must be paired correctly in the tables below: the object is stored under Kind alone
  // and later fetched back as a T through DS_Arg with the same Kind.
  auto* s = new T();
  const int32_t index = DS_AddToTable(Kind, s);
  // On success the table owns the object; on a negative index it is still owned here, so it is
  // deleted and the result stays unset.
  if (index < 0) {
    delete s;
    return;
  }
  DS_SetRefResult(result, index, Kind);
}

// Needs no T, since DS_Destroy works from the kind and index alone.
template <int32_t Kind>
void F_Destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = DS_ArgDestroyIndex(args, 0, Kind);
  if (index >= 0) DS_Destroy(Kind, index);
}

template <typename T, int32_t Kind>
void F_Clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (T* s = DS_Arg<T>(args, 0, Kind)) s->Clear();
}

template <typename T, int32_t Kind>
void F_Copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Argument 0 receives and argument 1 is read. Both lookups happen before the copy, so a failure
  // in either leaves the destination as it was.
  T* to = DS_Arg<T>(args, 0, Kind);
  T* from = DS_Arg<T>(args, 1, Kind);
  if (to && from) to->Copy(from);
}

template <typename T, int32_t Kind>
void F_Size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (T* s = DS_Arg<T>(args, 0, Kind)) result.SetReal(s->Size());
}

template <typename T, int32_t Kind>
void F_Empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Answers with the number 1 or 0, not a bool.
  if (T* s = DS_Arg<T>(args, 0, Kind)) result.SetReal(s->Empty() ? 1.0 : 0.0);
}

template <typename T, int32_t Kind>
void F_Write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Serves all three kinds, whereas F_Read covers only stacks and queues; priority queues have
  // F_PriorityRead because they interpret the flag differently.
  if (T* s = DS_Arg<T>(args, 0, Kind)) DS_SetTextResult(result, s->Write());
}

// Stacks and queues read legacy text when a third argument's int32 is above 0.
template <typename T, int32_t Kind>
void F_Read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  T* s = DS_Arg<T>(args, 0, Kind);
  if (!s) return;
  const char* text = TdGS(args, 1);
  // argc lets DS_ArgLegacy see whether the optional third argument was passed before reading it.
  s->Read(text, DS_ArgLegacy(argc, args));
}

// A copy of a value a structure hands out, or undefined when there is none.
inline void CopyOut(RValue& result, const RValue* v) {
  // The pointer refers to a value the structure handed out, so the script gets a copy of its own.
  // On null nothing is written, and the result keeps the undefined it arrived with.
  if (v) RValue::Assign(result, *v);
}

// ---- stacks ----------------------------------------------------------------------------------------

inline CDS_Stack* StackArg(RValue* args) { return DS_Arg<CDS_Stack>(args, 0, DS_KIND_STACK); }

void F_StackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_Stack* s = StackArg(args);
  if (!s) return;
  // Values go on from left to right, so pushing 1, 2, 3 leaves 3 on top and the next pop returns
  // 3. Index 0 is the stack handle.
  for (int i = 1; i < argc; ++i) s->Push(args[i]);
}

void F_StackPop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Pop hands back a pointer to the value it removed, so the copy is made at once, before another
  // operation on the stack can reuse that storage. F_QueueDequeue instead moves the value out of
  // its slot.
  if (CDS_Stack* s = StackArg(args)) CopyOut(result, s->Pop());
}

void F_StackTop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Same copy as for a pop, but the value stays on the stack.
  if (CDS_Stack* s = StackArg(args)) CopyOut(result, s->Top());
}

// Push has the count -1 because it takes as many values as the caller passes; the rest of the
// shared operations are the templates above bound to the stack type and kind.
const BuiltinFunctionEntry kStackBuiltins[] = {
    {"ds_stack_create", F_Create<CDS_Stack, DS_KIND_STACK>, 0},
    {"ds_stack_destroy", F_Destroy<DS_KIND_STACK>, 1},
    {"ds_stack_clear", F_Clear<CDS_Stack, DS_KIND_STACK>, 1},
    {"ds_stack_copy", F_Copy<CDS_Stack, DS_KIND_STACK>, 2},
    {"ds_stack_size", F_Size<CDS_Stack, DS_KIND_STACK>, 1},
    {"ds_stack_empty", F_Empty<CDS_Stack, DS_KIND_STACK>, 1},
    {"ds_stack_push", F_StackPush, -1},
    {"ds_stack_pop", F_StackPop, 1},
    {"ds_stack_top", F_StackTop, 1},
    {"ds_stack_write", F_Write<CDS_Stack, DS_KIND_STACK>, 1},
    {"ds_stack_read", F_Read<CDS_Stack, DS_KIND_STACK>, 2},
};

// ---- queues ----------------------------------------------------------------------------------------

inline CDS_Queue* QueueArg(RValue* args) { return DS_Arg<CDS_Queue>(args, 0, DS_KIND_QUEUE); }

void F_QueueEnqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_Queue* q = QueueArg(args);
  if (!q) return;
  // Values join in argument order, so after adding 1, 2, 3 to an empty queue the first dequeue
  // gives 1.
  for (int i = 1; i < argc; ++i) q->Enqueue(args[i]);
}

// The value leaves the queue: the result takes it over (no further reference) and its old slot,
// now outside the live range, becomes the number 0.
void F_QueueDequeue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Queue* q = QueueArg(args);
  if (!q) return;
  RValue* slot = q->Dequeue();
  // Nothing to take: the result is left as it was.
  if (!slot) return;
  // The field writes below release nothing by themselves, so whatever the result held has to be
  // freed first.
  RValue::FreeIfOwning(result);
  // Copying the raw fields hands over the reference the slot held without counting a new one.
  // RValue::Assign would make a second reference and leave the first in the slot.
  result.v64 = slot->v64;
  result.flags = slot->flags;
  result.kind = slot->kind;
  // The slot must stop referring to the value now that the result owns it. Otherwise a later
  // release of the slot would free something the script still uses.
  slot->v64 = 0;
  slot->flags = 0;
  // A plain number owns nothing, so the slot can be overwritten or freed later without effect on
  // the value handed out.
  slot->kind = VALUE_REAL;
}

void F_QueueHead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Looks at the front without removing it, so the result is a copy and the queue keeps its own
  // value.
  if (CDS_Queue* q = QueueArg(args)) CopyOut(result, q->Head());
}

void F_QueueTail(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Queue* q = QueueArg(args)) CopyOut(result, q->Tail());
}

// Only enqueue, dequeue, head and tail are specific to queues; the remaining rows are the shared
// templates, which is why the type and the kind are repeated in each.
const BuiltinFunctionEntry kQueueBuiltins[] = {
    {"ds_queue_create", F_Create<CDS_Queue, DS_KIND_QUEUE>, 0},
    {"ds_queue_destroy", F_Destroy<DS_KIND_QUEUE>, 1},
    {"ds_queue_clear", F_Clear<CDS_Queue, DS_KIND_QUEUE>, 1},
    {"ds_queue_copy", F_Copy<CDS_Queue, DS_KIND_QUEUE>, 2},
    {"ds_queue_size", F_Size<CDS_Queue, DS_KIND_QUEUE>, 1},
    {"ds_queue_empty", F_Empty<CDS_Queue, DS_KIND_QUEUE>, 1},
    {"ds_queue_enqueue", F_QueueEnqueue, -1},
    {"ds_queue_dequeue", F_QueueDequeue, 1},
    {"ds_queue_head", F_QueueHead, 1},
    {"ds_queue_tail", F_QueueTail, 1},
    {"ds_queue_write", F_Write<CDS_Queue, DS_KIND_QUEUE>, 1},
    {"ds_queue_read", F_Read<CDS_Queue, DS_KIND_QUEUE>, 2},
};

// ---- priority queues ---------------------------------------------------------------------------------

inline CDS_Priority* PriorityArg(RValue* args) { return DS_Arg<CDS_Priority>(args, 0, DS_KIND_PRIORITY); }

void F_PriorityAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The value comes first and its priority second, the same order that ds_priority_change_priority
  // uses.
  if (CDS_Priority* p = PriorityArg(args)) p->Add(args[1], args[2]);
}

void F_PriorityChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Priority* p = PriorityArg(args)) p->ChangePriority(args[1], args[2]);
}

void F_PriorityFindPriority(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Looks up by value and returns the priority stored with it; when FindPriority gives null the
  // result stays undefined.
  if (CDS_Priority* p = PriorityArg(args)) CopyOut(result, p->FindPriority(args[1]));
}

void F_PriorityDeleteValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Gives the script no result, so it cannot tell from this call whether the value was there.
  if (CDS_Priority* p = PriorityArg(args)) p->DeleteValue(args[1]);
}

void F_PriorityDeleteMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The queue writes into the result itself, so there is no pointer to copy from and CopyOut is
  // not involved.
  if (CDS_Priority* p = PriorityArg(args)) p->DeleteMin(result);
}

void F_PriorityFindMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Unlike F_PriorityDeleteMin, this leaves the entry in the queue and only copies it.
  if (CDS_Priority* p = PriorityArg(args)) CopyOut(result, p->FindMin());
}

void F_PriorityDeleteMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Priority* p = PriorityArg(args)) p->DeleteMax(result);
}

void F_PriorityFindMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The counterpart of F_PriorityFindMin for the other end of the order; the entry stays in place
  // here too.
  if (CDS_Priority* p = PriorityArg(args)) CopyOut(result, p->FindMax());
}

// Here the legacy flag is the third argument read as a bool (so 0.5 and above count).
void F_PriorityRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_Priority* p = PriorityArg(args);
  if (!p) return;
  const char* text = TdGS(args, 1);
  // The argc test comes first so that args[2] is read only when it was passed. A third argument of
  // 0.5 turns legacy reading on and 0.25 does not.
  p->Read(text, argc > 2 && TdGB(args, 2));
}

// ds_priority_read is bound to its own function rather than F_Read, so that its third argument is
// read as a bool.
const BuiltinFunctionEntry kPriorityBuiltins[] = {
    {"ds_priority_create", F_Create<CDS_Priority, DS_KIND_PRIORITY>, 0},
    {"ds_priority_destroy", F_Destroy<DS_KIND_PRIORITY>, 1},
    {"ds_priority_clear", F_Clear<CDS_Priority, DS_KIND_PRIORITY>, 1},
    {"ds_priority_copy", F_Copy<CDS_Priority, DS_KIND_PRIORITY>, 2},
    {"ds_priority_size", F_Size<CDS_Priority, DS_KIND_PRIORITY>, 1},
    {"ds_priority_empty", F_Empty<CDS_Priority, DS_KIND_PRIORITY>, 1},
    {"ds_priority_add", F_PriorityAdd, 3},
    {"ds_priority_change_priority", F_PriorityChange, 3},
    {"ds_priority_find_priority", F_PriorityFindPriority, 2},
    {"ds_priority_delete_value", F_PriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_PriorityDeleteMin, 1},
    {"ds_priority_find_min", F_PriorityFindMin, 1},
    {"ds_priority_delete_max", F_PriorityDeleteMax, 1},
    {"ds_priority_find_max", F_PriorityFindMax, 1},
    {"ds_priority_write", F_Write<CDS_Priority, DS_KIND_PRIORITY>, 1},
    {"ds_priority_read", F_PriorityRead, 2},
};

}  // namespace

// The arrays behind this and the next two tables have static storage, so their entries last for
// the whole run of the program.
BuiltinTable DS_StackBuiltins() { return BuiltinTable_Of(kStackBuiltins); }
BuiltinTable DS_QueueBuiltins() { return BuiltinTable_Of(kQueueBuiltins); }
BuiltinTable DS_PriorityBuiltins() { return BuiltinTable_Of(kPriorityBuiltins); }
