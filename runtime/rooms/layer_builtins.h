// The layer builtin family: tile data, tilemaps and sequence_instance_exists so far.
#pragma once

// Registers the family once, in its fixed order (start-up).
void Layer_RegisterBuiltins();
