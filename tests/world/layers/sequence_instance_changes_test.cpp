// The world's applier of what instance tracks decide: every kind of change carried out on a real
// instance in order, a create owned by its sequence instance before the Create event runs, and
// changes to an instance that waits to be destroyed skipped.
#include "runtime/sequences/playback/eval_node.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/sequence_elements.h"
#include "tests/world/dispatch_fixture.h"

namespace {

using namespace dispatchtest;

// Feeds hand-built change records to the world's applier and checks the instance, the record and
// the track node after each batch. One instance goes through the whole test: created, driven,
// hidden, unlinked, refused a drive while its destruction is pending, then destroyed. Each stage
// relies on the state left by the one before, so their order matters.
class SequenceInstanceChangesTest : public DispatchTest {
 protected:
  void TearDown() override {
    Sequences_Shutdown();
    DispatchTest::TearDown();
  }
  static SequenceInstanceChange Of(SequenceInstanceChangeKind kind, int32_t id, CSequenceInstance* owner) {
    SequenceInstanceChange c;
    c.kind = kind;
    c.id = id;
    c.owner = owner;
    return c;
  }
};

TEST_F(SequenceInstanceChangesTest, ChangesApplyInOrderToLiveInstancesOnly) {
  LoadObjects({{"obj_driven", {{EVENT_CREATE, 0}}}});
  CSequenceInstance* owner = CSequenceManager::CreateInstance();
  TdObjectBase* ownerAtCreate = nullptr;
  // The owner is captured inside the handler because a check after the create returns could not
  // tell whether it was set before or after the event.
  On(0, EVENT_CREATE, 0, [&](CInstance* self) { ownerAtCreate = self->sequenceInstance; });

  SequenceInstanceChange made = Of(SEQ_CHANGE_CREATE, -1, owner);
  made.object = 0;
  // The applier writes the new id back into the record, and the later changes need it as their
  // target.
  SequenceWorld_ApplyInstanceChanges(&made, 1);
  ASSERT_GE(made.id, 0) << "a create reports the new id";
  CInstance* in = CInstance_FindById(made.id);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ownerAtCreate, owner) << "owned before its Create event";

  TrackEvalNode* node = new TrackEvalNode();
  // Starts at a value that differs from the created id, so the check after the drive proves that
  // the applier wrote the node.
  node->instanceID = -4;
  SequenceInstanceChange drive = Of(SEQ_CHANGE_DRIVE, made.id, owner);
  drive.node = node;
  // Each bit selects a group of the fields filled in below.
  drive.drive = SEQ_DRIVE_POSITION | SEQ_DRIVE_ANGLE | SEQ_DRIVE_SCALE | SEQ_DRIVE_BLEND | SEQ_DRIVE_IMAGE_SPEED |
                SEQ_DRIVE_IMAGE_INDEX;
  drive.x = 12, drive.y = -4, drive.angle = 30, drive.xscale = 2, drive.yscale = -1;
  drive.colour = 0x00FF00, drive.alpha = 0.5f, drive.imageSpeed = 0.25f, drive.imageIndex = 3;
  SequenceInstanceChange hide = Of(SEQ_CHANGE_HIDE, made.id, owner);
  // A link with a null owner detaches the instance, and the clear mask names the flags to drop.
  // Only the in-sequence flag is named, so the controlled flag survives.
  SequenceInstanceChange unlink = Of(SEQ_CHANGE_LINK, made.id, nullptr);
  unlink.clear = SEQ_INSTANCE_IN_SEQUENCE;
  // The array holds copies, so changing drive later does not alter these steps.
  SequenceInstanceChange steps[] = {drive, hide, unlink};

  SequenceWorld_ApplyInstanceChanges(steps, 1);  // the drive alone
  EXPECT_EQ(node->instanceID, made.id);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_VISIBLE);
  EXPECT_TRUE(in->instanceFlags & SEQ_INSTANCE_IN_SEQUENCE);
  EXPECT_TRUE(in->instanceFlags & SEQ_INSTANCE_CONTROLLED);
  EXPECT_FLOAT_EQ(in->x, 12);
  EXPECT_FLOAT_EQ(in->y, -4);
  EXPECT_FLOAT_EQ(in->image_angle, 30);
  EXPECT_FLOAT_EQ(in->image_xscale, 2);
  EXPECT_FLOAT_EQ(in->image_yscale, -1);
  EXPECT_EQ(in->image_blend, 0x00FF00);
  EXPECT_FLOAT_EQ(in->image_alpha, 0.5f);
  EXPECT_FLOAT_EQ(in->image_speed, 0.25f);
  EXPECT_FLOAT_EQ(in->image_index, 3);

  SequenceWorld_ApplyInstanceChanges(steps + 1, 2);  // hidden, then let go of the sequence
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_VISIBLE);
  EXPECT_FALSE(in->instanceFlags & SEQ_INSTANCE_IN_SEQUENCE);
  EXPECT_TRUE(in->instanceFlags & SEQ_INSTANCE_CONTROLLED);
  EXPECT_EQ(in->sequenceInstance, nullptr);

  // An instance that waits to be destroyed is no longer driven.
  in->instanceFlags |= INSTANCE_FLAG_DESTROY_PENDING;
  // The earlier drive left the real id here. Resetting it, and asking for x 99 where the instance
  // has 12, makes a drive that was wrongly applied show up in both checks.
  node->instanceID = -4;
  drive.x = 99;
  SequenceWorld_ApplyInstanceChanges(&drive, 1);
  EXPECT_EQ(node->instanceID, -4);
  EXPECT_FLOAT_EQ(in->x, 12);
  // The pending flag would make the applier skip the destroy below as well.
  in->instanceFlags &= ~INSTANCE_FLAG_DESTROY_PENDING;

  SequenceInstanceChange gone = Of(SEQ_CHANGE_DESTROY, made.id, nullptr);
  SequenceWorld_ApplyInstanceChanges(&gone, 1);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_DESTROYED);
  // Freed last, since the records above carry it as a raw pointer.
  CSequenceManager::DestroyInstance(owner);
}

}  // namespace
