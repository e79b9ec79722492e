// The vertex-format builtin family.
#pragma once

// Registers the family once, from its static table (start-up).
void VertexFormat_RegisterBuiltins();
