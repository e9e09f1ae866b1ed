#include "Audio/AudioAnimationSubsystems.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimationNotifications.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AnimNotifyState_AudioBase.h"
#include "Audio/AnimNotify_AudioTaggedBase.h"
#include "Audio/AudioAnimationNotifyHelperSubsystem.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Cinematic/CinematicCharacter.h"
#include "Components/OVAudioComponent.h"
#include "Core/Random.h"
#include "Tags/NativeGameplayTags.h"
#include "Framework/CharacterMovementComponent.h"
#include "OVVoiceManager.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

QS_IMPLEMENT_CLASS(UAudioAnimationNotifyProcessingSubsystem, "Quillstone")
QS_DEFINE_NATIVE_TAG(TAG_Audio_AnimNotify_FS, "Audio.AnimNotify.FS");
QS_IMPLEMENT_CLASS(UAudioAnimPoseMockupSubsystem, "Quillstone")

namespace AudioAnimationSelection
{
float SquaredDistance(const AActor* Reference, const USkeletalMeshComponent& Component)
{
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

bool SkipsAudioProcessing(const USkeletalMeshComponent& Component)
{
    const auto* Character = Cast<ACinematicCharacter>(Component.GetOwner());
    return Character && Character->ShouldSkipAudioProcessing();
}
} // namespace AudioAnimationSelection

namespace AudioAnimationAdvance
{
bool IsCrossed(float T, float Previous, float Current)
{
    if (Previous < Current)
    {
        return Previous < T && T <= Current;
    }
    return Previous > Current && (Previous < T || T <= Current);
}

bool IsWithinWindow(float Current, float Begin, float End, bool bWraps)
{
    constexpr float Tolerance = 0.0001f;
    const bool bAfterBegin = Begin <= Current + Tolerance;
    const bool bBeforeEnd = Current < End + Tolerance;
    return bWraps ? (bAfterBegin || bBeforeEnd) : (bAfterBegin && bBeforeEnd);
}

bool PassesChance(float Chance, int32 Draw) { return Chance > 0.0f && float(Draw) / float(FMath::RandMax) <= Chance; }
} // namespace AudioAnimationAdvance

float MockupFootstepInterval(float Speed, float LastUpdateSpeed, float Draw)
{
    const float Effective = Speed > LastUpdateSpeed ? Speed : LastUpdateSpeed + (Speed - LastUpdateSpeed) * 0.3f;
    if (!(Effective > 0.0f))
    {
        return std::numeric_limits<float>::infinity();
    }
    const float T = std::clamp((Effective - 140.0f) / 310.0f, 0.0f, 1.0f);
    return std::max(0.03f, (85.5f + 34.2f * T + (9.0f + 3.6f * T) * Draw) / Effective);
}

namespace
{
// The section links of a montage come back round (a section that leads to itself or to an earlier one).
bool MontageLoops(const UAnimMontage& Montage)
{
    for (int32 Section = 0; Section < Montage.GetNumSections(); ++Section)
    {
        const int32 Next = Montage.GetSectionIndex(Montage.CompositeSections[size_t(Section)].NextSectionName);
        if (Next != INDEX_NONE && Next <= Section)
        {
            return true;
        }
    }
    return false;
}

bool AnimatesNormally(const USkeletalMeshComponent& Mesh)
{
    return Mesh.VisibilityBasedAnimTickOption < EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered || Mesh.WasRecentlyRendered(0.2f);
}

using FSelected = UAudioAnimationNotifyProcessingSubsystem::FSelected;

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
        if (!Found && IsActiveInstance(Instance) && (!Montage || Instance.GetMontage() == Montage))
        {
            Found = &Instance;
        }
    });
    return Found;
}

bool IsOfClass(const AActor* Actor, const UClass* Class) { return Actor && Class && Actor->IsA(Class); }

template <typename TEntries>
auto FindEntry(TEntries& Entries, const USkeletalMeshComponent* Component)
{
    return std::find_if(Entries.begin(), Entries.end(), [Component](const auto& Entry) { return Entry.first.Get() == Component; });
}

