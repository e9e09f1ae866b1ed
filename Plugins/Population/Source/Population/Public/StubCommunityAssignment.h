#pragma once
// The stub's side of a community assignment: trying another object for its routine, taking a saved object back
// after a load, releasing what it holds, handing the object to its community controller, and the post-spawn update
// that waits for an NPC spawned into an action point to start using it. Game thread only.
#include "ActorStub.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class APopulationArea;
class UCommunitySystemInterface;

// Asks the system for an object of Kind (ActionPoint or WayPoint) under (Tag, AreaKey) other than the one held,
// checking slots; reserves it first and only then releases the old one, so a failed reservation leaves the stub with
// what it held (its failure count grows). True when the assignment moved to the new object.
bool TryAssignCommunityObject(FStubCommunityAssignment& Assignment, ECommunityObjectType Kind, const FGameplayTag& Tag, uint32 AreaKey,
                              FName WorkCategory, UActorStub& Stub, UCommunitySystemInterface& CommunitySystem);
// Reserves the object of the persistent id and its slot again (a stub recreated from a save); false when the object
// is not there or the slot cannot be had.
bool AcquireCommunityAssignment(FStubCommunityAssignment& Assignment, UActorStub& Stub, UCommunitySystemInterface& CommunitySystem, uint32 ObjectId,
                                uint8 SlotIndex);
// Frees the held action or way point and clears the controller's target (at once with bAbortImmediately); the record
// keeps only what the stub wants.
void ReleaseCommunityAssignment(FStubCommunityAssignment& Assignment, UActorStub& Stub, bool bAbortImmediately);
// Hands the assignment to the pawn's community controller and takes the point's route progress; nothing without a
// pawn.
void ApplyCommunityAssignment(UActorStub& Stub, const FCommunityObjectReservation& Point, bool bAtSpawn);
// Run by the population each frame after the stub's pawn spawned, until it answers 2: an NPC placed at its action
// point to start at a random time waits while it is invisible, then at most "ov.stub.MaxPostSpawnUpdateFrames"
// frames for the use to start, then gives the random start up. 0: call again next frame.
uint8 UpdatePostSpawnReveal(UActorStub& Stub);
// The persistent id of the object (0 without a persistency service or an id).
int32 GetCommunityObjectPersistentId(const UObject& Context, const ACommunityObject& Object);
// A visit of the actors attached to a population area: the first guard area becomes the area's guard area and ends
// the visit (false); any other actor goes on (true).
bool PickAttachedGuardArea(APopulationArea& Area, AActor* Actor);

// What a mappin source keeps of a community: whether it follows it, the community's data source (the reference's
// object) and the actors it shows now.
struct FCommunityActorTracker
{
    bool bActive = false;
    TWeakObjectPtr<UObject> CommunitySource;
    std::vector<TWeakObjectPtr<AActor>> TrackedActors;
};

// The owner of a tracker, told of each actor that left the community's current actors.
class ICommunityActorTrackerOwner
{
public:
    virtual ~ICommunityActorTrackerOwner() = default;
    virtual void RemoveTrackedActor(AActor* Actor) = 0;
};

// An inactive tracker forgets its actors. An active one whose community is registered drops (telling the owner)
// every tracked actor that is no longer the pawn of one of the community's members; nothing for an unregistered one.
void UpdateTrackedCommunityActors(FCommunityActorTracker& Tracker, ICommunityActorTrackerOwner& Owner, UCommunitySystemInterface& CommunitySystem);
