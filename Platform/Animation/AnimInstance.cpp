/*
 * Plays montages for a skeletal mesh component, mixes them into its pose, curves and root motion,
 * and keeps linked layer instances in step. UpdateAnimation opens a frame and DispatchQueuedEvents
 * closes it. In between, notifies and montage events are queued, except branching points, which
 * run at once. Drain runs the queue when no update, dispatch or outer call is in progress. Ended
 * montages are only flagged until then, so pointers and lookups by id hold while work is under
 * way. CompleteParallelUpdate is the barrier between the worker hooks and the code that shares
 * their state.
 */
#include "Animation/AnimInstance.h"
#include "Animation/AnimationNotifications.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Core/ConsoleManager.h"
#include "Core/InlineArray.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UAnimLayerInterface, "Engine")
QS_IMPLEMENT_CLASS(UAnimInstance, "Engine")

namespace
{
// Ids increase across the whole run and are never reused.
int32 GNextMontageInstanceID = 1;
// In montage seconds. Positions this close to a section's end or start count as being there, so
// rounding in the sums leaves no sliver of a piece to play.
constexpr float PositionTolerance = 1e-5f;

// The sign picks the direction in AdvanceInstance and 0 holds the position. A play rate of 2 on a
// montage with a rate scale of 0.5 gives 1.
float EffectiveRate(const FAnimMontageInstance& Instance)
{
    return Instance.PlayRate * (Instance.Montage ? Instance.Montage->RateScale : 1.0f);
}

// A position outside every section yields INDEX_NONE. The whole montage then counts as one
// section, so montages without sections advance through the same code.
void SectionRange(const UAnimMontage& Montage, int32 Section, float& OutStart, float& OutEnd)
{
    if (Section == INDEX_NONE)
    {
        OutStart = 0.0f;
        OutEnd = Montage.GetPlayLength();
        return;
    }
    Montage.GetSectionStartAndEndTime(Section, OutStart, OutEnd);
}
} // namespace

FName FAnimMontageInstance::GetCurrentSection() const { return Montage ? Montage->GetSectionName(Montage->GetSectionIndexFromPosition(Position)) : NAME_None; }

// Reads the links of this play, not the asset's, so it sees what Montage_SetNextSection changed.
// NAME_None means that the section is unknown or that nothing follows it.
FName FAnimMontageInstance::GetNextSection(FName Section) const
{
    const int32 Index = Montage ? Montage->GetSectionIndex(Section) : INDEX_NONE;
    return Index >= 0 && Index < int32(NextSections.size()) ? NextSections[Index] : NAME_None;
}

// Held by the methods that stop, start or move montages. While one is alive QueueNotify does not
// drain, so no handler runs in the middle of their work. The outermost scope runs the queue as it
// closes, which is before the caller gets control back.
struct UAnimInstance::FCallScope
{
    explicit FCallScope(UAnimInstance& InOwner) : Owner(InOwner) { ++Owner.CallDepth; }
    ~FCallScope()
    {
        if (--Owner.CallDepth == 0)
        {
            Owner.Drain();
        }
    }
    // A copy would lower CallDepth a second time and drain too early.
    FCallScope(const FCallScope&) = delete;
    FCallScope& operator=(const FCallScope&) = delete;
    UAnimInstance& Owner;
};

UAnimInstance::UAnimInstance() = default;
UAnimInstance::~UAnimInstance() = default;

// --- owner --------------------------------------------------------------------------------------------------------

USkeletalMeshComponent* UAnimInstance::GetOwningComponent() const { return Cast<USkeletalMeshComponent>(GetOuter()); }

AActor* UAnimInstance::GetOwningActor() const
{
    const USkeletalMeshComponent* Mesh = GetOwningComponent();
    return Mesh ? Mesh->GetOwner() : nullptr;
}

APawn* UAnimInstance::TryGetPawnOwner() const { return Cast<APawn>(GetOwningActor()); }

// --- lifecycle ----------------------------------------------------------------------------------------------------

void UAnimInstance::InitializeAnimation()
{
    // A second initialization first tears down the running montages and layers, so the native hook
    // always starts from an empty instance.
    if (bInitialized)
    {
        UninitializeAnimation();
    }
    bInitialized = true;
    NativeInitializeAnimation();
}

void UAnimInstance::BeginPlayAnimation()
{
    // Runs the hooks once. A layer linked later gets its own call from LinkAnimClassLayers, which
    // is why the flag is kept.
    if (bBegunPlay)
    {
        return;
    }
    bBegunPlay = true;
    NativeBeginPlay();
    RunOnLayers([](UAnimInstance& Layer) { Layer.BeginPlayAnimation(); });
}

void UAnimInstance::UninitializeAnimation()
{
    // The worker hooks use this instance and its layers, so they must be finished before either is
    // taken apart.
    CompleteParallelUpdate();
    const FCallScope Scope(*this);
    // The list can be walked directly: TerminateInstance flags and queues, and the scope above
    // keeps the purge from erasing entries during the loop.
    for (const auto& Instance : MontageInstances)
    {
        if (Instance->IsActive())
        {
            TerminateInstance(*Instance);
        }
    }
    // Delivers the end events while the layers still exist and before the native hook. The scope's
    // own drain would come after both.
    Drain();
    // Over a copy: a hook may link or unlink layers. Kept inline, as a frame's update runs it several times.
    TInlineArray<UAnimInstance*, 8> Layers;
    for (UAnimInstance* Layer : LinkedInstances)
        Layers.Add(Layer);
    for (UAnimInstance* Layer : Layers)
    {
        // Each layer ends its own montages and runs its own hook before it is marked as garbage.
        Layer->UninitializeAnimation();
        Layer->MarkAsGarbage();
    }
    LinkedInstances.clear();
    LinkedGroups.clear();
    // The flag makes the hook run once per initialization, as BeginDestroy comes through here
    // again after an explicit call.
    if (bInitialized)
    {
        bInitialized = false;
        NativeUninitializeAnimation();
    }
}

void UAnimInstance::BeginDestroy()
{
    CompleteParallelUpdate();
    UninitializeAnimation();
    Super::BeginDestroy();
}

void UAnimInstance::RunOnLayers(const std::function<void(UAnimInstance&)>& Hook)
{
    // Over a copy: a hook may link or unlink layers. Kept inline, as a frame's update runs it several times.
    TInlineArray<UAnimInstance*, 8> Layers;
    for (UAnimInstance* Layer : LinkedInstances)
        Layers.Add(Layer);
    for (UAnimInstance* Layer : Layers)
    {
        // An earlier hook of this loop may have unlinked the layer, which is then already
        // uninitialized and must not be called.
        if (std::find(LinkedInstances.begin(), LinkedInstances.end(), Layer) != LinkedInstances.end())
        {
            Hook(*Layer);
        }
    }
}

// The native hooks run first, so a montage they start is advanced in the same update. Montages
// move next, and the worker hooks go last, after the game-thread work on the montages. With
// bOnlyMontages both kinds of hooks are left out.
void UAnimInstance::UpdateAnimation(float DeltaSeconds, bool bOnlyMontages)
{
    CompleteParallelUpdate();
    ++UpdateCounter;
    // Stays set after this method returns. Until DispatchQueuedEvents clears it, Drain does
    // nothing and the events pile up in order.
    bUpdating = true;
    if (!bOnlyMontages)
    {
        NativeUpdateAnimation(DeltaSeconds);
        RunOnLayers([DeltaSeconds](UAnimInstance& Layer) { Layer.NativeUpdateAnimation(DeltaSeconds); });
    }
    // Starts each update from no motion. What the previous update extracted and nobody consumed is
    // dropped here.
    PendingRootMotion = FTransform();
    bHasPendingRootMotion = false;
    // Set for the montage loop only. It sends montage events to their own list and lets branching
    // points fire on the spot.
    bAdvancing = true;
    // Ids instead of iterators, because a branching point's handler can start a montage and make
    // the vector grow. A montage started that way is not in this list and first advances in the
    // next update.
    TInlineArray<int32, 8> Ids;
    for (const auto& Instance : MontageInstances)
    {
        Ids.Add(Instance->InstanceID);
    }
    for (int32 Id : Ids)
    {
        if (FAnimMontageInstance* Instance = GetMontageInstanceForID(Id))
        {
            AdvanceInstance(*Instance, DeltaSeconds);
        }
    }
    bAdvancing = false;
    if (!bOnlyMontages)
    {
        // The task captures this, so the instance has to outlive it. BeginDestroy waits for the
        // handle for that reason.
        const auto WorkerHooks = [this, DeltaSeconds]() {
            NativeThreadSafeUpdateAnimation(DeltaSeconds);
            RunOnLayers([DeltaSeconds](UAnimInstance& Layer) { Layer.NativeThreadSafeUpdateAnimation(DeltaSeconds); });
        };
        if (IsParallelUpdateEnabled())
        {
            ParallelUpdate = FTasks::Launch(WorkerHooks);
        }
        else
        {
            WorkerHooks();
        }
    }
}

