// The runtime error an engine call raises, as its report text ("" when it raised none).
#pragma once
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/error_report.h"

template <typename F>
std::string Raised(F&& call) {
  try {
    call();
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}
