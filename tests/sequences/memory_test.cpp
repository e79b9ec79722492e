// The sequence runtime without memory: whichever request finds none, a sequence, a curve or a
// keyframe is made whole (with every part its construction makes: stores with their views, event
// members, a keyframe's channel map) or not at all, and a list written to an object (a curve's
// channels, an event key's names) replaces the old one whole or leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/sequence.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/refused_edits.h"

namespace {

using seqtest::SequenceTest;

std::string DescribeStore(const IKeyframeStore* store) {
  if (!KeyframeStore_Whole(store)) return " store cut short";
  std::string out = " keyframes";
  for (int32_t i = 0; i < store->keyframeCount; ++i) {
    const KeyframeBase* k = store->keyframes[i];
    out += " " + std::to_string(int(k->frame)) + (k->channels ? "" : " (no channels)");
  }
  return out;
}

// The sequence and curve tables, each sequence's stores and members, and the first curve's
// channels and the message key's names.
struct Subject {
  CMessageEventKey* key = nullptr;
  std::string Describe() const {
    std::string out;
    std::vector<int32_t> ids;
    Sequence_ListIndices(ids);
    for (int32_t id : ids) {
      const CSequence* s = CSequenceManager::GetSequence(id);
      out += "sequence " + std::to_string(id) + (s->HasMember("event_step") ? "" : " without members") +
             DescribeStore(s->messageEventKeyframes) + DescribeStore(s->momentKeyframes) + "\n";
    }
    std::vector<int32_t> curves;
    AnimCurve_ListIds(curves);
    for (int32_t id : curves) out += "curve " + std::to_string(id) + " channels " +
                                     std::to_string(CAnimCurveManager::GetCurve(id)->channelCount) + "\n";
    out += "events";
    for (int32_t i = 0; key && i < key->eventCount; ++i) out += std::string(" ") + key->events[i];
    return out;
  }
};

TEST_F(SequenceTest, WithoutMemoryEachObjectIsMadeWholeOrNotAtAll) {
  Subject subject;
  std::vector<CAnimCurveChannel*> channels;
  const char* const names[] = {"first", "second", "third"};
  const auto setUp = [&] {
    CSequenceManager::Clear();
    CAnimCurveManager::Table().Clear();
    CSequenceManager::CreateSequence();
    CAnimCurveManager::AddCurve();
    subject.key = static_cast<CMessageEventKey*>(TrackKey_Create(KEY_MESSAGE_EVENT));
    GC_KeepAlive(subject.key);
    subject.key->SetEvents(names, 1);
    channels.clear();
    for (int i = 0; i < 3; ++i) {
      channels.push_back(new CAnimCurveChannel());
      GC_KeepAlive(channels.back());
    }
  };
  const auto tearDown = [&] {
    GCObjectContainer_Remove(subject.key);
    for (CAnimCurveChannel* c : channels) GCObjectContainer_Remove(c);
    subject.key = nullptr;
  };
  ExpectEachWholeOrAsItWas(
      {
          {"a sequence", [] { return CSequenceManager::CreateSequence() != nullptr; }},
          {"a curve", [] { return CAnimCurveManager::AddCurve() != nullptr; }},
          {"a keyframe in a sequence's store",
           [] { return CSequenceManager::GetSequence(0)->momentKeyframes->AddKeyframe(4, 0, false, false, nullptr); }},
          {"a curve's channels",
           [&] { return CAnimCurveManager::GetCurve(0)->SetChannels(channels.data(), int32_t(channels.size())); }},
          {"an event key's names", [&] { return subject.key->SetEvents(names, 3); }},
      },
      setUp, [&] { return subject.Describe(); }, tearDown);
}

}  // namespace
