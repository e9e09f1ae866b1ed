/*
 * Checks the world settings as read from a configuration, the settings without one, and two
 * console variables. The first fixture fills the Game configuration with good, mismatched and
 * missing asset references, so the getters can be tested for both loading and refusing. References
 * are loaded lazily: the first getter that needs an asset from disk starts a single load for all
 * of them, and later getters answer from it.
 */
#include "Content/StreamableManager.h"
#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "LootBags/LootBagsConfig.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Ward/WardConfig.h"
#include "VantrelWorldSettings.h"
#include "WorldTestTypes.h"

#include <gmock/gmock.h>

namespace
{
class WorldSettingsTest : public FWorldObjectsTest
{
protected:
    // Two references are deliberately unusable: HarvestablesConfig names the loot bag asset, which
    // is of another class, and ObjectInvestigationConfig names an asset that does not exist. The
    // six ranges are different so that a wrong index shows in the result.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/VantrelWorld.VantrelWorldSettings]\n"
                         "WardConfig=/Game/Data/DA_Ward.DA_Ward\n"
                         "LootBagsConfig=/Game/Data/DA_LootBags.DA_LootBags\n"
                         "HarvestablesConfig=/Game/Data/DA_LootBags.DA_LootBags\n"
                         "ObjectInvestigationConfig=/Game/Data/DA_Nowhere.DA_Nowhere\n"
                         "LootingPopupWidgetClass=/Script/VantrelUI.QSActivatableWidget\n"
                         "+InteractionRanges=100\n+InteractionRanges=200\n+InteractionRanges=300\n"
                         "+InteractionRanges=400\n+InteractionRanges=500\n+InteractionRanges=600\n"
                         "InteractionHoldDuration=0.75\n"
                         "ChapelChoiceRequiredFacts=((TimeSkip,(Facts=((ComparisonOperator=Greater,Value=2)))))\n"}};
    }
    // Reads the class default object, which is where the configuration values are loaded.
    const UVantrelWorldSettings& Settings() const { return *GetDefault<UVantrelWorldSettings>(); }
};
} // namespace

TEST_F(WorldSettingsTest, TheGameConfigurationFillsRangesHoldAndChapelFacts)
{
    EXPECT_THAT(Settings().InteractionRanges, testing::ElementsAre(100, 200, 300, 400, 500, 600));
    // The range class is used as an index into the list, so Close gives the first entry, 100, and
    // FartherThanFarthest the sixth, 600.
    EXPECT_EQ(Settings().GetInteractionRangeDistance(EInteractionRange::Close), 100.0f);
    EXPECT_EQ(Settings().GetInteractionRangeDistance(EInteractionRange::FartherThanFarthest), 600.0f);
    EXPECT_EQ(Settings().GetLargestInteractionRange(), 600.0f);
    EXPECT_EQ(Settings().InteractionHoldDuration, 0.75f);
    ASSERT_EQ(Settings().ChapelChoiceRequiredFacts.count(EChapelDialogueResult::TimeSkip), 1u);
    const FChapelChoiceRequiredFacts& Facts = Settings().ChapelChoiceRequiredFacts.at(EChapelDialogueResult::TimeSkip);
    ASSERT_EQ(Facts.Facts.size(), 1u);
    EXPECT_EQ(Facts.Facts[0].ComparisonOperator, EComparisonOperator::Greater);
    EXPECT_EQ(Facts.Facts[0].Value, 2);

    // A configuration of fewer entries leaves the missing classes out of reach.
    UVantrelWorldSettings* Short = ChangeDefaults<UVantrelWorldSettings>();
    // With two entries the index for Far lies past the end. The getter must answer 0 in that case
    // and not read outside the list.
    Short->InteractionRanges = {10.0f, 20.0f};
    EXPECT_EQ(Short->GetInteractionRangeDistance(EInteractionRange::Far), 0.0f);
}

