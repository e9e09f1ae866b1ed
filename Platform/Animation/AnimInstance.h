#pragma once
// The animation instance of a skeletal mesh: the game's animation state, its linked layer instances and the
// montages it plays. It computes, without drawing anything, the montages' positions, blends, notify crossings,
// events, curves and root motion; the mesh evaluates bones from them (USkinnedMeshComponent).
//
// One update (UpdateAnimation, then the mesh's evaluation, PostEvaluateAnimation and DispatchQueuedEvents):
// NativeUpdateAnimation, then the linked layers' → the montages advance (positions, blends, notify crossings
// collected, root motion extracted; branching points fire at their exact crossing) → NativeThreadSafeUpdateAnimation
// (the main instance's, then the layers') → the pose evaluated and the curves taken → NativePostEvaluateAnimation
// → the collected notifies dispatched → the montage events fired.
//
// Notifies within one update fire in trigger-time order, ends before begins at equal times, then NotifyTick for
// every state active at the end. Every NotifyBegin gets its NotifyEnd: at its end time, when its montage's weight
// reaches 0, at once for a stop with a blend-out of 0, when its montage jumps past it, and when the montage instance,
// the anim instance or the mesh goes away.
//
// Events a call raises from outside a dispatch are raised before the call returns; from inside a handler (a notify,
// a montage event) they join the end of the dispatch in progress. Game thread only, except the worker hook.
//
// The worker hook: with the console variable a.ParallelAnimUpdate at 1 (the default) the main instance's
// NativeThreadSafeUpdateAnimation, then its layers', run as one task on the task system, started by UpdateAnimation
// once the montages have advanced; at 0 they run inline on the calling thread. The task may read the instance, its
// owner and the movement records the owner guards with locks; it must not play montages or link layers.
// CompleteParallelUpdate waits for it; the mesh's pose tick completes it before the pose is evaluated (running it
// itself when no worker has started it: the pose needs it at once), and every
// call here that changes montages, curves or layers (and the evaluation, the dispatch and the teardown) completes
// it first, so game-thread code never sees a half-done update.
#include "Animation/AnimNotify.h"
#include "Core/AlphaBlend.h"
#include "Core/InlineArray.h"
#include "Core/InlineFunction.h"
#include "Core/Math.h"
#include "Core/Tasks.h"
#include "Framework/SceneComponent.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class AActor;
class APawn;
class UAnimMontage;
class UAnimSequenceBase;
class USkeletalMeshComponent;
class USkeleton;

QS_ENUM(EMontagePlayReturnType, uint8, MontageLength, Duration)

using FOnMontageEnded = TDelegate<void(UAnimMontage*, bool /*bInterrupted*/)>;
using FOnMontageBlendingOutStarted = TDelegate<void(UAnimMontage*, bool /*bInterrupted*/)>;
using FOnMontageBlendedInEnded = TDelegate<void(UAnimMontage*)>;

// The notify states of one montage instance that have begun and not ended, by their index into the montage's
// notifies, in the order they began (the order their ticks and their ends at a stop run in). Finding, adding and
// removing one take constant time, so a montage of many overlapping states costs in proportion to their number.
class FActiveNotifyStates
{
public:
    bool Contains(int32 NotifyIndex) const { return NotifyIndex >= 0 && NotifyIndex < int32(Links.size()) && Links[size_t(NotifyIndex)].bActive; }
    // Appends the state to the begin order; false when it is active already (or the index is negative).
    bool Add(int32 NotifyIndex);
    // False when it was not active.
    bool Remove(int32 NotifyIndex);
    // The montage lost the notify at NotifyIndex: that one is no longer active (answered as Remove does) and every
    // later index moves down by one, keeping its place in the begin order.
    bool RemoveNotify(int32 NotifyIndex);
    // A snapshot, so the caller may end or begin states while it walks it.
    TInlineArray<int32, 8> InBeginOrder() const;
    // None active, the room kept for the next play.
    void Clear()
    {
        Links.clear();
        First = Last = INDEX_NONE;
    }

private:
    struct FLink
    {
        int32 Prev = INDEX_NONE;
        int32 Next = INDEX_NONE;
        bool bActive = false;
    };
    // By notify index, as long as the highest index ever begun.
    std::vector<FLink> Links;
    int32 First = INDEX_NONE;
    int32 Last = INDEX_NONE;
};

