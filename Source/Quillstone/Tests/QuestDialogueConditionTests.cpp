// The dialogue and cinematic conditions over the real cinematic subsystem, whose notifications the tests raise, with
// the quest runtime's double recording the wake-ups.
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Log.h"
#include "Quest/Conditions/QuestConditionCharacterFinishedDialoguesType.h"
#include "Quest/Conditions/QuestConditionCinematicType.h"
#include "Quest/Conditions/QuestConditionDialogueChoiceSelectedType.h"
#include "Quest/Conditions/QuestConditionDialoguePlaybackStartedType.h"
#include "QuestConditionTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QuestDialogueConditionTest : public FQuestConditionTest
{
protected:
    // The base makes the world first, as the cinematic subsystem is taken from it. The fatal
    // assertion stops a test from going on with a null pointer.
    void SetUp() override
    {
        FQuestConditionTest::SetUp();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        ASSERT_NE(Cinematics, nullptr);
    }
    // Makes a dialogue that carries nothing but its playback mode. None is played: the tests put
    // it into the subsystem's fields or raise the notifications with it by hand.
    UCinematicDialogue* DialogueIn(EDialoguePlaybackMode Mode)
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        return Dialogue;
    }

    UCinematicSubsystem* Cinematics = nullptr;
};
} // namespace

TEST_F(QuestDialogueConditionTest, TheCinematicStatesReadTheFiltersKindOfDialogue)
{
    using enum ECinematicConditionType;
    using enum ECinematicConditionFilter;
    const struct
    {
        ECinematicConditionType Kind;
        ECinematicConditionFilter Filter;
        bool bCinematicRuns, bGameplayRuns;
        // The state is read from which kind of dialogue is active, not from a gameplay dialogue's
        // own mode: the third case holds under the CinematicGameplay filter although the dialogue
        // has mode Gameplay. The latch in the next test is stricter and does look at the mode.
        bool bHolds;
    } Cases[] = {{InCinematic, CinematicGameplay, true, false, false}, {InCinematic, Cinematic, true, false, true},
                 {InCinematic, CinematicGameplay, false, true, true},  {OutOfCinematic, Cinematic, false, true, true},
                 {OutOfCinematic, CinematicGameplay, false, true, false}};
    for (const auto& Case : Cases)
    {
        auto* Condition = NewObject<UQuestConditionCinematicType>(Node);
        Condition->PauseUntil = Case.Kind;
        Condition->CinematicType = Case.Filter;
        // Both the cinematic and the gameplay list are set afresh in each pass, so a dialogue from
        // the previous case cannot decide the next one.
        Cinematics->ActiveDialogue = Case.bCinematicRuns ? DialogueIn(EDialoguePlaybackMode::Cinematic) : nullptr;
        Cinematics->ActiveGameplayDialogues.clear();
        if (Case.bGameplayRuns)
        {
            Cinematics->ActiveGameplayDialogues.emplace_back(DialogueIn(EDialoguePlaybackMode::Gameplay));
        }
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << int(Case.Kind) << " filter " << int(Case.Filter) << " cinematic " << Case.bCinematicRuns;
    }
    Cinematics->ActiveDialogue = nullptr;
    Cinematics->ActiveGameplayDialogues.clear();
}

TEST_F(QuestDialogueConditionTest, ACinematicGameplayFilterLatchesOnlyOnItsModeAndAnotherGameplayDialogueClearsTheLatch)
{
    auto* Condition = NewObject<UQuestConditionCinematicType>(Node);
    Condition->PauseUntil = ECinematicConditionType::CinematicBegins;
    Condition->CinematicType = ECinematicConditionFilter::CinematicGameplay;
    // Starting the controller is what binds it to the notifications. From here on the broadcasts
    // below reach it.
    auto* Controller = Watch<UQuestConditionCinematicType_Controller>(Condition);
    Cinematics->OnDialogueStarted.Broadcast();
    Cinematics->OnGameplayDialogueStarted.Broadcast(DialogueIn(EDialoguePlaybackMode::Gameplay));
    EXPECT_FALSE(Controller->IsLatched()) << "neither a cinematic nor a Gameplay-mode dialogue";
    Cinematics->OnGameplayDialogueStarted.Broadcast(DialogueIn(EDialoguePlaybackMode::CinematicGameplay));
    EXPECT_TRUE(Controller->IsLatched());
    // One wake-up with code -1, raised by the third broadcast. The first two, a cinematic start
    // and a Gameplay-mode start, raised none.
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Cinematics->OnGameplayDialogueStarted.Broadcast(DialogueIn(EDialoguePlaybackMode::Gameplay));
    EXPECT_FALSE(Controller->IsLatched()) << "a gameplay dialogue of another mode clears it";
    Controller->Stop(Context);
    // The latch was already clear before Stop, so a controller that was still bound would show
    // itself by latching on this matching start.
    Cinematics->OnGameplayDialogueStarted.Broadcast(DialogueIn(EDialoguePlaybackMode::CinematicGameplay));
    EXPECT_FALSE(Controller->IsLatched()) << "unbound at Stop";

    // The plain filter latches on a cinematic dialogue's end.
    auto* Ends = NewObject<UQuestConditionCinematicType>(Node);
    Ends->PauseUntil = ECinematicConditionType::CinematicEnds;
    auto* EndsController = Watch<UQuestConditionCinematicType_Controller>(Ends);
    Cinematics->OnDialogueStarted.Broadcast();
    EXPECT_FALSE(EndsController->IsLatched());
    // The start above is not the awaited moment for CinematicEnds; this finish is.
    Cinematics->OnDialogueFinished.Broadcast(DialogueIn(EDialoguePlaybackMode::Cinematic), false);
    EXPECT_TRUE(EndsController->IsLatched());
    EndsController->Stop(Context);
}