namespace
{
TAutoConsoleVariable<int32> CVarParallelAnimUpdate("a.ParallelAnimUpdate", 1,
                                                   "1 runs the anim instances' worker hooks as task-system tasks; 0 runs them inline.");
} // namespace

// Reads the value meant for the game thread, so it is to be asked there.
bool UAnimInstance::IsParallelUpdateEnabled() { return CVarParallelAnimUpdate.GetValueOnGameThread() != 0; }

void UAnimInstance::CompleteParallelUpdate()
{
    // Dropping the handle after the wait makes further calls cheap and lets the next update launch
    // a new task. With no task launched this does nothing.
    if (ParallelUpdate.IsValid())
    {
        ParallelUpdate.Wait();
        ParallelUpdate = FTaskHandle();
    }
}

void UAnimInstance::RunOrCompleteParallelUpdate()
{
    if (ParallelUpdate.IsValid())
    {
        ParallelUpdate.WaitRunningIfNotStarted();
        ParallelUpdate = FTaskHandle();
    }
}

void UAnimInstance::PostEvaluateAnimation()
{
    // The hooks below may touch what the worker hooks wrote, so those have to be done.
    CompleteParallelUpdate();
    NativePostEvaluateAnimation();
    RunOnLayers([](UAnimInstance& Layer) { Layer.NativePostEvaluateAnimation(); });
}

void UAnimInstance::DispatchQueuedEvents()
{
    CompleteParallelUpdate();
    // Montage events join the queue behind the notifies of the same advance. A handler of
    // OnMontageEnded thus runs after the NotifyEnd of the states that the montage closed.
    for (FEvent& Event : UpdateMontageEvents)
    {
        PendingEvents.push_back(std::move(Event));
    }
    UpdateMontageEvents.clear();
    // Must be cleared before the call below, since Drain returns at once while it is set.
    bUpdating = false;
    Drain();
}

// --- event queue --------------------------------------------------------------------------------------------------

void UAnimInstance::QueueNotify(FEvent Event)
{
    // Queued even when it can run right away, so that it stays behind events already waiting, for
    // example when a handler of the current dispatch causes it.
    PendingEvents.push_back(std::move(Event));
    if (!bUpdating && CallDepth == 0)
    {
        Drain();
    }
}

void UAnimInstance::QueueMontageEvent(FEvent Event)
{
    // Only events raised during the advance are held back. Outside it, montage events and notifies
    // share one queue and keep the order in which they arose.
    if (bAdvancing)
    {
        UpdateMontageEvents.push_back(std::move(Event));
        return;
    }
    QueueNotify(std::move(Event));
}

void UAnimInstance::Drain()
{
    // A handler that calls back into this class reaches this point again. It returns, and the loop
    // of the outer call picks up what was queued.
    if (DispatchDepth > 0 || bUpdating)
    {
        return;
    }
    ++DispatchDepth;
    while (PendingHead < PendingEvents.size())
    {
        // Moved out before the call, because the handler may queue more and make the vector
        // reallocate under a reference. The head index and the size are read anew on each pass, so
        // events added by handlers run in this same dispatch.
        FEvent Event = std::move(PendingEvents[PendingHead++]);
        Event();
    }
    PendingEvents.clear();
    PendingHead = 0;
    --DispatchDepth;
    // Runs last: the end events look up their instance by id to reach its delegate, so ended
    // instances have to survive the whole queue.
    PurgeEndedInstances();
}

void UAnimInstance::PurgeEndedInstances()
{
    // Bounds the pool. Ended instances beyond the fourth spare are simply destroyed by the erase
    // below.
    constexpr size_t MaxSpares = 4;
    for (std::unique_ptr<FAnimMontageInstance>& Instance : MontageInstances)
    {
        if (Instance->bTerminated && SpareMontageInstances.size() < MaxSpares)
        {
            // Emptied now, so that nothing the ended play bound (its end delegates) outlives it.
            std::vector<FName> Sections = std::move(Instance->NextSections);
            // Clearing keeps the vector's buffer, which is moved back after the reset. The next
            // play then fills its section links without a new allocation.
            Sections.clear();
            FActiveNotifyStates States = std::move(Instance->ActiveStates);
            States.Clear();
            *Instance = FAnimMontageInstance();
            Instance->NextSections = std::move(Sections);
            Instance->ActiveStates = std::move(States);
            SpareMontageInstances.push_back(std::move(Instance));
        }
    }
    // Instances moved to the spares left null pointers behind, hence the null test ahead of the
    // flag.
    std::erase_if(MontageInstances, [](const auto& Instance) { return !Instance || Instance->bTerminated; });
}

// A spare was reset when it was purged, so it is as empty as a new instance. PlayInternal relies
// on that when it appends the section links.
std::unique_ptr<FAnimMontageInstance> UAnimInstance::MakeMontageInstance()
{
    if (SpareMontageInstances.empty())
    {
        return std::make_unique<FAnimMontageInstance>();
    }
    std::unique_ptr<FAnimMontageInstance> Spare = std::move(SpareMontageInstances.back());
    SpareMontageInstances.pop_back();
    return Spare;
}

// --- active notify states -----------------------------------------------------------------------------------------

bool FActiveNotifyStates::Add(int32 NotifyIndex)
{
    // A state is in the list once at most. Adding it again would cut the chain, so a duplicate or
    // negative index is refused.
    if (NotifyIndex < 0 || Contains(NotifyIndex))
    {
        return false;
    }
    if (NotifyIndex >= int32(Links.size()))
    {
        Links.resize(size_t(NotifyIndex) + 1);
    }
    // The slot number is the notify index, and the links form a doubly linked list in the order of
    // beginning. After Add(3) and Add(1), First is 3, Links[3].Next is 1 and Last is 1.
    Links[size_t(NotifyIndex)] = FLink{Last, INDEX_NONE, true};
    (Last == INDEX_NONE ? First : Links[size_t(Last)].Next) = NotifyIndex;
    Last = NotifyIndex;
    return true;
}

bool FActiveNotifyStates::Remove(int32 NotifyIndex)
{
    if (!Contains(NotifyIndex))
    {
        return false;
    }
    // A copy, since the slot itself is reset below. A missing neighbour means that First or Last
    // has to move instead. Removing 3 from the chain 3, 1 sets First to 1 and Links[1].Prev to
    // INDEX_NONE.
    const FLink Link = Links[size_t(NotifyIndex)];
    (Link.Prev == INDEX_NONE ? First : Links[size_t(Link.Prev)].Next) = Link.Next;
    (Link.Next == INDEX_NONE ? Last : Links[size_t(Link.Next)].Prev) = Link.Prev;
    Links[size_t(NotifyIndex)] = FLink();
    return true;
}

// Follows the erasing of an entry from the montage's notify list. The state is unlinked first, so
// no link still names the erased slot when the rest is renumbered.
bool FActiveNotifyStates::RemoveNotify(int32 NotifyIndex)
{
    const bool bWasActive = Remove(NotifyIndex);
    if (NotifyIndex < 0 || NotifyIndex >= int32(Links.size()))
    {
        return bWasActive;
    }
    Links.erase(Links.begin() + NotifyIndex);
    // Indices above the erased one move down by one and INDEX_NONE stays, being below any valid
    // index. With 1 and 4 active, removing 2 leaves 1 and 3.
    const auto Renumber = [NotifyIndex](int32& Index) { Index -= Index > NotifyIndex ? 1 : 0; };
    for (FLink& Link : Links)
    {
        Renumber(Link.Prev);
        Renumber(Link.Next);
    }
    Renumber(First);
    Renumber(Last);
    return bWasActive;
}

// Returns a copy, so callers can end states while they loop over it.
TInlineArray<int32, 8> FActiveNotifyStates::InBeginOrder() const
{
    TInlineArray<int32, 8> Order;
    for (int32 Index = First; Index != INDEX_NONE; Index = Links[size_t(Index)].Next)
    {
        Order.Add(Index);
    }
    return Order;
}

// --- notifies -----------------------------------------------------------------------------------------------------

bool UAnimInstance::PassesTriggerChance(const FAnimNotifyEvent& Event) const
{
    // A chance of 1 or more passes without drawing a random number, and 0 or less never passes. A
    // chance of 0.25 passes about one time in four.
    return Event.NotifyTriggerChance >= 1.0f || (Event.NotifyTriggerChance > 0.0f && FMath::FRand() < Event.NotifyTriggerChance);
}

