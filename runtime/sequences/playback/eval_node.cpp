/*
 * Sets up the nodes of the evaluation tree, reports the objects they refer to and computes their
 * transforms. VisitHeld and Mark follow the same links under the same conditions, so a new link
 * has to be added to both. RebuildMatrix starts from identity and leaves the composition to
 * BuildMatrix, which can also apply a transform on top of an existing matrix.
 */
#include "runtime/sequences/playback/eval_node.h"

#include "runtime/core/objects/gc.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"

TrackEvalNode::TrackEvalNode() : textEffects(new TextEffectSettings()) {
  objectKind = OBJECT_KIND_EVAL_NODE;
  SequenceView_InstallNode(this);
}

TrackEvalNode::~TrackEvalNode() { delete textEffects; }

void TrackEvalNode::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (track) visitor.Object(track);
  if (sequence && track && track->type == TRACK_SEQUENCE) visitor.Object(sequence);
  if (parent) visitor.Object(parent);
  if (firstChild) visitor.Object(firstChild);
  if (next) visitor.Object(next);
}

bool TrackEvalNode::Mark(uint32_t* bitmap, int32_t bitCount) {
  // A false result from the base ends the walk here, before any linked object is pushed.
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (track) GC_PushMark(track, false);
  if (sequence && track && track->type == TRACK_SEQUENCE) GC_PushMark(sequence, false);
  if (next) GC_PushMark(next, false);
  if (parent) GC_PushMark(parent, false);
  if (firstChild) GC_PushMark(firstChild, false);
  return true;
}

void TrackEvalNode::BuildMatrix(Matrix44* m, float posx, float posy, float scalex, float scaley, float rotation,
                                float xorigin, float yorigin) {
  Matrix44 local = Matrix44::Identity();
  local.m[12] = -xorigin;
  local.m[13] = -yorigin;
  Matrix44 scale = Matrix44::Identity();
  scale.m[0] = scalex;
  scale.m[5] = scaley;
  Matrix44 rot;
  Matrix_BuildRotationZ(&rot, rotation);
  Matrix44 t;
  Matrix_Multiply(&t, local, scale);
  Matrix_Multiply(&local, t, rot);
  // Adding the position last keeps it free of scale and rotation: with origin 4, scale 2, no
  // rotation and position 10, x = 6 becomes 14.
  local.m[12] += posx;
  local.m[13] += posy;
  Matrix44 out;
  Matrix_Multiply(&out, *m, local);
  *m = out;
}

void TrackEvalNode::RebuildMatrix() {
  matrix = Matrix44::Identity();
  BuildMatrix(&matrix, posx, posy, scalex, scaley, rotation, xorigin, yorigin);
}
