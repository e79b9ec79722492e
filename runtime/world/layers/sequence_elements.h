// Sequence elements in the running room: making and tearing down the sequence instance an
// element plays, the room's sequence phase of the game step, the sequences' script methods
// around the instances' events, and the services playback asks of the world (applying what
// instance tracks decide for the game instances, the room's broadcast of message events).
// Main thread only.
#pragma once
#include <cstdint>

struct CRoom;
struct CLayer;
struct CSequenceElement;
class CSequenceInstance;
struct SequenceInstanceChange;

// Makes the element's instance (head position and speed scale from the element), lists the
// element in the room, marks it made and runs the sequence's create method, which may delete
// the element. False when no instance could be made (the console says so).
bool Layer_InstantiateSequenceElement(CRoom* room, CSequenceElement* element);
// Takes the instance from the element (left unmade), runs the clean-up method, lets go of the
// driven instances and voices, frees the instance.
void Layer_ReleaseSequenceElement(CRoom* room, CSequenceElement* element);
// A room's own sequence list (the room record's count and indices): with a count above 0 a
// "Sequence" layer at depth 0, the data layer id counter raised to its id, and on it one element
// at (0, 0) with no instance for every index naming a sequence of the table; other indices are
// skipped. The elements are instantiated when the room starts. Null or a count of 0 does nothing.
void Layer_AddRoomSequences(CRoom* room, const int32_t* indices, uint32_t count);

// The room's sequence phase: every listed element updated in list order, then the message
// events broadcast and the moments run.
void SequenceRoom_Update(CRoom* room);
// The step methods (type 3: subtype 0 step, 1 begin, 2 end) and the asynchronous ones (type 7:
// 75 system, 76 broadcast) of the room's playing sequence instances.
void SequenceRoom_PerformEvent(CRoom* room, int32_t type, int32_t subtype);
// The drawing pass's update of one element (only when a script changed it since the step).
void SequenceElement_UpdateForDrawing(CSequenceElement* element);
// The element's instance, or null.
CSequenceInstance* SequenceElement_Instance(const CSequenceElement* element);

// ---- services for playback's hook table ----
// Carries out playback's instance changes in order (instance_changes.h): changes to an instance
// that no longer lives (or waits to be destroyed) are skipped.
void SequenceWorld_ApplyInstanceChange(SequenceInstanceChange& change);
void SequenceWorld_ApplyInstanceChanges(SequenceInstanceChange* changes, int32_t count);
void SequenceWorld_BroadcastMessage();
int32_t SequenceWorld_AsyncLoadMap();
int32_t SequenceWorld_ElementOfInstance(int32_t instanceIndex, int32_t cachedId);
