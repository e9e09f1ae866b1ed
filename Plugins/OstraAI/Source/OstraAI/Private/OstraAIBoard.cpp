#include "OstraAIBoard.h"
#include "OstraFormationGroup.h"

#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "OstraAIActionFragments.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAISettings.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "Core/Random.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraAIConsoleVariables.h"
#include "GuardAreaInterface.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraAIBoard, "OstraAI")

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

bool UOstraAIBoard::CheckCombatPathToStub(UOstraAIStub* Target)
{
    UOstraAIStub* Own = GetAIStub();
    if (!Target)
    {
        return false;
    }
    if (HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath) || Target->HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath))
    {
        return true;
    }
    if (!Target->IsPlayer())
    {
        return Aggression.PathExistToStub(Own, Target);
    }
    const double Time = Now();
    if (Time <= Combat.NextPathCheckTime)
    {
        return Combat.bHasCombatPathForBram;
    }
    Combat.NextPathCheckTime = Time + 1.0 + double(FMath::Rand()) * (1.0 / 32767.0);
    Combat.LastPathCheckTime = Time;
    const float MaxLength = Combat.bInCombat ? 0.0f : float(GetDefault<UOstraAISettings>()->Aggression.MaxPathLengthToOpponent);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    Combat.bHasCombatPathForBram = AI && AI->TestCombatPathBetweenActors(Own, Target, MaxLength, true, FName("UOstraAIBoard::CheckCombatPathToStub"));
    return Combat.bHasCombatPathForBram;
}

bool UOstraAIBoard::HasActiveActionWithTag(const FGameplayTag& Tag) const
{
    return std::any_of(ActiveActions.begin(), ActiveActions.end(), [&Tag](const UOstraAIActionExecutionContext* Action) {
        return Action && (Action->MatchesActionTag(Tag) || Action->ActionDesc.Tags.HasTag(Tag));
    });
}

FGameplayTagContainer UOstraAIBoard::GetActiveActionTags(const FGameplayTag& Tag) const
{
    for (const UOstraAIActionExecutionContext* Action : ActiveActions)
    {
        if (Action && (Action->MatchesActionTag(Tag) || Action->ActionDesc.Tags.HasTag(Tag)))
        {
            return Action->ActionDesc.Tags;
        }
    }
    return {};
}

