/*
 * Sets up the agents once when play begins, then carries combat state from the pawns to the boards
 * and on to the player. ShouldCreateSubsystem decides whether a world takes part. AssignAgents
 * makes the player's agent first and then those of the NPCs, and Tick turns NPC attitudes into
 * board flags and the flags into one tag on the player. Tick uses PlayerAgent without a null test,
 * so AssignAgents must have run before it.
 */
#include "DemoAI.h"

#include "ActorStubComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConfigCache.h"
#include "VantrelPlayerTags.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoAIBoard, "QuillstoneGame")
QS_IMPLEMENT_CLASS(UDemoAIStub, "QuillstoneGame")
QS_IMPLEMENT_CLASS(UDemoAISubsystem, "QuillstoneGame")

namespace
{
// Outside the ids the population hands out, so that nothing keyed by a stub id finds another's record.
constexpr uint32 FirstDemoAgentId = 100000;
} // namespace

FVector UDemoAIStub::GetStubLocation() const
{
    // The agent stores no position of its own: it follows the pawn, and without one it stands at
    // the origin.
    const APawn* Spawned = Pawn.Get();
    return Spawned ? Spawned->GetActorLocation() : FVector::ZeroVector();
}

float UDemoAIStub::GetStubYaw() const
{
    const APawn* Spawned = Pawn.Get();
    return Spawned ? float(Spawned->GetActorRotation().Yaw) : 0.0f;
}

bool UDemoAISubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    if (!World || !Super::ShouldCreateSubsystem(Outer))
    {
        return false;
    }
    const std::vector<FString> Maps = FConfigCache::Get().GetArray("/Script/QuillstoneGame.DemoAISubsystem", "Maps", "Game");
    // The map name has to equal an entry; with an empty list no world gets the subsystem.
    return std::find(Maps.begin(), Maps.end(), World->GetMapName()) != Maps.end();
}

UDemoAIStub* UDemoAISubsystem::MakeAgent(APawn* Pawn)
{
    UDemoAIStub* Agent = NewObject<UDemoAIStub>(this);
    // NextId starts at 1, so the first agent, the player's, gets 100001 and the next one 100002.
    Agent->Id = FirstDemoAgentId + NextId++;
    Agent->Pawn = Pawn;
    Agent->Board = NewObject<UDemoAIBoard>(Agent);
    Agent->StubState = UOstraAIStub::StubStateInitialized;
    Agents.push_back(Agent);
    return Agent;
}

void UDemoAISubsystem::OnWorldBeginPlay(UWorld& World)
{
    Super::OnWorldBeginPlay(World);
    AssignAgents();
}

void UDemoAISubsystem::Tick(float DeltaTime)
{
    Super::Tick(DeltaTime);
    // An NPC's agent fights while its NPC is aggressive, as the AI would have it engage; the player is effectively
    // in combat while one does.
    bool bAnyAttacker = false;
    for (UDemoAIStub* Agent : Agents)
    {
        const APawn* Pawn = Agent->Pawn.Get();
        const UNPCCombatComponent* Combat = Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
        if (Combat && Agent != PlayerAgent)
        {
            // A dead NPC does not count as fighting, even if its attitude is still aggressive.
            Agent->Board->Combat.bInCombat = Combat->IsAlive() && Combat->CurrentAttitude == ECharacterAttitude::Aggressive;
            bAnyAttacker = bAnyAttacker || Agent->Board->Combat.bInCombat;
        }
    }
    UAbilitySystemComponent* PlayerAbilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(PlayerAgent->Pawn.Get());
    // Loose tags are counted, so the tag is added or removed once per change, not per frame. If
    // two NPCs attack and one calms down, bAnyAttacker stays true and nothing happens; when the
    // second dies, the tag goes. Without an ability system bPlayerTagAdded is left alone, so the
    // change is tried again on the next tick.
    if (PlayerAbilities && bAnyAttacker != bPlayerTagAdded)
    {
        bPlayerTagAdded = bAnyAttacker;
        if (bAnyAttacker)
        {
            PlayerAbilities->AddLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
        }
        else
        {
            PlayerAbilities->RemoveLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
        }
    }
}

void UDemoAISubsystem::AssignAgents()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const APlayerController* Controller = World->GetFirstPlayerController();
    APawn* PlayerPawn = Controller ? Controller->GetPawn() : nullptr;
    // Made even when there is no player pawn, so that GetPlayerStub has an agent to return.
    PlayerAgent = MakeAgent(PlayerPawn);
    World->ForEachActor(APawn::StaticClass(), [this, PlayerPawn](AActor* Actor) {
        auto* Pawn = Cast<APawn>(Actor);
        UActorStubComponent* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
        // The order of the tests matters: a failed cast leaves StubComponent null, which ends the
        // test before Pawn is used. A pawn that already has a stub keeps it.
        if (Pawn == PlayerPawn || !StubComponent || StubComponent->GetStub() || !Pawn->FindComponentByClass<UNPCCombatComponent>())
        {
            return;
        }
        UDemoAIStub* Agent = MakeAgent(Pawn);
        StubComponent->SetStub(Agent);
        // What the population does when it spawns a defined NPC for its stub.
        const auto* Defined = Cast<IDefinedNPCInterface>(Pawn);
        const UClass* DefinitionClass = Defined ? Defined->GetDefinitionClass() : nullptr;
        if (const auto* Definition = DefinitionClass ? Cast<UPawnDefinitionBase>(DefinitionClass->GetDefaultObject()) : nullptr)
        {
            // The stub comes first, so the pawn step is handed an agent that the definition has
            // already been applied to.
            Definition->ApplyToStub(*Agent);
            Definition->ApplyToPawn(*Pawn, Agent);
        }
    });
}
