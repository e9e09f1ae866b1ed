// The game's NPC behaviours on its AI controller: the behaviour component hears behaviour events on the controller's
// event bus while it plays, and the random road walk makes a task context per start, kept to the asking area's
// inner box.
#include "AI/Behavior/Event_NPCBehavior.h"
#include "AI/Behavior/QuillstoneNPCBehaviorComponent.h"
#include "AI/Behavior/QuillstoneNPCBehavior_RandomWalkingOnRoads.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "EngineTestFixture.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/World.h"
#include "Population/VantrelPopulationArea.h"
#include "TaskContext_GenerateLocationOnRoads.h"
#include "VantrelAITags.h"

#include <gtest/gtest.h>

namespace
{
// Plays the walk through the controller's own behaviour component, with requests going in directly
// and events arriving over its bus.
class QuillstoneNPCBehaviorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
        // The main tree has to run first: a behaviour is hung into it as a dynamic subtree and
        // leaves its context on the controller's blackboard.
        ASSERT_TRUE(Controller->RunBehaviorTree(NewObject<UBehaviorTree>(World(), UBehaviorTree::StaticClass(), FName("BT_Main"))));
        Walk = NewObject<UQuillstoneNPCBehavior_RandomWalkingOnRoads>(World(), UQuillstoneNPCBehavior_RandomWalkingOnRoads::StaticClass(), FName("Walk"));
        Walk->BehaviorTree = NewObject<UBehaviorTree>(World(), UBehaviorTree::StaticClass(), FName("BT_Walk"));
        Walk->ZoneTag = FGameplayTag::RequestGameplayTag("Time.IsDay");
    }
    // Source decides the zone: a population area limits the walk to its inner box, and null leaves
    // it unlimited.
    void RequestWalk(UObject* Source)
    {
        FVantrelNPCBehaviorRequest Request;
        Request.Source = Source;
        Request.AIController = Controller;
        Request.Behavior = Walk;
        Controller->NPCBehaviorComponent->RequestBehavior(std::move(Request));
    }
    // Goes through the bus and not to the component, so a test that relies on it also covers the
    // subscription.
    void Send(const FGameplayTag& Tag)
    {
        auto* Event = NewObject<UEvent_NPCBehavior>(World());
        Event->EventTag = Tag;
        Controller->GetEventBus()->SendEvent(Event);
    }
    // Null when the key is empty or holds an object of another class.
    UTaskContext_GenerateLocationOnRoads* BoardContext() const
    {
        return Cast<UTaskContext_GenerateLocationOnRoads>(Controller->GetBlackboardComponent()->GetValueAsObject(FName("NPCBehaviorContext")));
    }

    AQuillstoneAIControllerBase* Controller = nullptr;
    // The template that requests name. The component runs a copy, so the state of a walk has to be
    // read from GetCurrentBehavior and not from here.
    UQuillstoneNPCBehavior_RandomWalkingOnRoads* Walk = nullptr;
};

TEST_F(QuillstoneNPCBehaviorTest, TheControllersBehaviourComponentHearsBehaviourEventsOnItsBusWhileItPlays)
{
    UQuillstoneNPCBehaviorComponent* Runner = Controller->NPCBehaviorComponent;
    ASSERT_NE(Runner, nullptr);
    EXPECT_EQ(Runner->GetFName(), FName("Population Extension Behavior Execution Component"));
    UEventBusComponent* Bus = Controller->GetEventBus();
    // The component listens before any behaviour has been requested.
    EXPECT_EQ(Bus->NumListeners(UEvent_NPCBehavior::StaticClass()), 1);
    EXPECT_TRUE(Runner->EventBusHandle.IsValid());

    RequestWalk(nullptr);
    // The general event must leave the walk running; only the Done event below ends it.
    Send(TAG_AI_NPCBehavior_Event);
    EXPECT_TRUE(Runner->IsBehaviorRunning());
    Send(TAG_AI_NPCBehavior_Event_Done);
    EXPECT_FALSE(Runner->IsBehaviorRunning());

    // The controller and its bus live on, so the count can only fall to 0 because the component
    // unsubscribes itself.
    Runner->EndPlay(EEndPlayReason::Destroyed);
    EXPECT_EQ(Bus->NumListeners(UEvent_NPCBehavior::StaticClass()), 0);

    // Another owner has no bus to hear: the component answers direct calls only.
    auto* Plain = World()->SpawnActor<AActor>();
    auto* Alone = Cast<UQuillstoneNPCBehaviorComponent>(Plain->AddComponentByClass(UQuillstoneNPCBehaviorComponent::StaticClass()));
    ASSERT_NE(Alone, nullptr);
    EXPECT_FALSE(Alone->EventBusHandle.IsValid());
}

TEST_F(QuillstoneNPCBehaviorTest, EachWalkStartMakesAFreshTaskContextInTheAreasInnerBoxAndLeavesItSetAtTheEnd)
{
    auto* Area = World()->SpawnActor<AVantrelPopulationArea>(AVantrelPopulationArea::StaticClass(), FTransform(FVector(1000, 200, 0)));
    // Extents are half sizes, so the box is 600 by 800 by 100 cm.
    Area->InnerCollisionComponent->SetBoxExtent(FVector(300, 400, 50));
    UBlackboardComponent* Blackboard = Controller->GetBlackboardComponent();
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());

    RequestWalk(nullptr);
    UTaskContext_GenerateLocationOnRoads* First = BoardContext();
    ASSERT_NE(First, nullptr);
    EXPECT_FALSE(First->bZoneValid) << "no area asked: any road of the zone";
    EXPECT_EQ(First->Tag, Walk->ZoneTag);
    EXPECT_EQ(First->GetOuter(), Blackboard);
    EXPECT_EQ(Walk->TaskContext, nullptr) << "the walk runs as a copy";

    // The first walk is still running, so this request also has to replace it. The new start must
    // make its own context and may not reuse the old one.
    RequestWalk(Area);
    UTaskContext_GenerateLocationOnRoads* Second = BoardContext();
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(Second, First);
    EXPECT_TRUE(Second->bZoneValid);
    // Compared with the box's own transform and not the area's, so the test would hold for a box
    // set off from its area.
    EXPECT_EQ(Second->ZoneTransform.GetLocation(), Area->InnerCollisionComponent->GetComponentTransform().GetLocation());
    EXPECT_EQ(Second->ZoneExtent, FVector(300, 400, 50));
    auto* Running = Cast<UQuillstoneNPCBehavior_RandomWalkingOnRoads>(Controller->NPCBehaviorComponent->GetCurrentBehavior());
    ASSERT_NE(Running, nullptr);
    EXPECT_EQ(Running->TaskContext, Second);
    // The running copy shares the template's tree; only the behaviour object is duplicated.
    EXPECT_EQ(Brain->GetDynamicSubtree(TAG_AI_Behavior_NPCBehavior), Walk->BehaviorTree);
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("NPCBehaviorObject")), Running);

    Send(TAG_AI_NPCBehavior_Event_Done);
    EXPECT_EQ(Brain->GetDynamicSubtree(TAG_AI_Behavior_NPCBehavior), nullptr);
    EXPECT_EQ(Blackboard->GetValueAsObject(FName("NPCBehaviorObject")), nullptr);
    // The end clears the subtree and the behaviour key but not the context key, so the last
    // context stays readable until another start overwrites it.
    EXPECT_EQ(BoardContext(), Second);
}
} // namespace
