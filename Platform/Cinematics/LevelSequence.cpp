/*
 * Plays level sequences: moves a position counted in frames of the player's rate, turns it into
 * ticks of the scene, and evaluates the sections it reaches in the root scene and the sequences
 * nested in it. The actor's tick calls Update on its player; Update and the evaluating form of
 * SetPlaybackPosition hand an old and a new time to EvaluateBetween, which collects, sorts and
 * plans tracks, tears down sections that dropped out, then sets up and evaluates the rest. Active
 * sections, captured object state and persistent data live on between evaluations until
 * StopInternal gives them back. A sequence has to be set through Initialize first, since the
 * start, the end and the bindings are read from its scene.
 */
#include "Cinematics/LevelSequence.h"
#include "Cinematics/LevelSequenceDirector.h"
#include "Cinematics/MovieSceneCondition.h"
#include "Cinematics/MovieSceneSubTrack.h"
#include "Cinematics/MovieSceneCustomBinding.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Core/Hash.h"
#include "Core/Log.h"
#include "Framework/CameraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

QS_IMPLEMENT_STRUCT(FMovieScenePossessable, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, PossessedObjectClass);
    QS_PROPERTY(S, BindingReference);
})
QS_IMPLEMENT_STRUCT(FMovieSceneSpawnable, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, ObjectTemplate, EPropertyFlags::Instanced);
    QS_PROPERTY(S, SpawnTransform);
    QS_PROPERTY(S, SpawnOwnership);
})
QS_IMPLEMENT_STRUCT(FMovieSceneBinding, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, ObjectGuid);
    QS_PROPERTY(S, BindingName);
    QS_PROPERTY(S, Tracks, EPropertyFlags::Instanced).MaxElements(UMovieScene::MaxTracks);
    QS_PROPERTY(S, CustomBinding, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_STRUCT(FMovieSceneMarkedFrame, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, FrameNumber);
    QS_PROPERTY(S, Label);
})
QS_IMPLEMENT_STRUCT(FMovieSceneEasingSettings, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, EaseInDuration);
    QS_PROPERTY(S, EaseOutDuration);
})
QS_IMPLEMENT_STRUCT(FMovieSceneSectionEvalOptions, "MovieScene", [](auto& S) { QS_PROPERTY(S, CompletionMode); })
QS_IMPLEMENT_STRUCT(FMovieSceneTrackEvalOptions, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, bEvaluateInPreroll);
    QS_PROPERTY(S, bEvaluateInPostroll);
})
QS_IMPLEMENT_STRUCT(FLevelSequenceCameraSettings, "LevelSequence", [](auto& S) {
    QS_PROPERTY(S, bOverrideAspectRatioAxisConstraint);
    QS_PROPERTY(S, AspectRatioAxisConstraint);
})
QS_IMPLEMENT_CLASS(UMovieScene, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, Tracks, EPropertyFlags::Instanced).MaxElements(UMovieScene::MaxTracks);
    QS_PROPERTY(C, PlaybackStart);
    QS_PROPERTY(C, PlaybackEnd);
    QS_PROPERTY(C, Possessables).MaxElements(UMovieScene::MaxBindings);
    QS_PROPERTY(C, Spawnables).MaxElements(UMovieScene::MaxBindings);
    QS_PROPERTY(C, ObjectBindings).MaxElements(UMovieScene::MaxBindings);
    QS_PROPERTY(C, MarkedFrames).MaxElements(UMovieScene::MaxMarkedFrames);
    QS_PROPERTY(C, BindingGroups).MaxElements(UMovieScene::MaxBindings);
    QS_PROPERTY(C, ClockSource);
    QS_PROPERTY(C, bEvaluateLockedToDisplayRate);
    QS_PROPERTY(C, bForceFixedFrameIntervalPlayback);
})
QS_IMPLEMENT_CLASS(UMovieSceneSection, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, bIsActive);
    QS_PROPERTY(C, StartFrame);
    QS_PROPERTY(C, EndFrame);
    QS_PROPERTY(C, bHasStartFrame);
    QS_PROPERTY(C, bHasEndFrame);
    QS_PROPERTY(C, RowIndex);
    QS_PROPERTY(C, Easing);
    QS_PROPERTY(C, EvalOptions);
    QS_PROPERTY(C, Condition, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UMovieSceneTrack, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, bIsEvalDisabled);
    QS_PROPERTY(C, Sections, EPropertyFlags::Instanced).MaxElements(UMovieSceneTrack::MaxSections);
    QS_PROPERTY(C, EvalOptions);
    QS_PROPERTY(C, EvaluationGroup);
    QS_PROPERTY(C, EvaluationPriority);
    QS_PROPERTY(C, bSwept);
    QS_PROPERTY(C, bAllowEmptySegments);
    QS_PROPERTY(C, Condition, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneCondition, "MovieScene")
QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneCustomBinding, "MovieScene")
QS_IMPLEMENT_CLASS(UMovieSceneNameableTrack, "MovieScene", [](auto& C) { QS_PROPERTY(C, DisplayName); })
QS_IMPLEMENT_STRUCT(FMovieSceneSectionParameters, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, StartFrameOffset);
    QS_PROPERTY(S, TimeScale);
})
QS_IMPLEMENT_CLASS(UMovieSceneSubSection, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, SubSequence);
    QS_PROPERTY(C, Parameters);
})

UMovieSceneSubSection::UMovieSceneSubSection()
{
    // Numbers start at 1 and are taken atomically, so sections constructed on different threads
    // still get different ones. The number follows the order of construction and is not among the
    // registered properties above, so it is no lasting key for a section.
    static std::atomic<uint32> NextSequenceID{1};
    SequenceID.Value = NextSequenceID.fetch_add(1);
}
QS_IMPLEMENT_CLASS(UMovieSceneSubTrack, "MovieScene")

UMovieSceneSubSection* UMovieSceneSubTrack::AddSequence(UMovieSceneSequence* Sequence, FFrameNumber Start, int32 Duration)
{
    // A null Sequence is not refused: the section is made, and CollectSubSequences passes over it
    // until it has a sequence. GetRange reads the end as exclusive, so Start 100 with Duration 50
    // covers frames 100 to 149.
    UMovieSceneSubSection* Section = CreateNewSection();
    if (!Section)
    {
        return nullptr;
    }
    Section->SubSequence = Sequence;
    Section->SetRange(Start, FFrameNumber(Start.Value + Duration));
    AddSection(Section);
    // The sequence is listed with the scene only when the track's outer is that scene. Playback
    // does not depend on the list, because CollectSubSequences walks the tracks and sections
    // themselves.
    if (auto* Scene = Cast<UMovieScene>(GetOuter()))
    {
        Scene->AddSubSequence(Sequence);
    }
    return Section;
}

QS_IMPLEMENT_STRUCT(FMovieSceneSequencePlaybackSettings, "MovieScene", [](auto& S) {
    QS_PROPERTY(S, PlayRate);
    QS_PROPERTY(S, bPauseAtEnd);
    QS_PROPERTY(S, LoopCount);
    QS_PROPERTY(S, bRestoreState);
    QS_PROPERTY(S, bDisableMovementInput);
    QS_PROPERTY(S, bDisableLookAtInput);
    QS_PROPERTY(S, bHidePlayer);
    QS_PROPERTY(S, bHideHud);
})

FName GetEventEvaluationGroup(EFireEventsAtPosition Position)
{
    switch (Position)
    {
    case EFireEventsAtPosition::AtStartOfEvaluation: return MovieSceneEvaluationGroups::PreEvaluation;
    case EFireEventsAtPosition::AtEndOfEvaluation: return MovieSceneEvaluationGroups::PostEvaluation;
    case EFireEventsAtPosition::AfterSpawn: return MovieSceneEvaluationGroups::SpawnObjects;
    }
    // A value outside the enum gives an empty name, which EvaluationGroupOrder places in the
    // default group.
    return FName();
}

