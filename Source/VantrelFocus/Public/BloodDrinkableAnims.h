#pragma once
// The animations of drinking blood from one kind of victim: the instigator's and the victim's montage for each stage
// of the drink.
#include "Content/DataAsset.h"

#include <map>

class UAnimMontage;

// The stages of a drink, in the order they can follow; Max counts them.
QS_ENUM(EBloodDrinkingStage, uint8, None = 0, BackAttack = 1, Struggle = 2, StruggleToBite = 3, ShortDrinking = 4, ShortDrinkingEnd = 5,
        MediumDrinking = 6, MediumDrinkingEnd = 7, LongDrinking = 8, LongDrinkingEnd = 9, StruggleToEscape = 10, Max = 11)

// Two montages played together: the drinker's and the victim's.
struct FSynchronisedAnimation
{
    QS_STRUCT(FSynchronisedAnimation)
    UAnimMontage* InstigatorMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;
};

class UBloodDrinkableAnims : public UDataAsset
{
    QS_CLASS(UBloodDrinkableAnims, UDataAsset)
public:
    // A new set holds an empty pair for every stage from BackAttack to StruggleToEscape.
    UBloodDrinkableAnims();
    // The stage's pair; an empty one for a stage without an entry.
    const FSynchronisedAnimation& GetAnimationsForStage(EBloodDrinkingStage Stage) const;

    std::map<EBloodDrinkingStage, FSynchronisedAnimation> Animations;
};
