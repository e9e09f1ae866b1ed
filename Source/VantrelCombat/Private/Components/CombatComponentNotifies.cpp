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

// Turns a character's visibility, pawn collision and lock-on following on and off, and reports a
// death that happens inside an animation. BodyEffects is the shared memory: it records which
// meshes were hidden, whether the invincibility tag is held and whether passing through is active,
// so the closing call undoes what the opening one did. Hiding can also hand over to
// SetPassThroughPawns, which works on its own as well. The kill notify stands apart, going through
// the AI manager and then an event.
void UCombatComponentBase::SetCharacterInvisibility(bool bInvisible, bool bPassThrowPawns)
{
    ACharacter* Character = OwnerCharacter.Get();
    if (!Character)
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponent(); Abilities && bInvisible != BodyEffects.bCharacterInvisible)
    {
        // The held flag pairs each add with one removal. Loose tags are counted, so a repeated add
        // would leave the character invincible after it shows again.
        if (bInvisible && !BodyEffects.bInvisibilityTagHeld)
        {
            Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
            BodyEffects.bInvisibilityTagHeld = true;
        }
        else if (!bInvisible && BodyEffects.bInvisibilityTagHeld)
        {
            Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
            BodyEffects.bInvisibilityTagHeld = false;
        }
    }
    if (!bInvisible)
    {
        for (const TWeakObjectPtr<UMeshComponent>& Mesh : BodyEffects.MeshesHidden)
        {
            if (Mesh.IsValid())
            {
                Mesh->SetVisibility(true);
            }
        }
        BodyEffects.MeshesHidden.clear();
    }
    else
    {
        // Meshes hidden already stay out of the list, so they stay hidden when the character shows again.
        Character->ForEachComponent<UMeshComponent>([this](UMeshComponent* Mesh) {
            if (Mesh->IsVisible())
            {
                BodyEffects.MeshesHidden.emplace_back(Mesh);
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
    // Weapons spawned by this component are switched as well as the equipment proxy's, since a
    // character may have no AI stub.
    for (const auto& [Slot, Weapon] : WeaponState.SpawnedWeapons)
    {
        if (Weapon)
        {
            Weapon->SetActorHiddenInGame(bInvisible);
        }
    }
    // A caller that hides with this set must also show with it set, or the pass-through state
    // outlasts the invisibility.
    if (bPassThrowPawns)
    {
        SetPassThroughPawns(bInvisible);
    }
    BodyEffects.bCharacterInvisible = bInvisible;
}

void UCombatComponentBase::SetPassThroughPawns(bool bPass)
{
    ACharacter* Character = OwnerCharacter.Get();
    // Ending without a matching start does nothing, which keeps the suspension count balanced.
    if (!Character || (!bPass && !BodyEffects.bPassingThroughPawns))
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
            // Flying has no gravity; with WorldStatic merely overlapping, a walking or falling
            // character would no longer be held up by the floor.
            Movement->SetMovementMode(EMovementMode::MOVE_Flying);
        }
        // Starting twice counts once, because the single end takes off just one.
        if (!BodyEffects.bPassingThroughPawns)
        {
            ++BodyEffects.CollisionSuspensionCount;
        }
        BodyEffects.bPassingThroughPawns = true;
        return;
    }
    BodyEffects.bPassingThroughPawns = false;
    if (Movement)
    {
        Movement->SetDefaultMovementMode();
    }
    --BodyEffects.CollisionSuspensionCount;
}

void UCombatComponentBase::SetLockTargetFollowingPaused(bool bPaused)
{
    BodyEffects.PauseLockFollowing(bPaused);
}

void UCombatComponentBase::OnKillMeNotify(bool bKillOutsideOfCombat)
{
    UOstraAIStub* Stub = GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // A stub without a board counts as alive. Out of combat the notify works only when
    // bKillOutsideOfCombat is set.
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