// Keeps the Size nearest of the offered entries in a max-heap on the distance; an equal distance keeps the held one.
void Compete(std::vector<FSelected>& Heap, int32 Size, USkeletalMeshComponent* Component, float SquaredDistance, int32 CandidateIndex)
{
    const auto Farther = [](const FSelected& A, const FSelected& B) { return A.SquaredDistance < B.SquaredDistance; };
    if (int32(Heap.size()) < Size)
    {
        Heap.push_back({Component, SquaredDistance, CandidateIndex});
        std::push_heap(Heap.begin(), Heap.end(), Farther);
    }
    else if (!Heap.empty() && SquaredDistance < Heap.front().SquaredDistance)
    {
        std::pop_heap(Heap.begin(), Heap.end(), Farther);
        Heap.back() = {Component, SquaredDistance, CandidateIndex};
        std::push_heap(Heap.begin(), Heap.end(), Farther);
    }
}

bool Holds(const std::vector<FSelected>& Selection, const USkeletalMeshComponent* Component)
{
    return std::any_of(Selection.begin(), Selection.end(), [Component](const FSelected& Entry) { return Entry.Component.Get() == Component; });
}

// The same by handle, without resolving the objects.
bool HoldsHandle(const std::vector<FSelected>& Selection, const TWeakObjectPtr<USkeletalMeshComponent>& Component)
{
    return std::any_of(Selection.begin(), Selection.end(), [&Component](const FSelected& Entry) { return Entry.Component == Component; });
}

// Runs the selection over the candidates: gone ones are dropped, skipped ones sit this run out, the rest have their
// distance refreshed and compete when Admit lets them.
template <typename TAdmit>
void SelectNearest(std::vector<FSelected>& Heap, std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>>& Candidates,
                   const AActor* Reference, int32 Size, TAdmit&& Admit)
{
    Heap.clear();
    std::erase_if(Candidates, [](const auto& Candidate) { return !Candidate.first.IsValid(); });
    // The reference's place once for the run.
    const USceneComponent* ReferenceRoot = Reference ? Reference->GetRootComponent() : nullptr;
    const FVector ReferenceLocation = ReferenceRoot ? ReferenceRoot->GetComponentLocation() : FVector();
    for (size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        auto& [Weak, Distance] = Candidates[Index];
        USkeletalMeshComponent* Component = Weak.Get();
        if (AudioAnimationSelection::SkipsAudioProcessing(*Component) || !Admit(*Component, true, Index))
        {
            continue;
        }
        const USceneComponent* Root = Component->GetOwner() ? Component->GetOwner()->GetRootComponent() : nullptr;
        Distance = !Reference ? AudioAnimationSelection::MaxSquaredDistance : float(((Root ? Root->GetComponentLocation() : FVector()) - ReferenceLocation).SizeSquared());
        if (Admit(*Component, false, Index))
        {
            Compete(Heap, Size, Component, Distance, int32(Index));
        }
    }
}
} // namespace

// --- the notify service ---

void UAudioAnimationNotifyProcessingSubsystem::ClearReferenceCharacter(const AActor* Character)
{
    if (Character && ReferenceCharacter.Get() == Character)
    {
        ReferenceCharacter.Reset();
    }
}

void UAudioAnimationNotifyProcessingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    ActiveRecords.reserve(SelectionSize);
    PlayerCharacterClass = UClass::FindClass("QuillstonePlayerCharacter");
    MontageStartedHandle = AnimationNotifications::OnMontageInstanceStarted().AddScopedUObject(this, &UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceStarted);
    MontageEndedHandle = AnimationNotifications::OnMontageInstanceEnded().AddScopedUObject(this, &UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceEnded);
    PositionSetHandle = AnimationNotifications::OnMontagePositionSet().AddScopedUObject(this, &UAudioAnimationNotifyProcessingSubsystem::OnMontagePositionSet);
    SectionJumpedHandle = AnimationNotifications::OnMontageSectionJumped().AddScopedUObject(this, &UAudioAnimationNotifyProcessingSubsystem::OnMontageSectionJumped);
}

void UAudioAnimationNotifyProcessingSubsystem::Deinitialize()
{
    MontageStartedHandle.Reset();
    MontageEndedHandle.Reset();
    PositionSetHandle.Reset();
    SectionJumpedHandle.Reset();
    ActiveRecords.clear();
    UTickableWorldSubsystem::Deinitialize();
}

void UAudioAnimationNotifyProcessingSubsystem::Tick(float DeltaTime)
{
    UpdateSelection();
    const UWorld* World = GetWorld();
    if (World && World->IsGameWorld())
    {
        ProcessRecords(DeltaTime);
    }
}

void UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceStarted(UAnimInstance* AnimInstance, FAnimMontageInstance* MontageInstance)
{
    // Only this world's meshes.
    if (!IsValid(this) || !AnimInstance || !MontageInstance || AnimInstance->GetWorld() != GetWorld())
    {
        return;
    }
    if (!FindActive(*AnimInstance, MontageInstance->GetMontage()))
    {
        return;
    }
    auto* Component = Cast<USkeletalMeshComponent>(AnimInstance->GetOuter());
    if (!Component || IsOfClass(Component->GetOwner(), PlayerCharacterClass))
    {
        return;
    }
    const size_t Count = Candidates.size();
    if (FindEntry(Candidates, Component) == Candidates.end() && Count < size_t(MaxCandidates))
    {
        Candidates.emplace_back(Component, AudioAnimationSelection::SquaredDistance(GetReferenceCharacter(), *Component));
    }
    if (const auto Pending = FindEntry(PendingMontages, Component); Pending != PendingMontages.end())
    {
        if (Pending->second.size() < size_t(MaxPendingMontagesPerComponent))
        {
            Pending->second.emplace_back(AnimInstance, MontageInstance->GetInstanceID());
        }
    }
    else if (Count < size_t(MaxCandidates))
    {
        // Its whole room at once, so that a character's plays do not grow the list by steps.
        FPending Pending;
        Pending.reserve(size_t(MaxPendingMontagesPerComponent));
        Pending.emplace_back(AnimInstance, MontageInstance->GetInstanceID());
        PendingMontages.emplace_back(Component, std::move(Pending));
    }
    UpdateSelection();
}

void UAudioAnimationNotifyProcessingSubsystem::UpdateSelection()
{
    std::erase_if(PendingMontages, [](const auto& Entry) { return !Entry.first.IsValid(); });
    std::vector<FSelected>& Next = NextSelection;
    // The pending lists are taken in and dropped with the candidates, so they stand at the candidates' indices; the
    // search is the fallback.
    const auto FindPending = [this](const USkeletalMeshComponent* Component, size_t Hint) {
        if (Hint < PendingMontages.size() && PendingMontages[Hint].first.Get() == Component)
        {
            return PendingMontages.begin() + std::ptrdiff_t(Hint);
        }
        return FindEntry(PendingMontages, Component);
    };
    SelectNearest(Next, Candidates, GetReferenceCharacter(), SelectionSize, [&](const USkeletalMeshComponent& Component, bool bFirst, size_t Index) {
        return bFirst ? !TicksPoseAlways(Component) : FindPending(&Component, Index) != PendingMontages.end();
    });
    // A component without pending montages answers an empty list, not a copy.
    static const FPending NoPending;
    const auto PendingOf = [&](const FSelected& Selected) -> const FPending& {
        const auto Found = FindPending(Selected.Component.Get(), size_t(Selected.CandidateIndex));
        return Found == PendingMontages.end() ? NoPending : Found->second;
    };
    for (const FSelected& Held : Selection)
    {
        const USkeletalMeshComponent* Component = Held.Component.Get();
        for (const auto& Pending : Component && !HoldsHandle(Next, Held.Component) ? PendingOf(Held) : NoPending)
        {
            const auto Record = std::find_if(ActiveRecords.begin(), ActiveRecords.end(), [&Pending](const FAudioAnimationMontageRecord& Entry) {
                return Entry.AnimInstance == Pending.first && Entry.MontageInstanceID == Pending.second;
            });
            if (Record != ActiveRecords.end())
            {
                *Record = std::move(ActiveRecords.back());
                ActiveRecords.pop_back();
            }
        }
    }
    // Entering components get their records, and selected ones any record they still lack. A component's records
    // are made from its pending list only, one per entry, so as many records as entries means none is lacking.
    for (const FSelected& Selected : Next)
    {
        const FPending& Pending = PendingOf(Selected);
        const auto Held = std::count_if(ActiveRecords.begin(), ActiveRecords.end(),
                                        [&Selected](const FAudioAnimationMontageRecord& Record) { return Record.Component == Selected.Component; });
        if (size_t(Held) == Pending.size())
        {
            continue;
        }
        for (const auto& [Instance, ID] : Pending)
        {
            // Handles compare without resolving the objects: most entries have their record already.
            const bool bHasRecord = std::any_of(ActiveRecords.begin(), ActiveRecords.end(), [&Instance, ID](const FAudioAnimationMontageRecord& Record) {
                return Record.MontageInstanceID == ID && Record.AnimInstance == Instance;
            });
            if (UAnimInstance* Alive = bHasRecord ? nullptr : Instance.Get())
            {
                CreateRecord(Alive, ID);
            }
        }
    }
    std::swap(Selection, NextSelection);
}

