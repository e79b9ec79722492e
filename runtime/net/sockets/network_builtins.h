// The network builtin family (network_create_socket ... network_set_config), registered by the
// start-up after the buffer family.
#pragma once

void Network_RegisterBuiltins();
