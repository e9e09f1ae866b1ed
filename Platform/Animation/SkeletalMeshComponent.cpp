/*
 * Drives a skinned mesh from an anim instance, and provides the simple instance that plays one
 * asset at a position set from outside. That instance turns each move into crossings of notify
 * times, records at once which states are active and queues the calls to the notify objects for
 * later. The component creates the instance for its mode, updates it in TickPose, lets it write
 * the pose, and then has it dispatch its queued events. Root motion from TickPose waits in
 * PendingRootMotion until it is consumed. ClearAnimInstance is the shared teardown for
 * reinitialising, ending play and destruction.
 */
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimationNotifications.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/Skeleton.h"
#include "Core/InlineArray.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAnimSingleNodeInstance, "Engine")

void UAnimSingleNodeInstance::SetAnimationAsset(UAnimSequenceBase* NewAsset)
{
    // This has to precede the swap: the active states are indices into the old asset's Notifies,
    // and EndAllStates finds that asset through CurrentAsset.
    EndAllStates();
    CurrentAsset = NewAsset;
    CurrentTime = 0.0f;
}

void UAnimSingleNodeInstance::SetPosition(float InPosition, bool bFireNotifies)
{
    UAnimSequenceBase* Asset = CurrentAsset.Get();
    if (!Asset || !std::isfinite(InPosition))
    {
        return;
    }
    const float Old = CurrentTime;
    CurrentTime = FMath::Clamp(InPosition, 0.0f, Asset->GetPlayLength());
    // A move that ends where it began crosses nothing, but the settling below still runs and ticks
    // the active states with zero seconds.
    if (bFireNotifies && CurrentTime != Old)
    {
        PlayStretch(*Asset, Old, CurrentTime, false);
    }
    SettleStates(*Asset, bFireNotifies, std::abs(CurrentTime - Old));
}

// Walks the sweep stretch by stretch up to each end of the asset. With a length of 1, a current
// time of 0.75 and a sweep of 0.5, it plays 0.75 to 1, has 0.25 left, restarts at 0 and plays 0 to
// 0.25 with notifies at 0 included.
void UAnimSingleNodeInstance::SetPositionWithSweep(float InPosition, float SweptSeconds)
{
    UAnimSequenceBase* Asset = CurrentAsset.Get();
    if (!Asset || !std::isfinite(InPosition) || !std::isfinite(SweptSeconds))
    {
        return;
    }
    const float Length = Asset->GetPlayLength();
    float From = CurrentTime;
    float Remaining = std::abs(SweptSeconds);
    const bool bForwards = SweptSeconds > 0.0f;
    bool bFromIncluded = false;
    // The notifies follow the sweep, the pose the position given (the two differ only by rounding). Past a few
    // loops the same notifies would only repeat: at most two whole loops are played.
    for (int32 Stretch = 0; Length > 0.0f && Stretch < 4; ++Stretch)
    {
        // Room is the distance to the end ahead. A sweep that lands exactly on that end counts as
        // looping, so the walk goes on from the opposite end with nothing remaining.
        const float Room = bForwards ? Length - From : From;
        if (Remaining < Room || Remaining <= 0.0f)
        {
            break;
        }
        const float End = bForwards ? Length : 0.0f;
        PlayStretch(*Asset, From, End, bFromIncluded);
        Remaining -= Room;
        // Looped over the end: the states running into it end there.
        CurrentTime = End;
        // SettleStates judges by CurrentTime, which is why that is moved to the end first. Passing
        // false only ends states; the ticks come once, after the whole sweep.
        SettleStates(*Asset, false, 0.0f);
        From = bForwards ? 0.0f : Length;
        bFromIncluded = true;
    }
    const float Arrival = FMath::Clamp(bForwards ? From + Remaining : From - Remaining, 0.0f, Length);
    // After a loop even a stretch of no length is played, since a notify sitting exactly on the
    // restart point would otherwise be missed.
    if (Arrival != From || bFromIncluded)
    {
        PlayStretch(*Asset, From, Arrival, bFromIncluded);
    }
    CurrentTime = FMath::Clamp(InPosition, 0.0f, Length);
    // Active states are ticked once with the full swept time, not once for each stretch.
    SettleStates(*Asset, true, std::abs(SweptSeconds));
}