void UAnimInstance::FireNotify(FAnimMontageInstance& Instance, int32 NotifyIndex)
{
    // NotifyIndex must be a valid index into the montage's notifies. The chance is rolled here,
    // when the notify is crossed, not when the queue runs.
    const FAnimNotifyEvent& Event = Instance.Montage->Notifies[NotifyIndex];
    if (!Event.Notify || !PassesTriggerChance(Event))
    {
        return;
    }
    UAnimMontage* Montage = Instance.Montage;
    // Captures the id and the index, not references: by the time the queue runs, the instance may
    // be purged and the notify list may be shorter. Both are looked up again, and a position of -1
    // tells the notify that its instance is gone.
    const auto Fire = [this, Montage, NotifyIndex, Id = Instance.InstanceID]() {
        if (NotifyIndex >= int32(Montage->Notifies.size()) || !Montage->Notifies[NotifyIndex].Notify)
        {
            return;
        }
        const FAnimNotifyEvent& Fired = Montage->Notifies[NotifyIndex];
        const FAnimMontageInstance* Live = GetMontageInstanceForID(Id);
        Fired.Notify->Notify(GetOwningComponent(), Montage, FAnimNotifyEventReference{&Fired, Id, Live ? Live->Position : -1.0f});
    };
    // Outside an advance there is no exact crossing to act on, so even a branching point is
    // queued.
    if (Event.IsBranchingPoint() && bAdvancing)
    {
        // At its exact crossing: what the handler does takes effect from this position.
        Fire();
        return;
    }
    QueueNotify(Fire);
}

// Marks the state active now and queues its NotifyBegin. A failed roll leaves it inactive, so it
// gets neither ticks nor an end. A state that is already active is not rolled again.
void UAnimInstance::BeginState(FAnimMontageInstance& Instance, int32 NotifyIndex)
{
    const FAnimNotifyEvent& Event = Instance.Montage->Notifies[NotifyIndex];
    if (Instance.ActiveStates.Contains(NotifyIndex) || !PassesTriggerChance(Event))
    {
        return;
    }
    Instance.ActiveStates.Add(NotifyIndex);
    UAnimMontage* Montage = Instance.Montage;
    UAnimNotifyState* State = Event.NotifyStateClass;
    // Length of the state in montage time, not divided by the play rate.
    const float Duration = Event.GetEndTriggerTime() - Event.GetTriggerTime();
    QueueNotify([this, Montage, State, NotifyIndex, Duration, Id = Instance.InstanceID]() {
        const FAnimNotifyEvent* Event = NotifyIndex < int32(Montage->Notifies.size()) ? &Montage->Notifies[NotifyIndex] : nullptr;
        const FAnimMontageInstance* Live = GetMontageInstanceForID(Id);
        State->NotifyBegin(GetOwningComponent(), Montage, Duration, FAnimNotifyEventReference{Event, Id, Live ? Live->Position : -1.0f});
    });
}

void UAnimInstance::EndState(FAnimMontageInstance& Instance, int32 NotifyIndex)
{
    // The active list pairs the calls: an end without a begin is ignored, and a second end for the
    // same begin is too.
    if (!Instance.ActiveStates.Remove(NotifyIndex))
    {
        return;
    }
    UAnimMontage* Montage = Instance.Montage;
    UAnimNotifyState* State = Montage->Notifies[NotifyIndex].NotifyStateClass;
    QueueNotify([this, Montage, State, NotifyIndex, Id = Instance.InstanceID]() {
        // The list may have shrunk since the event was queued. The state object still gets its
        // end, with a null event in the reference.
        const FAnimNotifyEvent* Event = NotifyIndex < int32(Montage->Notifies.size()) ? &Montage->Notifies[NotifyIndex] : nullptr;
        State->NotifyEnd(GetOwningComponent(), Montage, FAnimNotifyEventReference{Event, Id});
    });
}

// --- montages: advancing ------------------------------------------------------------------------------------------

namespace
{
// One notify boundary met within a piece of the advance. Pieces collect these, sort them by time
// and then by Kind, and handle them in that order.
struct FCrossing
{
    float Time;
    int32 Kind; // 0 end of a state, 1 begin of a state or a notify
    int32 NotifyIndex;
};
} // namespace

