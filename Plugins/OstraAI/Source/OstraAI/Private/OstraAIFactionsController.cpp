#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Core/ConsoleManager.h"
#include "Framework/World.h"

#include <algorithm>
#include <optional>

TAutoConsoleVariable<int32> CVarOstraAIForgetAggroAfter("ov.ai.FactionController.ForgetAggroAfter", 1, "");

namespace
{
constexpr uint32 PlayerStubId = 1;

// Both overrides Friendly: Friendly; either Hostile: Hostile; else Neutral. One alone answers.
std::optional<EOstraAIAttitude> CombineOverrides(const std::unordered_map<uint64, EOstraAIAttitude>& Pairs, uint32 A, uint32 B)
{
    const auto AB = Pairs.find(UOstraAIFactionsController::PairKey(A, B));
    const auto BA = Pairs.find(UOstraAIFactionsController::PairKey(B, A));
    const bool bAB = AB != Pairs.end();
    const bool bBA = BA != Pairs.end();
    if (bAB && bBA)
    {
        if (AB->second == EOstraAIAttitude::Friendly && BA->second == EOstraAIAttitude::Friendly)
        {
            return EOstraAIAttitude::Friendly;
        }
        if (AB->second == EOstraAIAttitude::Hostile || BA->second == EOstraAIAttitude::Hostile)
        {
            return EOstraAIAttitude::Hostile;
        }
        return EOstraAIAttitude::Neutral;
    }
    if (bAB || bBA)
    {
        return bAB ? AB->second : BA->second;
    }
    return std::nullopt;
}

// The clock of the aggression resets: whole world seconds.
std::optional<int32> FactionClockNow(const UObject& Controller)
{
    const UWorld* World = Controller.GetWorld();
    return World ? std::optional<int32>(int32(World->GetTimeSeconds())) : std::nullopt;
}
} // namespace

UOstraAIStub* UOstraAIFactionsController::FindStub(uint32 Id) const
{
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    return AI ? AI->FindStubById(Id) : nullptr;
}

EOstraAIAttitude UOstraAIFactionsController::GetFactionAttitude(const FGameplayTag& A, const FGameplayTag& B) const { return EOstraAIAttitude::Neutral; }

EOstraAIAttitude UOstraAIFactionsController::GetAttitude(uint32 A, uint32 B, const UOstraAIStub* StubA, const UOstraAIStub* StubB) const
{
    if (const std::optional<EOstraAIAttitude> Override = CombineOverrides(StubPairAttitudes, A, B))
    {
        return *Override;
    }
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    return GetFactionAttitude(StubA ? StubA->GetFaction() : GetFaction(A), StubB ? StubB->GetFaction() : GetFaction(B));
}

EOstraAIAttitude UOstraAIFactionsController::GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const
{
    return A && B ? GetAttitude(A->GetStubId(), B->GetStubId(), A, B) : EOstraAIAttitude::Neutral;
}

EOstraAIAttitude UOstraAIFactionsController::GetStubAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const { return GetAttitude(A, B); }

void UOstraAIFactionsController::SetAttitudeCore(uint32 A, uint32 B, EOstraAIAttitude Attitude, UOstraAIStub* StubA, UOstraAIStub* StubB, bool bPermanent)
{
    if (A == B)
    {
        return;
    }
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    // A reset record restores the attitude towards the player; a temporary override between two agents is kept as
    // a permanent one and leaves A's record against the player as it is.
    const std::optional<int32> Now = FactionClockNow(*this);
    if (bPermanent)
    {
        AggressionResetData.erase(A);
    }
    else if (B == PlayerStubId && Now)
    {
        const bool bNew = !AggressionResetData.contains(A);
        FOstraAIFactionController_AggressionResetData& Record = AggressionResetData[A];
        Record.StartTime = *Now;
        Record.Duration = std::max(1, CVarOstraAIForgetAggroAfter.GetValueOnGameThread());
        if (const auto Previous = StubPairAttitudes.find(PairKey(A, B)); bNew && Previous != StubPairAttitudes.end())
        {
            Record.PreviousAttitude = Previous->second;
        }
    }
    const EOstraAIAttitude Old = GetAttitude(A, B, StubA, StubB);
    if (Old == Attitude)
    {
        return;
    }
    StubPairAttitudes[PairKey(A, B)] = Attitude;
    StubPairAttitudes[PairKey(B, A)] = Attitude;
    OnAttitudeChanged(StubA, StubB, Old, Attitude);
}

void UOstraAIFactionsController::ResetAttitude(uint32 A, uint32 B, UOstraAIStub* StubA, UOstraAIStub* StubB)
{
    StubA = StubA ? StubA : FindStub(A);
    StubB = StubB ? StubB : FindStub(B);
    const EOstraAIAttitude Old = GetAttitude(A, B, StubA, StubB);
    StubPairAttitudes.erase(PairKey(A, B));
    StubPairAttitudes.erase(PairKey(B, A));
    const EOstraAIAttitude New = GetAttitude(A, B, StubA, StubB);
    if (Old != New)
    {
        OnAttitudeChanged(StubA, StubB, Old, New);
    }
}

void UOstraAIFactionsController::SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude)
{
    if (Stub)
    {
        SetAttitudeCore(Stub->GetStubId(), PlayerStubId, Attitude, Stub, FindStub(PlayerStubId), true);
    }
}

