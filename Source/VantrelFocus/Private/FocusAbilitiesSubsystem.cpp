#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "FocusAbilityLevelSequence.h"
#include "LoadedMontageParameters.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Abilities/GameplayEffect.h"
#include "Content/StringTable.h"

#include <cmath>
#include <limits>

QS_IMPLEMENT_STRUCT(FPlayFocusAbilitySequenceParameters, "VantrelFocus",
                    [](auto& S) { QS_PROPERTY(S, Sequence); })
QS_IMPLEMENT_STRUCT(FPlayFocusAbilityMontageParameters, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, TaggedPlayerActor);
    QS_PROPERTY(S, LoadedBramMontage);
    QS_PROPERTY(S, bFinished);
})
QS_IMPLEMENT_CLASS(ULoadedMontageParameters, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, Data); })
QS_IMPLEMENT_CLASS(UFocusAbilityLevelSequence, "VantrelFocus")
QS_IMPLEMENT_CLASS(UFocusAbilitiesSubsystem, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, SequencePlayer, EPropertyFlags::Transient);
    QS_PROPERTY(C, Config, EPropertyFlags::Transient);
    QS_PROPERTY(C, FocusStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, LoadedMinHealthAfterCastEffect, EPropertyFlags::Transient);
})

namespace
{
constexpr int32 LookAheadSteps = 10;

// The channel's frame of a time: seconds in ticks of the scene's resolution, the fraction dropped.
FFrameTime ToTickFrame(double Seconds, const FFrameRate& TickResolution)
{
    const double Frames = std::trunc(Seconds * TickResolution.AsDecimal());
    if (!(Frames > double(std::numeric_limits<int32>::min())))
    {
        return FFrameTime(std::numeric_limits<int32>::min());
    }
    return FFrameTime(Frames < double(std::numeric_limits<int32>::max()) ? int32(Frames) : std::numeric_limits<int32>::max());
}

const FAnimMontageInstance* FindMontageInstance(const AActor& Actor, const UAnimMontage* Montage)
{
    for (const USkeletalMeshComponent* Mesh : Actor.GetComponents<USkeletalMeshComponent>())
    {
        if (const UAnimInstance* Anim = Mesh->GetAnimInstance())
        {
            return Anim->GetActiveInstanceForMontage(Montage);
        }
    }
    return nullptr;
}
} // namespace

void UFocusAbilitiesSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Config = GetDefault<UVantrelFocusSettings>()->Config.LoadSynchronous();
    if (Config)
    {
        FocusStringTable = Config->FocusAbilitiesStringTable.LoadSynchronous();
        LoadedMinHealthAfterCastEffect = Config->MinimumHpAfterCastEffect.LoadSynchronous();
    }
}

void UFocusAbilitiesSubsystem::SetCurrentFocusAbility(UFocusAbilityBase* CurrentFocusAbilityBase)
{
    UFocusAbilityBase* Previous = CurrentFocusAbility.Get();
    if (CurrentFocusAbilityBase)
    {
        OnFocusAbilityStarted.Broadcast(Previous);
    }
    else
    {
        OnFocusAbilityFinished.Broadcast(Previous);
    }
    CurrentFocusAbility = CurrentFocusAbilityBase;
}

bool UFocusAbilitiesSubsystem::ShouldUseAbilityFlow() const
{
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    return !Ability || Ability->ShouldUseAbilityFlowHook();
}

float UFocusAbilitiesSubsystem::GetNewSlowMoValue() const { return GetDefault<UVantrelFocusSettings>()->SlowMotionDuringTargeting; }

bool UFocusAbilitiesSubsystem::IsNewFocusAbilitiesFlowEnabled() const { return GetDefault<UVantrelFocusSettings>()->bEnableNewFlow; }

bool UFocusAbilitiesSubsystem::CanApplyGenericEffect(AActor* TargetActor, EGenericAAEffectType GenericAAEffectType, float ApplyChance) const
{
    const auto Blocked = [this, TargetActor](FGameplayTagContainer UVantrelFocusConfig::*Tags) {
        const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(TargetActor, true);
        return AbilitySystem && Config && AbilitySystem->HasAnyMatchingGameplayTags(Config->*Tags);
    };
    switch (GenericAAEffectType)
    {
    case EGenericAAEffectType::Stun:
        // A targetable actor answers for itself: bosses cannot be stunned, whatever their tags.
        if (const auto* Targetable = Cast<IFocusAbilityTargetable>(TargetActor))
        {
            return !Targetable->IsBossCharacter();
        }
        return !Blocked(&UVantrelFocusConfig::TagsToBlockStun);
    case EGenericAAEffectType::Bleed:
        return !Blocked(&UVantrelFocusConfig::TagsToBlockBleed);
    case EGenericAAEffectType::InstaKill:
        return ApplyChance != 0.0f;
    default:
        return true;
    }
}

void UFocusAbilitiesSubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const double Now = World->GetRealTimeSeconds();
    RealDeltaSeconds = LastRealTimeSeconds < 0.0 ? 0.0f : float(Now - LastRealTimeSeconds);
    LastRealTimeSeconds = Now;

    SmoothedDeltaTime = (SmoothedDeltaTime + DeltaTime) * 0.5f;
    UpdateSequenceSlowMotion();

    // Without configuration there is no duration to hold the slowdown for: it ends with the first frame.
    const float SlowMotionDuration = Config ? Config->FirstSequenceSlowMotionDuration : 0.0f;
    if (bFirstSequenceSlowMotionActive && AdvanceRealTimer(DeltaTime, FirstSequenceSlowMotionElapsed, SlowMotionDuration))
    {
        if (USlowMotionSubsystem* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
        {
            SlowMotion->RemoveSlowdown(this);
        }
        bFirstSequenceSlowMotionActive = false;
    }

    if (bHidePlayerPending && AdvanceRealTimer(DeltaTime, HidePlayerElapsed, HidePlayerDelay))
    {
        const APlayerController* Controller = World->GetFirstPlayerController();
        if (APawn* Pawn = Controller ? Controller->GetPawn() : nullptr)
        {
            Pawn->SetActorHiddenInGame(true);
        }
        bHidePlayerPending = false;
    }

    UpdateRotationBlend();
}

// The sequence's own slow motion is taken over here and looked ahead over the next frame, so that a dip in
// the curve shorter than a frame still slows the world: the lowest of ten samples pulls the dilation
// towards it, fully when it is the very next sample, a tenth of the way when it is the last.
void UFocusAbilitiesSubsystem::UpdateSequenceSlowMotion()
{
    const ULevelSequencePlayer* Player = SequencePlayer.Get();
    if (!CurrentSequenceParameters || !CurrentSequenceParameters->Sequence || !Player)
    {
        return;
    }
    const UMovieScene* Scene = CurrentSequenceParameters->Sequence->GetMovieScene();
    UMovieSceneSlomoTrack* Track = Scene ? Scene->FindTrack<UMovieSceneSlomoTrack>() : nullptr;
    if (!Track)
    {
        return;
    }
    Track->bIsEvalDisabled = true;
    const auto& Sections = Track->GetAllSections();
    const auto* Section = Sections.empty() ? nullptr : Cast<UMovieSceneSlomoSection>(Sections.front());
    AWorldSettings* Settings = GetWorld()->GetWorldSettings();
    if (!Section || !Section->IsActive() || !Settings)
    {
        return;
    }
    const FFrameRate Resolution = Scene->GetTickResolution();
    const double Start = Player->GetCurrentTimeSeconds();
    const float Current = Section->FloatCurve.Evaluate(ToTickFrame(Start, Resolution));
    float Lowest = 999.0f;
    int32 LowestStep = 0;
    for (int32 Step = 1; Step <= LookAheadSteps; ++Step)
    {
        const float Value = Section->FloatCurve.Evaluate(ToTickFrame(Start + double(SmoothedDeltaTime) * 0.1 * Step, Resolution));
        if (Value < Lowest)
        {
            Lowest = Value;
            LowestStep = Step;
        }
    }
    Settings->CinematicTimeDilation = Current - (1.0f - 0.1f * float(LowestStep - 1)) * (Current - Lowest);
}

bool UFocusAbilitiesSubsystem::AdvanceRealTimer(float DeltaTime, float& Elapsed, float Threshold) const
{
    const auto* Settings = Cast<AVantrelSystemWorldSettings>(GetWorld()->GetWorldSettings());
    if (!Settings)
    {
        return false;
    }
    // The frame's dilated time back to real time. A stopped world has no dilated time to go by: the real
    // frame time keeps the timer running, so a slowdown to a standstill still ends.
    const float Dilation = Settings->GetEffectiveTimeDilation();
    const float Undilated = Dilation > 0.0f ? DeltaTime / Dilation : std::numeric_limits<float>::infinity();
    Elapsed += std::isfinite(Undilated) ? Undilated : RealDeltaSeconds;
    return Elapsed > Threshold;
}

void UFocusAbilitiesSubsystem::UpdateRotationBlend()
{
    if (!bRotationBlendActive || !CurrentMontageParameters || CurrentMontageParameters->Data.bFinished)
    {
        return;
    }
    const FPlayFocusAbilityMontageParameters& Data = CurrentMontageParameters->Data;
    AActor* Instigator = Data.TaggedPlayerActor.Get();
    if (!Instigator)
    {
        bRotationBlendActive = false;
        return;
    }
    // A frozen montage (rate 0) never gets through its blend: it counts as blended.
    const FAnimMontageInstance* Instance = FindMontageInstance(*Instigator, Data.LoadedBramMontage);
    if (Instance && Instance->GetPlayRate() != 0.0f && Instance->GetPosition() / Instance->GetPlayRate() < Instance->Blend.GetBlendTime())
    {
        // Each axis the short way round, through 180 rather than through 0 when that is nearer.
        const double Alpha = Instance->GetWeight();
        const auto Blend = [Alpha](double Start, double Target) { return Start + Alpha * FRotator::NormalizeAxis(Target - Start); };
        Instigator->SetActorRotation(FRotator(Blend(RotationBlendStart.Pitch, RotationBlendTarget.Pitch), Blend(RotationBlendStart.Yaw, RotationBlendTarget.Yaw),
                                              Blend(RotationBlendStart.Roll, RotationBlendTarget.Roll)));
        return;
    }
    Instigator->SetActorRotation(RotationBlendTarget);
    bRotationBlendActive = false;
}
