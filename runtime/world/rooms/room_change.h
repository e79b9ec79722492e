// Room changes. Game code never switches rooms at once: room_goto and its kin, the `room`
// variable, game_restart and game_end only record a pending request; the frame loop finishes or
// abandons the frame and then acts on it between frames (Room_ChangeBetweenFrames, or
// Room_EndRoom and Room_StartRoom itself).
//
// The pending request: -1 none, a room index, kRoomRequestEnd (game_end), kRoomRequestRestart
// (game_restart), kRoomRequestAbort (end after an invalid change). While it is not -1 the rest of
// the frame's update is skipped.
//
// A persistent room, left and entered again, keeps its instances (their variables, destroyed and
// deactivated state), its layers and tiles; its placed instances are not made again and only Room
// Start runs. Main thread only.
#pragma once
#include <cstdint>

class IBuffer;
struct CRoom;

enum : int32_t {
  kRoomRequestNone = -1,
  kRoomRequestEnd = -100,
  kRoomRequestRestart = -200,
  kRoomRequestAbort = -400,
};

int32_t& Room_PendingRequest();
// room_goto's back end (and room_restart's, and the `room` variable's): refused with
// "Unable to change room when exiting the game" while the game ends; an index without a room
// raises "Unexisting room number: <index>" and ends the game.
void Room_Goto(int32_t index);
// The neighbours in the room order; past either end "Moving to next room after the last room."
// or "Moving to previous room before the first room." and the game ends.
void Room_GotoNext();
void Room_GotoPrevious();
void Game_RequestRestart();
void Game_RequestEnd();
bool Room_ChangePending();
// Whether game code asked for the game's end (the loader's start-up list stops then).
bool Room_GameEndRequested();
// The transition kind scripts set (every request puts it back to 0).
int32_t& Room_TransitionKind();

// Makes the room the current one.
void Room_SetCurrent(CRoom* room, int32_t index);

// Room end: Room End (and at game end Game End and CleanUp of persistent instances) with any
// request they make discarded, persistent instances carried, the live room kept when persistent
// and freed otherwise.
void Room_EndRoom(bool gameEnd);
// Room start of an index: the kept live room or a new one from the asset, carried instances
// arriving, layers instantiated, then for a new room the placed instances' PreCreate, pre-create
// code, Create and creation code; at game start Game Start; the room creation code (new room,
// with an empty struct as self); Room Start. False when no room has the index.
bool Room_StartRoom(int32_t index, bool gameStart);
// Acts on the pending request between frames: a room index ends this room and starts that one;
// restart ends the game's room (with Game End) and starts the first room of the order again.
// Returns false when the game is to end (end, abort, or a restart with no first room).
bool Room_ChangeBetweenFrames();
// Game end: the running room ends with Game End, every live room is freed.
void Room_EndGame();

// The saved room state of a game: the live-room slots, the id counters and each present room's
// record (settings, backgrounds, views, tiles, layers, instances). A room with physics cannot be
// saved ("ERROR: game_save unavailable for rooms using physics"; false).
bool Room_SaveState(IBuffer* buffer);
// Reads it back, replacing the live rooms; the slot of currentRoomIndex becomes the current room.
// The record is outside input: every count is checked against the bytes left and every camera id
// against the camera table; a record that does not hold, or holds no room in that slot, abandons
// the load with a warning and leaves the running game as it was (false).
bool Room_LoadState(IBuffer* buffer, int32_t currentRoomIndex);
