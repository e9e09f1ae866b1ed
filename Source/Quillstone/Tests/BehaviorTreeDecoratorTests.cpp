// The game's blackboard decorators in a running tree, the stub-condition kinds' descriptions and the road-use
// service.
#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/Legacy/Decorators/BTDecorator_BBEntryGreaterThan.h"
#include "AI/Legacy/Decorators/BTDecorator_BBLoop.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckFollowerMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckKeyClass.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckLeaderMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckNewCombat.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckNewReactions.h"
#include "AI/Legacy/Decorators/BTDecorator_ClearOnExit.h"
#include "AI/Legacy/Services/BTService_GetDistanceToPlayer.h"
#include "AI/Legacy/Services/BTService_IgnoreRoads.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Characters/HumanoidNPCBase.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <gtest/gtest.h>

namespace
{
// Counts its executions and answers Result at once (InProgress: runs until finished from outside).
class UDecoratorTestTask : public UBTTaskNode
{
    QS_CLASS(UDecoratorTestTask, UBTTaskNode)
public:
    // Both arguments go unused. The count rises before the result is handed back, so a branch
    // repeated three times within one tick still shows three executions.
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent&, uint8*) override
    {
        ++Executions;
        return Result;
    }
    EBTNodeResult Result = EBTNodeResult::Succeeded;
    int32 Executions = 0;
};

// The asset starts with a blackboard but no root node. A test that runs the tree builds its nodes
// with Node(), sets Asset->RootNode, calls Run() and only then uses Board(), because the
// blackboard component is taken from the controller that runs the tree.
class BehaviorTreeDecoratorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        // The types matter to the comparisons below: Count and Level share one, Count and Speed do
        // not, and Who and Whom can hold two different objects.
        Asset->BlackboardAsset->Keys = {{"Count", EBlackboardKeyType::Int}, {"Speed", EBlackboardKeyType::Float}, {"Who", EBlackboardKeyType::Object},
                                        {"Whom", EBlackboardKeyType::Object}, {"Level", EBlackboardKeyType::Int}, {"Spot", EBlackboardKeyType::Vector}};
        Controller = World()->SpawnActor<AAIController>();
    }
    template <typename T>
    T* Node()
    {
        // The asset current at the time of the call becomes the node's outer, so a test that swaps
        // Asset has to do so before it creates nodes.
        return NewObject<T>(Asset);
    }
    UBehaviorTreeComponent* Run()
    {
        // A fatal gtest assertion cannot stand in a function that returns a value, so a failed
        // start is reported here and the function still goes on to its return.
        EXPECT_TRUE(Controller->RunBehaviorTree(Asset));
        return Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());
    }
    UBlackboardComponent* Board() const { return Controller->GetBlackboardComponent(); }
    static void TickTree(UBehaviorTreeComponent& Tree) { Tree.TickComponent(0.1f, ELevelTick::LEVELTICK_All); }

    UBehaviorTree* Asset = nullptr;
    AAIController* Controller = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UDecoratorTestTask, "QuillstoneTests")

TEST_F(BehaviorTreeDecoratorTest, TheBlackboardLoopRunsItsBranchByTheLowByteOfTheCount)
{
    struct FCase
    {
        int32 Count;
        int32 Runs;
    };
    // The count is cut to its low byte, and even 0 gives one run: 258 is 256 + 2 and runs twice,
    // while 256 leaves 0 and runs once, like a plain 0.
    for (const FCase Case : {FCase{3, 3}, FCase{1, 1}, FCase{0, 1}, FCase{256, 1}, FCase{258, 2}})
    {
        // The keys are carried over to a new tree asset, so that a case starts with its own nodes
        // and counters.
        UBlackboardData* Keys = Asset->BlackboardAsset;
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = Keys;
        auto* Root = Node<UBTComposite_Sequence>();
        auto* Looped = Node<UDecoratorTestTask>();
        auto* Loop = Node<UBTDecorator_BBLoop>();
        Loop->BlackboardKey.SelectedKeyName = "Count";
        Looped->Decorators = {Loop};
        auto* Rest = Node<UDecoratorTestTask>();
        // Rest holds the sequence open. If it finished at once, the root would finish too, and a
        // restart of the tree could add runs to Looped that the loop did not cause.
        Rest->Result = EBTNodeResult::InProgress;
        Root->Children = {Looped, Rest};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        ASSERT_NE(Tree, nullptr);
        // Run() has to come first, since it gives the controller its blackboard, and the write has
        // to precede the tick in which the loop is entered and reads the count.
        Board()->SetValueAsInt("Count", Case.Count);
        // Looped answers at once, so its repeats and the step on to Rest fit into this one tick.
        TickTree(*Tree);
        EXPECT_EQ(Looped->Executions, Case.Runs) << Case.Count;
        EXPECT_EQ(Rest->Executions, 1) << Case.Count;
        std::vector<FString> Values;
        Loop->DescribeRuntimeValues(*Tree, Tree->GetTreeNodeMemory(*Loop), Values);
        EXPECT_EQ(Values, std::vector<FString>{"loops remaining: 0"});
        Tree->StopTree();
    }
}

