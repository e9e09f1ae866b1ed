/*
 * Runs the quest node that sets a door's state, both on a door that exists and on one known only
 * by its persistent id, and tries the locked-door query on paths made by hand. A test makes a
 * node, sets its options and runs it, then looks at the door, the saved data or the captured log.
 * For the absent door the saved state is the link: the node writes it, and the door spawned later
 * with the same guid starts from it.
 */
#include "Actors/ActorReference.h"
#include "Core/Log.h"
#include "DoorTestTypes.h"
#include "Doors/DoorNavigation.h"
#include "Doors/QuestNodeDoorManager.h"
#include "Framework/TimelineComponent.h"
#include "Navigation/NavigationPath.h"
#include "PersistencySystemInterface.h"

#include <gtest/gtest.h>

class DoorQuestNodeTest : public FDoorTest
{
protected:
    // Sets only the reference and the state. Forcing, key changes and immediate closing are
    // switched on by the test before Run.
    UQuestNodeDoorManager* Node(const FSoftObjectPath& Path, EDoorState State)
    {
        auto* Made = NewObject<UQuestNodeDoorManager>(World());
        Made->ActorReference = ReferenceTo(Path);
        Made->DoorStateToSet = State;
        return Made;
    }
    // Activates the node through its "In" input and returns the first output it fired, 0 being
    // Out. The node must fire at least one, as the first entry is read unconditionally.
    int32 Run(UQuestNodeDoorManager& Manager)
    {
        FQuestNodeActivation Activation(&Manager, Manager.FindInputIndex(FName("In")));
        FQuestRunContext Context;
        Manager.Activate(Context, nullptr, Activation);
        return Activation.Result[0];
    }
    ARecordingDoor* SpawnNamedDoor(const char* Name, const FGuid& Guid, const std::function<void(ARecordingDoor&)>& Configure = {})
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        // Construction is deferred so that guid, curves and Configure's changes are in place
        // before FinishSpawning. A guid set later would come too late for the saved state to be
        // found at start.
        Params.bDeferConstruction = true;
        auto* Door = Cast<ARecordingDoor>(World()->SpawnActor(ARecordingDoor::StaticClass(), FTransform(), Params));
        Door->PersistentActorGuid = Guid;
        Door->OpenCurve = OneSecondCurve;
        Door->CloseCurve = OneSecondCurve;
        // The default is an empty std::function, and calling one throws.
        if (Configure)
            Configure(*Door);
        Door->FinishSpawning(FTransform());
        return Door;
    }
};

TEST_F(DoorQuestNodeTest, ADoorWhoseLevelIsNotLoadedComesUpInTheStateTheNodeSetWithItsDesignersKey)
{
    auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
    const FGuid Guid(0xCE11, 1, 2, 3);
    // Ties the path to the guid while no such actor exists, which is how the node can save a state
    // for a door that is not loaded.
    Persistency->SetGuidForSoftActor(TSoftObjectPtr<AActor>(PathOf("Cellar")), Guid);
    UQuestNodeDoorManager* Manager = Node(PathOf("Cellar"), EDoorState::KeyLocked);
    Manager->bSetForceOpen = true;
    Manager->bNewForceOpenState = true;
    EXPECT_EQ(Run(*Manager), 0) << "Out fires";
    const FDoorPS* Saved = Persistency->GetPersistentData<FDoorPS>(Persistency->GetIdForSoftActor(TSoftObjectPtr<AActor>(PathOf("Cellar"))), false);
    ASSERT_NE(Saved, nullptr);
    EXPECT_EQ(Saved->DoorState, EDoorState::KeyLocked);
    EXPECT_FALSE(Saved->bForceDoorWideOpen) << "only the state reaches an unloaded door";

    // The door is given a key but no state. KeyLocked can therefore only come from the saved data,
    // while the key stays the door's own.
    ARecordingDoor* Door = SpawnNamedDoor("Cellar", Guid, [&](ARecordingDoor& D) { D.UnlockItem = Key(); });
    EXPECT_EQ(Door->GetDoorState(), EDoorState::KeyLocked);
    EXPECT_EQ(Door->UnlockItem, Key());
    EXPECT_EQ(Door->GetOpenAlpha(), 0.0f);
}

