/*
 * Keeps a character's look-at targets sorted by falling priority, so that the first entry decides
 * where the character looks. Adding and removing edit the list, UpdateLookAtTargets drops expired
 * entries, updates the rest and restores the order, and ModifyDesiredRotation runs the first
 * entry's tracking and turning to yield the rotation. ListMutex guards the entries and
 * RotationMutex the look rotation and its velocity; where both are needed, ListMutex is taken
 * first. An atomic entry count lets UpdateLookAtTargets leave without a lock while the list is
 * empty.
 */
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Core/Log.h"
#include "Framework/Actor.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogLookAt);
QS_DEFINE_LOG_CATEGORY(LogLookAt, Log);

namespace
{
// The priority the interface's actor target is added with.
constexpr int32 InterfaceLookAtPriority = 2;
} // namespace

int32 FQuillstoneLookAtTargetList::AddLookAtTarget(const FInstancedStruct& Target, double WorldTimeSeconds)
{
    if (!Target.GetPtr<FQuillstoneLookAtTarget>())
    {
        QS_LOG(LogLookAt, Warning, "FQuillstoneLookAtTargetList::AddLookAtTarget: %s is no look-at target; refused",
               Target.GetScriptStruct() ? Target.GetScriptStruct()->GetName().c_str() : "an empty structure");
        return -1;
    }
    std::unique_lock Lock(ListMutex);
    return AddLocked(Target, WorldTimeSeconds, &Target);
}

// ListMutex must be held exclusively and Target must contain a look-at target. The new entry goes
// before the first one whose priority is not higher, so it wins over older entries of equal
// priority: adding 2 to 5, 2, 1 puts it at index 1.
int32 FQuillstoneLookAtTargetList::AddLocked(const FInstancedStruct& Target, double WorldTimeSeconds, const void* AddedFrom)
{
    const int32 Priority = Target.Get<FQuillstoneLookAtTarget>().Priority;
    const auto Insert = std::find_if(Entries.begin(), Entries.end(), [Priority](const FQuillstoneLookAtTargetInstance& Entry) {
        return Entry.LookAtTarget.Get<FQuillstoneLookAtTarget>().Priority <= Priority;
    });
    FQuillstoneLookAtTargetInstance Entry;
    Entry.LookAtStartTime = float(WorldTimeSeconds);
    Entry.LookAtTargetHandle = ++LastLookAtTargetHandle;
    Entry.LookAtTarget = Target;
    Entry.AddedFrom = AddedFrom;
    Entries.insert(Insert, std::move(Entry));
    CountEntriesLocked();
    return LastLookAtTargetHandle;
}

// ListMutex must be held exclusively and Index must be in range. Removing the entry whose handle
// equals the counter steps the counter back, and a single survivor sets it to its own handle: with
// 1, 2 and 3 listed, removing 2 leaves the counter at 3, and removing 3 then takes it to 1.
bool FQuillstoneLookAtTargetList::RemoveAtLocked(size_t Index)
{
    const int32 Handle = Entries[Index].LookAtTargetHandle;
    // Handles are issued again after removals: a kept handle of a removed entry could name someone else's later.
    if (Handle == InterfaceLookAtTargetHandle)
    {
        InterfaceLookAtTargetHandle = -1;
    }
    if (Handle == LastLookAtTargetHandle)
    {
        --LastLookAtTargetHandle;
    }
    Entries.erase(Entries.begin() + std::ptrdiff_t(Index));
    CountEntriesLocked();
    if (Entries.size() == 1)
    {
        LastLookAtTargetHandle = Entries.front().LookAtTargetHandle;
    }
    return true;
}

bool FQuillstoneLookAtTargetList::RemoveLookAtTarget(int32 Handle)
{
    std::unique_lock Lock(ListMutex);
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        if (Entries[Index].LookAtTargetHandle == Handle)
        {
            return RemoveAtLocked(Index);
        }
    }
    return false;
}

