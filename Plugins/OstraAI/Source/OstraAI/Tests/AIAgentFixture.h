#pragma once
// A world with the real AI service over a population double, agents whose definition the test builds, and pawns run
// by AI controllers. The registration lines and the events sent to agents are recorded.
#include "ActorStubDoubles.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "EngineTestFixture.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIDef.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "AI/AIController.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Framework/Character.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

// An agent of the test's definition; its updates are counted.
class UAgentTestStub : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(UAgentTestStub, UOstraAIStub)
public:
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
    void Tick(float DeltaSeconds) override
    {
        ++Ticks;
        UOstraAIStub::Tick(DeltaSeconds);
        if (UOstraAIStub* Other = UnregisterDuringTick.Get())
        {
            UOstraAISubsystem::Get()->UnregisterStub(Other, false);
        }
    }
    // Unregistered from inside this agent's update.
    TWeakObjectPtr<UOstraAIStub> UnregisterDuringTick;
    FInstancedStruct& ServiceTree() { return Services; }
    const UCommunityNPCDefinitionBase* GetNPCDefinition() const override { return NPCDefinition; }
    const UCommunityNPCDefinitionBase* NPCDefinition = nullptr;
    int32 Ticks = 0;
};

class AIAgentTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        ExtraDoubles.push_back(UTestPopulation::StaticClass());
        ExtraReplaced.push_back(UPopulationSystemInterface::StaticClass());
        FServiceDoubles::Install(ExtraDoubles, ExtraReplaced);
        SetSwitches(1, 1);
        FEngineTest::SetUp();
        LogSink = FLog::AddSink([this](const FLogLine& Line) {
            if (Line.Category == "LogOstraAI")
            {
                Lines.push_back(Line.Message);
            }
        });
        Definition = NewObject<UOstraAIDef>(World());
        Definition->AIBoardClass = UOstraAIBoard::StaticClass();
        EventSubscription = AI()->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) { Sent.push_back(Event.EventTag.ToString()); });
    }
    void TearDown() override
    {
        FLog::RemoveSink(LogSink);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        SetSwitches(0, 0);
    }
    static void SetSwitches(int32 Subsystem, int32 Registration)
    {
        FConsoleManager::Get().ProcessLine(QS::Printf("ov.ai.Subsystem %d", Subsystem));
        FConsoleManager::Get().ProcessLine(QS::Printf("ov.ai.Registration %d", Registration));
    }

    UOstraAISubsystem* AI() const { return World()->GetSubsystem<UOstraAISubsystem>(); }
    UTestPopulation* Population() const { return Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>()); }

    // A service tree of one root service (auto-starting) on the test's definition.
    void GiveServices()
    {
        auto* Tree = NewObject<UOstraAIServiceTree>(World());
        FOstraAIService& Root = Tree->Services.InitializeAs<FOstraAIService>();
        Root.bAutoStart = true;
        Definition->ServiceTree = Tree;
    }
    UAgentTestStub* MakeStub(uint32 Id, bool bWithDefinition = true)
    {
        auto* Stub = NewObject<UAgentTestStub>(World(), UAgentTestStub::StaticClass(), FName(QS::Printf("Agent%u", Id)));
        Stub->Id = Id;
        if (bWithDefinition)
        {
            Stub->UseDefinition(Definition);
        }
        return Stub;
    }
    // A pawn run by an AI controller, bound to the stub.
    APawn* GivePawn(UAgentTestStub* Stub)
    {
        // A character: its capsule keeps the pawn's location.
        APawn* Pawn = World()->SpawnActor<ACharacter>();
        AAIController* Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(Pawn);
        Stub->Pawn = Pawn;
        return Pawn;
    }
    // A stub with its pawn, registered (and so initialised).
    UAgentTestStub* MakeAgent(uint32 Id)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        return Stub;
    }
    void Frame(float DeltaSeconds = 0.1f) { AI()->Tick(DeltaSeconds); }

    // A fixture adds its own service doubles, and the services they replace, before SetUp.
    std::vector<const UClass*> ExtraDoubles;
    std::vector<const UClass*> ExtraReplaced;
    UOstraAIDef* Definition = nullptr;
    std::vector<FString> Lines;
    std::vector<FString> Sent;
    int32 LogSink = 0;
    FDelegateHandle EventSubscription;
};
