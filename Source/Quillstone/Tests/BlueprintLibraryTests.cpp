#include "QSBlueprintFunctionLibrary.h"
#include "PresentationDoubles.h"
#include "Settings/CinematicSettings.h"
#include "EngineTestFixture.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"

#include <gtest/gtest.h>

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
    for (const FKey& Key : {EKeys::SpaceBar, EKeys::Enter})
    {
        FEnhancedActionKeyMapping Mapping;
        Mapping.Action = Jump;
        Mapping.Key = Key;
        Context->Mappings.push_back(Mapping);
    }
    ASSERT_TRUE(Player()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0));
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false).IsEmpty());
    Display->Icons[{EKeys::Enter.GetFName(), 0}] = Brush("Icon_Enter");
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false), Brush("Icon_Enter"));
    Display->Icons[{EKeys::SpaceBar.GetFName(), 0}] = Brush("Icon_Space");
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 0, false), Brush("Icon_Space"));
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::GetInputActionIcon(World(), Jump, 1, false).IsEmpty()); // another direction
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetKeyIcon(World(), EKeys::Enter, 0, true), Brush("Icon_Enter"));
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::GetKeyIcon(nullptr, EKeys::Enter, 0, true).IsEmpty());
}

TEST_F(PresentationLibraryTest, TheVoiceOverLanguageIsStoredAndAppliedByTheAudio)
{
    auto* Settings = ChangeDefaults<UCinematicSettings>();
    Settings->SupportedVoiceOverLanguages = {"en", "de"};
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetSupportedVoiceOverLanguages(), (std::vector<FName>{"en", "de"}));
    UQSBlueprintFunctionLibrary::SetVoiceOverLanguage("de", World());
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetVoiceOverLanguage(), "de");
    auto* Audio = Cast<UTestAudioSystem>(World()->GetSubsystem<UAudioSystemInterface>());
    ASSERT_NE(Audio, nullptr);
    EXPECT_EQ(Audio->VoiceOverApplications, 1);
}