// Moves one montage by a frame's time: blend, position, notifies, root motion, then the decision
// to blend out or end. Position is moved in pieces, each within one section, so that links and
// handler jumps take effect at their exact time. All of it runs on the frame's time, while the
// position also scales with the rate.
void UAnimInstance::AdvanceInstance(FAnimMontageInstance& Instance, float DeltaSeconds)
{
    UAnimMontage* Montage = Instance.Montage;
    if (Instance.bTerminated || !Montage)
    {
        return;
    }
    const int32 Id = Instance.InstanceID;
    // The blend runs in real seconds and also while the montage is paused.
    Instance.Blend.Update(DeltaSeconds);
    // bBlendedIn makes this a single event per play. A montage stopped before it was fully in
    // never reports it.
    if (!Instance.bStopping && !Instance.bBlendedIn && Instance.Blend.IsComplete())
    {
        Instance.bBlendedIn = true;
        // Captures the id, so the instance's own delegate is skipped if the instance is gone,
        // while the broadcast still goes out.
        QueueMontageEvent([this, Id, Montage]() {
            if (FAnimMontageInstance* Found = GetMontageInstanceForID(Id))
            {
                Found->OnMontageBlendedInEnded.ExecuteIfBound(Montage);
            }
            OnMontageBlendedIn.Broadcast(Montage);
        });
    }

    Instance.RootMotion = FTransform();
    Instance.bHasRootMotion = false;
    const float Rate = EffectiveRate(Instance);
    bool bReachedEnd = false;
    if (Instance.bPlaying && Rate > 0.0f)
    {
        // Root motion comes from bone 0. Without a mesh or a skeleton the name is NAME_None.
        const FName RootBone = [this]() {
            const USkeletalMeshComponent* Mesh = GetOwningComponent();
            const USkeleton* Skeleton = Mesh && Mesh->GetSkeletalMeshAsset() ? Mesh->GetSkeletalMeshAsset()->GetSkeleton() : nullptr;
            return Skeleton ? Skeleton->GetBoneName(0) : NAME_None;
        }();
        // From here on in montage seconds: a frame of 0.1 s at rate 1.5 leaves 0.15 to play.
        float Remaining = DeltaSeconds * Rate;
        // A section that loops onto itself with no length would never use the time up.
        for (int32 Guard = 0; Remaining > 0.0f && Guard < 1000 && !Instance.bTerminated; ++Guard)
        {
            const int32 Section = Montage->GetSectionIndexFromPosition(Instance.Position);
            float SectionStart = 0.0f, SectionEnd = 0.0f;
            SectionRange(*Montage, Section, SectionStart, SectionEnd);
            // With sections of one second linked in order, position 0.9 and 0.3 remaining, the
            // first pass plays 0.9 to 1.0. The next pass plays the other 0.2 from the start of the
            // following section.
            const float PieceStart = Instance.Position;
            const float Target = PieceStart + Remaining;
            // A target of 0.999995 counts as reaching an end at 1.0, and PieceEnd is then exactly
            // that end.
            const bool bHitsEnd = Target >= SectionEnd - PositionTolerance;
            const float PieceEnd = bHitsEnd ? SectionEnd : Target;
            const FName Next = Section >= 0 && Section < int32(Instance.NextSections.size()) ? Instance.NextSections[Section] : NAME_None;
            // No section goes by the next name, so this section's end is the end of the play.
            const bool bEndsMontage = bHitsEnd && Montage->GetSectionIndex(Next) == INDEX_NONE;
            // A montage without auto blend-out stays here frame after frame. Without the break, a
            // notify at the very end would fire on each of them.
            if (bEndsMontage && PieceStart >= SectionEnd - PositionTolerance)
            {
                // Held at its end: nothing more to cross.
                bReachedEnd = true;
                break;
            }

            TInlineArray<FCrossing, 16> Crossings;
            for (int32 Index = 0; Index < int32(Montage->Notifies.size()); ++Index)
            {
                const FAnimNotifyEvent& Event = Montage->Notifies[Index];
                const float Begin = Event.GetTriggerTime();
                // Begins count from PieceStart up to but without PieceEnd. A notify at 0.5 is thus
                // skipped by the piece 0.4 to 0.5 and fired by the one that starts at 0.5, once in
                // all. The last piece includes its end, as no piece follows it.
                const bool bBeginCrossed = Begin >= PieceStart && (Begin < PieceEnd || (bEndsMontage && Begin <= PieceEnd));
                if (bBeginCrossed && (Event.Notify || Event.IsState()))
                {
                    Crossings.Add({Begin, 1, Index});
                }
                const float End = Event.GetEndTriggerTime();
                // Ends count the other way round, without PieceStart but with PieceEnd. A state
                // that ends where a section ends is closed before the link is followed.
                if (Event.IsState() && End > PieceStart && End <= PieceEnd)
                {
                    Crossings.Add({End, 0, Index});
                }
            }
            // Few per piece: an insertion sort keeps equal crossings in notify order without a sort's buffer.
            for (int32 Sorted = 1; Sorted < Crossings.Num(); ++Sorted)
            {
                // Moves left past later times, and at the same time past a begin if it is itself
                // an end. With one state ending at 0.5 and another beginning there, the end is
                // handled first.
                const FCrossing Moving = Crossings[Sorted];
                int32 Slot = Sorted;
                for (; Slot > 0 && (Moving.Time < Crossings[Slot - 1].Time || (Moving.Time == Crossings[Slot - 1].Time && Moving.Kind < Crossings[Slot - 1].Kind)); --Slot)
                {
                    Crossings[Slot] = Crossings[Slot - 1];
                }
                Crossings[Slot] = Moving;
            }
            bool bRepositioned = false;
            for (const FCrossing& Crossing : Crossings)
            {
                const FAnimNotifyEvent& Event = Montage->Notifies[Crossing.NotifyIndex];
                if (Crossing.Kind == 0)
                {
                    // Harmless for a state that never began, since EndState checks the active
                    // list.
                    EndState(Instance, Crossing.NotifyIndex);
                    continue;
                }
                if (Event.IsState())
                {
                    BeginState(Instance, Crossing.NotifyIndex);
                    continue;
                }
                if (Event.IsBranchingPoint())
                {
                    // The counter shows a jump even when the handler lands on the same position,
                    // which comparing positions would miss.
                    const int32 Before = Instance.Repositions;
                    // Set before the handler runs, so that it reads the position of the crossing,
                    // and a link or jump it makes starts from there.
                    Instance.Position = Crossing.Time;
                    FireNotify(Instance, Crossing.NotifyIndex);
                    // The handler may have stopped the montage at once, so its state is looked up
                    // again before anything more is done with it.
                    FAnimMontageInstance* Still = GetMontageInstanceForID(Id);
                    if (!Still || Still->bTerminated)
                    {
                        return;
                    }
                    if (Still->Repositions != Before)
                    {
                        // The handler moved the montage: the rest of the time plays from there.
                        const FTransform Motion = Montage->ExtractRootMotionFromTrackRange(PieceStart, Crossing.Time, RootBone);
                        Instance.RootMotion = Motion * Instance.RootMotion;
                        // With a piece from 0.4, a crossing at 0.5 and 0.3 remaining, 0.1 is used
                        // up and 0.2 plays from the new position. The crossings after this one are
                        // dropped, as they belong to the path left behind.
                        Remaining -= Crossing.Time - PieceStart;
                        bRepositioned = true;
                        break;
                    }
                    continue;
                }
                FireNotify(Instance, Crossing.NotifyIndex);
            }
            if (bRepositioned)
            {
                continue;
            }
            // Adds the piece to the motion of earlier ones. The newer motion stands on the left
            // here and in the jump case above, and the sides cannot be swapped since transforms do
            // not commute.
            Instance.RootMotion = Montage->ExtractRootMotionFromTrackRange(PieceStart, PieceEnd, RootBone) * Instance.RootMotion;
            Remaining -= PieceEnd - PieceStart;
            Instance.Position = PieceEnd;
            // The target lies inside the section, so the frame's time is used up.
            if (!bHitsEnd)
            {
                break;
            }
            if (bEndsMontage)
            {
                bReachedEnd = true;
                break;
            }
            float NextStart = 0.0f, NextEnd = 0.0f;
            SectionRange(*Montage, Montage->GetSectionIndex(Next), NextStart, NextEnd);
            // A section of no length that links to itself would use up no time, so the advance
            // ends here instead of spinning until the guard stops it.
            if (NextEnd - NextStart <= PositionTolerance && Montage->GetSectionIndex(Next) == Section)
            {
                break;
            }
            // Ends the states that do not cover the new position and keeps those that do. A state
            // from 0.8 to 1.2 stays active across a link from 1.0 to 1.0.
            Reposition(Instance, NextStart);
            --Instance.Repositions; // a link followed is not a jump made by a handler
        }
        Instance.bHasRootMotion = Montage->HasRootMotion();
    }
    else if (Instance.bPlaying && Rate < 0.0f)
    {
        // Backwards play moves the position only: this branch crosses no notifies and extracts no
        // root motion. It stops at the start of the current section and counts as finished only
        // when that section starts at 0.
        const int32 Section = Montage->GetSectionIndexFromPosition(Instance.Position);
        float SectionStart = 0.0f, SectionEnd = 0.0f;
        SectionRange(*Montage, Section, SectionStart, SectionEnd);
        Instance.Position = FMath::Max(SectionStart, Instance.Position + DeltaSeconds * Rate);
        bReachedEnd = Instance.Position <= SectionStart + PositionTolerance && SectionStart <= 0.0f;
    }

    // The motion of the whole advance counts, also when the montage ends with it.
    if (Instance.bHasRootMotion)
    {
        // Weighted by the blend: a montage half blended in moves the owner half as far.
        const float Weight = Instance.GetWeight();
        FTransform Weighted;
        Weighted.Translation = Instance.RootMotion.Translation * double(Weight);
        Weighted.Rotation = FQuat::Slerp(FQuat(), Instance.RootMotion.Rotation, Weight);
        // Gathers the motion of all montages advanced in this update until
        // ConsumeExtractedRootMotion takes it.
        PendingRootMotion = Weighted * PendingRootMotion;
        bHasPendingRootMotion = true;
    }
    if (Instance.bTerminated)
    {
        return;
    }
    // Auto blend-out: at the length less the trigger time (the blend-out time when the trigger is below 0).
    if (Instance.bPlaying && !Instance.bStopping && Montage->bEnableAutoBlendOut)
    {
        // With a trigger time below 0 and a blend-out of 0.25 s, a montage of 2 s at rate 1 starts
        // to blend out at 1.75 and is fully out as it ends.
        const float Trigger = Montage->BlendOutTriggerTime >= 0.0f ? Montage->BlendOutTriggerTime : Montage->BlendOut.GetBlendTime();
        // Real seconds: 0.3 of montage time at rate 1.5 is 0.2 s. A looping or backwards montage
        // has infinite time left, so only reaching the end can stop it here.
        const float Left = Rate > 0.0f ? GetTimeToEnd(Instance) / Rate : std::numeric_limits<float>::infinity();
        if (bReachedEnd || Left <= Trigger + PositionTolerance)
        {
            // With an explicit trigger the blend is cut to the time left. A trigger of 0.1 and a
            // blend-out of 0.25 give a blend of at most about 0.1 s.
            const float BlendOut = Montage->BlendOutTriggerTime >= 0.0f ? FMath::Min(Montage->BlendOut.GetBlendTime(), Left) : Montage->BlendOut.GetBlendTime();
            // At the end there is nothing left to blend over, so a time of 0 ends the montage
            // within this call. It is not marked as interrupted.
            StopInstance(Instance, bReachedEnd ? 0.0f : FMath::Max(BlendOut, 0.0f), false);
        }
    }
    if (Instance.bTerminated)
    {
        return;
    }
    // Whether its position still moves or not, a stopping montage ends when its blend does.
    if (Instance.bStopping && Instance.Blend.IsComplete())
    {
        TerminateInstance(Instance);
        return;
    }
    // Queued after the begins of this advance, so a state that began in it gets NotifyBegin first
    // and then its first tick. The tick receives the frame's time without the play rate.
    for (int32 NotifyIndex : Instance.ActiveStates.InBeginOrder())
    {
        UAnimNotifyState* State = Montage->Notifies[NotifyIndex].NotifyStateClass;
        QueueNotify([this, Montage, State, NotifyIndex, Id, DeltaSeconds]() {
            FAnimMontageInstance* Found = GetMontageInstanceForID(Id);
            // A state ended by an earlier handler of this dispatch gets no more ticks.
            if (!Found || !Found->ActiveStates.Contains(NotifyIndex))
            {
                return;
            }
            State->NotifyTick(GetOwningComponent(), Montage, DeltaSeconds, FAnimNotifyEventReference{&Montage->Notifies[NotifyIndex], Id});
        });
    }
}