TEST_F(BehaviorTreeDecoratorTest, GreaterThanOrdersNumbersTellsOtherTypesApartAndRefusesMixedTypes)
{
    // The tree is started for the sake of its blackboard and is not ticked; the decorators
    // compared below stay outside it and are called directly.
    auto* Root = Node<UBTComposite_Sequence>();
    Root->Children = {Node<UDecoratorTestTask>()};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    struct FCase
    {
        const char* A;
        const char* B;
        bool bExpected;
    };
    const FCase Cases[] = {
        {"Count", "Level", true},   // 5 > 2
        {"Level", "Count", false},  // 2 < 5
        {"Count", "Count", false},  // equal
        {"Count", "Speed", false},  // an integer and a float
        {"Who", "Whom", true},      // two different objects
        {"Who", "Who", false},      // the same object
        {"Count", "Missing", false} // a key the blackboard lacks
    };
    // As plain numbers, Count at 5 would be greater than Speed at 1.0, so the false expected for
    // that pair shows that differing types are refused rather than converted.
    Board()->SetValueAsInt("Count", 5);
    Board()->SetValueAsInt("Level", 2);
    Board()->SetValueAsFloat("Speed", 1.0f);
    Board()->SetValueAsObject("Who", Controller);
    Board()->SetValueAsObject("Whom", Tree);
    for (const FCase& Case : Cases)
    {
        auto* Compare = Node<UBTDecorator_BBEntryGreaterThan>();
        Compare->BlackboardKeyA.SelectedKeyName = Case.A;
        Compare->BlackboardKeyB.SelectedKeyName = Case.B;
        // The node hangs on no branch of the tree, so its initialisation is called by hand, once
        // both key names are set.
        Compare->InitializeNode(*Asset, Root);
        EXPECT_EQ(Compare->CalculateRawConditionValue(*Tree, nullptr), Case.bExpected) << Case.A << " > " << Case.B;
    }
    EXPECT_EQ(Node<UBTDecorator_BBEntryGreaterThan>()->GetStaticDescription(), "Check If Blackboard Entry A Is Greater Than B");
}

TEST_F(BehaviorTreeDecoratorTest, CheckKeyClassPassesOnlyForAnObjectKeyHoldingThatClass)
{
    auto* Root = Node<UBTComposite_Sequence>();
    Root->Children = {Node<UDecoratorTestTask>()};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    Board()->SetValueAsObject("Who", Controller);
    Board()->SetValueAsInt("Count", 1);
    struct FCase
    {
        const char* Key;
        UClass* Class;
        bool bExpected;
    };
    // Who holds an AAIController, so it passes for that class and for its base AActor, but not for
    // APawn. Whom is an object key left empty, Count is an integer key and fails even against
    // UObject, and a null class matches nothing.
    const FCase Cases[] = {
        {"Who", AActor::StaticClass(), true},   {"Who", AAIController::StaticClass(), true}, {"Who", APawn::StaticClass(), false},
        {"Whom", AActor::StaticClass(), false}, {"Count", UObject::StaticClass(), false},    {"Who", nullptr, false},
    };
    for (const FCase& Case : Cases)
    {
        auto* Check = Node<UBTDecorator_CheckKeyClass>();
        Check->BlackboardKey.SelectedKeyName = Case.Key;
        Check->ObjectClass = Case.Class;
        Check->InitializeNode(*Asset, Root);
        EXPECT_EQ(Check->CalculateRawConditionValue(*Tree, nullptr), Case.bExpected) << Case.Key << " " << (Case.Class ? Case.Class->GetName() : "none");
    }
    auto* Check = Node<UBTDecorator_CheckKeyClass>();
    EXPECT_EQ(Check->GetStaticDescription(), "<unset> is <unset>");
    Check->BlackboardKey.SelectedKeyName = "Who";
    Check->ObjectClass = AActor::StaticClass();
    EXPECT_EQ(Check->GetStaticDescription(), "Who is Actor");
}

