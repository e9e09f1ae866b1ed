#pragma once
// The behaviour-tree task by which a community NPC uses the action point its controller assigned: it settles into
// the point's slot, plays the slot's montage looping its "Loop" sections in a shuffled order with the montage's
// props spawned, and leaves through "Out" when its time is up, when it is given another object or when it is
// aborted. The game's task derives from it and fills the hooks (turning, entering animations, alignment, torches).
//
//   ExecuteTask ──(turn or entering animation)──> WaitingForEnter ──> Looping ──"LoopEnd", time up, target
//       changed or aborted (WaitForLoopEnd)──> Leaving ("Out") ──montage end──> Finished
//   Looping ──abort JumpToFastOut──> Leaving ("FastOut"; without one the montage blends out over 0.35 s)
//   Looping ──abort Immediate, or the pawn unseen──> Finished (montage stopped, Aborted at once)
//   no slot: Executing ──"TargetCommunityObject" changes──> Succeeded
//
// Every end runs FinishUsingActionPoint: the current object cleared, the props removed, the tags this execution
// added taken off. The node is shared by every tree that runs it; each execution's state is its node memory. The
// montage end and the "LoopEnd" notify find that memory again through the pawn's controller and its tree. Game
// thread only: the use counter and the pending aborts are process-wide and unguarded.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class ACharacter;
class ACommunityController;
class UAbilitySystemComponent;
class UActionSlotComponent;
class UActorStubComponent;
class UAnimInstance;
class UAnimMontage;
class UBlackboardComponent;
class UPropAnimNotify;
struct FAnimMontageInstance;
struct FBranchingPointNotifyPayload;

// How the pawn moves onto its slot while the montage blends in; the game's task advances it (UpdateAlignment).
struct FActionPointAlignment
{
    // -1 inactive, 0 starting, 1 done.
    double Alpha = -1.0;
    // Seconds the move takes.
    double Duration = 0.0;
    // Degrees, both in (-180, 180].
    double StartYaw = 0.0;
    double DeltaYaw = 0.0;
    FVector StartLocation;
    FVector DeltaLocation;
    float PendingTime = 0.0f;
    int32 TurnHandle = -1;
    // The move includes the height (else only the horizontal part counts), or only the location (no turn).
    bool bIncludeHeight = false;
    bool bLocationOnly = false;
};

// One execution of the use task.
struct FBTUseActionPointMemory
{
    // From the process-wide counter (the first execution is 1); 0 once the execution has finished.
    int64 UseId = 0;
    // Indices of the montage's loop sections, and those not played yet in this shuffle.
    std::vector<uint8> LoopSections;
    std::vector<uint8> RemainingLoopSections;
    // Prop notify states whose props this execution spawned.
    std::vector<TWeakObjectPtr<UPropAnimNotify>> SpawnedProps;
    // Game time in 100 ns ticks: the montage's start, and the last "LoopEnd" handled.
    int64 StartTime = 0;
    int64 LastLoopEndTime = 0;
    TWeakObjectPtr<UActionSlotComponent> Slot;
    TWeakObjectPtr<ACommunityController> Controller;
    TWeakObjectPtr<UBehaviorTreeComponent> OwnerComp;
    TWeakObjectPtr<UBlackboardComponent> Blackboard;
    TWeakObjectPtr<UActorStubComponent> StubComponent;
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    TWeakObjectPtr<UAnimMontage> Montage;
    // The game task's entering montage, while one plays.
    TWeakObjectPtr<UAnimMontage> EnterMontage;
    // The montage instance the use plays (INDEX_NONE before the play); its end delegate is bound on the instance.
    int32 MontageInstanceId = INDEX_NONE;
    // The blackboard observer of the use without a slot, and the binding to the anim instance's notifies.
    FDelegateHandle KeyObserverHandle;
    FDelegateHandle NotifyHandle;
    // The tags this execution added, on which component: exactly these come off at the end.
    TWeakObjectPtr<UAbilitySystemComponent> TaggedComponent;
    bool bOneLinersBlocked = false;
    bool bAbilitiesBlocked = false;
    bool bNoSlot = false;
    bool bAbortRequested = false;
    bool bLeaving = false;
    bool bStartAtRandomTime = false;
    // The NPC stays whatever the time says (its time at the point is not checked).
    bool bKeepUsing = false;
    uint8 OutSection = 255;
    uint8 FastOutSection = 255;
    FActionPointAlignment Alignment;
    uint32 StubId = 0;
    // Seconds one use lasts at most (the point's); below 0 none.
    float TimeLimit = -1.0f;
    // A turn or an entering animation plays; the montage starts once it is over and WaitTimer has run out.
    int32 bWaitingForEnter = 0;
    float WaitTimer = 0.0f;
    int32 RotationRequest = -1;
    // Seconds of the last blend-out the task asked for.
    float BlendOutTime = 0.0f;
    int16 KeyId = -1;
};