// Montage time left along the section links, from the current position. The caller divides it by
// the rate.
float UAnimInstance::GetTimeToEnd(const FAnimMontageInstance& Instance) const
{
    const UAnimMontage& Montage = *Instance.Montage;
    int32 Section = Montage.GetSectionIndexFromPosition(Instance.Position);
    float Start = 0.0f, End = 0.0f;
    SectionRange(Montage, Section, Start, End);
    float Left = End - Instance.Position;
    // A chain of distinct sections is at most as long as the montage has sections: one link more is a loop.
    for (int32 Links = 0; Section != INDEX_NONE; ++Links)
    {
        const FName Next = Section < int32(Instance.NextSections.size()) ? Instance.NextSections[Section] : NAME_None;
        Section = Montage.GetSectionIndex(Next);
        if (Section == INDEX_NONE)
        {
            break;
        }
        if (Links >= Montage.GetNumSections())
        {
            return std::numeric_limits<float>::infinity();
        }
        SectionRange(Montage, Section, Start, End);
        Left += End - Start;
    }
    return FMath::Max(Left, 0.0f);
}

// Every change of position outside normal advancing comes through here, so the active states
// always match where the montage stands. The clamp keeps the position within the montage.
void UAnimInstance::Reposition(FAnimMontageInstance& Instance, float NewPosition)
{
    const UAnimMontage& Montage = *Instance.Montage;
    NewPosition = FMath::Clamp(NewPosition, 0.0f, Montage.GetPlayLength());
    ++Instance.Repositions;
    Instance.Position = NewPosition;
    for (int32 NotifyIndex : Instance.ActiveStates.InBeginOrder())
    {
        const FAnimNotifyEvent& Event = Montage.Notifies[NotifyIndex];
        // The end is exclusive. For a state from 0.2 to 0.6, a move to 0.2 keeps it active if it
        // already was, and a move to 0.6 ends it.
        if (!(Event.GetTriggerTime() <= NewPosition && NewPosition < Event.GetEndTriggerTime()))
        {
            EndState(Instance, NotifyIndex);
        }
    }
    // States the new position lies inside begin now; a notify or state at exactly the new position fires as the
    // montage advances from it.
    for (int32 NotifyIndex = 0; NotifyIndex < int32(Montage.Notifies.size()); ++NotifyIndex)
    {
        const FAnimNotifyEvent& Event = Montage.Notifies[NotifyIndex];
        if (Event.IsState() && Event.GetTriggerTime() < NewPosition && NewPosition < Event.GetEndTriggerTime())
        {
            BeginState(Instance, NotifyIndex);
        }
    }
}

// --- montages: starting and stopping -----------------------------------------------------------------------------

float UAnimInstance::Montage_Play(UAnimMontage* Montage, float PlayRate, EMontagePlayReturnType ReturnType, float StartPosition, bool bStopAllMontages)
{
    // A null montage gets a default blend only so that the argument can be built. PlayInternal
    // then refuses it.
    return PlayInternal(Montage, Montage ? Montage->BlendIn : FAlphaBlend(), PlayRate, ReturnType, StartPosition, bStopAllMontages);
}

float UAnimInstance::Montage_PlayWithBlendIn(UAnimMontage* Montage, const FAlphaBlend& BlendIn, float PlayRate, EMontagePlayReturnType ReturnType,
                                             float StartPosition, bool bStopAllMontages)
{
    const FCallScope Scope(*this);
    return PlayInternal(Montage, BlendIn, PlayRate, ReturnType, StartPosition, bStopAllMontages);
}

FName UAnimInstance::GetSlotGroupName(FName SlotName) const
{
    const USkeletalMeshComponent* Mesh = GetOwningComponent();
    const USkeleton* Skeleton = Mesh && Mesh->GetSkeletalMeshAsset() ? Mesh->GetSkeletalMeshAsset()->GetSkeleton() : nullptr;
    return Skeleton ? Skeleton->GetSlotGroupName(SlotName) : USkeleton::DefaultSlotGroupName;
}

// Checks the request, fades out the group's other montages, then adds and announces the new
// instance. A return of 0 means that nothing was started when the request was refused. Outside an
// update or dispatch, the queued handlers run before the caller sees the result.
float UAnimInstance::PlayInternal(UAnimMontage* Montage, const FAlphaBlend& BlendIn, float PlayRate, EMontagePlayReturnType ReturnType,
                                  float StartPosition, bool bStopAllMontages)
{
    CompleteParallelUpdate();
    const FCallScope Scope(*this);
    if (!Montage || !(PlayRate != 0.0f) || !std::isfinite(PlayRate) || !Montage->HasValidSlotSetup())
    {
        return 0.0f;
    }
    const FName Group = GetSlotGroupName(Montage->GetGroupSlotName());
    if (bStopAllMontages)
    {
        // Done before the new instance is in the list, so it cannot stop itself. The old montages
        // fade out over the new one's blend-in time, which makes a cross-fade, and montages of
        // other groups play on.
        for (FAnimMontageInstance* Other : FindInstances(nullptr))
        {
            if (Other->IsActive() && !Other->bStopping && Other->SlotGroupName == Group)
            {
                StopInstance(*Other, BlendIn.GetBlendTime(), true);
            }
        }
    }
    std::unique_ptr<FAnimMontageInstance> Made = MakeMontageInstance();
    FAnimMontageInstance& Instance = *Made;
    Instance.Montage = Montage;
    Instance.InstanceID = GNextMontageInstanceID++;
    Instance.SlotGroupName = Group;
    Instance.PlayRate = PlayRate;
    // A start that is not finite becomes 0, since clamping would let a NaN through into all later
    // position sums.
    Instance.Position = FMath::Clamp(std::isfinite(StartPosition) ? StartPosition : 0.0f, 0.0f, Montage->GetPlayLength());
    Instance.Blend = BlendIn;
    // The range and the progress are set here, so only the shape and length of the given blend
    // matter, not a state left over from earlier use.
    Instance.Blend.SetValueRange(0.0f, 1.0f);
    Instance.Blend.Reset();
    Instance.NextSections.reserve(Montage->CompositeSections.size());
    // Copied per play: Montage_SetNextSection changes this copy and leaves the asset and other
    // plays as they are.
    for (const FCompositeSection& Section : Montage->CompositeSections)
    {
        Instance.NextSections.push_back(Section.NextSectionName);
    }
    MontageInstances.push_back(std::move(Made));
    QueueMontageEvent([this, Montage]() { OnMontageStarted.Broadcast(Montage); });
    // Broadcast directly, unlike the queued event above it, so listeners hear of the instance
    // before any of its queued events run.
    AnimationNotifications::OnMontageInstanceStarted().Broadcast(this, &Instance);
    // States the start position lies inside begin with the play.
    if (Instance.Position > 0.0f)
    {
        Reposition(Instance, Instance.Position);
    }
    const float Length = Montage->GetPlayLength();
    // The size of the rate counts, so backwards play reports a positive duration. A length of 3 at
    // rate 1.5 gives 2.
    const float Rate = std::abs(PlayRate * Montage->RateScale);
    return ReturnType == EMontagePlayReturnType::Duration ? (Rate > 0.0f ? Length / Rate : 0.0f) : Length;
}

UAnimMontage* UAnimInstance::PlaySlotAnimationAsDynamicMontage(UAnimSequenceBase* Asset, FName SlotName, float BlendInTime, float BlendOutTime,
                                                               float PlayRate, int32 LoopCount, float BlendOutTriggerTime, float InTimeToStartMontageAt)
{
    // The negated comparison also refuses a length that is NaN. A montage is refused because it
    // cannot be a segment of another here.
    if (!Asset || Asset->IsA<UAnimMontage>() || !(Asset->GetPlayLength() > 0.0f))
    {
        return nullptr;
    }
    auto* Montage = NewObject<UAnimMontage>(this, nullptr, NAME_None, EObjectFlags::Transient);
    FAnimSegment Segment;
    Segment.AnimReference = Asset;
    Segment.AnimEndTime = Asset->GetPlayLength();
    // 0 or a negative count plays the asset once.
    Segment.LoopingCount = FMath::Max(LoopCount, 1);
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{SlotName, {Segment}});
    Montage->CompositeSections.push_back(FCompositeSection{FName("Default"), 0.0f, NAME_None});
    // Has to follow the track above, as the length is computed from its segments. A play from a
    // montage of length 0 would be reported as failed below.
    Montage->SequenceLength = Montage->CalculateSequenceLength();
    Montage->BlendIn.SetBlendTime(BlendInTime);
    Montage->BlendOut.SetBlendTime(BlendOutTime);
    Montage->BlendOutTriggerTime = BlendOutTriggerTime;
    return Montage_Play(Montage, PlayRate, EMontagePlayReturnType::MontageLength, InTimeToStartMontageAt) > 0.0f ? Montage : nullptr;
}

