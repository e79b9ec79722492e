// The players' inputs of a rollback game: the game names the keys, mouse buttons, gamepad
// controls and pointer coordinates it reads, each under a label; every frame the local devices
// are encoded into a bit string (entries by ascending code, each value most significant bit
// first, bit k at bit k % 8 of byte k / 8), the back end gathers every player's string, and the
// game reads a player's input back as a struct of labels (with label_pressed and
// label_released for one-bit entries). Mock definitions let a sync test drive other players
// from the local devices. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/value.h"

class TdObjectBase;

struct RollbackInputEntry {
  std::string label;
  int32_t code = 0;
};

// Width in bits of an input code's value in the bit string.
int32_t Rollback_InputWidth(int32_t code);

void Rollback_DefineInput(TdObjectBase* definition);
void Rollback_DefineMockInput(int32_t player, TdObjectBase* definition);
// Installs w a s d z x c space up left down right when the game defined nothing.
void Rollback_DefaultInputDefinition();
const std::vector<RollbackInputEntry>& Rollback_InputDefinition();
int32_t Rollback_InputSize();
// Sizes the per-player buffers for n players (zero-filled when their size changes).
void Rollback_SetPlayerCount(int32_t n);
int32_t Rollback_InputPlayerCount();
// Encodes the local devices; the returned buffer holds Rollback_InputSize() bytes.
const uint8_t* Rollback_SampleInput();
// All players' inputs of the frame (player i at i x input size) and the buffer FetchInputs fills.
std::vector<uint8_t>& Rollback_AllInputs();
std::vector<uint8_t>& Rollback_FetchBuffer();
// After a successful fetch: the fetched inputs become current, the current ones previous.
void Rollback_RollInputs();
// A player's decoded input as a new struct value in out.
void Rollback_GetInput(int32_t player, bool includeMock, RValue* out);
// Forgets mock definitions and buffers (the definition itself stays).
void Rollback_ClearInputs();
// Forgets the definition too (tests).
void Rollback_ResetInputDefinition();
