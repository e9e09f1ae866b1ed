#pragma once
// Evaluating a movie scene: each section gets one evaluation template from its track; an update evaluates the
// templates of its tracks group by group, which queue execution tokens; the tokens run after the templates, with
// the player. Times are in frames of the movie scene's tick resolution.
#include "Cinematics/FrameTime.h"
#include "Cinematics/MovieScenePreAnimatedState.h"
#include "Cinematics/MovieSceneSequenceID.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class UObject;
class UMovieSceneSection;
class UMovieSceneTrack;

enum class EPlayDirection : uint8
{
    Forwards,
    Backwards,
};

// 0 is no player's status.
QS_ENUM(EMovieScenePlayerStatus, uint8, Stopped = 1, Playing = 2, Paused = 3, Scrubbing = 4, Jumping = 5, Stepping = 6)

// The span an evaluation covers. A sweep from a previous time to the current one holds the current time and not
// the previous one (forwards (previous, current], backwards [current, previous)); a single time holds only itself.
struct FMovieSceneEvaluationRange
{
    FMovieSceneEvaluationRange() = default;
    FMovieSceneEvaluationRange(const FFrameTime& InTime, const FFrameRate& InRate);
    FMovieSceneEvaluationRange(const FFrameTime& InCurrent, const FFrameTime& InPrevious, const FFrameRate& InRate);
    // A range of its own in a direction (the current time is its upper end forwards, its lower end backwards).
    FMovieSceneEvaluationRange(const TRange<FFrameTime>& InRange, const FFrameRate& InRate, EPlayDirection InDirection);

    const TRange<FFrameTime>& GetRange() const { return Range; }
    FFrameTime GetTime() const { return Current; }
    FFrameTime GetPreviousTime() const { return Previous; }
    EPlayDirection GetDirection() const { return Direction; }
    FFrameRate GetFrameRate() const { return FrameRate; }
    // The whole frames of the range.
    TRange<FFrameNumber> GetFrameNumberRange() const;

protected:
    TRange<FFrameTime> Range = TRange<FFrameTime>::Inclusive(FFrameTime(), FFrameTime());
    FFrameTime Current;
    FFrameTime Previous;
    FFrameRate FrameRate = FFrameRate(24000, 1);
    EPlayDirection Direction = EPlayDirection::Forwards;
};

// Where an evaluation stands: its range, why it runs and in which sequence of the hierarchy.
struct FMovieSceneContext : FMovieSceneEvaluationRange
{
    FMovieSceneContext() = default;
    FMovieSceneContext(const FFrameTime& InTime, const FFrameRate& InRate) : FMovieSceneEvaluationRange(InTime, InRate) {}
    FMovieSceneContext(const FMovieSceneEvaluationRange& InRange, EMovieScenePlayerStatus InStatus)
        : FMovieSceneEvaluationRange(InRange), Status(InStatus)
    {
    }

    EMovieScenePlayerStatus GetStatus() const { return Status; }
    // Events and other one-off effects stay quiet (a scrub).
    bool IsSilent() const { return bSilent; }
    FMovieSceneContext& SetIsSilent(bool bInSilent)
    {
        bSilent = bInSilent;
        return *this;
    }
    // The playhead jumped here: nothing between the old and the new time happened.
    bool HasJumped() const { return bHasJumped; }
    FMovieSceneContext& SetHasJumped(bool bInJumped)
    {
        bHasJumped = bInJumped;
        return *this;
    }
    FMovieSceneSequenceID GetSequenceID() const { return SequenceID; }
    void SetSequenceID(FMovieSceneSequenceID InID) { SequenceID = InID; }
    // The same context over another range in another rate (a sub-sequence's own time).
    FMovieSceneContext Transform(const FMovieSceneEvaluationRange& InRange) const
    {
        FMovieSceneContext Result = *this;
        static_cast<FMovieSceneEvaluationRange&>(Result) = InRange;
        return Result;
    }

private:
    EMovieScenePlayerStatus Status = EMovieScenePlayerStatus::Playing;
    bool bSilent = false;
    bool bHasJumped = false;
    FMovieSceneSequenceID SequenceID;
};

