#pragma once
// A skinned mesh animated by an anim instance. Nothing is drawn: the instance's update, the montages' notifies,
// events and root motion, and the bones evaluated from them, in the order UAnimInstance documents.
#include "Animation/AnimInstance.h"
#include "Animation/SkinnedMeshComponent.h"
#include "Framework/Actor.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

QS_ENUM(EAnimationMode, uint8, AnimationBlueprint, AnimationSingleNode, AnimationCustomMode)
// Which bodies follow the animated pose when the kinematic bones are updated.
QS_ENUM(EKinematicBonesUpdateToPhysics, uint8, SkipSimulatingBones, SkipAllBones)
// How the clothing simulation takes the mesh's next move: as it comes, teleported, teleported with the simulation
// reset, or rebuilt from scratch.
QS_ENUM(EClothingTeleportMode, uint8, None = 0, Teleport = 1, TeleportAndReset = 2, HardReset = 3)

class UMotionWarpingComponent;

// The instance of AnimationSingleNode: one animation asset drives the pose, no game anim logic. Its position is set
// from outside (a sequence's animation track); montages still play over it.
class UAnimSingleNodeInstance : public UAnimInstance
{
    QS_CLASS(UAnimSingleNodeInstance, UAnimInstance)
public:
    // The animation that poses the mesh (none: the reference pose); the position goes back to 0, no notify fires
    // and the old animation's notify states end.
    void SetAnimationAsset(UAnimSequenceBase* NewAsset);
    UAnimSequenceBase* GetAnimationAsset() const { return CurrentAsset.Get(); }
    // Moves to the seconds, held within the asset's length. With bFireNotifies the move plays: the asset's notifies
    // passed on the way fire (forwards those after the old position up to the new one, backwards those from the new
    // one up to the old one, exclusive), the notify states it enters begin and those it leaves end, ends before
    // begins at one time, and every state the new position lies inside is active afterwards, ticked by the time
    // moved. Without, it jumps: nothing fires and the states the position leaves end.
    void SetPosition(float InPosition, bool bFireNotifies = true);
    // Plays SweptSeconds (negative: backwards) to arrive at InPosition, looping over the asset's ends as often as the
    // sweep says: what SetPosition with notifies does, over every stretch of the asset passed on the way.
    void SetPositionWithSweep(float InPosition, float SweptSeconds);
    float GetCurrentTime() const { return CurrentTime; }

protected:
    void EvaluateOwnPose(const USkeleton* Skeleton, std::vector<FTransform>& InOutLocalPose, std::map<FName, float>& InOutCurves) override;
    void NativeUninitializeAnimation() override;

private:
    // Plays From to To within the asset (no wrap). bFromIncluded: a notify at From itself fires (a stretch that
    // begins at an end the sweep looped over).
    void PlayStretch(UAnimSequenceBase& Asset, float From, float To, bool bFromIncluded);
    // After a move: states the position left end; while playing, those it lies inside begin and every active one ticks.
    void SettleStates(UAnimSequenceBase& Asset, bool bPlaying, float DeltaSeconds);
    void BeginState(UAnimSequenceBase& Asset, int32 NotifyIndex);
    void EndState(UAnimSequenceBase& Asset, int32 NotifyIndex);
    void EndAllStates();

    TWeakObjectPtr<UAnimSequenceBase> CurrentAsset;
    float CurrentTime = 0.0f;
    FActiveNotifyStates ActiveStates;
};

class USkeletalMeshComponent : public USkinnedMeshComponent
{
    QS_CLASS(USkeletalMeshComponent, USkinnedMeshComponent)
public:
    // The class its instance is made of in AnimationBlueprint mode (content: "AnimClass").
    TSubclassOf<UAnimInstance> AnimClass;
    EAnimationMode AnimationMode = EAnimationMode::AnimationBlueprint;
    // A fresh instance starts from the reference pose rather than the pose the mesh had.
    bool bUseRefPoseOnInitAnim = false;
    // Overlaps are updated after each animation finalises (recorded; nothing moves the bodies).
    bool bUpdateOverlapsOnAnimationFinalize = true;
    // Moves the kinematic bodies to the pose (recorded: the bodies are not simulated); the last mode asked.
    void UpdateKinematicBonesToAnim(EKinematicBonesUpdateToPhysics Update) { LastKinematicBonesUpdate = Update; ++KinematicBonesUpdates; }
    EKinematicBonesUpdateToPhysics LastKinematicBonesUpdate = EKinematicBonesUpdateToPhysics::SkipSimulatingBones;
    int32 KinematicBonesUpdates = 0;
    // Which bodies the mesh's own kinematic updates move.
    EKinematicBonesUpdateToPhysics KinematicBonesUpdateType = EKinematicBonesUpdateToPhysics::SkipSimulatingBones;
    bool bClothingSimulationSuspended = false;
    // --- clothing (recorded: nothing is simulated) ---
    void SuspendClothingSimulation() { bClothingSimulationSuspended = true; }
    void ResumeClothingSimulation() { bClothingSimulationSuspended = false; }
    bool IsClothingSimulationSuspended() const { return bClothingSimulationSuspended; }
    // The teleport the next update applies (the last one asked).
    EClothingTeleportMode ClothTeleportMode = EClothingTeleportMode::None;
    void ForceClothNextUpdateTeleport() { ClothTeleportMode = EClothingTeleportMode::Teleport; }
    void ForceClothNextUpdateTeleportAndReset() { ClothTeleportMode = EClothingTeleportMode::TeleportAndReset; }

