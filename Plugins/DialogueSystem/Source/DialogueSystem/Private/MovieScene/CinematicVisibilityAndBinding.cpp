// The actor visibility track, the dialogue sub-track, and speaker-tag bindings with the world's resolvers.
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicGenerationInterface.h"
#include "Cinematic/CinematicSpawnInterface.h"
#include "Cinematic/MovieSetPositioningDataSource.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/World.h"
#include "MovieScene/MovieSceneActorVisibilityRepeaterSection.h"
#include "MovieScene/MovieSceneActorVisibilityTrack.h"
#include "MovieScene/MovieSceneActorVisibilityTriggerSection.h"
#include "MovieScene/MovieSceneCinematicBinding.h"
#include "MovieScene/MovieSceneDialogueSubSection.h"
#include "MovieScene/MovieSceneDialogueSubTrack.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"

#include <algorithm>

// Only the visibility state is registered as a property. The event's FrameNumber is filled in by
// the trigger template when it picks an event.
QS_IMPLEMENT_STRUCT(FActorVisibilityEvent, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, bVisibilityState); })
QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneActorVisibilitySectionBase, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneActorVisibilityTriggerSection, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneActorVisibilityRepeaterSection, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, Event); })
QS_IMPLEMENT_CLASS(UMovieSceneActorVisibilityTrack, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bFireEventsWhenForwards);
    QS_PROPERTY(C, bFireEventsWhenBackwards);
    QS_PROPERTY(C, EventPosition);
})
QS_IMPLEMENT_CLASS(UMovieSceneDialogueSubSection, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, Comment);
    QS_PROPERTY(C, VoiceImportLock);
})
QS_IMPLEMENT_CLASS(UMovieSceneDialogueSubTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneCinematicBinding, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, SpeakerTag); })
QS_IMPLEMENT_CLASS(UCinematicBindingSubsystem, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicBindingResolver, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FMovieSetCharacterPosition, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, SpeakerTag);
    QS_PROPERTY(S, Position);
    QS_PROPERTY(S, Forward);
})
QS_IMPLEMENT_STRUCT(FMovieSetCharacterPositionsForCameraPosition, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CameraPositionIndex);
    QS_PROPERTY(S, CharacterPositionIndices);
})
QS_IMPLEMENT_STRUCT(FMovieSetPositioningData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CameraPositions);
    QS_PROPERTY(S, CharacterPositions);
    QS_PROPERTY(S, CharacterPositionsByCameraPosition);
})
QS_IMPLEMENT_CLASS(UMovieSetPositioningDataSource, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicSpawnInterface, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicGenerationInterface, "DialogueSystem")

// --- the visibility channel ---

bool FMovieSceneActorVisibilityChannel::DuplicateKey(FFrameNumber From, FFrameNumber To)
{
    // Copies the first key found at From. With no key there, the channel is left alone and the
    // result is false.
    const auto It = std::ranges::find(GetTimes(), From);
    if (It == GetTimes().end())
    {
        return false;
    }
    // Times and values run in parallel, so the position of the time also finds its value.
    AddKey(To, GetValues()[size_t(It - GetTimes().begin())]);
    return true;
}

void FMovieSceneActorVisibilityChannel::Offset(int32 DeltaFrames)
{
    // Both arrays are copied because Reset empties the ones the keys are read from. Taking out
    // every key before adding any back also keeps a shifted key from meeting one that has not
    // moved yet: with keys at 10 and 20 and a shift of 10, moving them one at a time would put the
    // first on top of the second.
    const std::vector<FFrameNumber> Times = GetTimes();
    const std::vector<FActorVisibilityEvent> Values = GetValues();
    Reset();
    for (size_t Index = 0; Index < Times.size(); ++Index)
    {
        AddKey(FFrameNumber(Times[Index].Value + DeltaFrames), Values[Index]);
    }
}

