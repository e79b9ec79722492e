// The particle and legacy-effect builtin family.
#pragma once

void ParticleBuiltins_Register();
