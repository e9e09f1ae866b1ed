#pragma once
// The settings of an interior (a house, habitat, cave or mine) that interior volumes carry and the interior
// subsystem hands its listeners.
#include "Camera/OstraCameraTypes.h"
#include "Content/Curves.h"
#include "Framework/PostProcessSettings.h"
#include "InteriorFogSettings.h"
#include "Object/Property.h"
#include "Object/WeakObjectPtr.h"

class AActor;

QS_ENUM(EInteriorVolumeType, uint8, Default = 0, Interior = 1, Habitat = 2, Cave = 3, Elderwake = 4, Mines = 5, Slot1 = 6, Slot2 = 7)

// Post-process settings that follow the time of day: each curve maps the hour (0 to 24) to its setting's value and
// applies only while its flag is set.
struct FInteriorVolumePostProcessCurve
{
    QS_STRUCT(FInteriorVolumePostProcessCurve)

    bool bUseExposureCompensationCurve = false;
    FRuntimeFloatCurve ExposureCompensationCurve;
    bool bUseMinEV100Curve = false;
    FRuntimeFloatCurve MinEV100Curve;
    bool bUseMaxEV100Curve = false;
    FRuntimeFloatCurve MaxEV100Curve;
    bool bUseIntensityCurve = false;
    FRuntimeFloatCurve IntensityCurve;
    bool bUseThresholdCurve = false;
    FRuntimeFloatCurve ThresholdCurve;
    bool bUseLocalExposureShadowContrastScaleCurve = false;
    FRuntimeFloatCurve LocalExposureShadowContrastScaleCurve;
    bool bUseLocalExposureMiddleGreyBiasCurve = false;
    FRuntimeFloatCurve LocalExposureMiddleGreyBiasCurve;
    bool bUseWhiteTempCurve = false;
    FRuntimeFloatCurve WhiteTempCurve;
    bool bUseLumenSkylightLeakingCurve = false;
    FRuntimeFloatCurve LumenSkylightLeakingCurve;

    // Writes each flagged curve's value at the hour into its setting (switching the setting's override on).
    void ApplyAt(float Hours, FPostProcessSettings& Settings) const;
};

struct FInteriorVolumeData
{
    QS_STRUCT(FInteriorVolumeData)

    FInteriorVolumePostProcessCurve PostProcessCurveSettings;
    FPostProcessSettings PostProcessSettings;
    EInteriorVolumeType VolumeType = EInteriorVolumeType::Default;
    // The camera's offsets while the player is inside.
    ECameraType VolumeCameraType = ECameraType::Interior;
    // At nightfall the player is put out at KickOutTargetActor (nothing happens without one).
    bool bKickOutPlayerAtNight = true;
    TWeakObjectPtr<AActor> KickOutTargetActor;
    // False only in the no-interior record: the player stands in no interior.
    bool bIsValid = true;
    FInteriorFogSettings InteriorFogSettings;

    // What the interior subsystem answers while the player is in no interior.
    static FInteriorVolumeData NoInterior()
    {
        FInteriorVolumeData Data;
        Data.bIsValid = false;
        return Data;
    }
};