// Works in three steps: collect every notify time crossed, sort them in the direction of travel,
// then begin, end or queue each in that order.
void UAnimSingleNodeInstance::PlayStretch(UAnimSequenceBase& Asset, float From, float To, bool bFromIncluded)
{
    struct FCrossing
    {
        float Time;
        bool bEnd;
        int32 NotifyIndex;
    };
    const bool bForwards = To >= From;
    TInlineArray<FCrossing, 16> Crossings;
    // Forwards (From, To], backwards [To, From); From itself too when included.
    const auto Crossed = [&](float At) {
        // Leaving out the start and including the arrival makes a notify fire once over adjoining
        // moves: one at 0.5 fires on the move from 0.2 to 0.5 and not again on the move from 0.5
        // to 0.9.
        return bForwards ? (At > From || (bFromIncluded && At == From)) && At <= To : At >= To && (At < From || (bFromIncluded && At == From));
    };
    for (int32 Index = 0; Index < int32(Asset.Notifies.size()); ++Index)
    {
        const FAnimNotifyEvent& Event = Asset.Notifies[size_t(Index)];
        if (Event.IsState())
        {
            // Backwards a state is entered at its end and left at its start.
            const float Enter = bForwards ? Event.GetTriggerTime() : Event.GetEndTriggerTime();
            const float Leave = bForwards ? Event.GetEndTriggerTime() : Event.GetTriggerTime();
            if (Crossed(Enter))
                Crossings.Add({Enter, false, Index});
            if (Crossed(Leave))
                Crossings.Add({Leave, true, Index});
        }
        else if (Event.Notify && Crossed(Event.GetTriggerTime()))
        {
            Crossings.Add({Event.GetTriggerTime(), false, Index});
        }
    }
    std::stable_sort(Crossings.begin(), Crossings.end(), [bForwards](const FCrossing& A, const FCrossing& B) {
        if (A.Time != B.Time)
            return bForwards ? A.Time < B.Time : A.Time > B.Time;
        // At equal times ends go first, so a state over 0 to 0.5 is closed before one over 0.5 to
        // 1 opens. The stable sort keeps remaining ties in the order they were added.
        return A.bEnd && !B.bEnd;
    });
    for (const FCrossing& Crossing : Crossings)
    {
        const FAnimNotifyEvent& Event = Asset.Notifies[size_t(Crossing.NotifyIndex)];
        if (Event.IsState())
        {
            if (Crossing.bEnd)
                EndState(Asset, Crossing.NotifyIndex);
            else
                BeginState(Asset, Crossing.NotifyIndex);
            continue;
        }
        // The chance is tested at the crossing, so a notify that fails it is never queued.
        if (!PassesTriggerChance(Event))
            continue;
        // The call runs later, when the asset may be gone or its Notifies changed. It therefore
        // keeps a weak pointer and an index, and checks both again instead of holding a reference
        // to the event.
        QueueNotify([this, Weak = TWeakObjectPtr<UAnimSequenceBase>(&Asset), Index = Crossing.NotifyIndex]() {
            UAnimSequenceBase* Live = Weak.Get();
            if (Live && Index < int32(Live->Notifies.size()) && Live->Notifies[size_t(Index)].Notify)
            {
                const FAnimNotifyEvent& Fired = Live->Notifies[size_t(Index)];
                Fired.Notify->Notify(GetOwningComponent(), Live, FAnimNotifyEventReference{&Fired, INDEX_NONE, CurrentTime});
            }
        });
    }
}

