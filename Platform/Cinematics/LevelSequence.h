#pragma once
// A sequence placed in levels: its movie scene, and the actor and player that play it.
#include "Cinematics/MovieScene.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneSpawnRegister.h"
#include "Cinematics/MovieSceneSubSection.h"
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <optional>
#include <utility>

class ULevelSequence : public UMovieSceneSequence
{
    QS_CLASS(ULevelSequence, UMovieSceneSequence)
public:
    UMovieScene* GetMovieScene() const override { return MovieScene; }
    // What a new asset gets: a movie scene with the default tick resolution and display rate.
    virtual void Initialize();
    UMovieScene* MovieScene = nullptr;
};

class ALevelSequenceActor;
class UCameraComponent;

// How a sequence is played; a default value plays it once at normal speed.
struct FMovieSceneSequencePlaybackSettings
{
    QS_STRUCT(FMovieSceneSequencePlaybackSettings)
    // Sequence seconds per second of world time (1: as authored); below 0 counts as 0.
    float PlayRate = 1.0f;
    // At the end of the range: pause on the last frame instead of stopping.
    bool bPauseAtEnd = false;
    // Plays that follow the first (-1: for ever).
    int32 LoopCount = 0;
    // Everything the playback changed is put back when it stops.
    bool bRestoreState = false;
    // Stored for the game: what a playing cinematic takes from the player.
    bool bDisableMovementInput = false;
    bool bDisableLookAtInput = false;
    bool bHidePlayer = false;
    bool bHideHud = false;
};

// What a sequence actor's cinematic asks of the view (stored for the game).
struct FLevelSequenceCameraSettings
{
    QS_STRUCT(FLevelSequenceCameraSettings)
    bool bOverrideAspectRatioAxisConstraint = false;
    // 0: keep the horizontal field of view, 1: the vertical one, 2: the major axis.
    uint8 AspectRatioAxisConstraint = 0;
};

// How SetPlaybackPosition moves the playhead: sweeping (events on the way fire), jumping (only the new time is
// evaluated, as a jump) or scrubbing (only the new time, silently).
enum class EUpdatePositionMethod : uint8
{
    Play,
    Jump,
    Scrub,
};

enum class EMovieScenePositionType : uint8
{
    Frame,
    Time,
    MarkedFrame,
};

struct FMovieSceneSequencePlaybackParams
{
    FMovieSceneSequencePlaybackParams() = default;
    FMovieSceneSequencePlaybackParams(FFrameTime InFrame, EUpdatePositionMethod InMethod)
        : Frame(InFrame), PositionType(EMovieScenePositionType::Frame), UpdateMethod(InMethod)
    {
    }
    FMovieSceneSequencePlaybackParams(float InSeconds, EUpdatePositionMethod InMethod)
        : Time(InSeconds), PositionType(EMovieScenePositionType::Time), UpdateMethod(InMethod)
    {
    }
    FMovieSceneSequencePlaybackParams(const FString& InMarkedFrame, EUpdatePositionMethod InMethod)
        : MarkedFrame(InMarkedFrame), PositionType(EMovieScenePositionType::MarkedFrame), UpdateMethod(InMethod)
    {
    }
    // In frames of the player's frame rate.
    FFrameTime Frame;
    // In seconds from the start of the sequence's time.
    float Time = 0.0f;
    // The label of a marked frame of the movie scene.
    FString MarkedFrame;
    EMovieScenePositionType PositionType = EMovieScenePositionType::Frame;
    EUpdatePositionMethod UpdateMethod = EUpdatePositionMethod::Jump;
};

// Plays a sequence. Nothing is rendered here: the player keeps its status and where its playhead stands, in frames
// of its frame rate, and evaluates the tracks of its sequence's movie scene when it moves. A player whose sequence
// has a movie scene ends at the end of the scene's playback range; without one it has no end.
class ULevelSequencePlayer : public UObject, public IMovieScenePlayer
{
    QS_CLASS(ULevelSequencePlayer, UObject)
public:
    ULevelSequencePlayer();
    ~ULevelSequencePlayer() override;

