#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Core/Log.h"
#include "Dialogue/DialogObjectLibrary.h"
#include "Dialogue/DialogueUtils.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Dialogue/StartupTasks/SettingsStartupTask.h"
#include "Dialogue/StartupTasks/WaitForLayerBlendingStartupTask.h"
#include "Framework/Engine.h"
#include "Tags/GameplayTagsManager.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/World.h"
#include "Settings/QuillstoneSettings.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "Quest/QuestNodeCinematicDialogue.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "StartupTasks/WaitForLoadingScreenStartupTask.h"
#include "VampireHungerCachedData.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
class GameDialogueSubsystems : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        Game = World()->GetSubsystem<UQuillstoneDialogueSubsystem>();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCinematicDialogue* UrgeDialogue()
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        FVampireHungerCachedDialogueData Data;
        Data.bHasVampireHungerChoice = true;
        Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Data));
        return Dialogue;
    }
    UCinematicNode* ResponseNode(float TimeToChoice, bool bReachable = true)
    {
        auto* Node = NewObject<UCinematicNode>(World());
        FVampireHungerCachedNodeData Data;
        Data.TimeToVampireHungerChoice = TimeToChoice;
        Data.bIsVampireHungerChoiceReachable = bReachable;
        Node->CachedData.CachedData.push_back(FInstancedStruct::Make(Data));
        return Node;
    }
    void MakeVampire(EVampireHunger Level)
    {
        Hunger->bIsPlayerVampire = true;
        Hunger->VampireHungerLevel = Level;
    }

    UVantrelDialogueSubsystem* Hub = nullptr;
    UQuillstoneDialogueSubsystem* Game = nullptr;
    UCinematicSubsystem* Cinematics = nullptr;
    UVampireHungerSubsystem* Hunger = nullptr;
};

TEST_F(GameDialogueSubsystems, BothExistAndTheLoadingScreenWaitIsADefaultTaskOfEveryMode)
{
    ASSERT_NE(Hub, nullptr);
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Cinematics, nullptr);
    std::set<EDialoguePlaybackMode> Modes;
    for (const FDefaultStartupTask& Entry : Cinematics->DefaultStartupTasks)
    {
        if (Cast<UWaitForLoadingScreenStartupTask>(Entry.Task))
        {
            Modes.insert(Entry.Mode);
        }
    }
    EXPECT_EQ(Modes.size(), 4u);
}

TEST_F(GameDialogueSubsystems, DayPhaseChangesAreBlockedOnlyWhileADialogueIsActive)
{
    EXPECT_FALSE(Hub->IsBlockingDayPhaseChange());
    UCinematicDialogue* Dialogue = NewObject<UCinematicDialogue>(World());
    Cinematics->ActiveDialogue = Dialogue;
    EXPECT_TRUE(Hub->IsBlockingDayPhaseChange());
    Cinematics->ActiveDialogue = nullptr;
    EXPECT_FALSE(Hub->IsBlockingDayPhaseChange());
}

TEST_F(GameDialogueSubsystems, AHumanPlayerGetsNoHungerOverrideAndNoBuildup)
{
    ASSERT_NE(Hunger, nullptr);
    Hub->OnDialogueStarted();
    EXPECT_FALSE(Hunger->bOverrideHungerEffects);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    EXPECT_FALSE(Hub->bHungerBuildupStarted);
}

TEST_F(GameDialogueSubsystems, TheBuildupKeepsItsDurationAndTakesTheShortestRemainingTime)
{
    ASSERT_NE(Hunger, nullptr);
    MakeVampire(EVampireHunger::High);
    Hub->OnDialogueStarted();
    EXPECT_TRUE(Hunger->bOverrideHungerEffects);
    EXPECT_FLOAT_EQ(Hunger->HungerEffectsOverrideLerpValue, 0.0f);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(20.0f, false));
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(5.0f));
    EXPECT_TRUE(Hub->bHungerBuildupStarted);
    EXPECT_TRUE(Hub->bHungerFearActive);
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 12.0f);
    EXPECT_FLOAT_EQ(Hub->HungerTimeToUrgeChoice, 5.0f);

    // The end of the dialogue clears the override and the build-up.
    Hub->OnDialogueFinished(Dialogue, false);
    EXPECT_FALSE(Hunger->bOverrideHungerEffects);
    EXPECT_FALSE(Hub->bHungerBuildupStarted);
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 0.0f);
}

TEST_F(GameDialogueSubsystems, BelowHighHungerTheBuildupStartsButStaysInactive)
{
    MakeVampire(EVampireHunger::Medium);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    EXPECT_TRUE(Hub->bHungerBuildupStarted);
    EXPECT_FALSE(Hub->bHungerFearActive);
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 0.0f);
}

