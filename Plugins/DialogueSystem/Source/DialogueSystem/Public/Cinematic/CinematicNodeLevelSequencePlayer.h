#pragma once
// The player of a line node's sequence: it finds the line sub-sections of the node's sequence, reports each line's
// start once as playback crosses it (one per update, in order, also after a jump over several lines), and jumps to
// a line, the next line or the end. Spawned actors of its sequence are lit on the dialogue light channel, and with
// the custom spawn register an actor survives the switch to the next node's sequence when both bindings share a
// persistent key.
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "Core/Delegate.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class ADialogueMovieSet;
class UCinematicNode;
class UMovieSceneSubSection;
struct FAkVoicePlaybackRecord;

// The spawnables of different node sequences that stand for one actor share a persistent key (filled by the
// authoring tools into the dialogue's cached data).
struct FPersistentSpawnableData
{
    QS_STRUCT(FPersistentSpawnableData)
    std::set<FGuid> SpawnableGuids;
};
struct FPersistentSpawnablesCache
{
    QS_STRUCT(FPersistentSpawnablesCache)
    std::map<uint32, FPersistentSpawnableData> SpawnableDataByPersistentKey;
    // The first key whose spawnables hold the binding; 0 (no key) when none does.
    uint32 FindPersistentKey(const FGuid& BindingGuid) const;
};

class UCinematicNodeLevelSequencePlayer : public UDialogueLevelSequencePlayer
{
    QS_CLASS(UCinematicNodeLevelSequencePlayer, UDialogueLevelSequencePlayer)
public:
    UCinematicNodeLevelSequencePlayer();
    ~UCinematicNodeLevelSequencePlayer() override;
    // Playback crossed a line's start: its sub-section, and the previous line's (null for the first line).
    TMulticastDelegate<void(UMovieSceneSubSection* Section, UMovieSceneSubSection* PreviousSection)> OnLineMarkerReached;

    TWeakObjectPtr<class ACinematicNodeLevelSequenceActor> Actor;
    // The dialogue's stage when the player was made: the only context of the sequence's events.
    TWeakObjectPtr<ADialogueMovieSet> PlaybackRoot;
    TWeakObjectPtr<UCinematicNode> Node;
    // The sequence's playback end, frames of the player.
    int32 EndFrame = 0;
    // Each line sub-section's start (frames of the player) and the section, in line order (response nodes only).
    std::vector<int32> LineStartFrames;
    std::vector<TWeakObjectPtr<UMovieSceneSubSection>> LineSections;
    int32 CurrentLineIndex = 0;
    int32 NextLineMarkerIndex = 0;
    // Every sub-section with a sub-sequence, by start.
    std::vector<TWeakObjectPtr<UMovieSceneSubSection>> DialogueSubSections;
    // The voice lines its Ak voice sections play (added and removed by their template).
    std::vector<std::shared_ptr<FAkVoicePlaybackRecord>> VoicePlaybackRecords;
    FDelegateHandle DialogueFinishedHandle;

    void InitializePlayer() override { InitializeForNode(); }
    // Finds the node's line sub-sections and binds to the dialogue's end.
    void InitializeForNode();
    void ReleasePlayerResources() override;
    // Flags every voice line it plays as skipped (or stopped: the same flag).
    void MarkVoicePlaybackSkipped();
    // A jump: the music of a Cutscene moves on by the jumped time, then the playhead jumps.
    void JumpToFrame(int32 Frame);
    // Nothing for an index outside the lines.
    void JumpToLine(int32 Index);
    // Response nodes only: the first line after the current time, else the end.
    void SkipToNextLine();
    void SkipToEnd();

    std::vector<UObject*> GetEventContexts() const override;
    // The engine's resolution; a spawned binding's actors are then lit on the dialogue light channel.
    std::vector<UObject*> FindBoundObjects(const FGuid& BindingID, FMovieSceneSequenceID SequenceID) override;
    using ULevelSequencePlayer::FindBoundObjects;

    // A spawned actor held across one frame for the next node sequence of its persistent key.
    struct FKeptSpawnable
    {
        uint32 PersistentKey = 0;
        TWeakObjectPtr<UObject> SpawnedObject;
        uint64 Frame = 0;
    };
    // Shared by every node player of the program.
    static std::vector<FKeptSpawnable> KeptSpawnables;

protected:
    void OnEvaluated(FFrameTime Current, FFrameTime Previous) override;

private:
    void ReportLineStarts(FFrameTime Current);
    void OnDialogueFinished();
    std::unique_ptr<FMovieSceneSpawnRegister> NodeSpawnRegister;
};

// The actor of a line node's sequence: its player is a node player.
class ACinematicNodeLevelSequenceActor : public ALevelSequenceActor
{
    QS_CLASS(ACinematicNodeLevelSequenceActor, ALevelSequenceActor)
};
