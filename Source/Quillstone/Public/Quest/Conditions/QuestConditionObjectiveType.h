#pragma once
// Whether a quest is in a state and, optionally, one of its objectives in one of the listed states, as the journal
// holds them.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "Nodes/QuestNodeObjectiveBase.h"
#include "Quest.h"
#include "QuestObjective.h"

#include <vector>

class UJournal;

class UQuestConditionObjectiveType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionObjectiveType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The test below against the quest system's journal; false without one.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The opened quests are asked first, then the finished ones; in each, the first instance of the objective's
    // quest decides (its state differs: no; no objective states listed: yes; its objective in a listed state: yes),
    // an instance without the objective or with it in another state lets the search go on. False for no quest.
    bool IsObjectiveConditionMet(const UJournal& Journal) const;

    FSingleObjectiveRow Objective;
    EQuestState QuestState = EQuestState::EQS_Active;
    std::vector<EObjectiveState> ObjectiveStates;
};

// Wakes the node when the journal changed and the test holds.
class UQuestConditionObjectiveType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionObjectiveType_Controller, UQuestNodeController)
public:
    ~UQuestConditionObjectiveType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnJournalChanged(bool bSilent);

private:
    TWeakObjectPtr<UJournal> BoundJournal;
    FDelegateHandle JournalHandle;
};
