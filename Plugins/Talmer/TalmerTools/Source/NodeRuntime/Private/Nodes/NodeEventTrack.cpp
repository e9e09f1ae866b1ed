// The node event track: its sections' templates fire named events at the event player.
#include "Nodes/NodeEventTrack.h"
#include "Core/StringUtils.h"
#include "EventLevelSequencePlayer.h"
#include "Nodes/NodeEventRepeaterSection.h"
#include "Nodes/NodeEventTriggerSection.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNodeEventTrack, "NodeRuntime", [](auto& C) {
    QS_PROPERTY(C, bFireEventsWhenForwards);
    QS_PROPERTY(C, bFireEventsWhenBackwards);
    QS_PROPERTY(C, EventPosition);
})
QS_IMPLEMENT_CLASS(UNodeEventSectionBase, "NodeRuntime")
QS_IMPLEMENT_CLASS(UNodeEventTriggerSection, "NodeRuntime")
QS_IMPLEMENT_CLASS(UNodeEventRepeaterSection, "NodeRuntime", [](auto& C) {
    QS_PROPERTY(C, EventName);
    QS_PROPERTY(C, PlaybackType);
})

namespace
{
// The events of one section's evaluation, handed to the event player in firing order; a repeater's also leave
// a restore action with the player's saved state.
class FNodeEventExecutionToken : public IMovieSceneExecutionToken
{
public:
    // The events are moved in, while the section is only pointed to and must outlive the token.
    FNodeEventExecutionToken(std::vector<std::pair<FName, bool>> InEvents, const UNodeEventSectionBase* InSection)
        : Events(std::move(InEvents)), Section(InSection)
    {
    }
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& PersistentData,
                 IMovieScenePlayer& Player) override;

private:
    std::vector<std::pair<FName, bool>> Events;
    const UNodeEventSectionBase* Section;
};

// Restoring a repeater's state sends its "Out" event, unless the graph has reached its label already.
class FNodeEventRestoreToken : public IMovieScenePreAnimatedToken
{
public:
    // Object is the repeater section itself, because Execute saves the state under *Repeater. The
    // label is looked up bare, so "Door" is compared and not "Out [Door]".
    void RestoreState(UObject& Object, IMovieScenePlayer& Player) override
    {
        auto* EventPlayer = dynamic_cast<UEventLevelSequencePlayer*>(&Player);
        const auto* Repeater = Cast<UNodeEventRepeaterSection>(&Object);
        if (!EventPlayer || !Repeater || EventPlayer->ReachedInputNames.contains(FName(Repeater->EventName)))
        {
            return;
        }
        // Only a Continue section broadcasts its "Out" event. For Pause and Loop the record is
        // queued without a broadcast, and the player still acts on it.
        EventPlayer->QueueEvent(FName("Out [" + Repeater->EventName + "]"), Repeater, Repeater->PlaybackType == ENodeEventSectionPlaybackType::Continue);
    }
};

class FNodeEventRestoreProducer : public IMovieScenePreAnimatedTokenProducer
{
public:
    // The token stores nothing, since the section is handed back on restore. EventName and
    // PlaybackType are therefore read at that time, not when the state was saved.
    std::unique_ptr<IMovieScenePreAnimatedToken> CacheExistingState(UObject& Object) const override { return std::make_unique<FNodeEventRestoreToken>(); }
};

// The static local is made once, on the first call, so each repeater saves its state under the
// same ID. Calling Unique() on each save would make every save look like a new kind of state.
FMovieSceneAnimTypeID NodeEventRestoreTypeID()
{
    static const FMovieSceneAnimTypeID TypeID = FMovieSceneAnimTypeID::Unique();
    return TypeID;
}

void FNodeEventExecutionToken::Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand,
                                       FPersistentEvaluationData& PersistentData, IMovieScenePlayer& Player)
{
    auto* EventPlayer = dynamic_cast<UEventLevelSequencePlayer*>(&Player);
    const EMovieScenePlayerStatus Status = Player.GetPlaybackStatus();
    // ShouldFire looked at the context's status when the token was made. The player's own status
    // is read here because the token runs later and the player may have stopped or paused since.
    if (!EventPlayer || Status == EMovieScenePlayerStatus::Stopped || Status == EMovieScenePlayerStatus::Paused)
    {
        return;
    }
    for (const auto& [Name, bBroadcast] : Events)
    {
        EventPlayer->QueueEvent(Name, Section, bBroadcast);
    }
    // Trigger sections fail this cast and leave nothing to restore. The const_cast is needed
    // because the saved object is taken as non-const, while the token holds the section as const.
    if (auto* Repeater = const_cast<UNodeEventRepeaterSection*>(Cast<UNodeEventRepeaterSection>(Section)))
    {
        Player.SavePreAnimatedState(*Repeater, NodeEventRestoreTypeID(), FNodeEventRestoreProducer());
    }
}

// How often a looping repeater fired in this playback.
struct FNodeEventLoopCount : IPersistentEvaluationData
{
    // Lives in the persistent data because Evaluate is const and cannot count in the template
    // itself.
    int32 Fired = 0;
};

// The two flags are copied from the track when the template is made, so changing the track later
// does not affect a template that exists already.
struct FNodeEventTemplateBase : FMovieSceneEvalTemplate
{
    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;
    const UNodeEventSectionBase* Section = nullptr;