int32 UOstraAIBoard::GetNumLiveHostileStubs() const
{
    return int32(std::count_if(Hostiles.begin(), Hostiles.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}

void UOstraAIBoard::RegisterFragments()
{
    for (const char* Fragment : {"Combat", "Follower", "Leader", "Positioning", "Cooldowns", "Counters", "Indicator"})
    {
        RegisteredTraits.emplace_back(Fragment);
    }
}

void UOstraAIBoard::ApplyTraits(const UOstraAIDef& Definition)
{
    RegisteredTraits.emplace_back("Aggression");
    if (Definition.bUseTicketBoard)
    {
        RegisteredTraits.emplace_back("TicketBoard");
        for (const auto& [Type, Max] : Definition.TicketBoard.TicketConfiguration)
        {
            TicketBoard.push_back({Type, FTicketEntry{Max, {}}});
        }
    }
    if (Definition.bUseTicketUser)
    {
        RegisteredTraits.emplace_back("TicketUser");
    }
}

void UOstraAIBoard::StopAllActions()
{
    for (UOstraAIActionExecutionContext* Action : ActiveActions)
    {
        if (Action)
        {
            Action->EndAction();
        }
    }
}

void UOstraAIBoard::RemoveHostile(const UOstraAIStub* Stub)
{
    if (Stub && std::erase_if(Hostiles, [Stub](const auto& Entry) { return Entry.Get() == Stub; }) > 0)
    {
        bHostilesChanged = true;
    }
}

double UOstraAIBoard::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

UOstraAIBoard::UOstraAIBoard() { CharacterPose = TAG_OstraAI_CharacterPose_Left; }

void UOstraAIBoard::SetCombatTarget(UOstraAIStub* NewTarget)
{
    UOstraAIStub* OldTarget = Target.Get();
    if (OldTarget == NewTarget)
    {
        return;
    }
    Target = NewTarget;
    UOstraAIStub* Own = GetAIStub();
    if (Own)
    {
        Own->SetFocus(NewTarget);
    }
    if (NewTarget)
    {
        Combat.TargetLastSeenTime = float(Now());
    }
    if (Combat.bUseLookAtTarget)
    {
        AddLookAtTarget(NewTarget);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->OnStubTargetChanged(Own, OldTarget);
    }
}

void UOstraAIBoard::ClearTarget()
{
    Target.Reset();
    if (UOstraAIStub* Own = GetAIStub())
    {
        Own->SetFocus(nullptr);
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

void UOstraAIBoard::SetFloatPropertyByName(FName PropertyName, float Value)
{
    const FProperty* Property = GetClass()->FindPropertyByName(PropertyName);
    if (!Property || &Property->GetType() != &PropertyTypeOf<float>())
    {
        QS_LOG(LogOstraAI, Warning, "SetFloatPropertyByName: %s has no float property %s", GetClass()->GetName().c_str(), PropertyName.ToString().c_str());
        return;
    }
    *static_cast<float*>(Property->ContainerPtrToValuePtr(static_cast<void*>(this))) = Value;
}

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

FOstraAIRunningReactionContext* UOstraAIBoard::GetRunningReaction() { return CurrentReaction.GetMutablePtr<FOstraAIRunningReactionContext>(); }

const FOstraAIRunningReactionContext* UOstraAIBoard::GetRunningReaction() const { return CurrentReaction.GetPtr<FOstraAIRunningReactionContext>(); }

const UScriptStruct* UOstraAIBoard::GetRunningReactionParamsType() const
{
    const auto* Running = CurrentReaction.GetPtr<FOstraAIRunningReactionContext>();
    return Running ? Running->Params.GetScriptStruct() : nullptr;
}

void UOstraAIBoard::StopReaction()
{
    const auto* Running = CurrentReaction.GetPtr<FOstraAIRunningReactionContext>();
    if (!Running)
    {
        return;
    }
    // Its coroutine's end callback then finds the slot empty and does nothing.
    FOstraAIService_LogicTree::StopReactionExecution(Running->Execution.lock());
    if (Running->Processor && Running->Processor->Controller)
    {
        Running->Processor->Controller->RemoveRunningReaction(Running->Params.GetScriptStruct(), Cast<UOstraAIStub>(GetOuter()));
    }
    CurrentReaction.Reset();
}

void UOstraAIBoard::StopPlayingMontagesByActions()
{
    const std::vector<UOstraAIActionExecutionContext*> Actions = ActiveActions;
    for (UOstraAIActionExecutionContext* Action : Actions)
    {
        if (Action)
        {
            Action->StopPlayingMontages(0.0f);
        }
    }
}


bool UOstraAIBoard::HasAnyActiveAction(const FGameplayTagContainer& Tags) const
{
    return std::any_of(Tags.begin(), Tags.end(), [this](const FGameplayTag& Tag) { return HasActiveActionWithTag(Tag); });
}

int32 UOstraAIBoard::NumObservers() const { return NumLive(Observers); }

void UOstraAIBoard::AddSensedObject(UOstraAIStub* Stub)
{
    if (!Stub || Contains(Sensed, Stub))
    {
        return;
    }
    if (UOstraAIBoard* Other = Stub->GetAIBoard(); Other && !Contains(Other->Observers, GetAIStub()))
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
    if (UOstraAIBoard* Other = Stub->GetAIBoard())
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

// --- combat geometry ---

namespace
{
float FallbackGuardRadius(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config ? Config->FallbackCombatGuardAreaRadius : 4000.0f;
}

double HorizontalDistSquared(const FVector& A, const FVector& B) { return (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y); }
} // namespace

void UOstraAIBoard::SetInGuardArea(UObject* GuardArea, bool bInside)
{
    const size_t Before = EnteredGuardAreas.size();
    std::erase_if(EnteredGuardAreas, [](const TWeakObjectPtr<UObject>& Area) { return !Area.IsValid(); });
    const auto Found = std::find(EnteredGuardAreas.begin(), EnteredGuardAreas.end(), TWeakObjectPtr<UObject>(GuardArea));
    if (bInside && GuardArea && Found == EnteredGuardAreas.end())
    {
        EnteredGuardAreas.emplace_back(GuardArea);
    }
    else if (!bInside && Found != EnteredGuardAreas.end())
    {
        EnteredGuardAreas.erase(Found);
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (EnteredGuardAreas.size() != Before && AI)
    {
        AI->SendEvent(GetAIStub(), TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, FInstancedStruct());
    }
}

void UOstraAIBoard::UpdateCombatOrigin()
{
    if (std::abs(Combat.LastActiveTime) > 1e-8 && Now() <= Combat.LastActiveTime + 30.0)
    {
        return;
    }
    if (const UOstraAIStub* Stub = GetAIStub())
    {
        Combat.Origin = Stub->GetStubLocation();
    }
}

FVector UOstraAIBoard::GetClosestEdgePointOnCombatGuardArea(const FVector& Location) const
{
    const UOstraAIStub* Stub = GetAIStub();
    const FVector Centre = Combat.Origin;
    const double Radius = FallbackGuardRadius(Stub);
    const double Height = Stub ? Stub->GetStubLocation().Z : Centre.Z;
    const double DistSquared = HorizontalDistSquared(Location, Centre);
    if (DistSquared < 1e-4)
    {
        return FVector(Centre.X + Radius, Centre.Y, Height);
    }
    const double Scale = Radius / std::sqrt(DistSquared);
    return FVector(Centre.X + (Location.X - Centre.X) * Scale, Centre.Y + (Location.Y - Centre.Y) * Scale, Height);
}

bool UOstraAIBoard::IsInsideCombatGuardArea() const
{
    const UOstraAIStub* Stub = GetAIStub();
    const double Radius = FallbackGuardRadius(Stub);
    return Stub && HorizontalDistSquared(Stub->GetStubLocation(), Combat.Origin) <= Radius * Radius;
}

bool UOstraAIBoard::IsStubInsideMyCombatGuardArea(const UOstraAIStub* OtherStub) const
{
    if (Combat.bIgnoreGuardAreas || !OtherStub || !IsValid(OtherStub) || (Combat.bBoundToFormation && !Formation.IsValid()))
    {
        return true;
    }
    const UOstraAIStub* Own = GetAIStub();
    if (Formation.IsValid())
    {
        // A formation fights where it is: only this agent's own distance from it counts.
        FVector Centre;
        double AreaRadius = 0.0;
        if (!GetFormationCombatArea(Centre, AreaRadius) || AreaRadius <= 0.0 || !Own)
        {
            return true;
        }
        return FVector::DistSquared(Own->GetStubLocation(), Centre) <= AreaRadius * AreaRadius;
    }
    const double Radius = FallbackGuardRadius(Own);
    if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Combat.GuardArea.Get()))
    {
        return Area->IsWithinRadiusOfArea(OtherStub->GetStubLocation(), float(Radius));
    }
    return HorizontalDistSquared(OtherStub->GetStubLocation(), Combat.Origin) <= Radius * Radius;
}

bool UOstraAIBoard::GetFormationCombatArea(FVector& OutCentre, double& OutRadius) const
{
    const UOstraFormationGroup* Group = Formation.Get();
    if (!Group)
    {
        return false;
    }
    OutCentre = Group->Position;
    OutRadius = Group->GetActiveCombatAreaSize();
    return true;
}

FGameplayTagContainer UOstraAIBoard::GetBlockingDirections() const
{
    if (const auto Found = Combat.CustomGuardDirectionMappings.find(Combat.BlockingDirection); Found != Combat.CustomGuardDirectionMappings.end())
    {
        return Found->second;
    }
    return FGameplayTagContainer(Combat.BlockingDirection);
}

// --- remembered fears ---

void UOstraAIBoard::AddRememberFear(UOstraAIStub* Stub, float ReactionEnd, float RememberFor, const FGameplayTag& SituationTag, bool bRenew)
{
    if (!bRenew || !Stub)
    {
        return;
    }
    auto Found = std::find_if(RememberedFears.begin(), RememberedFears.end(), [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
    if (Found == RememberedFears.end())
    {
        Found = RememberedFears.insert(RememberedFears.end(), FRememberedFear{Stub});
    }
    Found->ReactionEnd = ReactionEnd;
    Found->RememberFor = RememberFor;
    Found->SituationTag = SituationTag;
}

void UOstraAIBoard::RemoveRememberFear(const UOstraAIStub* Stub)
{
    std::erase_if(RememberedFears, [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
}

bool UOstraAIBoard::HasRememberFear(const UOstraAIStub* Stub) const
{
    return Stub && std::any_of(RememberedFears.begin(), RememberedFears.end(), [Stub](const FRememberedFear& Fear) { return Fear.Stub.Get() == Stub; });
}

// --- tickets ---

bool UOstraAIBoard::HasTicketOfType(const FGameplayTag& Type) const
{
    return std::any_of(HeldTickets.begin(), HeldTickets.end(), [&Type](const FHeldTicket& Ticket) { return Ticket.Type == Type; });
}

bool UOstraAIBoard::HasTicketToGive(const FGameplayTag& Type) const
{
    const auto Found = std::find_if(TicketBoard.begin(), TicketBoard.end(), [&Type](const auto& Entry) { return Entry.first == Type; });
    return Found != TicketBoard.end() && Found->second.Holders.size() < Found->second.MaxTickets;
}

bool UOstraAIBoard::IsSomeoneHoldingTicket(const FGameplayTag& Type) const
{
    const auto Found = std::find_if(TicketBoard.begin(), TicketBoard.end(), [&Type](const auto& Entry) { return Entry.first == Type; });
    return Found != TicketBoard.end() && !Found->second.Holders.empty();
}

namespace
{
template <typename FAdd>
void ForEachLiveAttacker(const FOstraAIBoardFragment_Aggression& Aggression, FAdd&& Add)
{
    // Both lists keep the start order, so the record is nearly always at the same place.
    auto InPlace = Aggression.Attackers.begin();
    const auto Records = Aggression.Attackers.end();
    for (const uint32 Id : Aggression.AttackerOrder)
    {
        const bool bInPlace = InPlace != Records && InPlace->first == Id;
        const FOstraAIAggressionAttacker* Found = bInPlace ? &InPlace->second : Aggression.Attackers.Find(Id);
        if (InPlace != Records)
        {
            ++InPlace;
        }
        if (UOstraAIStub* Stub = Found ? Found->Attacker.Get() : nullptr)
        {
            Add(Stub);
        }
    }
}
} // namespace

std::vector<UOstraAIStub*> UOstraAIBoard::GetAttackers() const
{
    std::vector<UOstraAIStub*> Result;
    ForEachLiveAttacker(Aggression, [&Result](UOstraAIStub* Stub) { Result.push_back(Stub); });
    return Result;
}

void UOstraAIBoard::GetAttackers(TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers>& Out) const
{
    Out.Empty();
    ForEachLiveAttacker(Aggression, [&Out](UOstraAIStub* Stub) { Out.Add(Stub); });
}

void FOstraAIBoardFragment_Aggression::AddAttacker(UOstraAIStub* Attacker)
{
    if (!Attacker)
    {
        return;
    }
    const uint32 Id = Attacker->GetStubId();
    Attackers.Add(Id, FOstraAIAggressionAttacker{Attacker});
    ++AttackersVersion;
    for (const uint32 Listed : AttackerOrder)
    {
        if (Listed == Id)
        {
            return;
        }
    }
    AttackerOrder.Add(Id);
}

void FOstraAIBoardFragment_Aggression::RemoveAttacker(uint32 AttackerId)
{
    Attackers.Remove(AttackerId);
    ++AttackersVersion;
    for (size_t Index = 0; Index < AttackerOrder.Num(); ++Index)
    {
        if (AttackerOrder[Index] == AttackerId)
        {
            AttackerOrder.RemoveAt(Index);
            return;
        }
    }
}

void FOstraAIBoardFragment_Aggression::SetAttackers(const std::vector<UOstraAIStub*>& InAttackers)
{
    Attackers.Empty();
    AttackerOrder.Empty();
    ++AttackersVersion;
    for (UOstraAIStub* Attacker : InAttackers)
    {
        AddAttacker(Attacker);
    }
}