void UAnimSingleNodeInstance::SettleStates(UAnimSequenceBase& Asset, bool bPlaying, float DeltaSeconds)
{
    // The start is inside and the end is not: a state over 0.2 to 0.6 is active at 0.2 and no
    // longer at 0.6.
    const auto Inside = [this](const FAnimNotifyEvent& Event) { return Event.GetTriggerTime() <= CurrentTime && CurrentTime < Event.GetEndTriggerTime(); };
    for (int32 NotifyIndex : ActiveStates.InBeginOrder())
    {
        if (NotifyIndex >= int32(Asset.Notifies.size()) || !Inside(Asset.Notifies[size_t(NotifyIndex)]))
            EndState(Asset, NotifyIndex);
    }
    if (!bPlaying)
        return;
    for (int32 NotifyIndex = 0; NotifyIndex < int32(Asset.Notifies.size()); ++NotifyIndex)
    {
        const FAnimNotifyEvent& Event = Asset.Notifies[size_t(NotifyIndex)];
        // Catches states entered without a crossing. After a silent jump into the middle of a
        // state, playing at that same position begins it here.
        if (Event.IsState() && !ActiveStates.Contains(NotifyIndex) && Inside(Event))
            BeginState(Asset, NotifyIndex);
    }
    // Ticks are queued after the begins above, so a new state is queued to begin before its first
    // tick.
    for (int32 NotifyIndex : ActiveStates.InBeginOrder())
    {
        QueueNotify([this, Weak = TWeakObjectPtr<UAnimSequenceBase>(&Asset), NotifyIndex, DeltaSeconds]() {
            UAnimSequenceBase* Live = Weak.Get();
            // A state that ended, or an asset that was replaced, between queueing and running gets
            // no tick.
            if (Live && Live == CurrentAsset.Get() && ActiveStates.Contains(NotifyIndex) && NotifyIndex < int32(Live->Notifies.size()))
            {
                const FAnimNotifyEvent& Ticked = Live->Notifies[size_t(NotifyIndex)];
                Ticked.NotifyStateClass->NotifyTick(GetOwningComponent(), Live, DeltaSeconds, FAnimNotifyEventReference{&Ticked, INDEX_NONE});
            }
        });
    }
}

void UAnimSingleNodeInstance::BeginState(UAnimSequenceBase& Asset, int32 NotifyIndex)
{
    const FAnimNotifyEvent& Event = Asset.Notifies[size_t(NotifyIndex)];
    if (ActiveStates.Contains(NotifyIndex) || !PassesTriggerChance(Event))
        return;
    // Marked active now although NotifyBegin runs later, so that later crossings and settling in
    // the same move already see the state and do not begin it twice.
    ActiveStates.Add(NotifyIndex);
    // The state object and duration are captured here, so the begin call is still made if the
    // event has left the array; the reference then carries a null event. A state over 0.2 to 0.6
    // passes a duration of 0.4.
    QueueNotify([this, Weak = TWeakObjectPtr<UAnimSequenceBase>(&Asset), State = Event.NotifyStateClass, NotifyIndex,
                 Duration = Event.GetEndTriggerTime() - Event.GetTriggerTime()]() {
        UAnimSequenceBase* Live = Weak.Get();
        if (!Live)
            return;
        const FAnimNotifyEvent* Begun = NotifyIndex < int32(Live->Notifies.size()) ? &Live->Notifies[size_t(NotifyIndex)] : nullptr;
        State->NotifyBegin(GetOwningComponent(), Live, Duration, FAnimNotifyEventReference{Begun, INDEX_NONE, CurrentTime});
    });
}

void UAnimSingleNodeInstance::EndState(UAnimSequenceBase& Asset, int32 NotifyIndex)
{
    // Remove fails for a state that is not active, so one that never began, for instance because
    // its trigger chance failed, gets no end call.
    if (!ActiveStates.Remove(NotifyIndex) || NotifyIndex >= int32(Asset.Notifies.size()))
        return;
    // Unlike the tick, this does not ask whether the state is active, because it has just been
    // removed from the set.
    QueueNotify([this, Weak = TWeakObjectPtr<UAnimSequenceBase>(&Asset), State = Asset.Notifies[size_t(NotifyIndex)].NotifyStateClass, NotifyIndex]() {
        UAnimSequenceBase* Live = Weak.Get();
        if (!Live)
            return;
        const FAnimNotifyEvent* Ended = NotifyIndex < int32(Live->Notifies.size()) ? &Live->Notifies[size_t(NotifyIndex)] : nullptr;
        State->NotifyEnd(GetOwningComponent(), Live, FAnimNotifyEventReference{Ended, INDEX_NONE});
    });
}

