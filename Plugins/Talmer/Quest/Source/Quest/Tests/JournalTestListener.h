/*
 * Turns a journal's events into lines of text, so that a test can compare what was told, and in
 * what order, with a list of strings. Listen subscribes the handlers, and each handler appends one
 * line to the shared Log, ending in " silent" when the event was flagged so. Because they share
 * one list, the order of the lines is the order of the broadcasts. Tests call Listen before they
 * act and Take after each step, so a step is compared with its own lines only.
 */
#pragma once
// A listener that records every journal event as a line, for the tests of the journal and its nodes.
#include "Journal.h"
#include "Quest.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <utility>

// Records every journal event as a line.
class UTestJournalListener : public UObject
{
    QS_CLASS(UTestJournalListener, UObject)
public:
    void Listen(UJournal& Journal)
    {
        using FQuestEvent = TScriptDelegate<void(UQuest*, bool)>;
        Journal.OnQuestAdded.AddUnique(FQuestEvent::Create(this, FName("Added"), &UTestJournalListener::Added));
        Journal.OnQuestUpdated.AddUnique(FQuestEvent::Create(this, FName("Updated"), &UTestJournalListener::Updated));
        Journal.OnQuestEnded.AddUnique(FQuestEvent::Create(this, FName("Ended"), &UTestJournalListener::Ended));
        Journal.OnQuestObjectiveUpdated.AddUnique(
            TScriptDelegate<void(UQuest*, const FObjective&, bool)>::Create(this, FName("Objective"), &UTestJournalListener::Objective));
        Journal.OnQuestTracked.AddUnique(TScriptDelegate<void(UQuest*, const FGuid&, bool)>::Create(this, FName("Tracked"), &UTestJournalListener::Tracked));
        // The lambda holds a bare this, so the listener must live as long as the journal
        // broadcasts. Call Listen once per journal, as each call adds another lambda.
        Journal.OnJournalChanged.AddLambda([this](bool bSilent) { Log.push_back(bSilent ? "changed silent" : "changed"); });
    }
    void Added(UQuest* Quest, bool bSilent) { Log.push_back("added " + Describe(Quest, bSilent)); }
    void Updated(UQuest* Quest, bool bSilent) { Log.push_back("updated " + Describe(Quest, bSilent)); }
    void Ended(UQuest* Quest, bool bSilent) { Log.push_back("ended " + Describe(Quest, bSilent)); }
    void Objective(UQuest* Quest, const FObjective& Objective, bool bSilent)
    {
        Log.push_back("objective " + Objective.Text.ToString() + " " + StaticEnum<EObjectiveState>()->GetNameStringByValue(int64(Objective.State)) +
                      (bSilent ? " silent" : ""));
    }
    void Tracked(UQuest* Quest, const FGuid& Objective, bool bSilent)
    {
        // An empty slot gives "tracked none -", and an id the quest does not have gives "-" as the
        // objective. A quest passed here must be an instance, since its asset is read for the
        // name.
        const FObjective* Found = Quest ? Quest->FindObjective(Objective) : nullptr;
        Log.push_back("tracked " + (Quest ? Quest->QuestAssetPtr->GetName() : FString("none")) + " " + (Found ? Found->Text.ToString() : FString("-")) +
                      (bSilent ? " silent" : ""));
    }
    // Uses the asset's name, as tests know the asset and not the instance. A null quest gives "?
    // EQS_Init".
    static FString Describe(UQuest* Quest, bool bSilent)
    {
        return (Quest && Quest->QuestAssetPtr ? Quest->QuestAssetPtr->GetName() : FString("?")) + " " +
               StaticEnum<EQuestState>()->GetNameStringByValue(int64(Quest ? Quest->State : EQuestState::EQS_Init)) + (bSilent ? " silent" : "");
    }
    // Returns the lines so far and leaves Log empty.
    std::vector<FString> Take() { return std::exchange(Log, {}); }

    std::vector<FString> Log;
};
