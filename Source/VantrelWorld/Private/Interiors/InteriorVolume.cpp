/*
 * Turns a placed box into an interior: it picks its settings, offers them to the world as a
 * post-process volume and reports the player's entry and exit to UInteriorSubsystem.
 * PostInitializeComponents fills ActiveSettings from the shared config or the volume's own
 * override before registering with the world; BeginPlay then binds the overlaps, the subsystem's
 * ready event and the clock. With curves switched on, a day-time change evaluates them again into
 * ActiveSettings. EndPlay undoes the bindings and the registration. The choices themselves sit in
 * InteriorRules as free functions that need no volume instance.
 */
#include "Interiors/InteriorVolume.h"
#include "Framework/WorldContextSubsystem.h"
#include "Core/Log.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InteriorRules.h"
#include "Interiors/InteriorSubsystem.h"
#include "Interiors/InteriorVolumeConfig.h"
#include "Object/ClassRegistration.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <cmath>

// A curve travels with its own bUse flag, and ApplyAt reads the curve only when that flag is set,
// so a new curve needs both properties here and a line there.
QS_IMPLEMENT_STRUCT(FInteriorVolumePostProcessCurve, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, bUseExposureCompensationCurve);
    QS_PROPERTY(S, ExposureCompensationCurve);
    QS_PROPERTY(S, bUseMinEV100Curve);
    QS_PROPERTY(S, MinEV100Curve);
    QS_PROPERTY(S, bUseMaxEV100Curve);
    QS_PROPERTY(S, MaxEV100Curve);
    QS_PROPERTY(S, bUseIntensityCurve);
    QS_PROPERTY(S, IntensityCurve);
    QS_PROPERTY(S, bUseThresholdCurve);
    QS_PROPERTY(S, ThresholdCurve);
    QS_PROPERTY(S, bUseLocalExposureShadowContrastScaleCurve);
    QS_PROPERTY(S, LocalExposureShadowContrastScaleCurve);
    QS_PROPERTY(S, bUseLocalExposureMiddleGreyBiasCurve);
    QS_PROPERTY(S, LocalExposureMiddleGreyBiasCurve);
    QS_PROPERTY(S, bUseWhiteTempCurve);
    QS_PROPERTY(S, WhiteTempCurve);
    QS_PROPERTY(S, bUseLumenSkylightLeakingCurve);
    QS_PROPERTY(S, LumenSkylightLeakingCurve);
})
QS_IMPLEMENT_STRUCT(FInteriorVolumeData, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, PostProcessCurveSettings);
    QS_PROPERTY(S, PostProcessSettings);
    QS_PROPERTY(S, VolumeType);
    QS_PROPERTY(S, VolumeCameraType);
    QS_PROPERTY(S, bKickOutPlayerAtNight);
    QS_PROPERTY(S, KickOutTargetActor);
    QS_PROPERTY(S, bIsValid);
    QS_PROPERTY(S, InteriorFogSettings);
})
QS_IMPLEMENT_CLASS(UInteriorVolumeConfig, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, InteriorVolumeData); })
QS_IMPLEMENT_CLASS(AInteriorVolume, "VantrelWorld", [](auto& C) {
    C.template Interface<IInterface_PostProcessVolume>();
    QS_PROPERTY(C, bUsePostProcessSettingsFromCurve);
    QS_PROPERTY(C, TimeOfDay);
    QS_PROPERTY(C, SkyCreator);
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, BlendRadius);
    QS_PROPERTY(C, BlendWeight);
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, bUseOverrideSettings);
    QS_PROPERTY(C, InteriorConfig);
    QS_PROPERTY(C, KickOutTarget);
    QS_PROPERTY(C, OverrideSettings);
    // Transient because ApplyInteriorSettings rebuilds both from the config or the override when
    // components are initialised.
    QS_PROPERTY(C, ActiveSettings, EPropertyFlags::Transient);
    QS_PROPERTY(C, CurrentFogSettings, EPropertyFlags::Transient);
})