// Within a group the higher priority runs first, so 3995 puts AfterSpawn events behind tracks of
// the spawn group with a greater priority and ahead of those with a smaller one.
int32 GetEventEvaluationPriority(EFireEventsAtPosition Position) { return Position == EFireEventsAtPosition::AfterSpawn ? 3995 : 0; }
QS_IMPLEMENT_CLASS(UMovieSceneSlomoSection, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSlomoTrack, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSequence, "MovieScene")
QS_IMPLEMENT_CLASS(ULevelSequenceDirector, "LevelSequence")
QS_IMPLEMENT_CLASS(ULevelSequence, "LevelSequence", [](auto& C) { QS_PROPERTY(C, MovieScene, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(ULevelSequencePlayer, "LevelSequence")
QS_IMPLEMENT_CLASS(UDefaultLevelSequenceInstanceData, "LevelSequence", [](auto& C) {
    QS_PROPERTY(C, TransformOriginActor);
    QS_PROPERTY(C, TransformOrigin);
})
QS_IMPLEMENT_CLASS(ALevelSequenceActor, "LevelSequence", [](auto& C) {
    QS_PROPERTY(C, LevelSequenceAsset);
    QS_PROPERTY(C, CameraSettings);
    QS_PROPERTY(C, bOverrideInstanceData);
    QS_PROPERTY(C, DefaultInstanceData, EPropertyFlags::Instanced);
})

namespace
{
// A linear search that returns the first match, or null. The pointer aims into the list itself, so
// adding or removing entries can leave it dangling; look the entry up again after a change.
template <typename TList, typename TGuidOf>
auto* FindByGuid(TList& List, const FGuid& Guid, TGuidOf GuidOf)
{
    const auto It = std::find_if(List.begin(), List.end(), [&](const auto& Entry) { return GuidOf(Entry) == Guid; });
    return It != List.end() ? &*It : nullptr;
}
// The lists keep their key under different names (Guid, ObjectGuid), which is why FindByGuid reads
// it through one of these functions.
const auto SpawnableGuid = [](const FMovieSceneSpawnable& Entry) { return Entry.Guid; };
const auto PossessableGuid = [](const FMovieScenePossessable& Entry) { return Entry.Guid; };
const auto BindingGuid = [](const FMovieSceneBinding& Entry) { return Entry.ObjectGuid; };
} // namespace

FMovieSceneSpawnable* UMovieScene::FindSpawnable(const FGuid& Guid) { return FindByGuid(Spawnables, Guid, SpawnableGuid); }
const FMovieSceneSpawnable* UMovieScene::FindSpawnable(const FGuid& Guid) const { return FindByGuid(Spawnables, Guid, SpawnableGuid); }
FMovieScenePossessable* UMovieScene::FindPossessable(const FGuid& Guid) { return FindByGuid(Possessables, Guid, PossessableGuid); }
const FMovieScenePossessable* UMovieScene::FindPossessable(const FGuid& Guid) const { return FindByGuid(Possessables, Guid, PossessableGuid); }
FMovieSceneBinding* UMovieScene::FindBinding(const FGuid& Guid) { return FindByGuid(ObjectBindings, Guid, BindingGuid); }
const FMovieSceneBinding* UMovieScene::FindBinding(const FGuid& Guid) const { return FindByGuid(ObjectBindings, Guid, BindingGuid); }

// Null means either that the guid has no binding or that its binding has no custom one;
// FindBoundObjects then goes on to spawnables and possessables.
UMovieSceneCustomBinding* UMovieScene::FindCustomBinding(const FGuid& Guid) const
{
    const FMovieSceneBinding* Binding = FindBinding(Guid);
    return Binding ? Binding->CustomBinding : nullptr;
}

// An invalid guid selects the master tracks, while a valid guid without a binding gives an empty
// result rather than falling back to them. A null TrackClass and a None name each switch off their
// filter.
std::vector<UMovieSceneTrack*> UMovieScene::FindTracks(const UClass* TrackClass, const FGuid& BindingGuidToFind, FName Name) const
{
    const std::vector<UMovieSceneTrack*>* List = &Tracks;
    if (BindingGuidToFind.IsValid())
    {
        const FMovieSceneBinding* Binding = FindBinding(BindingGuidToFind);
        if (!Binding)
        {
            return {};
        }
        List = &Binding->Tracks;
    }
    std::vector<UMovieSceneTrack*> Found;
    for (UMovieSceneTrack* Track : *List)
    {
        if (!Track || (TrackClass && !Track->IsA(TrackClass)))
        {
            continue;
        }
        // With a name given, a track that is not nameable is dropped, even if its class matches.
        // The display name is turned into an FName first, so the comparison follows FName's rules
        // and not those of plain strings.
        if (!Name.IsNone())
        {
            const auto* Nameable = Cast<UMovieSceneNameableTrack>(Track);
            if (!Nameable || FName(Nameable->DisplayName) != Name)
            {
                continue;
            }
        }
        Found.push_back(Track);
    }
    return Found;
}

// The guid has to belong to an existing binding: unlike in FindTracks, an invalid one does not
// stand for the master tracks. The track is appended without a check for duplicates.
bool UMovieScene::AddTrack(UMovieSceneTrack* Track, const FGuid& BindingGuidToAdd)
{
    FMovieSceneBinding* Binding = FindBinding(BindingGuidToAdd);
    if (!Track || !Binding)
    {
        return false;
    }
    Binding->Tracks.push_back(Track);
    return true;
}

// StartFrame and EndFrame count only while their flags are set. A cleared flag gives an open
// bound, so the 0 stored beside it must not be read as a frame.
TRange<FFrameNumber> UMovieSceneSection::GetRange() const
{
    return TRange<FFrameNumber>(bHasStartFrame ? TRangeBound<FFrameNumber>::Inclusive(FFrameNumber(StartFrame)) : TRangeBound<FFrameNumber>::Open(),
                                bHasEndFrame ? TRangeBound<FFrameNumber>::Exclusive(FFrameNumber(EndFrame)) : TRangeBound<FFrameNumber>::Open());
}

// Brings other kinds of bound to the stored form, inclusive start and exclusive end. An exclusive
// lower bound at 9 and an inclusive upper one at 20 become 10 and 21, and GetRange then gives [10,
// 21), which holds the same whole frames. An open side is tested first, or it would be stored as
// the lowest or highest frame.
void UMovieSceneSection::SetRange(const TRange<FFrameNumber>& Range)
{
    bHasStartFrame = Range.HasLowerBound();
    bHasEndFrame = Range.HasUpperBound();
    StartFrame = bHasStartFrame ? DiscreteInclusiveLower(Range).Value : 0;
    EndFrame = bHasEndFrame ? DiscreteExclusiveUpper(Range).Value : 0;
}

float UMovieSceneSection::EvaluateEasing(const FFrameTime& Time) const
{
    const double At = Time.AsDecimal();
    double Weight = 1.0;
    if (bHasStartFrame && Easing.EaseInDuration > 0)
    {
        Weight *= std::clamp((At - double(StartFrame)) / double(Easing.EaseInDuration), 0.0, 1.0);
    }
    if (bHasEndFrame && Easing.EaseOutDuration > 0)
    {
        Weight *= std::clamp((double(EndFrame) - At) / double(Easing.EaseOutDuration), 0.0, 1.0);
    }
    return float(Weight);
}

// Looks through the master tracks, not those under bindings, and returns the first match in list
// order.
UMovieSceneTrack* UMovieScene::FindTrack(const UClass* TrackClass) const
{
    const auto It = std::find_if(Tracks.begin(), Tracks.end(), [TrackClass](const UMovieSceneTrack* Track) { return Track && Track->IsA(TrackClass); });
    return It != Tracks.end() ? *It : nullptr;
}

void UMovieScene::AddTrack(UMovieSceneTrack* Track)
{
    if (Track)
    {
        Tracks.push_back(Track);
    }
}

// Several sections may play the same sequence, so it is entered once however often it is added.
void UMovieScene::AddSubSequence(UMovieSceneSequence* Sequence)
{
    if (Sequence && std::find(SubSequences.begin(), SubSequences.end(), Sequence) == SubSequences.end())
    {
        SubSequences.push_back(Sequence);
    }
}

void UMovieSceneTrack::AddSection(UMovieSceneSection* Section)
{
    if (Section)
    {
        Sections.push_back(Section);
    }
}

bool UMovieSceneTrack::HasSection(const UMovieSceneSection& Section) const
{
    return std::find(Sections.begin(), Sections.end(), &Section) != Sections.end();
}

// Erases every entry that points at the section and leaves the section object alone. If a player
// has it active, its template stays set up until the next evaluation finds it unplanned or the
// player stops.
void UMovieSceneTrack::RemoveSection(UMovieSceneSection& Section) { std::erase(Sections, &Section); }

// Without an override a track has nothing to run: EvaluateBetween gets null, skips the section,
// and asks again at the next evaluation because nothing was stored for it.
std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneTrack::CreateTemplateForSection(const UMovieSceneSection&) const { return nullptr; }

// The new scene has the sequence as its outer. A second call puts another scene in place of the
// first.
void ULevelSequence::Initialize()
{
    MovieScene = NewObject<UMovieScene>(this, UMovieScene::StaticClass(), FName("MovieScene"));
}

namespace
{
// Seconds given as floats land a hair beside whole frames (10/30 s is 9.99999 or 10.00001 frames): a time that
// close counts as the whole frame, so that an update landing on a section's start evaluates it once.
FFrameTime FrameTimeFromDecimal(double Frames)
{
    // The tolerance is a thousandth of whatever unit the caller counts in, display frames or
    // ticks: 9.9995 becomes 10, while 9.998 stays frame 9 with its fraction. A NaN fails the
    // comparison and comes out of FromDecimal as frame 0.
    const double Nearest = std::round(Frames);
    if (std::abs(Frames - Nearest) < 1e-3)
    {
        Frames = Nearest;
    }
    return FFrameTime::FromDecimal(Frames);
}

// Widens whole-frame bounds to frame times with the kind of each bound kept, so that a section can
// be compared with spans that begin or end inside a frame.
TRange<FFrameTime> SectionTimeRange(const UMovieSceneSection& Section)
{
    const auto Convert = [](const TRangeBound<FFrameNumber>& Bound) {
        if (Bound.IsOpen())
        {
            return TRangeBound<FFrameTime>::Open();
        }
        return Bound.IsInclusive() ? TRangeBound<FFrameTime>::Inclusive(FFrameTime(Bound.Value)) : TRangeBound<FFrameTime>::Exclusive(FFrameTime(Bound.Value));
    };
    const TRange<FFrameNumber> Range = Section.GetRange();
    return TRange<FFrameTime>(Convert(Range.GetLowerBound()), Convert(Range.GetUpperBound()));
}

// The order of the evaluation groups; any other group runs with the default one.
int32 EvaluationGroupOrder(FName Group)
{
    if (Group == MovieSceneEvaluationGroups::PreEvaluation)
    {
        return 0;
    }
    if (Group == MovieSceneEvaluationGroups::SpawnObjects)
    {
        return 1;
    }
    if (Group == MovieSceneEvaluationGroups::PostEvaluation)
    {
        return 3;
    }
    // The default group sits after SpawnObjects and before PostEvaluation. Group names not listed
    // above end up here too, so a mistyped name changes the order without an error.
    return 2;
}

// One track in the plan of a single evaluation. The track is borrowed from its scene, and
// SceneIndex has to match the position of that scene in EvaluateBetween's list, where the times to
// evaluate are looked up.
struct FTrackToEvaluate
{
    const UMovieSceneTrack* Track = nullptr;
    FMovieSceneEvaluationOperand Operand;
    int32 Group = 2;
    int32 Priority = 0;
    // Which scene of the evaluated hierarchy it belongs to (0: the root).
    int32 SceneIndex = 0;
};

// Master tracks, then the tracks of each binding in binding order.
std::vector<FTrackToEvaluate> CollectTracks(const UMovieScene& Scene, FMovieSceneSequenceID SequenceID, int32 SceneIndex)
{
    std::vector<FTrackToEvaluate> Result;
    // Disabled and null tracks are dropped here, before sorting, so later steps can dereference
    // Track without a test. The operand ties the track to its sequence and binding; master tracks
    // carry a default guid.
    const auto Add = [&](const UMovieSceneTrack* Track, const FGuid& Binding) {
        if (Track && !Track->bIsEvalDisabled)
        {
            Result.push_back({Track, FMovieSceneEvaluationOperand{SequenceID, Binding}, EvaluationGroupOrder(Track->GetEvaluationGroup()),
                              Track->GetEvaluationPriority(), SceneIndex});
        }
    };
    for (const UMovieSceneTrack* Track : Scene.Tracks)
    {
        Add(Track, FGuid());
    }
    for (const FMovieSceneBinding& Binding : Scene.ObjectBindings)
    {
        for (const UMovieSceneTrack* Track : Binding.Tracks)
        {
            Add(Track, Binding.ObjectGuid);
        }
    }
    return Result;
}

// By group, then by descending priority, keeping the collected order otherwise.
void SortTracksForEvaluation(std::vector<FTrackToEvaluate>& Tracks)
{
    // The sort has to be stable, since many tracks share a group and priority and would otherwise
    // change places. Tracks with group and priority (2, 5), (1, 0) and (2, 10) come out as (1, 0),
    // (2, 10), (2, 5).
    std::stable_sort(Tracks.begin(), Tracks.end(), [](const FTrackToEvaluate& A, const FTrackToEvaluate& B) {
        return A.Group != B.Group ? A.Group < B.Group : A.Priority > B.Priority;
    });
}
} // namespace

// Scales first and adds the offset after, then snaps to a near whole tick so that rounding does
// not push a time off a section's start.
FFrameTime FMovieSceneSequenceTransform::TransformTime(const FFrameTime& Outer) const { return FrameTimeFromDecimal(Outer.AsDecimal() * TimeScale + Offset); }

// Bounds are mapped one by one with their kinds kept, and open ones stay open. Lower stays below
// upper only for a positive scale, which holds here because CollectSubSequences leaves out
// sections with any other.
TRange<FFrameTime> FMovieSceneSequenceTransform::TransformRange(const TRange<FFrameTime>& Outer) const
{
    const auto Map = [this](const TRangeBound<FFrameTime>& Bound) {
        TRangeBound<FFrameTime> Result = Bound;
        if (Bound.IsClosed())
        {
            Result.Value = TransformTime(Bound.Value);
        }
        return Result;
    };
    return TRange<FFrameTime>(Map(Outer.GetLowerBound()), Map(Outer.GetUpperBound()));
}

namespace
{
// The hierarchy is walked at every evaluation: a sub-section that cannot play is reported once, not every frame.
bool FirstReportOfSubSection(const UMovieSceneSubSection& Section)
{
    // Keyed by path name and kept for the life of the process, so a section is reported once
    // across players and replays. The insert tells whether the name was new.
    static std::set<FString> Reported;
    return Reported.insert(Section.GetPathName()).second;
}

// Walks the sub-tracks of the scene (master tracks only), depth first, appending each sequence played inside it.
void CollectSubSequences(const UMovieScene& Scene, const FMovieSceneSubSequenceData& Parent, std::vector<const UMovieSceneSequence*>& Ancestors,
                         std::vector<FMovieSceneSubSequenceData>& Out)
{
    for (const UMovieSceneTrack* Track : Scene.Tracks)
    {
        if (!Track || Track->bIsEvalDisabled || !Track->IsA(UMovieSceneSubTrack::StaticClass()))
        {
            continue;
        }
        for (const UMovieSceneSection* Section : Track->Sections)
        {
            const auto* Sub = Cast<UMovieSceneSubSection>(Section);
            // An inactive section, one without a sequence, or a sequence without a scene is passed
            // over without a warning.
            UMovieScene* Inner = Sub && Sub->IsActive() && Sub->SubSequence ? Sub->SubSequence->GetMovieScene() : nullptr;
            if (!Inner)
            {
                continue;
            }
            // Ancestors holds the chain of sequences from the root down to this scene. The same
            // sequence may therefore play twice side by side, but not within itself, which would
            // make this recursion endless.
            if (std::find(Ancestors.begin(), Ancestors.end(), Sub->SubSequence) != Ancestors.end())
            {
                if (FirstReportOfSubSection(*Sub))
                {
                    QS_LOG(LogCore, Warning, "Sub-sequence %s plays inside itself through %s: left out", Sub->SubSequence->GetName().c_str(), Sub->GetName().c_str());
                }
                continue;
            }
            // Written as a negated comparison so that a NaN time scale is caught along with zero
            // and negative ones. Both tick rates must be valid because the scale below divides by
            // the outer one and the inverse transform needs a scale other than 0.
            if (!(Sub->Parameters.TimeScale > 0.0f) || !Scene.GetTickResolution().IsValid() || !Inner->GetTickResolution().IsValid())
            {
                if (FirstReportOfSubSection(*Sub))
                {
                    QS_LOG(LogCore, Warning, "Sub-section %s has no forward time (time scale %g): left out", Sub->GetName().c_str(),
                           double(Sub->Parameters.TimeScale));
                }
                continue;
            }
            // The section's start in the outer scene is the inner scene's playback start plus the offset.
            const double Scale = double(Sub->Parameters.TimeScale) * Inner->GetTickResolution().AsDecimal() / Scene.GetTickResolution().AsDecimal();
            // A section without a start counts from outer tick 0. With equal tick rates, a time
            // scale of 2, a section start of 1000, an inner playback start of 500 and an offset of
            // 100, the transform is 2 * t + (500 + 100 - 2000). Outer tick 1000 gives inner 600,
            // and outer 1010 gives 620.
            const double SectionStart = Sub->HasStartFrame() ? double(Sub->GetInclusiveStartFrame().Value) : 0.0;
            const FMovieSceneSequenceTransform OuterToInner{Scale, double(Inner->GetPlaybackStart().Value) + Sub->Parameters.StartFrameOffset - SectionStart * Scale};

            FMovieSceneSubSequenceData Data;
            // Directly under the root the section's own number is enough. Deeper down, one section
            // can be reached through several parents, so the parent's ID is hashed in to tell
            // those copies apart. The result is the same at each rebuild, which lets the keys of
            // active sections match from one evaluation to the next. The maximum keeps a hash of 0
            // out, as the sections' own numbers start at 1.
            Data.SequenceID = Parent.SequenceID == FMovieSceneSequenceID::Root()
                                  ? Sub->GetSequenceID()
                                  : FMovieSceneSequenceID{std::max(1u, HashCombine(Parent.SequenceID.Value, Sub->GetSequenceID().Value))};
            Data.ParentID = Parent.SequenceID;
            Data.Sequence = Sub->SubSequence;
            Data.Section = Sub;
            Data.RootToSequence = Parent.RootToSequence.Then(OuterToInner);
            // The section's range is in the parent's ticks, so it goes back through the parent's
            // inverse to root ticks before it is clipped. A nested sequence thereby ends with the
            // section that holds its parent: if the parent covers root ticks 0 to 100 and the
            // nested section reaches 150, the range stops at 100.
            const TRange<FFrameTime> InParent = SectionTimeRange(*Sub);
            Data.RootRange = TRange<FFrameTime>::Intersection(Parent.RootRange, Parent.RootToSequence.Inverse().TransformRange(InParent));
            if (Data.RootRange.IsEmpty())
            {
                continue;
            }
            // Parents go in before what they contain; EvaluateBetween needs this order to find a
            // skipped parent before it meets the children. The recursion gets the local Data and
            // not the entry in Out, since Out may reallocate while it grows.
            Out.push_back(Data);
            Ancestors.push_back(Sub->SubSequence);
            CollectSubSequences(*Inner, Data, Ancestors, Out);
            Ancestors.pop_back();
        }
    }
}
} // namespace

ULevelSequencePlayer::ULevelSequencePlayer() : DefaultSpawnRegister(std::make_unique<FMovieSceneSpawnRegister>()) {}

ULevelSequencePlayer::~ULevelSequencePlayer() = default;

// Goes through seconds: frame 10 at 30 frames per second is a third of a second, or 8000 ticks at
// 24000 per second. Snapping removes the rounding error of that detour. If either rate is invalid
// the result is tick 0.
FFrameTime ULevelSequencePlayer::ToTicks(const FFrameTime& Time, const UMovieScene& Scene) const
{
    const FFrameRate Ticks = Scene.GetTickResolution();
    if (!FrameRate.IsValid() || !Ticks.IsValid())
    {
        return FFrameTime();
    }
    return FrameTimeFromDecimal(FrameRate.AsSeconds(Time) * Ticks.AsDecimal());
}

// The way back from ToTicks, for whole ticks: 8000 at 24000 per second is frame 10 at 30. An
// invalid player rate counts as 0 frames per second, so the result is then frame 0.
FFrameTime ULevelSequencePlayer::FromTicks(FFrameNumber Ticks, const UMovieScene& Scene) const
{
    const FFrameRate Resolution = Scene.GetTickResolution();
    if (!Resolution.IsValid())
    {
        return FFrameTime();
    }
    return FrameTimeFromDecimal(Resolution.AsSeconds(FFrameTime(Ticks)) * FrameRate.AsDecimal());
}

ULevelSequencePlayer* ULevelSequencePlayer::CreateLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* InSequence,
                                                                     const FMovieSceneSequencePlaybackSettings& Settings, ALevelSequenceActor*& OutActor)
{
    // Cleared before the checks, so that a caller who gets null back does not keep an actor from
    // an earlier call.
    OutActor = nullptr;
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!InSequence || !World)
    {
        return nullptr;
    }
    // Deferred, so that the actor has its sequence and settings before it begins play.
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    auto* Actor = Cast<ALevelSequenceActor>(World->SpawnActor(ALevelSequenceActor::StaticClass(), FTransform(), Params));
    if (!Actor || !Actor->GetSequencePlayer())
    {
        return nullptr;
    }
    // The settings must be in place before SetSequence, which hands the actor's PlaybackSettings
    // on to the player; set afterwards, they would not reach it through that call.
    Actor->PlaybackSettings = Settings;
    Actor->SetSequence(InSequence);
    Actor->FinishSpawning(FTransform());
    OutActor = Actor;
    return Actor->GetSequencePlayer();
}

void ULevelSequencePlayer::Initialize(ULevelSequence* InSequence, UObject* InPlaybackContext)
{
    // The old playback is ended while Sequence and PlaybackContext still belong to it, because
    // tearing down and restoring may have to look up its scene and bindings.
    if (Status != EMovieScenePlayerStatus::Stopped)
    {
        StopInternal(CurrentTime);
    }
    Sequence = InSequence;
    PlaybackContext = InPlaybackContext;
    Status = EMovieScenePlayerStatus::Stopped;
    // Needs the new Sequence already assigned, as the start comes from its scene. With
    // LastEvaluatedTime empty, the first sweep includes the start frame itself.
    CurrentTime = GetStartTime();
    LastEvaluatedTime.reset();
    BoundObjectCache.clear();
    RebuildSubSequenceInstances();
}

// Does nothing when the camera is already the view target, so a cut evaluated repeatedly neither
// restarts its blend nor broadcasts again.
void ULevelSequencePlayer::UpdateCameraCut(AActor* CameraActor, float BlendSeconds)
{
    UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller || !CameraActor || Controller->GetViewTarget() == CameraActor)
    {
        return;
    }
    // Saved at the first cut and left alone by later ones, which would otherwise record a sequence
    // camera as the view to return to. StopInternal uses it and clears it.
    if (!ViewTargetBeforeCuts)
    {
        ViewTargetBeforeCuts = TWeakObjectPtr<AActor>(Controller->GetViewTarget());
    }
    FViewTargetTransitionParams Blend;
    Blend.BlendTime = std::max(0.0f, BlendSeconds);
    Controller->SetViewTarget(CameraActor, Blend);
    // The first camera component in the actor's list is announced; an actor without one still
    // becomes the view target, and listeners get null.
    UCameraComponent* Camera = nullptr;
    for (UActorComponent* Component : CameraActor->GetComponents())
    {
        if (auto* Found = Cast<UCameraComponent>(Component))
        {
            Camera = Found;
            break;
        }
    }
    OnCameraCut.Broadcast(Camera, true);
}