void UAudioAnimationNotifyProcessingSubsystem::CreateRecord(UAnimInstance* AnimInstance, int32 MontageInstanceID)
{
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
    Record.CurrentPosition = Instance->GetPosition();
    Record.SectionIndex = Instance->GetMontage()->GetSectionIndexFromPosition(Record.CurrentPosition);
    Record.bLoops = MontageLoops(*Instance->GetMontage());
    // No room for state sounds until one starts: a character plays montage after montage, and a record is made for
    // each.
    ActiveRecords.push_back(std::move(Record));
}

const std::vector<std::pair<TWeakObjectPtr<UAnimInstance>, int32>>* UAudioAnimationNotifyProcessingSubsystem::FindPendingMontages(
    const USkeletalMeshComponent* Component) const
{
    const auto Found = std::find_if(PendingMontages.begin(), PendingMontages.end(), [Component](const auto& Entry) { return Entry.first.Get() == Component; });
    return Found == PendingMontages.end() ? nullptr : &Found->second;
}

bool UAudioAnimationNotifyProcessingSubsystem::IsMeshTracked(const USkeletalMeshComponent* Mesh) const
{
    return Mesh && std::any_of(ActiveRecords.begin(), ActiveRecords.end(), [Mesh](const FAudioAnimationMontageRecord& Record) {
               const UAnimInstance* Instance = Record.AnimInstance.Get();
               return Instance && Instance->GetOuter() == Mesh;
           });
}

void UAudioAnimationNotifyProcessingSubsystem::OnMontageInstanceEnded(UAnimInstance* AnimInstance, int32 MontageInstanceID)
{
    if (!AnimInstance)
    {
        return;
    }
    for (auto& [Component, Pending] : PendingMontages)
    {
        std::erase_if(Pending, [AnimInstance, MontageInstanceID](const auto& Entry) { return Entry.first.Get() == AnimInstance && Entry.second == MontageInstanceID; });
    }
    const auto Record = std::find_if(ActiveRecords.begin(), ActiveRecords.end(), [AnimInstance, MontageInstanceID](const FAudioAnimationMontageRecord& Entry) {
        return Entry.AnimInstance.Get() == AnimInstance && Entry.MontageInstanceID == MontageInstanceID;
    });
    if (Record != ActiveRecords.end())
    {
        EndStateSounds(*Record);
        ActiveRecords.erase(Record);
    }
}

void UAudioAnimationNotifyProcessingSubsystem::EndStateSounds(FAudioAnimationMontageRecord& Record)
{
    USkeletalMeshComponent* Mesh = Record.Component.Get();
    for (const FAudioAnimationStateSound& Sound : Record.StateSounds)
    {
        if (Sound.State && Mesh)
        {
            Sound.State->EndSound(Mesh, Sound.Animation.Get(), Sound.NotifyIndex);
        }
    }
    Record.StateSounds.clear();
}

void UAudioAnimationNotifyProcessingSubsystem::OnMontagePositionSet(UAnimInstance* AnimInstance, int32 MontageInstanceID, float Position)
{
    for (FAudioAnimationMontageRecord& Record : ActiveRecords)
    {
        if (Record.AnimInstance.Get() == AnimInstance && Record.MontageInstanceID == MontageInstanceID)
        {
            Record.CurrentPosition = Position;
            Record.bPositionSet = true;
        }
    }
}

void UAudioAnimationNotifyProcessingSubsystem::OnMontageSectionJumped(UAnimInstance* AnimInstance, int32 MontageInstanceID, FName SectionName)
{
    const FAnimMontageInstance* Instance = AnimInstance ? AnimInstance->GetMontageInstanceForID(MontageInstanceID) : nullptr;
    const UAnimMontage* Montage = Instance ? Instance->GetMontage() : nullptr;
    const int32 Section = Montage ? Montage->GetSectionIndex(SectionName) : INDEX_NONE;
    if (Section == INDEX_NONE)
    {
        return;
    }
    float Start = 0.0f, End = 0.0f;
    Montage->GetSectionStartAndEndTime(Section, Start, End);
    OnMontagePositionSet(AnimInstance, MontageInstanceID, Start);
}