// Matches by address, not by content, so the caller must pass the very structure it added; an
// equal copy elsewhere finds nothing. A structure added twice loses its newest entry first.
bool FQuillstoneLookAtTargetList::RemoveLookAtTarget(const FInstancedStruct& AddedFrom)
{
    std::unique_lock Lock(ListMutex);
    // Handles grow with each addition, so the newest entry from the structure has the highest handle among them.
    size_t Newest = Entries.size();
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        if (Entries[Index].AddedFrom == &AddedFrom && (Newest == Entries.size() || Entries[Index].LookAtTargetHandle > Entries[Newest].LookAtTargetHandle))
        {
            Newest = Index;
        }
    }
    return Newest < Entries.size() && RemoveAtLocked(Newest);
}

void FQuillstoneLookAtTargetList::UpdateLookAtTargets(const IQuillstoneLookAtCharacterInterface& Character, double WorldTimeSeconds, float DeltaSeconds)
{
    if (NumEntries.load(std::memory_order_acquire) == 0)
    {
        return;
    }
    std::unique_lock Lock(ListMutex);
    bool bPriorityChanged = false;
    for (auto It = Entries.begin(); It != Entries.end();)
    {
        FQuillstoneLookAtTarget& Target = It->LookAtTarget.GetMutable<FQuillstoneLookAtTarget>();
        // Only transient entries expire, and only once their age exceeds ExpiryTime: started at 10
        // with an expiry of 3, an entry survives an update at 13 and goes at 13.5.
        if (Target.Type == EQuillstoneLookAtTargetType::Transient && WorldTimeSeconds - It->LookAtStartTime > Target.ExpiryTime)
        {
            if (It->LookAtTargetHandle == InterfaceLookAtTargetHandle)
            {
                InterfaceLookAtTargetHandle = -1;
            }
            // erase returns the following entry, so the loop continues without ++It, which would
            // skip one.
            It = Entries.erase(It);
            CountEntriesLocked();
            continue;
        }
        const int32 PriorityBefore = Target.Priority;
        Target.Update(Character, DeltaSeconds);
        bPriorityChanged |= Target.Priority != PriorityBefore;
        ++It;
    }
    if (bPriorityChanged)
    {
        // Update may change a target's priority, as the passerby target does. The stable sort
        // keeps entries of equal priority in their present order, so a tie does not swap the
        // target being looked at.
        std::stable_sort(Entries.begin(), Entries.end(), [](const FQuillstoneLookAtTargetInstance& A, const FQuillstoneLookAtTargetInstance& B) {
            return A.LookAtTarget.Get<FQuillstoneLookAtTarget>().Priority > B.LookAtTarget.Get<FQuillstoneLookAtTarget>().Priority;
        });
    }
}

bool FQuillstoneLookAtTargetList::HasLookAtTargets() const { return NumEntries.load(std::memory_order_acquire) != 0; }

void FQuillstoneLookAtTargetList::SetLookAtActor(AActor* Actor, double WorldTimeSeconds)
{
    if (InterfaceLookAtTargetHandle != -1)
    {
        // RemoveLookAtTarget locks ListMutex itself, so it has to run before the lock below is
        // taken. It also resets the stored handle to -1 when it finds the entry.
        RemoveLookAtTarget(InterfaceLookAtTargetHandle);
    }
    if (!Actor)
    {
        return;
    }
    FInstancedStruct Target;
    FQuillstoneActorLookAtTarget& ActorTarget = Target.InitializeAs<FQuillstoneActorLookAtTarget>();
    ActorTarget.Actor = Actor;
    ActorTarget.Priority = InterfaceLookAtPriority;
    ActorTarget.Type = EQuillstoneLookAtTargetType::Permanent;
    ActorTarget.Tracking.InitializeAs<FQuillstoneLookAtTargetPermanentTracking>();
    ActorTarget.Turning.InitializeAs<FQuillstoneLookAtInstantTurning>();
    std::unique_lock Lock(ListMutex);
    InterfaceLookAtTargetHandle = AddLocked(Target, WorldTimeSeconds, nullptr);
}

