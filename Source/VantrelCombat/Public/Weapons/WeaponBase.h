#pragma once
// The actor of a weapon a combatant holds (sword, fists, claws): its mesh, a block-detection capsule that is also
// the blade's axis, and a hit capsule that the weapon sweeps through the swing between frames so that fast blows
// do not pass through targets. Its colliders follow the owner's combat state.
#include "Components/CombatComponentBase.h"
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Items/ItemTypes.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>

class APawn;
class UCapsuleComponent;
class UItemWeaponDataAsset;
class USceneComponent;
class UShapeComponent;
class UStaticMeshComponent;

// One capsule sweep of a swing: from the last swept centre to the next, the capsule along the blade.
struct FSwingSweep
{
    FVector Start;
    FVector End;
    FQuat Rotation;
};

// The sweeps of a swing from the previous blade pose (base point and direction) to the current one: twenty sub-steps,
// a sweep only where the blade turned 20 degrees or more since the last one, and a swing wider than 60 degrees led
// through the intermediate direction on the plane normal to Up, keeping its side in InOutWideSwingSign. Answers the
// number of sweeps written (at most 20); allocates nothing.
int32 PlanSwingSweeps(const FVector& PreviousBase, const FVector& PreviousDirection, const FVector& CurrentBase, const FVector& CurrentDirection,
                      const FVector& Up, float BaseHalfHeight, float& InOutWideSwingSign, FSwingSweep (&OutSweeps)[20]);

class AWeaponBase : public AActor
{
    QS_CLASS(AWeaponBase, AActor)
public:
    AWeaponBase();

    UStaticMeshComponent* BaseMesh = nullptr;
    UShapeComponent* HitCollider = nullptr;
    UShapeComponent* BlockDetectionCollider = nullptr;
    UCombatComponentBase* OwningCombatComponent = nullptr;
    EOffenseType OffenseType = EOffenseType::Weapon;
    EWeaponType WeaponType = EWeaponType::Sword;
    std::map<EItemWeaponSubtype, FVector> SheathedWeaponTypeScales;
    // Strength of a guard made with this weapon.
    float GuardStrength = 1.0f;
    bool bDifficultToParry = false;
    bool bCanKnockDown = false;
    float EnemyDefensePenalty = 0.0f;
    bool bTestIgnoreParryVsUnarmed = false;
    USceneComponent* WeaponSoundSlot = nullptr;
    // The item data of the weapon.
    UItemWeaponDataAsset* WeaponDataAsset = nullptr;
    UCapsuleComponent* HitColliderCapsule = nullptr;
    FGameplayTag WeaponSoundTag;
    // Offset (units) of the hit capsule along the blade axis.
    float CapsuleOffset = 0.0f;
    // The owner is in its Active state.
    bool bIsOwnerDuringAttack = false;

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The block detector's scaled half height, taken in BeginPlay.
    float GetColliderHeight() const { return BaseHalfHeight; }
    // The hit capsule back to the detector's length and placement.
    void ResetHitColliderHalfHeight();
    // The hit capsule lengthened (or shortened) to NewHalfHeight, its extra length ahead along the blade.
    void SetNewHitColliderHalfHeight(float NewHalfHeight);
    void SetOwningPawn(APawn* InOwningPawn);
    // Follows the component's combat state from now on. Nothing for none (the owner and binding stay until the
    // weapon goes), for a stub-AI NPC's component, or for the current owner.
    void SetOwningCombatComponent(UCombatComponentBase* Component);
    // The hit capsule's world placement: the block detector's, moved by CapsuleOffset along its up axis.
    FTransform GetBladePlacement() const;
    // Moves the hit capsule from the previous blade pose to the current one, raising its begin-overlap once per actor
    // struck in between. Runs each tick while the owning pawn is valid.
    void SweepSwing();
    // Starts a hit window: the blade sweeps from its pose now, never from a stale one.
    void ResetSwingHistory();

    // The sheathed scale for the subtype; (1, 1, 1) without an entry.
    virtual FVector GetSheathedWeaponScale(EItemWeaponSubtype Subtype) const;
    // The owner is attacking and the weapon shows and can hit.
    virtual bool GetIsWeaponDuringAttack() const;
    // Whether the owner shows its enhanced attack, with the intensity in OutValue; false with 0 for a weapon other than
    // a sword or claws, or without an owner.
    virtual bool GetOwnerEnhancedAttackValue(float& OutValue) const;
    // The item's weapon mesh (only when already in memory; none without item or mesh) with the mesh's own material in
    // each slot and no other override left, and the item's sound override tag when its appearance row names one.
    void SetWeaponAppearance(const UItemWeaponDataAsset* Item);
    virtual FVector GetHitDirectionForVFX() const;
    virtual FVector GetHitLocationForVFX() const { return GetActorLocation(); }
    virtual float GetHitVelocityForVFX() const { return 50.0f; }
    // A hit of this weapon met the defender's response (or struck a creature, bOnCreature) at the impact point; for
    // the weapon's effects and sounds, nothing in the base.
    virtual void NotifyAttackImpact(const FAttackData& Attack, const FAttackData& Response, const FVector& ImpactPoint, bool bOnCreature) {}
    // --- used by cf_activation ---
    // A focus ability asks the weapon to show blood where it struck the defender.
    virtual void NotifyPlayBloodVFX(const FVector& HitLocation, UCombatComponentBase* DefenderCombatComponent) {}
    // --- end used by cf_activation ---
    // "OstraAI.Weapon.Fists" for fists, ".Claws" for claws, ".Sword" otherwise.
    FGameplayTag GetWeaponKindTag() const;
    // The weapon's own gameplay tags, added to every attack made with it; none unless a kind of weapon has some.
    virtual FGameplayTagContainer GetWeaponGameplayTags() const { return FGameplayTagContainer(); }

    // Kept from the last and the current frame: the blade axis's base point and unit direction, and the side of the
    // last wide swing's intermediate direction (-1, 0 or 1).
    TWeakObjectPtr<APawn> OwningPawn;
    float BaseHalfHeight = 0.0f;
    FVector PreviousBladeBase, CurrentBladeBase;
    FVector PreviousBladeDirection, CurrentBladeDirection;
    float WideSwingSign = 0.0f;

protected:
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnOwnerStateChanged(ECombatState NewState);
    // Whether the owner is a stub-AI NPC other than the player, whose state the weapon does not follow.
    bool IsStubAINpc(const UCombatComponentBase* Component) const;

    TWeakObjectPtr<UCombatComponentBase> BoundComponent;
    FDelegateHandle StateChangedHandle;
};
