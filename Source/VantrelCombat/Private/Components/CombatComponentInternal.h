#pragma once
// Helpers the combat component's source files share.
#include "Core/Log.h"
#include "InventoryTypes.h"

class UAnimMontage;
class FGameplayTagContainer;
struct FAnimMontageSet;

class UItemBaseDataAsset;
class UObject;

// The item data of an inventory handle, through the world's inventory service; null for an unknown handle.
UItemBaseDataAsset* CombatItemAsset(const UObject* WorldContext, FItemHandle Handle);

// The first montage of the set whose combat meta data's tag query matches the tags; null when none does.
UAnimMontage* FindMontageInSet(const FAnimMontageSet& Set, const FGameplayTagContainer& Tags);

QS_DECLARE_LOG_CATEGORY(LogCombatComponent);
