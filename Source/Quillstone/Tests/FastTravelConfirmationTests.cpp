// Fast travel with confirmation: the dialog's answer, the travel under a loading screen and the action's end.
#include "EngineTestFixture.h"
#include "FastTravel/AsyncAction_FastTravelWithConfirmation.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "GameFrameworkDoubles.h"
#include "LoadingScreenWaiter.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Dialogs/DialogDescriptor.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "TestFrontendFixture.h"

#include <gmock/gmock.h>

// The dialog the front end shows; the test answers through it.
class UFastTravelTestDialog : public UQSDialogBase
{
    QS_CLASS(UFastTravelTestDialog, UQSDialogBase)
};
QS_IMPLEMENT_CLASS(UFastTravelTestDialog, "QuillstoneTests")

namespace
{
// The one pin that SetUp gives a travel result. Any other number, such as the 7 used below, has no
// entry and cannot be travelled to.
constexpr uint64 Harbour = 41;

class FastTravelConfirmationTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles have to be in place before the base fixture brings up the world and its
        // subsystems. Installed later, the world would already hold another fast travel system and
        // the cast in FastTravel() would give null.
        InstallGameFrameworkDoubles({}, {UTestFastTravelSystem::StaticClass()}, {UFastTravelSystem::StaticClass()});
        FEngineTest::SetUp();
        ChangeDefaults<UVantrelUISettings>()->DefaultDialogWidget = TSoftClassPtr<UQSActivatableWidget>(UFastTravelTestDialog::StaticClass());
        // The front end is installed for the first player controller, so it needs the world that
        // the base SetUp made.
        Frontend = FTestFrontendFixture::Install(*World()->GetFirstPlayerController());
        FastTravel()->TravelResults[Harbour] = EFastTravelResult::FastTravel;
    }
    void TearDown() override
    {
        // This undoes SetUp in reverse: the world and the subsystems made from the doubles go
        // first, then the doubles are uninstalled.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestFastTravelSystem* FastTravel() const { return Cast<UTestFastTravelSystem>(World()->GetSubsystem<UFastTravelSystem>()); }
    // A started action whose reports go to Heard.
    UAsyncAction_FastTravelWithConfirmation* Start(uint64 Pin)
    {
        auto* Action = UAsyncAction_FastTravelWithConfirmation::FastTravelWithConfirmation(World(), FMappinInstanceId{Pin}, FText::FromString("Travel"),
                                                                                          FText::FromString("Travel to the harbour?"));
        // Both handlers are bound before Activate because activation can finish the action on the
        // spot. Without a front end, "cancelled" is reported before Start returns, and a handler
        // bound afterwards would miss it.
        Action->OnCancelled.AddLambda([this] { Heard.push_back("cancelled"); });
        Action->OnFastTravelExecuted.AddLambda([this](EFastTravelResult Result) {
            // Results are recorded by enumerator name, so one list holds cancellations and travel
            // results in the order they arrive, and comparing the whole list also catches a report
            // raised twice.
            Heard.push_back(StaticEnum<EFastTravelResult>()->GetNameStringByValue(int64(Result)));
        });
        Action->Activate();
        return Action;
    }
    // The dialog the last start shows, answering as the player.
    void Answer(EDialogResult Result)
    {
        UQSDialogBase* Dialog = FTestFrontendFixture::GetOpenDialog(*Frontend);
        // A failed ASSERT leaves only this helper. The calling test carries on and then fails on
        // its own expectations.
        ASSERT_NE(Dialog, nullptr);
        Dialog->CloseWithResult(Result);
    }
    std::vector<FString> Heard;
    UUIFrontend* Frontend = nullptr;
};
} // namespace

TEST_F(FastTravelConfirmationTest, DecliningOrNoDialogRaisesOnlyOnCancelledAndLetsTheActionGo)
{
    ASSERT_NE(FastTravel(), nullptr);
    UAsyncAction_FastTravelWithConfirmation* Action = Start(Harbour);
    // The game instance's reference keeps the action alive while the dialog is open, since nothing
    // else here owns it. Each way of ending must drop that reference, or finished actions would
    // pile up.
    EXPECT_TRUE(GameInstance()->IsReferencedObject(Action));
    EXPECT_EQ(Action->Descriptor->Header.ToString(), "Travel");
    EXPECT_EQ(Action->Descriptor->Body.ToString(), "Travel to the harbour?");
    EXPECT_EQ(Action->Descriptor->ButtonActions, (std::vector<EDialogResult>{EDialogResult::Confirmed, EDialogResult::Cancelled}));
    EXPECT_EQ(Action->Descriptor->ActionNameOverrides.at(EDialogResult::Confirmed).ToString(), "Confirm");
    EXPECT_EQ(Action->Descriptor->ActionNameOverrides.at(EDialogResult::Cancelled).ToString(), "Cancel");
    Answer(EDialogResult::Cancelled);
    EXPECT_EQ(Heard, std::vector<FString>{"cancelled"});
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));
    EXPECT_TRUE(FastTravel()->Travels.empty());

    Heard.clear();
    // With no active front end there is nowhere to show a dialog, so no Answer follows and the
    // action has to end by itself inside Start.
    GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = nullptr;
    Action = Start(Harbour);
    EXPECT_EQ(Heard, std::vector<FString>{"cancelled"}) << "without a front end nobody can confirm";
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));
}

