#pragma once
// The damage, impact and death sounds of a simple creature, chosen by the weapon's sound tag (death by the creature's
// own audio tag) from the character base data, else its generic events; impact is posted first.
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class ASimpleCharacter;

class UAudioSimpleCharacterBaseComponent : public UAudioCharacterCommonBaseComponent
{
    QS_CLASS(UAudioSimpleCharacterBaseComponent, UAudioCharacterCommonBaseComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    void OnSimpleCharacterDamaged(FGameplayTag WeaponTag, FGameplayTag WeaponSoundTag);
    // Silent while the creature's blood is being drunk: the drinking has sounds of its own.
    void OnSimpleCharacterDied(FGameplayTag WeaponTag, FGameplayTag WeaponSoundTag);

private:
    TWeakObjectPtr<ASimpleCharacter> OwnerCasted;
    FDelegateHandle DiedHandle;
    FDelegateHandle DamagedHandle;
};