void UAudioAnimationNotifyProcessingSubsystem::ProcessRecords(float DeltaTime)
{
    for (size_t Index = ActiveRecords.size(); Index-- > 0;)
    {
        if (Index < ActiveRecords.size() && !AdvanceRecord(ActiveRecords[Index], DeltaTime))
        {
            ActiveRecords.erase(ActiveRecords.begin() + std::ptrdiff_t(Index));
        }
    }
}


bool UAudioAnimationNotifyProcessingSubsystem::AdvanceRecord(FAudioAnimationMontageRecord& Record, float DeltaTime)
{
    USkeletalMeshComponent* Mesh = Record.Component.Get();
    UAnimInstance* AnimInstance = Record.AnimInstance.Get();
    const FAnimMontageInstance* Instance = AnimInstance ? AnimInstance->GetMontageInstanceForID(Record.MontageInstanceID) : nullptr;
    UAnimMontage* Montage = Instance ? Instance->GetMontage() : nullptr;
    if (!Mesh || !Montage || !Instance->IsActive())
    {
        return false;
    }
    const float Length = Montage->GetPlayLength();
    const bool bLoops = Record.bLoops;
    const float Previous = Record.CurrentPosition;
    float Current = Previous;
    bool bPositionSet = Record.bPositionSet;
    const bool bNormal = AnimatesNormally(*Mesh);
    if (bNormal)
    {
        // The engine's own position holds: the record follows it, and seeks its sounds there when it comes back.
        Current = Instance->GetPosition();
        if (!Record.bAnimatedNormally)
        {
            if (UOVVoiceManager* Voices = GetOVVoiceManager())
            {
                for (const FAudioAnimationStateSound& Sound : Record.StateSounds)
                {
                    const float Fraction = Sound.Duration > 0.0f ? (Current - Sound.StartPosition) / Sound.Duration : 0.0f;
                    UOVAudioComponent* Component = Sound.State ? Sound.State->FindAudioComponent(Mesh) : nullptr;
                    if (Component && Fraction > 0.0f && Fraction < 1.0f)
                    {
                        Voices->SeekSound(Component, Sound.PlayingID, Fraction);
                    }
                }
            }
            bPositionSet = true;
        }
    }
    else if (!bPositionSet && Instance->IsPlaying())
    {
        Current = Previous + Instance->GetPlayRate() * Montage->RateScale * DeltaTime;
        if (bLoops && Length > 0.0f && (Current >= Length || Current < 0.0f))
        {
            Current = std::fmod(std::fmod(Current, Length) + Length, Length);
        }
        Current = std::clamp(Current, 0.0f, Length);
    }
    Record.bAnimatedNormally = bNormal;
    // Follow the section links: leaving a section goes to its next one's start, unless the position came from outside.
    const int32 Section = Montage->GetSectionIndexFromPosition(Current);
    if (Section != Record.SectionIndex && Record.SectionIndex != INDEX_NONE && !bPositionSet && Montage->IsValidSectionIndex(Record.SectionIndex))
    {
        const int32 Next = Montage->GetSectionIndex(Montage->CompositeSections[size_t(Record.SectionIndex)].NextSectionName);
        if (Next != INDEX_NONE && (Next != Section || Current < Previous))
        {
            float Start = 0.0f, End = 0.0f;
            Montage->GetSectionStartAndEndTime(Next, Start, End);
            Current = Start;
            bPositionSet = true;
            Record.SectionIndex = Next;
        }
        else
        {
            Record.SectionIndex = Section;
        }
    }
    else
    {
        Record.SectionIndex = Section;
    }
    Record.bPositionSet = bPositionSet;
    FireCrossed(Record, *Mesh, *Montage, Previous, Current, bLoops, Current);
    for (const FSlotAnimationTrack& Track : Montage->SlotAnimTracks)
    {
        for (const FAnimSegment& Segment : Track.AnimSegments)
        {
            // Most segments play sequences without notifies of their own: nothing to map into them.
            if (Segment.AnimReference && !Segment.AnimReference->Notifies.empty() && Segment.StartPos <= Current && Current <= Segment.GetEndPos())
            {
                const float From = Segment.StartPos <= Previous && Previous <= Segment.GetEndPos() ? Segment.ConvertTrackPosToAnimPos(Previous) : Segment.AnimStartTime;
                FireCrossed(Record, *Mesh, *Segment.AnimReference, From, Segment.ConvertTrackPosToAnimPos(Current), Segment.LoopingCount > 1 || bLoops, Current);
            }
        }
    }
    Record.CurrentPosition = Current;
    Record.bPositionSet = false;
    Record.bFirstUpdate = false;
    return true;
}

