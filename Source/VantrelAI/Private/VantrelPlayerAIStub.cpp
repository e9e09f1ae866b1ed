/*
 * Represents the player towards the combat AI: it answers whether the player fights or attacks and
 * whether extra police may spawn at the stub's location. It also keeps a gameplay tag on the pawn
 * while at least one attacker's board is in combat. Each tick compares the attackers with
 * bEffectivelyInCombat, which remembers whether the tag was added, and Deinitialize withdraws what
 * is left.
 */
#include "VantrelPlayerAIStub.h"
#include "Components/PlayerCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "Police/PoliceSystem.h"
#include "Police/StealableVolume.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelPlayerAIStub, "VantrelAI")

namespace
{
const FName OnCombatEndName("OnCombatEnd");
}

bool UVantrelPlayerAIStub::IsInCombat() const
{
    const UCombatSubsystem* Combat = CombatSubsystem.Get();
    return Combat && Combat->bIsInCombat;
}

// Only the Startup and Active states count as attacking; a missing combat component or one of
// another type gives false.
bool UVantrelPlayerAIStub::IsAttacking() const
{
    const auto* Player = Cast<UPlayerCombatComponent>(CombatComponent.Get());
    return Player && (Player->CurrentState == ECombatState::Startup || Player->CurrentState == ECombatState::Active);
}

bool UVantrelPlayerAIStub::IsExtraPoliceSpawningAllowed() const
{
    UWorld* World = GetWorld();
    const UPoliceSystem* Police = World ? World->GetSubsystem<UPoliceSystem>() : nullptr;
    if (!Police)
    {
        return false;
    }
    const FVector Location = GetStubLocation();
    const AStealableVolume* Smallest = nullptr;
    for (const TWeakObjectPtr<AStealableVolume>& Entry : Police->GetStealableVolumes())
    {
        const AStealableVolume* Volume = Entry.Get();
        // The smallest active volume around the location decides: inside areas of 400 and 100, the
        // flag of the 100 one applies. Equal areas keep the first found.
        if (Volume && Volume->IsActive() && Volume->ContainsPoint(Location) &&
            (!Smallest || Volume->GetHorizontalArea() < Smallest->GetHorizontalArea()))
        {
            Smallest = Volume;
        }
    }
    // Outside all active volumes the answer is no.
    return Smallest && Smallest->bAllowExtraPoliceSpawning;
}

void UVantrelPlayerAIStub::Initialize()
{
    UVantrelAIStub::Initialize();
    if (UCombatSubsystem* Combat = CombatSubsystem.Get())
    {
        // Bound under a name because Deinitialize removes the binding by this object and that same
        // name; AddUnique keeps a repeated Initialize from binding twice.
        Combat->OnCombatEnded.AddUnique(TScriptDelegate<void()>::Create(this, OnCombatEndName, &UVantrelPlayerAIStub::OnCombatEnd));
    }
}

void UVantrelPlayerAIStub::Deinitialize()
{
    if (UCombatSubsystem* Combat = CombatSubsystem.Get())
    {
        Combat->OnCombatEnded.Remove(this, OnCombatEndName);
    }
    // No later tick would withdraw the tag, so it goes here. The flag is cleared even when the
    // pawn has no ability system.
    if (bEffectivelyInCombat)
    {
        if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(), true))
        {
            Abilities->RemoveLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
        }
        bEffectivelyInCombat = false;
    }
    UVantrelAIStub::Deinitialize();
}

void UVantrelPlayerAIStub::Tick(float DeltaSeconds)
{
    UVantrelAIStub::Tick(DeltaSeconds);
    RefreshEffectivelyInCombat();
}

void UVantrelPlayerAIStub::OnCombatEnd() { UOstraAICombatBlueprintFunctionLibrary::StopCombatBehaviors(this, true, false, true); }

void UVantrelPlayerAIStub::RefreshEffectivelyInCombat()
{
    const UOstraAIBoard* Board = GetAIBoard();
    bool bAttackerInCombat = false;
    // Without a board the list is empty, which reads as no attacker in combat and lets the tag be
    // removed.
    for (const UOstraAIStub* Attacker : Board ? Board->GetAttackers() : std::vector<UOstraAIStub*>())
    {
        const UOstraAIBoard* AttackerBoard = Attacker->GetAIBoard();
        bAttackerInCombat = bAttackerInCombat || (AttackerBoard && AttackerBoard->Combat.bInCombat);
    }
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(), true);
    // Loose tags are counted, so each add needs exactly one remove, and acting only on a change
    // keeps them paired. Without an ability system the flag stays as it was, so the change is
    // tried again at the next refresh.
    if (!Abilities || bAttackerInCombat == bEffectivelyInCombat)
    {
        return;
    }
    bEffectivelyInCombat = bAttackerInCombat;
    if (bAttackerInCombat)
    {
        Abilities->AddLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
    }
    else
    {
        Abilities->RemoveLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
    }
}