TEST_F(QuestDialogueConditionTest, PlaybackStartedMatchesTheAssetsPathAndOnlyStartsAfterTheWaitBegan)
{
    auto* Asset = NewObject<UCinematicDialogue>(World(), nullptr, FName("DLG_Awaited"));
    // Playback runs on an instance that points back to its asset through TemplateAsset. The
    // condition has to compare that template's path, because the instance itself is a different
    // object.
    const auto InstanceOf = [&](UCinematicDialogue* Template) {
        auto* Instance = NewObject<UCinematicDialogue>(World());
        Instance->TemplateAsset = Template;
        return Instance;
    };
    auto* Condition = NewObject<UQuestConditionDialoguePlaybackStartedType>(Node);
    // By path only: the soft reference holds no object.
    Condition->WaitForDialogue = TSoftObjectPtr<UCinematicDialogue>(FSoftObjectPath(FSoftObjectPath(Asset).ToString()));
    // Raised before the controller exists. Evaluating would be wrong if such a start were
    // remembered, since the wait is for a start that comes after it.
    Cinematics->OnPlaybackStarted.Broadcast(InstanceOf(Asset), false);
    auto* Controller = Watch<UQuestConditionDialoguePlaybackStartedType_Controller>(Condition);
    EXPECT_FALSE(Controller->IsLatched()) << "started before the wait";
    Cinematics->OnPlaybackStarted.Broadcast(InstanceOf(NewObject<UCinematicDialogue>(World(), nullptr, FName("DLG_Other"))), false);
    EXPECT_FALSE(Controller->IsLatched());
    Cinematics->OnGameplayDialogueStarted.Broadcast(InstanceOf(Asset));
    EXPECT_TRUE(Controller->IsLatched()) << "a gameplay dialogue's start counts as well";
    Cinematics->OnPlaybackStarted.Broadcast(InstanceOf(Asset), false);
    // Two matching starts arrived, one gameplay and one plain, but the node is woken once because
    // the first one had already latched the controller.
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_FALSE(Controller->IsLatched()) << "Stop clears the latch";

    // The same condition is reused with its reference emptied, which is possible because the first
    // controller has been stopped.
    Condition->WaitForDialogue.Reset();
    auto* Empty = Watch<UQuestConditionDialoguePlaybackStartedType_Controller>(Condition);
    Cinematics->OnPlaybackStarted.Broadcast(InstanceOf(Asset), false);
    EXPECT_FALSE(Empty->IsLatched()) << "an empty reference never matches";
    Empty->Stop(Context);
}

TEST_F(QuestDialogueConditionTest, AChoiceSelectedLatchesOnceWhileTheNodeWaits)
{
    auto* Condition = NewObject<UQuestConditionDialogueChoiceSelectedType>(Node);
    auto* Controller = Watch<UQuestConditionDialogueChoiceSelectedType_Controller>(Condition);
    // Two choices with different arguments are raised. The first latches whatever the choice was,
    // and the second finds the latch set and adds no further wake-up.
    Cinematics->OnChoiceSelected.Broadcast(FGuid(), 0, false);
    Cinematics->OnChoiceSelected.Broadcast(FGuid(), 1, true);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
}

TEST_F(QuestDialogueConditionTest, FinishedDialoguesTestsTheCharacterAndLatchesWhenADialogueEndsWithItFree)
{
    auto* Character = World()->SpawnActor<ACinematicCharacter>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Character;
    auto* Condition = NewObject<UQuestConditionCharacterFinishedDialoguesType>(Node);
    Condition->ActorRef = FActorReference{Static};
    EXPECT_TRUE(Condition->EvaluateCondition()) << "in no dialogue when the wait starts";
    auto* Controller = Watch<UQuestConditionCharacterFinishedDialoguesType_Controller>(Condition);
    // The finished dialogue has nothing to do with the character. The end of a gameplay dialogue
    // makes the controller test the character again, and it latches because the character is in no
    // dialogue.
    Cinematics->OnGameplayDialogueFinished.Broadcast(DialogueIn(EDialoguePlaybackMode::Gameplay));
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);

    // This reference resolves, but to a plain actor. The condition needs a cinematic character, so
    // it reports the miss once and does not hold.
    auto* Prop = NewObject<UStaticActorReference>(World());
    Prop->Actor = World()->SpawnActor<AActor>();
    Condition->ActorRef = FActorReference{Prop};
    FLogCapture Capture;
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_EQ(Capture.Count("Cinematic Character not found!"), 1);
}
