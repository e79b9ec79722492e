// The runtime error a call raises, as its report text.
#pragma once
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/error_report.h"

// Runs f and returns the text it reported ("" when it did not report).
template <typename F>
std::string Reported(F&& f) {
  try {
    f();
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}
