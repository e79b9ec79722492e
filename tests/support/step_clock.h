// The interpreter's clock (VM_Hooks().timeMicroseconds) held still, or moved on by a step at
// each read, from 0: how far code run under a time bound gets then depends on the work it does,
// never on how fast the core is or how long the machine keeps the thread from one. With
// `insideBuiltins`, only the reads made while a builtin runs move it (those of the allocation
// meter and of a builtin's own loop, such as a wait's once a slice), so that the code's own
// reads before its calls find it where the last call left it. A game's boot installs the
// interpreter's own hooks, its clock with them: a test sets this one after the boot.
#pragma once
#include <cstdint>

#include "runtime/core/routine_types.h"
#include "runtime/vm/vm_hooks.h"

struct StepClock {
  static int64_t& Now() {
    static int64_t now = 0;
    return now;
  }
  static int64_t& Step() {
    static int64_t step = 0;
    return step;
  }
  static void Set(int64_t step, bool insideBuiltins = false) {
    Now() = 0;
    Step() = step;
    if (insideBuiltins)
      VM_Hooks().timeMicroseconds = [] { return Now() += g_CurrentBuiltin ? Step() : 0; };
    else
      VM_Hooks().timeMicroseconds = [] { return Now() += Step(); };
  }
  // The interpreter's own clock again.
  static void GiveBack() { VM_Hooks().timeMicroseconds = VMHooks{}.timeMicroseconds; }
};
