/*
 * Plays sounds from animation notifies, both one-shot and with a duration, and decides when to
 * stay silent. A one-shot passes IsDropped, then the tag, cinematic and lateness checks in
 * HandleAudio, and only then reports AI noise and reaches OnAudioNotify. A notify state posts a
 * start event on one of the character's audio components, seeks into it when it began late, and
 * records the playing id with the helper subsystem until its end. The decisions that need only
 * plain values sit in AudioNotifyRules, and tagged notifies look up their data by player, NPC
 * family or default.
 */
#include "Audio/AnimNotifyState_AudioBase.h"
#include "Audio/AnimNotify_AudioFootstepTaggedBase.h"
#include "Audio/AudioAnimalInterface.h"
#include "Audio/AudioAnimationNotifyHelperSubsystem.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkAudioType.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicCharacter.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OVVoiceManager.h"
#include "OstraAudioCharacterInterface.h"
#include "AI/Perception/AISense_Hearing.h"
#include "Tags/GameplayTagAssetInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAudioAnimalInterface, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(UAnimNotify_AudioBase, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AINoiseTag);
    QS_PROPERTY(C, ActivationBlockedTags);
    QS_PROPERTY(C, IsVocalized);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UAnimNotify_AudioTaggedBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, AnimationAudioTag); })
QS_IMPLEMENT_ABSTRACT_CLASS(UAnimNotify_AudioFootstepTaggedBase, "Quillstone")
QS_IMPLEMENT_CLASS(UAnimNotifyState_AudioBase, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ParentSocket);
    QS_PROPERTY(C, PostOnlyIfInRange);
    QS_PROPERTY(C, FadeOut);
    QS_PROPERTY(C, AttenuationRadiusOffset);
    QS_PROPERTY(C, AkStartEvent);
    QS_PROPERTY(C, AkEndEvent);
    QS_PROPERTY(C, AkSwitch);
})

namespace AudioNotifyRules
{
// Drops a notify only when all four conditions meet: a game world, reduced ticking, no player, and
// no exemption for an animal. Outside game worlds nothing is dropped, so editor worlds still play
// every notify that reaches this rule.
bool DropsNotify(bool bGameWorld, bool bReducedTicking, bool bPlayer, bool bAnimalNotProcessed)
{
    return bGameWorld && bReducedTicking && !bPlayer && !bAnimalNotProcessed;
}

// Footsteps have no exemption for players or animals here; recent rendering is what keeps them.
bool DropsFootstep(bool bGameWorld, bool bReducedTicking, bool bRecentlyRendered) { return bGameWorld && bReducedTicking && !bRecentlyRendered; }

// The small margin absorbs float rounding, so a notify exactly at the limit still counts as on
// time.
bool IsLate(float LatenessSeconds) { return LatenessSeconds > MaxLatenessSeconds + 1.0e-5f; }

// Compares progress within sections rather than raw montage time, so a jump between sections does
// not look like a delay. With sections starting at 0 and 2, a trigger at 0.9 and a position of
// 2.95 give 0.95 - 0.9 = 0.05 seconds, not 2.05.
float MontageLateness(const UAnimMontage& Montage, float Position, float TriggerTime)
{
    const auto SectionStart = [&Montage](float Time) {
        const int32 Section = Montage.GetSectionIndexFromPosition(Time);
        float Start = 0.0f, End = 0.0f;
        // A time outside every section keeps a start of 0, so its raw value is used.
        if (Section != INDEX_NONE)
        {
            Montage.GetSectionStartAndEndTime(Section, Start, End);
        }
        return Start;
    };
    return (Position - SectionStart(Position)) - (TriggerTime - SectionStart(TriggerTime));
}

// The limit itself is in range, and a negative offset shrinks the radius: 1000 with an offset of
// -200 accepts distances up to 800.
bool IsInRange(float Distance, float MaxAttenuationRadius, float AttenuationRadiusOffset) { return Distance <= MaxAttenuationRadius + AttenuationRadiusOffset; }

// Maps a late start to a share of the duration, from 0 to 1. An offset of 0.5 in a duration of 2
// gives 0.25, and an offset of 3 is capped at 1.
float SeekFraction(float Offset, float Duration)
{
    // Written as a negated comparison so that NaN also ends at 0, along with zero and negative
    // offsets.
    if (!(Offset > 0.0f))
    {
        return 0.0f;
    }
    // A positive offset into a duration of zero or less counts as past the end, which also avoids
    // the division.
    return Duration > 0.0f ? std::min(Offset / Duration, 1.0f) : 1.0f;
}
} // namespace AudioNotifyRules

