#pragma once
// A humanoid NPC: it interacts, greets the player with one-liners and carries a sheathed weapon at its belt. For
// the population it relaxes its capsule's channels 18 and 19 while it is placed and blocks them again once nothing
// overlaps; it turns towards its control rotation while it follows a road, borrows a pooled navigation obstacle
// while it stands near the player, and gives a fixed camera as a view target.
#include "OstraAITagListenerHandle.h"
#include "Characters/HumanoidCharacter.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "OstraRoadsAgentInterface.h"
#include "PopulationPoolInterface.h"
#include "VantrelVisAnimTickTarget.h"

#include <map>
#include <memory>

class UAnimSequence;
struct FCommunityRow;
class UAudioNPCCombatComponent;
class UVantrelNPCDefinition;
class UInteractableComponent;
class UNavigationSystemV1;
class UNPCCombatComponent;
class UOstraAIStub;
class UPrimitiveComponent;
class UStaticMeshComponent;
class UVantrelAIControllerProxyComponent;
struct FHitResult;
struct FOstraAIEvent;

class AHumanoidNPCBase : public AHumanoidCharacter,
                         public IOstraRoadsAgentInterface,
                         public ICombatComponentGetterInterface,
                         public ISheathedWeaponHolder,
                         public IPopulationPoolInterface,
                         public IVantrelVisAnimTickTarget
{
    QS_CLASS(AHumanoidNPCBase, AHumanoidCharacter)
public:
    AHumanoidNPCBase();

    // --- crowd ---
    // The crowd tagged the NPC: its tags are animation-tick requests (RequestVisAnimTick) whose option is the tag's
    // level (0 near the player, 3 far).
    bool bCrowdTagged = false;

    // --- animation ticking, for the AI modules ---
    void RequestVisAnimTick(FName Requester, EVisibilityBasedAnimTickOption Option) override { AHumanoidCharacter::RequestVisAnimTick(Requester, Option); }
    void ResetVisAnimTick(FName Requester) override { AHumanoidCharacter::ResetVisAnimTick(Requester); }
    // An action point wants the pose ticked and the bones refreshed while the NPC is not rendered (add), or no
    // longer: the "ActionPoint" request among the others.
    virtual void SetAnimTickOverride(bool bAdd);

    // --- the population's pawn pool ---
    // A live NPC (not dying, not being destroyed) goes back to the pool when its stub lets it go; a dead one is
    // destroyed.
    bool CanReturnToPool() const override;

    // --- position tracking ---
    // Starts tracking from where the NPC stands now (the zero vector without a root), as of its current position
    // count. What the tracked position serves belongs to the characters' movement history, until that exists.
    void ResetPositionTracking();
    FVector TrackedPosition;
    uint32 PositionCounter = 0;
    uint32 TrackedPositionCounter = 0;

    // --- blueprint events ---
    // A vampire NPC shadowsteps to the place (quests put followers and leaders back near the player this way);
    // the blueprint plays it, nothing here.
    virtual void ShadowstepTo(const FVector& Location, const FRotator& Rotation) {}

    // --- components ---
    UInteractableComponent* InteractableComponent = nullptr;
    // The NPC's combat component: the one its class or content adds (found once the components are initialised);
    // null without one.
    UNPCCombatComponent* CombatComponent = nullptr;
    UAudioNPCCombatComponent* AudioNPCCombatComponent = nullptr;
    UVantrelAIControllerProxyComponent* AIControllerProxyComponent = nullptr;
    UStaticMeshComponent* SheathedWeaponMesh = nullptr;
    UStaticMeshComponent* ScabbardMesh = nullptr;
    FName SheathedWeaponSocketName = "prop_hand_hips_01_l";
    FName ScabbardSocketName = "prop_hand_hips_01_l";
    FTransform SheathedWeaponRelativeTransform;
    FTransform ScabbardRelativeTransform;

    // --- written by the humanoid definition before begin play ---
    // The NPC greets the player with one-liners when interacted with.
    bool bEnableOneLinerInteraction = true;
    // The NPC shows a weapon and a scabbard at its belt.
    bool bShouldHaveWeaponAtBelt = false;

    // --- standing near the player: the pooled navigation obstacle ---
    // Centimetres per axis the NPC may drift and still count as standing.
    float StationaryTolerance = 50.0f;
    // Seconds of standing before an obstacle is taken.
    float StationaryTimeForObstacle = 3.0f;
    // The player must be at most this far (cm, inclusive) for an obstacle to be taken, and at most the release
    // distance for it to be kept.
    float ObstacleAcquireDistance = 2400.0f;
    float ObstacleReleaseDistance = 2600.0f;

    // --- interaction ---
    FVector GetInteractionLocation() const;
    // "DefaultInteractionPrompt" of the interaction string table.
    FText GetInteractionPrompt() const;
    EInteractableState GetInteractableState() const override;
    bool IsDrinkable() const override;
    bool IsStubAlive() const override;
    // Bound to the interactable component's interaction start.
    void OnInteractionStarted() { PlayInteractionOneLiner(); }
    // Greets the player with "VoiceSet.OneLiner.Base" (the necrospeak NPC replaces it).
    virtual void PlayInteractionOneLiner();
    bool CanDoOneLiner() const;
    // How many one-liners were started (each plays its voice line through PlayVoiceLine).
    int32 GetOneLinersPlayed() const { return OneLinersPlayed; }
    // Where focus abilities aim: the interaction location.
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetInteractionLocation(); }

    // --- dialogue playback: a participant puts its belt away for the dialogue; a companion of the player that takes
    // no part is hidden until it ends ---
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept) override;
    void OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState) override;

    // --- face and control rig, from the NPC's definition (null without a fighting NPC's definition or when the
    // asset is not loaded) ---
    TSubclassOf<UAnimInstance> GetDefaultLinkedFaceAnimLayer() const override;
    TSubclassOf<UAnimInstance> GetDefaultFaceAnimLayer() const override;
    TSubclassOf<UAnimInstance> GetDefaultGameplayFaceAnimLayer() const override;
    UAnimSequence* GetDefaultFaceIdle() const override;
    UAnimSequence* GetDefaultFaceIdleOverlay() const override;
    UAnimSequence* GetDefaultEyeIdle() const override;
    // The definition's own layer when it overrides, else the project settings' layer for the leader mesh's asset.
    TSubclassOf<UAnimInstance> GetControlRigAnimLayer() const override;

    // --- animation ticks ---
    virtual void SetAIAnimationTickForced(bool bForce);
    virtual void SetUsingActionPoint(bool bUsing);
    void SetCinematicMode(bool bInCinematicMode) override;
    // The spawn montage's animation tick and the "Character.State.PlayingSpawnMontage" tag while it plays; showing
    // the NPC drops the tick request on the next frame.
    void OnSpawnPresentationStarted() override;
    void OnSpawnPresentationFinished() override;
    void SetActorHiddenInGame(bool bNewHidden) override;

    // --- the combat-started listener: a torch for NPCs whose spawn data says so ---
    virtual void RegisterCombatStartedListener();
    virtual void UnregisterCombatStartedListener();

    // --- roads agent ---
    void OnStartedFollowing(bool bResumed) override;
    void OnFinishedFollowing(uint8 Reason) override;
    void SetFaceControlRotation() override { bFaceControlRotation = true; }
    void ClearFaceControlRotation() override { bFaceControlRotation = false; }
    uint16 GetOverlappingPawnCount() const override { return OverlappingPawnCount; }
    bool IsBypassing() const override { return bIsBypassing; }
    // Whether the NPC's stub is an AI agent that leads or follows the player.
    bool IsLeaderOrFollowerOfPlayer() const override;
    void SetIsBypassing(bool bBypassing) override { bIsBypassing = bBypassing; }
    // Set by the bypassing pass while the NPC steps around another character.
    bool bIsBypassing = false;
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override { UseRoadsModes.Set(Mode, Channel); }
    EOstraRoadsUseMode GetUseRoadsMode() const override { return UseRoadsModes.Get(); }
    // Never while its AI agent fights or reacts; else roads when its mode is Enable, the road follower also when it is
    // EnableRoadFollowerOnly.
    bool CanUseRoads() const override;
    bool CanUseRoadFollower() const override;
    // Its road path queries may become hybrid, with smoothed joins, and fall back to the navigation mesh.
    bool IsHybridAllowed() const override { return true; }
    bool WantsNavMeshIfNoRoadPath() const override { return true; }
    bool WantsHybridPath() const override { return true; }
    bool WantsHybridSmoothing() const override { return true; }

    // --- population pool: the NPC keeps no pool entries, so it never goes back to the pool (the interface's own
    // answers) ---

    // --- combat component getter ---
    UCombatComponentBase* GetCombatComponent() const override;

    // --- sheathed-weapon holder: only while bShouldHaveWeaponAtBelt (otherwise meshes are cleared and visibility
    // requests ignored); hides are counted, so every hide needs its show ---
    void SetSheathedWeapon(UStaticMesh* Mesh, const FVector& Scale) override;
    void SetScabbard(UStaticMesh* Mesh) override;
    void SetSheathedWeaponVisible(bool bVisible) override;
    void SetScabbardVisible(bool bVisible) override;
    // A dialogue's sword hooks: the weapon component's visibility directly, and the counted requests above.
    void SetSwordVisibility(bool bVisible) override;
    void AddOrRemoveSwordHideRequest(bool bShow) override { SetSheathedWeaponVisible(bShow); }

    // --- actor stub hooks ---
    void RelaxCollisionsForSpawning() override;
    void OnAssignedToStub(UActorStub* Stub) override;
    bool BlockPawnsLater() override;
    bool LetPawnsPassNow() override;
    void AppendDebugText(FString& InOutText) const override;

    // --- view target: 180 units behind the head on the player-to-NPC line, asking for 60 degrees ---
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

    // --- life cycle ---
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // --- an NPC placed in a level rather than spawned for a stub ---
    // When the NPC holds no stub, the AI runs and its definition names an AI definition, it gets an agent of its
    // own: a stub of a new id whose row takes the definition's AI definition and reactions, bound to the NPC, with
    // the definition applied to stub and NPC. Begin play claims it before the NPC's components begin play, so that
    // they find their definition applied and their agent bound, as a spawned NPC's do. Nothing otherwise, and nothing
    // a second time.
    void ClaimPlacedAgent();
    // The claimed agent registers with the AI once the world's services ran their first frame with the NPC in play
    // (its controller possesses it), when the population's agents come; its combat component then leaves its own
    // set-up for the agent's. The agent leaves the AI at end of play.
    void RegisterPlacedAgent();
    // The agent the NPC made for itself; null for an NPC of the population's or without one.
    UOstraAIStub* GetPlacedAgent() const { return PlacedAgent.Get(); }

    // --- state, for tests and debugging ---
    uint16 GetOverlappingChannel18Count() const { return OverlappingChannel18Count; }
    bool IsChannel19BlockPending() const { return bChannel19BlockPending; }
    bool IsChannel18Relaxed() const { return bChannel18Relaxed; }
    int32 GetFaceRotationModeHandle() const { return FaceRotationModeHandle; }
    AActor* GetPooledObstacle() const { return PooledObstacle.Get(); }
    float GetStationaryTime() const { return StationaryTime; }
    const FVector& GetObstacleCheckLocation() const { return ObstacleCheckLocation; }
    bool IsFollowingRoad() const { return bFollowingRoad; }
    int32 GetRandomLookAtHandle() const { return RandomLookAtHandle; }
    int32 GetPasserbyLookAtHandle() const { return PasserbyLookAtHandle; }

