/*
 * Keeps, for one world, the skeletal meshes nearest a reference character, in two world subsystems
 * that share the helpers at the top. Meshes become candidates through animation notifications, a
 * montage start for the first subsystem and an animation initialization for the second, and
 * UpdateSelection then picks the nearest on that event and on each tick. The notify subsystem also
 * queues the montages each mesh started and turns them into active records while the mesh is
 * selected. The pose subsystem compares the new selection with the held one and passes the
 * differences to OnSelectionChanged. Both build into NextSelection and swap it with Selection.
 */
#include "AudioAnimationSubsystems.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimationNotifications.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <utility>

QS_IMPLEMENT_CLASS(UAudioAnimationNotifyProcessingSubsystem, "VantrelAudio")
QS_IMPLEMENT_CLASS(UAudioAnimPoseMockupSubsystem, "VantrelAudio")

namespace AudioAnimationSelection
{
// Measures between the root components of the two owning actors, not from the mesh's own place. An
// actor without a root counts as standing at the origin. With the roots at (0, 0, 0) and (3, 4, 0)
// the result is 25.
float SquaredDistance(const AActor* Reference, const USkeletalMeshComponent& Component)
{
    // Without a reference every candidate is equally far, so Compete keeps the ones offered first
    // and the selection still fills up.
    if (!Reference)
    {
        return MaxSquaredDistance;
    }
    const auto RootLocation = [](const AActor* Actor) {
        const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
        return Root ? Root->GetComponentLocation() : FVector();
    };
    return float((RootLocation(Component.GetOwner()) - RootLocation(Reference)).SizeSquared());
}

// Only a mesh owned by an ACinematicCharacter can be skipped. SelectNearest asks again on each
// run, so a skipped mesh comes back once its character stops asking for it.
bool SkipsAudioProcessing(const USkeletalMeshComponent& Component)
{
    const auto* Character = Cast<ACinematicCharacter>(Component.GetOwner());
    return Character && Character->ShouldSkipAudioProcessing();
}
} // namespace AudioAnimationSelection

namespace
{
using FSelected = UAudioAnimationNotifyProcessingSubsystem::FSelected;

// The notify subsystem leaves such meshes out twice: when it admits candidates and again in
// CreateRecord.
bool TicksPoseAlways(const USkeletalMeshComponent& Component)
{
    const EVisibilityBasedAnimTickOption Option = Component.VisibilityBasedAnimTickOption;
    return Option == EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones || Option == EVisibilityBasedAnimTickOption::AlwaysTickPose;
}

// A montage instance counts while it has a montage and weight, or is blending in towards it.
bool IsActiveInstance(const FAnimMontageInstance& Instance)
{
    return Instance.GetMontage() && Instance.IsActive() && (Instance.GetWeight() != 0.0f || Instance.GetDesiredWeight() != 0.0f);
}

// The instance's active instance of Montage, or (no montage named) its first active one; null without.
const FAnimMontageInstance* FindActive(const UAnimInstance& AnimInstance, const UAnimMontage* Montage)
{
    const FAnimMontageInstance* Found = nullptr;
    AnimInstance.ForEachMontageInstance([&Found, Montage](const FAnimMontageInstance& Instance) {
        // The visit goes through every instance, so the test on Found is what keeps the first
        // match from being overwritten by a later one.
        if (!Found && IsActiveInstance(Instance) && (!Montage || Instance.GetMontage() == Montage))
        {
            Found = &Instance;
        }
    });
    return Found;
}

// A null Class matches nobody. As an exclusion it then excludes no one, and as a requirement it
// rejects everyone.
bool IsOfClass(const AActor* Actor, const UClass* Class) { return Actor && Class && Actor->IsA(Class); }

// Works on both Candidates and PendingMontages, whose entries hold the weak mesh first. The search
// is linear. An entry whose mesh is gone reads as null, so it can match only a null Component.
template <typename TEntries>
auto FindEntry(TEntries& Entries, const USkeletalMeshComponent* Component)
{
    return std::find_if(Entries.begin(), Entries.end(), [Component](const auto& Entry) { return Entry.first.Get() == Component; });
}

// Keeps the Size nearest of the offered entries in a max-heap on the distance; an equal distance keeps the held one.
void Compete(std::vector<FSelected>& Heap, int32 Size, USkeletalMeshComponent* Component, float SquaredDistance)
{
    // Ordering by smaller distance puts the farthest held entry at the front, the one a nearer
    // newcomer must beat. With Size 2 and distances 9, 4 and 1, the 9 is at the front when 1
    // arrives and is replaced, leaving 4 and 1.
    const auto Farther = [](const FSelected& A, const FSelected& B) { return A.SquaredDistance < B.SquaredDistance; };
    if (int32(Heap.size()) < Size)
    {
        Heap.push_back({Component, SquaredDistance});
        std::push_heap(Heap.begin(), Heap.end(), Farther);
    }
    else if (!Heap.empty() && SquaredDistance < Heap.front().SquaredDistance)
    {
        // pop_heap moves the farthest entry to the back, where it is overwritten, and push_heap
        // then restores the heap order. The finished selection is therefore in heap order, not
        // sorted by distance.
        std::pop_heap(Heap.begin(), Heap.end(), Farther);
        Heap.back() = {Component, SquaredDistance};
        std::push_heap(Heap.begin(), Heap.end(), Farther);
    }
}

bool Holds(const std::vector<FSelected>& Selection, const USkeletalMeshComponent* Component)
{
    return std::any_of(Selection.begin(), Selection.end(), [Component](const FSelected& Entry) { return Entry.Component.Get() == Component; });
}

// Runs the selection over the candidates: gone ones are dropped, skipped ones sit this run out, the rest have their
// distance refreshed and compete when Admit lets them.
template <typename TAdmit>
void SelectNearest(std::vector<FSelected>& Heap, std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>>& Candidates,
                   const AActor* Reference, int32 Size, TAdmit&& Admit)
{
    Heap.clear();
    // Must come before the loop, which dereferences each weak pointer without a check of its own.
    std::erase_if(Candidates, [](const auto& Candidate) { return !Candidate.first.IsValid(); });
    for (auto& [Weak, Distance] : Candidates)
    {
        USkeletalMeshComponent* Component = Weak.Get();
        // Admit is asked twice. The call with true comes before the distance is refreshed, so a
        // mesh refused here keeps its old distance. The call with false, further down, decides
        // whether a mesh with a fresh distance may compete.
        if (AudioAnimationSelection::SkipsAudioProcessing(*Component) || !Admit(*Component, true))
        {
            continue;
        }
        Distance = AudioAnimationSelection::SquaredDistance(Reference, *Component);
        if (Admit(*Component, false))
        {
            Compete(Heap, Size, Component, Distance);
        }
    }
}
} // namespace

