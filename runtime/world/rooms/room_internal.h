// The rooms' own shared state (not for the rest of the world).
#pragma once
#include <vector>

class CInstance;
struct CRoom;
struct InstanceList;
struct RoomTile;

// A persistent instance moving to the next room, with the name of its layer (null for a dynamic
// layer), kept from room end until the next room start.
struct CarriedInstance {
  CInstance* inst;
  char* layerName;  // owned (memory manager)
};
std::vector<CarriedInstance>& Room_Carried();

// The room whose deactivated instances are the world's Instance_Deactivated() (the room
// started last; null: the current room's). Other rooms keep theirs in keptInactive.
void Room_SetInactiveOwner(CRoom* room);
InstanceList& Room_InactiveList(CRoom* room);

// Adds a tile at the end of the room's list (the last tile added); false, with the list as it
// was, without memory for its growth.
bool Room_AppendTile(CRoom* room, const RoomTile& tile);