// A layer interface: a group of anim layers that one linked instance provides. An anim-instance class implements
// the groups whose interfaces it registers (C.template Interface<IMyLayers>() with UMyLayers : UAnimLayerInterface);
// the group's name is the interface class's name.
class UAnimLayerInterface : public UInterface
{
    QS_CLASS(UAnimLayerInterface, UInterface)
};

// One playing of a montage on an animation instance.
struct FAnimMontageInstance
{
    UAnimMontage* Montage = nullptr;
    // Seconds into the montage's timeline.
    float Position = 0.0f;
    float PlayRate = 1.0f;
    // The montage's weight in the pose: blending in from 0 to 1, or out to 0 once stopped.
    FAlphaBlend Blend{0.0f};
    // Set after the play (Montage_Set...Delegate); each runs before the anim instance's multicast of its kind.
    FOnMontageEnded OnMontageEnded;
    FOnMontageBlendingOutStarted OnMontageBlendingOutStarted;
    FOnMontageBlendedInEnded OnMontageBlendedInEnded;

    int32 GetInstanceID() const { return InstanceID; }
    UAnimMontage* GetMontage() const { return Montage; }
    float GetPosition() const { return Position; }
    float GetPlayRate() const { return PlayRate; }
    float GetWeight() const { return Blend.GetBlendedValue(); }
    float GetDesiredWeight() const { return Blend.GetDesiredValue(); }
    float GetBlendTime() const { return Blend.GetBlendTime(); }
    float GetBlendAlpha() const { return Blend.GetAlpha(); }
    // Advancing (also while blending out and while holding its last frame) until it ends.
    bool IsPlaying() const { return bPlaying; }
    bool IsStopped() const { return bStopping; }
    // Not ended yet (it may be blending out).
    bool IsActive() const { return !bTerminated; }
    bool WasInterrupted() const { return bInterrupted; }
    FName GetCurrentSection() const;
    FName GetNextSection(FName Section) const;
    FName GetSlotGroupName() const { return SlotGroupName; }
    // Seconds of play until the named notify (by its event's name or its play-montage notify's) or notify state's
    // begin ahead of the position, at the play rate times the montage's rate scale; below 0 when none lies ahead in
    // the direction of play.
    float GetTimeUntilNotify(FName NotifyName) const;
    // The position lies within a notify state of the montage whose state is of the class (or derived from it),
    // its begin included and its end not.
    bool IsPositionInNotifyStateOfClass(const UClass* StateClass) const;

private:
    friend class UAnimInstance;
    int32 InstanceID = INDEX_NONE;
    FName SlotGroupName;
    bool bPlaying = true;
    bool bStopping = false;
    bool bTerminated = false;
    bool bInterrupted = false;
    bool bBlendedIn = false;
    // The next section of each section, as the montage links them until changed by Montage_SetNextSection.
    std::vector<FName> NextSections;
    // The montage's notify states begun and not ended.
    FActiveNotifyStates ActiveStates;
    // Bumped by every jump and position change, so an advance notices what a branching point's handler did.
    int32 Repositions = 0;
    // This update's root motion in component space, not weighted, and the positions it covered.
    FTransform RootMotion;
    bool bHasRootMotion = false;
};

class UAnimInstance : public UObject
{
    QS_CLASS(UAnimInstance, UObject)
public:
    UAnimInstance();
    ~UAnimInstance() override;

    // --- hooks (neutral here) ---
    virtual void NativeInitializeAnimation() {}
    virtual void NativeBeginPlay() {}
    virtual void NativeUpdateAnimation(float DeltaSeconds) {}
    virtual void NativeThreadSafeUpdateAnimation(float DeltaSeconds) {}
    virtual void NativePostEvaluateAnimation() {}
    virtual void NativeUninitializeAnimation() {}

    // --- owner ---
    // The mesh it animates (its outer); for a layer instance the main instance's mesh.
    USkeletalMeshComponent* GetOwningComponent() const;
    AActor* GetOwningActor() const;
    APawn* TryGetPawnOwner() const;

    // --- physics-driven dynamics (hair, chains; recorded: nothing is simulated) ---
    void ResetDynamics(ETeleportType InTeleportType)
    {
        LastDynamicsReset = InTeleportType;
        ++DynamicsResets;
    }
    ETeleportType LastDynamicsReset = ETeleportType::None;
    int32 DynamicsResets = 0;