void FInteriorVolumePostProcessCurve::ApplyAt(float Hours, FPostProcessSettings& Settings) const
{
    // A curve that is off leaves both the value and its override flag alone, so a value set by
    // hand stays in force. A curve that is on replaces the value and raises the flag that marks it
    // as overridden.
    auto Apply = [Hours](bool bUse, const FRuntimeFloatCurve& Curve, bool& bOverride, float& Value) {
        if (bUse)
        {
            Value = Curve.GetRichCurveConst()->Eval(Hours);
            bOverride = true;
        }
    };
    FPostProcessSettings& S = Settings;
    Apply(bUseExposureCompensationCurve, ExposureCompensationCurve, S.bOverride_AutoExposureBias, S.AutoExposureBias);
    Apply(bUseMinEV100Curve, MinEV100Curve, S.bOverride_AutoExposureMinBrightness, S.AutoExposureMinBrightness);
    Apply(bUseMaxEV100Curve, MaxEV100Curve, S.bOverride_AutoExposureMaxBrightness, S.AutoExposureMaxBrightness);
    Apply(bUseIntensityCurve, IntensityCurve, S.bOverride_BloomIntensity, S.BloomIntensity);
    Apply(bUseThresholdCurve, ThresholdCurve, S.bOverride_BloomThreshold, S.BloomThreshold);
    Apply(bUseLocalExposureShadowContrastScaleCurve, LocalExposureShadowContrastScaleCurve, S.bOverride_LocalExposureShadowContrastScale,
          S.LocalExposureShadowContrastScale);
    Apply(bUseLocalExposureMiddleGreyBiasCurve, LocalExposureMiddleGreyBiasCurve, S.bOverride_LocalExposureMiddleGreyBias, S.LocalExposureMiddleGreyBias);
    Apply(bUseWhiteTempCurve, WhiteTempCurve, S.bOverride_WhiteTemp, S.WhiteTemp);
    Apply(bUseLumenSkylightLeakingCurve, LumenSkylightLeakingCurve, S.bOverride_LumenSkylightLeaking, S.LumenSkylightLeaking);
}

namespace InteriorRules
{
// Returns the character only for its capsule. Other components of a character can overlap the
// brush too, and counting them would report one walk through the door as several entries and
// exits.
ACharacter* PlayerCharacterOf(AActor* Other, const UPrimitiveComponent* OtherComp)
{
    auto* Character = Cast<ACharacter>(Other);
    if (!Character || !IsValid(Character) || !Character->IsPlayerControlled() || !OtherComp || OtherComp != Character->GetCapsuleComponent())
    {
        return nullptr;
    }
    return Character;
}

UInteriorSubsystem* SubsystemOf(const UObject& Object)
{
    return GetSubsystem<UInteriorSubsystem>(&Object);
}

bool UsesConfig(bool bUseOverrideSettings, const UInteriorVolumeConfig* Config) { return !bUseOverrideSettings && IsValid(Config); }

FInteriorVolumeData ChooseSettings(bool bUseOverrideSettings, const UInteriorVolumeConfig* Config, const FInteriorVolumeData& Override,
                                   const UObject& Owner)
{
    if (UsesConfig(bUseOverrideSettings, Config))
    {
        // Works on a copy, so the fog flag is raised for this volume alone and the shared config
        // asset stays as it was.
        FInteriorVolumeData Settings = Config->InteriorVolumeData;
        Settings.InteriorFogSettings.bIsInteriorFogOverride = true;
        return Settings;
    }
    // Asking for the override is a normal choice and logs nothing; the warning is for a volume
    // that counts on a config and has none. Both end up with Override.
    if (!bUseOverrideSettings)
    {
        QS_LOG(LogCore, Warning, "%s: %s", Owner.GetName().c_str(), MissingInteriorConfigText().ToString().c_str());
    }
    return Override;
}

// Measures from Point to the brush's collision and accepts it within Radius: a squared distance of
// 900 gives 30, inside a radius of 50 but outside one of 20. When no distance can be had, the
// result is false and OutDistance becomes -1, so a caller can tell that from a point too far away.
// OutDistance may be null.
bool BrushEncompassesPoint(const UPrimitiveComponent* Brush, const FVector& Point, float Radius, float* OutDistance)
{
    float Squared = 0.0f;
    FVector Closest;
    if (!Brush || !Brush->GetSquaredDistanceToCollision(Point, Squared, Closest))
    {
        if (OutDistance)
        {
            *OutDistance = -1.0f;
        }
        return false;
    }
    const float Distance = std::sqrt(Squared);
    if (OutDistance)
    {
        *OutDistance = Distance;
    }
    return Distance <= Radius;
}

FText MissingInteriorConfigText()
{
    return FText::AsLocalizable("VantrelWorld", "MissingInteriorConfig", "No interior config set, falling back to default");
}
} // namespace InteriorRules

