// The action router's forced input configuration: it holds over whatever the active tree asks for until cleared.
#include "UIInputTestFixture.h"

#include <gmock/gmock.h>

namespace
{
using ForcedInputConfigTest = FUIInputTest;
}

TEST_F(ForcedInputConfigTest, AForcedConfigurationHoldsOverTheTreeUntilClearedAndTheTreeRulesAgain)
{
    std::vector<ECommonInputMode> Modes;
    // Subscribed before the first push, so the Game mode that Play brings is the first entry
    // checked at the end.
    Router()->OnActiveInputModeChanged.AddLambda([&Modes](ECommonInputMode Mode) { Modes.push_back(Mode); });
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    Push(*Layer, "Play", ECommonInputMode::Game);
    ASSERT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Game);

    const FUIInputConfig Menu(ECommonInputMode::Menu, EMouseCaptureMode::NoCapture);
    Router()->SetForcedInputConfig(Menu);
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Menu);
    EXPECT_EQ(Router()->GetActiveInputConfig(), std::optional<FUIInputConfig>(Menu));
    // The forced configuration covers the tree's answer without replacing it, which is what lets a
    // clear restore Game without any screen being pushed again.
    EXPECT_EQ(Router()->GetTreeInputConfig()->InputMode, ECommonInputMode::Game) << "what the tree asks for is still known";

    UConfigScreen* Map = Push(*Layer, "Map", ECommonInputMode::All);
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Menu) << "a new screen does not lift the forced configuration";
    EXPECT_EQ(Router()->GetTreeInputConfig()->InputMode, ECommonInputMode::All);
    // Map leaves while Menu is still forced, so the tree is back at Play's Game before the clear.
    // Its All is never announced, only Game, Menu, Game.
    Layer->RemoveWidget(*Map);

    Router()->ClearForcedInputConfig();
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Game) << "the tree's configuration holds again";
    EXPECT_FALSE(Router()->GetForcedInputConfig().has_value());
    // Nothing is forced any more, so this clear must neither fail nor announce Game again.
    Router()->ClearForcedInputConfig();
    EXPECT_THAT(Modes, testing::ElementsAre(ECommonInputMode::Game, ECommonInputMode::Menu, ECommonInputMode::Game))
        << "each real change announced once; a second clear changes nothing";
}