TEST_F(BehaviorTreeDecoratorTest, ClearOnExitClearsItsKeyEveryTimeItsBranchIsLeft)
{
    auto* Root = Node<UBTComposite_Selector>();
    auto* Guarded = Node<UDecoratorTestTask>();
    Guarded->Result = EBTNodeResult::InProgress;
    auto* Clear = Node<UBTDecorator_ClearOnExit>();
    Clear->BlackboardKey.SelectedKeyName = "Spot";
    Guarded->Decorators = {Clear};
    Root->Children = {Guarded};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    // Both results go through the same running tree, so the second round also shows that the
    // clearing is repeated when the branch is entered and left again.
    for (const EBTNodeResult Result : {EBTNodeResult::Succeeded, EBTNodeResult::Failed})
    {
        TickTree(*Tree);
        // Spot is written while the task is active, so that its loss can be put down to leaving
        // the branch. The tick after the finish lets the tree act on the result.
        Board()->SetValueAsVector("Spot", FVector(1, 2, 3));
        Guarded->FinishLatentTask(*Tree, Result);
        TickTree(*Tree);
        EXPECT_FALSE(Board()->IsVectorValueSet("Spot")) << int(Result);
    }
    EXPECT_EQ(Clear->GetStaticDescription(), "Clear Spot on deactivation");
}

TEST_F(BehaviorTreeDecoratorTest, TheStubConditionKindsAndServicesDescribeThemselvesWordForWord)
{
    auto* Combat = Node<UBTDecorator_CheckNewCombat>();
    auto* Reactions = Node<UBTDecorator_CheckNewReactions>();
    auto* Follower = Node<UBTDecorator_CheckFollowerMode>();
    auto* Leader = Node<UBTDecorator_CheckLeaderMode>();
    EXPECT_EQ(Combat->GetStaticDescription(), "Check New Combat\nStub.IsInCombat()");
    // Optional parts show up once they are set: a tag adds "or has ANY tags", and the interval
    // adds its own line with three decimals, so 0.25 reads 0.250s.
    Combat->HasAnyTags.AddTag(TAG_Character_State_Dead);
    Combat->ObservationInterval = 0.25f;
    EXPECT_EQ(Combat->GetStaticDescription(), "Check New Combat\nStub.IsInCombat() or has ANY tags\nObserve interval: 0.250s");
    EXPECT_EQ(Reactions->GetStaticDescription(), "Check New Reactions\nGetIsInReactionAndShouldAbortCommunityBehavior(Stub)");
    EXPECT_EQ(Follower->GetStaticDescription(), "Check Follower Mode\nGetIsInFollowerMode(Stub)");
    EXPECT_EQ(Leader->GetStaticDescription(), "Check Leader Mode\nGetIsInLeaderMode(Stub)");
    EXPECT_EQ(Node<UBTService_GetDistanceToPlayer>()->NodeName, "DEPRECATED Get Distance to Player (NEVER WORKED)");
}

TEST_F(BehaviorTreeDecoratorTest, IgnoreRoadsSwitchesRoadsOffWhileRelevantOverTheTraitChannel)
{
    // The fixture's plain AAIController will not do here, as the service acts under the game's own
    // controller class. The tree component needs no asset, because the service's relevance is
    // switched by hand.
    auto* Game = World()->SpawnActor<AQuillstoneAIControllerBase>();
    auto* Tree = Cast<UBehaviorTreeComponent>(Game->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    auto* Npc = World()->SpawnActor<AHumanoidNPCBase>();
    Game->Possess(Npc);
    EXPECT_EQ(Npc->GetUseRoadsMode(), EOstraRoadsUseMode::Disable) << "no channel set";
    // The mode starts as Disable, the same value the service brings about, so Enable is put in
    // first; without it the switch would not show.
    Npc->SetUseRoadsMode(EOstraRoadsUseMode::Enable, EOstraRoadsUseRoadsChannel::Trait);
    auto* Service = Node<UBTService_IgnoreRoads>();
    EXPECT_FALSE(Service->bNotifyTick);

    Tree->BecomeRelevant(*Service);
    EXPECT_EQ(Npc->GetUseRoadsMode(), EOstraRoadsUseMode::Disable);
    Tree->CeaseRelevant(*Service);
    EXPECT_EQ(Npc->GetUseRoadsMode(), EOstraRoadsUseMode::Enable);

    // Under another controller it does nothing.
    auto* Other = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    // Npc is still possessed by Game, so a change here would mean that the service reached a pawn
    // its own tree's controller does not have.
    Other->BecomeRelevant(*Service);
    EXPECT_EQ(Npc->GetUseRoadsMode(), EOstraRoadsUseMode::Enable);
}