// Sub-sequences are looked up in the list of the last rebuild. Their scene is taken without a null
// check on the sequence, since CollectSubSequences admits only sections whose sequence has a
// scene.
const UMovieScene* ULevelSequencePlayer::FindMovieScene(FMovieSceneSequenceID SequenceID) const
{
    if (SequenceID == FMovieSceneSequenceID::Root())
    {
        return Sequence ? Sequence->GetMovieScene() : nullptr;
    }
    const FMovieSceneSubSequenceData* Sub = FindSubSequenceInstance(SequenceID);
    return Sub ? Sub->Sequence->GetMovieScene() : nullptr;
}

// The result points into SubSequenceInstances and does not outlive the next rebuild, which happens
// in each evaluation that has a scene.
const FMovieSceneSubSequenceData* ULevelSequencePlayer::FindSubSequenceInstance(FMovieSceneSequenceID SequenceID) const
{
    const auto It = std::find_if(SubSequenceInstances.begin(), SubSequenceInstances.end(),
                                 [SequenceID](const FMovieSceneSubSequenceData& Data) { return Data.SequenceID == SequenceID; });
    return It != SubSequenceInstances.end() ? &*It : nullptr;
}

void ULevelSequencePlayer::RebuildSubSequenceInstances()
{
    SubSequenceInstances.clear();
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return;
    }
    // The root is a starting point for the walk and is not added to the list. Its unbounded range
    // leaves first-level sections unclipped, and its place in Ancestors catches a sub-section that
    // plays the root sequence again.
    FMovieSceneSubSequenceData Root;
    Root.Sequence = Sequence;
    Root.RootRange = TRange<FFrameTime>::All();
    std::vector<const UMovieSceneSequence*> Ancestors{Sequence};
    CollectSubSequences(*Scene, Root, Ancestors, SubSequenceInstances);
}

