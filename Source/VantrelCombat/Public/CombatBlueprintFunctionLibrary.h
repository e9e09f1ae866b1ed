#pragma once
// What the combat code asks of montages: the combat meta data's type, overrides and custom blends, its first
// combat window of a kind, and the blend-time matrices between animation types.
#include "Animation/AnimInstance.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SoftObjectPtr.h"
#include "VantrelCombatTypes.h"

class FAlphaBlend;
class UAnimInstance;
class UAnimMontage;
class UAnimNotify_CombatNotifyState;
class UCombatAnimMetaData;
class UDataTable;

class UCombatBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UCombatBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The montage's first combat meta data (of that class or a subclass); null without one.
    static const UCombatAnimMetaData* GetCombatMetaData(const UAnimMontage* Montage);
    // Its animation type; the empty tag without a montage or meta data.
    static FGameplayTag GetTagFromMontageData(const UAnimMontage* MontageToPlay);
    // The overrides; -1 without meta data (and as left at their defaults).
    static float GetCustomRootMotionMultiplayer(const UAnimMontage* MontageToPlay);
    static float GetCustomRootMotionScaleFromMontageData(const UAnimMontage* MontageToPlay);
    // The meta data's blend-in after a montage of the previous type; OutBlend is untouched without one.
    static bool GetCustomBlendForMontage(const UAnimMontage* MontageToPlay, const FGameplayTag& PreviousAnimTag, FAlphaBlend& OutBlend);
    // Its further tags hold "Combat.AdditiveHit" (or one below it).
    static bool IsAdditiveHit(const UAnimMontage* MontageToPlay);
    // The first combat window of the type over the montage's whole length; null when none.
    static UAnimNotify_CombatNotifyState* GetFirstNotify(ECombatNotifyType CombatNotifyType, const UAnimMontage* AnimMontage);
    // Seconds from the Old type's row (named by its tag's last part) to the New type's column: -1 without the row (also
    // for an empty Old, a missing matrix), 0 without the column. Columns compare ignoring case.
    static float GetBlendTimeForTags(const FGameplayTag& Old, const FGameplayTag& New, const UDataTable* BlendTimeMatrix);

    // Plays the montage with the blend-in of the world's matrices from the playing montage's type (none:
    // "Animation.NoAnimation") to its own: the global time, replaced by the custom matrix's when that is 0 or more,
    // written into the montage as a hermite-cubic blend; its own custom blend for the previous type replaces the whole
    // blend-in. A montage with "Random_" sections (ignoring case) starts in one of them. Answers the play's result;
    // 0 without an anim instance. The blend-in stays on the montage asset until the next play writes it.
    static float PlayMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, UAnimMontage* MontageToPlay,
                                      float InPlayRate, EMontagePlayReturnType ReturnValueType, float InTimeToStartMontageAt, bool bStopAllMontages);
    // Stops the montage (every montage when none) with the matrices' blend-out towards OutTag's type, else its own.
    static void StopMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, const FGameplayTag& OutTag,
                                     UAnimMontage* Montage = nullptr);
};

// "Animation.Attack" -> "Attack"; empty for the empty tag.
FString GetTagLastNamePart(const FGameplayTag& Tag);
