#pragma once
// Logic-tree runs on behalf of an agent of the real AI world service whose board, ability system and movement are
// plain objects the test hands it.
#include "AIAgentFixture.h"
#include "Abilities/AbilitySystemComponent.h"
#include "LogicTreeTestNodes.h"
#include "OstraCharacterMovement.h"

#include <deque>

// An agent whose board, ability system and movement the test hands it, without a pawn or an initialisation.
class UDecoratedStub : public UAgentTestStub
{
    QS_CLASS(UDecoratedStub, UAgentTestStub)
public:
    void Equip(UOstraAIBoard* Board, UAbilitySystemComponent* Abilities, UOstraCharacterMovement* Movement)
    {
        AIBoard = Board;
        AbilitySystemRef = Abilities;
        MovementRef = Movement;
    }
};
// A processing instance run by an agent of the real AI world service; the agent's board, ability system and
// movement are plain objects.
class LogicTreeDecoratorTest : public AIAgentTest
{
public:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        LTLog().clear();
        Stub = MakeDecoratedStub(10);
        Actor = NewObject<AActor>();
        Abilities = NewObject<UAbilitySystemComponent>(Actor);
        Movement = NewObject<UOstraCharacterMovement>(Actor);
        Stub->Equip(Stub->GetAIBoard(), Abilities, Movement);
        Instance.Stub = Stub;
        Instance.Mode = EOstraAILogicTree_Processing_Mode::Executor;
        Main = Instance.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, &Owner);
        Module()->ClearReports();
    }
    void TearDown() override
    {
        Instance.Teardown();
        AIAgentTest::TearDown();
    }
    static FOstraAIModule* Module() { return static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI")); }
    UDecoratedStub* MakeDecoratedStub(uint32 Id)
    {
        auto* Made = NewObject<UDecoratedStub>(World(), UDecoratedStub::StaticClass(), FName(QS::Printf("Decorated%u", Id)));
        Made->Id = Id;
        Made->Equip(NewObject<UOstraAIBoard>(Made), nullptr, nullptr);
        return Made;
    }
    UOstraAIBoard* Board() const { return Stub->GetAIBoard(); }
    // Root > Outer (decorated) > Inner (runs until stopped).
    FInstancedStruct& Start(std::vector<FInstancedStruct> OuterDecorators, std::vector<FInstancedStruct> InnerDecorators = {})
    {
        FInstancedStruct Inner = LTNode("Inner", EOstraAILogicTree_TaskRunStatus::Running);
        Inner.GetMutable<FLTTestNode>().RunningTicks = 1000;
        Inner.GetMutable<FLTTestNode>().Decorators = std::move(InnerDecorators);
        FInstancedStruct Outer = LTNode("Outer", std::nullopt, {Inner});
        Outer.GetMutable<FLTTestNode>().Decorators = std::move(OuterDecorators);
        FInstancedStruct& Root = Trees.emplace_back(LTNode("Root", std::nullopt, {Outer}));
        LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
        Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
        return Root;
    }

    UDecoratedStub* Stub = nullptr;
    AActor* Actor = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UOstraCharacterMovement* Movement = nullptr;
    std::deque<FInstancedStruct> Trees;
    FOstraAILogicTree_ProcessingInstance Instance;
    FLTTestNode Owner;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> Main;
};

