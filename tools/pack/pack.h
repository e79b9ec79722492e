// Packing: the data file of the game from its manifest and its routine table. Every event,
// script, start-up runner and creation code the manifest names must have its routine in the
// table, and every routine of the table must be bound by something in the manifest; the code
// index written for a routine is its position in the table (the runner hands the same table to
// the loader). Placeholder images and sounds are made here (tools/pack/art.h). The same manifest
// and table give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/manifest.h"

namespace pack {

// The routine of an object's event and the event's (type, subtype): "Step" is
// bdl_Object_<object>_Step_0 (3, 0), "DrawGUI" bdl_Object_<object>_Draw_64 (8, 64),
// "Alarm3", "KeyPress:13", "Other:10", "Collision:<object>" and the rest likewise. False for an
// event name this packer does not know.
bool EventRoutine(const Manifest& m, const std::string& object, const std::string& event, std::string* routine,
                  int32_t* type, int32_t* subtype);

// Checks the bindings both ways. False with every problem, one per line, in `error`.
bool CheckBindings(const Manifest& m, const std::vector<std::string>& routines, std::string* error);

struct PackOptions {
  std::string fontFolder;  // where the fonts' files are (default: the system's DejaVu folder)
};

// The data file's bytes. False with the reason in `error` (a binding problem, a font that does
// not load).
bool PackGame(const Manifest& m, const std::vector<std::string>& routines, const PackOptions& options,
              std::vector<uint8_t>* out, std::string* error);

}  // namespace pack