FFrameTime ULevelSequencePlayer::GetStartTime() const
{
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    return Scene ? FromTicks(Scene->GetPlaybackStart(), *Scene) : FFrameTime();
}

std::optional<FFrameTime> ULevelSequencePlayer::GetEndTime() const
{
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        // No scene means no end, which differs from an end at frame 0: Update then runs on without
        // finishing, and SetPlaybackPosition does not clamp.
        return std::nullopt;
    }
    // An empty or reversed range ends where it starts.
    return FromTicks(std::max(Scene->GetPlaybackEnd(), Scene->GetPlaybackStart()), *Scene);
}

// GetEndTime does not lie before the start, so the difference is not negative. A range from frame
// 10 to 40 lasts 30 frames; without a scene it is 0.
FQualifiedFrameTime ULevelSequencePlayer::GetDuration() const
{
    const std::optional<FFrameTime> End = GetEndTime();
    const double Frames = End ? End->AsDecimal() - GetStartTime().AsDecimal() : 0.0;
    return FQualifiedFrameTime(FrameTimeFromDecimal(Frames), FrameRate);
}

// A custom register takes precedence while one is set. Fetch the register at each use instead of
// keeping the reference, as the choice is made anew here.
FMovieSceneSpawnRegister& ULevelSequencePlayer::GetSpawnRegister() { return CustomSpawnRegister ? *CustomSpawnRegister : *DefaultSpawnRegister; }

// Runs when play starts from Stopped, not when it resumes from a pause, so a resumed playback
// keeps its loop count, its condition results and the state it captured.
void ULevelSequencePlayer::BeginPlayback()
{
    ConditionResults.clear();
    CurrentLoop = 0;
    PreAnimatedState.EnableGlobalCapture(PlaybackSettings.bRestoreState);
}

void ULevelSequencePlayer::Play()
{
    // Play from the end would finish at once, so it rewinds first. This form of
    // SetPlaybackPosition only moves the position; the start is evaluated by the first update.
    if (const std::optional<FFrameTime> End = GetEndTime(); End && CurrentTime.AsDecimal() >= End->AsDecimal())
    {
        SetPlaybackPosition(GetStartTime());
    }
    if (StartPlaying(false))
    {
        OnPlay.Broadcast();
    }
}

// False means it already plays in that direction, and the callers then send no event. Turning
// round while playing returns true and is announced, but does not go through BeginPlayback.
bool ULevelSequencePlayer::StartPlaying(bool bReverse)
{
    if (IsPlaying() && bReversePlayback == bReverse)
    {
        return false;
    }
    if (Status == EMovieScenePlayerStatus::Stopped)
    {
        BeginPlayback();
    }
    bReversePlayback = bReverse;
    Status = EMovieScenePlayerStatus::Playing;
    return true;
}

void ULevelSequencePlayer::PlayReverse()
{
    // Mirrors Play: from the start or before it there is nothing left to play backwards, so it
    // begins at the end.
    if (CurrentTime.AsDecimal() <= GetStartTime().AsDecimal())
    {
        if (const std::optional<FFrameTime> End = GetEndTime())
        {
            SetPlaybackPosition(*End);
        }
    }
    if (StartPlaying(true))
    {
        OnPlayReverse.Broadcast();
    }
}

