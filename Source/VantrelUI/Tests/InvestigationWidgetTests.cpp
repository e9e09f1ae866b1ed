// The investigation overlay's buttons follow the dialogues of the combined cinematic-and-gameplay mode only.
#include "EngineTestFixture.h"
#include "UISystem/Widgets/InvestigationWidgetBase.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
class InvestigationScreen : public FEngineTest
{
protected:
    // Outer decides what the screen can reach: with the world it finds the cinematic subsystem,
    // with the transient package it finds none. Both buttons are in the tree, named after the
    // members that Shown reads, before Initialize is called.
    UInvestigationWidgetBase* Make(UObject* Outer)
    {
        auto* Screen = NewObject<UInvestigationWidgetBase>(Outer);
        Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
        auto* Root = Screen->WidgetTree->ConstructWidget<UOverlay>();
        Screen->WidgetTree->RootWidget = Root;
        Root->AddChild(Screen->WidgetTree->ConstructWidget<UQSButtonBase>(UQSButtonBase::StaticClass(), "SkipButton"));
        Root->AddChild(Screen->WidgetTree->ConstructWidget<UQSButtonBase>(UQSButtonBase::StaticClass(), "ExitButton"));
        Screen->Initialize();
        return Screen;
    }
    // The dialogue is never played. The tests only list it as active or pass it to a broadcast, so
    // its mode is all that is set.
    UCinematicDialogue* Dialogue(EDialoguePlaybackMode Mode)
    {
        auto* Made = NewObject<UCinematicDialogue>(World());
        Made->PlaybackMode = Mode;
        return Made;
    }
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    // "skip" while the skip button shows (the exit hidden), "exit" for the other way round.
    static FString Shown(const UInvestigationWidgetBase* Screen)
    {
        // Both buttons are read because each state is a pair. Two visible buttons, or one that is
        // collapsed instead of hidden, give "mixed" and fail either comparison.
        const ESlateVisibility Skip = Screen->SkipButton->GetVisibility(), Exit = Screen->ExitButton->GetVisibility();
        if (Skip == ESlateVisibility::Visible && Exit == ESlateVisibility::Hidden)
        {
            return "skip";
        }
        return Exit == ESlateVisibility::Visible && Skip == ESlateVisibility::Hidden ? "exit" : "mixed";
    }
};

TEST_F(InvestigationScreen, OpenedDuringACombinedDialogueItShowsSkipUntilTheDialogueEnds)
{
    UCinematicDialogue* Investigation = Dialogue(EDialoguePlaybackMode::CinematicGameplay);
    // The dialogue is listed before the screen opens and no start is broadcast, so the screen must
    // look up running dialogues itself on activation.
    Cinematics()->ActiveGameplayDialogues.emplace_back(Investigation);
    UInvestigationWidgetBase* Screen = Make(World());
    Screen->ActivateWidget();
    EXPECT_EQ(Shown(Screen), "skip");
    EXPECT_EQ(Screen->FindInvestigationDialogue(), Investigation);

    for (EDialoguePlaybackMode Other : {EDialoguePlaybackMode::Gameplay, EDialoguePlaybackMode::Cinematic})
    {
        Cinematics()->OnGameplayDialogueFinished.Broadcast(Dialogue(Other));
        EXPECT_EQ(Shown(Screen), "skip") << int(Other);
    }
    // The list is emptied before the broadcast, so no combined dialogue is left for a listener
    // that looks again.
    Cinematics()->ActiveGameplayDialogues.clear();
    Cinematics()->OnGameplayDialogueFinished.Broadcast(Investigation);
    EXPECT_EQ(Shown(Screen), "exit");
    for (EDialoguePlaybackMode Other : {EDialoguePlaybackMode::Gameplay, EDialoguePlaybackMode::Cinematic})
    {
        Cinematics()->OnGameplayDialogueStarted.Broadcast(Dialogue(Other));
        EXPECT_EQ(Shown(Screen), "exit") << int(Other);
    }
    // The active list is still empty here, so the broadcast alone must bring the skip button back.
    Cinematics()->OnGameplayDialogueStarted.Broadcast(Investigation);
    EXPECT_EQ(Shown(Screen), "skip");

    // Closed, it follows the dialogues no more.
    Screen->DeactivateWidget();
    // An open screen would switch to "exit" on this broadcast, as it did above; staying on "skip"
    // shows that the listener is gone.
    Cinematics()->OnGameplayDialogueFinished.Broadcast(Investigation);
    EXPECT_EQ(Shown(Screen), "skip");
    Screen->SkipCurrentDialogueLine(); // no dialogue runs: nothing happens
}

TEST_F(InvestigationScreen, WithoutACinematicServiceTheExitButtonShows)
{
    // A combined dialogue does run in the world, so "exit" below comes from the screen having no
    // way to the subsystem, not from a lack of dialogues.
    Cinematics()->ActiveGameplayDialogues.emplace_back(Dialogue(EDialoguePlaybackMode::CinematicGameplay));
    UInvestigationWidgetBase* Screen = Make(GetTransientPackage());
    Screen->ActivateWidget();
    EXPECT_EQ(Shown(Screen), "exit");
    EXPECT_EQ(Screen->FindInvestigationDialogue(), nullptr);
}
} // namespace
