// What the slot-one player objects share: obj_playerParent's events, which obj_player repeats
// with its own differences (the revive length, the grenades carried over, Quest in the
// dispatch, the older stat panel).
#pragma once
#include "game/objects/player_events.h"

namespace game::player {

struct SlotOneKind {
  bool keepsRevivetimemax;  // obj_player: revivetime comes from revivetimemax
  bool carriesGrenades;     // obj_playerParent: starts with the grenades bought for slot one
  bool dispatchesQuest;     // obj_player: class 10 has its step script
};

void SlotOneCreate(CInstance* self, CInstance* other, const SlotOneKind& kind);
// A slot-one player coming into play: the record by its class, the grenades bought for slot one
// when it carries them, the regeneration and attack cooldowns clear, and the checkpoint's place
// when the checkpoint is in this room.
void SlotOneEnterPlay(CInstance* self, CInstance* other, bool carriesGrenades);
// The revive entrance of a slot-one player made while player one is being revived: `steps` of it
// behind the revive ring, and the request taken; otherwise none.
void SlotOneReviveEntrance(CInstance* self, CInstance* other, double steps);
// The end of a slot-one player's Create: the counters made beside it, and the camera's zoom at 1
// with the first view's size kept.
void SlotOneCreateEnd(CInstance* self, CInstance* other);
void SlotOneStep(CInstance* self, CInstance* other, const SlotOneKind& kind);
// The held item, the player's sprite and, for Vavu & Ridudor not facing up, the gun in hand.
void SlotOneDrawBody(CInstance* self, CInstance* other);
// The stat panel of Draw GUI methods 2 (top right) and 3 (bottom left), drawn by `panel`.
void SlotOneDrawGui(CInstance* self, CInstance* other, TScriptRoutine panel);
void SlotOneKeys(CInstance* self, CInstance* other);
void SlotOneGotoShop(CInstance* self, CInstance* other);
void SlotOneBoomerangShield(CInstance* self, CInstance* other);
// The revive pause: nothing is drawn while revivetime is above 0.
bool SlotOneRevivePause(CInstance* self);

}  // namespace game::player
