// The quest condition on a shown special choice following the dialogues' choice nodes: the one shown when it starts
// watching, those the playing dialogue reveals later, and those of dialogues that start playing afterwards.
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionSpecialChoiceShownType.h"

#include <gtest/gtest.h>

namespace
{
class UShownTestSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UShownTestSpecialChoice, USpecialDialogueChoice)
public:
    EChoiceAvailability Availability = EChoiceAvailability::Unlocked;
    EChoiceAvailability GetAvailability(UObject*) const override { return Availability; }
};
} // namespace

QS_IMPLEMENT_CLASS(UShownTestSpecialChoice, "QuillstoneTests")

namespace
{
class SpecialChoiceShownConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        ASSERT_NE(Cinematics, nullptr);
        Condition = NewObject<UQuestConditionSpecialChoiceShownType>(World());
        Condition->ChoiceType = UShownTestSpecialChoice::StaticClass();
        Condition->OnEvaluationRequested = TDelegate<void()>::CreateLambda([this] { ++Evaluations; });
    }
    // A choice node of one line carrying the special choice with the availability.
    UCinematicNode_Choice* Reveal(EChoiceAvailability Availability)
    {
        auto* Node = NewObject<UCinematicNode_Choice>(World());
        FCinematicChoiceLine Line;
        Line.Guid = FGuid(0, 0, 0, 1);
        auto* Special = NewObject<UShownTestSpecialChoice>(Node);
        Special->Availability = Availability;
        Line.SpecialChoice = Special;
        Node->Choices.push_back(Line);
        return Node;
    }
    UCinematicDialogue* Dialogue() { return NewObject<UCinematicDialogue>(World()); }
    UCinematicSubsystem* Cinematics = nullptr;
    UQuestConditionSpecialChoiceShownType* Condition = nullptr;
    int32 Evaluations = 0;
};
} // namespace

TEST_F(SpecialChoiceShownConditionTest, ThePlayingDialoguesChoiceNodesMeetItOnceAnUnlockedLineOfTheKindIsRevealed)
{
    UCinematicDialogue* Playing = Dialogue();
    Cinematics->ActiveDialogue = Playing;
    Playing->ActiveNode = Reveal(EChoiceAvailability::Locked);
    Condition->Start(World());
    EXPECT_FALSE(Condition->IsFulfilled()) << "the shown node's line is locked";

    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Hidden));
    EXPECT_FALSE(Condition->IsFulfilled());
    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_TRUE(Condition->IsFulfilled());
    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_EQ(Evaluations, 1) << "met once, reported once";
    Condition->Stop();
}

TEST_F(SpecialChoiceShownConditionTest, ANodeShownAtTheStartAndDialoguesThatStartLaterAreFollowedUntilItStops)
{
    UCinematicDialogue* Playing = Dialogue();
    Cinematics->ActiveDialogue = Playing;
    Playing->ActiveNode = Reveal(EChoiceAvailability::Unlocked);
    Condition->Start(World());
    EXPECT_TRUE(Condition->IsFulfilled()) << "the node shown when it starts watching";
    Condition->Stop();

    auto* Later = NewObject<UQuestConditionSpecialChoiceShownType>(World());
    Later->ChoiceType = UShownTestSpecialChoice::StaticClass();
    Cinematics->ActiveDialogue = nullptr;
    Later->Start(World());
    UCinematicDialogue* Next = Dialogue();
    Cinematics->OnPlaybackStarted.Broadcast(Next, false);
    Later->Stop();
    Next->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_FALSE(Later->IsFulfilled()) << "stopped: no longer followed";
    Later->Start(World());
    Cinematics->OnPlaybackStarted.Broadcast(Next, false);
    Next->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_TRUE(Later->IsFulfilled()) << "a dialogue that started playing later";
    Later->Stop();
}
