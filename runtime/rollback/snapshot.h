// The game-state snapshot of a rollback frame: the managed instances of the running room with
// their built-in fields and variables. Layout (little-endian, packed):
//
//   u64 frame | i32 room | i32 instance count | instance records | inputs | 72-byte random state
//
// An instance record: u32 flags (tree and layer bits cleared), i32 object, i32 sprite, nine f32
// sequence/image fields, u32 blend, i32 mask, f32 depth, seventeen f32 position/motion/box
// fields, i32 persistent, twelve i32 alarms, i32 path flag [+ the path and timeline block],
// i16 mouse-over state, f32 last image count, then the variables as a member map with the
// instance as root. Instance ids travel beside the snapshot in the id block: i32 count, ids.
// This file writes and reads the instance part; the listener writes the rest around it.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/rollback/rollback_bytes.h"

class CInstance;

// Appends the instance count and records of the running room's managed instances; ids gets the
// id block (count, then ids in record order).
void Rollback_SaveState(RollbackBytes& b, std::vector<uint8_t>* ids, int32_t* instanceCount);
// Reads the instance part and makes the room's managed instances match it: instances not in the
// id block go (CleanUp only), saved ids missing from the room come back as new instances, the
// others take the saved values. ids null: every record becomes a new instance.
bool Rollback_LoadState(RollbackByteReader& r, const uint8_t* ids, int32_t idsSize);
// Decodes the instance part into new instances outside any room (for the summary and the diff).
// They are left to the collector.
bool Rollback_ReadInstances(RollbackByteReader& r, std::vector<CInstance*>* out);
// The debug console summary of a whole snapshot.
void Rollback_PrintStateSummary(const uint8_t* state, int32_t size, int32_t inputBytes);
// Warns about references held by persistent managed instances to instances not in the room.
void Rollback_CheckManagedReferences();

// The room's active managed instances that are neither deleted nor waiting to be destroyed, in
// instance order.
std::vector<CInstance*> Rollback_ManagedInstances();