// --- the notify service ---

void UAudioAnimationNotifyProcessingSubsystem::ClearReferenceCharacter(const AActor* Character)
{
    // Clears the reference only if it is still this character, so a late call for a former one
    // does not drop its successor.
    if (Character && ReferenceCharacter.Get() == Character)
    {
        ReferenceCharacter.Reset();
    }
}

void UAudioAnimationNotifyProcessingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    ActiveRecords.reserve(SelectionSize);
    // Montages played by characters of this class are ignored in OnMontageInstanceStarted.
    PlayerCharacterClass = UClass::FindClass("QuillstonePlayerCharacter");
    // The handle is kept because Deinitialize needs it to remove exactly this binding.
    MontageStartedHandle = AnimationNotifications::OnMontageInstanceStarted().AddUObject(this, &UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceStarted);
}

void UAudioAnimationNotifyProcessingSubsystem::Deinitialize()
{
    // Unbinding comes first, so no montage start reaches the subsystem while its base class shuts
    // down.
    AnimationNotifications::OnMontageInstanceStarted().Remove(MontageStartedHandle);
    MontageStartedHandle.Reset();
    UTickableWorldSubsystem::Deinitialize();
}

void UAudioAnimationNotifyProcessingSubsystem::Tick(float) { UpdateSelection(); }

void UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceStarted(UAnimInstance* AnimInstance, FAnimMontageInstance* MontageInstance)
{
    // Only this world's meshes.
    if (!IsValid(this) || !AnimInstance || !MontageInstance || AnimInstance->GetWorld() != GetWorld())
    {
        return;
    }
    // A montage that has neither weight nor a desired weight yet is not taken up.
    if (!FindActive(*AnimInstance, MontageInstance->GetMontage()))
    {
        return;
    }
    auto* Component = Cast<USkeletalMeshComponent>(AnimInstance->GetOuter());
    if (!Component || IsOfClass(Component->GetOwner(), PlayerCharacterClass))
    {
        return;
    }
    // Read before the mesh is added, so both lists are gated by the same number. With one place
    // left, the mesh becomes a candidate and still gets its pending list, although Candidates is
    // full by then.
    const size_t Count = Candidates.size();
    if (FindEntry(Candidates, Component) == Candidates.end() && Count < size_t(MaxCandidates))
    {
        Candidates.emplace_back(Component, AudioAnimationSelection::SquaredDistance(GetReferenceCharacter(), *Component));
    }
    if (const auto Pending = FindEntry(PendingMontages, Component); Pending != PendingMontages.end())
    {
        // Once a mesh's list is full, further montages are dropped and the earlier ones stay.
        if (Pending->second.size() < size_t(MaxPendingMontagesPerComponent))
        {
            Pending->second.emplace_back(AnimInstance, MontageInstance->GetInstanceID());
        }
    }
    else if (Count < size_t(MaxCandidates))
    {
        // Its whole room at once: until the audio's own notify processing exists nothing takes pairs out, so the
        // list would otherwise grow by steps with the character's plays until it fills.
        FPending Pending;
        Pending.reserve(size_t(MaxPendingMontagesPerComponent));
        Pending.emplace_back(AnimInstance, MontageInstance->GetInstanceID());
        PendingMontages.emplace_back(Component, std::move(Pending));
    }
    // Selecting at once lets the new montage get its record without waiting for the next tick.
    UpdateSelection();
}

