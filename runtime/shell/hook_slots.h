// Every slot of the hook and service tables the start-up fills, as one list: those the start-up
// must fill (the runtime calls them and has nothing of its own in their place), and those it
// leaves empty on purpose, each with the reason the runtime does without. A slot left empty by
// mistake shows as a name in Startup_EmptyHookSlots; a table that gains a slot no one listed
// shows as a count that differs in Startup_HookTables.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct HookSlot {
  const char* name;          // "CodeHooks.roomName"
  bool (*filled)();          // whether the slot holds a function now
  const char* emptyBecause;  // null: the start-up fills it; else why it may stay empty
};
// Every listed slot, table by table in the order the start-up fills the tables.
const std::vector<HookSlot>& Startup_HookSlots();

struct HookTable {
  const char* name;  // "CodeHooks": the prefix of its slots' names
  size_t slots;      // the function slots the table holds
};
// Every table the list covers, with the slots it holds (its size in function pointers).
const std::vector<HookTable>& Startup_HookTables();

// The slots the start-up must fill that are empty now, by name (none after a sound start-up).
std::vector<std::string> Startup_EmptyHookSlots();