TEST_F(WorldSettingsTest, TheFirstGetterLoadsEveryReferenceOnceAndEachAnswersOnlyItsClass)
{
    // The order of the calls matters from here on. The unset reference and the native class are
    // asked for first, because neither may start the load, and that can only be seen while no load
    // exists yet.
    EXPECT_EQ(Settings().GetReferencesLoad(), nullptr);
    EXPECT_EQ(Settings().GetFocusSoundSourceNiagaraSystem(), nullptr) << "an unset reference loads nothing";
    EXPECT_EQ(Settings().GetReferencesLoad(), nullptr);
    EXPECT_EQ(Settings().GetLootingPopupWidgetClass(), UQSActivatableWidget::StaticClass()) << "a native class is in memory";
    EXPECT_EQ(Settings().GetReferencesLoad(), nullptr);

    UWardConfig* Ward = Settings().GetWardConfig();
    ASSERT_NE(Ward, nullptr);
    const std::shared_ptr<FStreamableHandle> Load = Settings().GetReferencesLoad();
    ASSERT_NE(Load, nullptr);
    EXPECT_TRUE(Load->HasLoadCompleted()) << "the getter waited for the load";
    // Five references are set in the configuration: three that name data assets which exist, one
    // missing asset and the widget class. The loot bag path is counted twice because two settings
    // name it.
    EXPECT_THAT(Load->GetRequestedAssets(), testing::SizeIs(5)) << "every set reference is in the one load";
    // Looked up by path before its own getter has been called, so the asset can only be in memory
    // because the ward getter loaded it as well.
    EXPECT_NE(FindObjectByPath("/Game/Data/DA_LootBags.DA_LootBags"), nullptr) << "loaded with the first";

    EXPECT_NE(Settings().GetLootBagsConfig(), nullptr);
    EXPECT_EQ(Settings().GetHarvestablesConfig(), nullptr) << "an asset of another class";
    EXPECT_EQ(Settings().GetObjectInvestigationConfig(), nullptr) << "a missing asset";
    // The handle is compared by identity, so a getter that found nothing and started another load
    // would be noticed even if the result were the same.
    EXPECT_EQ(Settings().GetReferencesLoad(), Load) << "no second load";
    EXPECT_EQ(Settings().GetWardConfig(), Ward);
    // Runs what the load left queued for the game thread before the test ends.
    FGameThreadQueue::Drain();
}

// Without configuration: six ranges of 0 (everything out of reach), a hold of half a second.
class WorldSettingsDefaultsTest : public FWorldObjectsTest
{
};

// The list must hold six zeros and not be empty, so that every range class has an entry. The
// largest of them is then 0 as well.
TEST_F(WorldSettingsDefaultsTest, WithoutConfigurationEveryRangeIsZeroAndTheHoldHalfASecond)
{
    EXPECT_THAT(GetDefault<UVantrelWorldSettings>()->InteractionRanges, testing::ElementsAre(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration, 0.5f);
    EXPECT_EQ(GetDefault<UVantrelWorldSettings>()->GetLargestInteractionRange(), 0.0f);
}

// Uses no fixture and starts no engine, so the variables have to be registered by the module
// itself. The flags are compared as a whole, which means an additional flag fails the test just as
// a missing one does.
TEST(WorldModuleVariables, TheHLODVariablesExistWithTheirDefaults)
{
    IConsoleVariable* Range = FConsoleManager::Get().FindVariable("ov.HLODScalabilitySubsystem.Range");
    IConsoleVariable* PerFrame = FConsoleManager::Get().FindVariable("ov.HLODScalabilitySubsystem.NumPerFrame");
    ASSERT_NE(Range, nullptr);
    ASSERT_NE(PerFrame, nullptr);
    EXPECT_EQ(Range->GetFloat(), 250000.0f);
    EXPECT_EQ(Range->GetHelp(), "The distance above which the HLOD actors are being hidden from rendering\n");
    EXPECT_EQ(Range->GetFlags(), uint32(EConsoleVariableFlags::RenderThreadSafe) | uint32(EConsoleVariableFlags::Scalability));
    EXPECT_EQ(PerFrame->GetInt(), 250);
    EXPECT_EQ(PerFrame->GetHelp(), "The number of how many HLOD actors are processed every frame\n");
}