TEST_F(DoorQuestNodeTest, ALoadedDoorTakesTheStateTheForcingAndTheCrackAndFailuresAreReported)
{
    ARecordingDoor* Door = SpawnNamedDoor("Gate", FGuid(0x6A7E, 1, 1, 1));
    // The door starts fully open, so that an immediate closing shows in the alpha: it must stay 1
    // for the Open node and drop to 0 for the locking one.
    Door->SetDoorOpenAlpha(1.0f, nullptr);
    UQuestNodeDoorManager* Open = Node(PathOf("Gate"), EDoorState::Open);
    Open->bCloseImmediatelyWhenLocking = true;
    Run(*Open);
    EXPECT_EQ(Door->GetOpenAlpha(), 1.0f) << "opening is no locking";

    FLogCapture Log;
    UQuestNodeDoorManager* Lock = Node(PathOf("Gate"), EDoorState::KeyLocked);
    Lock->bCloseImmediatelyWhenLocking = true;
    // The key is to be changed but none is given. This is logged as a problem, yet Out still fires
    // and the lock is applied.
    Lock->bModifyUnlockItem = true;
    EXPECT_EQ(Run(*Lock), 0);
    EXPECT_TRUE(Log.Contains("No valid unlock item set, but door is set to change state to Key Locked!"));
    EXPECT_EQ(Door->GetDoorState(), EDoorState::KeyLocked) << "the state is still set";
    EXPECT_EQ(Door->GetOpenAlpha(), 0.0f);

    UQuestNodeDoorManager* Force = Node(PathOf("Gate"), EDoorState::Open);
    Force->bSetForceOpen = true;
    Force->bNewForceOpenState = true;
    Force->ForceOpenDirection = EDoorOpenDirection::Backward;
    Run(*Force);
    EXPECT_TRUE(Door->bForceDoorWideOpen);
    // The test takes no Step, so the forced opening shows as a playing timeline, not yet as a new
    // alpha.
    EXPECT_TRUE(Door->OpenTimeline->IsPlaying());

    // Drops the earlier messages. The two failures differ in their text: a path without a
    // persistent id, and a reference without any path.
    Log.Clear();
    Run(*Node(PathOf("Nowhere"), EDoorState::Open));
    EXPECT_TRUE(Log.Contains("Cannot find persistance id for object ["));
    Run(*Node(FSoftObjectPath(), EDoorState::Open));
    EXPECT_TRUE(Log.Contains("SoftObjectPtr not defined in StaticActor reference"));
}

TEST_F(DoorQuestNodeTest, APathCrossesALockedDoorOnlyWhenItsLegMeetsThatDoorFirst)
{
    ARecordingDoor* Locked = SpawnDoor(FVector(0, 0, 0), [](ARecordingDoor& D) { D.DoorState = EDoorState::Locked; }, 1);
    SpawnDoor(FVector(0, 1000, 0), {}, 2);
    FNavigationPath Through;
    // A single leg of 600 along X, straight through the locked door at the origin. The other door
    // stands 1000 away in Y, and no navigation mesh is needed.
    Through.PathPoints = {FNavPathPoint(FVector(-300, 0, 0)), FNavPathPoint(FVector(300, 0, 0))};
    EXPECT_TRUE(VantrelDoors::PathCrossesLockedDoor(World(), &Through));
    FNavigationPath ThroughOpen;
    ThroughOpen.PathPoints = {FNavPathPoint(FVector(-300, 1000, 0)), FNavPathPoint(FVector(300, 1000, 0))};
    EXPECT_FALSE(VantrelDoors::PathCrossesLockedDoor(World(), &ThroughOpen));
    Locked->SetDoorState(EDoorState::Open);
    // The same path gives another answer after the change of state: the doors are looked up at
    // each call and nothing is kept in the path.
    EXPECT_FALSE(VantrelDoors::PathCrossesLockedDoor(World(), &Through));
    EXPECT_FALSE(VantrelDoors::PathCrossesLockedDoor(World(), nullptr));
}