void UAnimSingleNodeInstance::EndAllStates()
{
    if (UAnimSequenceBase* Asset = CurrentAsset.Get())
    {
        for (int32 NotifyIndex : ActiveStates.InBeginOrder())
            EndState(*Asset, NotifyIndex);
    }
    // If the asset is already gone no end calls can be queued, but the indices must still be
    // dropped, as they would otherwise refer to notifies of the next asset.
    ActiveStates = FActiveNotifyStates();
}

void UAnimSingleNodeInstance::NativeUninitializeAnimation()
{
    EndAllStates();
    UAnimInstance::NativeUninitializeAnimation();
}

void UAnimSingleNodeInstance::EvaluateOwnPose(const USkeleton* Skeleton, std::vector<FTransform>& InOutLocalPose, std::map<FName, float>& InOutCurves)
{
    // Other kinds of asset leave the incoming pose and curves untouched; their notifies still
    // play.
    const auto* Sequence = Cast<UAnimSequence>(CurrentAsset.Get());
    if (!Sequence)
    {
        return;
    }
    std::vector<FName> Names;
    Sequence->GetCurveNames(Names);
    for (FName Name : Names)
    {
        float Value = 0.0f;
        if (Sequence->EvaluateCurve(Name, CurrentTime, Value))
        {
            InOutCurves[Name] = Value;
        }
    }
    // Curves need no bones, so they have been written before this exit.
    if (!Skeleton)
    {
        return;
    }
    for (const FBoneAnimTrack& Track : Sequence->BoneTracks)
    {
        const int32 Bone = Skeleton->GetBoneIndex(Track.BoneName);
        // The pose may hold fewer bones than the skeleton. Bones without a track keep the
        // transform they came in with.
        if (Bone != INDEX_NONE && Bone < int32(InOutLocalPose.size()))
        {
            Sequence->GetBoneTransform(Skeleton, Track.BoneName, CurrentTime, InOutLocalPose[size_t(Bone)]);
        }
    }
}
QS_IMPLEMENT_CLASS(USkeletalMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, AnimClass);
    QS_PROPERTY(C, AnimationMode);
    QS_PROPERTY(C, bUseRefPoseOnInitAnim);
})

void USkeletalMeshComponent::SetAnimInstance(UAnimInstance* Instance)
{
    AnimInstance = Instance;
    if (Instance && !Instance->IsInitialized())
    {
        Instance->InitializeAnimation();
        // Before play has begun this is skipped, and the component's own BeginPlay makes the call
        // instead.
        if (HasBegunPlay())
        {
            Instance->BeginPlayAnimation();
        }
    }
}

void USkeletalMeshComponent::ClearAnimInstance()
{
    if (UAnimInstance* Old = AnimInstance.Get())
    {
        // Cleared before the teardown, so code that runs during it finds no instance through
        // GetAnimInstance, and a nested call to this method does nothing.
        AnimInstance = nullptr;
        Old->UninitializeAnimation();
        Old->MarkAsGarbage();
    }
}

void USkeletalMeshComponent::InitAnim(bool bForceReinit)
{
    if (AnimInstance.IsValid() && !bForceReinit)
    {
        return;
    }
    ClearAnimInstance();
    if (bUseRefPoseOnInitAnim)
    {
        ResetToRefPose();
    }
    // The custom mode, and the blueprint mode without a class, give null: the old instance is gone
    // by then and no new one is made.
    UClass* Class = AnimationMode == EAnimationMode::AnimationSingleNode ? UAnimSingleNodeInstance::StaticClass()
                    : AnimationMode == EAnimationMode::AnimationBlueprint ? AnimClass.Get()
                                                                          : nullptr;
    if (!Class)
    {
        return;
    }
    auto* Instance = NewObject<UAnimInstance>(this, Class);
    if (!Instance)
    {
        return;
    }
    // Stored before initialising, so that code run by InitializeAnimation can already find the
    // instance through the component.
    AnimInstance = Instance;
    Instance->InitializeAnimation();
    if (HasBegunPlay())
    {
        Instance->BeginPlayAnimation();
    }
    OnAnimInitialized.Broadcast();
    AnimationNotifications::OnAnimationInitialized().Broadcast(this);
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* NewClass)
{
    AnimClass = NewClass;
    if (IsRegistered() && AnimationMode == EAnimationMode::AnimationBlueprint)
    {
        InitAnim(true);
    }
}

