#pragma once
// Loads the montages of one petting on a later frame: the pair for the side the player stands on, the fallback pair
// and the animal's turns. Reports once, with success when the fallback pair loaded, and is done; an animal without
// data fails at once. The loads complete after the action may be gone: they check that it still exists.
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Core/ScriptDelegate.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

struct FPetLoadedData
{
    QS_STRUCT(FPetLoadedData)
    ESyncDirection SyncDirection = ESyncDirection::Front;
    UAnimMontage* PlayerMontage = nullptr;
    UAnimMontage* PetMontage = nullptr;
    UAnimMontage* PlayerFallbackMontage = nullptr;
    UAnimMontage* PetFallbackMontage = nullptr;
    UAnimMontage* PetTurnsMontage = nullptr;
};

class UPetDataLatentAction : public UBlueprintAsyncActionBase
{
    QS_CLASS(UPetDataLatentAction, UBlueprintAsyncActionBase)
public:
    static UPetDataLatentAction* GetDirectionalPetData(const UObject* WorldContextObject, AActor* InPlayer, AActor* InTarget);
    void Activate() override;

    TScriptMulticastDelegate<void(bool bSuccess, FPetLoadedData LoadedData)> OnPetDataLoaded;

private:
    void Finish(bool bSuccess, const FPetLoadedData& Data);

    TWeakObjectPtr<AActor> Player;
    TWeakObjectPtr<AActor> Target;
    FSyncMontageData Directional;
    FSyncMontageData Fallback;
    TSoftObjectPtr<UAnimMontage> Turns;
    ESyncDirection Direction = ESyncDirection::Front;
};