void FMovieSceneActorVisibilityChannel::ChangeFrameResolution(FFrameRate SourceRate, FFrameRate DestinationRate)
{
    const std::vector<FFrameNumber> Times = GetTimes();
    const std::vector<FActorVisibilityEvent> Values = GetValues();
    Reset();
    for (size_t Index = 0; Index < Times.size(); ++Index)
    {
        // Rounding down can bring two keys onto one frame: from 60 to 30 frames per second, frames
        // 10 and 11 both become frame 5. AddKey then decides what becomes of the second.
        AddKey(ConvertFrameTime(FFrameTime(Times[Index]), SourceRate, DestinationRate).FloorToFrame(), Values[Index]);
    }
}

void FMovieSceneActorVisibilityChannel::Reset()
{
    // Removes by time from the front until nothing is left, so the loop relies on each RemoveKey
    // call taking out at least one key.
    while (!GetTimes().empty())
    {
        RemoveKey(GetTimes().front());
    }
}

// --- the visibility track ---

namespace
{
// Applies the last event of a sweep to the cinematic characters bound to the track.
class FActorVisibilityExecutionToken : public IMovieSceneExecutionToken
{
public:
    explicit FActorVisibilityExecutionToken(FActorVisibilityEvent InLast) : Last(InLast) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& PersistentData,
                 IMovieScenePlayer& Player) override
    {
        for (UObject* Bound : Player.FindBoundObjects(Operand))
        {
            // Bound objects of other classes are skipped, and the track has no effect on them.
            if (auto* Character = Cast<ACinematicCharacter>(Bound))
            {
                Character->SetVisibleInCinematic(Last.bVisibilityState);
            }
        }
    }

private:
    FActorVisibilityEvent Last;
};
} // namespace

UMovieSceneActorVisibilityTrack::UMovieSceneActorVisibilityTrack()
{
    // The trigger template tests its keys against a range of time, so the track asks for swept
    // evaluation; a single instant could miss a key that falls between two frames.
    bSwept = true;
    bAllowEmptySegments = true;
}

bool UMovieSceneActorVisibilityTrack::SupportsSectionClass(const UClass* SectionClass) const
{
    return SectionClass && SectionClass->IsChildOf(UMovieSceneActorVisibilitySectionBase::StaticClass());
}

UMovieSceneActorVisibilityTriggerSection* UMovieSceneActorVisibilityTrack::AddNewSection()
{
    // New sections are trigger sections. Repeater sections are accepted by the track as well, but
    // are not made here.
    auto* Section = NewObject<UMovieSceneActorVisibilityTriggerSection>(this);
    AddSection(Section);
    return Section;
}

// The section's class decides the template: triggers bring a list of timed events, repeaters a
// single event without a time. Both then receive the track's direction flags. A section of any
// other class gets no template.
std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneActorVisibilityTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    std::unique_ptr<FMovieSceneActorVisibilityTemplateBase> Template;
    if (const auto* Trigger = Cast<UMovieSceneActorVisibilityTriggerSection>(&Section))
    {
        auto Made = std::make_unique<FMovieSceneActorVisibilityTriggerTemplate>();
        Made->EventTimes = Trigger->ActorVisibilityChannel.GetKeyTimes();
        Made->Events = Trigger->ActorVisibilityChannel.GetKeyValues();
        Template = std::move(Made);
    }
    else if (const auto* Repeater = Cast<UMovieSceneActorVisibilityRepeaterSection>(&Section))
    {
        auto Made = std::make_unique<FMovieSceneActorVisibilityRepeaterTemplate>();
        Made->Event = Repeater->Event;
        Template = std::move(Made);
    }
    else
    {
        return nullptr;
    }
    Template->bFireEventsWhenForwards = bFireEventsWhenForwards;
    Template->bFireEventsWhenBackwards = bFireEventsWhenBackwards;
    return Template;
}

