/*
 * Holds the stack as a fixed array and a top index, both global to the process. A push takes two
 * calls: MatrixStack_Raise moves the top, then a fill call writes the new slot from the one below.
 * MatrixStack_Keep copies everything and returns a function that writes it back.
 */
#include "runtime/drawing/matrix_stack.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace {
Matrix44 g_matrixSlots[kMatrixStackSlots];
int32_t g_matrixTop = 0;
}  // namespace

void MatrixStack_Clear() {
  g_matrixTop = 0;
  g_matrixSlots[0] = Matrix44::Identity();
}
int32_t MatrixStack_TopIndex() { return g_matrixTop; }
const Matrix44& MatrixStack_Top() { return g_matrixSlots[g_matrixTop]; }

bool MatrixStack_Raise() {
  // With 51 slots the top runs from 0 to 50, so a raise at 50 is refused.
  if (g_matrixTop >= kMatrixStackSlots - 1) return false;
  ++g_matrixTop;
  return true;
}
void MatrixStack_CopyPrevious() {
  // The base has no slot below it, so at top 0 this does nothing.
  if (g_matrixTop > 0) g_matrixSlots[g_matrixTop] = g_matrixSlots[g_matrixTop - 1];
}
void MatrixStack_MultiplyPrevious(const Matrix44& m) {
  if (g_matrixTop > 0) Matrix_Multiply(&g_matrixSlots[g_matrixTop], m, g_matrixSlots[g_matrixTop - 1]);
}
void MatrixStack_SetTop(const Matrix44& m) { g_matrixSlots[g_matrixTop] = m; }

void MatrixStack_Pop() {
  // Popping at the base takes the index to -1 for a moment; the clear sets it to 0 again and
  // resets the base to identity.
  if (--g_matrixTop < 0) MatrixStack_Clear();
}

std::function<void()> MatrixStack_Keep() {
  // The slots live on the heap behind a shared pointer, so copies of the returned function share
  // one saved set.
  auto slots = std::make_shared<std::array<Matrix44, kMatrixStackSlots>>();
  std::copy(std::begin(g_matrixSlots), std::end(g_matrixSlots), slots->begin());
  return [slots, top = g_matrixTop] {
    std::copy(slots->begin(), slots->end(), std::begin(g_matrixSlots));
    g_matrixTop = top;
  };
}