// Data a template keeps between evaluations (a loop counter); derive from it.
struct IPersistentEvaluationData
{
    virtual ~IPersistentEvaluationData() = default;
};

// A key for data several templates share.
struct FMovieSceneSharedDataId
{
    uint32 Value = 0;
    // A new id, never equal to another.
    static FMovieSceneSharedDataId Allocate();
    auto operator<=>(const FMovieSceneSharedDataId&) const = default;
};

struct FSharedPersistentDataKey
{
    FMovieSceneSharedDataId UniqueId;
    FMovieSceneEvaluationOperand Operand;
};

// Everything templates keep during one playback; dropped when the player stops.
class FMovieScenePersistentDataStore
{
public:
    enum class EKind : uint8
    {
        Section,
        Track,
        Shared,
    };
    using FKey = std::tuple<EKind, FMovieSceneEvaluationOperand, const void*, uint32>;
    std::map<FKey, std::unique_ptr<IPersistentEvaluationData>> Data;
    void Reset() { Data.clear(); }
};

// A view of the store from one section's template (the data is made on first use).
class FPersistentEvaluationData
{
public:
    FPersistentEvaluationData(FMovieScenePersistentDataStore& InStore, const FMovieSceneEvaluationOperand& InOperand, const UMovieSceneSection* InSection,
                              const UMovieSceneTrack* InTrack)
        : Store(InStore), Operand(InOperand), Section(InSection), Track(InTrack)
    {
    }

    template <typename T>
    T& GetOrAddSectionData() const
    {
        return GetOrAdd<T>(SectionKey());
    }
    template <typename T>
    T* FindSectionData() const
    {
        return Find<T>(SectionKey());
    }
    void ResetSectionData() const { Store.Data.erase(SectionKey()); }
    template <typename T>
    T& GetOrAddTrackData() const
    {
        return GetOrAdd<T>(TrackKey());
    }
    template <typename T>
    T* FindTrackData() const
    {
        return Find<T>(TrackKey());
    }
    template <typename T>
    T& GetOrAdd(const FSharedPersistentDataKey& Key) const
    {
        return GetOrAdd<T>(SharedKey(Key));
    }
    template <typename T>
    T* Find(const FSharedPersistentDataKey& Key) const
    {
        return Find<T>(SharedKey(Key));
    }
    void Reset(const FSharedPersistentDataKey& Key) const { Store.Data.erase(SharedKey(Key)); }
    const FMovieSceneEvaluationOperand& GetOperand() const { return Operand; }
    const UMovieSceneSection* GetSection() const { return Section; }

private:
    using FKey = FMovieScenePersistentDataStore::FKey;
    using EKind = FMovieScenePersistentDataStore::EKind;
    FKey SectionKey() const { return {EKind::Section, Operand, Section, 0}; }
    FKey TrackKey() const { return {EKind::Track, Operand, Track, 0}; }
    static FKey SharedKey(const FSharedPersistentDataKey& Key) { return {EKind::Shared, Key.Operand, nullptr, Key.UniqueId.Value}; }
    template <typename T>
    T& GetOrAdd(const FKey& Key) const
    {
        std::unique_ptr<IPersistentEvaluationData>& Slot = Store.Data[Key];
        if (T* Existing = dynamic_cast<T*>(Slot.get()))
        {
            return *Existing;
        }
        // A key holding another type's data starts over with this one.
        auto Made = std::make_unique<T>();
        T& Result = *Made;
        Slot = std::move(Made);
        return Result;
    }
    template <typename T>
    T* Find(const FKey& Key) const
    {
        const auto It = Store.Data.find(Key);
        return It != Store.Data.end() ? dynamic_cast<T*>(It->second.get()) : nullptr;
    }

    FMovieScenePersistentDataStore& Store;
    FMovieSceneEvaluationOperand Operand;
    const UMovieSceneSection* Section;
    const UMovieSceneTrack* Track;
};

class FMovieSceneSpawnRegister;

