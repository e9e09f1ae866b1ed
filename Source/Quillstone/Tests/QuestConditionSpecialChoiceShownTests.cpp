// The quest condition on a shown special choice, whose controller follows the dialogues' choice nodes: the one shown
// when the wait starts, those the playing dialogue reveals later, and those of dialogues that start playing afterwards.
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionSpecialChoiceShownType.h"
#include "QuestConditionTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// The wait looks for this class of special choice. Its availability is a plain field, so a test
// decides whether a line is locked, hidden or unlocked without any game state.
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
class SpecialChoiceShownConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        FQuestConditionTest::SetUp();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        // Stops the set-up here if the subsystem is missing, as the tests dereference this pointer
        // at once.
        ASSERT_NE(Cinematics, nullptr);
    }
    // A waiting condition's controller, started.
    UQuestConditionSpecialChoiceShownType_Controller* Watch()
    {
        auto* Condition = NewObject<UQuestConditionSpecialChoiceShownType>(Node);
        Condition->ChoiceType = UShownTestSpecialChoice::StaticClass();
        // The base is named explicitly because this Watch hides the inherited template of the same
        // name.
        return FQuestConditionTest::Watch<UQuestConditionSpecialChoiceShownType_Controller>(Condition);
    }
    // A choice node of one line carrying the special choice with the availability.
    UCinematicNode_Choice* Reveal(EChoiceAvailability Availability)
    {
        // This local hides the fixture's Node, which Watch uses as the outer of its condition.
        auto* Node = NewObject<UCinematicNode_Choice>(World());
        FCinematicChoiceLine Line;
        Line.Guid = FGuid(0, 0, 0, 1);
        auto* Special = NewObject<UShownTestSpecialChoice>(Node);
        Special->Availability = Availability;
        Line.SpecialChoice = Special;
        // The line is copied into the list, so it has to be complete before this point.
        Node->Choices.push_back(Line);
        return Node;
    }
    UCinematicDialogue* Dialogue() { return NewObject<UCinematicDialogue>(World()); }
    UCinematicSubsystem* Cinematics = nullptr;
};
} // namespace

// Locked and hidden lines leave the controller waiting, whether the node was already on screen or
// is announced later; the first unlocked one latches it.
TEST_F(SpecialChoiceShownConditionTest, ThePlayingDialoguesChoiceNodesMeetItOnceAnUnlockedLineOfTheKindIsRevealed)
{
    UCinematicDialogue* Playing = Dialogue();
    Cinematics->ActiveDialogue = Playing;
    // The dialogue and its node are put in place before Watch, since the controller looks at what
    // is already showing when it starts.
    Playing->ActiveNode = Reveal(EChoiceAvailability::Locked);
    auto* Controller = Watch();
    EXPECT_FALSE(Controller->IsLatched()) << "the shown node's line is locked";

    // Only the delegate carries the new node; ActiveNode still points to the locked one, so the
    // controller must judge the node it is handed.
    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Hidden));
    EXPECT_FALSE(Controller->IsLatched());
    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_TRUE(Controller->IsLatched());
    // A second matching node after the latch must not wake the quest again.
    Playing->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_EQ(Wakes().size(), 1u) << "met once, reported once";
    Controller->Stop(Context);
}

// Covers the two other ways in, a node already showing at the start and a dialogue that begins
// playing during the wait, and checks that Stop cuts off both the subsystem's and the dialogue's
// events until the next Start.
TEST_F(SpecialChoiceShownConditionTest, ANodeShownAtTheStartAndDialoguesThatStartLaterAreFollowedUntilItStops)
{
    UCinematicDialogue* Playing = Dialogue();
    Cinematics->ActiveDialogue = Playing;
    Playing->ActiveNode = Reveal(EChoiceAvailability::Unlocked);
    auto* First = Watch();
    EXPECT_TRUE(First->IsLatched()) << "the node shown when the wait starts";
    First->Stop(Context);

    // With no active dialogue the second controller finds nothing at its start and depends on the
    // playback event alone.
    Cinematics->ActiveDialogue = nullptr;
    auto* Later = Watch();
    UCinematicDialogue* Next = Dialogue();
    // Makes the controller follow Next before it is stopped. Without this the check after Stop
    // would prove little, as no binding to Next would exist to be removed.
    Cinematics->OnPlaybackStarted.Broadcast(Next, false);
    Later->Stop(Context);
    Next->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_FALSE(Later->IsLatched()) << "stopped: no longer followed";
    Later->Start(Context);
    // Announced again after the restart: ActiveDialogue is still null, so the controller can learn
    // of Next only through this event.
    Cinematics->OnPlaybackStarted.Broadcast(Next, false);
    Next->OnChoiceNodeStarted.Broadcast(Reveal(EChoiceAvailability::Unlocked));
    EXPECT_TRUE(Later->IsLatched()) << "a dialogue that started playing later";
    Later->Stop(Context);
}
