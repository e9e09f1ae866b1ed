#include "OstraAIBlueprintFunctionLibrary.h"
#include "ActorStubComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIBlueprintFunctionLibrary, "OstraAI")

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetAIStub(const APawn* Pawn)
{
    const auto* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}

namespace
{
const UOstraAIBoard* ReadyBoard(const UOstraAIStub* Stub) { return Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr; }
} // namespace

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetFirstTicketHolder(const UOstraAIStub* TicketBoardOwner, const FGameplayTag& TicketType)
{
    const UOstraAIBoard* Board = ReadyBoard(TicketBoardOwner);
    return Board ? UOstraAITicketsController::FirstHolderOf(*Board, TicketType) : nullptr;
}

void UOstraAIBlueprintFunctionLibrary::GetTicketCandidates(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub)
{
    OutArray.clear();
    if (const UOstraAIBoard* Board = ReadyBoard(Stub))
    {
        OutArray = Board->GetAttackers();
        UOstraAITicketsController::SortTicketCandidates(OutArray);
    }
}

void UOstraAIBlueprintFunctionLibrary::GetTicketCandidatesInFront(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub)
{
    GetTicketCandidates(OutArray, Stub);
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    if (!Pawn)
    {
        OutArray.clear();
        return;
    }
    // Where an agent stands: its pawn's location, else its record's.
    const auto Location = [](const UOstraAIStub& Agent) {
        const APawn* AgentPawn = Agent.GetPawn();
        return AgentPawn ? AgentPawn->GetActorLocation() : Agent.GetStubLocation();
    };
    FVector Facing = Pawn->GetActorForwardVector();
    Facing.Z = 0.0;
    const FVector From = Pawn->GetActorLocation();
    std::erase_if(OutArray, [&](const UOstraAIStub* Candidate) {
        FVector Towards = Location(*Candidate) - From;
        Towards.Z = 0.0;
        const double Lengths = Towards.Size() * Facing.Size();
        return Lengths <= 0.0 || Towards.Dot(Facing) / Lengths <= 0.5;
    });
}

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetRecentHitEnemy(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = ReadyBoard(Stub);
    const auto* Hit = Board ? Board->RecentEvents.MyAttackHitEnemy.Payload.GetPtr<FOstraAI_AttackHit_Payload>() : nullptr;
    UOstraAIStub* Enemy = Hit ? Hit->Target.Get() : nullptr;
    return Enemy && Board->Aggression.Attackers.contains(Enemy->GetStubId()) ? Enemy : nullptr;
}