class UBTTask_BaseUseActionPoint : public UBTTaskNode
{
    QS_CLASS(UBTTask_BaseUseActionPoint, UBTTaskNode)
public:
    UBTTask_BaseUseActionPoint();

    uint16 GetInstanceMemorySize() const override { return sizeof(FBTUseActionPointMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    // A memory whose execution has not finished finishes it first.
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    void OnTaskFinished(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, EBTNodeResult TaskResult) override;

    // The anim instance's montage-notify-begin handler: a "LoopEnd" from the pawn's mesh ends a loop pass.
    void OnNotify(FName NotifyName, const FBranchingPointNotifyPayload& Payload);

    // --- hooks of the game's task (the base answers in brackets) ---
    // Whether the character may start now [true].
    virtual bool CanUseActionPoint(ACharacter& Character) { return true; }
    // Plays the slot's montage; false (the task then fails) when it could not.
    bool StartUsingActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory);
    // Starts an entering animation for an NPC still short of its stand location, recording it in EnterMontage; true
    // when one plays [false].
    virtual bool PlayEnterAnimation(ACharacter& Character, float TargetYaw, const FVector& StandLocation, float DeltaYaw, bool bPlayEvenWhenNotVisible,
                                    FBTUseActionPointMemory& Memory)
    {
        return false;
    }
    // Starts a turn on the spot for an NPC at its stand location facing away; may record RotationRequest [nothing].
    virtual void RotateTowardsActionPoint(FBTUseActionPointMemory& Memory, float TargetYaw) {}
    virtual void OnActionPointMontageStarted(ACharacter& Character, FActionPointAlignment& Alignment, bool bPlayEvenWhenNotVisible) {}
    // Advances the alignment [nothing].
    virtual void UpdateAlignment(ACharacter& Character, FActionPointAlignment& Alignment, float DeltaSeconds) {}
    virtual void OnLeaveActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory) {}
    virtual void SetUseTorch(ACharacter& Character, bool bUseTorch) {}
    virtual void RestoreTorch(ACharacter& Character) {}
    // Asks for the quick way out [false].
    virtual bool ShouldLeaveQuickly(FBTUseActionPointMemory& Memory) { return false; }

    // --- section jumps ---
    // Told of every jump of a use's montage (the memory, the instance, the section, its start, whether the montage
    // restarted); answers whether to keep observing. Told the last added first; after the round those that refused
    // and those whose Owner is gone are dropped.
    using FSectionJumpObserver = TDelegate<bool(const FBTUseActionPointMemory&, FAnimMontageInstance&, uint8, float, bool)>;
    static FDelegateHandle AddSectionJumpObserver(FSectionJumpObserver Observer);
    static void RemoveSectionJumpObserver(FDelegateHandle Handle);

    // --- inspection ---
    // The uses told to abort that still play their exit.
    static const TInlineArray<int64, 32>& GetPendingAbortUseIds();
    // The id the next execution takes.
    static int64 PeekNextUseId();

protected:
    // Whether the pawn stands at the point, written to "TargetCommunityObjectReached".
    bool CheckTargetReached(ACharacter& Character, FBTUseActionPointMemory& Memory) const;
    void ComputeAlignment(FBTUseActionPointMemory& Memory) const;
    void FinishUsingActionPoint(FBTUseActionPointMemory& Memory);
    void RemoveProps(ACharacter* Character, FBTUseActionPointMemory& Memory) const;
    void JumpToSection(FBTUseActionPointMemory& Memory, uint8 Section, bool bRestart);
    void PlayNextLoopSection(FBTUseActionPointMemory& Memory);
    bool IsTimeToChangeActionPoint(FBTUseActionPointMemory& Memory) const;
    bool ShouldLeaveActionPoint(const FBTUseActionPointMemory& Memory) const;
    bool TryLeaveAtLoopEnd(FBTUseActionPointMemory& Memory);
    // The active montage instance lies inside "Out" or "FastOut" (bounds included).
    bool IsPlayingOutSection(const FBTUseActionPointMemory& Memory) const;

private:
    void BindMontageEnd(FBTUseActionPointMemory& Memory);
    void OnUseMontageEnded(UBehaviorTreeComponent* OwnerComp, int64 UseId, int32 InstanceId, bool bInterrupted);
    void UnbindNotify(FBTUseActionPointMemory& Memory) const;
    // Ends the use: the latent abort when it was told to abort, else the task with Result.
    void FinishUse(FBTUseActionPointMemory& Memory, EBTNodeResult Result) const;
    ACharacter* GetCharacter(const FBTUseActionPointMemory& Memory) const;
};
