// The live wallpaper's state shared by its link and its builtins (internal to the wallpaper).
#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/value.h"

class TdObjectBase;

struct WallpaperState {
  std::string definitionText;     // {"type": "config_definition", "value": the definition}
  std::string initialConfigText;  // the configuration as first built from the definition
  std::string subscriptionsText;  // {"type": "subscriptions", "value": {...}}
  // {"type": "config", "value": the configuration} and {"type": "subscription_data", "value":
  // the data}: kept alive for the collector while held, null when there is none.
  TdObjectBase* configHolder = nullptr;
  TdObjectBase* subscriptionHolder = nullptr;
  uint32_t holdersWorld = 0;  // the object world the holders belong to
  bool timerDriven = false;   // "desktop_mouse" was subscribed
};
WallpaperState& Wallpaper_State();

// A holder's "value" member, or null when the holder is missing (or of an ended world).
RValue* Wallpaper_HolderValue(TdObjectBase* WallpaperState::*holder);
// Replaces a holder (the old one released to the collector; null for none).
void Wallpaper_SetHolder(TdObjectBase* WallpaperState::*holder, TdObjectBase* replacement);
// A new plain struct, and one of {"type": type, "value": value}; null without memory for it.
TdObjectBase* Wallpaper_NewStruct();
TdObjectBase* Wallpaper_NewTypedStruct(const char* type, const RValue& value);
// A member of a struct value (own members only), or null for anything else.
const RValue* Wallpaper_Member(const RValue& s, const char* name);
// A value holding the object.
void Wallpaper_ObjectValue(TdObjectBase* object, RValue* out);
// *out = the JSON text of a value as json_stringify writes it. False (out untouched) when there
// is no memory for it, or the allocation meter refuses the copy the state keeps.
bool Wallpaper_Stringify(const RValue& value, std::string* out);

// The configuration (or subscription data) replaced by a value, and the Other event 79 (81)
// performed for every instance. Nothing without the holder or when its value is not a struct;
// false with *why when the value is not a struct.
bool Wallpaper_ApplyConfig(const RValue* value, std::string* why);
bool Wallpaper_ApplySubscriptionData(const RValue* value, std::string* why);
// The configuration's JSON text parsed and applied; false with *why.
bool Wallpaper_ApplyConfigText(const std::string& text, std::string* why);

// The messages to the companion, in live-wallpaper mode with a link only.
void Wallpaper_SendConfig();
void Wallpaper_SendDefinition();
void Wallpaper_SendSubscriptions();
