// Registration of the language builtin families of this area, in their fixed order.
#pragma once

void Random_RegisterBuiltins();
void Math_RegisterBuiltins();
void String_RegisterBuiltins();
void Text_RegisterBuiltins();

// All of the above, in the order given.
void Language_RegisterBuiltins();
