// The floating numbers (damage, heal and experience): one design on three objects. A number lives
// 120 steps; for its first 60 it moves ("x", "y") and sizes ("Size") along animation curve 1; it
// merges with a newer number of its own kind that comes within 60 pixels; it is drawn as outlined
// text in its kind's colour, and removes itself while its show option is off.
#pragma once
#include "game/common/access.h"

namespace game::number {

struct Kind {
  int32_t object;  // the kind searched and created by the merge
  V option;        // the show option tested in Begin Step
};

void Create(CInstance* self);
void BeginStep(CInstance* self, CInstance* other, const Kind& kind);
void Step(CInstance* self, CInstance* other);
// The merge test; the End Step runs it with the experience condition, the collision without.
void Merge(CInstance* self, CInstance* other, const Kind& kind, bool endStep);
void Draw(CInstance* self, CInstance* other, const RValue& fill);

}  // namespace game::number
