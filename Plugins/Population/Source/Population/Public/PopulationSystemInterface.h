#pragma once
// The world's population service: which NPCs exist where and when. Its operations keep a fixed order; the one
// implementation lives with the population system. Game thread only; handlers run inside the broadcasting call.
#include "Core/Box.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Framework/SceneView.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"
#include "PopulationTypes.h"

#include <functional>
#include <vector>

class AActor;
class ACommunityObject;
class APawn;
class APopulationSimpleSpawner;
class UActorStub;
class UClass;
class UPopulationExtension;
class UPrimitiveComponent;

// How the actor-stub debug drawing shows the stubs; the defaults are what the debug tools ask for.
struct FActorStubDebugDrawOptions
{
};

// A pawn spawn the population has started; the pawn is registered under the handle when the request is raised.
struct FPopulationSpawnRequest
{
    uint32 RegistryHandle = 0;
};

// The keep-spawned flag of the stubs that a quest or a scene waits for: while set the pawn has the spawn priority of
// AlwaysSpawned.
constexpr uint8 StubStateFlag_QuestWaiting = 2;
// The keep-spawned flag of a stub whose pawn is in cinematic mode.
constexpr uint8 StubStateFlag_InCinematic = 8;

class UPopulationSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UPopulationSystemInterface, UWorldSubsystem)
public:
    using FOnSpawnEvent = TMulticastDelegate<void(ESpawnEventType, uint32)>;
    using FOnStubNotified = TMulticastDelegate<void(uint32)>;
    using FOnStubRegistration = TMulticastDelegate<void(UActorStub*)>;
    using FOnStubsUnregistered = TMulticastDelegate<void(const std::vector<uint32>&)>;
    using FOnPrerequisitesLoaded = TMulticastDelegate<void(UActorStub*, const std::vector<UObject*>&)>;
    // A binder adds the caller's handler to the notification it is handed and answers the handle.
    template <typename FNotification>
    using TBinder = std::function<FDelegateHandle(FNotification&)>;
    // Receives OnStubRegistered and OnStubUnregistered together and fills both handles.
    using FRegistrationBinder = std::function<bool(FOnStubRegistration& Registered, FOnStubRegistration& Unregistered,
                                                   FDelegateHandle& OutRegistered, FDelegateHandle& OutUnregistered)>;
    // Receives OnPrerequisitesLoaded and the extra argument given with it.
    using FPrerequisitesBinder = std::function<FDelegateHandle(FOnPrerequisitesLoaded&, UObject* Extra)>;
    using FSpawnedStubVisitor = std::function<void(APawn*, UActorStub*)>;

    // Turns the population on (the first tick after it builds the initial population); the describer labels
    // pawns in the diagnostics.
    virtual void ActivatePopulation(std::function<FString(const AActor*)> PawnDescriber) = 0;
    // Enters a registry record for the stub, replacing (after releasing) the record of its id; false for null.
    virtual bool RegisterStub(UActorStub* Stub) = 0;
    virtual void BroadcastStubRegistered(UActorStub* Stub) = 0;
    // Takes the stub's record out (its pawn is destroyed by the next tick); nothing for null or an unregistered stub.
    virtual void UnregisterStub(UActorStub* Stub) = 0;
    // Keeps a copy of the camera's view frustum and marks the view valid; called every time the player's view is
    // computed.
    virtual void SetViewFrustum(const FConvexVolume& ViewFrustum) = 0;
    // Where the population is built around (the player's location, told every frame); ignored while a teleport is
    // in progress.
    virtual void SetViewLocation(const FVector& Location) = 0;
    // Copies the reference location when one is known (the spawn ranges are brought up to date first); answers
    // whether it is.
    virtual bool GetReferenceLocation(FVector& OutLocation) = 0;
    // The next tick takes the reference location as new and makes no teleport test.
    virtual void ResetLastReferenceLocation() = 0;
    // The Remove operations answer false for a handle that removes nothing.
    virtual FDelegateHandle AddSpawnEventHandler(const TBinder<FOnSpawnEvent>& Binder) = 0;
    virtual bool RemoveSpawnEventHandler(FDelegateHandle Handle) = 0;
    virtual FDelegateHandle AddStubNotifiedHandler(const TBinder<FOnStubNotified>& Binder) = 0;
    virtual bool RemoveStubNotifiedHandler(FDelegateHandle Handle) = 0;
    virtual FDelegateHandle AddStubsUnregisteredHandler(const TBinder<FOnStubsUnregistered>& Binder) = 0;
    virtual bool RemoveStubsUnregisteredHandler(FDelegateHandle Handle) = 0;
    // Answers the binder's answer.
    virtual bool AddStubRegistrationHandlers(const FRegistrationBinder& Binder, FDelegateHandle& OutRegistered, FDelegateHandle& OutUnregistered) = 0;
    // True only when both handlers were bound and are now removed.
    virtual bool UnbindStubListeners(FDelegateHandle Registered, FDelegateHandle Unregistered) = 0;
    virtual FDelegateHandle AddPrerequisitesLoadedHandler(const FPrerequisitesBinder& Binder, UObject* Extra) = 0;
    virtual bool RemovePrerequisitesLoadedHandler(FDelegateHandle Handle) = 0;
    // The pawn of the stub's record; null for an unregistered id or a despawned stub.
    virtual APawn* GetStubPawn(uint32 StubId) const = 0;
    // The stub registered under the id; null for none.
    virtual UActorStub* FindStub(uint32 StubId) const = 0;
    // The world time at which the stub's place was last on screen; -1 for an unregistered stub or one without probe.
    virtual float GetStubLastRenderTime(const UActorStub& Stub) const = 0;
    // A line naming the stub for diagnostics; here the id in decimal.
    virtual FString GetStubDebugName(uint32 StubId) const;
    // Spawns of registered pawns: started (with the request) and finished (false once the spawn of the handle is
    // done, and the handle); the actor registered under the handle, null for none.
    using FOnSpawnStarted = TDelegate<void(const FPopulationSpawnRequest&)>;
    using FOnSpawnFinished = TDelegate<void(bool, uint32)>;
    virtual FDelegateHandle AddSpawnStartedHandler(FOnSpawnStarted Handler) = 0;
    virtual bool RemoveSpawnStartedHandler(FDelegateHandle Handle) = 0;
    virtual FDelegateHandle AddSpawnFinishedHandler(FOnSpawnFinished Handler) = 0;
    virtual bool RemoveSpawnFinishedHandler(FDelegateHandle Handle) = 0;
    virtual AActor* FindRegisteredActor(uint32 RegistryHandle) const = 0;
    // Guard areas and community objects by community tag; null or false for what is not registered.
    virtual bool RegisterGuardArea(ACommunityObject* GuardArea) = 0;
    virtual bool UnregisterGuardArea(ACommunityObject* GuardArea) = 0;
    virtual UObject* FindGuardArea(const FGameplayTag& Tag, int32 Index) const = 0;
    // Hands the stub's pawn the guard area of the tag, or keeps the request until such an area registers (false).
    virtual bool RequestGuardArea(UActorStub* Stub, const FGameplayTag& Tag) = 0;
    virtual bool RegisterCommunityObject(ACommunityObject* Object) = 0;
    virtual bool UnregisterCommunityObject(ACommunityObject* Object) = 0;
    virtual ACommunityObject* FindCommunityObject(const FGameplayTag& Tag) const = 0;
    // Whether the population around the view is still being built (after activation or a teleport).
    virtual bool IsPopulationPending() const = 0;
    // The pawn of the stub, hidden as it plays its spawn presentation, is shown again after that many frames.
    virtual void QueuePawnUnhide(uint32 StubId, int32 Frames) = 0;
    // Adds the object once; answers its index. The removal answers how many entries it took.
    virtual int32 AddTrackedObject(UObject* Object) = 0;
    virtual int32 RemoveTrackedObject(UObject* Object) = 0;
    // Near and far spawn ranges in metres that replace the configured ones while above 0; 0 lifts an override.
    virtual void SetForcedSpawnRanges(float NearInMeters, float FarInMeters) = 0;
    // A volume's row forces the visibility of the stubs inside it, by whether the player is inside; answers its row.
    virtual int16 RegisterForcedVisibilityVolume(UPrimitiveComponent* Volume, EVisibilityType WhenOutside, EVisibilityType WhenInside) = 0;
    virtual void UnregisterForcedVisibilityVolume(int16 Index) = 0;
    // An activator's row switches the volume of the index; answers its row.
    virtual int16 RegisterForcedVisibilityActivator(UPrimitiveComponent* Activator, int16 VolumeIndex) = 0;
    virtual void UnregisterForcedVisibilityActivator(int16 Index) = 0;
    // While set, view locations are ignored, so that a fast travel's destination stays the place the population
    // builds around.
    virtual void SetTeleportInProgress(bool bInProgress) = 0;
    // The place the population builds around in place of the player's (a fast travel's destination), and whether it
    // is held against the view locations that follow until released.
    virtual void SetPlayerLocationOverride(const FVector& Location) = 0;
    virtual void HoldPlayerLocationOverride(bool bHold) = 0;
    // Fills the statistics; answers the number of pawns in the best movement quality.
    virtual int32 GetStats(FPopulationStats& OutStats) const = 0;
    // The world's instance of the extension class; null for none.
    virtual UPopulationExtension* GetExtension(const UClass* ExtensionClass) const = 0;
    // Visits the stubs that have a pawn, in spawn order.
    virtual void ForEachSpawnedStub(const FSpawnedStubVisitor& Visitor) const = 0;
    virtual void SetCutsceneMode(bool bCutscene) = 0;
    // Whether the stub's place is seen (Visible or BecomesVisible); false for an unregistered id.
    virtual bool IsStubVisibleById(uint32 StubId) const = 0;
    // False when the box lies wholly outside a plane of the stored view frustum.
    virtual bool IsBoxInViewFrustum(const FVector& Origin, const FVector& Extent) const = 0;
    // Calls Callback with each pawn the population has spawned and its stub.
    virtual void ForEachSpawnedPawn(const std::function<void(APawn&, UActorStub&)>& Callback) const = 0;
    // Whether a stub-sized box at the stub's place meets the stored view; false for an unregistered id.
    virtual bool IsStubInView(uint32 StubId) const = 0;

    // Enables or disables the population area of the GUID.
    virtual void SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) = 0;
    // A new day phase of the game clock: 1 day, 2 night.
    virtual void NotifyDayPhaseChanged(uint8 DayPhase) = 0;

    // --- the crowd's pawn requests ---
    // Registers the crowd's stub without leave to spawn yet, then gives the leave.
    virtual void PrepareCrowdPawn(UActorStub& Stub) {}
    virtual void SpawnCrowdPawn(UActorStub& Stub) {}
    // Gives the stub's pawn back; whether that may happen now (false while its pawn cannot leave yet).
    virtual void ReleaseCrowdPawn(UActorStub& Stub) {}
    virtual bool CanReleaseCrowdPawn(const UActorStub& Stub) const { return true; }
    // Whether the player sees the stub's pawn.
    virtual bool IsCrowdPawnSeen(const UActorStub& Stub) const { return false; }

    // The actor-stub debug drawing runs while any requester name is registered; a removal takes the name.
    virtual void AddActorStubDebugDrawRequester(FName Requester, const FActorStubDebugDrawOptions& Options) = 0;
    virtual void RemoveActorStubDebugDrawRequester(FName Requester) = 0;
    // Sets the bit of the registered stub's keep-spawned flags (StubStateFlag_QuestWaiting: a quest or scene waits
    // for the pawn); false when no stub of that id is registered.
    virtual bool SetStubStateFlag(uint32 StubId, uint8 Flag) = 0;

    // --- simple spawners ---
    // Spawns the spawner's entry at the transform: the request id (0: none made) and the stubs it made.
    virtual uint32 RequestSimpleSpawn(APopulationSimpleSpawner& Spawner, const FTransform& Transform, std::vector<UActorStub*>& OutStubs) = 0;
    // The stub's pawn is reported to the spawner (OnStubPawnSpawned, OnStubSpawnFailed) from now on.
    virtual void BindStubToSpawner(UActorStub& Stub, APopulationSimpleSpawner& Spawner) {}
    // Releases the stub and its pawn (the pawn goes back to the pool or is destroyed).
    virtual void DespawnSimpleSpawnerStub(uint32 StubId) {}

    // Whether a dialogue runs (the game's dialogue hub tells it at each start and end); a flag of the system.
    virtual void SetDialogueInProgress(bool bInProgress) { bDialogueInProgress = bInProgress; }
    bool IsDialogueInProgress() const { return bDialogueInProgress; }

private:
    bool bDialogueInProgress = false;
};
