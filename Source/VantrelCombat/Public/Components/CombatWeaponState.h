#pragma once
// The fighter's weapons as the combat component holds them, as a plain record: the weapons spawned into each slot
// and their hit colliders, the meshes of the equipped items, the load of weapon assets in flight and the holder
// that shows a sheathed weapon. The component spawns, loads and removes them; the record never calls back into
// it. Game thread.
#include "Object/WeakObjectPtr.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <memory>

class AWeaponBase;
class FStreamableHandle;
class ISheathedWeaponHolder;
class UShapeComponent;
class UStaticMesh;

struct FCombatWeaponState
{
    std::map<EWeaponSlot, AWeaponBase*> SpawnedWeapons;
    // The weapons' hit colliders, by the weapon's id; each is bound to the component's overlap.
    std::map<int32, UShapeComponent*> Hitboxes;
    // The meshes of the equipped main-hand and off-hand items and of the scabbard.
    UStaticMesh* EquippedWeaponMesh = nullptr;
    UStaticMesh* EquippedWeaponOffhandMesh = nullptr;
    UStaticMesh* EquippedScabbardMesh = nullptr;
    // The weapon load in flight (its request number), 0 when none.
    int32 WeaponLoadHandle = 0;
    std::shared_ptr<FStreamableHandle> WeaponLoadRequest;
    // Shows the sheathed weapon while no weapon is in hand; none for a fighter without one.
    ISheathedWeaponHolder* SheathedWeaponHolder = nullptr;
};