TEST_F(GameDialogueSubsystems, TheUrgeChoiceRecordsWhetherItWasForced)
{
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    Urge->OnSpecialChoiceSelected(World(), true);
    EXPECT_TRUE(Hub->WasLastVampireUrgeForced());
    Urge->OnSpecialChoiceSelected(World(), false);
    EXPECT_FALSE(Hub->WasLastVampireUrgeForced());
}

TEST_F(GameDialogueSubsystems, FadesReportAtOnceWithoutAnOverlay)
{
    int32 OutFinished = 0;
    int32 InFinished = 0;
    Cinematics->OnFadeOutFinished = TDelegate<void()>::CreateLambda([&] { ++OutFinished; });
    Cinematics->OnFadeInFinished = TDelegate<void()>::CreateLambda([&] { ++InFinished; });

    // No front end: done at once.
    Cinematics->FadeOutHandler.ExecuteIfBound(1.0f);
    EXPECT_EQ(OutFinished, 1);
    Cinematics->FadeInHandler.ExecuteIfBound(1.0f);
    EXPECT_EQ(InFinished, 1);
}

TEST_F(GameDialogueSubsystems, TheQuestDialogueNodeLeavesThroughTheOutputOfTheFinishPin)
{
    auto* Node = NewObject<UQuestNodeCinematicDialogue>(World());
    Node->AddInputPin(FName("In"));
    Node->AddOutputPin(FName("Agreed"));
    Node->AddOutputPin(FName("Refused"));
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Node->DialogueInstance = Dialogue;

    struct FCase
    {
        FName Finish;
        std::vector<int32> Result;
        bool bReported;
    };
    for (const FCase& Case : {FCase{FName("Refused"), {1}, false}, FCase{FName("Agreed"), {0}, false}, FCase{FName("Left"), {-1}, true}})
    {
        Dialogue->FinishInputName = Case.Finish;
        FLogCapture Log;
        FQuestNodeActivation Activation(Node, 0);
        FQuestRunContext Context;
        Node->OnWakeUp(Context, nullptr, Activation);
        EXPECT_THAT(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), testing::ElementsAreArray(Case.Result)) << Case.Finish.ToString();
        EXPECT_EQ(Log.Contains("Mismatch between dialogue output name and quest node output pin! Please refresh quest asset to update pins and reconnect "
                               "them if necessary."),
                  Case.bReported);
    }
}

TEST_F(GameDialogueSubsystems, APendingOutputOfTheQuestDialogueNodeIsTakenFirstAndOnce)
{
    auto* Node = NewObject<UQuestNodeCinematicDialogue>(World());
    Node->AddInputPin(FName("In"));
    Node->AddOutputPin(FName("Agreed"));
    Node->AddOutputPin(FName("Refused"));
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->FinishInputName = FName("Agreed");
    Node->DialogueInstance = Dialogue;
    Node->bHasPendingOutput = true;
    Node->PendingOutputName = FName("Refused");

    FQuestRunContext Context;
    FQuestNodeActivation First(Node, 0);
    Node->OnWakeUp(Context, nullptr, First);
    EXPECT_THAT(std::vector<int32>(First.Result.begin(), First.Result.end()), testing::ElementsAre(1, -1));
    EXPECT_TRUE(Node->bPendingOutputTaken);
    FQuestNodeActivation Second(Node, 0);
    Node->OnWakeUp(Context, nullptr, Second);
    EXPECT_THAT(std::vector<int32>(Second.Result.begin(), Second.Result.end()), testing::ElementsAre(0));
}
} // namespace

namespace
{
// Moves the loading system through its states as its own steps would.
struct FLoadingStates : UOstraLoadingSystem
{
    static void Set(UOstraLoadingSystem& Loading, ELoadingScreenState State) { (Loading.*(&FLoadingStates::SetState))(State); }
};

TEST_F(GameDialogueSubsystems, ADialogueStartedDuringTheLoadingScreensHoldWaitsForPostLoad)
{
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(World());
    ASSERT_NE(Loading, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    auto* Task = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    int32 Finished = 0;
    FLoadingStates::Set(*Loading, ELoadingScreenState::Hold);
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 0);
    FLoadingStates::Set(*Loading, ELoadingScreenState::Loading);
    EXPECT_EQ(Finished, 0);
    FLoadingStates::Set(*Loading, ELoadingScreenState::PostLoad);
    EXPECT_EQ(Finished, 1);
    // Unbound: a later state reports nothing more.
    FLoadingStates::Set(*Loading, ELoadingScreenState::Idle);
    EXPECT_EQ(Finished, 1);

    // Idle already: at once.
    auto* Ready = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    Ready->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 2);
}

