/*
 * Checks library functions that answer presentation questions: which icon a key or input action
 * has, which voice-over language is set, and whether an actor shows a health bar. The shared
 * fixture puts doubles in place of the input display and audio subsystems and runs the engine with
 * enhanced input. Each test then prepares settings, mappings or actors and asks the library about
 * them. The health bar test edits the player's combat records step by step, so each of its checks
 * depends on the edits before it.
 */
#include "QSBlueprintFunctionLibrary.h"
#include "PresentationDoubles.h"
#include "Settings/CinematicSettings.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Object/ClassRegistration.h"
#include "EngineTestFixture.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"

#include <gtest/gtest.h>

namespace
{
// Differs from its base only in calling itself a boss, so a health bar refused for it can be put
// down to that answer.
class ABossTestNPC : public AHumanoidNPCBase
{
    QS_CLASS(ABossTestNPC, AHumanoidNPCBase)
public:
    bool IsBossCharacter() const override { return true; }
};
} // namespace

QS_IMPLEMENT_CLASS(ABossTestNPC, "QuillstoneTests")

namespace
{
class PresentationLibraryTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void SetUp() override
    {
        // The doubles are installed before the engine fixture starts and removed in TearDown only
        // after it has stopped, so they are in place for the engine's whole run.
        FServiceDoubles::Install({UTestInputDisplay::StaticClass(), UTestAudioSystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    ULocalPlayer* Player() const { return GameInstance()->GetFirstGamePlayer(); }
    static FSlateBrush Brush(const char* Name) { return FSlateBrush{nullptr, FName(Name)}; }
};
} // namespace

TEST_F(PresentationLibraryTest, AnActionsIconIsThatOfItsFirstMappedKeyWithAnIcon)
{
    auto* Display = Player()->GetSubsystem<UTestInputDisplay>();
    ASSERT_NE(Display, nullptr);
    auto* Jump = NewObject<UInputAction>(GameInstance());
    auto* Context = NewObject<UInputMappingContext>(GameInstance());
    // The order matters: the space bar is mapped before Enter. Enter's icon is returned while the
    // space bar has none, and the space bar's wins once set, although it was set later, so mapping
    // order decides and not the order in which icons arrive.
    for (const FKey& Key : {EKeys::SpaceBar, EKeys::Enter})
    {
        FEnhancedActionKeyMapping Mapping;
        Mapping.Action = Jump;
        Mapping.Key = Key;
        Context->Mappings.push_back(Mapping);
    }
    ASSERT_TRUE(Player()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0));
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false).IsEmpty());
    Display->SetIcon(EKeys::Enter, 0, Brush("Icon_Enter"));
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false), Brush("Icon_Enter"));
    Display->SetIcon(EKeys::SpaceBar, 0, Brush("Icon_Space"));
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false), Brush("Icon_Space"));
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 1, false), Brush("Icon_Space")) << "a direction without its own icon: the plain one";
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetKeyIcon(World(), EKeys::Enter, 0, true), Brush("Icon_Enter"));
    // Without a world the answer is an empty brush, even though Enter has an icon by now.
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::GetKeyIcon(nullptr, EKeys::Enter, 0, true).IsEmpty());
}

TEST_F(PresentationLibraryTest, TheVoiceOverLanguageIsStoredAndAppliedByTheAudio)
{
    auto* Settings = ChangeDefaults<UCinematicSettings>();
    Settings->SupportedVoiceLanguages = {"en", "de"};
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetSupportedVoiceOverLanguages(), (std::vector<FName>{"en", "de"}));
    UQSBlueprintFunctionLibrary::SetVoiceOverLanguage("de", World());
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetVoiceOverLanguage(), "de");
    // The subsystem is looked up by its interface, and the cast succeeds only if the installed
    // double answers; its counter then shows that one change of language is applied exactly once.
    auto* Audio = Cast<UTestAudioSystem>(World()->GetSubsystem<UAudioSystemInterface>());
    ASSERT_NE(Audio, nullptr);
    EXPECT_EQ(Audio->VoiceOverApplications, 1);
}

TEST_F(PresentationLibraryTest, TheHealthBarShowsOverTheLockTargetsOwnerElseTheAttackingHelpersButNeverOverABoss)
{
    using Library = UQSBlueprintFunctionLibrary;
    // Hides the fixture's Player() for the rest of the test: here the name means the character,
    // not the local player.
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Enemy = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(FVector(500, 0, 0)));
    auto* Helper = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(FVector(0, 500, 0)));
    auto* Boss = World()->SpawnActor<ABossTestNPC>(nullptr, FTransform(FVector(0, -500, 0)));
    // Each call adds a new combat component, even to an actor that already has one. Locks and
    // helpers are recorded as components, while the library is asked about the actors that own
    // them.
    auto CombatOf = [](AActor* Owner) { return Cast<UCombatComponentBase>(Owner->AddComponentByClass(UTestNPCCombat::StaticClass())); };
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    ASSERT_NE(Combat, nullptr);
    { auto Record = Combat->GetLockTargets(); Record.Lock = CombatOf(Enemy); Combat->SetLockTargets(Record); }
    { auto Record = Combat->GetAttackers(); Record.Helper = CombatOf(Helper); Combat->SetAttackers(Record); }

    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(Enemy)) << "the player character is not the first player's pawn";
    World()->GetFirstPlayerController()->Possess(Player);
    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(nullptr));
    EXPECT_TRUE(Library::IsHealthBarDisplayedOverActor(Enemy));
    EXPECT_TRUE(Library::IsHealthBarDisplayedOverActor(Helper)) << "the helper counts beside a lock target of another";
    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(Player));

    { auto Record = Combat->GetLockTargets(); Record.Lock = CombatOf(Boss); Combat->SetLockTargets(Record); }
    // The boss now holds the same lock that earned Enemy its bar, and is still refused.
    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(Boss));

    // A lock target on its way out no longer counts; the helper still does.
    UCombatComponentBase* EnemyCombat = CombatOf(Enemy);
    { auto Record = Combat->GetLockTargets(); Record.Lock = EnemyCombat; Combat->SetLockTargets(Record); }
    // The test does not clear the lock record itself; destroying the component must be enough to
    // end Enemy's bar.
    EnemyCombat->DestroyComponent();
    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(Enemy));
    EXPECT_TRUE(Library::IsHealthBarDisplayedOverActor(Helper));
    { auto Record = Combat->GetAttackers(); Record.Helper = nullptr; Combat->SetAttackers(Record); }
    EXPECT_FALSE(Library::IsHealthBarDisplayedOverActor(Helper));
}
