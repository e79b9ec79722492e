// The JSON builtins: json_encode, json_decode, json_stringify, json_parse. They belong to the
// file family's registration sequence; start-up registers them right after File_RegisterBuiltins
// (the file area sits below the data structures and cannot call up into them).
#pragma once

void Json_RegisterBuiltins();
