/*
 * Feeds the idle blending of cinematic characters and works out the offsets of their garments.
 * Initialization and each update copy the idle parameters and a freeze flag into the proxy, from
 * which the garment calculation reads them back. The notify state pushes an idle type override to
 * the cinematic subsystem for as long as it is active, and the garment calculation asks for that
 * override before it looks at the idles. Resetting the look-at weights and restoring the default
 * limits happens here too, and the related types are registered.
 */
#include "Cinematic/CinematicAnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/AnimNotifyState_OverrideCinematicIdleType.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicIdleAnimMetaData.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FCinematicIdleParams, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, A);
    QS_PROPERTY(S, B);
})
QS_IMPLEMENT_STRUCT(FGarmentAdditiveOffsets, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, XOffset);
    QS_PROPERTY(S, YOffset);
})
QS_IMPLEMENT_STRUCT(FLookAtBlendableSpaces, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, HeadWorldSpace);
    QS_PROPERTY(S, NeckWorldSpace);
    QS_PROPERTY(S, EyesWorldSpace);
})
QS_IMPLEMENT_STRUCT(FLookAtData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, HeadTargetLocationWS);
    QS_PROPERTY(S, EyesTargetLocationWS);
    QS_PROPERTY(S, HeadRotationOffset);
    QS_PROPERTY(S, EyesRotationOffset);
    QS_PROPERTY(S, NeckRotationOffset);
    QS_PROPERTY(S, UpperBodyRotationOffset);
    QS_PROPERTY(S, Weight);
    QS_PROPERTY(S, Blink);
    QS_PROPERTY(S, EyesModeWeight);
    QS_PROPERTY(S, NeckModeWeight);
    QS_PROPERTY(S, UpperBodyModeWeight);
    QS_PROPERTY(S, HeadInfluence);
    QS_PROPERTY(S, NeckInfluence);
    QS_PROPERTY(S, ChestInfluence);
    QS_PROPERTY(S, ClearHeadAnimation);
    QS_PROPERTY(S, HandIKWeight);
    QS_PROPERTY(S, Limits);
    QS_PROPERTY(S, Spaces);
})
QS_IMPLEMENT_CLASS(UCinematicAnimInstanceBase, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicHeadAnimInstance, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicAnimInstance, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, LookAtData); })
QS_IMPLEMENT_CLASS(UCinematicIdleAnimMetaData, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, LowIntensitySequence);
    QS_PROPERTY(C, AnimationType);
})
QS_IMPLEMENT_CLASS(UAnimNotifyState_OverrideCinematicIdleType, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, IdleTypeOverride); })

