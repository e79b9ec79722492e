// The runtime's own saved game: the whole running game (the legacy game state, the global
// variables, the cameras, every live room with its instances, the input state) as one binary
// record, written to a file of the save area (game_save) or into a buffer (game_save_buffer), and
// loaded back (game_load, game_load_buffer).
//
// A load never happens inside the script that asks for it: the request is queued and the frame
// body applies it at the start of the next frame (Game_RunQueuedLoad), between frames' work.
//
// The record (every value through the buffer's typed writes; the buffers made here have
// alignment 1, so there is no padding; s32 little-endian, f64, text with a terminating zero):
//   s32 version 852 | s32 game_id | s32 room | s32 pending room request | s32 transition kind |
//   s32 score | s32 show score | s32 show score set | text score caption | s32 lives |
//   s32 show lives | text lives caption | f64 health | s32 show health | text health caption |
//   s32 cursor sprite | s32 frame counter | s32 draw events on |
//   the global variables | the cameras | the rooms (count, id counters, each slot) | the input
// Each block is written and read by the area that owns its state.
//
// A saved game is outside input. A load is all or nothing: the header is checked first (a
// version other than 852 changes nothing), every block checks its counts against the bytes left,
// and when a later block fails the blocks already applied are put back from a copy of the running
// game taken just before the load. A refused load is a warning on the runner console; the game
// goes on as it was. Main thread only.
#pragma once
#include <cstdint>

class IBuffer;

constexpr int32_t kGameSaveVersion = 852;

// game_save: the record into a new grow buffer, written whole to the name in the save area
// (through a scratch file renamed over the old save, so a failed write keeps the old one). A
// record that is not whole is not written (the old save stays).
void Game_Save(const char* fileName);
// game_save_buffer: the record at the buffer's position (a grow buffer grows, a full fixed buffer
// takes no more). False when no buffer has the index or the record is not whole.
bool Game_SaveToBuffer(int32_t bufferIndex);
// The record itself, at the buffer's position. False when it is not whole: the rooms could not be
// written, or code under the allocation meter's bound (a debugger's watch) was refused memory
// for some of it; no save is then announced.
bool Game_WriteState(IBuffer* buffer);

// game_load: reads the file (save area first, then the bundle) into a new buffer that becomes
// the pending load. Warnings: "WARNING: Game load failed, null filename passed\n",
// "WARNING: Game load failed, %s not found\n", "WARNING: Load game being ignored due to load
// game already queued\n" (the new buffer is dropped then).
void Game_QueueLoad(const char* fileName);
// game_load_buffer: the script's buffer becomes the pending load (it is read at the next frame
// and not deleted). False with "WARNING: No buffer available for %d\n" or the queued warning.
bool Game_QueueLoadBuffer(int32_t bufferIndex);
// The frame body's step: applies the pending load, if any; true when a load was applied whole.
// A script buffer deleted since the request is found gone and nothing is loaded.
bool Game_RunQueuedLoad();
// Whether a load waits for the next frame.
bool Game_LoadPending();
// Drops a pending load (game end and restart).
void Game_ClearQueuedLoad();
