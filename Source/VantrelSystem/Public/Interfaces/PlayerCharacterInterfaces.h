#pragma once
// What other subsystems may ask of the player character, each through its own interface (Cast<I…>(Actor)); a
// caller falls back when the actor lacks it.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <vector>

class UBuffContainerComponent;
class UCombatComponentBase;
class UPlayerCombatComponent;
class UStaticMesh;

// The weapon and scabbard a character wears on its back while they are not in its hands.
class USheathedWeaponHolder : public UInterface
{
    QS_CLASS(USheathedWeaponHolder, UInterface)
};
class ISheathedWeaponHolder
{
    QS_INTERFACE(USheathedWeaponHolder)
public:
    virtual ~ISheathedWeaponHolder() = default;
    // Null clears the mesh; Scale is the weapon's scale on its three axes.
    virtual void SetSheathedWeapon(UStaticMesh* Mesh, const FVector& Scale) = 0;
    virtual void SetScabbard(UStaticMesh* Mesh) = 0;
    virtual void SetSheathedWeaponVisible(bool bVisible) = 0;
    virtual void SetScabbardVisible(bool bVisible) = 0;
    // The two hooks a dialogue uses to show or hide the sword, called together: the sword's visibility set as asked,
    // and one hide request removed (show) or added (hide) on the counted visibility, which shows the sword while no
    // request remains (extra removals are not banked).
    virtual void SetSwordVisibility(bool bVisible) = 0;
    virtual void AddOrRemoveSwordHideRequest(bool bShow) = 0;
};

class UPlayerCombatComponentProvider : public UInterface
{
    QS_CLASS(UPlayerCombatComponentProvider, UInterface)
};
class IPlayerCombatComponentProvider
{
    QS_INTERFACE(UPlayerCombatComponentProvider)
public:
    virtual ~IPlayerCombatComponentProvider() = default;
    // Null when the actor has none.
    virtual UPlayerCombatComponent* GetPlayerCombatComponent() const = 0;
};

class UQuillstoneBuffContainerProvider : public UInterface
{
    QS_CLASS(UQuillstoneBuffContainerProvider, UInterface)
};
class IQuillstoneBuffContainerProvider
{
    QS_INTERFACE(UQuillstoneBuffContainerProvider)
public:
    virtual ~IQuillstoneBuffContainerProvider() = default;
    // Null when the actor has none.
    virtual UBuffContainerComponent* GetBuffContainerComponentInterface() const = 0;
};

// The console cheats a possessed pawn answers (development builds).
class UDebugCheatProvider : public UInterface
{
    QS_CLASS(UDebugCheatProvider, UInterface)
};
class IDebugCheatProvider
{
    QS_INTERFACE(UDebugCheatProvider)
public:
    virtual ~IDebugCheatProvider() = default;
    // Mode 0: the locked-on enemy only; 1: all but the immortal; 2: all.
    virtual void KillEnemies(uint8 Mode) = 0;
    // The damage of a fall from that height.
    virtual void DealFallDamage(float FallHeight) = 0;
    virtual void HealWounds() = 0;
    virtual void MitigateWounds() = 0;
};

class UCombatComponentGetterInterface : public UInterface
{
    QS_CLASS(UCombatComponentGetterInterface, UInterface)
};
class ICombatComponentGetterInterface
{
    QS_INTERFACE(UCombatComponentGetterInterface)
public:
    virtual ~ICombatComponentGetterInterface() = default;
    // Null when the actor has none.
    virtual UCombatComponentBase* GetCombatComponent() const = 0;
};

// Marks the pawn whose level character development follows.
class UCharacterDevelopmentPawn : public UInterface
{
    QS_CLASS(UCharacterDevelopmentPawn, UInterface)
};
class ICharacterDevelopmentPawn
{
    QS_INTERFACE(UCharacterDevelopmentPawn)
public:
    virtual ~ICharacterDevelopmentPawn() = default;
    // Character development has set the pawn up (its level statistics and owned traits are on it); empty by default.
    virtual void OnCharacterDevelopmentSetup() {}
};

// A character that carries a torch that burns down.
class UTorchUser : public UInterface
{
    QS_CLASS(UTorchUser, UInterface)
};
class ITorchUser
{
    QS_INTERFACE(UTorchUser)
public:
    virtual ~ITorchUser() = default;
    // A torch item was used (the inventory calls it on its owner); the neutral answer does nothing.
    virtual void NotifyTorchToggled() {}
    // Seconds left.
    TMulticastDelegate<void(float RemainingSeconds)> OnTorchRemainingTimeChanged;
    TMulticastDelegate<void(bool bLit)> OnTorchStateChanged;
};