namespace
{
bool IsReducedTicking(const USkeletalMeshComponent& MeshComp)
{
    // Relies on the order of the enum: every option declared after AlwaysTickPose counts as
    // reduced.
    return MeshComp.VisibilityBasedAnimTickOption > EVisibilityBasedAnimTickOption::AlwaysTickPose;
}

bool IsInGameWorld(const USkeletalMeshComponent& MeshComp)
{
    const UWorld* World = MeshComp.GetWorld();
    return World && World->IsGameWorld();
}

bool IsPlayer(const AActor* Actor) { return Actor && Actor->IsA<AQuillstonePlayerCharacter>(); }

bool IsInCinematicState(const AActor* Actor)
{
    const auto* Character = Cast<ACinematicCharacter>(Actor);
    return Character && Character->ShouldSkipAudioProcessing();
}

bool IsAnimal(const AActor* Owner)
{
    const auto* Defined = Cast<APawn>(Owner) ? Cast<IDefinedNPCInterface>(Owner) : nullptr;
    const UClass* Definition = Defined ? Defined->GetDefinitionClass() : nullptr;
    // The animal marker is looked for on the class of the NPC's definition, not on the pawn's own
    // class.
    return Definition && Definition->ImplementsInterface(UAudioAnimalInterface::StaticClass());
}

bool IsProcessed(const USkeletalMeshComponent& MeshComp)
{
    const UWorld* World = MeshComp.GetWorld();
    const auto* Processing = World ? World->GetSubsystem<UAudioAnimationNotifyProcessingSubsystem>() : nullptr;
    return Processing && Processing->IsMeshTracked(&MeshComp);
}

FVector LocationOf(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    // An actor without a root component is treated as standing at the world origin.
    return Root ? Root->GetComponentLocation() : FVector();
}

// The index of the event in the animation's notifies; INDEX_NONE when it is not one of them.
int32 IndexOfNotify(const UAnimSequenceBase* Animation, const FAnimNotifyEvent* Event)
{
    // The event must lie inside the Notifies array for the subtraction below to mean anything. A
    // pointer to the third entry gives 2, while a copy held elsewhere gives INDEX_NONE.
    if (!Animation || !Event || Animation->Notifies.empty() || Event < Animation->Notifies.data() || Event >= Animation->Notifies.data() + Animation->Notifies.size())
    {
        return INDEX_NONE;
    }
    return int32(Event - Animation->Notifies.data());
}
} // namespace

// --- one-shot notifies ---

void UAnimNotify_AudioBase::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    // HandleAudio uses the mesh without a check of its own, so the null test has to stay here.
    if (!MeshComp || IsDropped(*MeshComp))
    {
        return;
    }
    HandleAudio(MeshComp, Animation, EventReference);
}

bool UAnimNotify_AudioBase::IsDropped(const USkeletalMeshComponent& MeshComp) const
{
    const AActor* Owner = MeshComp.GetOwner();
    // The last argument is true for an animal whose mesh the processing subsystem does not track.
    // Such an animal keeps its notifies under reduced ticking; a tracked one loses them.
    return AudioNotifyRules::DropsNotify(IsInGameWorld(MeshComp), IsReducedTicking(MeshComp), IsPlayer(Owner), IsAnimal(Owner) && !IsProcessed(MeshComp));
}

