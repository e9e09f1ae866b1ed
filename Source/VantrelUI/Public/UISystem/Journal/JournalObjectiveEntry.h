#pragma once
// One objective of the journal's objective list: the entry object a list view shows, holding the quest's objective
// record as it stood when the list was filled.
#include "Object/Object.h"
#include "QuestObjective.h"

class UJournalObjectiveEntry : public UObject
{
    QS_CLASS(UJournalObjectiveEntry, UObject)
public:
    FObjective Objective;
};