void UAudioAnimationNotifyProcessingSubsystem::FireCrossed(FAudioAnimationMontageRecord& Record, USkeletalMeshComponent& Mesh, UAnimSequenceBase& Asset,
                                                           float Previous, float Current, bool bLoops, float MontagePosition)
{
    using namespace AudioAnimationAdvance;
    const UAudioAnimationNotifyHelperSubsystem* Helper = nullptr;
    for (size_t Index = 0; Index < Asset.Notifies.size(); ++Index)
    {
        const FAnimNotifyEvent& Event = Asset.Notifies[Index];
        const float Begin = Event.GetTriggerTime();
        if (Event.Notify)
        {
            // The crossing first: it is the cheap test, and most frames cross nothing.
            auto* OneShot = !Record.bPositionSet && IsCrossed(Begin, Previous, Current) ? Cast<UAnimNotify_AudioBase>(Event.Notify) : nullptr;
            if (OneShot && (Event.NotifyTriggerChance >= 1.0f || PassesChance(Event.NotifyTriggerChance, FMath::Rand())))
            {
                OneShot->HandleAudio(&Mesh, &Asset, FAnimNotifyEventReference{&Event, Record.MontageInstanceID, Current});
            }
            continue;
        }
        auto* State = Cast<UAnimNotifyState_AudioBase>(Event.NotifyStateClass);
        if (!State)
        {
            continue;
        }
        const float End = Event.GetEndTriggerTime();
        const int32 NotifyIndex = int32(Index);
        Helper = Helper ? Helper : UAudioAnimationNotifyHelperSubsystem::Get(&Mesh);
        const auto Started = std::find_if(Record.StateSounds.begin(), Record.StateSounds.end(), [&Asset, NotifyIndex](const FAudioAnimationStateSound& Sound) {
            return Sound.Animation.Get() == &Asset && Sound.NotifyIndex == NotifyIndex;
        });
        if (End >= 0.0f && IsCrossed(End, Previous, Current))
        {
            State->EndSound(&Mesh, &Asset, NotifyIndex);
            if (Started != Record.StateSounds.end())
            {
                Record.StateSounds.erase(Started);
            }
            continue;
        }
        const bool bCrossedBegin = IsCrossed(Begin, Previous, Current);
        const bool bInside = !bCrossedBegin && IsWithinWindow(Current, Begin, End, bLoops && End > Asset.GetPlayLength()) &&
                             !(Helper && Helper->FindNotifyStatePlayingID(&Asset, NotifyIndex, &Mesh) != 0);
        if (!bCrossedBegin && !bInside)
        {
            continue;
        }
        const float Offset = bInside || Record.bPositionSet ? Current - Begin : -1.0f;
        const int32 PlayingID = State->StartSound(&Mesh, &Asset, NotifyIndex, End - Begin, Offset);
        if (PlayingID != 0)
        {
            Record.StateSounds.push_back({State, &Asset, NotifyIndex, PlayingID, MontagePosition - std::max(Offset, 0.0f), End - Begin});
        }
    }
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
    AudioAnimationNotifyProcessingSubsystem = Collection.InitializeDependency<UAudioAnimationNotifyProcessingSubsystem>();
    GameCharacterClass = UClass::FindClass("QuillstoneCharacterBase");
    PlayerCharacterClass = UClass::FindClass("QuillstonePlayerCharacter");
    MeshInitializedHandle = AnimationNotifications::OnAnimationInitialized().AddScopedUObject(this, &UAudioAnimPoseMockupSubsystem::OnMeshAnimationInitialized);
}

void UAudioAnimPoseMockupSubsystem::Deinitialize()
{
    MeshInitializedHandle.Reset();
    UTickableWorldSubsystem::Deinitialize();
}