    // Cloth actors may be made for this component, and cloth physics is switched on for it.
    bool bAllowClothActors = true;
    bool bDisableClothSimulation = false;
    // The engine's test: cloth physics enabled, cloth actors allowed and the mesh carrying active clothing.
    bool CanSimulateClothing() const;
    // What the clothing simulation covers, in component space; invalid while the mesh runs none (nothing is
    // simulated: content and tests say what a simulation would cover).
    FBox ClothingSimulationBounds;
    // The clothing simulation's own tick: registered while the component is registered and can simulate clothing,
    // and switched on unless disabled. No frame runs it in this stand-in (nothing is simulated); each run is counted.
    bool IsClothTickRegistered() const { return IsRegistered() && CanSimulateClothing(); }
    bool IsClothTickEnabled() const { return bClothTickEnabled; }
    void SetClothTickEnabled(bool bEnabled) { bClothTickEnabled = bEnabled; }
    void ExecuteClothTick(float DeltaTime)
    {
        ++ClothTicks;
        LastClothTickDeltaTime = DeltaTime;
    }
    int32 GetClothTickCount() const { return ClothTicks; }
    float LastClothTickDeltaTime = 0.0f;

    // --- asynchronous physics-state creation (an engine extension; nothing is simulated) ---
    // While set, the component may create its physics state on a worker; StartAsyncPhysicsCreation stands for the
    // engine starting that task.
    bool bAsyncPhysicsStateCreation = false;
    void StartAsyncPhysicsCreation() { bAsyncPhysicsTaskPending = true; }
    bool HasPendingAsyncPhysicsTask() const { return bAsyncPhysicsTaskPending; }
    // With the flag set: a pending task is waited for and released, the physics state is finished on the game thread,
    // and the flag is cleared. Nothing without the flag.
    void FinishAsyncPhysicsCreation();
    int32 GetPhysicsStateFinishCount() const { return PhysicsStateFinishes; }

    // Raised after the anim instance was made and initialised (each re-initialisation again).
    TMulticastDelegate<void()> OnAnimInitialized;

    // Null while the mesh has no animation (or its instance is gone).
    UAnimInstance* GetAnimInstance() const { return AnimInstance.Get(); }
    // Adopts an instance made by the caller (its outer should be this mesh), initialising it when it is not yet.
    void SetAnimInstance(UAnimInstance* Instance);
    // Sets the class and makes a new instance of it now (when registered).
    void SetAnimInstanceClass(UClass* NewClass);
    UClass* GetAnimClass() const { return AnimClass.Get(); }
    // With bForceInitAnimScriptInstance the instance is made again even when the mode stays.
    void SetAnimationMode(EAnimationMode InAnimationMode, bool bForceInitAnimScriptInstance = true);
    EAnimationMode GetAnimationMode() const { return AnimationMode; }
    // Makes the instance of the mode (ending the old one: its montages end, their states end); with bForceReinit
    // even when one exists.
    void InitAnim(bool bForceReinit);
    // Waits for the anim instance's worker hooks of the last update, if they are still running (see UAnimInstance).
    void CompleteParallelAnimationUpdate() const
    {
        if (UAnimInstance* Instance = GetAnimInstance())
        {
            Instance->CompleteParallelUpdate();
        }
    }
    // The instance that runs after the main one (of the mesh's post-process anim class); null while none is set.
    // Nothing makes one: a caller that runs post-process animation sets it.
    UAnimInstance* GetPostProcessInstance() const { return PostProcessAnimInstance.Get(); }
    void SetPostProcessInstance(UAnimInstance* Instance) { PostProcessAnimInstance = Instance; }
    // The anim instances linked into the main one.
    UAnimInstance* GetLinkedAnimLayerInstanceByClass(const UClass* InClass) const;
    void LinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass);
    void UnlinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass);

    void SetSkinnedAsset(USkeletalMesh* NewMesh, bool bReinitPose = true) override;
    void TickPose(float DeltaTime, bool bNeedsValidRootMotion) override;
    bool ShouldUpdateBoneTransforms() const override;

    // --- the movement seam ---
    bool IsPlayingRootMotion() const override;
    FTransform ConsumeRootMotion() override;

protected:
    void OnRegister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;
    void BeginDestroy() override;
    void FinishPoseTickWithoutRefresh() override;
    void EvaluateLocalPose(std::vector<FTransform>& InOutLocalPose) override;
    void OnPoseEvaluated() override;
    void ReceiveLeaderCurves(const std::map<FName, float>& LeaderCurves) override;
    const std::map<FName, float>* GetCurvesForFollowers() const override;

private:
    void ClearAnimInstance();

    TWeakObjectPtr<UAnimInstance> AnimInstance;
    TWeakObjectPtr<UAnimInstance> PostProcessAnimInstance;
    bool bClothTickEnabled = true;
    int32 ClothTicks = 0;
    bool bAsyncPhysicsTaskPending = false;
    int32 PhysicsStateFinishes = 0;
    // The last pose tick's root motion in world space, after motion warping (replaced by every pose tick).
    FTransform PendingRootMotion;
    TComponentLookup<UMotionWarpingComponent> MotionWarpingLookup;
};