// What plays the scene: the tokens reach the world, the bound objects and the saved states through it.
class IMovieScenePlayer
{
public:
    virtual ~IMovieScenePlayer() = default;
    virtual UObject* GetPlaybackContext() const = 0;
    virtual EMovieScenePlayerStatus GetPlaybackStatus() const = 0;
    // The live objects bound to the binding in that sequence of the hierarchy.
    virtual std::vector<UObject*> FindBoundObjects(const FGuid& BindingID, FMovieSceneSequenceID SequenceID) = 0;
    std::vector<UObject*> FindBoundObjects(const FMovieSceneEvaluationOperand& Operand)
    {
        return Operand.IsValid() ? FindBoundObjects(Operand.ObjectBindingID, Operand.SequenceID) : std::vector<UObject*>();
    }
    virtual FMovieScenePreAnimatedState& GetPreAnimatedState() = 0;
    void SavePreAnimatedState(UObject& Object, FMovieSceneAnimTypeID TypeID, const IMovieScenePreAnimatedTokenProducer& Producer)
    {
        GetPreAnimatedState().SavePreAnimatedState(Object, TypeID, Producer);
    }
    virtual FMovieSceneSpawnRegister& GetSpawnRegister() = 0;
    // The objects whose functions event tracks call.
    virtual std::vector<UObject*> GetEventContexts() const = 0;
};

class IMovieSceneExecutionToken
{
public:
    virtual ~IMovieSceneExecutionToken() = default;
    virtual void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& PersistentData,
                         IMovieScenePlayer& Player) = 0;
};

// A token queued under an id by any number of templates, run once per evaluation after the others.
class IMovieSceneSharedExecutionToken
{
public:
    virtual ~IMovieSceneSharedExecutionToken() = default;
    virtual void Execute(FPersistentEvaluationData& PersistentData, IMovieScenePlayer& Player) = 0;
};

// The tokens of one evaluation, run in the order they were added, each with the operand, context and section of the
// template that queued it; then the shared ones in the order their ids were first added.
class FMovieSceneExecutionTokens
{
public:
    void Add(std::unique_ptr<IMovieSceneExecutionToken> Token)
    {
        if (Token)
        {
            Tokens.push_back({Scope, std::move(Token)});
        }
    }
    // The first token queued under an id is kept.
    void AddShared(FMovieSceneSharedDataId ID, std::unique_ptr<IMovieSceneSharedExecutionToken> Token);
    IMovieSceneSharedExecutionToken* FindShared(FMovieSceneSharedDataId ID) const;

    // What the next tokens are queued with.
    struct FScope
    {
        FMovieSceneContext Context;
        FMovieSceneEvaluationOperand Operand;
        const UMovieSceneSection* Section = nullptr;
        const UMovieSceneTrack* Track = nullptr;
        EMovieSceneCompletionMode CompletionMode = EMovieSceneCompletionMode::KeepState;
    };
    void SetScope(const FScope& InScope) { Scope = InScope; }
    void SetContext(const FMovieSceneContext& InContext) { Scope.Context = InContext; }
    // Runs and drops every token (tokens a running token queues run in the same call).
    void Apply(IMovieScenePlayer& Player, FMovieScenePersistentDataStore& Store);
    size_t Num() const { return Tokens.size() + Shared.size(); }

private:
    struct FQueued
    {
        FScope Scope;
        std::unique_ptr<IMovieSceneExecutionToken> Token;
    };
    FScope Scope;
    std::vector<FQueued> Tokens;
    std::vector<std::pair<FMovieSceneSharedDataId, std::unique_ptr<IMovieSceneSharedExecutionToken>>> Shared;
};

// One section's evaluation; made by its track for that section when the section starts being evaluated and kept
// until it stops.
struct FMovieSceneEvalTemplate
{
    virtual ~FMovieSceneEvalTemplate() = default;
    virtual void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                          FMovieSceneExecutionTokens& ExecutionTokens) const = 0;
    // When the section starts being evaluated, before its first evaluation.
    virtual void Setup(FPersistentEvaluationData& PersistentData, IMovieScenePlayer& Player) const {}
    // When it stops being evaluated, or the player stops (bSilent: the stop was asked for quietly).
    virtual void TearDown(FPersistentEvaluationData& PersistentData, IMovieScenePlayer& Player, bool bSilent) const {}
};
