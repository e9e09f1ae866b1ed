#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIBoard, "OstraAI")

namespace
{
bool Contains(const std::vector<TWeakObjectPtr<UOstraAIStub>>& Set, const UOstraAIStub* Stub)
{
    return Stub && std::find(Set.begin(), Set.end(), Stub) != Set.end();
}

int32 NumLive(const std::vector<TWeakObjectPtr<UOstraAIStub>>& Set)
{
    return int32(std::count_if(Set.begin(), Set.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}
} // namespace

UOstraAIStub* UOstraAIBoard::GetAIStub() const
{
    if (UOstraAIStub* Stub = AIStub.Get())
    {
        return Stub;
    }
    return Cast<UOstraAIStub>(GetOuter());
}

double UOstraAIBoard::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

void UOstraAIBoard::SetCombatTarget(UOstraAIStub* Target)
{
    UOstraAIStub* OldTarget = TargetStub.Get();
    if (OldTarget == Target)
    {
        return;
    }
    TargetStub = Target;
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->OnStubTargetChanged(GetAIStub(), OldTarget);
    }
}

void UOstraAIBoard::SetForcedTarget(UOstraAIStub* Stub, float Duration)
{
    if (Stub && Stub == GetAIStub())
    {
        return;
    }
    ForcedTarget = Stub;
    ForcedTargetEndTime = Now() + Duration;
    if (!Stub)
    {
        RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    }
    else if (ForcedTarget.IsValid())
    {
        BP_AddHostile(Stub);
        AddTag(TAG_OstraAI_Flag_ForceCombat);
    }
    else
    {
        ForcedTarget.Reset();
    }
}

bool UOstraAIBoard::RemoveTag(const FGameplayTag& Tag) { return Tags.RemoveTag(Tag); }

void UOstraAIBoard::RemoveTags(const FGameplayTagContainer& InTags) { Tags.RemoveTags(InTags); }

void UOstraAIBoard::BP_AddHostile(UOstraAIStub* Stub)
{
    if (!Stub || Stub == GetAIStub())
    {
        return;
    }
    if (!Contains(Hostiles, Stub))
    {
        Hostiles.emplace_back(Stub);
        bHostilesChanged = true;
    }
    AddSensedObject(Stub);
}

bool UOstraAIBoard::HasHostile(const UOstraAIStub* Stub) const { return Contains(Hostiles, Stub); }

int32 UOstraAIBoard::NumHostiles() const { return NumLive(Hostiles); }

int32 UOstraAIBoard::NumObservers() const { return NumLive(Observers); }

void UOstraAIBoard::AddSensedObject(UOstraAIStub* Stub)
{
    if (!Stub || Contains(Sensed, Stub))
    {
        return;
    }
    if (UOstraAIBoard* Other = Stub->GetBoard(); Other && !Contains(Other->Observers, GetAIStub()))
    {
        Other->Observers.emplace_back(GetAIStub());
        Other->bObserversChanged = true;
    }
    Sensed.emplace_back(Stub);
    bSensedChanged = true;
}

bool UOstraAIBoard::HasSensedObject(const UOstraAIStub* Stub) const { return Contains(Sensed, Stub); }

void UOstraAIBoard::RemoveSensedObject(UOstraAIStub* Stub)
{
    if (!Contains(Sensed, Stub))
    {
        return;
    }
    if (UOstraAIBoard* Other = Stub->GetBoard())
    {
        std::erase(Other->Observers, TWeakObjectPtr<UOstraAIStub>(GetAIStub()));
        Other->bObserversChanged = true;
    }
    std::erase(Sensed, TWeakObjectPtr<UOstraAIStub>(Stub));
    bSensedChanged = true;
}

void UOstraAIBoard::RecordRecentAttack(const FOstraAI_Attack_Payload& Attack, const FGameplayTag& AttackerPose)
{
    std::vector<FOstraAI_Attack_Payload>& Attacks = Combat.RecentAttacks;
    if (Attacks.size() >= FOstraAIBoardFragment_Combat::MaxRecentAttacks)
    {
        Attacks.resize(FOstraAIBoardFragment_Combat::MaxRecentAttacks - 1);
    }
    Attacks.insert(Attacks.begin(), Attack);
    Combat.LastAttackCombatPose = AttackerPose;
}

double UOstraAIBoard::GetActionTimestamp(const FGameplayTag& Tag) const
{
    const auto Found = ActionTimestamps.find(Tag);
    return Found != ActionTimestamps.end() ? Found->second : 0.0;
}

double UOstraAIBoard::GetActionEndTimestamp(const FGameplayTag& Tag) const
{
    const auto Found = ActionEndTimestamps.find(Tag);
    return Found != ActionEndTimestamps.end() ? Found->second : 0.0;
}

bool UOstraAIBoard::HasPerformedActionRecently(const FGameplayTag& Tag, double Time) const { return Time >= Now() - GetActionTimestamp(Tag); }

bool UOstraAIBoard::HasFinishedActionRecently(const FGameplayTag& Tag, double Time) const { return Time >= Now() - GetActionEndTimestamp(Tag); }

int32 UOstraAIBoard::AddIndicatorState(EOstraIndicatorStatePriority Priority, const FOstraIndicatorState& State, bool bPushToBottom)
{
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    const int32 Id = Indicator.NextEntryId++;
    std::vector<FOstraAIBoardFragment_Indicator::FEntry>& Row = Indicator.Rows[std::min<size_t>(size_t(Priority), Indicator.Rows.size() - 1)];
    const FOstraAIBoardFragment_Indicator::FEntry Entry{State.IconType, Id};
    if (bPushToBottom)
    {
        Row.insert(Row.begin(), Entry);
    }
    else
    {
        Row.push_back(Entry);
    }
    BroadcastIndicatorChange(Before);
    return Id;
}

bool UOstraAIBoard::RemoveIndicatorState(int32 Id)
{
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    for (auto& Row : Indicator.Rows)
    {
        const auto Found = std::find_if(Row.begin(), Row.end(), [Id](const auto& Entry) { return Entry.Id == Id; });
        if (Found != Row.end())
        {
            Row.erase(Found);
            BroadcastIndicatorChange(Before);
            return true;
        }
    }
    return false;
}

void UOstraAIBoard::ActivateParryWindowForIndicatorState(int32 Id)
{
    const EOstraIndicatorIconType Before = GetCurrentIndicatorIconType();
    for (auto& Row : Indicator.Rows)
    {
        for (auto& Entry : Row)
        {
            const uint8 Type = uint8(Entry.IconType);
            if (Entry.Id == Id && Type >= uint8(EOstraIndicatorIconType::AttackingFromTheLeft) &&
                Type <= uint8(EOstraIndicatorIconType::AttackingFromTheBottom))
            {
                Entry.IconType = EOstraIndicatorIconType(Type + 4);
            }
        }
    }
    BroadcastIndicatorChange(Before);
}

EOstraIndicatorIconType UOstraAIBoard::GetCurrentIndicatorIconType() const
{
    for (auto Row = Indicator.Rows.rbegin(); Row != Indicator.Rows.rend(); ++Row)
    {
        if (!Row->empty())
        {
            return Row->back().IconType;
        }
    }
    return EOstraIndicatorIconType::Defending;
}

void UOstraAIBoard::BroadcastIndicatorChange(EOstraIndicatorIconType Before)
{
    if (const EOstraIndicatorIconType After = GetCurrentIndicatorIconType(); After != Before)
    {
        Indicator.OnIndicatorIconTypeChanged.Broadcast(After);
    }
}
