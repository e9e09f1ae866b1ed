#pragma once
// Settings of blood drinking (configuration file "Game"): the hold timeout of the drink input, the innocent-kill
// fact, the reaction dialogue after a kill, the effects a drink applies, and which drinking animations fit which
// victim: by an identification tag of the victim (the first, in tag order, that the victim carries), by its body
// type, by its creature type, or the default.
#include "BloodDrinkableAnims.h"
#include "Creatures/CreatureTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UGameplayEffect;

// Whence a drink came: the pet interaction plays its own dialogue after a kill.
QS_ENUM(EDrinkBloodTriggerContext, uint8, Default = 0, PetInteraction = 1)

// A reaction dialogue after killing one of the creature types by drinking.
struct FPostDrinkBloodDialogueData : public FTableRowBase
{
    QS_DERIVED_STRUCT(FPostDrinkBloodDialogueData, FTableRowBase)
    FName PinName;
    // Seconds of real time before the pin plays again.
    float CooldownDuration = 0.0f;
    FCreatureTypeContainer Creatures;
};

class UDrinkBloodSettings : public UDeveloperSettings
{
    QS_CLASS(UDrinkBloodSettings, UDeveloperSettings)
public:
    // Seconds the drink input may be held.
    float HoldInputTimeout = 4.0f;
    // Raised by one for every innocent killed by drinking; none for no count.
    FGameplayTag KilledInnocentFactTag;
    // The first entry naming the killed creature's type is played.
    std::vector<FPostDrinkBloodDialogueData> PostBloodDrinkingCreatureDialogue;
    // Played instead when the drink came from the pet interaction.
    FName PetInteractionPostDrinkBloodDialogue{"Petting_goes_wrong"};
    // Applied to the player after a drink, by the victim's category.
    std::map<ECreatureCategoryType, TSoftClassPtr<UGameplayEffect>> PostBloodDrinkingEffects;
    // Applied after every drink from an animal.
    TSoftClassPtr<UGameplayEffect> BasePostAnimalDrinkingEffect;
    std::map<FGameplayTag, TSoftObjectPtr<UBloodDrinkableAnims>> IdentificationTagDrinkableAnims;
    std::map<FName, TSoftObjectPtr<UBloodDrinkableAnims>> BodyTypesDrinkableAnims;
    std::map<FName, TSoftObjectPtr<UBloodDrinkableAnims>> CreaturesDrinkableAnims;
    TSoftObjectPtr<UBloodDrinkableAnims> DefaultDrinkableAnims;
    // The blood refill at once, and the one spread over a duration (its period sets the steps).
    TSoftClassPtr<UGameplayEffect> BloodReplenishEffectClass;
    TSoftClassPtr<UGameplayEffect> BloodReplenishDurationEffectClass;
};
