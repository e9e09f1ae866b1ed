#pragma once
// The nodes that change one objective of a quest in the journal (add, update, finish, reactivate): one input "In"
// and one output "Out". Only their kinds are made.
#include "Core/Guid.h"
#include "Core/Text.h"
#include "QuestNode.h"

class UQuest;

// Names one objective of one quest.
struct FSingleObjectiveRow
{
    QS_STRUCT(FSingleObjectiveRow)
    UQuest* Quest = nullptr;
    FText Text;
    // The objective's Id.
    FGuid Guid;
};

class UQuestNodeObjectiveBase : public UQuestNode
{
    QS_CLASS(UQuestNodeObjectiveBase, UQuestNode)
public:
    UQuestNodeObjectiveBase();

    FSingleObjectiveRow Objective;
    // The player is told of the change.
    bool bShowNotification = true;
};