namespace
{
// Gives null both for other actors and for characters that do not use garment offsets, so one
// pointer test covers both.
ACinematicCharacter* GarmentCharacterOf(const UAnimInstance& Instance)
{
    auto* Character = Cast<ACinematicCharacter>(Instance.GetOwningActor());
    return Character && Character->UsesGarmentOffsets() ? Character : nullptr;
}

UCinematicSubsystem* AnimInstanceCinematicsOf(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

// Gives an empty tag for a null sequence or one without the metadata; the garment calculation
// skips such a sequence.
FGameplayTag AnimationTypeOf(const UAnimSequence* Sequence)
{
    const auto* MetaData = Sequence ? Sequence->FindMetaDataByClass<UCinematicIdleAnimMetaData>() : nullptr;
    return MetaData ? MetaData->AnimationType : FGameplayTag();
}

// Applies the same filter as GarmentCharacterOf, but starts from the mesh, which is what a notify
// receives.
ACinematicCharacter* NotifyCharacterOf(const USkeletalMeshComponent* MeshComp)
{
    auto* Character = MeshComp ? Cast<ACinematicCharacter>(MeshComp->GetOwner()) : nullptr;
    return Character && Character->UsesGarmentOffsets() ? Character : nullptr;
}
} // namespace

void UCinematicAnimInstanceBase::NativeInitializeAnimation()
{
    Super::NativeInitializeAnimation();
    // Creates the proxy before the first update, so it is already filled when that update comes.
    CopyToProxy();
}

void UCinematicAnimInstanceBase::NativeUpdateAnimation(float DeltaSeconds)
{
    Super::NativeUpdateAnimation(DeltaSeconds);
    CopyToProxy();
}

void UCinematicAnimInstanceBase::CopyToProxy()
{
    // Created once and then refilled, so the proxy object stays the same between updates.
    if (!Proxy)
    {
        Proxy = std::make_unique<FCinematicAnimInstanceBaseProxy>();
    }
    Proxy->ParamsByType = ParamsByType;
    const ULevelSequencePlayer* Player = DrivingSequencePlayer.Get();
    // Without a driving player the status counts as Playing and the idles run freely. With one,
    // only Playing and Scrubbing let them move; any other status freezes them.
    const EMovieScenePlayerStatus Status = Player ? Player->GetPlaybackStatus() : EMovieScenePlayerStatus::Playing;
    Proxy->bFreezeIdles = Player && Status != EMovieScenePlayerStatus::Playing && Status != EMovieScenePlayerStatus::Scrubbing;
}

FGarmentAdditiveOffsets UCinematicAnimInstanceBase::CalculateGarmentAdditiveOffsets() const
{
    const ACinematicCharacter* Character = GarmentCharacterOf(*this);
    const USkinnedAsset* Garment = Character ? Character->GetGarmentAsset() : nullptr;
    const UCinematicSubsystem* Cinematics = Character ? AnimInstanceCinematicsOf(*Character) : nullptr;
    if (!Garment || !Cinematics)
    {
        return {};
    }
    FGameplayTag Override;
    // An active override replaces the blend entirely: its offsets are returned at full strength,
    // whatever the idle weights are.
    if (Cinematics->FindIdleTypeOverride(Character, Override))
    {
        return Cinematics->GetGarmentOffsets(Garment, Override);
    }
    const FCinematicIdleParams* Params = Proxy ? Proxy->FindIdleParams(ECinematicIdleType::Idle) : nullptr;
    if (!Params)
    {
        return {};
    }
    const float Alpha = std::clamp(Params->Alpha, 0.0f, 1.0f);
    // With both weights at 1 and an Alpha of 0.75 the shares are 0.75 and 0.25. They follow the
    // requested Alpha directly, not the blend weights that the idle node moves over time, so the
    // offsets can get ahead of the visible crossfade.
    float E = Params->A ? std::max(Params->WeightA, 0.0f) * Alpha : 0.0f;
    float G = Params->B ? std::max(Params->WeightB, 0.0f) * (1.0f - Alpha) : 0.0f;
    if (UCinematicSettings::Get()->GetIdleConfig(ECinematicIdleType::Idle).bNormalizeWeights)
    {
        // Shares of 0.6 and 0.2 become 0.75 and 0.25; a sum near zero gives no offset instead of a
        // division by almost nothing.
        const float Sum = E + G;
        E = Sum > 0.0001f ? E / Sum : 0.0f;
        G = Sum > 0.0001f ? G / Sum : 0.0f;
    }
    FGarmentAdditiveOffsets Result;
    for (const auto& [Sequence, Share] : {std::pair{Params->A, E}, std::pair{Params->B, G}})
    {
        // The share of a skipped sequence is not passed to the other one. If A has a share of 0.75
        // and an XOffset of 4, and B has no animation type, the result is 3.
        if (!Sequence || Share == 0.0f || !AnimationTypeOf(Sequence).IsValid())
        {
            continue;
        }
        const FGarmentAdditiveOffsets Offsets = Cinematics->GetGarmentOffsets(Garment, AnimationTypeOf(Sequence));
        Result.XOffset += Share * Offsets.XOffset;
        Result.YOffset += Share * Offsets.YOffset;
    }
    return Result;
}

// Clears the weights only; target locations, rotation offsets and limits keep their values.
void UCinematicAnimInstance::ResetLookAt()
{
    LookAtData.EyesModeWeight = 0.0f;
    LookAtData.NeckModeWeight = 0.0f;
    LookAtData.UpperBodyModeWeight = 0.0f;
    LookAtData.Weight = 0.0f;
}

void UCinematicAnimInstance::NativeInitializeAnimation()
{
    LookAtMemory = FLookAtBlendMemory();
    ResetLookAt();
    // Runs on every initialization, so limits set on the instance before it are replaced by the
    // defaults from the settings.
    LookAtData.Limits = UCinematicSettings::Get()->DefaultLimits;
    Super::NativeInitializeAnimation();
}

void UAnimNotifyState_OverrideCinematicIdleType::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                             const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    ACinematicCharacter* Character = NotifyCharacterOf(MeshComp);
    if (UCinematicSubsystem* Cinematics = Character ? AnimInstanceCinematicsOf(*Character) : nullptr)
    {
        // NotifyEnd passes the same character, animation and tag, so the three together identify
        // the override to remove.
        Cinematics->PushIdleTypeOverride(Character, Animation, IdleTypeOverride);
    }
}

void UAnimNotifyState_OverrideCinematicIdleType::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                           const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    const ACinematicCharacter* Character = NotifyCharacterOf(MeshComp);
    if (UCinematicSubsystem* Cinematics = Character ? AnimInstanceCinematicsOf(*Character) : nullptr)
    {
        Cinematics->RemoveIdleTypeOverride(Character, Animation, IdleTypeOverride);
    }
}