    // Spawns a sequence actor for the sequence in the context's world and answers its player, stopped at the start
    // of the playback range; OutActor is the actor. Null (and OutActor null) without a sequence or a world.
    static ULevelSequencePlayer* CreateLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* InSequence,
                                                           const FMovieSceneSequencePlaybackSettings& Settings, ALevelSequenceActor*& OutActor);

    // The sequence it evaluates and the object whose world its tokens act in (neither owned). The playhead goes to
    // the start of the sequence's playback range.
    void Initialize(ULevelSequence* InSequence, UObject* InPlaybackContext);
    UObject* GetPlaybackContext() const override { return PlaybackContext; }
    ULevelSequence* GetSequence() const { return Sequence; }
    void SetPlaybackSettings(const FMovieSceneSequencePlaybackSettings& Settings) { PlaybackSettings = Settings; }
    const FMovieSceneSequencePlaybackSettings& GetPlaybackSettings() const { return PlaybackSettings; }
    // Stored for the game, as its actor hands them over.
    void SetCameraSettings(const FLevelSequenceCameraSettings& Settings) { CameraSettings = Settings; }
    const FLevelSequenceCameraSettings& GetCameraSettings() const { return CameraSettings; }

    // While playing, advances the playhead by the seconds times the play rate (backwards when reversed) and
    // evaluates the span played: swept tracks get all of it, other sections the new time and, once more at its
    // start, each section whose start the advance passed (from the first update after a move, the old time counts
    // as passed too). Reaching the end of the range loops while loops remain; otherwise the playhead stops there,
    // is evaluated, and the player pauses (bPauseAtEnd) or stops, then raises OnFinished. Does nothing unless playing.
    void Update(float DeltaSeconds);
    // A jump: moves the playhead and evaluates only the new time.
    void JumpToFrame(FFrameTime Time);

    // Starts playing forwards from the playhead; a playhead at or past the end starts again from the start.
    void Play();
    // Starts playing backwards; a playhead at or before the start starts again from the end.
    void PlayReverse();
    // Plays with that many further loops (-1: for ever).
    void PlayLooping(int32 NumLoops = -1);
    // Keeps the playhead and stops advancing; raises OnPause.
    void Pause();
    // The playhead goes back to the start (the end when reversed); what the playback saved is restored, the
    // spawnables it owns are destroyed, and OnStop is raised.
    void Stop();
    // Stop, keeping the playhead where it stands.
    void StopAtCurrentTime();
    // Jumps to the end and stops there.
    void GoToEndAndStop();
    // Moves the playhead as the parameters say.
    void SetPlaybackPosition(const FMovieSceneSequencePlaybackParams& Params);
    // Moves the playhead without evaluating anything.
    void SetPlaybackPosition(FFrameTime Time);
    // Puts back everything saved so far.
    void RestorePreAnimatedState();

    bool IsPlaying() const { return Status == EMovieScenePlayerStatus::Playing; }
    bool IsPaused() const { return Status == EMovieScenePlayerStatus::Paused; }
    bool IsReversed() const { return bReversePlayback; }
    EMovieScenePlayerStatus GetPlaybackStatus() const override { return Status; }

    TMulticastDelegate<void()> OnPlay;
    TMulticastDelegate<void()> OnPlayReverse;
    TMulticastDelegate<void()> OnPause;
    TMulticastDelegate<void()> OnStop;
    // Raised once per play, when the playhead reaches the end of the range, after OnStop or the pause there (a
    // handler may stop, replay or destroy the player's actor).
    TMulticastDelegate<void()> OnFinished;
    // The camera a camera-cut track cut to (null when the cut goes back to the player's own view), and whether it cut.
    TMulticastDelegate<void(UCameraComponent*, bool)> OnCameraCut;
    // After every evaluation: the player, the new time and the time before it (frames of the player).
    TMulticastDelegate<void(const ULevelSequencePlayer&, FFrameTime, FFrameTime)> OnSequenceUpdated;

    // The end of the playback range in frames of this player; none without a movie scene.
    std::optional<FFrameTime> GetEndTime() const;
    FFrameTime GetStartTime() const;
    FFrameTime GetCurrentTime() const { return CurrentTime; }
    FQualifiedFrameTime GetQualifiedCurrentTime() const { return FQualifiedFrameTime(CurrentTime, FrameRate); }
    FQualifiedFrameTime GetDuration() const;
    FFrameRate GetFrameRate() const { return FrameRate; }
    void SetFrameRate(FFrameRate Rate) { FrameRate = Rate; }
    float GetPlayRate() const { return PlaybackSettings.PlayRate; }
    void SetPlayRate(float Rate) { PlaybackSettings.PlayRate = Rate; }
    // Seconds from the start of the sequence (0 with a rate that has no frames).
    double GetCurrentTimeSeconds() const { return FrameRate.AsSeconds(CurrentTime); }

    std::vector<UObject*> FindBoundObjects(const FGuid& BindingID, FMovieSceneSequenceID SequenceID) override;
    using IMovieScenePlayer::FindBoundObjects;
    // Resolves every binding afresh at the next question (the binding overrides or a game resolver changed).
    void InvalidateCachedBindings() { BoundObjectCache.clear(); }
    FMovieScenePreAnimatedState& GetPreAnimatedState() override { return PreAnimatedState; }
    // The player's own register, or the game's (see SetSpawnRegister).
    FMovieSceneSpawnRegister& GetSpawnRegister() override;
    // A game register used in place of the player's own (not owned; null: the player's own).
    void SetSpawnRegister(FMovieSceneSpawnRegister* Register) { CustomSpawnRegister = Register; }
    // No event contexts by default.
    std::vector<UObject*> GetEventContexts() const override { return {}; }
    // Makes the camera actor the view target of the first local player controller (a blend over the seconds, 0: a
    // cut) and raises OnCameraCut; the view target before the first cut is put back when the player stops.
    void UpdateCameraCut(AActor* CameraActor, float BlendSeconds);
    // The movie scene of that sequence of the hierarchy; null when the player has none of that id.
    const UMovieScene* FindMovieScene(FMovieSceneSequenceID SequenceID) const;
    // The sequences played inside the root (nested ones after their parents), as the last evaluation or the
    // initialisation found them. A sequence inside itself is left out, with a warning.
    const std::vector<FMovieSceneSubSequenceData>& GetSubSequenceInstances() const { return SubSequenceInstances; }
    // Null for the root's id and for ids the player does not play.
    const FMovieSceneSubSequenceData* FindSubSequenceInstance(FMovieSceneSequenceID SequenceID) const;
    // Work to run after the evaluation under way (or at once when none is); restore actions queue theirs here.
    void QueueLatentAction(std::function<void()> Action);

