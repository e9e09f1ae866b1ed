// The board's tuning of its properties by name, the stub's tag removal before it is initialised, and the release of
// its logic tree at its teardown.
#include "AIAgentFixture.h"
#include "Content/AssetManager.h"
#include "OstraGenericTree.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A board class with tuning values of four types.
class UTunedTestBoard : public UOstraAIBoard
{
    QS_CLASS(UTunedTestBoard, UOstraAIBoard)
public:
    float Courage = 1.0f;
    int32 Patience = 2;
    FVector Spot;
    UOstraAIStub* Favourite = nullptr;
};
QS_IMPLEMENT_CLASS(UTunedTestBoard, "OstraAITests", [](auto& C) {
    QS_PROPERTY(C, Courage);
    QS_PROPERTY(C, Patience);
    QS_PROPERTY(C, Spot);
    QS_PROPERTY(C, Favourite);
})

TEST_F(AIAgentTest, OnlyAPropertyOfTheMatchingTypeIsWrittenByName)
{
    auto* Board = NewObject<UTunedTestBoard>(World());
    UAgentTestStub* Stub = MakeStub(7);
    Board->SetFloatPropertyByName(FName("Courage"), 3.5f);
    Board->SetIntPropertyByName(FName("Patience"), 9);
    Board->SetVectorPropertyByName(FName("Spot"), FVector(1.0, 2.0, 3.0));
    Board->SetObjectPropertyByName(FName("Favourite"), Stub);
    EXPECT_EQ(Board->Courage, 3.5f);
    EXPECT_EQ(Board->Patience, 9);
    EXPECT_EQ(Board->Spot, FVector(1.0, 2.0, 3.0));
    EXPECT_EQ(Board->Favourite, Stub);

    // Starts the log afresh, so the lines matched below come from the five refused writes and not
    // from the four accepted ones.
    Lines.clear();
    Board->SetFloatPropertyByName(FName("Patience"), 7.0f);
    Board->SetIntPropertyByName(FName("Courage"), 7);
    Board->SetVectorPropertyByName(FName("Missing"), FVector());
    // A board is an object, but not of the property's class UOstraAIStub, so the value's class is
    // checked and not just the kind of property. The next call is refused for another reason: Spot
    // is a vector, not an object reference.
    Board->SetObjectPropertyByName(FName("Favourite"), Board);
    Board->SetObjectPropertyByName(FName("Spot"), Stub);
    EXPECT_EQ(Board->Courage, 3.5f);
    EXPECT_EQ(Board->Patience, 9) << "an integer is not written as a float";
    EXPECT_EQ(Board->Spot, FVector(1.0, 2.0, 3.0));
    EXPECT_EQ(Board->Favourite, Stub) << "a board is no agent";
    // ElementsAre wants exactly these five lines in call order, so a refusal logs once and names
    // the property, even a name the board does not have.
    EXPECT_THAT(Lines, testing::ElementsAre(testing::HasSubstr("Patience"), testing::HasSubstr("Courage"), testing::HasSubstr("Missing"),
                                            testing::HasSubstr("Favourite"), testing::HasSubstr("Spot")));
    // Null is a valid value for the stub property: it clears the favourite set above.
    Board->SetObjectPropertyByName(FName("Favourite"), nullptr);
    EXPECT_EQ(Board->Favourite, nullptr);
}

// An agent given a board before it is initialised, as its own initialisation does while it runs.
class UBoardFirstTestStub : public UAgentTestStub
{
    QS_CLASS(UBoardFirstTestStub, UAgentTestStub)
public:
    // Writes the board pointer directly, so the agent has a board while IsReady still answers
    // false.
    void GiveBoard(UOstraAIBoard* Board) { AIBoard = Board; }
};
QS_IMPLEMENT_CLASS(UBoardFirstTestStub, "OstraAITests")

TEST_F(AIAgentTest, RemovingATagFromAStubThatIsNotInitialisedLeavesItsBoard)
{
    auto* Stub = NewObject<UBoardFirstTestStub>(World());
    auto* Board = NewObject<UOstraAIBoard>(Stub);
    Stub->GiveBoard(Board);
    // The tag is added through the board, because the agent's own tag call is what is being
    // tested.
    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
    ASSERT_FALSE(Stub->IsReady());
    Stub->RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat, true));
}

// A logic tree that counts the clean-ups run on it.
class UCleanUpCountingTree : public UOstraGenericTree
{
    QS_CLASS(UCleanUpCountingTree, UOstraGenericTree)
public:
    // Counts without calling the base clean-up.
    void CleanUp() override { ++CleanUps; }
    int32 CleanUps = 0;
};
QS_IMPLEMENT_CLASS(UCleanUpCountingTree, "OstraAITests")

TEST_F(AIAgentTest, TheTeardownCleansTheLogicTreeOnlyWhileItsReferenceResolvesAndCancelsItsLoadsInEveryCase)
{
    enum class EKept
    {
        TheTree,
        NothingAnyMore,
        AnotherObject,
    };
    uint32 Id = 3;
    // The rounds share the world and the definition, so each makes its own tree and stub. Id
    // starts at 3 and grows by two before use, which gives agents 5, 7 and 9.
    for (const EKept Kept : {EKept::TheTree, EKept::NothingAnyMore, EKept::AnotherObject})
    {
        SCOPED_TRACE(int(Kept));
        auto* Tree = NewObject<UCleanUpCountingTree>(World());
        // Must be set before RegisterStub, which initialises the agent and takes the tree from its
        // definition.
        Definition->LogicTreeGeneric = Tree;
        UAgentTestStub* Stub = MakeStub(Id += 2);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        ASSERT_TRUE(Stub->IsReady());
        EXPECT_EQ(Stub->KeptLogicTree.Get(), Tree);
        EXPECT_EQ(Stub->LogicTreeReference, FSoftObjectPath(Tree));
        // The test adds this load itself so that the teardown has one to cancel. The local handle
        // keeps it readable after the agent's list is emptied.
        const auto Load = UAssetManager::GetStreamableManager().RequestAsyncLoad(Stub->LogicTreeReference);
        Stub->LogicTreeLoadHandles.push_back(Load);
        if (Kept == EKept::NothingAnyMore)
        {
            // The asset went away: the weak reference no longer resolves (the memory stays until the frame ends).
            Tree->MarkAsGarbage();
        }
        else if (Kept == EKept::AnotherObject)
        {
            // The weak reference still resolves, but to a definition and not to a logic tree, so
            // the teardown may not run a clean-up through it.
            Stub->KeptLogicTree = Definition;
        }

        AI()->UnregisterStub(Stub, false);
        EXPECT_EQ(Tree->CleanUps, Kept == EKept::TheTree ? 1 : 0);
        EXPECT_TRUE(Load->WasCanceled());
        EXPECT_FALSE(Stub->KeptLogicTree.IsValid());
        EXPECT_TRUE(Stub->LogicTreeReference.IsNull());
        EXPECT_TRUE(Stub->LogicTreeLoadHandles.empty());
    }
}
