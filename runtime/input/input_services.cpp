/*
 * Holds the one shared input entry table, created on first use.
 */
#include "runtime/input/input_services.h"

InputServices& Input_Services() {
  static InputServices s;
  return s;
}
