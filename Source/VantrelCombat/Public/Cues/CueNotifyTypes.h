#pragma once
// What the visual-effect cue notifies share: effect parameters per creature type, the attribute-driven parameter,
// and the creature-dependent choices of bone, offset, parameters and attach component.
#include "Abilities/AttributeSet.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Creatures/CreatureTypes.h"

#include <algorithm>
#include <map>
#include <vector>

class AActor;
class UNiagaraComponent;
class USceneComponent;

QS_ENUM(ENiagaraVariantType, uint8, Float, Int, Bool, Vector, Color)

// One effect parameter; Type says which value is set.
struct FNiagaraParamVariant
{
    QS_STRUCT(FNiagaraParamVariant)
    ENiagaraVariantType Type = ENiagaraVariantType::Float;
    float FloatValue = 0.0f;
    int32 IntValue = 0;
    bool BoolValue = false;
    FVector VectorValue;
    FLinearColor ColorValue = FLinearColor::White();
    // Kept for designers; never applied to effects.
    FString StringValue;
};

using FNiagaraParamMap = std::map<FName, FNiagaraParamVariant>;

// Parameters for the creature types of Allowed.
struct FNiagaraParamVariantToCreatureType
{
    QS_STRUCT(FNiagaraParamVariantToCreatureType)
    FCreatureTypeContainer Allowed;
    FNiagaraParamMap NiagaraParams;
};

// Orders creature-type sets so that they can key content maps.
struct FCreatureTypeContainerLess
{
    // By the names' text, so that the order (which entry a creature meets first) does not depend on when each
    // name was first made.
    bool operator()(const FCreatureTypeContainer& A, const FCreatureTypeContainer& B) const
    {
        const auto Sorted = [](const FCreatureTypeContainer& C) {
            std::vector<FName> Names(C.Creatures.begin(), C.Creatures.end());
            std::sort(Names.begin(), Names.end(), [](const FName& L, const FName& R) { return L.LexicalLess(R); });
            return Names;
        };
        const std::vector<FName> L = Sorted(A);
        const std::vector<FName> R = Sorted(B);
        return std::lexicographical_compare(L.begin(), L.end(), R.begin(), R.end(), [](const FName& X, const FName& Y) { return X.LexicalLess(Y); });
    }
};
template <typename V>
using TCreatureTypeMap = std::map<FCreatureTypeContainer, V, FCreatureTypeContainerLess>;

// A float parameter of the duration effect that follows an attribute of the cue's target.
struct FAttributeBasedNiagaraProperty
{
    QS_STRUCT(FAttributeBasedNiagaraProperty)
    FGameplayAttribute Attribute;
    FName NiagaraFloatPropertyName;
    // The value goes through GetAttributeAsPercentage first.
    bool bGetPercentage = false;
    // Blend to a new value over TimeToReachTheValue seconds instead of jumping.
    bool bSmoothAttributeChange = false;
    float TimeToReachTheValue = 0.5f;
    // Blend state of the current activation (never saved).
    float CurrentPropertyValue = 0.0f;
    float StartPropertyValue = 0.0f;
    float TargetPropertyValue = 0.0f;
    float TimeElapsed = 0.0f;

    bool IsSet() const { return Attribute.IsValid() && !NiagaraFloatPropertyName.IsNone(); }
};

namespace VantrelCues
{
// The target's creature type; none without the creature interface.
FName GetCreatureType(const AActor* Target);
// The first entry (in map order) whose set holds the creature type, else the default.
FName ChooseBone(const TCreatureTypeMap<FName>& Bones, FName DefaultBone, FName CreatureType);
FVector ChooseOffset(const TCreatureTypeMap<FVector>& Offsets, const FVector& DefaultOffset, FName CreatureType);
// The defaults for no creature type; else the first override that allows it, else the defaults.
const FNiagaraParamMap& ChooseParams(const FNiagaraParamMap& Defaults, const std::vector<FNiagaraParamVariantToCreatureType>& Overrides, FName CreatureType);
// A character's mesh for a bone; otherwise the target's root component (null without one).
USceneComponent* ChooseAttachComponent(AActor* Target, FName Bone);
// Each pair in map order, through the setter of its type.
void ApplyParams(UNiagaraComponent& Component, const FNiagaraParamMap& Params);
} // namespace VantrelCues
