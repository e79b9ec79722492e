// The builtin families of the extensions: external_define, external_call and external_free (left
// out when the data file or -steam switches external calls off), and the package queries
// extension_exists, extension_get_version, extension_get_option_count,
// extension_get_option_names, extension_get_options and extension_get_option_value.
#pragma once

void Extension_RegisterExternalCallBuiltins();
void Extension_RegisterBuiltins();
