// The layer builtin family: layers, their elements of every kind, tilemaps and tile data, the
// tileset readers and sequence_instance_exists.
#pragma once

// Registers the family once, in its fixed order (start-up, in the "Tandem.." group).
void Layer_RegisterBuiltins();