AInteriorVolume::AInteriorVolume()
{
    BrushComponent = CreateDefaultSubobject<UBoxComponent>("BrushComponent");
    BrushComponent->SetCollisionProfileName(FName("PawnTrigger"));
    SetRootComponent(BrushComponent);
}

FText AInteriorVolume::MissingConfigText() { return InteriorRules::MissingInteriorConfigText(); }

bool AInteriorVolume::UsesConfig() const { return InteriorRules::UsesConfig(bUseOverrideSettings, InteriorConfig); }

// The order matters: ChooseSettings replaces ActiveSettings as a whole, so the curve values and
// this volume's kick-out target must be written after it.
void AInteriorVolume::ApplyInteriorSettings()
{
    ActiveSettings = InteriorRules::ChooseSettings(bUseOverrideSettings, InteriorConfig, OverrideSettings, *this);
    SetPostProcessFromCurve();
    ActiveSettings.KickOutTargetActor = KickOutTarget;
    CurrentFogSettings = ActiveSettings.InteriorFogSettings;
}

// Must pick the same source as ChooseSettings, which is why both go through the UsesConfig rule;
// otherwise the post-process values of one source would land on the settings of the other.
void AInteriorVolume::SetPostProcessFromCurve()
{
    if (!bUsePostProcessSettingsFromCurve)
    {
        return;
    }
    // The source keeps the evaluated values: a shared config carries those of the last volume that evaluated it.
    FInteriorVolumeData& Source = UsesConfig() ? InteriorConfig->InteriorVolumeData : OverrideSettings;
    Source.PostProcessCurveSettings.ApplyAt(TimeOfDay, Source.PostProcessSettings);
    ActiveSettings.PostProcessSettings = Source.PostProcessSettings;
}

void AInteriorVolume::SetTime(float Hours)
{
    if (bUsePostProcessSettingsFromCurve)
    {
        TimeOfDay = Hours;
        SetPostProcessFromCurve();
    }
}

void AInteriorVolume::UpdatePostProcessSettings() { SetPostProcessFromCurve(); }

void AInteriorVolume::OnBrushBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComp, int32, bool, const FHitResult&)
{
    UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this);
    if (Interiors && InteriorRules::PlayerCharacterOf(Other, OtherComp))
    {
        Interiors->EnterInterior(*BrushComponent, ActiveSettings);
    }
}

void AInteriorVolume::OnBrushEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComp, int32)
{
    UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this);
    if (Interiors && InteriorRules::PlayerCharacterOf(Other, OtherComp))
    {
        Interiors->LeaveInterior(*BrushComponent);
    }
}

// After a load the subsystem's list is empty, yet a player already standing inside need not cause
// a new begin-overlap event. So the capsule is tested against the brush by hand and, on contact,
// the ordinary overlap handler is called as if the player had just walked in. Without a local
// player character nothing happens.
void AInteriorVolume::OnInteriorSubsystemReady()
{
    UGameInstance* Instance = GetGameInstance();
    APlayerController* Controller = Instance ? Instance->GetFirstLocalPlayerController() : nullptr;
    auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    FMTDResult Penetration;
    if (Capsule && BrushComponent->ComputePenetration(Penetration, Capsule->GetCollisionShape(), Capsule->GetComponentLocation(), Capsule->GetComponentQuat()))
    {
        OnBrushBeginOverlap(BrushComponent, Character, const_cast<UCapsuleComponent*>(Capsule), 0, false, FHitResult());
    }
}

