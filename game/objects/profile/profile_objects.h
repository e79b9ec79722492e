// What the profile room's objects and the shop's save buttons share: the assets they name by index
// and the card input every menu button uses.
#pragma once
#include "game/objects/menus/menu_buttons.h"
#include "game/scripts/profile/profile_files.h"

namespace game::profile {

constexpr int32_t kCardObject = 426, kNameCreatorObject = 461, kSavedObject = 386;
constexpr int32_t kCardSprite = 609, kDeleteSprite = 80, kPanelSprite = 176, kSandboxSprite = 591;
constexpr int32_t kMenuFont = 2;
constexpr int32_t kLetterSound = 5, kEraseSound = 13, kConfirmSound = 25, kCaseSound = 27, kButtonSound = 5;
// The character sprite of each class id 1 to 11 (the marker of the name grid uses the first eight).
constexpr int32_t kClassSprites[] = {367, 398, 386, 391, 407, 422, 433, 458, 464, 474, 480};

inline bool NameEntryOpen(const bdl::Ctx& c) {
  return bdl::Truth(c.Call(F::instance_exists, Object(kNameCreatorObject)));
}

}  // namespace game::profile