bool UAnimNotify_AudioFootstepTaggedBase::IsDropped(const USkeletalMeshComponent& MeshComp) const
{
    // Replaces the base rule entirely, so a player's footsteps too are dropped under reduced
    // ticking unless the mesh was rendered recently.
    return AudioNotifyRules::DropsFootstep(IsInGameWorld(MeshComp), IsReducedTicking(MeshComp), MeshComp.WasRecentlyRendered(AudioNotifyRules::RecentRenderSeconds));
}

// The silent exits come first on purpose of order: a notify stopped by tags, cinematic state or
// lateness reports no AI noise either.
void UAnimNotify_AudioBase::HandleAudio(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    AActor* Owner = MeshComp->GetOwner();
    if (!ActivationBlockedTags.IsEmpty())
    {
        FGameplayTagContainer OwnerTags;
        // An owner without the tag interface leaves the container empty, so blocked tags cannot
        // stop it.
        if (const auto* Tagged = Cast<IGameplayTagAssetInterface>(Owner))
        {
            Tagged->GetOwnedGameplayTags(OwnerTags);
        }
        if (OwnerTags.HasAny(ActivationBlockedTags))
        {
            return;
        }
    }
    if (IsInCinematicState(Owner))
    {
        return;
    }
    // Without an event or timing there is nothing to measure, and the notify goes on as if it were
    // on time.
    if (const FAnimNotifyEvent* Event = EventReference.GetNotify(); Event && EventReference.HasTiming())
    {
        const auto* Montage = Cast<UAnimMontage>(Animation);
        // Lateness in a running montage silences players as well. A montage without an instance id
        // takes the other branch, where raw time is compared and players are let through.
        if (Montage && EventReference.GetMontageInstanceID() != INDEX_NONE)
        {
            if (AudioNotifyRules::IsLate(AudioNotifyRules::MontageLateness(*Montage, EventReference.CurrentAnimationTime, Event->GetTriggerTime())))
            {
                return;
            }
        }
        else if (AudioNotifyRules::IsLate(EventReference.CurrentAnimationTime - Event->GetTriggerTime()) && !IsPlayer(Owner))
        {
            return;
        }
    }
    // The noise is reported at the owner's location before the sound is handled, so AI can hear it
    // whatever OnAudioNotify does with it.
    if (AINoiseTag.IsValid() && Owner)
    {
        UAISense_Hearing::ReportNoiseEvent(Owner, LocationOf(*Owner), 1.0f, Owner, 0.0f, AINoiseTag.GetTagName());
    }
    OnAudioNotify(MeshComp, Animation, EventReference);
}

bool UAnimNotify_AudioBase::IsInAnimationPreview(const USkeletalMeshComponent*) { return false; }

bool UAnimNotify_AudioBase::IsInProximityToPlayerCharacterToPlay(const AActor* Owner, float EventAttenuation)
{
    // No owner counts as close enough, whereas a missing player pawn counts as too far away.
    if (!Owner)
    {
        return true;
    }
    const APawn* Player = UGameplayStatics::GetPlayerPawn(Owner, 0);
    return Player && FVector::Dist(LocationOf(*Owner), LocationOf(*Player)) <= EventAttenuation;
}

bool UAnimNotify_AudioBase::IsOwnerInWater(const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    const auto* Character = Cast<AQuillstoneCommonCharacterBase>(Owner);
    // Both the character class and the audio interface are required before the component is asked;
    // otherwise the answer is not in water.
    const UAudioCharacterCommonBaseComponent* Audio = Character && Cast<IOstraAudioCharacterInterface>(Owner) ? Character->GetAudioCharacterCommonBaseComponent() : nullptr;
    return Audio && Audio->IsCharacterInWater();
}

bool UAnimNotify_AudioBase::IsVocalizedSoundEffectAllowed(const USkeletalMeshComponent*) { return true; }

int32 UAnimNotify_AudioBase::PostVocalizedSoundEffect(UOVAudioComponent* Target, const UAkAudioEvent* Event)
{
    // The result 0 stands for nothing posted, the same value StartSound returns when it does not
    // play.
    return Target && Event ? PostAudioEventOnComponent(Target, Event) : 0;
}

// --- tagged lookups ---