TEST_F(FastTravelConfirmationTest, EveryAnswerButConfirmedCancelsOnceAlsoWhenNoDialogCanBeShown)
{
    for (EDialogResult Result : {EDialogResult::TimedClose, EDialogResult::Declined, EDialogResult::Unknown})
    {
        // The list is emptied on each pass so that the exact comparison means one report per
        // answer. Each Start opens a new dialog, as the last one was closed by its answer.
        Heard.clear();
        Start(Harbour);
        Answer(Result);
        EXPECT_EQ(Heard, std::vector<FString>{"cancelled"}) << int32(Result);
    }
    // No dialog class: the front end answers Unknown at once.
    ChangeDefaults<UVantrelUISettings>()->DefaultDialogWidget = TSoftClassPtr<UQSActivatableWidget>();
    Heard.clear();
    UAsyncAction_FastTravelWithConfirmation* Action = Start(Harbour);
    // No Answer is called here: the report must already be there when Start returns.
    EXPECT_EQ(Heard, std::vector<FString>{"cancelled"});
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));
    EXPECT_TRUE(FastTravel()->Travels.empty());
}

TEST_F(FastTravelConfirmationTest, APinThatCannotBeTravelledToFailsAtOnce)
{
    UAsyncAction_FastTravelWithConfirmation* Action = Start(7);
    Answer(EDialogResult::Confirmed);
    // The failure is expected right after the answer, with no frame ticked in between, and the
    // flag checked below shows that the world was never asked to block on loading for it.
    EXPECT_EQ(Heard, std::vector<FString>{"Failure"});
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));
    EXPECT_FALSE(World()->bRequestedBlockOnAsyncLoading);
}

TEST_F(FastTravelConfirmationTest, ConfirmingTravelsOnceUnderTheLoadingScreenAndPostLoadEndsTheBlock)
{
    UAsyncAction_FastTravelWithConfirmation* Action = Start(Harbour);
    Answer(EDialogResult::Confirmed);
    // A confirmed travel waits for the loading screen, so its result arrives only after some
    // frames. The limit of 600 turns a travel that never happens into a failed ASSERT and not an
    // endless loop.
    for (int32 Frame = 0; Frame < 600 && Heard.empty(); ++Frame)
    {
        Loop.Tick();
    }
    ASSERT_EQ(Heard, std::vector<FString>{"FastTravel"});
    EXPECT_EQ(FastTravel()->Travels, std::vector<uint64>{Harbour});
    EXPECT_TRUE(World()->bRequestedBlockOnAsyncLoading);
    EXPECT_TRUE(FWorldPartitionStreaming::IsFullGarbageCollectionRequested(World()));
    EXPECT_TRUE(GameInstance()->IsReferencedObject(Action)) << "it follows the loading screen";

    // The state changes are handed to the action directly, so the test need not play out a whole
    // loading screen. Hold must leave the block in place, and only PostLoad lifts it and releases
    // the action.
    Action->OnLoadingScreenStateChanged(ELoadingScreenState::Hold);
    EXPECT_TRUE(World()->bRequestedBlockOnAsyncLoading);
    Action->OnLoadingScreenStateChanged(ELoadingScreenState::PostLoad);
    EXPECT_FALSE(World()->bRequestedBlockOnAsyncLoading);
    EXPECT_TRUE(FWorldPartitionStreaming::IsFullGarbageCollectionRequested(World())) << "the engine consumes that one";
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));
    EXPECT_EQ(Heard, std::vector<FString>{"FastTravel"});
}

TEST_F(FastTravelConfirmationTest, ATravelRequestsItsOwnScreenAndHoldsItUpButNeverStartsOneAsAProvider)
{
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    // Any screen still up from start-up has to finish first. Its state changes would otherwise end
    // up in Seen and break the exact sequence compared at the end.
    ASSERT_TRUE(WaitOutLoadingScreen(Loop));
    Loading->RemoveMainMenuLoadingScreenBlock();
    std::vector<ELoadingScreenState> Seen;
    // The lambda holds a reference to the local Seen, so the handle is kept and the listener
    // removed at the end of the test. Left bound, it would write to a dead vector on the next
    // state change.
    const FDelegateHandle Listening = Loading->LoadingScreenStateChanged.AddLambda([&Seen](ELoadingScreenState State) { Seen.push_back(State); });

    FastTravel()->SetTravelling(true);
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle) << "a travel alone brings no screen up";
    EXPECT_TRUE(Seen.empty());

    FastTravel()->RequestTravelLoadingScreen();
    EXPECT_FALSE(FastTravel()->IsTravelLoadingScreenUp()) << "not before it has faded in";
    // The wait is three seconds longer than the default hold time, so a screen that nothing held
    // up would have moved on from Loading by now.
    Loop.TickSeconds(UOstraLoadingSystemSettings::DefaultHoldSeconds + 3.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading) << "the travel keeps it up past the hold time";
    EXPECT_TRUE(FastTravel()->IsTravelLoadingScreenUp());

    FastTravel()->SetTravelling(false);
    // The same wait as before, now without a travel, is enough for the screen to go all the way
    // down. What differs between the two waits is only the travelling flag.
    Loop.TickSeconds(UOstraLoadingSystemSettings::DefaultHoldSeconds + 3.0);
    EXPECT_FALSE(FastTravel()->IsTravelLoadingScreenUp());
    // Each state appears once, so the screen came up a single time and the long stay in Loading
    // was not announced again.
    EXPECT_EQ(Seen, (std::vector<ELoadingScreenState>{ELoadingScreenState::Requested, ELoadingScreenState::Loading, ELoadingScreenState::Hold,
                                                       ELoadingScreenState::PostLoad, ELoadingScreenState::Idle}));
    Loading->LoadingScreenStateChanged.Remove(Listening);
}
