/*
 * Answers whether a quest in the journal is in a wanted state and, when objective states are
 * listed, whether one chosen objective is in any of them. The opened quests are asked first. The
 * finished quests are asked whenever those give no yes, so a no from the opened ones does not
 * settle the answer.
 */
#include "Quest/Conditions/QuestConditionObjectiveType.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <optional>

QS_IMPLEMENT_CLASS(UQuestConditionObjectiveType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Objective);
    QS_PROPERTY(C, QuestState);
    QS_PROPERTY(C, ObjectiveStates);
})

namespace
{
// The answer of the first instance of Asset in the map that decides; none when none does.
std::optional<bool> Decide(const FQuestMap& Quests, const UQuest& Asset, const UQuestConditionObjectiveType& Condition)
{
    for (const auto& [Key, Instance] : Quests.GetEntries())
    {
        if (!Instance || Instance->QuestAssetPtr != &Asset)
        {
            continue;
        }
        // A state mismatch ends the search with a no, and later instances of the same asset are
        // not looked at.
        if (Instance->State != Condition.QuestState)
        {
            return false;
        }
        if (Condition.ObjectiveStates.empty())
        {
            return true;
        }
        const auto Found = std::find_if(Instance->Objectives.begin(), Instance->Objectives.end(),
                                        [&](const FObjective& Objective) { return Objective.Id == Condition.Objective.Guid; });
        // An objective that is absent or in an unlisted state leaves this instance undecided, and
        // the loop moves on to the next.
        if (Found != Instance->Objectives.end() &&
            std::find(Condition.ObjectiveStates.begin(), Condition.ObjectiveStates.end(), Found->State) != Condition.ObjectiveStates.end())
        {
            return true;
        }
    }
    return std::nullopt;
}
} // namespace

bool UQuestConditionObjectiveType::IsObjectiveConditionMet(const UJournal& Journal) const
{
    const UQuest* Asset = Objective.Quest;
    if (!Asset || !Asset->Id.IsValid())
    {
        return false;
    }
    if (Decide(Journal.OpenedQuests, *Asset, *this).value_or(false))
    {
        return true;
    }
    return Decide(Journal.FinishedQuests, *Asset, *this).value_or(false);
}