    // --- lifecycle, driven by the mesh ---
    void InitializeAnimation();
    void BeginPlayAnimation();
    // Ends every montage (their states end) and unlinks the layers; the hooks stop.
    void UninitializeAnimation();
    bool IsInitialized() const { return bInitialized; }
    // Counts the updates (UpdateAnimation calls), so that graph nodes notice updates they missed.
    int32 GetUpdateCounter() const { return UpdateCounter; }
    // The update up to NativeThreadSafeUpdateAnimation; with bOnlyMontages the hooks do not run, only the montages.
    void UpdateAnimation(float DeltaSeconds, bool bOnlyMontages = false);
    // Waits for the worker hook's task of the last update, if one is running. Game thread.
    void CompleteParallelUpdate();
    // The same, running the hooks on this thread when no worker has started them yet: for a caller that needs them
    // done at once (the pose tick), which then pays no hand-over to a worker and back.
    void RunOrCompleteParallelUpdate();
    bool IsParallelUpdateRunning() const { return ParallelUpdate.IsValid() && !ParallelUpdate.IsCompleted(); }
    // Whether the worker hooks run on the task system (a.ParallelAnimUpdate).
    static bool IsParallelUpdateEnabled();
    // The local pose (one transform per bone, starting as the reference pose) with the playing montages' bone
    // tracks blended in by their weights, and the curves taken.
    void EvaluatePose(std::vector<FTransform>& InOutLocalPose);
    void PostEvaluateAnimation();
    // Raises the notifies and montage events the update collected.
    void DispatchQueuedEvents();

    // --- curves ---
    // The playing montages' sequences' curves weighted by their blend weights, plus the values set here; 0 when absent.
    float GetCurveValue(FName CurveName) const;
    bool GetCurveValue(FName CurveName, float& OutValue) const;
    // Added to the evaluated value of the curve until changed.
    void AddCurveValue(FName CurveName, float Value);
    const std::map<FName, float>& GetAnimationCurves() const { return Curves; }

    // --- montages ---
    // Starts the montage; answers its length (or length ÷ (rate × the montage's rate scale) for Duration), 0 when
    // nothing started (no montage, a rate of 0, no slot tracks). A montage of the same slot group playing now
    // blends out, interrupted, over the new one's blend-in (all of them with bStopAllMontages).
    float Montage_Play(UAnimMontage* Montage, float PlayRate = 1.0f, EMontagePlayReturnType ReturnType = EMontagePlayReturnType::MontageLength,
                       float StartPosition = 0.0f, bool bStopAllMontages = true);
    float Montage_PlayWithBlendIn(UAnimMontage* Montage, const FAlphaBlend& BlendIn, float PlayRate = 1.0f,
                                  EMontagePlayReturnType ReturnType = EMontagePlayReturnType::MontageLength, float StartPosition = 0.0f,
                                  bool bStopAllMontages = true);
    // Wraps the sequence in a montage of its own (one segment looped LoopCount times, in the slot) and plays it;
    // the montage, or null when it could not start. BlendOutTriggerTime below 0 uses the blend-out time.
    UAnimMontage* PlaySlotAnimationAsDynamicMontage(UAnimSequenceBase* Asset, FName SlotName, float BlendInTime = 0.25f, float BlendOutTime = 0.25f,
                                                    float PlayRate = 1.0f, int32 LoopCount = 1, float BlendOutTriggerTime = -1.0f,
                                                    float InTimeToStartMontageAt = 0.0f);
    // Blends out the montage's instances (every montage's when null); a blend-out of 0 ends them at once.
    void Montage_Stop(float InBlendOutTime, const UAnimMontage* Montage = nullptr);
    void StopAllMontages(float BlendOut) { Montage_Stop(BlendOut, nullptr); }
    // Blends out that one instance as interrupted (a blend-out of 0 ends it at once); an ended instance is left alone.
    void Montage_StopInstance(FAnimMontageInstance& Instance, float InBlendOutTime);
    // Holds the montage's instances where they are (every montage's when null) until resumed; a paused montage is
    // not playing. Ended instances are left alone.
    void Montage_Pause(const UAnimMontage* Montage = nullptr);
    void Montage_Resume(const UAnimMontage* Montage = nullptr);
    // Playing and not blending out.
    bool Montage_IsPlaying(const UAnimMontage* Montage) const;
    bool Montage_IsActive(const UAnimMontage* Montage) const;
    bool IsAnyMontagePlaying() const;
    UAnimMontage* GetCurrentActiveMontage() const;
    float Montage_GetPosition(const UAnimMontage* Montage) const;
    void Montage_SetPosition(const UAnimMontage* Montage, float NewPosition);
    float Montage_GetPlayRate(const UAnimMontage* Montage) const;
    void Montage_SetPlayRate(const UAnimMontage* Montage, float NewPlayRate = 1.0f);
    // Continues from the section's start (every active montage's instance when Montage is null).
    void Montage_JumpToSection(FName SectionName, const UAnimMontage* Montage = nullptr);
    void Montage_SetNextSection(FName SectionNameToChange, FName NextSection, const UAnimMontage* Montage = nullptr);
    FName Montage_GetCurrentSection(const UAnimMontage* Montage = nullptr) const;
    void Montage_SetEndDelegate(FOnMontageEnded& InOnMontageEnded, UAnimMontage* Montage = nullptr);
    void Montage_SetBlendingOutDelegate(FOnMontageBlendingOutStarted& InOnMontageBlendingOut, UAnimMontage* Montage = nullptr);
    void Montage_SetBlendedInDelegate(FOnMontageBlendedInEnded& InOnMontageBlendedIn, UAnimMontage* Montage = nullptr);