protected:
    // After every evaluation, before OnSequenceUpdated: a derived player's own per-update work (frames of the player).
    virtual void OnEvaluated(FFrameTime Current, FFrameTime Previous) {}
    // When a stop takes effect, before what the playback changed is put back and before OnStop.
    virtual void OnStopped() {}

private:
    using FSectionOfTrack = std::pair<const UMovieSceneTrack*, const UMovieSceneSection*>;
    // Evaluates the span from Previous to Current (player frames); Method says how it was reached.
    void EvaluateBetween(const FFrameTime& Previous, const FFrameTime& Current, EUpdatePositionMethod Method);
    // Stops: tears every active section down, restores what was saved and cleans the spawnables up.
    void StopInternal(const FFrameTime& TimeToResetTo);
    void TearDownAll(bool bSilent);
    struct FActiveSection;
    // bRestore: put back what the section saved (when its completion mode restores).
    void TearDownSection(const FMovieSceneEvaluationKey& Key, FActiveSection& Active, bool bSilent, bool bRestore);
    void BeginPlayback();
    // False when it plays that way already.
    bool StartPlaying(bool bReverse);
    void RunLatentActions();
    bool EvaluateConditionFor(const UObject& Owner, const class UMovieSceneCondition& Condition, const FMovieSceneObjectBindingID& Binding);
    // The playhead in ticks of the movie scene (its tick resolution over this player's frame rate).
    FFrameTime ToTicks(const FFrameTime& Time, const UMovieScene& Scene) const;
    // A scene time in ticks as frames of this player.
    FFrameTime FromTicks(FFrameNumber Ticks, const UMovieScene& Scene) const;
    std::optional<FFrameTime> FindMarkedFrame(const FString& Label) const;
    void RebuildSubSequenceInstances();

    ULevelSequence* Sequence = nullptr;
    UObject* PlaybackContext = nullptr;
    FMovieSceneSequencePlaybackSettings PlaybackSettings;
    FLevelSequenceCameraSettings CameraSettings;
    // The time (player frames) the last evaluation stood at; none after a move that evaluated nothing.
    std::optional<FFrameTime> LastEvaluatedTime;
    EMovieScenePlayerStatus Status = EMovieScenePlayerStatus::Stopped;
    bool bReversePlayback = false;
    // Loops played of this play.
    int32 CurrentLoop = 0;
    FFrameTime CurrentTime;
    FFrameRate FrameRate = FFrameRate(30, 1);

    // The sections evaluated by the last evaluation, with their templates.
    struct FActiveSection
    {
        const UMovieSceneTrack* Track = nullptr;
        const UMovieSceneSection* Section = nullptr;
        FMovieSceneEvaluationOperand Operand;
        std::unique_ptr<FMovieSceneEvalTemplate> Template;
    };
    std::map<FMovieSceneEvaluationKey, FActiveSection> ActiveSections;
    std::vector<FMovieSceneSubSequenceData> SubSequenceInstances;
    FMovieScenePersistentDataStore PersistentData;
    FMovieScenePreAnimatedState PreAnimatedState;
    std::unique_ptr<FMovieSceneSpawnRegister> DefaultSpawnRegister;
    FMovieSceneSpawnRegister* CustomSpawnRegister = nullptr;
    std::map<FMovieSceneObjectBindingID, std::vector<TWeakObjectPtr<UObject>>> BoundObjectCache;
    // Answers of conditions for this play, by the track or section asking.
    std::map<std::pair<FMovieSceneSequenceID, const UObject*>, bool> ConditionResults;
    std::vector<std::function<void()>> LatentActions;
    bool bEvaluating = false;
    // What the view looked through before this playback's first cut.
    std::optional<TWeakObjectPtr<AActor>> ViewTargetBeforeCuts;
};