void FMovieSceneActorVisibilityTriggerTemplate::Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context,
                                                         const FPersistentEvaluationData& PersistentData, FMovieSceneExecutionTokens& ExecutionTokens) const
{
    if (Context.IsSilent() || !IsDirectionEnabled(Context))
    {
        return;
    }
    // Only the last event of the sweep takes effect: the latest key forwards, the earliest backwards.
    const bool bBackwards = Context.GetDirection() == EPlayDirection::Backwards;
    // Stays empty when no key lies in the range; no token is added then, and the characters keep
    // the visibility they have.
    std::optional<FActorVisibilityEvent> Last;
    // The shorter length wins, so a time without an event, or an event without a time, is never
    // read.
    const size_t Count = std::min(EventTimes.size(), Events.size());
    for (size_t Step = 0; Step < Count; ++Step)
    {
        // Walks the keys in playback order, assuming they are stored by rising time, so the match
        // left at the end is the one playback reaches last. With keys at 10, 20 and 30 and a range
        // from 15 to 35, forwards meets 20 then 30 and keeps 30, while backwards meets 30 then 20
        // and keeps 20.
        const size_t Index = bBackwards ? Count - 1 - Step : Step;
        if (Context.GetRange().Contains(FFrameTime(EventTimes[Index])))
        {
            Last = Events[Index];
            Last->FrameNumber = EventTimes[Index];
        }
    }
    if (Last)
    {
        ExecutionTokens.Add(std::make_unique<FActorVisibilityExecutionToken>(*Last));
    }
}

// Adds its event on each evaluation that passes the test below, not just once on entering the
// section, so a visibility change made elsewhere in the meantime is overridden the next time
// round.
void FMovieSceneActorVisibilityRepeaterTemplate::Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context,
                                                          const FPersistentEvaluationData& PersistentData, FMovieSceneExecutionTokens& ExecutionTokens) const
{
    const bool bBackwards = Context.GetDirection() == EPlayDirection::Backwards;
    const TRange<FFrameTime>& Range = Context.GetRange();
    // The end of the range that playback has reached: for a range from 10 to 12 that is 12
    // forwards and 10 backwards.
    const FFrameTime Current = bBackwards ? Range.GetLowerBoundValue() : Range.GetUpperBoundValue();
    const UMovieSceneSection* Section = PersistentData.GetSection();
    // The current time is tested and not the whole range, as a sweep can cross the section and end
    // outside it. If the section ends at 50, a forward sweep from 48 to 55 adds nothing.
    if (!Section || !Section->ContainsTime(Current) || Context.IsSilent() || !IsDirectionEnabled(Context))
    {
        return;
    }
    ExecutionTokens.Add(std::make_unique<FActorVisibilityExecutionToken>(Event));
}

// --- the dialogue sub-track ---

bool UMovieSceneDialogueSubTrack::SupportsSectionClass(const UClass* SectionClass) const
{
    return SectionClass && SectionClass->IsChildOf(UMovieSceneDialogueSubSection::StaticClass());
}

UMovieSceneSubSection* UMovieSceneDialogueSubTrack::CreateNewSection() { return NewObject<UMovieSceneDialogueSubSection>(this); }

// --- speaker-tag bindings ---

UObject* UMovieSceneCinematicBinding::ResolveCustomBinding(IMovieScenePlayer& Player, UObject* PlaybackContext) const
{
    // The lookup goes from the playback context to its world and on to that world's binding
    // subsystem. A null at any step makes the binding resolve to nothing.
    UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
    const auto* Bindings = World ? World->GetSubsystem<UCinematicBindingSubsystem>() : nullptr;
    // The sequence is needed to choose a resolver, and it is taken from a level sequence player;
    // with any other kind of player the binding stays unresolved.
    const auto* SequencePlayer = dynamic_cast<const ULevelSequencePlayer*>(&Player);
    return Bindings && SequencePlayer ? Bindings->ResolveActor(SequencePlayer->GetSequence(), SpeakerTag) : nullptr;
}

