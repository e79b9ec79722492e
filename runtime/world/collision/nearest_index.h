// The nearest-instance search over an object's instances (with its descendants') through a grid
// of their places, for objects with many instances: it finds what the walk of the object's list
// finds (the first in list order of the least squared distance, in single precision, among the
// instances in play) while visiting only the cells near the point. The grid is made on first use
// and made again after any instance of the object moved or its lists changed (the object's
// places epoch); whether an instance is in play is read when it is met.
#pragma once

class CInstance;
class CObject;
struct NearestIndex;

// The instance of the object nearest to (x, y), or null when none is in play. *answered is false
// when the index does not take the search (an object of few instances, a point that is not
// finite): the caller walks the list itself.
CInstance* NearestIndex_Find(CObject* object, float x, float y, bool* answered);
void NearestIndex_Free(NearestIndex* index);
