#include "CombatBlueprintFunctionLibrary.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/AnimInstance.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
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

namespace
{
struct FMatrices
{
    const UDataTable* Global = nullptr;
    const UDataTable* Custom = nullptr;
};

// The world's global matrix and the custom one the reference names among the configuration's, by asset path.
FMatrices ResolveMatrices(const UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix)
{
    FMatrices Matrices;
    const AActor* Owner = AnimInstance ? AnimInstance->GetOwningActor() : nullptr;
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (!Combat)
    {
        return Matrices;
    }
    Matrices.Global = Combat->GlobalBlendTimes;
    const UCombatConfig* Config = Combat->GetCombatConfig();
    if (Config && !CustomBlendTimesMatrix.IsNull())
    {
        for (size_t Index = 0; Index < Config->CustomBlendTimes.size() && Index < Combat->CustomBlendTimes.size(); ++Index)
        {
            if (Config->CustomBlendTimes[Index].ToSoftObjectPath() == CustomBlendTimesMatrix.ToSoftObjectPath())
            {
                Matrices.Custom = Combat->CustomBlendTimes[Index];
                break;
            }
        }
    }
    return Matrices;
}

// The global time, replaced by a custom value of 0 or more; none (below 0) when the global matrix is missing.
float MatrixBlendTime(const FMatrices& Matrices, const FGameplayTag& From, const FGameplayTag& To, float Fallback)
{
    if (!Matrices.Global || !From.IsValid() || !To.IsValid())
    {
        return Fallback;
    }
    float Time = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(From, To, Matrices.Global);
    if (Matrices.Custom)
    {
        const float Custom = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(From, To, Matrices.Custom);
        if (Custom >= 0.0f)
        {
            Time = Custom;
        }
    }
    return Time;
}
} // namespace

float UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix,
                                                            UAnimMontage* MontageToPlay, float InPlayRate, EMontagePlayReturnType ReturnValueType,
                                                            float InTimeToStartMontageAt, bool bStopAllMontages)
{
    if (!AnimInstance || !MontageToPlay)
    {
        return 0.0f;
    }
    const FMatrices Matrices = ResolveMatrices(AnimInstance, CustomBlendTimesMatrix);
    const FGameplayTag Next = GetTagFromMontageData(MontageToPlay);
    const UAnimMontage* Playing = AnimInstance->GetCurrentActiveMontage();
    const FGameplayTag Previous = Playing ? GetTagFromMontageData(Playing) : FGameplayTag(TAG_Animation_NoAnimation);
    if (Matrices.Global && Previous.IsValid() && Next.IsValid())
    {
        const float Time = MatrixBlendTime(Matrices, Previous, Next, 0.0f);
        MontageToPlay->BlendIn.SetBlendTime(Time > 0.0f ? Time : 0.0f);
        MontageToPlay->BlendIn.SetBlendOption(EAlphaBlendOption::HermiteCubic);
        MontageToPlay->BlendIn.Reset();
    }
    FAlphaBlend Custom(0.2f);
    if (GetCustomBlendForMontage(MontageToPlay, Previous, Custom))
    {
        MontageToPlay->BlendIn = Custom;
    }
    if (MontageToPlay->GetNumSections() > 1)
    {
        std::vector<int32> RandomSections;
        for (int32 Section = 0; Section < MontageToPlay->GetNumSections(); ++Section)
        {
            if (QS::StartsWith(MontageToPlay->GetSectionName(Section).ToString(), "Random_", true))
            {
                RandomSections.push_back(Section);
            }
        }
        if (!RandomSections.empty())
        {
            // Without the player's fair-choice history every candidate is as likely.
            const int32 Chosen = RandomSections[size_t(FMath::RandHelper(int32(RandomSections.size())))];
            float Start = 0.0f, End = 0.0f;
            MontageToPlay->GetSectionStartAndEndTime(Chosen, Start, End);
            InTimeToStartMontageAt += Start;
        }
    }
    return AnimInstance->Montage_Play(MontageToPlay, InPlayRate, ReturnValueType, InTimeToStartMontageAt, bStopAllMontages);
}

void UCombatBlueprintFunctionLibrary::StopMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix,
                                                           const FGameplayTag& OutTag, UAnimMontage* Montage)
{
    const UAnimMontage* Playing = AnimInstance ? AnimInstance->GetCurrentActiveMontage() : nullptr;
    if (!Playing)
    {
        return;
    }
    const FMatrices Matrices = ResolveMatrices(AnimInstance, CustomBlendTimesMatrix);
    const UAnimMontage* Current = Montage ? Montage : Playing;
    const float Own = Current->GetDefaultBlendOutTime();
    // A type without a row answers -1: stop at once.
    AnimInstance->Montage_Stop(std::max(0.0f, MatrixBlendTime(Matrices, GetTagFromMontageData(Current), OutTag, Own)), Montage);
}