void UAudioAnimPoseMockupSubsystem::OnMeshAnimationInitialized(USkeletalMeshComponent* Component)
{
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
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
    SelectNearest(NextSelection, Candidates, GetMainCharacter(), SelectionSize, [](const USkeletalMeshComponent&, bool, size_t) { return true; });
    std::swap(Selection, NextSelection);
    OnSelectionChanged();
}

void UAudioAnimPoseMockupSubsystem::OnSelectionChanged()
{
    std::erase_if(TrackedMeshes, [this](const FTrackedMesh& Tracked) { return !Tracked.Mesh.IsValid() || !Holds(Selection, Tracked.Mesh.Get()); });
    for (const FSelected& Selected : Selection)
    {
        USkeletalMeshComponent* Mesh = Selected.Component.Get();
        const bool bTracked = std::any_of(TrackedMeshes.begin(), TrackedMeshes.end(), [Mesh](const FTrackedMesh& Tracked) { return Tracked.Mesh.Get() == Mesh; });
        if (Mesh && !bTracked)
        {
            FTrackedMesh Tracked;
            Tracked.Mesh = Mesh;
            TrackedMeshes.push_back(Tracked);
        }
    }
}

void UAudioAnimPoseMockupSubsystem::ComputeInterval(FTrackedMesh& Tracked) const
{
    const auto* Character = Cast<ACharacter>(Tracked.Mesh.IsValid() ? Tracked.Mesh->GetOwner() : nullptr);
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    Tracked.bHasMovement = Movement != nullptr;
    if (!Movement)
    {
        Tracked.FootstepInterval = AudioAnimationSelection::MaxSquaredDistance;
        return;
    }
    Tracked.Speed = float(Movement->Velocity.Size());
    const float Draw = float(FMath::Rand() & FMath::RandMax) / float(FMath::RandMax);
    Tracked.FootstepInterval = MockupFootstepInterval(Tracked.Speed, float(Movement->GetLastUpdateVelocity().Size()), Draw);
}

void UAudioAnimPoseMockupSubsystem::PostFakeFootstep(USkeletalMeshComponent& Mesh) const
{
    const auto* Character = Cast<AQuillstoneCharacterBase>(Mesh.GetOwner());
    UOVAudioComponent* Root = Character ? Character->GetAudioCharacterRootComponent() : nullptr;
    const UAudioCacheSubsystem* Cache = Root ? UAudioCacheSubsystem::Get(Character) : nullptr;
    const UAudioCharacterAnimationNotifyDataAsset* Data = Cache && Cache->IsCacheReady() ? Cache->GetCharacterAnimationNotifyDataAsset() : nullptr;
    if (!Data)
    {
        return;
    }
    // The NPC defaults, the same for every character: the mock-up knows no sound family.
    const FAudioCharacterAnimTagEntry Entry = UAnimNotify_AudioTaggedBase::FindTaggedEntry(Data, TAG_Audio_AnimNotify_FS, false, FGameplayTag());
    if (Entry.Event)
    {
        PostAudioEventOnComponent(Root, Entry.Event);
    }
}

void UAudioAnimPoseMockupSubsystem::Tick(float DeltaTime)
{
    UpdateSelection();
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld())
    {
        return;
    }
    for (FTrackedMesh& Tracked : TrackedMeshes)
    {
        USkeletalMeshComponent* Mesh = Tracked.Mesh.Get();
        if (!Mesh)
        {
            continue;
        }
        const bool bRendered = Mesh->WasRecentlyRendered(0.2f);
        if (bRendered != Tracked.bWasRendered)
        {
            Tracked.TimeSinceFootstep = 0.0f;
            Tracked.bWasRendered = bRendered;
            if (!bRendered)
            {
                ComputeInterval(Tracked);
            }
        }
        else if (!Tracked.bHasMovement && !bRendered)
        {
            ComputeInterval(Tracked);
        }
        if (bRendered || (AudioAnimationNotifyProcessingSubsystem && AudioAnimationNotifyProcessingSubsystem->IsMeshTracked(Mesh)))
        {
            continue;
        }
        Tracked.TimeSinceFootstep += DeltaTime;
        if (Tracked.TimeSinceFootstep >= Tracked.FootstepInterval)
        {
            PostFakeFootstep(*Mesh);
            ComputeInterval(Tracked);
            Tracked.TimeSinceFootstep = 0.0f;
        }
    }
}