// The count is of repeats after the first pass: 0 plays once, 2 plays three times, and a negative
// number repeats until stopped.
void ULevelSequencePlayer::PlayLooping(int32 NumLoops)
{
    PlaybackSettings.LoopCount = NumLoops;
    Play();
}

// Active sections and captured state stay as they are, so objects hold their pose and playback can
// resume.
void ULevelSequencePlayer::Pause()
{
    if (!IsPlaying())
    {
        return;
    }
    Status = EMovieScenePlayerStatus::Paused;
    OnPause.Broadcast();
}

// Resets to the end when playing in reverse, since that is where a reverse play begins.
void ULevelSequencePlayer::Stop() { StopInternal(bReversePlayback ? GetEndTime().value_or(GetStartTime()) : GetStartTime()); }

void ULevelSequencePlayer::StopAtCurrentTime() { StopInternal(CurrentTime); }

// The end is evaluated by a jump before the stop, so what lies there takes effect even if playback
// had not reached it. StopAtCurrentTime then keeps that position.
void ULevelSequencePlayer::GoToEndAndStop()
{
    if (const std::optional<FFrameTime> End = GetEndTime())
    {
        SetPlaybackPosition(FMovieSceneSequencePlaybackParams(*End, EUpdatePositionMethod::Jump));
    }
    StopAtCurrentTime();
}

void ULevelSequencePlayer::StopInternal(const FFrameTime& TimeToResetTo)
{
    // The status alone does not tell: a jump on a stopped player returns to Stopped but can leave
    // sections active and state captured, which still have to be cleaned up. With nothing left
    // over, the position is reset and no event is sent.
    const bool bWasStopped = Status == EMovieScenePlayerStatus::Stopped && ActiveSections.empty() && PreAnimatedState.Num() == 0;
    Status = EMovieScenePlayerStatus::Stopped;
    CurrentTime = TimeToResetTo;
    LastEvaluatedTime.reset();
    CurrentLoop = 0;
    if (bWasStopped)
    {
        return;
    }
    // Order matters from here on. Templates tear down first and the captured state goes back after
    // them, so that changes made during teardown are covered too. The spawn register, persistent
    // data and caches follow, since the earlier steps may use them. Latent actions and OnStop come
    // last and find the player already cleared, so they may start it again.
    OnStopped();
    TearDownAll(false);
    PreAnimatedState.RestoreAll(*this);
    if (ViewTargetBeforeCuts)
    {
        UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
        if (APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr)
        {
            // The saved view target is held weakly. If it is gone, or there was none, the view
            // goes to the controller's pawn.
            AActor* Before = ViewTargetBeforeCuts->Get();
            Controller->SetViewTarget(Before ? Before : static_cast<AActor*>(Controller->GetPawn()));
        }
        ViewTargetBeforeCuts.reset();
    }
    GetSpawnRegister().CleanUp(*this);
    PersistentData.Reset();
    ConditionResults.clear();
    BoundObjectCache.clear();
    RunLatentActions();
    OnStop.Broadcast();
}

void ULevelSequencePlayer::TearDownAll(bool bSilent)
{
    // The map is moved to a local before teardown, so a template that calls back into the player
    // meets an empty ActiveSections and not one being iterated. The clear is needed because a
    // moved-from map is not guaranteed to be empty.
    std::map<FMovieSceneEvaluationKey, FActiveSection> Ending = std::move(ActiveSections);
    ActiveSections.clear();
    for (auto& [Key, Active] : Ending)
    {
        // What they saved goes back with the rest of the playback's state.
        TearDownSection(Key, Active, bSilent, false);
    }
}

// While TearDown runs, what it changes is recorded under this section's key, and the capture
// entity is reset right after so that later changes are not charged to it. Restoring follows
// teardown, and happens only if the caller asks for it and the completion mode calls for it.
void ULevelSequencePlayer::TearDownSection(const FMovieSceneEvaluationKey& Key, FActiveSection& Active, bool bSilent, bool bRestore)
{
    const EMovieSceneCompletionMode Mode = Active.Section ? Active.Section->GetCompletionMode() : EMovieSceneCompletionMode::KeepState;
    PreAnimatedState.SetCaptureEntity(Key, Mode);
    FPersistentEvaluationData Data(PersistentData, Active.Operand, Active.Section, Active.Track);
    Active.Template->TearDown(Data, *this, bSilent);
    PreAnimatedState.SetCaptureEntity(FMovieSceneEvaluationKey(), EMovieSceneCompletionMode::KeepState);
    if (bRestore && RestoresState(Mode))
    {
        PreAnimatedState.RestoreEntity(Key, *this);
    }
}

// Puts the captured state back without stopping: the status, the position and the active sections
// stay, so a playing sequence writes its values again at the next update.
void ULevelSequencePlayer::RestorePreAnimatedState()
{
    PreAnimatedState.RestoreAll(*this);
    RunLatentActions();
}

// During an evaluation the action waits until the tokens are applied; otherwise it runs before
// this returns. An empty function is dropped here because calling one throws.
void ULevelSequencePlayer::QueueLatentAction(std::function<void()> Action)
{
    if (!Action)
    {
        return;
    }
    LatentActions.push_back(std::move(Action));
    if (!bEvaluating)
    {
        RunLatentActions();
    }
}

// The batch is taken out before it runs, so an action that queues another adds to an empty vector
// and not to the one being iterated. The loop goes on until nothing is left.
void ULevelSequencePlayer::RunLatentActions()
{
    while (!LatentActions.empty())
    {
        std::vector<std::function<void()>> Running = std::move(LatentActions);
        LatentActions.clear();
        for (std::function<void()>& Action : Running)
        {
            Action();
        }
    }
}

void ULevelSequencePlayer::Update(float DeltaSeconds)
{
    if (!IsPlaying())
    {
        return;
    }
    const FFrameTime Old = CurrentTime;
    // Negative times and rates count as 0; direction comes from bReversePlayback alone. For 0.1
    // seconds at a play rate of 2 and 30 frames per second the advance is 6 frames.
    const double Advance = double(std::max(DeltaSeconds, 0.0f)) * double(std::max(PlaybackSettings.PlayRate, 0.0f)) * FrameRate.AsDecimal();
    const double Start = GetStartTime().AsDecimal();
    const std::optional<FFrameTime> EndTime = GetEndTime();
    const double New = bReversePlayback ? Old.AsDecimal() - Advance : Old.AsDecimal() + Advance;
    // Landing exactly on the end counts as reaching it, and in reverse the start is the end. True
    // implies that EndTime is set, which the code below relies on when it dereferences it.
    const bool bPastEnd = bReversePlayback ? New <= Start && EndTime : EndTime && New >= EndTime->AsDecimal();
    if (!bPastEnd)
    {
        CurrentTime = FrameTimeFromDecimal(New);
        EvaluateBetween(Old, CurrentTime, EUpdatePositionMethod::Play);
        return;
    }
    const FFrameTime Boundary = bReversePlayback ? GetStartTime() : *EndTime;
    const double Duration = EndTime->AsDecimal() - Start;
    const bool bLoops = PlaybackSettings.LoopCount < 0 || CurrentLoop < PlaybackSettings.LoopCount;
    // Playback is evaluated up to the boundary itself before it loops or ends, so what lies
    // between the old time and the end is not lost when the advance overshoots.
    CurrentTime = Boundary;
    EvaluateBetween(Old, Boundary, EUpdatePositionMethod::Play);
    // IsPlaying is asked again because the evaluation may have paused or stopped the player. A
    // duration of 0 must not loop, as the remainder below would be undefined.
    if (bLoops && Duration > 0.0 && IsPlaying())
    {
        ++CurrentLoop;
        // The rest of the advance plays on from the other end, as a sweep that holds that end.
        const double Overshoot = std::fmod(bReversePlayback ? Start - New : New - EndTime->AsDecimal(), Duration);
        // With a range from 0 to 100, a position of 95 and an advance of 12, the new time is 107
        // and the overshoot 7: the update evaluates 95 to 100, then 0 to 7. An advance of 250
        // gives 345 and an overshoot of 45; the whole rounds between are skipped and count as one
        // loop.
        const FFrameTime Wrapped = bReversePlayback ? *EndTime : GetStartTime();
        CurrentTime = FrameTimeFromDecimal(bReversePlayback ? EndTime->AsDecimal() - Overshoot : Start + Overshoot);
        // Without a last evaluation EvaluateBetween takes the wrapped end into the sweep, so a
        // section that starts on that very frame is not passed over.
        LastEvaluatedTime.reset();
        EvaluateBetween(Wrapped, CurrentTime, EUpdatePositionMethod::Play);
        return;
    }
    if (!IsPlaying())
    {
        return;
    }
    // The end of this play: pause or stop there, then tell once.
    const TWeakObjectPtr<ULevelSequencePlayer> Self(this);
    // Pausing leaves the last frame standing with its sections active, while stopping tears them
    // down and puts captured state back. The position stays at the boundary either way, so a later
    // Play in the same direction starts over.
    if (PlaybackSettings.bPauseAtEnd)
    {
        Pause();
    }
    else
    {
        StopInternal(Boundary);
    }
    // Listeners told of the pause or stop may have destroyed the player; the weak pointer shows
    // that before a member is touched again.
    if (Self.Get())
    {
        OnFinished.Broadcast();
    }
}

