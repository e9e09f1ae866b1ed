#include "CombatBlueprintFunctionLibrary.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/CombatAnimMetaData.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

QS_IMPLEMENT_CLASS(UCombatBlueprintFunctionLibrary, "VantrelCombat")

FString GetTagLastNamePart(const FGameplayTag& Tag)
{
    const FString Name = Tag.IsValid() ? Tag.ToString() : FString();
    const size_t Dot = Name.rfind('.');
    return Dot == FString::npos ? Name : Name.substr(Dot + 1);
}

const UCombatAnimMetaData* UCombatBlueprintFunctionLibrary::GetCombatMetaData(const UAnimMontage* Montage)
{
    if (!Montage)
    {
        return nullptr;
    }
    for (const UAnimMetaData* MetaData : Montage->MetaData)
    {
        if (const auto* Combat = Cast<UCombatAnimMetaData>(MetaData))
        {
            return Combat;
        }
    }
    return nullptr;
}

FGameplayTag UCombatBlueprintFunctionLibrary::GetTagFromMontageData(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->AnimationMontageType : FGameplayTag();
}

float UCombatBlueprintFunctionLibrary::GetCustomRootMotionMultiplayer(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->CustomRootMultiplayer : -1.0f;
}

float UCombatBlueprintFunctionLibrary::GetCustomRootMotionScaleFromMontageData(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->CustomMetricsRootMotionScale : -1.0f;
}

bool UCombatBlueprintFunctionLibrary::GetCustomBlendForMontage(const UAnimMontage* MontageToPlay, const FGameplayTag& PreviousAnimTag, FAlphaBlend& OutBlend)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    if (!Meta)
    {
        return false;
    }
    const auto Found = Meta->CustomBlendPerPreviousAnimation.find(PreviousAnimTag);
    if (Found == Meta->CustomBlendPerPreviousAnimation.end())
    {
        return false;
    }
    OutBlend = Found->second;
    return true;
}

bool UCombatBlueprintFunctionLibrary::IsAdditiveHit(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta && Meta->AdditionalMontageTags.HasTag(TAG_Combat_AdditiveHit);
}

UAnimNotify_CombatNotifyState* UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType CombatNotifyType, const UAnimMontage* AnimMontage)
{
    if (!AnimMontage)
    {
        return nullptr;
    }
    for (const FAnimNotifyEvent& Event : AnimMontage->Notifies)
    {
        auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        if (Window && Window->NotifyData.NotifyType == CombatNotifyType)
        {
            return Window;
        }
    }
    return nullptr;
}

float UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(const FGameplayTag& Old, const FGameplayTag& New, const UDataTable* BlendTimeMatrix)
{
    const FString Row = GetTagLastNamePart(Old);
    const void* Values = BlendTimeMatrix && !Row.empty() ? BlendTimeMatrix->FindRowUnchecked(FName(Row)) : nullptr;
    if (!Values || !BlendTimeMatrix->GetRowStruct())
    {
        return -1.0f;
    }
    // FName compares ignoring case, as the matrix's columns are matched.
    const FName Column(GetTagLastNamePart(New));
    for (const FProperty* Property : BlendTimeMatrix->GetRowStruct()->GetAllProperties())
    {
        if (Property->GetFName() == Column && Property->GetType().GetTypeName() == "float")
        {
            return *static_cast<const float*>(Property->ContainerPtrToValuePtr(Values));
        }
    }
    return 0.0f;
}