    // The most recently started instance that has not ended; null when none.
    FAnimMontageInstance* GetActiveMontageInstance() const;
    // The most recently started active instance whose montage has root motion.
    FAnimMontageInstance* GetRootMotionMontageInstance() const;
    // The montage's first active instance (the first started).
    FAnimMontageInstance* GetInstanceForMontage(const UAnimMontage* Montage) const;
    // The montage's most recently started active instance.
    FAnimMontageInstance* GetActiveInstanceForMontage(const UAnimMontage* Montage) const;
    FAnimMontageInstance* GetMontageInstanceForID(int32 InstanceID) const;
    // Every instance that has not ended, in the order they started.
    std::vector<FAnimMontageInstance*> GetMontageInstances() const;
    // The same instances visited in place (a frame's readers make no list).
    template <typename FVisitor>
    void ForEachMontageInstance(FVisitor&& Visit) const
    {
        for (const auto& Instance : MontageInstances)
        {
            if (Instance->IsActive())
            {
                Visit(static_cast<const FAnimMontageInstance&>(*Instance));
            }
        }
    }
    // Starts the montage (Montage_Play) and answers its instance; null when it did not start.
    FAnimMontageInstance* PlayMontage(UAnimMontage* Montage, float PlayRate = 1.0f, float StartPosition = 0.0f);

    // The root motion the last update's montages produced, in component space, weighted by their blend weights;
    // taken once (a second call answers identity until the next update).
    FTransform ConsumeExtractedRootMotion();
    bool HasRootMotionThisUpdate() const { return bHasPendingRootMotion; }

    // (montage), (montage, bInterrupted), (montage, bInterrupted), (montage).
    TMulticastDelegate<void(UAnimMontage*)> OnMontageStarted;
    TMulticastDelegate<void(UAnimMontage*, bool)> OnMontageBlendingOut;
    TMulticastDelegate<void(UAnimMontage*, bool)> OnMontageEnded;
    TMulticastDelegate<void(UAnimMontage*)> OnMontageBlendedIn;
    // (montage, instance id, bInterrupted): once for every instance that ends, however it ends (blended out, stopped,
    // interrupted by another, the anim instance going), with the montage events; raised before the instance's own
    // end delegate, so a listener still finds the records that delegate's owner keeps of the instance.
    TMulticastDelegate<void(UAnimMontage*, int32, bool)> OnMontageInstanceEnded;
    // Raised by UAnimNotify_PlayMontageNotify and UAnimNotify_PlayMontageNotifyWindow with the firing instance's id.
    TMulticastDelegate<void(FName, const FBranchingPointNotifyPayload&)> OnPlayMontageNotifyBegin;
    TMulticastDelegate<void(FName, const FBranchingPointNotifyPayload&)> OnPlayMontageNotifyEnd;

    // --- linked layers ---
    // The layer groups (layer interfaces' names) a class implements, in registration order, parents' first.
    static std::vector<FName> GetLayerGroupsOfClass(const UClass* Class);
    // One instance of the class (reused while it stays linked) becomes the instance of every group it implements,
    // replacing what was linked there; other groups stay. A class that implements no group links nothing.
    void LinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass);
    // Empties the groups the class's instance holds.
    void UnlinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass);
    UAnimInstance* GetLinkedAnimLayerInstanceByClass(const UClass* InClass) const;
    UAnimInstance* GetLinkedAnimLayerInstanceByGroup(FName GroupName) const;
    // The linked instances, each once, in the order they were made: their hooks run in this order.
    std::vector<UAnimInstance*> GetLinkedAnimLayerInstances() const;
    // The main instance this layer instance was linked into; null for a main instance.
    UAnimInstance* GetMainInstance() const { return MainInstance; }

    // --- state machines ---
    // The current state of the named state machine, as the instance's own update sets it; none for a machine never
    // set. Set and read on the game thread, or by the worker hook while the game thread waits for it.
    FName GetCurrentStateName(FName MachineName) const;
    void SetCurrentStateName(FName MachineName, FName StateName);

    void BeginDestroy() override;

