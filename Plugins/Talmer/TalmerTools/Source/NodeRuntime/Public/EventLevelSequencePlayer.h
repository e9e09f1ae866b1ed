#pragma once
// The player of the sequences graph nodes play with node event tracks. Events reach it through execution tokens
// and restore actions; after each evaluation it processes them in order:
//   broadcast OnNodeEvent (when the record says so)
//   "In [Name]"  -> Name joins ReachedInputNames
//   "Out [Name]" of a repeater section -> Pause: pause, Loop: jump to the label's start and play (either ends the
//                pass); other types: nothing
// The owners of the player (dialogue and quest nodes) read ReachedInputNames and let a paused player go on.
#include "Cinematics/LevelSequence.h"

#include <map>
#include <set>
#include <vector>

class AEventLevelSequenceActor;
class UNodeEventSectionBase;

// One fired node event.
struct FNodeEventRecord
{
    FName Name;
    // The section that fired it.
    TWeakObjectPtr<const UNodeEventSectionBase> Section;
    bool bBroadcast = false;
};

class UEventLevelSequencePlayer : public ULevelSequencePlayer
{
    QS_CLASS(UEventLevelSequencePlayer, ULevelSequencePlayer)
public:
    TMulticastDelegate<void(const FNodeEventRecord&)> OnNodeEvent;
    // Label name -> the frames (display rate) of the repeater section of that name.
    std::map<FName, TRange<FFrameNumber>> LabelFrames;
    std::set<FName> ReachedInputNames;
    std::vector<FNodeEventRecord> PendingEvents;

    // Spawns an event sequence actor playing the sequence and answers its player (OutActor: the actor), with the
    // labels of the sequence's node event tracks; null without a sequence or while the world is torn down.
    static UEventLevelSequencePlayer* CreateEventLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* LevelSequence,
                                                                     const FMovieSceneSequencePlaybackSettings& Settings,
                                                                     AEventLevelSequenceActor*& OutActor);

    // Queues the record for the processing after the evaluation under way (at once when none is).
    void QueueEvent(FName Name, const UNodeEventSectionBase* Section, bool bBroadcast);
    void ProcessPendingEvents();

    // The text of an event name that decides what it means: everything before the character that precedes its
    // first "[" ("In [Door]" -> "In"); empty when the name starts with "[" (a trigger key's event).
    static FString GetKeptText(const FString& EventName);

private:
    bool bProcessingQueued = false;
};