std::optional<FRotator> FQuillstoneLookAtTargetList::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    std::shared_lock Lock(ListMutex);
    if (Entries.empty())
    {
        return std::nullopt;
    }
    return Entries.front().LookAtTarget.Get<FQuillstoneLookAtTarget>().GetAimRotation(Character);
}

void FQuillstoneLookAtTargetList::ModifyDesiredRotation(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds,
                                                        const FRotator& TargetDirection, const FRotator& DesiredRotation, FRotator& OutRotation)
{
    OutRotation = DesiredRotation;
    if (NumEntries.load(std::memory_order_acquire) == 0)
    {
        std::scoped_lock RotationLock(RotationMutex);
        // Following the desired rotation while there are no targets gives the next target's
        // turning a current rotation to start from, with no leftover velocity.
        LookRotation = DesiredRotation;
        LookRotationVelocity = FRotator::ZeroRotator();
        return;
    }
    std::shared_lock Lock(ListMutex);
    std::scoped_lock RotationLock(RotationMutex);
    // The list may have emptied between the count check and the lock, so it is checked again
    // before front() is used.
    if (Entries.empty())
    {
        LookRotation = DesiredRotation;
        LookRotationVelocity = FRotator::ZeroRotator();
        return;
    }
    // The list's lock is shared here: only the rotation step touches the first target's tracking and turning.
    FQuillstoneLookAtTarget& First = const_cast<FQuillstoneLookAtTarget&>(Entries.front().LookAtTarget.Get<FQuillstoneLookAtTarget>());
    if (FQuillstoneLookAtTargetTracking* Tracking = First.Tracking.GetMutablePtr<FQuillstoneLookAtTargetTracking>())
    {
        // Tracking comes first because turning is given the resulting OutRotation and works on
        // LookRotation, which then becomes the result.
        Tracking->UpdateTracking(Character, DeltaSeconds, TargetDirection, DesiredRotation, OutRotation);
    }
    if (FQuillstoneLookAtTurning* Turning = First.Turning.GetMutablePtr<FQuillstoneLookAtTurning>())
    {
        Turning->UpdateTurning(DeltaSeconds, OutRotation, LookRotation, LookRotationVelocity);
        OutRotation = LookRotation;
        return;
    }
    LookRotation = OutRotation;
    LookRotationVelocity = FRotator::ZeroRotator();
}

int32 FQuillstoneLookAtTargetList::Num() const { return NumEntries.load(std::memory_order_acquire); }

// Visit runs under the shared lock, so it must not add, remove or update targets on this list:
// those calls take the lock exclusively and would deadlock.
void FQuillstoneLookAtTargetList::ForEachEntry(const std::function<void(const FQuillstoneLookAtTargetInstance&)>& Visit) const
{
    std::shared_lock Lock(ListMutex);
    for (const FQuillstoneLookAtTargetInstance& Entry : Entries)
    {
        Visit(Entry);
    }
}

int32 FQuillstoneLookAtTargetList::GetLastLookAtTargetHandle() const
{
    std::shared_lock Lock(ListMutex);
    return LastLookAtTargetHandle;
}

int32 FQuillstoneLookAtTargetList::GetInterfaceLookAtTargetHandle() const
{
    std::shared_lock Lock(ListMutex);
    return InterfaceLookAtTargetHandle;
}

FRotator FQuillstoneLookAtTargetList::GetLookRotation() const
{
    std::scoped_lock Lock(RotationMutex);
    return LookRotation;
}

FRotator FQuillstoneLookAtTargetList::GetLookRotationVelocity() const
{
    std::scoped_lock Lock(RotationMutex);
    return LookRotationVelocity;
}
