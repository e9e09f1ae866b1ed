#pragma once
// The quest journal of the quest runtime: the quests the player knows and their objectives. Declared with
// the events that the game's framework listens to; the journal itself lives with the quest runtime.
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Object/Object.h"

class UQuest;
struct FObjective;

class UJournal : public UObject
{
    QS_CLASS(UJournal, UObject)
public:
    // Script events; listeners add themselves by object and function name.
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestAdded;
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestUpdated;
    TScriptMulticastDelegate<void(UQuest* Quest, const FObjective& Objective, bool bSilent)> OnQuestObjectiveUpdated;
    TScriptMulticastDelegate<void(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent)> OnQuestTracked;
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestEnded;

    // The opened instance of a quest asset; none until the journal holds quests.
    UQuest* FindQuestInstanceUsingAsset(const UQuest* Asset) const { return nullptr; }
    // The quest tracked in the User slot; none until the journal holds quests.
    UQuest* GetTrackedQuest() const { return nullptr; }
    // False until the journal holds quests.
    bool TrackQuest(UQuest* Quest) { return false; }
    // Run by the quest system's tick whenever the countdown is down to 0; nothing to check until quests are held.
    void ValidateTrackedQuests() {}
    int32 ValidationCountdown = 0;
};
