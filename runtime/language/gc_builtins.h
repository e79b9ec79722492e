// The collector builtins (gc_collect, gc_enable, gc_is_enabled, gc_get_stats,
// gc_target_frame_time, gc_get_target_frame_time): they steer and read the collector's settings,
// which its next step (runtime/core/objects/gc.h) acts on. Registered with the newer data files'
// behaviour only. Main thread only.
#pragma once

void GC_RegisterBuiltins();