void UAudioAnimationNotifyProcessingSubsystem::UpdateSelection()
{
    // Done before the selection, because having a pending entry is what admits a mesh to the
    // competition.
    std::erase_if(PendingMontages, [](const auto& Entry) { return !Entry.first.IsValid(); });
    std::vector<FSelected>& Next = NextSelection;
    SelectNearest(Next, Candidates, GetReferenceCharacter(), SelectionSize, [this](const USkeletalMeshComponent& Component, bool bFirst) {
        // The first question rejects meshes that tick their pose regardless of visibility. The
        // second requires an entry in PendingMontages, so a candidate without one has its distance
        // refreshed but takes no place.
        return bFirst ? !TicksPoseAlways(Component) : FindEntry(PendingMontages, &Component) != PendingMontages.end();
    });
    // A component without pending montages answers an empty list, not a copy.
    static const FPending NoPending;
    const auto PendingOf = [this](const USkeletalMeshComponent* Component) -> const FPending& {
        const auto Found = FindEntry(PendingMontages, Component);
        return Found == PendingMontages.end() ? NoPending : Found->second;
    };
    // Meshes that drop out of the selection lose their records. Their pending pairs stay, so they
    // get records again if they return while the montage is still active.
    for (const FSelected& Held : Selection)
    {
        const USkeletalMeshComponent* Component = Held.Component.Get();
        // A mesh that is gone or still selected yields the empty list, so the loop does nothing
        // for it. Both branches are references to the same type, so no list is copied.
        for (const auto& Pending : Component && !Holds(Next, Component) ? PendingOf(Component) : NoPending)
        {
            // Anim instance and montage instance ID together identify a record.
            const auto Record = std::find_if(ActiveRecords.begin(), ActiveRecords.end(), [&Pending](const FAudioAnimationMontageRecord& Entry) {
                return Entry.AnimInstance == Pending.first && Entry.MontageInstanceID == Pending.second;
            });
            if (Record != ActiveRecords.end())
            {
                *Record = std::move(ActiveRecords.back());
                // The last record has filled the gap, so removal shifts nothing, but ActiveRecords
                // keeps no fixed order.
                ActiveRecords.pop_back();
            }
        }
    }
    // Entering components get their records, and selected ones any record they still lack.
    for (const FSelected& Selected : Next)
    {
        for (const auto& [Instance, ID] : PendingOf(Selected.Component.Get()))
        {
            // Meshes that stay selected come through here on every run, and HasRecord prevents
            // duplicates. A pair that CreateRecord turns down stays pending and is tried again
            // next time.
            if (UAnimInstance* Alive = Instance.Get(); Alive && !HasRecord(Alive, ID))
            {
                CreateRecord(Alive, ID);
            }
        }
    }
    // The old selection becomes the scratch buffer, which SelectNearest clears on the next run, so
    // both vectors keep their capacity.
    std::swap(Selection, NextSelection);
}

bool UAudioAnimationNotifyProcessingSubsystem::HasRecord(const UAnimInstance* AnimInstance, int32 MontageInstanceID) const
{
    return std::any_of(ActiveRecords.begin(), ActiveRecords.end(), [AnimInstance, MontageInstanceID](const FAudioAnimationMontageRecord& Record) {
        return Record.AnimInstance.Get() == AnimInstance && Record.MontageInstanceID == MontageInstanceID;
    });
}