    // Any direction other than Backwards follows the forwards flag. A silent evaluation yields no
    // events, whatever the flags say.
    bool ShouldFire(const FMovieSceneContext& Context) const
    {
        const EMovieScenePlayerStatus Status = Context.GetStatus();
        if (Status == EMovieScenePlayerStatus::Stopped || Status == EMovieScenePlayerStatus::Paused || Context.IsSilent())
        {
            return false;
        }
        return Context.GetDirection() == EPlayDirection::Backwards ? bFireEventsWhenBackwards : bFireEventsWhenForwards;
    }
};

struct FNodeEventTriggerTemplate : FNodeEventTemplateBase
{
    // Times and Names run in parallel: entry i of both describes one key.
    std::vector<FFrameNumber> Times;
    std::vector<FString> Names;

    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override
    {
        if (!ShouldFire(Context))
        {
            return;
        }
        std::vector<std::pair<FName, bool>> Fired;
        // Takes a key only if it has a name and lies in the evaluated range. A key "Open" at frame
        // 30 becomes the event "[Open]", which starts with a bracket and so is broadcast without
        // steering the player.
        const auto Consider = [&](size_t Index) {
            if (!Names[Index].empty() && Context.GetRange().Contains(FFrameTime(Times[Index])))
            {
                Fired.emplace_back(FName("[" + Names[Index] + "]"), true);
            }
        };
        // Stops at the shorter array, so an index is valid in both.
        const size_t Count = std::min(Times.size(), Names.size());
        if (Context.GetDirection() == EPlayDirection::Backwards)
        {
            // The test compares before it decrements, so the unsigned index is never used below
            // zero: a count of 3 visits 2, 1, 0 and a count of 0 visits nothing. Walking from the
            // last key makes events fire in reverse when playing backwards.
            for (size_t Index = Count; Index-- > 0;)
            {
                Consider(Index);
            }
        }
        else
        {
            for (size_t Index = 0; Index < Count; ++Index)
            {
                Consider(Index);
            }
        }
        if (!Fired.empty())
        {
            ExecutionTokens.Add(std::make_unique<FNodeEventExecutionToken>(std::move(Fired), Section));
        }
    }
};

struct FNodeEventRepeaterTemplate : FNodeEventTemplateBase
{
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override
    {
        const auto* Repeater = Cast<UNodeEventRepeaterSection>(Section);
        // The repeater fires on the frame after its first one. A section starting at frame 100
        // fires in the evaluation whose range holds frame 101, and a range that covers only frame
        // 100 does nothing.
        if (!Repeater || !ShouldFire(Context) || !Context.GetRange().Contains(FFrameTime(FFrameNumber(Repeater->GetInclusiveStartFrame().Value + 1))))
        {
            return;
        }
        bool bBroadcast = true;
        if (Repeater->PlaybackType == ENodeEventSectionPlaybackType::Loop)
        {
            FNodeEventLoopCount& Count = PersistentData.GetOrAddSectionData<FNodeEventLoopCount>();
            // The old count is compared, so the first firing (0) broadcasts and the second (1)
            // does not. The "In" event is still queued on every pass, and the other playback types
            // broadcast each time.
            bBroadcast = Count.Fired++ == 0;
        }
        ExecutionTokens.Add(std::make_unique<FNodeEventExecutionToken>(
            std::vector<std::pair<FName, bool>>{{FName("In [" + Repeater->EventName + "]"), bBroadcast}}, Section));
    }
};
} // namespace

UNodeEventTrack::UNodeEventTrack()
{
    // Keys are matched against a range of frames, so the track has to be swept: a key falling
    // between two updates would otherwise be missed.
    bSwept = true;
    bAllowEmptySegments = true;
}

bool UNodeEventTrack::SupportsSectionClass(const UClass* SectionClass) const
{
    return SectionClass && SectionClass->IsChildOf(UNodeEventSectionBase::StaticClass());
}

UNodeEventTriggerSection* UNodeEventTrack::CreateNewSection() { return NewObject<UNodeEventTriggerSection>(this); }

std::unique_ptr<FMovieSceneEvalTemplate> UNodeEventTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    std::unique_ptr<FNodeEventTemplateBase> Template;
    if (const auto* Trigger = Cast<UNodeEventTriggerSection>(&Section))
    {
        auto Made = std::make_unique<FNodeEventTriggerTemplate>();
        Made->Times = Trigger->StringChannel.GetTimes();
        Made->Names = Trigger->StringChannel.GetValues();
        Template = std::move(Made);
    }
    else if (Cast<UNodeEventRepeaterSection>(&Section))
    {
        Template = std::make_unique<FNodeEventRepeaterTemplate>();
    }
    else
    {
        // A section of the plain base class is accepted by SupportsSectionClass but matches
        // neither kind, so it gets no template.
        return nullptr;
    }
    Template->bFireEventsWhenForwards = bFireEventsWhenForwards;
    Template->bFireEventsWhenBackwards = bFireEventsWhenBackwards;
    // The cast holds because both branches that get this far have proved a class derived from the
    // base.
    Template->Section = static_cast<const UNodeEventSectionBase*>(&Section);
    return Template;
}