TEST_F(GameDialogueSubsystems, TheSettingsTaskOverridesUntilTheDialogueEndsAndWithEmptyMapsChangesNothing)
{
    auto* Settings = Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings());
    ASSERT_NE(Settings, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    int32 Finished = 0;
    auto* Empty = NewObject<USettingsStartupTask>(Dialogue);
    Empty->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 1);

    const EOstraSetting Setting = EOstraSetting(1);
    const float Before = Settings->GetEffectiveSettingValue(Setting);
    auto* Task = NewObject<USettingsStartupTask>(Dialogue);
    Task->SettingsOverride[Setting] = Before + 1.0f;
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 2);
    EXPECT_FLOAT_EQ(Settings->GetEffectiveSettingValue(Setting), Before + 1.0f);
    Task->OnDialogueEnded();
    EXPECT_FLOAT_EQ(Settings->GetEffectiveSettingValue(Setting), Before);
}

TEST_F(GameDialogueSubsystems, TheLayerBlendingWaitIsADefaultTaskOfCinematicAndCutsceneOnly)
{
    std::set<EDialoguePlaybackMode> Modes;
    for (const FDefaultStartupTask& Entry : Cinematics->DefaultStartupTasks)
    {
        if (Cast<UWaitForLayerBlendingStartupTask>(Entry.Task))
        {
            Modes.insert(Entry.Mode);
        }
    }
    EXPECT_THAT(Modes, testing::ElementsAre(EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Cutscene));
}
} // namespace

namespace
{
TEST_F(GameDialogueSubsystems, ABoolFactBranchIsTrueOnlyAtOneAndPlayersBeyondTheControllersAreNull)
{
    const FGameplayTag Fact = UGameplayTagsManager::Get().AddTag("Test.GameDialogue.Fact", "", EGameplayTagSourceType::DataTable, FName());
    ASSERT_TRUE(Fact.IsValid());
    EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), EDialogFunctionReturnValue::OutFalse) << "unknown reads 0";
    for (const auto& [Value, Expected] : {std::pair{1, EDialogFunctionReturnValue::OutTrue}, std::pair{2, EDialogFunctionReturnValue::OutFalse},
                                          std::pair{0, EDialogFunctionReturnValue::OutFalse}})
    {
        UDialogObjectLibrary::SetIntFact(World(), Fact, Value);
        EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), Expected) << Value;
    }
    UDialogObjectLibrary::SetBoolFact(World(), Fact, true);
    EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), EDialogFunctionReturnValue::OutTrue);

    const int32 Controllers = int32(World()->GetPlayerControllers().size());
    EXPECT_EQ(UDialogueUtils::K2_GetPlayer(World(), Controllers), nullptr);
    EXPECT_EQ(UDialogueUtils::K2_GetPlayer(World(), -1), nullptr);
}
} // namespace

namespace
{
TEST_F(GameDialogueSubsystems, ACinematicSetsTheConfiguredMaterialParametersAndGivesTheirValuesBack)
{
    auto* Collection = NewObject<UMaterialParameterCollection>(World());
    Collection->ScalarParameters[FName("Grain")] = 0.25f;
    auto* Unloaded = NewObject<UMaterialParameterCollection>(World());
    Unloaded->ScalarParameters[FName("Grain")] = 0.5f;
    auto& Overrides = GetMutableDefault<UQuillstoneSettings>()->CinematicModeMPCValueOverrides;
    const auto Saved = Overrides;
    Overrides.clear();
    Overrides[TSoftObjectPtr<UMaterialParameterCollection>(Collection)] = FMPCParameterValue{FName("Grain"), 1.0f};
    // A collection that is not in memory is passed over.
    Overrides[TSoftObjectPtr<UMaterialParameterCollection>(FSoftObjectPath("/Game/Missing/MPC_Missing.MPC_Missing"))] = FMPCParameterValue{FName("Grain"), 1.0f};
    const auto Value = [this](UMaterialParameterCollection* Of) { return UKismetMaterialLibrary::GetScalarParameterValue(World(), Of, FName("Grain")); };
    World()->GetParameterCollectionInstance(Collection)->SetScalarParameterValue(FName("Grain"), 0.4f);

    Game->CinematicModeStarted(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 1.0f);
    EXPECT_FLOAT_EQ(Value(Unloaded), 0.5f);
    Game->CinematicModeFinished(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 0.4f) << "the value before the cinematic, not the default";
    // A second cinematic remembers afresh.
    Game->CinematicModeStarted(nullptr, false);
    Game->CinematicModeFinished(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 0.4f);
    Overrides = Saved;
}
} // namespace
