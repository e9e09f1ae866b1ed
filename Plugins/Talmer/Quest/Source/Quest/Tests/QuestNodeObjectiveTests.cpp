// The objective nodes as they are made: their pins and defaults.
#include "Nodes/QuestNodeAddObjective.h"
#include "Nodes/QuestNodeFinishObjective.h"
#include "Nodes/QuestNodeReactivateObjective.h"

#include <gtest/gtest.h>

TEST(QuestObjectiveNodes, EveryObjectiveNodeHasTheOneInputInAndTheOneOutputOutAndNamesNoObjective)
{
    UQuestNodeObjectiveBase* const Nodes[] = {NewObject<UQuestNodeAddObjective>(), NewObject<UQuestNodeFinishObjective>(),
                                              NewObject<UQuestNodeReactivateObjective>()};
    for (const UQuestNodeObjectiveBase* Node : Nodes)
    {
        SCOPED_TRACE(Node->GetClass()->GetName());
        EXPECT_EQ(Node->Inputs, (std::vector<FNodePin>{FName("In")}));
        EXPECT_EQ(Node->Outputs, (std::vector<FNodePin>{FName("Out")}));
        EXPECT_EQ(Node->Objective.Quest, nullptr);
        EXPECT_TRUE(Node->Objective.Text.IsEmpty());
        EXPECT_FALSE(Node->Objective.Guid.IsValid());
        EXPECT_TRUE(Node->bShowNotification);
    }
}
