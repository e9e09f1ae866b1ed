/*
 * Fits cue effects to the creature they play on. A caller gets the target's creature type, uses it
 * to choose bone, offset and Niagara parameters, lets the bone decide the attach component, and
 * finally writes the parameters to the spawned effect. In each choice the first entry that
 * contains the type wins, and the default applies if none does.
 */
#include "Cues/CueNotifyTypes.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Character.h"
#include "Framework/MeshComponent.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FNiagaraParamVariant, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, FloatValue);
    QS_PROPERTY(S, IntValue);
    QS_PROPERTY(S, BoolValue);
    QS_PROPERTY(S, VectorValue);
    QS_PROPERTY(S, ColorValue);
    QS_PROPERTY(S, StringValue);
})
QS_IMPLEMENT_STRUCT(FNiagaraParamVariantToCreatureType, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, Allowed);
    QS_PROPERTY(S, NiagaraParams);
})
QS_IMPLEMENT_STRUCT(FAttributeBasedNiagaraProperty, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, Attribute);
    QS_PROPERTY(S, NiagaraFloatPropertyName);
    QS_PROPERTY(S, bGetPercentage);
    QS_PROPERTY(S, bSmoothAttributeChange);
    QS_PROPERTY(S, TimeToReachTheValue);
})

namespace
{
// The keys are sets of creature types, so the map has to be scanned instead of looked up. The
// returned reference points into Map or at Default, and both must outlive its use.
template <typename V>
const V& ChooseByCreature(const TCreatureTypeMap<V>& Map, const V& Default, FName CreatureType)
{
    for (const auto& [Creatures, Value] : Map)
    {
        if (Creatures.Contains(CreatureType))
        {
            return Value;
        }
    }
    return Default;
}
} // namespace

FName VantrelCues::GetCreatureType(const AActor* Target)
{
    const auto* Creature = Cast<ICreatureInterface>(Target);
    // A target without the creature interface yields the empty name.
    return Creature ? Creature->GetCreatureType() : FName();
}

FName VantrelCues::ChooseBone(const TCreatureTypeMap<FName>& Bones, FName DefaultBone, FName CreatureType) { return ChooseByCreature(Bones, DefaultBone, CreatureType); }

FVector VantrelCues::ChooseOffset(const TCreatureTypeMap<FVector>& Offsets, const FVector& DefaultOffset, FName CreatureType)
{
    return ChooseByCreature(Offsets, DefaultOffset, CreatureType);
}

const FNiagaraParamMap& VantrelCues::ChooseParams(const FNiagaraParamMap& Defaults, const std::vector<FNiagaraParamVariantToCreatureType>& Overrides, FName CreatureType)
{
    // An unnamed type skips the overrides whatever their Allowed sets contain; the bone and offset
    // choices have no such shortcut.
    if (CreatureType.IsNone())
    {
        return Defaults;
    }
    for (const FNiagaraParamVariantToCreatureType& Override : Overrides)
    {
        if (Override.Allowed.Contains(CreatureType))
        {
            // An override replaces the defaults as a whole. If the defaults set A and B and the
            // override sets only A, B is not written at all.
            return Override.NiagaraParams;
        }
    }
    return Defaults;
}

USceneComponent* VantrelCues::ChooseAttachComponent(AActor* Target, FName Bone)
{
    if (!Target)
    {
        return nullptr;
    }
    // The mesh is needed only to resolve a named bone. Without a bone, or on a target that is not
    // a character, the effect attaches to the root component.
    if (const auto* Character = Cast<ACharacter>(Target); Character && !Bone.IsNone() && Character->GetMeshComponent())
    {
        return Character->GetMeshComponent();
    }
    return Target->GetRootComponent();
}

void VantrelCues::ApplyParams(UNiagaraComponent& Component, const FNiagaraParamMap& Params)
{
    for (const auto& [Name, Param] : Params)
    {
        // Type decides which value field is read; the other fields of the variant are ignored.
        switch (Param.Type)
        {
        case ENiagaraVariantType::Bool: Component.SetBoolParameter(Name, Param.BoolValue); break;
        case ENiagaraVariantType::Int: Component.SetIntParameter(Name, Param.IntValue); break;
        case ENiagaraVariantType::Float: Component.SetFloatParameter(Name, Param.FloatValue); break;
        case ENiagaraVariantType::Vector: Component.SetVectorParameter(Name, Param.VectorValue); break;
        case ENiagaraVariantType::Color: Component.SetColorParameter(Name, Param.ColorValue); break;
        }
    }
}
