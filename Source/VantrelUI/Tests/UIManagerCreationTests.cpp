/*
 * Checks which local players get a UI manager, and that the manager takes up and lets go of its
 * player's controller as the player's events tell it to.
 */
#include "EngineTestFixture.h"
#include "GameSystem/QSLocalPlayer.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/PlayerController.h"

namespace
{
class UIManagerCreation : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the engine create UQSLocalPlayer as its local player, the class on which the
        // primary-player rule and the controller events depend.
        return {{"Engine", "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/VantrelSystem.QSLocalPlayer\n"}};
    }
};
} // namespace

TEST_F(UIManagerCreation, OnlyThePrimaryGamePlayerGetsAUIManager)
{
    ULocalPlayer* First = GameInstance()->GetFirstGamePlayer();
    ASSERT_TRUE(First->IsA<UQSLocalPlayer>());
    EXPECT_NE(First->GetSubsystem<UUIManagerSubsystem>(), nullptr);
    FString Error;
    // Same class as the first player but a second one in the game, so it must end up without a
    // manager.
    ULocalPlayer* Second = GameInstance()->CreateLocalPlayer(FPlatformUserId{1}, Error);
    ASSERT_NE(Second, nullptr) << Error;
    EXPECT_EQ(Second->GetSubsystem<UUIManagerSubsystem>(), nullptr);
}

TEST_F(UIManagerCreation, AnyOtherKindOfLocalPlayerGetsOne)
{
    auto* Plain = NewObject<ULocalPlayer>(GameInstance());
    // The rule is asked on the class default object, so no subsystem has to be created. A plain
    // player and a null outer are both accepted.
    const auto* Default = GetDefault<UUIManagerSubsystem>();
    EXPECT_TRUE(Default->ShouldCreateSubsystem(Plain));
    EXPECT_TRUE(Default->ShouldCreateSubsystem(nullptr));
}

TEST_F(UIManagerCreation, FollowsThePlayerControllerEventsOfItsPlayer)
{
    auto* Player = Cast<UQSLocalPlayer>(GameInstance()->GetFirstGamePlayer());
    auto* Manager = Player->GetSubsystem<UUIManagerSubsystem>();
    APlayerController* Controller = World()->GetFirstPlayerController();
    Player->OnPlayerControllerReceived.Broadcast(Player, Controller);
    EXPECT_EQ(Manager->GetPlayerController(), Controller);
    // The end of play must clear the controller, so the manager does not hold on to one that is
    // going away.
    Player->OnPlayerControllerEndPlay.Broadcast(Player, Controller);
    EXPECT_EQ(Manager->GetPlayerController(), nullptr);
}
