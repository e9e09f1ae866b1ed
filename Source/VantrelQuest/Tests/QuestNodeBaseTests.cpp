// The intermediate node bases that name NPCs and community entries: their pins, the NPC reference they make, and
// what they answer the community service with.
#include "ActorStubDoubles.h"
#include "CommunitySystemInterface.h"
#include "EngineTestFixture.h"
#include "QuestNodeIntermediateBases.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// The overrides are empty because the test looks only at what construction leaves on the node, not
// at how it reacts to NPCs.
class UTestNPCNode : public UQuestNodeNPCBase
{
    QS_CLASS(UTestNPCNode, UQuestNodeNPCBase)
public:
    void OnTargetResolved(AActor*) override {}
    void OnNPCFound(int32, AQuillstoneCharacterBase*) override {}
    void OnNPCLost(int32) override {}
    void ApplyToNPC(int32, UOstraAIStub*) override {}
};

class UTestAINode : public UQuestNodeAIBase
{
    QS_CLASS(UTestAINode, UQuestNodeAIBase)
};

class UTestSpawnNode : public UQuestNodeSpawnBase
{
    QS_CLASS(UTestSpawnNode, UQuestNodeSpawnBase)
};

// No fields are needed: the tests read only the row names, but the table must have a row struct
// set before rows are added.
struct FTestCommunityRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FTestCommunityRow, FTableRowBase)
};

using QuestNodeBaseTest = FEngineTest;
} // namespace

QS_IMPLEMENT_CLASS(UTestNPCNode, "VantrelQuestTests")
QS_IMPLEMENT_CLASS(UTestAINode, "VantrelQuestTests")
QS_IMPLEMENT_CLASS(UTestSpawnNode, "VantrelQuestTests")
QS_IMPLEMENT_STRUCT(FTestCommunityRow, "VantrelQuestTests")

TEST_F(QuestNodeBaseTest, AnNPCNodeOwnsItsOwnStubReferenceAndStartsWithoutWatching)
{
    auto* First = NewObject<UTestNPCNode>(World());
    auto* Second = NewObject<UTestNPCNode>(World());
    // An assertion that stops the test, since the lines below dereference the reference.
    ASSERT_NE(First->NPCReference, nullptr);
    EXPECT_EQ(First->NPCReference->GetName(), "NPCRef");
    // With the node as outer, two nodes can each hold an object named "NPCRef" without a clash.
    EXPECT_EQ(First->NPCReference->GetOuter(), First);
    EXPECT_NE(First->NPCReference, Second->NPCReference) << "each node its own reference";
    EXPECT_FALSE(First->NPCReference->IsValid());
    EXPECT_EQ(First->NPCWatcher, nullptr);
    EXPECT_TRUE(First->DrivenStubIds.empty());
}

TEST_F(QuestNodeBaseTest, AIAndSpawnNodesAnswerTheCommunityServiceWithTheWorldsSystemTheirTableAndNoFilter)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FTestCommunityRow::StaticStruct());
    Table->AddRow(FName("Guards"), FTestCommunityRow());
    Table->AddRow(FName("Merchants"), FTestCommunityRow());
    auto* AI = NewObject<UTestAINode>(World());
    auto* Spawn = NewObject<UTestSpawnNode>(World());
    for (UQuestNode* Node : {static_cast<UQuestNode*>(AI), static_cast<UQuestNode*>(Spawn)})
    {
        // The size is asserted first so that reading Inputs[0] cannot run past the end.
        ASSERT_EQ(Node->Inputs.size(), 1u);
        EXPECT_EQ(Node->Inputs[0].Name, FName("In"));
    }
    // Without a table both questions still have an answer: a null definition and an empty list of
    // names.
    EXPECT_EQ(AI->GetCommunityDefinition(), nullptr);
    EXPECT_TRUE(Spawn->GetEntryNameOptions().empty());
    AI->Definition = Spawn->Definition = Table;
    auto* Stub = NewObject<UTestActorStub>(World());
    // Asked through the interface, so both node types are checked by the same calls that a holder
    // of the context would make.
    for (const ICommunityResolveContext* Owner : {static_cast<ICommunityResolveContext*>(AI), static_cast<ICommunityResolveContext*>(Spawn)})
    {
        EXPECT_EQ(Owner->GetCommunityDefinition(), Table);
        EXPECT_EQ(Owner->GetCommunitySystem(), World()->GetSubsystem<UCommunitySystemInterface>());
        // Having no filter does not mean null: the owner must hand out a filter object, and that
        // object must accept a plain stub.
        ASSERT_NE(Owner->GetStubFilter(), nullptr);
        EXPECT_TRUE(Owner->GetStubFilter()->Accepts(*Stub));
    }
    EXPECT_EQ(AI->GetResolveOwner(), AI);
    // Vector equality also compares order, so the names must come back as the rows were added.
    EXPECT_EQ(Spawn->GetEntryNameOptions(), (std::vector<FName>{FName("Guards"), FName("Merchants")}));

    // Outside a world there is no community system to answer with.
    auto* Loose = NewObject<UTestAINode>(GetTransientPackage());
    EXPECT_EQ(Loose->GetCommunitySystem(), nullptr);
}
