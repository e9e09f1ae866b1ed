// What the animation notifies switch on the combat component for the length of their windows: invisibility,
// passing through pawns and the lock-on following pause.
#include "Components/CombatComponentBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/MeshComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAIManager.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraAIStub.h"
#include "VantrelEffectTags.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>

void UCombatComponentBase::SetCharacterInvisibility(bool bInvisible, bool bPassThrowPawns)
{
    ACharacter* Character = OwnerCharacter.Get();
    if (!Character)
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponent(); Abilities && bInvisible != bCharacterInvisible)
    {
        if (bInvisible && !bInvisibilityTagHeld)
        {
            Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
            bInvisibilityTagHeld = true;
        }
        else if (!bInvisible && bInvisibilityTagHeld)
        {
            Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
            bInvisibilityTagHeld = false;
        }
    }
    if (!bInvisible)
    {
        for (const TWeakObjectPtr<UMeshComponent>& Mesh : MeshesHidden)
        {
            if (Mesh.IsValid())
            {
                Mesh->SetVisibility(true);
            }
        }
        MeshesHidden.clear();
    }
    else
    {
        // Meshes hidden already stay out of the list, so they stay hidden when the character shows again.
        Character->ForEachComponent<UMeshComponent>([this](UMeshComponent* Mesh) {
            if (Mesh->IsVisible())
            {
                MeshesHidden.emplace_back(Mesh);
                Mesh->SetVisibility(false);
            }
        });
    }
    if (const UOstraAIStubEquipmentProxy* Equipment = AIStub.IsValid() ? AIStub->BP_GetEquipmentProxy() : nullptr)
    {
        for (AActor* Weapon : Equipment->GetWeaponActors())
        {
            if (Weapon)
            {
                Weapon->SetActorHiddenInGame(bInvisible);
            }
        }
    }
    for (const auto& [Slot, Weapon] : SpawnedWeapons)
    {
        if (Weapon)
        {
            Weapon->SetActorHiddenInGame(bInvisible);
        }
    }
    if (bPassThrowPawns)
    {
        SetPassThroughPawns(bInvisible);
    }
    bCharacterInvisible = bInvisible;
}

void UCombatComponentBase::SetPassThroughPawns(bool bPass)
{
    ACharacter* Character = OwnerCharacter.Get();
    if (!Character || (!bPass && !bPassingThroughPawns))
    {
        return;
    }
    const ECollisionResponse Response = bPass ? ECollisionResponse::ECR_Overlap : ECollisionResponse::ECR_Block;
    if (UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
    {
        Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel6, Response);
        Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic, Response);
    }
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    if (bPass)
    {
        if (Movement)
        {
            Movement->SetMovementMode(EMovementMode::MOVE_Flying);
        }
        if (!bPassingThroughPawns)
        {
            ++CollisionSuspensionCount;
        }
        bPassingThroughPawns = true;
        return;
    }
    bPassingThroughPawns = false;
    if (Movement)
    {
        Movement->SetDefaultMovementMode();
    }
    --CollisionSuspensionCount;
}

void UCombatComponentBase::SetLockTargetFollowingPaused(bool bPaused)
{
    // An end without its begin (a window reset in between) must not leave the count negative.
    LockTargetFollowingPauses = bPaused ? LockTargetFollowingPauses + 1 : std::max(LockTargetFollowingPauses - 1, 0);
}

void UCombatComponentBase::OnKillMeNotify(bool bKillOutsideOfCombat)
{
    UOstraAIStub* Stub = GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!UsesStubAI() || !Stub || (Board && Board->bIsDead) || (!bKillOutsideOfCombat && !Stub->IsInCombat()))
    {
        return;
    }
    if (UOstraAIManager* Manager = UOstraAIManager::Get(this))
    {
        Manager->SendReaction(Stub, TAG_OstraAI_Action_Reaction_DiedWithoutMontage);
    }
    Events.NotifyKilledDuringMontage.Broadcast();
}