FAudioCharacterAnimTagEntry UAnimNotify_AudioTaggedBase::FindTaggedEntry(const UAudioCharacterAnimationNotifyDataAsset* DataAsset, const FGameplayTag& AnimNotifyTag,
                                                                         bool bPlayer, const FGameplayTag& NPCSoundTag)
{
    // Entries are scanned from the front, so the first of several with the same tag wins. The
    // pointer refers into the data asset's own vector, and callers return a copy of the entry.
    const auto FindIn = [&AnimNotifyTag](const std::vector<FAudioCharacterAnimTagEntry>& Entries) -> const FAudioCharacterAnimTagEntry* {
        const auto Found = std::find_if(Entries.begin(), Entries.end(), [&AnimNotifyTag](const FAudioCharacterAnimTagEntry& Entry) { return Entry.AnimNotifyTag == AnimNotifyTag; });
        return Found == Entries.end() ? nullptr : &*Found;
    };
    if (!DataAsset)
    {
        return {};
    }
    if (bPlayer)
    {
        // A player's lookup ends here: a missing tag gives an empty entry and never falls through
        // to the NPC data.
        const FAudioCharacterAnimTagEntry* Found = FindIn(DataAsset->BramData);
        return Found ? *Found : FAudioCharacterAnimTagEntry();
    }
    if (NPCSoundTag.IsValid())
    {
        // Families are searched from the back, so of two with the same sound tag the later one
        // wins, and only that one is searched. If it lacks the notify tag, the lookup moves on to
        // the NPC defaults, not to the earlier family.
        const auto Family = std::find_if(DataAsset->NPCData.rbegin(), DataAsset->NPCData.rend(),
                                         [&NPCSoundTag](const FAudioCharacterAnimTaggedData& Data) { return Data.NPCSoundTag == NPCSoundTag; });
        if (Family != DataAsset->NPCData.rend())
        {
            if (const FAudioCharacterAnimTagEntry* Found = FindIn(Family->TagEntries))
            {
                return *Found;
            }
        }
    }
    const FAudioCharacterAnimTagEntry* Found = FindIn(DataAsset->NPCDefaultData);
    return Found ? *Found : FAudioCharacterAnimTagEntry();
}

FAudioCharacterAnimTagEntry UAnimNotify_AudioTaggedBase::GetRelatedTaggedData(const FGameplayTag& AnimNotifyTag, const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    const UAudioCacheSubsystem* Cache = Owner ? UAudioCacheSubsystem::Get(Owner) : nullptr;
    const auto* Definition = GetNPCDefinitionFromActor<UVantrelGenericCharacterDefinition>(Owner);
    // A missing cache ends in an empty entry, and an NPC without a definition passes an empty tag,
    // which skips the family search.
    return FindTaggedEntry(Cache ? Cache->GetCharacterAnimationNotifyDataAsset() : nullptr, AnimNotifyTag, IsPlayer(Owner),
                           Definition ? Definition->AudioTag : FGameplayTag());
}

// --- notify states ---

bool UAnimNotifyState_AudioBase::IsDropped(const USkeletalMeshComponent& MeshComp) const { return IsInGameWorld(MeshComp) && IsReducedTicking(MeshComp); }

void UAnimNotifyState_AudioBase::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                             const FAnimNotifyEventReference& EventReference)
{
    // The drop rule for states is stricter than for one-shots: it has no exemption for players or
    // animals.
    if (!MeshComp || IsDropped(*MeshComp))
    {
        return;
    }
    const FAnimNotifyEvent* Event = EventReference.GetNotify();
    // An offset of -1 marks unknown timing, and StartSound seeks only from 0 upward. A trigger at
    // 1.0 reached at 1.25 gives 0.25, which in a state lasting 1 second seeks a quarter of the way
    // in.
    const float StartOffset = Event && EventReference.HasTiming() ? EventReference.CurrentAnimationTime - Event->GetTriggerTime() : -1.0f;
    StartSound(MeshComp, Animation, IndexOfNotify(Animation, Event), TotalDuration, StartOffset);
}

