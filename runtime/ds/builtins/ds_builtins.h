// The data-structure builtins (ds_*) and the entries through which other areas and extensions
// reach the tables from outside the builtins.
//
// Builtins take DsMutex where their comment says so: every map builtin, ds_list_create,
// ds_list_clear and ds_exists. The other list builtins and every grid, stack, queue and priority
// builtin run on the main thread without it. Entries whose names end in Locked hold DsMutex
// throughout; network and extension threads call them.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class CDS_List;

// Registers the data-structure family in its fixed order: ds_set_precision, ds_exists, then the
// stack, queue, list, map, priority-queue and grid builtins.
void DS_RegisterBuiltins();

// ---- grids: release-mode routines and the direct entries of compiled scripts ----------------------
// Installs the strict ds_grid_set/ds_grid_get routines (true, as registered) or the fast ones
// (false: no bounds message), and sets the data structures' strict mode to match. Called by the
// runner's release-mode switch.
void DS_SetGridAccessors(bool strict);
// A new width x height grid's index, or -1 after "ds_grid_create :: invalid ds_grid size (%d, %d)".
int32_t DS_GridCreateDirect(int32_t width, int32_t height);
// result = a copy of cell (x, y), or undefined. In strict mode a bad grid index raises "Data
// structure with index does not exist." and bad coordinates print the out-of-bounds line; out of
// strict mode both give undefined silently.
RValue& DS_GridGetDirect(RValue& result, int32_t grid, int32_t x, int32_t y);
// Stores a copy of value in cell (x, y); bad indices and coordinates as for DS_GridGetDirect
// (a write out of strict mode that names no cell does nothing).
void DS_GridSetDirect(int32_t grid, int32_t x, int32_t y, const RValue& value);

// ---- tables as other areas see them ----------------------------------------------------------------
// The slot arrays (no lock); count receives the table's count.
void** DS_GetGridTable(int32_t* count);
void** DS_GetPriorityTable(int32_t* count);
void** DS_GetQueueTable(int32_t* count);
void** DS_GetStackTable(int32_t* count);
// Live structures of a kind; last = the highest live index (-1 when none), slots = the table's
// count (the resource counts of the debug events).
int32_t DS_CountGrids(int32_t* last, int32_t* slots);
int32_t DS_CountLists(int32_t* last, int32_t* slots);
int32_t DS_CountMaps(int32_t* last, int32_t* slots);
int32_t DS_CountPriorities(int32_t* last, int32_t* slots);
int32_t DS_CountQueues(int32_t* last, int32_t* slots);
int32_t DS_CountStacks(int32_t* last, int32_t* slots);

// The list in a slot; a bad index raises "Data structure with index does not exist." and gives
// null.
CDS_List* DSList_Get(int32_t index);
// A list or map slot taken by the table rule and left empty for the caller to fill (both hold
// DsMutex while they take it; hold it yourself until the slot is filled).
int32_t DSList_AllocIndex();
int32_t DSMap_AllocIndex();

// ---- entries of network code and extensions ----------------------------------------------------------
// Add of (key as a string, value) to a map the caller made and still owns, holding DsMutex; the
// result of CDS_Map::Add (false when the key existed). An index naming no map gives false.
bool DSMap_AddStringLocked(int32_t index, const char* key, const char* text);
bool DSMap_AddRealLocked(int32_t index, const char* key, double number);
bool DSMap_AddInt64Locked(int32_t index, const char* key, int64_t number);
// The same with a copy of any value; the index is checked as the map builtins check it.
bool DSMap_AddValueLocked(int32_t index, const char* key, const RValue& value);
// ds_map_clear of the index, holding DsMutex.
void DSMap_ClearLocked(int32_t index);
// ds_map_add_list(map, key, list); the result is dropped.
void DSMap_AddList(int32_t map, const char* key, int32_t list);
// ds_list_create; the new index.
int32_t DSList_CreateIndex();
// Appends the map index (a number) to the list and marks it as a map, holding DsMutex.
void DSList_AddMapLocked(int32_t list, int32_t map);
// ds_list_clear of the index, holding DsMutex.
void DSList_ClearLocked(int32_t list);
// Appends the number as an int64 (no lock).
void DSList_AddInt64(int32_t list, int64_t number);