protected:
    // The pose and curves of the instance's own asset, beneath its montages: none here (the reference pose).
    virtual void EvaluateOwnPose(const USkeleton* Skeleton, std::vector<FTransform>& InOutLocalPose, std::map<FName, float>& InOutCurves) {}
    using FEvent = TInlineFunction<void()>;
    // Raised at once outside an update, otherwise with the update's other notifies.
    void QueueNotify(FEvent Event);
    bool PassesTriggerChance(const FAnimNotifyEvent& Event) const;

private:
    friend class UAnimMontage;
    // The montage's notify at the index is going: its state ends here, and the later indices move down.
    void HandleNotifyRemoved(const UAnimMontage* Montage, int32 NotifyIndex);
    std::map<FName, FName> StateMachineStates;

    // Held by each call that raises events: they are raised together when the outermost call returns.
    struct FCallScope;

    float PlayInternal(UAnimMontage* Montage, const FAlphaBlend& BlendIn, float PlayRate, EMontagePlayReturnType ReturnType, float StartPosition,
                       bool bStopAllMontages);
    void StopInstance(FAnimMontageInstance& Instance, float BlendOutTime, bool bInterrupted);
    void TerminateInstance(FAnimMontageInstance& Instance);
    // Moves the instance to the position: ends the states it leaves, begins those it lands inside.
    void Reposition(FAnimMontageInstance& Instance, float NewPosition);
    void AdvanceInstance(FAnimMontageInstance& Instance, float DeltaSeconds);
    // Time left to the montage's end along its section links; infinite when they loop.
    float GetTimeToEnd(const FAnimMontageInstance& Instance) const;

    void QueueMontageEvent(FEvent Event);
    void Drain();
    void PurgeEndedInstances();
    std::unique_ptr<FAnimMontageInstance> MakeMontageInstance();
    void BeginState(FAnimMontageInstance& Instance, int32 NotifyIndex);
    void EndState(FAnimMontageInstance& Instance, int32 NotifyIndex);
    void FireNotify(FAnimMontageInstance& Instance, int32 NotifyIndex);
    TInlineArray<FAnimMontageInstance*, 4> FindInstances(const UAnimMontage* Montage) const;
    FName GetSlotGroupName(FName SlotName) const;
    void RunOnLayers(const std::function<void(UAnimInstance&)>& Hook);
    // On the montage's most recent active instance (the most recent of all for no montage).
    template <typename D>
    void SetInstanceDelegate(const UAnimMontage* Montage, D FAnimMontageInstance::*Member, const D& Delegate)
    {
        if (FAnimMontageInstance* Instance = Montage ? GetActiveInstanceForMontage(Montage) : GetActiveMontageInstance())
        {
            Instance->*Member = Delegate;
        }
    }

    std::vector<std::unique_ptr<FAnimMontageInstance>> MontageInstances;
    // Ended instances emptied for the next plays, with their section lists' room: an NPC plays montage after montage.
    std::vector<std::unique_ptr<FAnimMontageInstance>> SpareMontageInstances;
    // Drained from PendingHead on; emptied (keeping its room) once all have run.
    std::vector<FEvent> PendingEvents;
    size_t PendingHead = 0;
    std::vector<FEvent> UpdateMontageEvents;
    int32 DispatchDepth = 0;
    int32 CallDepth = 0;
    bool bUpdating = false;
    bool bAdvancing = false;
    bool bInitialized = false;
    bool bBegunPlay = false;
    int32 UpdateCounter = 0;

    std::map<FName, float> Curves;
    std::map<FName, float> AddedCurves;
    FTransform PendingRootMotion;
    bool bHasPendingRootMotion = false;

    FTaskHandle ParallelUpdate;
    UAnimInstance* MainInstance = nullptr;
    std::vector<std::pair<FName, UAnimInstance*>> LinkedGroups;
    std::vector<UAnimInstance*> LinkedInstances;
};