bool AInteriorVolume::EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const
{
    return InteriorRules::BrushEncompassesPoint(BrushComponent, Point, SphereRadius, OutDistanceToPoint);
}

// Hands out a pointer into ActiveSettings, not a copy: later curve updates show through it, and it
// is valid only while the volume lives, so EndPlay must take the volume off the world's list.
FPostProcessVolumeProperties AInteriorVolume::GetProperties() const
{
    return {&ActiveSettings.PostProcessSettings, Priority, BlendRadius, BlendWeight, bEnabled, false};
}

void AInteriorVolume::PostInitializeComponents()
{
    AVolume::PostInitializeComponents();
    ApplyInteriorSettings();
    if (UWorld* World = GetWorld(); World && !bRegisteredPostProcess)
    {
        World->InsertPostProcessVolume(this);
        bRegisteredPostProcess = true;
    }
}

// One hour is 3,600,000 ms, and 3,600,000 * 2.777778e-7 is 1, so noon at 43,200,000 ms gives 12.
// That hour is what the curves are evaluated at.
void AInteriorVolume::OnDayTimeChanged(int64, int64 Now)
{
    // Milliseconds of game time to the hour of the day.
    SetTime(float(double(GameTime::TimeOfDay(Now)) * 2.777778e-7));
}

void AInteriorVolume::BeginPlay()
{
    AVolume::BeginPlay();
    BeginOverlapHandle = BrushComponent->OnComponentBeginOverlap.AddScopedUObject(this, &AInteriorVolume::OnBrushBeginOverlap);
    EndOverlapHandle = BrushComponent->OnComponentEndOverlap.AddScopedUObject(this, &AInteriorVolume::OnBrushEndOverlap);
    if (UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this))
    {
        // Kept for the whole of play: every finished load forgets the interiors, and the player is entered again.
        ReadyHandle = Interiors->OnInteriorSubsystemReady.AddScopedUObject(this, &AInteriorVolume::OnInteriorSubsystemReady);
        // If the subsystem became ready before this volume began play, the broadcast has already
        // gone by and the player check must run now.
        if (Interiors->IsReady())
        {
            OnInteriorSubsystemReady();
        }
    }
    UTimeSystemInterface* Clock = GetGameInstance() ? GetGameInstance()->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Clock && Clock->IsReady())
    {
        DayTimeHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &AInteriorVolume::OnDayTimeChanged));
        // Sets the hour at once; otherwise the curves would show the configured TimeOfDay until
        // the clock next reports a change. The handler ignores its first argument, so 0 will do.
        OnDayTimeChanged(0, Clock->GetCurrentTime());
    }
}

void AInteriorVolume::EndPlay(EEndPlayReason Reason)
{
    // Dropped before RemoveInterior so that no overlap or ready event can enter this brush again
    // once it has been taken off the list.
    ReadyHandle.Reset();
    BeginOverlapHandle.Reset();
    EndOverlapHandle.Reset();
    if (UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this))
    {
        Interiors->RemoveInterior(*BrushComponent);
    }
    if (UTimeSystemInterface* Clock = GetGameInstance() ? GetGameInstance()->GetSubsystem<UTimeSystemInterface>() : nullptr; Clock && DayTimeHandle.IsValid())
    {
        Clock->RemoveOnDayTimeChanged(DayTimeHandle);
    }
    DayTimeHandle.Reset();
    if (UWorld* World = GetWorld(); World && bRegisteredPostProcess)
    {
        World->RemovePostProcessVolume(this);
        bRegisteredPostProcess = false;
    }
    AVolume::EndPlay(Reason);
}