// Evaluates the target and clamps it to the playback range, unlike the overload below that takes a
// bare time.
void ULevelSequencePlayer::JumpToFrame(FFrameTime Time) { SetPlaybackPosition(FMovieSceneSequencePlaybackParams(Time, EUpdatePositionMethod::Jump)); }

// Moves the position without evaluating or clamping. Clearing LastEvaluatedTime makes the next
// sweep include this time, as nothing has been evaluated there yet.
void ULevelSequencePlayer::SetPlaybackPosition(FFrameTime Time)
{
    CurrentTime = Time;
    LastEvaluatedTime.reset();
}

std::optional<FFrameTime> ULevelSequencePlayer::FindMarkedFrame(const FString& Label) const
{
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return std::nullopt;
    }
    // The first mark with the label wins. Marks are stored in ticks and returned in frames of the
    // player's rate.
    for (const FMovieSceneMarkedFrame& Marked : Scene->MarkedFrames)
    {
        if (Marked.Label == Label)
        {
            return FromTicks(FFrameNumber(Marked.FrameNumber), *Scene);
        }
    }
    return std::nullopt;
}

void ULevelSequencePlayer::SetPlaybackPosition(const FMovieSceneSequencePlaybackParams& Params)
{
    FFrameTime Target = Params.Frame;
    if (Params.PositionType == EMovieScenePositionType::Time)
    {
        Target = FrameTimeFromDecimal(double(Params.Time) * FrameRate.AsDecimal());
    }
    else if (Params.PositionType == EMovieScenePositionType::MarkedFrame)
    {
        const std::optional<FFrameTime> Marked = FindMarkedFrame(Params.MarkedFrame);
        if (!Marked)
        {
            QS_LOG(LogCore, Warning, "SetPlaybackPosition: %s has no marked frame \"%s\"", GetName().c_str(), Params.MarkedFrame.c_str());
            // An unknown label leaves the position and the status untouched.
            return;
        }
        Target = *Marked;
    }
    // GetEndTime does not lie before the start, as std::clamp requires. The end itself is a valid
    // target. Without a scene the target is taken as given.
    if (const std::optional<FFrameTime> End = GetEndTime())
    {
        Target = std::clamp(Target, GetStartTime(), *End, [](const FFrameTime& A, const FFrameTime& B) { return A < B; });
    }
    const FFrameTime Old = CurrentTime;
    // Set before the evaluation, so that code called from it sees the new position.
    CurrentTime = Target;
    switch (Params.UpdateMethod)
    {
    // Sweeps from the old position to the new one, so what lies between is evaluated, whether or
    // not the player is playing.
    case EUpdatePositionMethod::Play:
        EvaluateBetween(Old, Target, EUpdatePositionMethod::Play);
        break;
    case EUpdatePositionMethod::Jump:
    {
        // The player counts as Jumping just for this evaluation. If something called from it
        // played, paused or stopped the player, the status is no longer Jumping and that newer one
        // is kept.
        const EMovieScenePlayerStatus Previous = Status;
        Status = EMovieScenePlayerStatus::Jumping;
        EvaluateBetween(Target, Target, EUpdatePositionMethod::Jump);
        if (Status == EMovieScenePlayerStatus::Jumping)
        {
            Status = Previous;
        }
        break;
    }
    // Unlike a jump, scrubbing leaves its status behind, so a playing sequence no longer advances
    // by itself until it is played again.
    case EUpdatePositionMethod::Scrub:
        Status = EMovieScenePlayerStatus::Scrubbing;
        EvaluateBetween(Target, Target, EUpdatePositionMethod::Scrub);
        break;
    }
}

// The answer is kept for the rest of the playback, so a condition whose facts change midway keeps
// its first result. The key is the sequence and the owning track or section, which lets one asset
// nested twice get two answers. BeginPlayback and StopInternal clear the results.
bool ULevelSequencePlayer::EvaluateConditionFor(const UObject& Owner, const UMovieSceneCondition& Condition, const FMovieSceneObjectBindingID& Binding)
{
    const auto Key = std::make_pair(Binding.SequenceID, &Owner);
    if (const auto It = ConditionResults.find(Key); It != ConditionResults.end())
    {
        return It->second;
    }
    const bool bResult = Condition.EvaluateCondition(Binding, *this);
    ConditionResults[Key] = bResult;
    return bResult;
}

