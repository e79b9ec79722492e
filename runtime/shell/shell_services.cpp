/*
 * Gives callers one shared, mutable table of function pointers, built on first use and all null
 * until somebody fills it.
 */
#include "runtime/shell/shell_services.h"

ShellServices& Shell_Services() {
  static ShellServices s;
  return s;
}