// What a sequence actor hands its sequence when the actor overrides the instance data: the actor whose transform
// the sequence plays relative to (none: the world's origin).
class UDefaultLevelSequenceInstanceData : public UObject
{
    QS_CLASS(UDefaultLevelSequenceInstanceData, UObject)
public:
    TWeakObjectPtr<AActor> TransformOriginActor;
    // Used when there is no origin actor.
    FTransform TransformOrigin;
};

// An actor that plays a level sequence, with the bindings the game gives it in place of the sequence's own. Each
// frame it advances its player by the world's (dilated) frame time, not while the world is paused unless the actor
// ticks while paused. Its player (the sub-object "AnimationPlayer") is of the class a derived actor registers for
// that sub-object (AActor::SetDefaultSubobjectClass), so that game actors get their own players.
class ALevelSequenceActor : public AActor
{
    QS_CLASS(ALevelSequenceActor, AActor)
public:
    ALevelSequenceActor();
    void Tick(float DeltaSeconds) override;

    static inline const FName SequencePlayerName = FName("AnimationPlayer");

    ULevelSequence* GetSequence() const { return LevelSequenceAsset; }
    // The player evaluates it in this actor's world, with the actor's playback settings.
    void SetSequence(ULevelSequence* InSequence);
    ULevelSequencePlayer* GetSequencePlayer() const { return SequencePlayer; }
    // Puts a new player of the class (owned by this actor) in place of the current one, with the actor's playback
    // and camera settings and its sequence; the old player is stopped when it plays and discarded. Null (and
    // nothing changed) for a class that is not a sequence player.
    ULevelSequencePlayer* ReplaceSequencePlayer(TSubclassOf<ULevelSequencePlayer> PlayerClass);

    // Binds the actors to the binding. Without bAllowBindingsFromAsset they replace what the sequence itself
    // would bind; with it they are added to it.
    void SetBinding(const FMovieSceneObjectBindingID& Binding, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset = false);
    void ResetBinding(const FMovieSceneObjectBindingID& Binding);
    void ResetBindings();
    // Binds the actors to every binding of the movie scene's binding group of the tag, as SetBinding does; a tag
    // without a group (or a sequence without a movie scene) binds nothing.
    void SetBindingByTag(FName BindingTag, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset = false);
    // Adds the actor to the bindings of the tag's group (keeping what they were bound to).
    void AddBindingByTag(FName BindingTag, AActor* Actor, bool bReplaceExisting = false);
    // The first binding of the tag's group; an invalid id when the tag has none.
    FMovieSceneObjectBindingID FindNamedBinding(FName BindingTag) const;

    // The instance data the actor hands its sequence while bOverrideInstanceData is set (by default a
    // UDefaultLevelSequenceInstanceData of its own).
    UObject* GetInstanceData() const { return DefaultInstanceData; }
    bool bOverrideInstanceData = false;
    // Where the sequence's space lies in the world: the origin actor's transform (or the instance data's origin)
    // while the instance data is overridden and a default one; otherwise the identity.
    FTransform GetSequenceTransformOrigin() const;

    struct FBindingOverride
    {
        std::vector<TWeakObjectPtr<AActor>> Actors;
        // The actors replace the sequence's own binding.
        bool bOverridesDefault = true;
    };
    // Null when the binding is not overridden.
    const FBindingOverride* FindBindingOverride(const FMovieSceneObjectBindingID& Binding) const;
    const std::map<FMovieSceneObjectBindingID, FBindingOverride>& GetBindingOverrides() const { return BindingOverrides; }

    ULevelSequence* LevelSequenceAsset = nullptr;
    ULevelSequencePlayer* SequencePlayer = nullptr;
    // Handed to the player when the sequence is set.
    FMovieSceneSequencePlaybackSettings PlaybackSettings;
    FLevelSequenceCameraSettings CameraSettings;
    UObject* DefaultInstanceData = nullptr;

private:
    std::map<FMovieSceneObjectBindingID, FBindingOverride> BindingOverrides;
};
