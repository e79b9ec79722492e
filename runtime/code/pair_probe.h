// place_meeting(x, y, id) of self where it stands against the one instance `id` (a reference),
// asked again and again while a routine moves the pair by small steps (a push apart). When both
// collide by plain boxes, that test compares the two boxes alone, and Meets gives its answer for
// trial positions of the pair from the boxes' arithmetic, neither instance moved: the routine can
// run its steps on numbers and write the pair once. Making a usable probe does to the pair's boxes
// what that test does, so Meets where the pair stands is the test itself. Usable() is false for
// any other pair (no room running, an instance not in play, a mask, a turn, a precise or skeletal
// sprite), which takes place_meeting itself.
#pragma once
#include "runtime/code/code_hooks.h"
#include "runtime/core/plain_box.h"
#include "runtime/core/value.h"

namespace bdl {

class PairProbe {
 public:
  PairProbe(CInstance* self, const RValue& id) {
    const auto shapes = Code_Hooks().plainPairShapes;
    m_usable = shapes != nullptr && id.Kind() == VALUE_REF && RValue_RefType(id) == REFTYPE_INSTANCE &&
               shapes(self, RValue_RefIndex(id), &m_self, &m_other);
  }
  bool Usable() const { return m_usable; }
  // Self at (sx, sy) meets the instance at (ox, oy).
  bool Meets(float sx, float sy, float ox, float oy) const {
    return PlainBox_Meet(m_other.At(ox, oy), m_self.At(sx, sy), m_other.whole);
  }
  // How many steps from there are sure to meet, self moving by (sdx, sdy) and the instance by
  // (odx, ody) on each, every coordinate rounded to a float (PlainBox_SureMeetingSteps).
  int SureMeetingSteps(float sx, float sy, double sdx, double sdy, float ox, float oy, double odx, double ody,
                       int most) const {
    return PlainBox_SureMeetingSteps(m_other, ox, oy, odx, ody, m_self, sx, sy, sdx, sdy, m_other.whole, most);
  }

 private:
  PlainBoxShape m_self, m_other;
  bool m_usable = false;
};

}  // namespace bdl