void USkeletalMeshComponent::SetAnimationMode(EAnimationMode InAnimationMode, bool bForceInitAnimScriptInstance)
{
    // Compared before the mode is overwritten; afterwards the two would always be equal.
    const bool bChanged = AnimationMode != InAnimationMode;
    AnimationMode = InAnimationMode;
    if (bChanged || bForceInitAnimScriptInstance)
    {
        InitAnim(true);
    }
    AnimationNotifications::OnAnimationInitialized().Broadcast(this);
}

UAnimInstance* USkeletalMeshComponent::GetLinkedAnimLayerInstanceByClass(const UClass* InClass) const
{
    const UAnimInstance* Main = GetAnimInstance();
    return Main ? Main->GetLinkedAnimLayerInstanceByClass(InClass) : nullptr;
}

void USkeletalMeshComponent::LinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    if (UAnimInstance* Main = GetAnimInstance())
    {
        Main->LinkAnimClassLayers(InClass);
    }
}

void USkeletalMeshComponent::UnlinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    if (UAnimInstance* Main = GetAnimInstance())
    {
        Main->UnlinkAnimClassLayers(InClass);
    }
}

void USkeletalMeshComponent::SetSkinnedAsset(USkeletalMesh* NewMesh, bool bReinitPose)
{
    Super::SetSkinnedAsset(NewMesh, bReinitPose);
    if (bReinitPose && IsRegistered())
    {
        InitAnim(true);
    }
}

void USkeletalMeshComponent::OnRegister()
{
    Super::OnRegister();
    // Gives the mesh its reference bones before InitAnim, so the instance does not start on an
    // empty pose.
    if (GetNumBones() == 0)
    {
        ResetToRefPose();
    }
    // Passing false keeps an instance that was set before registration.
    InitAnim(false);
}

void USkeletalMeshComponent::BeginPlay()
{
    Super::BeginPlay();
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->BeginPlayAnimation();
    }
}

void USkeletalMeshComponent::EndPlay(EEndPlayReason Reason)
{
    // The instance is torn down before the base class ends play. The two destruction paths below
    // repeat the call, which does nothing once the instance is gone.
    ClearAnimInstance();
    Super::EndPlay(Reason);
}

void USkeletalMeshComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    ClearAnimInstance();
    Super::OnComponentDestroyed(bDestroyingHierarchy);
}

void USkeletalMeshComponent::BeginDestroy()
{
    ClearAnimInstance();
    Super::BeginDestroy();
}

void USkeletalMeshComponent::TickPose(float DeltaTime, bool bNeedsValidRootMotion)
{
    UAnimInstance* Instance = GetAnimInstance();
    if (!Instance)
    {
        return;
    }
    // The previous positions, for motion warping's windows.
    struct FMontagePosition
    {
        int32 Id;
        float Position;
    };
    TInlineArray<FMontagePosition, 8> Before;
    // Taken before the update, which moves the montages. Entries are matched by instance ID later,
    // because montages may start or stop in between.
    Instance->ForEachMontageInstance([&Before](const FAnimMontageInstance& Montage) { Before.Add({Montage.GetInstanceID(), Montage.GetPosition()}); });
    Instance->UpdateAnimation(DeltaTime, ShouldOnlyTickMontages());
    Instance->RunOrCompleteParallelUpdate();

    // Component space to world: the translation turns with the component, the rotation is conjugated by it.
    const FTransform Local = Instance->ConsumeExtractedRootMotion();
    const FQuat Component = GetComponentQuat();
    FTransform World;
    // Scale is applied in component space, then the rotation: for a component at scale 2 with a
    // yaw of 90 degrees, (10, 0, 0) becomes (20, 0, 0) and then (0, 20, 0) in the world.
    World.Translation = Component.RotateVector(Local.Translation * GetComponentScale());
    // This expresses the turn in world axes. An animation that does not turn yields the identity
    // however the component is oriented, and normalising removes rounding drift.
    World.Rotation = (Component * Local.Rotation * Component.Inverse()).GetNormalized();
    // The owner's translation scale comes before warping, so that a warp window still ends on its target.
    if (const ACharacter* Character = Cast<ACharacter>(GetOwner()))
    {
        World.Translation = World.Translation * double(Character->GetAnimRootMotionTranslationScale());
    }
    if (UMotionWarpingComponent* Warping = MotionWarpingLookup.Find(GetOwner()))
    {
        if (const FAnimMontageInstance* RootMotion = Instance->GetRootMotionMontageInstance())
        {
            // A montage that started during this update has no earlier entry, so its previous and
            // current positions are passed as equal.
            float Previous = RootMotion->GetPosition();
            for (const FMontagePosition& Entry : Before)
            {
                if (Entry.Id == RootMotion->GetInstanceID())
                {
                    Previous = Entry.Position;
                }
            }
            World = Warping->ProcessRootMotion(*this, *RootMotion, Previous, World, DeltaTime);
        }
    }
    // Only the last pose tick's motion is offered: motion nobody consumed (a tick the mesh made itself) is dropped.
    PendingRootMotion = World;
}