const FOstraAIFactionController_AggressionResetData* UOstraAIFactionsController::FindAggressionReset(uint32 StubId) const
{
    const auto Found = AggressionResetData.find(StubId);
    return Found == AggressionResetData.end() ? nullptr : &Found->second;
}

void UOstraAIFactionsController::ExpireAggression(UOstraAIStub* Stub)
{
    UOstraAIStub* Player = FindStub(PlayerStubId);
    const auto Found = Stub ? AggressionResetData.find(Stub->GetStubId()) : AggressionResetData.end();
    if (!Player || Found == AggressionResetData.end())
    {
        return;
    }
    const uint32 Id = Stub->GetStubId();
    const EOstraAIAttitude Previous = Found->second.PreviousAttitude;
    if (Previous != EOstraAIAttitude::NotSet)
    {
        SetAttitudeCore(Id, PlayerStubId, Previous, Stub, Player, true);
    }
    else
    {
        ResetAttitude(Id, PlayerStubId, Stub, Player);
    }
    AggressionResetData.erase(Id);
}

void UOstraAIFactionsController::RemoveStubOverrides(uint32 StubId)
{
    std::vector<uint32> Others;
    for (const auto& [Key, Attitude] : StubPairAttitudes)
    {
        if (uint32(Key >> 32) == StubId)
        {
            Others.push_back(uint32(Key & 0xFFFFFFFFu));
        }
    }
    std::sort(Others.begin(), Others.end());
    for (uint32 Other : Others)
    {
        ResetAttitude(StubId, Other, nullptr, nullptr);
    }
    AggressionResetData.erase(StubId);
}

void UOstraAIFactionsController::RegisterMutualPair(uint32 A, uint32 B)
{
    if (A != PlayerStubId)
    {
        LinkedStubs[A].insert(B);
    }
    if (B != PlayerStubId)
    {
        LinkedStubs[B].insert(A);
    }
}

std::vector<std::pair<uint32, uint8>> UOstraAIFactionsController::GetAttitudeList(uint32 StubId) const
{
    std::vector<std::pair<uint32, uint8>> Out;
    if (const auto Found = LinkedStubs.find(StubId); Found != LinkedStubs.end())
    {
        for (uint32 Other : Found->second)
        {
            Out.emplace_back(Other, uint8(1));
        }
    }
    return Out;
}

void UOstraAIFactionsController::ForgetStub(uint32 StubId)
{
    RemoveStubOverrides(StubId);
    LinkedStubs.erase(StubId);
    for (auto& [Id, Linked] : LinkedStubs)
    {
        Linked.erase(StubId);
    }
    const auto Stored = StubFactions.find(StubId);
    if (Stored == StubFactions.end())
    {
        return;
    }
    // A registered agent whose effective faction changes with the stored one gone sorts its sensed agents again.
    UOstraAIStub* Stub = FindStub(StubId);
    const FGameplayTag Before = Stub ? Stub->GetFaction() : Stored->second;
    StubFactions.erase(Stored);
    if (Stub && Stub->GetFaction() != Before)
    {
        ReevaluateHostility(Stub);
    }
}

void UOstraAIFactionsController::SetFaction(uint32 StubId, const FGameplayTag& Faction, UOstraAIStub* Stub)
{
    const auto Stored = StubFactions.find(StubId);
    if (Stored != StubFactions.end() && Stored->second == Faction)
    {
        return;
    }
    StubFactions[StubId] = Faction;
    ReevaluateHostility(Stub ? Stub : FindStub(StubId));
}

void UOstraAIFactionsController::ReevaluateHostility(UOstraAIStub* Stub)
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (AI && Stub && Stub->IsInitializedAndHasPawn())
    {
        // Every agent that senses this one, and this one, sorts its sensed agents into hostiles again.
        std::vector<UOstraAIStub*> Evaluating;
        for (UOstraAIStub* Other : AI->GetRegisteredStubs())
        {
            const UOstraAIBoard* Board = Other ? Other->GetAIBoard() : nullptr;
            if (Other != Stub && Other && Other->IsInitializedAndHasPawn() && Board && Board->HasSensedObject(Stub))
            {
                Evaluating.push_back(Other);
            }
        }
        Evaluating.push_back(Stub);
        for (UOstraAIStub* Agent : Evaluating)
        {
            UOstraAIBoard* Board = Agent->GetAIBoard();
            if (!Board)
            {
                continue;
            }
            const std::vector<TWeakObjectPtr<UOstraAIStub>> Sensed = Board->Sensed;
            for (const TWeakObjectPtr<UOstraAIStub>& Entry : Sensed)
            {
                if (UOstraAIStub* Other = Entry.Get(); Other && GetAttitude(Agent, Other) == EOstraAIAttitude::Hostile)
                {
                    Board->BP_AddHostile(Other);
                }
                else if (Other)
                {
                    Board->RemoveHostile(Other);
                }
            }
            if (!Sensed.empty())
            {
                Board->ForcedTarget.Reset();
            }
        }
    }
    if (UOstraAIAggressionController* Aggression = AI ? AI->GetAggressionController() : nullptr)
    {
        Aggression->bTargetsDirty = true;
    }
}

FGameplayTag UOstraAIFactionsController::GetFaction(uint32 StubId) const
{
    const auto Found = StubFactions.find(StubId);
    return Found != StubFactions.end() ? Found->second : FGameplayTag();
}

bool UOstraAITicketsController::CanGetTicketWithoutPath(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config && Config->bCanGetTicketWithoutPath;
}
