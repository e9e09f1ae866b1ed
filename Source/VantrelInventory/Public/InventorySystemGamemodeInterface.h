#pragma once
// Implemented by the game mode: what the inventory code asks the game about the player.
#include "Items/ItemTypes.h"
#include "Object/Object.h"

class UInventorySystemGamemodeInterface : public UInterface
{
    QS_CLASS(UInventorySystemGamemodeInterface, UInterface)
};

class IInventorySystemGamemodeInterface
{
    QS_INTERFACE(UInventorySystemGamemodeInterface)
public:
    virtual ~IInventorySystemGamemodeInterface() = default;
    virtual float GetPlayerWeaponAttackSpeed(EItemWeaponSubtype WeaponSubtype) const = 0;
    virtual int32 GetPlayerLevelCap() const = 0;
    virtual int32 GetPlayerLevel() const = 0;
    virtual bool IsLootingEnabled() const = 0;
};