// Starts the blend-out, or ends the montage within the call when the time is 0 or less. The
// montage keeps advancing while it blends out, and AdvanceInstance terminates it when the blend
// completes.
void UAnimInstance::StopInstance(FAnimMontageInstance& Instance, float BlendOutTime, bool bInterrupted)
{
    if (Instance.bTerminated)
    {
        return;
    }
    if (Instance.bStopping)
    {
        // Already blending out: only a stop at once cuts it short.
        if (BlendOutTime <= 0.0f)
        {
            TerminateInstance(Instance);
        }
        return;
    }
    Instance.bStopping = true;
    Instance.bInterrupted = bInterrupted;
    // Read before the blend is changed, so the fade starts at the current weight. A montage
    // stopped when half blended in goes from 0.5 to 0 and does not jump to 1 first.
    const float Weight = Instance.GetWeight();
    Instance.Blend.SetBlendTime(BlendOutTime);
    Instance.Blend.SetValueRange(Weight, 0.0f);
    Instance.Blend.Reset();
    if (BlendOutTime <= 0.0f)
    {
        // TerminateInstance would end these states too, but only after the blending-out event is
        // queued. Ending them here puts NotifyEnd ahead of that event.
        for (int32 NotifyIndex : Instance.ActiveStates.InBeginOrder())
        {
            EndState(Instance, NotifyIndex);
        }
    }
    UAnimMontage* Montage = Instance.Montage;
    QueueMontageEvent([this, Montage, bInterrupted, Id = Instance.InstanceID]() {
        if (FAnimMontageInstance* Found = GetMontageInstanceForID(Id))
        {
            Found->OnMontageBlendingOutStarted.ExecuteIfBound(Montage, bInterrupted);
        }
        OnMontageBlendingOut.Broadcast(Montage, bInterrupted);
    });
    if (BlendOutTime <= 0.0f)
    {
        TerminateInstance(Instance);
    }
}

// Flags the instance and queues its end events. The object stays in the list until the queue has
// run, so the lookup by id below still finds it. A second call does nothing, so the end is
// reported once.
void UAnimInstance::TerminateInstance(FAnimMontageInstance& Instance)
{
    if (Instance.bTerminated)
    {
        return;
    }
    for (int32 NotifyIndex : Instance.ActiveStates.InBeginOrder())
    {
        EndState(Instance, NotifyIndex);
    }
    Instance.bTerminated = true;
    Instance.bPlaying = false;
    UAnimMontage* Montage = Instance.Montage;
    const bool bInterrupted = Instance.bInterrupted;
    // The flag is captured by value, and listeners hear in a fixed order: by instance id,
    // globally, through the play's own delegate, then by montage.
    QueueMontageEvent([this, Montage, bInterrupted, Id = Instance.InstanceID]() {
        OnMontageInstanceEnded.Broadcast(Montage, Id, bInterrupted);
        AnimationNotifications::OnMontageInstanceEnded().Broadcast(this, Id);
        if (FAnimMontageInstance* Found = GetMontageInstanceForID(Id))
        {
            Found->OnMontageEnded.ExecuteIfBound(Montage, bInterrupted);
        }
        OnMontageEnded.Broadcast(Montage, bInterrupted);
    });
}

// Null stops every active montage. A negative time counts as 0, and handlers are told that the
// montage was not interrupted.
void UAnimInstance::Montage_Stop(float InBlendOutTime, const UAnimMontage* Montage)
{
    CompleteParallelUpdate();
    const FCallScope Scope(*this);
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        StopInstance(*Instance, FMath::Max(InBlendOutTime, 0.0f), false);
    }
}

// Unlike Montage_Stop this acts on a single play and reports it as interrupted. The check leaves
// an already ended instance alone.
void UAnimInstance::Montage_StopInstance(FAnimMontageInstance& Instance, float InBlendOutTime)
{
    CompleteParallelUpdate();
    const FCallScope Scope(*this);
    if (Instance.IsActive())
    {
        StopInstance(Instance, FMath::Max(InBlendOutTime, 0.0f), true);
    }
}

// Holds the position only. The blend goes on, active states still get ticks and auto blend-out
// waits until the montage plays again.
void UAnimInstance::Montage_Pause(const UAnimMontage* Montage)
{
    CompleteParallelUpdate();
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        Instance->bPlaying = false;
    }
}

void UAnimInstance::Montage_Resume(const UAnimMontage* Montage)
{
    CompleteParallelUpdate();
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        Instance->bPlaying = true;
    }
}

// --- montages: queries and control --------------------------------------------------------------------------------

TInlineArray<FAnimMontageInstance*, 4> UAnimInstance::FindInstances(const UAnimMontage* Montage) const
{
    TInlineArray<FAnimMontageInstance*, 4> Found;
    for (const auto& Instance : MontageInstances)
    {
        if (Instance->IsActive() && (!Montage || Instance->Montage == Montage))
        {
            Found.Add(Instance.get());
        }
    }
    return Found;
}

std::vector<FAnimMontageInstance*> UAnimInstance::GetMontageInstances() const
{
    const TInlineArray<FAnimMontageInstance*, 4> Found = FindInstances(nullptr);
    return std::vector<FAnimMontageInstance*>(Found.begin(), Found.end());
}

// A montage that is paused or blending out is not playing, though it may still be active. Null
// asks about the newest active one, as in the queries below.
bool UAnimInstance::Montage_IsPlaying(const UAnimMontage* Montage) const
{
    const FAnimMontageInstance* Instance = Montage ? GetActiveInstanceForMontage(Montage) : GetActiveMontageInstance();
    return Instance && Instance->bPlaying && !Instance->bStopping;
}

bool UAnimInstance::Montage_IsActive(const UAnimMontage* Montage) const { return !FindInstances(Montage).IsEmpty(); }

bool UAnimInstance::IsAnyMontagePlaying() const { return !MontageInstances.empty() && GetActiveMontageInstance() != nullptr; }

UAnimMontage* UAnimInstance::GetCurrentActiveMontage() const
{
    const FAnimMontageInstance* Instance = GetActiveMontageInstance();
    return Instance ? Instance->Montage : nullptr;
}

float UAnimInstance::Montage_GetPosition(const UAnimMontage* Montage) const
{
    const FAnimMontageInstance* Instance = Montage ? GetActiveInstanceForMontage(Montage) : GetActiveMontageInstance();
    return Instance ? Instance->Position : 0.0f;
}

void UAnimInstance::Montage_SetPosition(const UAnimMontage* Montage, float NewPosition)
{
    // Moving can begin and end states. The scope holds their handlers back until every matching
    // instance has moved and been announced.
    const FCallScope Scope(*this);
    if (!std::isfinite(NewPosition))
    {
        return;
    }
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        Reposition(*Instance, NewPosition);
        // Sends the position after clamping, not the one asked for.
        AnimationNotifications::OnMontagePositionSet().Broadcast(this, Instance->InstanceID, Instance->Position);
    }
}

float UAnimInstance::Montage_GetPlayRate(const UAnimMontage* Montage) const
{
    const FAnimMontageInstance* Instance = Montage ? GetActiveInstanceForMontage(Montage) : GetActiveMontageInstance();
    return Instance ? Instance->PlayRate : 0.0f;
}

void UAnimInstance::Montage_SetPlayRate(const UAnimMontage* Montage, float NewPlayRate)
{
    // Montage_Play refuses a rate of 0, but here it is accepted and holds the montage in place. A
    // negative rate turns it around.
    if (!std::isfinite(NewPlayRate))
    {
        return;
    }
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        Instance->PlayRate = NewPlayRate;
    }
}

void UAnimInstance::Montage_JumpToSection(FName SectionName, const UAnimMontage* Montage)
{
    const FCallScope Scope(*this);
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        const int32 Section = Instance->Montage->GetSectionIndex(SectionName);
        // A montage that is blending out is not pulled back by a jump, and a name it does not have
        // leaves it where it is.
        if (Section == INDEX_NONE || Instance->bStopping)
        {
            continue;
        }
        float Start = 0.0f, End = 0.0f;
        Instance->Montage->GetSectionStartAndEndTime(Section, Start, End);
        Reposition(*Instance, Start);
        AnimationNotifications::OnMontageSectionJumped().Broadcast(this, Instance->InstanceID, SectionName);
    }
}

// Takes effect when the end of the section is reached, not at once. None as the next section makes
// it the last one, which is how a loop is left. Any other name must exist in the montage, or the
// link stays.
void UAnimInstance::Montage_SetNextSection(FName SectionNameToChange, FName NextSection, const UAnimMontage* Montage)
{
    for (FAnimMontageInstance* Instance : FindInstances(Montage))
    {
        const int32 Section = Instance->Montage->GetSectionIndex(SectionNameToChange);
        if (Section != INDEX_NONE && Section < int32(Instance->NextSections.size()) &&
            (NextSection.IsNone() || Instance->Montage->GetSectionIndex(NextSection) != INDEX_NONE))
        {
            Instance->NextSections[Section] = NextSection;
        }
    }
}

