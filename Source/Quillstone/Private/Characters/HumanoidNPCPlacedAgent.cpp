#include "ActorIdSystemInterface.h"
#include "ActorStubComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "CommunityRow.h"
#include "Core/StringUtils.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Core/Log.h"
#include "VantrelAIStub.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneNPCAgent);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneNPCAgent, Log);

void AHumanoidNPCBase::ClaimPlacedAgent()
{
    UWorld* World = GetWorld();
    const UClass* DefinitionClass = GetDefinitionClass();
    const auto* Definition = DefinitionClass ? Cast<UCommunityNPCDefinitionBase>(DefinitionClass->GetDefaultObject()) : nullptr;
    if (!World || PlacedAgent.IsValid() || !StubComponent || StubComponent->GetStub() || !Definition || Definition->AIDefinition.IsNull() ||
        !UOstraAISubsystem::IsEnabled())
    {
        return;
    }
    auto* Ids = World->GetSubsystem<UActorIdSystemInterface>();
    const uint32 Id = Ids ? Ids->GenerateId(false) : 0;
    if (Id == 0)
    {
        QS_LOG(LogQuillstoneNPCAgent, Warning, "AHumanoidNPCBase::ClaimPlacedAgent: %s gets no agent, the world hands out no stub ids", GetName().c_str());
        return;
    }
    // What the population's spawn gives a defined NPC's stub: the row takes the definition's AI definition and
    // reactions, and the definition is applied to stub and pawn.
    PlacedAgentRow = std::make_shared<FCommunityRow>();
    PlacedAgentRow->AIDefinition = Definition->AIDefinition;
    PlacedAgentRow->AIReactions = Definition->AIReactions.LoadSynchronous();
    auto* Agent = NewObject<UVantrelAIStub>(this, UVantrelAIStub::StaticClass(), FName(QS::Printf("Agent_%s", GetName().c_str())));
    Agent->Id = Id;
    Agent->Row = PlacedAgentRow.get();
    Agent->Pawn = this;
    StubComponent->SetStub(Agent);
    PlacedAgent = Agent;
    Definition->ApplyToStub(*Agent);
    Definition->ApplyToPawn(*this, Agent);
}

void AHumanoidNPCBase::RegisterPlacedAgent()
{
    UOstraAIStub* Agent = PlacedAgent.Get();
    if (!Agent)
    {
        return;
    }
    // Registered and, its pawn being possessed, initialised: neutral to the player until his first punch turns it.
    Agent->OnRegistered({});
    if (CombatComponent)
    {
        // Now that the agent is registered, the component leaves its own set-up for the agent's.
        CombatComponent->UpdateAIMode();
    }
}