void UAudioAnimationNotifyProcessingSubsystem::CreateRecord(UAnimInstance* AnimInstance, int32 MontageInstanceID)
{
    // The ID may belong to a montage that has ended since it was queued, in which case no record
    // is made.
    const FAnimMontageInstance* Instance = AnimInstance ? AnimInstance->GetMontageInstanceForID(MontageInstanceID) : nullptr;
    auto* Component = AnimInstance ? Cast<USkeletalMeshComponent>(AnimInstance->GetOuter()) : nullptr;
    if (!IsValid(this) || !Instance || !Component || Component->GetAnimationMode() == EAnimationMode::AnimationCustomMode || TicksPoseAlways(*Component))
    {
        return;
    }
    const FAnimMontageInstance* Active = FindActive(*AnimInstance, Instance->GetMontage());
    if (!Active)
    {
        return;
    }
    FAudioAnimationMontageRecord Record;
    Record.Component = Component;
    Record.AnimInstance = AnimInstance;
    Record.MontageInstanceID = MontageInstanceID;
    // Both positions start equal, at the point the montage has reached now. This can be well past
    // its beginning when the mesh was selected late.
    Record.StartPosition = Record.CurrentPosition = Active->GetPosition();
    ActiveRecords.push_back(std::move(Record));
}

const std::vector<std::pair<TWeakObjectPtr<UAnimInstance>, int32>>* UAudioAnimationNotifyProcessingSubsystem::FindPendingMontages(
    const USkeletalMeshComponent* Component) const
{
    // The pointer returned leads into PendingMontages, so it must not be kept across a montage
    // start or an UpdateSelection, which can move or erase entries. Null means the mesh has no
    // entry at all.
    const auto Found = std::find_if(PendingMontages.begin(), PendingMontages.end(), [Component](const auto& Entry) { return Entry.first.Get() == Component; });
    return Found == PendingMontages.end() ? nullptr : &Found->second;
}

// --- the pose mock-up service ---

void UAudioAnimPoseMockupSubsystem::ForgetMainCharacter(const AActor* Character)
{
    if (Character && MainCharacter.Get() == Character)
    {
        MainCharacter.Reset();
    }
}

void UAudioAnimPoseMockupSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    // Makes sure the notify subsystem is initialized before this one goes on.
    AudioAnimationNotifyProcessingSubsystem = Collection.InitializeDependency<UAudioAnimationNotifyProcessingSubsystem>();
    GameCharacterClass = UClass::FindClass("QuillstoneCharacterBase");
    PlayerCharacterClass = UClass::FindClass("QuillstonePlayerCharacter");
    MeshInitializedHandle = AnimationNotifications::OnAnimationInitialized().AddUObject(this, &UAudioAnimPoseMockupSubsystem::OnMeshAnimationInitialized);
}

void UAudioAnimPoseMockupSubsystem::Deinitialize()
{
    AnimationNotifications::OnAnimationInitialized().Remove(MeshInitializedHandle);
    MeshInitializedHandle.Reset();
    UTickableWorldSubsystem::Deinitialize();
}

void UAudioAnimPoseMockupSubsystem::Tick(float) { UpdateSelection(); }

void UAudioAnimPoseMockupSubsystem::OnMeshAnimationInitialized(USkeletalMeshComponent* Component)
{
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
    // Takes characters of the game's class other than the player's, in this world. A mesh can
    // initialize its animation more than once, so the search through Candidates keeps it from
    // being listed twice.
    if (!Owner || Owner->GetWorld() != GetWorld() || !IsOfClass(Owner, GameCharacterClass) || IsOfClass(Owner, PlayerCharacterClass) ||
        FindEntry(Candidates, Component) != Candidates.end())
    {
        return;
    }
    Candidates.emplace_back(Component, AudioAnimationSelection::SquaredDistance(GetMainCharacter(), *Component));
    UpdateSelection();
}

void UAudioAnimPoseMockupSubsystem::UpdateSelection()
{
    std::vector<FSelected>& Next = NextSelection;
    // Everything is admitted here, so only distance and SkipsAudioProcessing decide.
    SelectNearest(Next, Candidates, GetMainCharacter(), SelectionSize, [](const USkeletalMeshComponent&, bool) { return true; });
    std::vector<USkeletalMeshComponent*> Entering;
    std::vector<USkeletalMeshComponent*> Leaving;
    // With A and B held and B and C chosen, C enters and A leaves. B is in neither list.
    for (const FSelected& Selected : Next)
    {
        if (!Holds(Selection, Selected.Component.Get()))
        {
            Entering.push_back(Selected.Component.Get());
        }
    }
    for (const FSelected& Held : Selection)
    {
        // A held mesh that no longer exists is left out, so Leaving contains live pointers only.
        if (USkeletalMeshComponent* Component = Held.Component.Get(); Component && !Holds(Next, Component))
        {
            Leaving.push_back(Component);
        }
    }
    // Swapped before the call, so OnSelectionChanged already sees the new Selection. It is called
    // on every run, also when both lists are empty.
    std::swap(Selection, NextSelection);
    OnSelectionChanged(Entering, Leaving);
}
