#pragma once
// A slot of an action point: the work category an NPC does there and the montage it plays (by body type).
#include "Actors/CommunityObjectSlotComponent.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <vector>

class FStreamableHandle;

class UAnimMontage;

// A montage for one body type.
struct FActionSlotBodyTypeMontage
{
    QS_STRUCT(FActionSlotBodyTypeMontage)
    FName BodyType;
    TSoftObjectPtr<UAnimMontage> AnimMontage;
};

class UActionSlotComponent : public UCommunityObjectSlotComponent
{
    QS_CLASS(UActionSlotComponent, UCommunityObjectSlotComponent)
public:
    // Situations that cannot interrupt an NPC in this slot.
    FGameplayTagContainer RestrictedSituations;
    FName WorkCategory;
    TSoftObjectPtr<UAnimMontage> AnimMontage;
    FName DefaultBodyType;
    std::vector<FActionSlotBodyTypeMontage> AnimMontagePerBodyType;
    // The AnimMontagePerBodyType entry chosen for the NPC holding the slot; 255 for AnimMontage.
    uint8 MontageIndex = 255;

    FName GetWorkCategory() const { return WorkCategory; }
    // Chooses the montage of the first entry for the body type (AnimMontage when none has it).
    void SelectMontageForBodyType(FName BodyType);
    // Loads the chosen montage into LoadedMontage (a load in progress is cancelled first); nothing for a slot without one.
    void StartMontageLoad();
    // Stops a load in progress; its completion never runs.
    void CancelMontageLoad();
    UAnimMontage* GetLoadedAnimMontage() const { return LoadedMontage; }
    bool IsMontageLoadInProgress() const;
    // Cancels a load in progress and forgets the loaded montage.
    void EndPlay(EEndPlayReason Reason) override;

    // The chosen montage once loaded; not saved.
    UAnimMontage* LoadedMontage = nullptr;
    // The montage the chosen entry names.
    const TSoftObjectPtr<UAnimMontage>& GetSelectedMontage() const;
    FColor GetDebugColor() const override;

private:
    std::shared_ptr<FStreamableHandle> MontageLoad;
};