void USkeletalMeshComponent::EvaluateLocalPose(std::vector<FTransform>& InOutLocalPose)
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->EvaluatePose(InOutLocalPose);
    }
}

void USkeletalMeshComponent::OnPoseEvaluated()
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        // Queued events go out last, so notify code runs after the pose has been evaluated.
        Instance->PostEvaluateAnimation();
        Instance->DispatchQueuedEvents();
    }
}

void USkeletalMeshComponent::FinishPoseTickWithoutRefresh()
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        // Ticks that skip the bone refresh never reach OnPoseEvaluated, so the queue is emptied
        // here.
        Instance->DispatchQueuedEvents();
    }
}

bool USkeletalMeshComponent::ShouldUpdateBoneTransforms() const
{
    if (Super::ShouldUpdateBoneTransforms())
    {
        return true;
    }
    const UAnimInstance* Instance = GetAnimInstance();
    // Adds one case to the base rule: with the montage-only option, bones are refreshed while a
    // montage plays, unless skeleton updates are switched off.
    return !bNoSkeletonUpdate && VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages &&
           Instance && Instance->IsAnyMontagePlaying();
}

void USkeletalMeshComponent::ReceiveLeaderCurves(const std::map<FName, float>& LeaderCurves)
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        for (const auto& [Name, Value] : LeaderCurves)
        {
            Instance->AddCurveValue(Name, Value);
        }
    }
}

const std::map<FName, float>* USkeletalMeshComponent::GetCurvesForFollowers() const
{
    const UAnimInstance* Instance = GetAnimInstance();
    // The pointer refers to the instance's own map, so it must not be kept beyond the life of the
    // instance.
    return Instance ? &Instance->GetAnimationCurves() : nullptr;
}

bool USkeletalMeshComponent::IsPlayingRootMotion() const
{
    const UAnimInstance* Instance = GetAnimInstance();
    return Instance && Instance->GetRootMotionMontageInstance() != nullptr;
}

FTransform USkeletalMeshComponent::ConsumeRootMotion()
{
    const FTransform Out = PendingRootMotion;
    // Resetting to the identity means the same motion cannot be applied twice; a second call
    // before the next pose tick returns no movement.
    PendingRootMotion = FTransform();
    return Out;
}

bool USkeletalMeshComponent::CanSimulateClothing() const
{
    return !bDisableClothSimulation && bAllowClothActors && SkinnedAsset && SkinnedAsset->bHasActiveClothing;
}

void USkeletalMeshComponent::FinishAsyncPhysicsCreation()
{
    if (!bAsyncPhysicsStateCreation)
    {
        return;
    }
    // The finish is counted whether or not a task was pending. Clearing the flag below makes a
    // repeated call do nothing until it is set again.
    bAsyncPhysicsTaskPending = false;
    ++PhysicsStateFinishes;
    bAsyncPhysicsStateCreation = false;
}