bool UMovieSceneCinematicBinding::SupportsBindingCreationFromObject(const UObject* Object) const { return Object && Object->IsA(ACinematicCharacter::StaticClass()); }

UMovieSceneCustomBinding* UMovieSceneCinematicBinding::CreateCustomBinding(UObject* Object, UMovieScene& OwnerMovieScene) const
{
    const auto* Character = Cast<ACinematicCharacter>(Object);
    if (!Character)
    {
        return nullptr;
    }
    // The movie scene is passed as the outer of the new binding.
    auto* Binding = NewObject<UMovieSceneCinematicBinding>(&OwnerMovieScene);
    // A character without a quest component still gets a binding, but its SpeakerTag keeps the
    // default value.
    if (const auto* Quest = Character->FindComponentByClass<UQuestComponent>())
    {
        // Where the character has several tags, just the first goes into the binding.
        Binding->SpeakerTag = Quest->IDTags.First();
    }
    return Binding;
}

// Null, objects that do not implement the resolver interface and repeats are ignored without a
// report. As each resolver is listed once, a single RemoveResolver call takes it out again.
// Entries are weak pointers, so being listed does not keep a resolver alive.
void UCinematicBindingSubsystem::AddResolver(UObject* Resolver)
{
    if (!Resolver || !Cast<ICinematicBindingResolver>(Resolver) || std::ranges::find(Resolvers, Resolver) != Resolvers.end())
    {
        return;
    }
    Resolvers.emplace_back(Resolver);
}

void UCinematicBindingSubsystem::RemoveResolver(UObject* Resolver)
{
    const auto It = std::ranges::find(Resolvers, Resolver);
    if (!Resolver || It == Resolvers.end())
    {
        return;
    }
    *It = Resolvers.back();
    // Moving the last entry into the gap avoids shifting the rest but changes the order: removing
    // A from A, B, C leaves C, B. That matters when several resolvers accept the same sequence,
    // because FindResolver takes the first.
    Resolvers.pop_back();
}

// Entries whose object is gone are left out of the result but stay in Resolvers. The result holds
// plain pointers, so it is meant for immediate use and not for keeping.
std::vector<UObject*> UCinematicBindingSubsystem::GetResolvers() const
{
    std::vector<UObject*> Live;
    for (const TWeakObjectPtr<UObject>& Resolver : Resolvers)
    {
        if (UObject* Object = Resolver.Get())
        {
            Live.push_back(Object);
        }
    }
    return Live;
}

// The first live resolver in list order that accepts the sequence is chosen, and later ones are
// not asked.
const ICinematicBindingResolver* UCinematicBindingSubsystem::FindResolver(const UMovieSceneSequence* Sequence) const
{
    for (UObject* Object : GetResolvers())
    {
        const auto* Resolver = Cast<ICinematicBindingResolver>(Object);
        if (Resolver && Resolver->CanResolveSequence(Sequence))
        {
            return Resolver;
        }
    }
    return nullptr;
}

// Just the chosen resolver is asked. If it has no actor for the tag, the search does not go on to
// another one.
AActor* UCinematicBindingSubsystem::ResolveActor(const UMovieSceneSequence* Sequence, const FGameplayTag& Tag) const
{
    const ICinematicBindingResolver* Resolver = FindResolver(Sequence);
    return Resolver ? Resolver->ResolveActor(Tag) : nullptr;
}

// Chooses the resolver the same way as ResolveActor, so a speaker's actor and voice come from one
// source as long as the list and the resolvers' answers for that sequence stay the same.
UAkAudioEvent* UCinematicBindingSubsystem::ResolveVoiceEvent(const UMovieSceneSequence* Sequence, const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const
{
    const ICinematicBindingResolver* Resolver = FindResolver(Sequence);
    return Resolver ? Resolver->ResolveVoiceEvent(SpeakerTag, LineGuid) : nullptr;
}
