// The readers of the records inside the sequence and curve chunks, shared by the chunk readers
// and the sprite reader's embedded sequences. Internal to the sequences area.
#pragma once

class CAnimCurve;
class CSequence;
class RecordReader;

// Reads a curve's channel count and channels (the words after the name and graph type, or after
// an embedded curve's unnamed word); false when the record does not hold.
bool AnimCurve_ReadChannels(RecordReader& r, CAnimCurve* curve);
// Fills a sequence from the record under the cursor; false when the record does not hold.
bool Sequence_ReadRecord(CSequence* sequence, RecordReader& r);
