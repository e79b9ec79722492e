// load_csv. It belongs to the file family's registration sequence; start-up registers it after
// Json_RegisterBuiltins (the file area sits below the data structures).
#pragma once

void Csv_RegisterBuiltins();
