/*
 * Answers three separate combat questions from the data passed in: the chance of an instant kill,
 * the factor on the parry window and the position of a bone. The queries share no state and can be
 * called in any order. Missing input gives a neutral answer instead of an error: no chance, an
 * unchanged window or the zero vector.
 */
#include "CombatStatQueries.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkinnedMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Core/PlatformProperties.h"
#include "Core/StringUtils.h"
#include "DifficultyConfig.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"

// The chance grows as the target loses health, between two attributes of the attacker chosen by
// the weapon tag. Claws are tested first, so they win when both tags are present; other weapons
// give 0.
float CombatStatQueries::GetInstantKillChance(const UAbilitySystemComponent* Attacker, const UAbilitySystemComponent* Target,
                                              const FGameplayTagContainer& Tags)
{
    if (!Attacker || !Target)
    {
        return 0.0f;
    }
    FGameplayAttribute MinAttribute, MaxAttribute;
    if (Tags.HasTag(TAG_OstraAI_Weapon_Claws))
    {
        MinAttribute = UPlayerAttributeSet::GetClawsInstantKillChanceMinAttribute();
        MaxAttribute = UPlayerAttributeSet::GetClawsInstantKillChanceMaxAttribute();
    }
    else if (Tags.HasTag(TAG_OstraAI_Weapon_Sword))
    {
        MinAttribute = UPlayerAttributeSet::GetSwordInstantKillChanceMinAttribute();
        MaxAttribute = UPlayerAttributeSet::GetSwordInstantKillChanceMaxAttribute();
    }
    else
    {
        return 0.0f;
    }
    const float Min = Attacker->GetNumericAttribute(MinAttribute);
    const float Max = Attacker->GetNumericAttribute(MaxAttribute);
    // Written as a negation so that a NaN maximum also ends in 0.
    if (!(Max > 0.0f))
    {
        return 0.0f;
    }
    const float Health = Target->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute());
    const float MaxHealth = Target->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    if (MaxHealth == 0.0f)
    {
        return 0.0f;
    }
    // Full health gives Min and no health gives Max. With Min 0.1, Max 0.5 and 25 of 100 health:
    // 0.5 + 0.25 * (0.1 - 0.5) = 0.4.
    return Max + (Health / MaxHealth) * (Min - Max);
}

float CombatStatQueries::GetParryWindowMultiplier(const FVantrelActionDifficulty& Difficulty)
{
    auto Find = [&Difficulty](std::string_view Platform) -> const float* {
        for (const auto& [Name, Value] : Difficulty.ParryWindowMultipliers)
        {
            if (QS::EqualsIgnoreCase(Name, Platform))
            {
                return &Value;
            }
        }
        return nullptr;
    };
    const float* Value = Find(FPlatformProperties::PlatformName());
    if (!Value)
    {
        // A platform without its own entry borrows the Windows value.
        Value = Find("Windows");
    }
    // Neither: the parry window stays as it is.
    return Value ? *Value : 1.0f;
}

// Space 0 reads the bone's transform from the mesh, space 1 its component-space transform. Other
// values, like an unknown bone, give the zero vector, which callers cannot tell from a bone at the
// origin.
FVector CombatStatQueries::GetBoneLocationInSpace(const USkinnedMeshComponent* Mesh, FName BoneName, int32 Space)
{
    const int32 Bone = Mesh ? Mesh->GetBoneIndex(BoneName) : INDEX_NONE;
    if (Bone == INDEX_NONE)
    {
        return FVector::ZeroVector();
    }
    if (Space == 0)
    {
        return Mesh->GetBoneTransform(Bone).GetLocation();
    }
    if (Space != 1)
    {
        return FVector::ZeroVector();
    }
    const USkinnedMeshComponent* Source = Mesh;
    int32 SourceBone = Bone;
    if (const USkinnedMeshComponent* Leader = Mesh->GetLeaderPoseComponent())
    {
        // The leader's bone of the same name, as the leader pose maps them.
        Source = Leader;
        SourceBone = Leader->GetBoneIndex(BoneName);
    }
    const std::vector<FTransform>& Transforms = Source->GetComponentSpaceTransforms();
    // The leader may lack the bone, and the transform array may be shorter than the index, so both
    // are checked.
    return SourceBone >= 0 && size_t(SourceBone) < Transforms.size() ? Transforms[size_t(SourceBone)].GetLocation() : FVector::ZeroVector();
}
