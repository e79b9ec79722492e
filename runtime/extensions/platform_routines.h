// The live routines of the platform family, for its one table (platform_builtins.cpp): the
// operating-system and device services (os_builtins.cpp) and the URL, digest, base64,
// analytics and cloud builtins (url_builtins.cpp). Internal to the extensions area.
#pragma once
#include "runtime/core/value.h"

class CInstance;

#define SW_PLATFORM_ROUTINE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Operating system and devices.
SW_PLATFORM_ROUTINE(Platform_get_timer);
SW_PLATFORM_ROUTINE(Platform_os_get_config);
SW_PLATFORM_ROUTINE(Platform_os_get_info);
SW_PLATFORM_ROUTINE(Platform_os_get_language);
SW_PLATFORM_ROUTINE(Platform_os_get_region);
SW_PLATFORM_ROUTINE(Platform_os_permission);
SW_PLATFORM_ROUTINE(Platform_code_is_compiled);
SW_PLATFORM_ROUTINE(Platform_display_get_dpi_x);
SW_PLATFORM_ROUTINE(Platform_display_get_dpi_y);
SW_PLATFORM_ROUTINE(Platform_os_is_paused);
SW_PLATFORM_ROUTINE(Platform_os_is_network_connected);
SW_PLATFORM_ROUTINE(Platform_os_powersave_enable);
SW_PLATFORM_ROUTINE(Platform_os_lock_orientation);
SW_PLATFORM_ROUTINE(Platform_os_set_orientation_lock);
SW_PLATFORM_ROUTINE(Platform_shop_leave_rating);
SW_PLATFORM_ROUTINE(Platform_bdl_release_mode);
// Pointing devices and virtual keys (device_builtins.cpp).
SW_PLATFORM_ROUTINE(Platform_device_mouse_check_button);
SW_PLATFORM_ROUTINE(Platform_device_mouse_check_button_pressed);
SW_PLATFORM_ROUTINE(Platform_device_mouse_check_button_released);
SW_PLATFORM_ROUTINE(Platform_device_mouse_x);
SW_PLATFORM_ROUTINE(Platform_device_mouse_y);
SW_PLATFORM_ROUTINE(Platform_device_mouse_raw_x);
SW_PLATFORM_ROUTINE(Platform_device_mouse_raw_y);
SW_PLATFORM_ROUTINE(Platform_virtual_key_add);
SW_PLATFORM_ROUTINE(Platform_virtual_key_delete);
SW_PLATFORM_ROUTINE(Platform_virtual_key_show);
SW_PLATFORM_ROUTINE(Platform_virtual_key_hide);
SW_PLATFORM_ROUTINE(Platform_input_playback_start);
SW_PLATFORM_ROUTINE(Platform_input_record_start);
SW_PLATFORM_ROUTINE(Platform_input_record_save);
// Answers 0: no tilt sensor, no on-screen keypad on this platform.
SW_PLATFORM_ROUTINE(Platform_Zero);

// URLs, digests, base64, analytics, cloud saves.
SW_PLATFORM_ROUTINE(Platform_url_open);
SW_PLATFORM_ROUTINE(Platform_url_open_ext);
SW_PLATFORM_ROUTINE(Platform_url_get_domain);
SW_PLATFORM_ROUTINE(Platform_md5_string_utf8);
SW_PLATFORM_ROUTINE(Platform_md5_string_unicode);
SW_PLATFORM_ROUTINE(Platform_md5_file);
SW_PLATFORM_ROUTINE(Platform_sha1_string_utf8);
SW_PLATFORM_ROUTINE(Platform_sha1_string_unicode);
SW_PLATFORM_ROUTINE(Platform_sha1_file);
SW_PLATFORM_ROUTINE(Platform_base64_encode);
SW_PLATFORM_ROUTINE(Platform_base64_decode);
SW_PLATFORM_ROUTINE(Platform_analytics_event);
SW_PLATFORM_ROUTINE(Platform_analytics_event_ext);
SW_PLATFORM_ROUTINE(Platform_cloud_file_save);
SW_PLATFORM_ROUTINE(Platform_cloud_string_save);
SW_PLATFORM_ROUTINE(Platform_cloud_synchronise);

#undef SW_PLATFORM_ROUTINE
