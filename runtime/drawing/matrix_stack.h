// The scripts' matrix stack: 51 slots of 4x4 float matrices and a top index. Slot 0 is the base
// and the top slot the current matrix; a push stores a product with the previous top, so the
// top accumulates every pushed matrix (the newest applied first). The stack installs nothing:
// scripts apply its top with matrix_set. Process-wide, main thread only, kept across rooms.
#pragma once
#include <cstdint>
#include <functional>

#include "runtime/graphics/matrix.h"

constexpr int32_t kMatrixStackSlots = 51;

// Top index 0, base = identity (at registration and by matrix_stack_clear).
void MatrixStack_Clear();
int32_t MatrixStack_TopIndex();
const Matrix44& MatrixStack_Top();
// Raises the top index; false (nothing changed) when the stack is full. The new top slot keeps
// what it held: the caller fills it.
bool MatrixStack_Raise();
// The new top (after MatrixStack_Raise) = the previous top, or m x previous top.
void MatrixStack_CopyPrevious();
void MatrixStack_MultiplyPrevious(const Matrix44& m);
void MatrixStack_SetTop(const Matrix44& m);
// Lowers the top index; below the base the stack is cleared.
void MatrixStack_Pop();
// What puts the stack back (its slots and top) as it is now, for a caller that must leave it as
// it found it (Drawing_KeepState, runtime/drawing/draw_state.h).
std::function<void()> MatrixStack_Keep();
