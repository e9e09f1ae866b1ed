// The board's tuning of a float property by name and the stub's tag removal before it is initialised.
#include "AIAgentFixture.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A board class with tuning values of two types.
class UTunedTestBoard : public UOstraAIBoard
{
    QS_CLASS(UTunedTestBoard, UOstraAIBoard)
public:
    float Courage = 1.0f;
    int32 Patience = 2;
};
QS_IMPLEMENT_CLASS(UTunedTestBoard, "OstraAITests", [](auto& C) {
    QS_PROPERTY(C, Courage);
    QS_PROPERTY(C, Patience);
})

TEST_F(AIAgentTest, OnlyAFloatPropertyOfTheBoardIsWrittenByName)
{
    auto* Board = NewObject<UTunedTestBoard>(World());
    Board->SetFloatPropertyByName(FName("Courage"), 3.5f);
    EXPECT_EQ(Board->Courage, 3.5f);
    Lines.clear();
    Board->SetFloatPropertyByName(FName("Patience"), 7.0f);
    EXPECT_EQ(Board->Patience, 2) << "an integer is not written as a float";
    Board->SetFloatPropertyByName(FName("Missing"), 7.0f);
    EXPECT_THAT(Lines, testing::ElementsAre(testing::HasSubstr("Patience"), testing::HasSubstr("Missing")));
}

// An agent given a board before it is initialised, as its own initialisation does while it runs.
class UBoardFirstTestStub : public UAgentTestStub
{
    QS_CLASS(UBoardFirstTestStub, UAgentTestStub)
public:
    void GiveBoard(UOstraAIBoard* Board) { AIBoard = Board; }
};
QS_IMPLEMENT_CLASS(UBoardFirstTestStub, "OstraAITests")

TEST_F(AIAgentTest, RemovingATagFromAStubThatIsNotInitialisedLeavesItsBoard)
{
    auto* Stub = NewObject<UBoardFirstTestStub>(World());
    auto* Board = NewObject<UOstraAIBoard>(Stub);
    Stub->GiveBoard(Board);
    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
    ASSERT_FALSE(Stub->IsReady());
    Stub->RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat, true));
}
