// The interactive scenes' director: input requests reach the interaction service's listeners as given.
#include "InteractiveScene/DISLevelSequenceDirector.h"
#include "WorldTestTypes.h"
#include "Framework/GameInstance.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UDISTestListener : public UObject
{
    QS_CLASS(UDISTestListener, UObject)
public:
    void Heard(const FDISInteraction& Interaction) { Requests.push_back(Interaction); }
    std::vector<FDISInteraction> Requests;
};

class InteractiveSceneTest : public FWorldObjectsTest
{
};
} // namespace

QS_IMPLEMENT_CLASS(UDISTestListener, "VantrelWorldTests")

TEST_F(InteractiveSceneTest, TheDirectorsRequestReachesEveryListenerUnchangedAndNothingWithoutAWorld)
{
    auto* Interactions = GameInstance()->GetSubsystem<UInteractionSubsystem>();
    ASSERT_NE(Interactions, nullptr);
    auto* First = NewObject<UDISTestListener>(World());
    auto* Second = NewObject<UDISTestListener>(World());
    for (UDISTestListener* Listener : {First, Second})
    {
        Interactions->OnDISInteractionTriggered.Add(TScriptDelegate<void(const FDISInteraction&)>::Create(Listener, "Heard", &UDISTestListener::Heard));
    }
    auto* Action = NewObject<UInputAction>(World(), UInputAction::StaticClass(), FName("IA_Hold"));
    FDISInteraction Request;
    Request.InteractionInput = Action;
    Request.InteractionType = EDISInteractionType::Hold;
    Request.InteractionTime = 2.0f;

    NewObject<UDISLevelSequenceDirector>(GetTransientPackage())->TriggerDISInteraction(Request);
    EXPECT_TRUE(First->Requests.empty()) << "a director outside any world asks nothing";

    NewObject<UDISLevelSequenceDirector>(World())->TriggerDISInteraction(Request);
    for (UDISTestListener* Listener : {First, Second})
    {
        ASSERT_EQ(Listener->Requests.size(), 1u);
        EXPECT_EQ(Listener->Requests[0].InteractionInput, Action);
        EXPECT_EQ(Listener->Requests[0].InteractionType, EDISInteractionType::Hold);
        EXPECT_EQ(Listener->Requests[0].InteractionTime, 2.0f);
    }
}