protected:
    // Bound to the navigation system's build end: a locomotion movement refreshes its navigation data again.
    void OnNavRebuilt(UObject* NavData);
    void OnOverlapBegin(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                        const FHitResult& Sweep);
    // After the counts: leaving a door's leaf trigger while standing in its obstacle area sends the NPC out of it.
    void OnOverlapEnd(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex);
    void EscapeDoorLeafArea(AActor* OtherActor, const UPrimitiveComponent& OtherComponent);
    // Whether nothing stands between the point and the capsule (a living AI agent, or an answer already true, stands).
    bool TestLineOfSight(bool bIncoming, const FVector& ViewerPoint) const;

private:
    // The capsule's current overlaps whose other component lives and is a pawn, channel 18 or channel 19 (only
    // channel 18 with bChannel18Only).
    uint16 CountOverlaps(bool bChannel18Only) const;
    void TryRestoreCapsuleResponses();
    void UpdateFaceRotation(float DeltaSeconds);
    void UpdatePooledObstacle(float DeltaSeconds);
    bool IsStandingStill() const;
    bool IsNearPlayer(bool bNear) const;
    void AcquireObstacle();
    void ReleaseObstacle();
    UOstraAIStub* GetAIStub() const;
    const UVantrelNPCDefinition* GetNPCDefinition() const;
    void AttachBeltMesh(UStaticMeshComponent* Component, FName Socket, const FTransform& Relative) const;
    bool SetBeltMesh(UStaticMeshComponent* Component, UStaticMesh* Mesh, FName Socket, const FTransform& Relative);
    void OnCombatStarted(const FOstraAIEvent& Event);
    void RemoveRoadLookAtTargets();

    FTimerHandle AIAnimTickReleaseTimer;
    FTimerHandle PlacedAgentTimer;
    // The row of the placed NPC's own agent (the stub keeps a pointer into it) and the agent.
    std::shared_ptr<FCommunityRow> PlacedAgentRow;
    TWeakObjectPtr<UOstraAIStub> PlacedAgent;
    FOstraAITagListenerHandle CombatStartedListener;
    FDelegateHandle CombatNotificationHandle;
    FVector ObstacleCheckLocation = FVector::ZeroVector();
    float StationaryTime = 0.0f;
    TWeakObjectPtr<AActor> PooledObstacle;
    // The road-use votes of the volumes, traits, scripts and behaviour-tree services.
    FOstraRoadsUseModes UseRoadsModes;
    TWeakObjectPtr<UNavigationSystemV1> NavSystem;
    FDelegateHandle NavRebuiltHandle;
    bool bChannel19BlockPending = false;
    bool bChannel18Relaxed = false;
    bool bChannel18Held = false;
    bool bFaceControlRotation = false;
    bool bSpawnMontageTickRequested = false;
    // The NPC took part in the dialogue that plays, so its end shows the belt again.
    bool bTookPartInDialogue = false;
    // Both set while the NPC follows a road; the end of following clears the first.
    bool bFollowingRoad = false;
    bool bFollowingRoadSinceStart = false;
    uint16 OverlappingPawnCount = 0;
    uint16 OverlappingChannel18Count = 0;
    int32 FaceRotationModeHandle = -1;
    float FaceRotationTimer = 0.0f;
    int32 SheathedWeaponHideCount = 0;
    int32 RandomLookAtHandle = -1;
    int32 SecondLookAtHandle = -1;
    int32 PasserbyLookAtHandle = -1;
    int32 OneLinersPlayed = 0;
};
