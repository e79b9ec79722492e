// load_csv.
#include "runtime/ds/csv/csv_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/ds/csv/csv.h"

namespace {

// load_csv(name): the new grid's index as a number (not a reference), or -1.
void F_LoadCsv(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(-1);
  if (args[0].Kind() != VALUE_STRING) {
    Error_Report("load_csv - parameter should be a filename");
    return;
  }
  result.SetReal(CSV_Load(TdGS(args, 0)));
}

const BuiltinFunctionEntry kCsvBuiltins[] = {
    {"load_csv", F_LoadCsv, 1},
};

}  // namespace

void Csv_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(kCsvBuiltins);
}