FName UAnimInstance::Montage_GetCurrentSection(const UAnimMontage* Montage) const
{
    const FAnimMontageInstance* Instance = Montage ? GetActiveInstanceForMontage(Montage) : GetActiveMontageInstance();
    return Instance ? Instance->GetCurrentSection() : NAME_None;
}

void UAnimInstance::Montage_SetEndDelegate(FOnMontageEnded& InOnMontageEnded, UAnimMontage* Montage)
{
    // The delegate belongs to one play and is gone when that play is purged, so it has to be set
    // again for the next.
    SetInstanceDelegate(Montage, &FAnimMontageInstance::OnMontageEnded, InOnMontageEnded);
}

void UAnimInstance::Montage_SetBlendingOutDelegate(FOnMontageBlendingOutStarted& InOnMontageBlendingOut, UAnimMontage* Montage)
{
    SetInstanceDelegate(Montage, &FAnimMontageInstance::OnMontageBlendingOutStarted, InOnMontageBlendingOut);
}

void UAnimInstance::Montage_SetBlendedInDelegate(FOnMontageBlendedInEnded& InOnMontageBlendedIn, UAnimMontage* Montage)
{
    SetInstanceDelegate(Montage, &FAnimMontageInstance::OnMontageBlendedInEnded, InOnMontageBlendedIn);
}

// Both run every frame for every fighting NPC: they search in place, newest first, without making a list.
FAnimMontageInstance* UAnimInstance::GetActiveMontageInstance() const
{
    // New plays are appended, so walking backwards finds the newest first.
    const auto It = std::find_if(MontageInstances.rbegin(), MontageInstances.rend(), [](const auto& I) { return I->IsActive(); });
    return It != MontageInstances.rend() ? It->get() : nullptr;
}

FAnimMontageInstance* UAnimInstance::GetRootMotionMontageInstance() const
{
    const auto It = std::find_if(MontageInstances.rbegin(), MontageInstances.rend(), [](const auto& I) { return I->IsActive() && I->Montage->HasRootMotion(); });
    return It != MontageInstances.rend() ? It->get() : nullptr;
}

// The oldest active play of the montage, where GetActiveInstanceForMontage gives the newest. They
// differ when a montage is restarted while its earlier play blends out: with ids 7 and 8 active,
// this returns 7 and the other 8.
FAnimMontageInstance* UAnimInstance::GetInstanceForMontage(const UAnimMontage* Montage) const
{
    if (!Montage)
    {
        return nullptr;
    }
    const TInlineArray<FAnimMontageInstance*, 4> Active = FindInstances(Montage);
    return Active.IsEmpty() ? nullptr : Active[0];
}

FAnimMontageInstance* UAnimInstance::GetActiveInstanceForMontage(const UAnimMontage* Montage) const
{
    if (!Montage)
    {
        return nullptr;
    }
    const TInlineArray<FAnimMontageInstance*, 4> Active = FindInstances(Montage);
    return Active.IsEmpty() ? nullptr : Active[Active.Num() - 1];
}

// Finds ended instances as well, until they are purged. The queued events depend on that, and
// other callers have to check bTerminated themselves.
FAnimMontageInstance* UAnimInstance::GetMontageInstanceForID(int32 InstanceID) const
{
    for (const auto& Instance : MontageInstances)
    {
        if (Instance->InstanceID == InstanceID)
        {
            return Instance.get();
        }
    }
    return nullptr;
}

// Any length above 0 means that the play was accepted, and the newest instance of the montage is
// then the one looked for.
FAnimMontageInstance* UAnimInstance::PlayMontage(UAnimMontage* Montage, float PlayRate, float StartPosition)
{
    return Montage_Play(Montage, PlayRate, EMontagePlayReturnType::MontageLength, StartPosition) > 0.0f ? GetActiveInstanceForMontage(Montage) : nullptr;
}

// Hands the motion over once: a second call before the next update gets the identity.
FTransform UAnimInstance::ConsumeExtractedRootMotion()
{
    const FTransform Out = PendingRootMotion;
    PendingRootMotion = FTransform();
    bHasPendingRootMotion = false;
    return Out;
}

// --- pose and curves ----------------------------------------------------------------------------------------------

void UAnimInstance::EvaluatePose(std::vector<FTransform>& InOutLocalPose)
{
    // Needed before Curves is rebuilt, as a worker hook may still be reading it.
    CompleteParallelUpdate();
    const USkeletalMeshComponent* Mesh = GetOwningComponent();
    const USkeleton* Skeleton = Mesh && Mesh->GetSkeletalMeshAsset() ? Mesh->GetSkeletalMeshAsset()->GetSkeleton() : nullptr;
    Curves.clear();
    EvaluateOwnPose(Skeleton, InOutLocalPose, Curves);
    // In the order of starting, each montage blends over the result so far. With weights of 0.5, a
    // bone at 0 goes to 5 for a track at 10, then to 12.5 for a newer track at 20.
    for (const auto& Instance : MontageInstances)
    {
        if (Instance->bTerminated || !Instance->Montage)
        {
            continue;
        }
        const float Weight = Instance->GetWeight();
        const FAnimSegment* Segment = Instance->Montage->GetSegmentAtPosition(Instance->Position);
        const auto* Sequence = Segment ? Cast<UAnimSequence>(Segment->AnimReference) : nullptr;
        if (!Sequence || !(Weight > 0.0f))
        {
            continue;
        }
        // The position on the montage's track is turned into the time within the segment's
        // sequence, which is what the sampling calls below expect.
        const float AnimTime = Segment->ConvertTrackPosToAnimPos(Instance->Position);
        std::vector<FName> Names;
        Sequence->GetCurveNames(Names);
        for (FName Name : Names)
        {
            float Value = 0.0f;
            if (Sequence->EvaluateCurve(Name, AnimTime, Value))
            {
                // Adds up across montages by weight: 0.8 at weight 0.25 contributes 0.2.
                Curves[Name] += Weight * Value;
            }
        }
        // Curves work without a skeleton, but bone tracks are matched by name through it.
        if (!Skeleton)
        {
            continue;
        }
        for (const FBoneAnimTrack& Track : Sequence->BoneTracks)
        {
            const int32 Bone = Skeleton->GetBoneIndex(Track.BoneName);
            // The root's own track becomes root motion: the root bone stays where the reference pose has it.
            if (Bone == INDEX_NONE || Bone >= int32(InOutLocalPose.size()) || (Bone == 0 && Sequence->HasRootMotion()))
            {
                continue;
            }
            FTransform Sampled;
            Sequence->GetBoneTransform(Skeleton, Track.BoneName, AnimTime, Sampled);
            FTransform& Local = InOutLocalPose[Bone];
            // Translation and rotation are blended. The bone keeps the scale it came in with.
            Local.Translation = FMath::Lerp(Local.Translation, Sampled.Translation, double(Weight));
            Local.Rotation = FQuat::Slerp(Local.Rotation, Sampled.Rotation, Weight);
        }
    }
    // Added on top of the evaluated values and kept for later evaluations, since this loop does
    // not clear them.
    for (const auto& [Name, Value] : AddedCurves)
    {
        Curves[Name] += Value;
    }
}

// A missing curve reads as 0 here. The overload with a return value tells it apart from a curve
// whose value is 0.
float UAnimInstance::GetCurveValue(FName CurveName) const
{
    float Value = 0.0f;
    GetCurveValue(CurveName, Value);
    return Value;
}

bool UAnimInstance::GetCurveValue(FName CurveName, float& OutValue) const
{
    const auto It = Curves.find(CurveName);
    if (It == Curves.end())
    {
        OutValue = 0.0f;
        return false;
    }
    OutValue = It->second;
    return true;
}

void UAnimInstance::AddCurveValue(FName CurveName, float Value)
{
    CompleteParallelUpdate();
    // Assigned, so a second call for the same name replaces the first. The next evaluation adds it
    // to what the animations give.
    AddedCurves[CurveName] = Value;
    // Makes the value readable at once, before the next evaluation rebuilds the curves.
    Curves[CurveName] = Value;
}

// --- linked layers ------------------------------------------------------------------------------------------------

