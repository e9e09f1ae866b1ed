#pragma once
// A slot of an action point: the work category an NPC does there and the montage it plays (by body type).
#include "Actors/CommunityObjectSlotComponent.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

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
    // The montage the chosen entry names.
    const TSoftObjectPtr<UAnimMontage>& GetSelectedMontage() const;
    FColor GetDebugColor() const override;
};
