// The layer builtin family: layers, their elements of every kind, tilemaps and tile data, the
// tileset readers, sequence_instance_exists and the sequence element builtins (layer_sequence_*).
#pragma once

// Registers the family once, in its fixed order (start-up, in the "Tandem.." group).
void Layer_RegisterBuiltins();
// The layer_sequence_* builtins (registered by Layer_RegisterBuiltins, after the rest).
void LayerSequence_RegisterBuiltins();
