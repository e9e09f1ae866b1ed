#include "GamepadLightbarManager.h"

#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
FLightbarPresetGroupRow Preset(const char* Name, FColor Color, float Duration = 0.0f)
{
    FLightbarPresetGroupRow Row;
    Row.Name = Name;
    Row.Colors = {Color};
    Row.Duration = Duration;
    return Row;
}

const FColor White{255, 255, 255};
const FColor Red{255, 0, 0};
const FColor Blue{0, 0, 255};

class LightbarTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Manager = World()->GetSubsystem<UGamepadLightbarManager>();
        ASSERT_NE(Manager, nullptr);
        UDataTable* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FLightbarPresetGroupRow::StaticStruct());
        Table->AddRow(FName("Default"), Preset("Default", White));
        Table->AddRow(FName("Combat"), Preset("Combat", Red, 2.0f));
        Table->AddRow(FName("Hungry"), Preset("Hungry", Blue));
        Manager->LoadPresets(Table);
    }
    std::vector<FString> Stack() const
    {
        std::vector<FString> Names;
        for (const FLightbarPresetGroupRow& Row : Manager->GetActiveStack())
        {
            Names.push_back(Row.Name);
        }
        return Names;
    }
    std::optional<FColor> Light() const { return World()->GetFirstPlayerController()->GetControllerLightColor(); }

    UGamepadLightbarManager* Manager = nullptr;
};
} // namespace

TEST_F(LightbarTest, DefaultSitsAtTheBottomAndIsNeitherActivatedAgainNorDeactivated)
{
    EXPECT_THAT(Stack(), testing::ElementsAre("Default"));
    EXPECT_EQ(Light(), White);
    Manager->ActivatePreset("Combat");
    Manager->ActivatePreset("default");
    Manager->DeactivatePreset("DEFAULT");
    EXPECT_THAT(Stack(), testing::ElementsAre("Default", "Combat"));
    EXPECT_EQ(Light(), Red);
    EXPECT_TRUE(Manager->bCurrentTimed);

    // Deactivating the top shows the preset below it, matched without case.
    Manager->DeactivatePreset("combat");
    EXPECT_THAT(Stack(), testing::ElementsAre("Default"));
    EXPECT_EQ(Light(), White);
    EXPECT_FALSE(Manager->bCurrentTimed);
}

TEST_F(LightbarTest, ReactivatingMovesAPresetUpAndTheCurrentOneIsLeftAlone)
{
    Manager->ActivatePreset("Combat");
    Manager->ActivatePreset("Hungry");
    Manager->ActivatePreset("Combat");
    EXPECT_THAT(Stack(), testing::ElementsAre("Default", "Hungry", "Combat"));
    EXPECT_EQ(Light(), Red);

    Manager->CurrentElapsed = 1.5f;
    Manager->ActivatePreset("COMBAT");
    EXPECT_EQ(Manager->CurrentElapsed, 1.5f);

    // Below the top nothing shown changes; an unknown or inactive name changes nothing.
    Manager->DeactivatePreset("Hungry");
    Manager->ActivatePreset("Sleepy");
    Manager->DeactivatePreset("Hungry");
    EXPECT_THAT(Stack(), testing::ElementsAre("Default", "Combat"));
    EXPECT_EQ(Manager->CurrentElapsed, 1.5f);
    EXPECT_EQ(Light(), Red);
}

TEST_F(LightbarTest, TheEndOfTheWorldGivesThePadsLightBack)
{
    Manager->ActivatePreset("Hungry");
    ASSERT_TRUE(Light().has_value());
    Manager->Deinitialize();
    EXPECT_FALSE(Light().has_value());
}
