// Game and room transitions: entering the main loop (Run_Start), starting and ending the game,
// starting, ending and switching rooms with persistent instances carried over, and the reset of
// the loop's counters while the game is prepared (Game_Prepare).
//
// Rooms are built on their first visit and kept while persistent. A carried (persistent)
// instance keeps its state and its layer (found again by name, or made at its depth) and gets no
// Create event in the new room. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class CInstance;
struct CRoom;

void Run_Start();
void Run_StartGame();
void Run_EndGame();
void Run_StartRoom(int32_t index, bool gameStart);
void Run_EndRoom(bool gameEnd);
void Run_SwitchRoom(int32_t index);
void Game_Prepare();
// Deletes what the carry lists still hold (shutdown).
void Run_FreePersistentLists();

// The room objects built so far, by room index (null where none is kept).
std::vector<CRoom*>& Run_Rooms();
// The instances being carried between rooms (empty between room changes).
int32_t Run_CarriedCount();

// What entering and leaving rooms needs of the rooms area: its room data, room building and
// freeing, and its per-frame upkeep. Filled by Startup_InstallHooks; the defaults do the upkeep
// on the room's active list and build nothing (a game without room data runs without a room).
struct RoomFunctions {
  // Rooms in the game and the first of the room order (-1: none).
  int32_t (*roomCount)();
  int32_t (*firstRoom)();
  // A new room object filled from the room's data (layers, views, placed instances constructed
  // and in its lists, not yet created), with the ids of its creation list in order; null when
  // the room cannot be built.
  CRoom* (*build)(int32_t index, std::vector<int32_t>* creationList);
  // Frees a room object (Clean Up events of the instances it still holds, its layers).
  void (*free)(CRoom* room);
  // Keeps the room's layers for a later visit (persistent rooms) or for room_get_info.
  void (*storeLayers)(CRoom* room);
  // Runs the room's creation code with self = other = the given object; nothing without one.
  void (*runCreationCode)(int32_t index, CInstance* self);
  // Takes destroyed instances out of the room (all: also those still running events).
  void (*purgeDestroyed)(CRoom* room, bool all);
  // Moves instances between the room's active and inactive lists as activation changed.
  void (*applyActivationChanges)(CRoom* room);
  // The room's per-frame animation (layer scrolling, background and sprite elements) and the
  // legacy backgrounds' scrolling; null: none.
  void (*animateLayers)(CRoom* room);
  void (*scrollBackgrounds)(CRoom* room);
};
RoomFunctions& Run_RoomFunctions();
// Puts the defaults back.
void Run_ResetRoomFunctions();
