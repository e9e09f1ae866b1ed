#pragma once
// Where each limb is cut (per skeleton), the anim class of the dismemberment setup, and the notify that severs a
// limb from a finishing animation.
#include "Appearance/AppearanceTypes.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimNotify.h"
#include "GamepadVibrationSettings.h"
#include "Content/DataAsset.h"

class UFeedbackBehavior;


class UDismembermentBoneMap : public UDataAsset
{
    QS_CLASS(UDismembermentBoneMap, UDataAsset)
public:
    std::map<EDismemberLimb, FName> LimbToBoneMap;
};

// The anim class of the dismemberment setup; it adds nothing to the engine class.
class UDismembermentAnimInstance : public UAnimInstance
{
    QS_CLASS(UDismembermentAnimInstance, UAnimInstance)
};

// Placed on a killing animation: severs one limb of the victim with the chance given, mutes a beheaded character and
// may make the player's gamepad vibrate. Does nothing in the product regions without dismemberment.
class UAnimNotify_Dismemberment : public UAnimNotify
{
    QS_CLASS(UAnimNotify_Dismemberment, UAnimNotify)
public:
    EDismemberLimb LimbToDetach = EDismemberLimb::Head;
    // 0 to 1; 0 or less never cuts.
    float Chance = 1.0f;
    FDismembermentForceParams DismembermentForceParams;
    // Stored with the notify; the notify does not read it.
    bool bEnabled = true;
    // A row of the vibration table; played in place of Effect when set.
    FName EffectName;
    UFeedbackBehavior* Effect = nullptr;
    // Play VibrationPreset when neither of the two above is set.
    bool bFallbackToPreset = false;
    EVibrationPreset VibrationPreset = EVibrationPreset::WeakShortConstant;
    bool bLoop = false;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    // "Dismember Head (50%)".
    FString GetNotifyName() const override;
};