void ULevelSequencePlayer::EvaluateBetween(const FFrameTime& Previous, const FFrameTime& Current, EUpdatePositionMethod Method)
{
    // Has to be read before the next line overwrites it. It tells whether the last evaluation
    // ended exactly where this one begins, and so whether the old time has been dealt with.
    const bool bPreviousEvaluated = LastEvaluatedTime && *LastEvaluatedTime == Previous;
    LastEvaluatedTime = Current;
    const UMovieScene* Scene = FindMovieScene(FMovieSceneSequenceID::Root());
    if (!Scene)
    {
        return;
    }
    // Bindings are resolved afresh for each evaluation, since actors may have come or gone; within
    // one evaluation FindBoundObjects shares its results.
    BoundObjectCache.clear();
    const FFrameRate Rate = Scene->GetTickResolution();
    const FFrameTime NewTicks = ToTicks(Current, *Scene);
    const FFrameTime OldTicks = ToTicks(Previous, *Scene);
    // A jump, a scrub or a play that does not move in ticks evaluates a single time instead of a
    // span.
    const bool bSweep = Method == EUpdatePositionMethod::Play && OldTicks != NewTicks;
    FMovieSceneEvaluationRange Range(NewTicks, Rate);
    if (bSweep)
    {
        // From a position no evaluation stood at, the old time is part of the sweep.
        Range = FMovieSceneEvaluationRange(NewTicks, OldTicks, Rate);
        if (!bPreviousEvaluated)
        {
            TRange<FFrameTime> Held = Range.GetRange();
            // The old time is the lower end when moving forwards and the upper one when moving
            // backwards. After a reset to 0, a play to 5 includes 0; the following one from 5 to 9
            // leaves 5 out, as it was evaluated before.
            if (Range.GetDirection() == EPlayDirection::Forwards)
            {
                Held.SetLowerBound(TRangeBound<FFrameTime>::Inclusive(OldTicks));
            }
            else
            {
                Held.SetUpperBound(TRangeBound<FFrameTime>::Inclusive(OldTicks));
            }
            Range = FMovieSceneEvaluationRange(Held, Rate, Range.GetDirection());
        }
    }
    const EMovieScenePlayerStatus EvaluationStatus = Method == EUpdatePositionMethod::Jump    ? EMovieScenePlayerStatus::Jumping
                                                     : Method == EUpdatePositionMethod::Scrub ? EMovieScenePlayerStatus::Scrubbing
                                                                                              : EMovieScenePlayerStatus::Playing;
    FMovieSceneContext Swept(Range, EvaluationStatus);
    Swept.SetHasJumped(Method == EUpdatePositionMethod::Jump).SetIsSilent(Method == EUpdatePositionMethod::Scrub);
    Swept.SetSequenceID(FMovieSceneSequenceID::Root());

    // One scene of the hierarchy with its times already converted to its own ticks. Index 0 is the
    // root, as the call to CollectTracks below assumes.
    struct FSceneToEvaluate
    {
        const UMovieScene* Scene;
        FMovieSceneContext Swept;
        // The current time in the scene's ticks; none when a sub-sequence's section does not hold it.
        std::optional<FFrameTime> NewTicks;
        FFrameTime OldTicks;
    };
    // Done at each evaluation, so changed sections and sub-sequences are picked up. The references
    // taken in the loop below stay valid only until the next rebuild.
    RebuildSubSequenceInstances();
    std::vector<FSceneToEvaluate> Scenes{{Scene, Swept, NewTicks, OldTicks}};
    std::vector<FTrackToEvaluate> Tracks = CollectTracks(*Scene, FMovieSceneSequenceID::Root(), 0);
    // Sub-sequences skipped by a condition of their section or sub-track, and with them those nested inside.
    std::vector<FMovieSceneSequenceID> Skipped;
    for (const FMovieSceneSubSequenceData& Sub : SubSequenceInstances)
    {
        // A sub-sequence sees the part of the span its section holds, in its own time.
        const TRange<FFrameTime> Held = TRange<FFrameTime>::Intersection(Range.GetRange(), Sub.RootRange);
        const bool bHoldsNow = Sub.RootRange.Contains(NewTicks);
        // A sweep needs some overlap with the sub-sequence, a single time must lie inside it.
        // Those nested in one left out here need no entry in Skipped: their root ranges lie within
        // their parent's, so they fail this test as well.
        if (bSweep ? Held.IsEmpty() : !bHoldsNow)
        {
            continue;
        }
        const FMovieSceneObjectBindingID InParent{FGuid(), Sub.ParentID};
        const auto* SubTrack = Cast<UMovieSceneTrack>(Sub.Section->GetOuter());
        // Works because parents precede their children in the list. A sub-sequence left out for
        // its parent's sake is added to Skipped too, which carries the skip down to any depth.
        if (std::find(Skipped.begin(), Skipped.end(), Sub.ParentID) != Skipped.end() ||
            (SubTrack && SubTrack->Condition && !EvaluateConditionFor(*SubTrack, *SubTrack->Condition, InParent)) ||
            (Sub.Section->Condition && !EvaluateConditionFor(*Sub.Section, *Sub.Section->Condition, InParent)))
        {
            Skipped.push_back(Sub.SequenceID);
            continue;
        }
        const UMovieScene* Inner = Sub.Sequence->GetMovieScene();
        const FFrameRate InnerRate = Inner->GetTickResolution();
        FMovieSceneContext InnerSwept =
            bSweep ? Swept.Transform(FMovieSceneEvaluationRange(Sub.RootToSequence.TransformRange(Held), InnerRate, Range.GetDirection()))
                   : Swept.Transform(FMovieSceneEvaluationRange(Sub.RootToSequence.TransformTime(NewTicks), InnerRate));
        InnerSwept.SetSequenceID(Sub.SequenceID);
        // Stays empty when a sweep ran past the end of the section: swept tracks still get the
        // part they were passed over, while tracks that evaluate one time get nothing.
        std::optional<FFrameTime> InnerNow;
        if (bHoldsNow)
        {
            InnerNow = Sub.RootToSequence.TransformTime(NewTicks);
        }
        // The index is the size before the push below, so the tracks and their scene have to be
        // added in the same pass.
        std::vector<FTrackToEvaluate> InnerTracks = CollectTracks(*Inner, Sub.SequenceID, int32(Scenes.size()));
        Tracks.insert(Tracks.end(), InnerTracks.begin(), InnerTracks.end());
        Scenes.push_back({Inner, InnerSwept, InnerNow, Sub.RootToSequence.TransformTime(OldTicks)});
    }
    // One order over the whole hierarchy: by group and priority, the root's tracks before its sub-sequences'.
    SortTracksForEvaluation(Tracks);

    // Points into Tracks, which must therefore not be sorted or resized once planning has begun.
    struct FPlanned
    {
        const FTrackToEvaluate* Track;
        const UMovieSceneSection* Section;
        std::vector<FMovieSceneContext> Contexts;
    };
    std::vector<FPlanned> Planned;
    for (const FTrackToEvaluate& Entry : Tracks)
    {
        const UMovieSceneTrack& Track = *Entry.Track;
        const FSceneToEvaluate& At = Scenes[size_t(Entry.SceneIndex)];
        const FMovieSceneObjectBindingID Binding{Entry.Operand.ObjectBindingID, Entry.Operand.SequenceID};
        if (Track.Condition && !EvaluateConditionFor(Track, *Track.Condition, Binding))
        {
            continue;
        }
        const FFrameRate SceneRate = At.Swept.GetFrameRate();
        for (const UMovieSceneSection* Section : Track.Sections)
        {
            if (!Section || !Section->IsActive())
            {
                continue;
            }
            std::vector<FMovieSceneContext> Contexts;
            // Tracks that allow empty segments get the whole span for each active section, even
            // one it does not touch. Swept tracks get it when it overlaps the section. The others
            // are evaluated at single times, in the branch below.
            if (Track.bAllowEmptySegments || (Track.bSwept && At.Swept.GetRange().Overlaps(SectionTimeRange(*Section))))
            {
                Contexts.push_back(At.Swept);
            }
            else if (!Track.bSwept && At.NewTicks)
            {
                // A section whose start a forward play passed is evaluated once at its start as well, before the new
                // time, so that what it sets stands at the new time when the update ends.
                const double SectionStart = double(Section->GetInclusiveStartFrame().Value);
                const double From = At.OldTicks.AsDecimal();
                // With a section starting at 8 and a play from 5 to 10, it is evaluated at 8 and,
                // if it lasts that long, at 10. A section from 8 to 9 would be missed without
                // this. A start equal to the old time counts only if that time was not evaluated
                // before; one equal to the new time is left to the check below, so it is not done
                // twice.
                if (bSweep && Range.GetDirection() == EPlayDirection::Forwards && Section->HasStartFrame() &&
                    (bPreviousEvaluated ? SectionStart > From : SectionStart >= From) && SectionStart < At.NewTicks->AsDecimal())
                {
                    Contexts.push_back(At.Swept.Transform(FMovieSceneEvaluationRange(FFrameTime(Section->GetInclusiveStartFrame()), SceneRate)));
                }
                if (Section->ContainsTime(*At.NewTicks))
                {
                    Contexts.push_back(At.Swept.Transform(FMovieSceneEvaluationRange(*At.NewTicks, SceneRate)));
                }
            }
            // The section's condition is asked last, so it is evaluated, and its answer fixed,
            // when there is first something to evaluate and not before.
            if (Contexts.empty() || (Section->Condition && !EvaluateConditionFor(*Section, *Section->Condition, Binding)))
            {
                continue;
            }
            Planned.push_back({&Entry, Section, std::move(Contexts)});
        }
    }

    // From here until the tokens are applied, queued latent actions are held back, so they do not
    // change objects halfway through.
    bEvaluating = true;
    // Sections no longer evaluated stop first: their templates tear down and what they saved is put back.
    std::map<FMovieSceneEvaluationKey, FActiveSection> Ending;
    for (auto It = ActiveSections.begin(); It != ActiveSections.end();)
    {
        // Compares the section together with its sequence ID, because the same section can be
        // active in one copy of a nested sequence and over in another.
        const bool bStillEvaluated = std::any_of(Planned.begin(), Planned.end(), [&It](const FPlanned& Plan) {
            return Plan.Section == It->second.Section && Plan.Track->Operand.SequenceID == It->first.SequenceID;
        });
        if (bStillEvaluated)
        {
            ++It;
            continue;
        }
        // The iterator moves on before its node leaves the map. Extracting hands the node over
        // whole, so the template moves without being copied.
        Ending.insert(ActiveSections.extract(It++));
    }
    // All endings come before the first setup below, so a new section on the same object captures
    // the restored value and not what the old section left.
    for (auto& [Key, Active] : Ending)
    {
        TearDownSection(Key, Active, false, true);
    }

    FMovieSceneExecutionTokens Tokens;
    for (const FPlanned& Plan : Planned)
    {
        const FMovieSceneEvaluationKey Key{Plan.Track->Operand.SequenceID, Plan.Section};
        const FMovieSceneEvaluationOperand& Operand = Plan.Track->Operand;
        FPersistentEvaluationData Data(PersistentData, Operand, Plan.Section, Plan.Track->Track);
        auto Found = ActiveSections.find(Key);
        if (Found == ActiveSections.end())
        {
            // Created when a section first becomes active and kept until its teardown, so a
            // template can rely on one Setup before its evaluations. A section without a template
            // is not recorded as active.
            std::unique_ptr<FMovieSceneEvalTemplate> Template = Plan.Track->Track->CreateTemplateForSection(*Plan.Section);
            if (!Template)
            {
                continue;
            }
            Found = ActiveSections.emplace(Key, FActiveSection{Plan.Track->Track, Plan.Section, Operand, std::move(Template)}).first;
            // Changes made in Setup are recorded under this section, with its completion mode, and
            // the entity is cleared again straight after.
            PreAnimatedState.SetCaptureEntity(Key, Plan.Section->GetCompletionMode());
            Found->second.Template->Setup(Data, *this);
            PreAnimatedState.SetCaptureEntity(FMovieSceneEvaluationKey(), EMovieSceneCompletionMode::KeepState);
        }
        // Contexts are in time order, the section's start before the current time, so the later
        // one has the last word.
        for (const FMovieSceneContext& Context : Plan.Contexts)
        {
            Tokens.SetScope({Context, Operand, Plan.Section, Plan.Track->Track, Plan.Section->GetCompletionMode()});
            Found->second.Template->Evaluate(Operand, Context, Data, Tokens);
        }
    }
    // Tokens from the whole hierarchy are applied together, after the last template has evaluated.
    // The flag is cleared before the latent actions run, so one that queues another has it run at
    // once. Listeners are told last and see the finished result.
    Tokens.Apply(*this, PersistentData);
    bEvaluating = false;
    RunLatentActions();
    OnEvaluated(Current, Previous);
    OnSequenceUpdated.Broadcast(*this, Current, Previous);
}