void UAnimNotifyState_AudioBase::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (!MeshComp || IsDropped(*MeshComp))
    {
        return;
    }
    // The index is found the same way as in NotifyBegin, so the helper is asked for the record
    // that begin made.
    EndSound(MeshComp, Animation, IndexOfNotify(Animation, EventReference.GetNotify()));
}

UOVAudioComponent* UAnimNotifyState_AudioBase::FindAudioComponent(const USkeletalMeshComponent* MeshComp) const
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    // Only owners derived from AQuillstoneCharacterBase that also have the audio interface can
    // carry these sounds.
    const auto* Character = Owner && Owner->IsA<AQuillstoneCharacterBase>() ? Cast<IOstraAudioCharacterInterface>(Owner) : nullptr;
    if (!Character)
    {
        return nullptr;
    }
    static const FName Head("head");
    // Any socket name other than the head's, including an unset one, ends at the root component.
    return ParentSocket == Head ? Character->GetAudioCharacterHeadComponent() : Character->GetAudioCharacterRootComponent();
}

// Returns the playing id, or 0 when a check fails or nothing was played; only a nonzero id is
// seeked, recorded and added to OutTracking.
int32 UAnimNotifyState_AudioBase::StartSound(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, int32 NotifyIndex, float TotalDuration, float StartOffset,
                                             std::vector<int32>* OutTracking) const
{
    if (!AkStartEvent || !MeshComp)
    {
        return 0;
    }
    AActor* Owner = MeshComp->GetOwner();
    // Infinite events skip the range check even when PostOnlyIfInRange is set.
    if (PostOnlyIfInRange && !AkStartEvent->IsInfinite)
    {
        const UWorld* World = MeshComp->GetWorld();
        const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
        const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
        // Distance is measured to the first player's camera, not to the pawn. With no camera or
        // owner the distance is unknown and the sound is not started.
        if (!Camera || !Owner ||
            !AudioNotifyRules::IsInRange(float(FVector::Dist(LocationOf(*Owner), Camera->GetCameraLocation())), AkStartEvent->MaxAttenuationRadius, AttenuationRadiusOffset))
        {
            return 0;
        }
    }
    if (IsInCinematicState(Owner))
    {
        return 0;
    }
    UOVAudioComponent* Component = FindAudioComponent(MeshComp);
    if (!Component)
    {
        return 0;
    }
    // The switch has to be set before the post, so that the event picks its sound with the new
    // value.
    if (AkSwitch)
    {
        SetSwitchOnComponent(Component, AkSwitch);
    }
    const int32 PlayingID = PostAudioEventOnComponent(Component, AkStartEvent);
    if (PlayingID != 0 && StartOffset >= 0.0f)
    {
        if (UOVVoiceManager* Voices = GetOVVoiceManager())
        {
            // The voice manager takes a fraction rather than seconds, hence the conversion against
            // the state's full duration.
            Voices->SeekSound(Component, PlayingID, AudioNotifyRules::SeekFraction(StartOffset, TotalDuration));
        }
    }
    if (PlayingID != 0)
    {
        if (auto* Helper = UAudioAnimationNotifyHelperSubsystem::Get(MeshComp))
        {
            // The animation, notify index and mesh form the key that EndSound uses again to remove
            // this record.
            Helper->AddNotifyStateRecord(Animation, NotifyIndex, MeshComp, PlayingID);
        }
        if (OutTracking)
        {
            OutTracking->push_back(PlayingID);
        }
    }
    return PlayingID;
}

void UAnimNotifyState_AudioBase::EndSound(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, int32 NotifyIndex) const
{
    // Works out the component again from ParentSocket, so the end event goes to the same head or
    // root choice as the start event.
    if (AkEndEvent)
    {
        if (UOVAudioComponent* Component = FindAudioComponent(MeshComp))
        {
            PostAudioEventOnComponent(Component, AkEndEvent);
        }
    }
    if (auto* Helper = UAudioAnimationNotifyHelperSubsystem::Get(MeshComp))
    {
        // Dropping the record stops no sound by itself; it only makes the helper forget the
        // playing id.
        Helper->RemoveNotifyStateRecord(Animation, NotifyIndex, MeshComp);
    }
}
