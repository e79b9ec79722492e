// The struct views of the sequence runtime's objects: each class's property table and the
// installer its constructor (or its creator) calls. A view's prototype is built by the first
// object of its class and kept for good. Internal to the sequences area.
#pragma once

struct RValue;

class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;
class CSequence;
class CSequenceInstance;
class TrackEvalNode;
class CSequenceBaseTrack;
class KeyframeBase;
class IKeyframeStore;
class CTrackKeyBase;

void SequenceView_InstallCurve(CAnimCurve* curve);
void SequenceView_InstallChannel(CAnimCurveChannel* channel);
void SequenceView_InstallPoint(CCurvePoint* point);
void SequenceView_InstallSequence(CSequence* sequence);
void SequenceView_InstallInstance(CSequenceInstance* instance);
void SequenceView_InstallNode(TrackEvalNode* node);
void SequenceView_InstallTrack(CSequenceBaseTrack* track);
void SequenceView_InstallKeyframe(KeyframeBase* keyframe);
// The shared plain-struct identity of a store and its own "keyframes" property (missing without
// memory for it: see KeyframeStore_Whole).
void SequenceView_InstallStore(IKeyframeStore* store);
void SequenceView_InstallKey(CTrackKeyBase* key);
// A whole-list write of a store's keyframes, with the setter's arguments (every element a
// keyframe, else a runtime error and nothing changes; a value that is no array is ignored).
void SequenceView_WriteKeyframes(IKeyframeStore* store, RValue** args);
void AnimCurveViews_ForgetPrototypes();
void KeyframeViews_ForgetPrototypes();
// Forgets every view prototype (the collector's world they lived in was torn down: tests).
void InstanceView_ForgetPrototype();
void NodeView_ForgetPrototype();
void SequenceViews_ForgetPrototypes();