std::vector<UObject*> ULevelSequencePlayer::FindBoundObjects(const FGuid& BindingID, FMovieSceneSequenceID SequenceID)
{
    const FMovieSceneObjectBindingID Binding{BindingID, SequenceID};
    std::vector<UObject*> Result;
    // Objects are cached weakly and checked again on every read, so one destroyed since is left
    // out. An entry with no objects counts as an answer too.
    if (const auto Cached = BoundObjectCache.find(Binding); Cached != BoundObjectCache.end())
    {
        for (const TWeakObjectPtr<UObject>& Object : Cached->second)
        {
            if (UObject* Live = Object.Get())
            {
                Result.push_back(Live);
            }
        }
        return Result;
    }
    // Override actors come first, and the asset's own binding is added unless the override
    // replaces it. An override that replaces it but has no live actors leaves the binding empty.
    // Overrides apply only if the playback context is a sequence actor.
    bool bFromAsset = true;
    if (const auto* Actor = Cast<ALevelSequenceActor>(PlaybackContext))
    {
        if (const ALevelSequenceActor::FBindingOverride* Override = Actor->FindBindingOverride(Binding))
        {
            for (const TWeakObjectPtr<AActor>& Bound : Override->Actors)
            {
                if (AActor* Live = Bound.Get())
                {
                    Result.push_back(Live);
                }
            }
            bFromAsset = !Override->bOverridesDefault;
        }
    }
    const UMovieScene* Scene = FindMovieScene(SequenceID);
    if (bFromAsset && Scene)
    {
        UObject* Resolved = nullptr;
        // The first kind that matches decides: a custom binding that resolves to null does not
        // fall through to a spawnable or possessable of the same guid.
        if (const UMovieSceneCustomBinding* Custom = Scene->FindCustomBinding(BindingID))
        {
            Resolved = Custom->ResolveCustomBinding(*this, PlaybackContext);
        }
        else if (Scene->FindSpawnable(BindingID))
        {
            Resolved = GetSpawnRegister().FindSpawnedObject(BindingID, *Scene, SequenceID);
        }
        else if (const FMovieScenePossessable* Possessable = Scene->FindPossessable(BindingID))
        {
            UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
            auto* Referenced = World && !Possessable->BindingReference.IsNull() ? Cast<AActor>(Possessable->BindingReference.ResolveObject()) : nullptr;
            // A reference counts only if it is alive, in the world being played in and of the
            // expected class; otherwise the possessable is searched for by name.
            if (Referenced && IsValid(Referenced) && Referenced->GetWorld() == World &&
                (!Possessable->PossessedObjectClass || Referenced->IsA(Possessable->PossessedObjectClass)))
            {
                Resolved = Referenced;
            }
            else if (World)
            {
                // Visits the actors of the world and keeps the first with the right name and
                // class. The cache spares repeating this search within an evaluation.
                World->ForEachActor<AActor>([&](AActor* Candidate) {
                    if (!Resolved && Candidate->GetName() == Possessable->Name &&
                        (!Possessable->PossessedObjectClass || Candidate->IsA(Possessable->PossessedObjectClass)))
                    {
                        Resolved = Candidate;
                    }
                });
            }
        }
        if (Resolved && std::find(Result.begin(), Result.end(), Resolved) == Result.end())
        {
            Result.push_back(Resolved);
        }
    }
    // Stored even when nothing was found, so a failed search is not repeated until the cache is
    // cleared.
    std::vector<TWeakObjectPtr<UObject>>& Cache = BoundObjectCache[Binding];
    for (UObject* Object : Result)
    {
        Cache.emplace_back(Object);
    }
    return Result;
}

ALevelSequenceActor::ALevelSequenceActor()
{
    PrimaryActorTick.bCanEverTick = true;
    // Players advance once a frame after the actors of the earlier groups moved (and before timers and tickable
    // objects), so that a sequence evaluates what the frame's actors left.
    PrimaryActorTick.TickGroup = ETickingGroup::TG_PostPhysics;
    // The class is asked for by subobject name, so a subclass of the actor can bring its own kind
    // of player.
    SequencePlayer = CreateDefaultSubobject<ULevelSequencePlayer>(SequencePlayerName, GetDefaultSubobjectClass(SequencePlayerName, ULevelSequencePlayer::StaticClass()));
    DefaultInstanceData = NewObject<UDefaultLevelSequenceInstanceData>(this, UDefaultLevelSequenceInstanceData::StaticClass(), FName("InstanceData"));
}

void ALevelSequenceActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (SequencePlayer)
    {
        SequencePlayer->Update(DeltaSeconds);
    }
}

// The player gets its settings before the sequence, and this actor as its playback context.
// FindBoundObjects needs that context to reach the binding overrides kept here.
void ALevelSequenceActor::SetSequence(ULevelSequence* InSequence)
{
    LevelSequenceAsset = InSequence;
    if (SequencePlayer)
    {
        SequencePlayer->SetPlaybackSettings(PlaybackSettings);
        SequencePlayer->Initialize(InSequence, this);
    }
}

ULevelSequencePlayer* ALevelSequenceActor::ReplaceSequencePlayer(TSubclassOf<ULevelSequencePlayer> PlayerClass)
{
    if (!PlayerClass)
    {
        return nullptr;
    }
    if (ULevelSequencePlayer* Old = SequencePlayer)
    {
        // The old player is stopped before it is discarded, so its sections tear down and captured
        // state goes back while it still can do so.
        if (Old->GetPlaybackStatus() != EMovieScenePlayerStatus::Stopped)
        {
            Old->Stop();
        }
        Old->MarkAsGarbage();
    }
    // The new player receives the camera settings, the playback settings and the same asset.
    // Listeners on the old player's events are not carried over.
    SequencePlayer = NewObject<ULevelSequencePlayer>(this, PlayerClass.Get());
    SequencePlayer->SetCameraSettings(CameraSettings);
    SetSequence(LevelSequenceAsset);
    return SequencePlayer;
}

void ALevelSequenceActor::ResetBindings()
{
    // The player's cache is invalidated with every change to the overrides; without that, it would
    // answer with the old actors until the next evaluation.
    BindingOverrides.clear();
    if (SequencePlayer)
    {
        SequencePlayer->InvalidateCachedBindings();
    }
}

void ALevelSequenceActor::AddBindingByTag(FName BindingTag, AActor* Actor, bool bReplaceExisting)
{
    const UMovieScene* Scene = LevelSequenceAsset ? LevelSequenceAsset->GetMovieScene() : nullptr;
    if (!Scene || !Actor)
    {
        return;
    }
    const auto Group = Scene->AllTaggedBindings().find(BindingTag);
    if (Group == Scene->AllTaggedBindings().end())
    {
        return;
    }
    for (const FMovieSceneObjectBindingID& Binding : Group->second)
    {
        // Creates the override if the binding had none. Replacing clears its actors but does not
        // touch bOverridesDefault, which SetBinding sets. An actor already listed is not added
        // twice.
        FBindingOverride& Override = BindingOverrides[Binding];
        if (bReplaceExisting)
        {
            Override.Actors.clear();
        }
        if (std::find(Override.Actors.begin(), Override.Actors.end(), Actor) == Override.Actors.end())
        {
            Override.Actors.emplace_back(Actor);
        }
    }
    if (SequencePlayer)
    {
        SequencePlayer->InvalidateCachedBindings();
    }
}

FMovieSceneObjectBindingID ALevelSequenceActor::FindNamedBinding(FName BindingTag) const
{
    const UMovieScene* Scene = LevelSequenceAsset ? LevelSequenceAsset->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return {};
    }
    const auto Group = Scene->AllTaggedBindings().find(BindingTag);
    // Gives the first binding under the tag, or a default ID if the tag is unknown or its group is
    // empty.
    return Group != Scene->AllTaggedBindings().end() && !Group->second.empty() ? Group->second.front() : FMovieSceneObjectBindingID();
}

void ALevelSequenceActor::SetBindingByTag(FName BindingTag, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset)
{
    const UMovieScene* Scene = LevelSequenceAsset ? LevelSequenceAsset->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return;
    }
    const auto Group = Scene->AllTaggedBindings().find(BindingTag);
    if (Group == Scene->AllTaggedBindings().end())
    {
        return;
    }
    // Every binding under the tag gets the same list of actors, in place of those it had.
    for (const FMovieSceneObjectBindingID& Binding : Group->second)
    {
        SetBinding(Binding, Actors, bAllowBindingsFromAsset);
    }
}

FTransform ALevelSequenceActor::GetSequenceTransformOrigin() const
{
    const auto* Data = bOverrideInstanceData ? Cast<UDefaultLevelSequenceInstanceData>(DefaultInstanceData) : nullptr;
    if (!Data)
    {
        return FTransform();
    }
    const AActor* Origin = Data->TransformOriginActor.Get();
    // A live origin actor wins over the fixed transform, which serves when no actor is set or the
    // actor is gone. With instance data switched off, the default transform above is returned.
    return Origin ? Origin->GetActorTransform() : Data->TransformOrigin;
}

// Replaces the whole override and skips null actors. An empty list without bindings from the asset
// makes the binding resolve to nothing; ResetBinding is the way back to the asset's own.
void ALevelSequenceActor::SetBinding(const FMovieSceneObjectBindingID& Binding, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset)
{
    FBindingOverride& Override = BindingOverrides[Binding];
    Override.Actors.clear();
    for (AActor* Actor : Actors)
    {
        if (Actor)
        {
            Override.Actors.emplace_back(Actor);
        }
    }
    Override.bOverridesDefault = !bAllowBindingsFromAsset;
    if (SequencePlayer)
    {
        SequencePlayer->InvalidateCachedBindings();
    }
}

void ALevelSequenceActor::ResetBinding(const FMovieSceneObjectBindingID& Binding)
{
    BindingOverrides.erase(Binding);
    if (SequencePlayer)
    {
        SequencePlayer->InvalidateCachedBindings();
    }
}

// The pointer refers to the map's own entry and holds until that entry is erased by ResetBinding
// or ResetBindings.
const ALevelSequenceActor::FBindingOverride* ALevelSequenceActor::FindBindingOverride(const FMovieSceneObjectBindingID& Binding) const
{
    const auto It = BindingOverrides.find(Binding);
    return It != BindingOverrides.end() ? &It->second : nullptr;
}
