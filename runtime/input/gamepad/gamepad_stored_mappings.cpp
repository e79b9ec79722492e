// The mappings stored in the program: common pads as the Linux joystick drivers report them
// (evdev order of buttons and axes, the pad's cross on hat 0), in the normalised
// bus/vendor/product GUID form (USB bus 3). Newer lines hide older ones for the same GUID, and
// a gamecontrollerdb.txt or SDL_GAMECONTROLLERCONFIG loaded after them hides them in turn.
#include "runtime/input/gamepad/gamepad_mapping.h"

namespace {

// The layouts, shared by the pads that report them.
#define SW_XPAD_LAYOUT                                                                          \
  "a:b0,b:b1,x:b2,y:b3,back:b6,guide:b8,start:b7,leftshoulder:b4,rightshoulder:b5,"             \
  "leftstick:b9,rightstick:b10,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,"        \
  "lefty:a1,lefttrigger:a2,rightx:a3,righty:a4,righttrigger:a5,platform:Linux,\n"
#define SW_PLAYSTATION_LAYOUT                                                                   \
  "a:b0,b:b1,x:b3,y:b2,back:b8,guide:b10,start:b9,leftshoulder:b4,rightshoulder:b5,"            \
  "leftstick:b11,rightstick:b12,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,"       \
  "lefty:a1,lefttrigger:a2,rightx:a3,righty:a4,righttrigger:a5,platform:Linux,\n"

const char kStored[] =
    "# Linux\n"
    // Eight-button pads with the cross on two axes.
    "03000000790000001100000000000000,USB Retro Pad,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "leftshoulder:b4,rightshoulder:b5,dpup:-a1,dpdown:+a1,dpleft:-a0,dpright:+a0,platform:Linux,\n"
    // Twin-stick pads of the common generic kind (DirectInput-style button order).
    "030000006d04000016c2000000000000,Logitech Dual Action,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,leftstick:b10,"
    "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,"
    "righty:a3,platform:Linux,\n"
    "030000006d04000018c2000000000000,Logitech RumblePad 2,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,leftstick:b10,"
    "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,"
    "righty:a3,platform:Linux,\n"
    // Pads served by the xpad driver.
    "030000005e0400008e02000000000000,Xbox 360 Controller," SW_XPAD_LAYOUT
    "030000005e0400001907000000000000,Xbox 360 Wireless Receiver," SW_XPAD_LAYOUT
    "030000005e040000d102000000000000,Xbox One Controller," SW_XPAD_LAYOUT
    "030000005e040000dd02000000000000,Xbox One Controller," SW_XPAD_LAYOUT
    "030000005e040000ea02000000000000,Xbox One S Controller," SW_XPAD_LAYOUT
    "030000006d0400001dc2000000000000,Logitech F310 Gamepad," SW_XPAD_LAYOUT
    "030000006d0400001fc2000000000000,Logitech F710 Gamepad," SW_XPAD_LAYOUT
    // Pads served by the PlayStation drivers.
    "030000004c050000c405000000000000,PS4 Controller," SW_PLAYSTATION_LAYOUT
    "030000004c050000cc09000000000000,PS4 Controller," SW_PLAYSTATION_LAYOUT
    "030000004c050000e60c000000000000,PS5 Controller," SW_PLAYSTATION_LAYOUT
    // Bluetooth connections of the same pads (bus 5).
    "050000004c050000c405000000000000,PS4 Controller," SW_PLAYSTATION_LAYOUT
    "050000004c050000cc09000000000000,PS4 Controller," SW_PLAYSTATION_LAYOUT
    "050000004c050000e60c000000000000,PS5 Controller," SW_PLAYSTATION_LAYOUT;

#undef SW_XPAD_LAYOUT
#undef SW_PLAYSTATION_LAYOUT

}  // namespace

const char* GamepadDB_StoredText() { return kStored; }