std::vector<FName> UAnimInstance::GetLayerGroupsOfClass(const UClass* Class)
{
    std::vector<const UClass*> Chain;
    for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
    {
        // Inserted at the front, so the groups of base classes come before those of derived ones.
        Chain.insert(Chain.begin(), Current);
    }
    std::vector<FName> Groups;
    for (const UClass* Current : Chain)
    {
        for (const auto& Implemented : Current->GetOwnInterfaces())
        {
            const FName Group = Implemented.Class->GetFName();
            // Interfaces that are not anim layers are left out, and one that several classes of
            // the chain implement is listed once.
            if (Implemented.Class->IsChildOf(UAnimLayerInterface::StaticClass()) && std::find(Groups.begin(), Groups.end(), Group) == Groups.end())
            {
                Groups.push_back(Group);
            }
        }
    }
    return Groups;
}

void UAnimInstance::LinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    CompleteParallelUpdate();
    UClass* Class = InClass.Get();
    const std::vector<FName> Groups = GetLayerGroupsOfClass(Class);
    // A null class, or one that implements no layer interface, has no group to fill and is
    // ignored.
    if (!Class || Groups.empty())
    {
        return;
    }
    // One instance per class: linking the class again reuses it, with its state, and gives it back
    // any groups another layer took.
    UAnimInstance* Layer = GetLinkedAnimLayerInstanceByClass(Class);
    if (!Layer)
    {
        // Made inside the mesh component when there is one, because GetOwningComponent finds the
        // component through the outer object.
        Layer = NewObject<UAnimInstance>(GetOwningComponent() ? static_cast<UObject*>(GetOwningComponent()) : this, Class);
        if (!Layer)
        {
            return;
        }
        // Set before InitializeAnimation, so the layer's hook can already reach the main instance.
        Layer->MainInstance = this;
        LinkedInstances.push_back(Layer);
        Layer->InitializeAnimation();
        if (bBegunPlay)
        {
            Layer->BeginPlayAnimation();
        }
    }
    // Each group has one layer, and the newest link wins.
    for (FName Group : Groups)
    {
        const auto It = std::find_if(LinkedGroups.begin(), LinkedGroups.end(), [Group](const auto& Entry) { return Entry.first == Group; });
        if (It != LinkedGroups.end())
        {
            It->second = Layer;
        }
        else
        {
            LinkedGroups.emplace_back(Group, Layer);
        }
    }
    // An instance replaced in every group it held is no longer linked.
    for (UAnimInstance* Other : std::vector<UAnimInstance*>(LinkedInstances))
    {
        // If a layer holds two groups and the new class takes one, the old layer stays linked for
        // the other. If both are taken, it is removed.
        const bool bHolds = std::any_of(LinkedGroups.begin(), LinkedGroups.end(), [Other](const auto& Entry) { return Entry.second == Other; });
        if (!bHolds)
        {
            // Unlinked before it is torn down, so a hook that looks through the linked layers no
            // longer finds it.
            std::erase(LinkedInstances, Other);
            Other->UninitializeAnimation();
            Other->MarkAsGarbage();
        }
    }
}

void UAnimInstance::UnlinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    CompleteParallelUpdate();
    UAnimInstance* Layer = GetLinkedAnimLayerInstanceByClass(InClass.Get());
    if (!Layer)
    {
        return;
    }
    // The groups are left without a layer. A layer that held one of them earlier does not get it
    // back by itself.
    std::erase_if(LinkedGroups, [Layer](const auto& Entry) { return Entry.second == Layer; });
    std::erase(LinkedInstances, Layer);
    Layer->UninitializeAnimation();
    Layer->MarkAsGarbage();
}

UAnimInstance* UAnimInstance::GetLinkedAnimLayerInstanceByClass(const UClass* InClass) const
{
    // Matches the exact class, not subclasses, and null matches nothing.
    const auto It = std::find_if(LinkedInstances.begin(), LinkedInstances.end(), [InClass](const UAnimInstance* I) { return InClass && I->GetClass() == InClass; });
    return It != LinkedInstances.end() ? *It : nullptr;
}

UAnimInstance* UAnimInstance::GetLinkedAnimLayerInstanceByGroup(FName GroupName) const
{
    const auto It = std::find_if(LinkedGroups.begin(), LinkedGroups.end(), [GroupName](const auto& Entry) { return Entry.first == GroupName; });
    return It != LinkedGroups.end() ? It->second : nullptr;
}

std::vector<UAnimInstance*> UAnimInstance::GetLinkedAnimLayerInstances() const { return LinkedInstances; }

// --- notifies removed at run time, state machines ------------------------------------------------------------------

void UAnimInstance::HandleNotifyRemoved(const UAnimMontage* Montage, int32 NotifyIndex)
{
    for (const std::unique_ptr<FAnimMontageInstance>& Instance : MontageInstances)
    {
        if (Instance->Montage != Montage)
        {
            continue;
        }
        if (Instance->ActiveStates.RemoveNotify(NotifyIndex))
        {
            // The entry is erased right after this call: the handler gets a copy of it.
            const FAnimNotifyEvent Event = Montage->Notifies[size_t(NotifyIndex)];
            UAnimMontage* Asset = Instance->Montage;
            // The copy lives inside the queued function, so the pointer to it stays valid for the
            // whole handler call.
            QueueNotify([this, Asset, Event, Id = Instance->InstanceID]() {
                Event.NotifyStateClass->NotifyEnd(GetOwningComponent(), Asset, FAnimNotifyEventReference{&Event, Id});
            });
        }
    }
}

FName UAnimInstance::GetCurrentStateName(FName MachineName) const
{
    // An unknown machine gives an empty name and adds no entry to the map.
    const auto It = StateMachineStates.find(MachineName);
    return It == StateMachineStates.end() ? FName() : It->second;
}

void UAnimInstance::SetCurrentStateName(FName MachineName, FName StateName)
{
    StateMachineStates[MachineName] = StateName;
}

// Real seconds to the nearest matching notify ahead, or -1 if there is none. It measures straight
// along the montage and does not follow section links.
float FAnimMontageInstance::GetTimeUntilNotify(FName NotifyName) const
{
    const float Rate = PlayRate * (Montage ? Montage->RateScale : 0.0f);
    if (!Montage || Rate == 0.0f)
    {
        return -1.0f;
    }
    float Best = -1.0f;
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        const auto* Notify = Cast<UAnimNotify_PlayMontageNotify>(Event.Notify);
        const auto* Window = Cast<UAnimNotify_PlayMontageNotifyWindow>(Event.NotifyStateClass);
        // The name may be the event's own or the one held by either of the two montage notify
        // types.
        if (Event.NotifyName != NotifyName && !(Notify && Notify->NotifyName == NotifyName) && !(Window && Window->NotifyName == NotifyName))
        {
            continue;
        }
        // From position 0.5 to a notify at 2.0 at rate 1.5 this is 1 s. Notifies already passed
        // come out negative and are skipped. In backwards play both signs turn, so those at lower
        // positions count as ahead.
        const float Time = (Event.GetTriggerTime() - Position) / Rate;
        if (Time >= 0.0f && (Best < 0.0f || Time < Best))
        {
            Best = Time;
        }
    }
    return Best;
}

bool FAnimMontageInstance::IsPositionInNotifyStateOfClass(const UClass* StateClass) const
{
    if (!Montage || !StateClass)
    {
        return false;
    }
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        // Goes by the position alone, not by the active list, so a state whose trigger chance
        // failed still counts. Subclasses match, and the end time lies outside.
        if (Event.NotifyStateClass && Event.NotifyStateClass->IsA(StateClass) && Position >= Event.GetTriggerTime() && Position < Event.GetEndTriggerTime())
        {
            return true;
        }
    }
    return false;
}

namespace AnimationNotifications
{
// Each of these returns one static object, shared by all anim instances and made on first use, so
// it can be bound during static initialization.
TMulticastDelegate<void(UAnimInstance*, FAnimMontageInstance*)>& OnMontageInstanceStarted()
{
    static TMulticastDelegate<void(UAnimInstance*, FAnimMontageInstance*)> Notification;
    return Notification;
}

TMulticastDelegate<void(UAnimInstance*, int32)>& OnMontageInstanceEnded()
{
    static TMulticastDelegate<void(UAnimInstance*, int32)> Notification;
    return Notification;
}

TMulticastDelegate<void(UAnimInstance*, int32, float)>& OnMontagePositionSet()
{
    static TMulticastDelegate<void(UAnimInstance*, int32, float)> Notification;
    return Notification;
}

TMulticastDelegate<void(UAnimInstance*, int32, FName)>& OnMontageSectionJumped()
{
    static TMulticastDelegate<void(UAnimInstance*, int32, FName)> Notification;
    return Notification;
}

TMulticastDelegate<void(USkeletalMeshComponent*)>& OnAnimationInitialized()
{
    static TMulticastDelegate<void(USkeletalMeshComponent*)> Notification;
    return Notification;
}
} // namespace AnimationNotifications
