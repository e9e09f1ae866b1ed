// The observer nodes as they are made: their pins and their limits.
#include "Nodes/FlowNode_ComponentObserver.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UTestActorRegisteredNode : public UFlowNode_ComponentObserver
{
    QS_CLASS(UTestActorRegisteredNode, UFlowNode_ComponentObserver)
};
} // namespace

QS_IMPLEMENT_CLASS(UTestActorRegisteredNode, "FlowTests")

TEST(FlowObserverNodes, AnObserverIsStartedAndStoppedByItsInputsAndSucceedsOnceByDefault)
{
    const auto* Node = NewObject<UTestActorRegisteredNode>();
    EXPECT_EQ(Node->GetInputNames(), (std::vector<FName>{"Start", "Stop"}));
    EXPECT_EQ(Node->GetOutputNames(), (std::vector<FName>{"Success", "Completed", "Stopped"}));
    EXPECT_EQ(Node->SuccessLimit, 1);
    EXPECT_EQ(Node->SuccessCount, 0);
    EXPECT_EQ(Node->IdentityMatchType, EFlowTagContainerMatchType::HasAnyExact);
    EXPECT_EQ(NewObject<UFlowNode>()->GetInputNames(), std::vector<FName>{"In"}) << "a plain node has the default pins";
    EXPECT_EQ(NewObject<UFlowNode>()->GetOutputNames(), std::vector<FName>{"Out"});
}
