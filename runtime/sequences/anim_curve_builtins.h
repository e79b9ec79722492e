// The animation-curve builtins the game uses: animcurve_get, animcurve_get_channel and
// animcurve_channel_evaluate.
#pragma once

void AnimCurveBuiltins_Register();
