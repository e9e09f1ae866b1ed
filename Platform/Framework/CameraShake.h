#pragma once
// Camera shakes as records: nothing shakes headless, so a started shake keeps how it was asked for.
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UCameraShakeSourceComponent;

QS_ENUM(ECameraShakePlaySpace, uint8, CameraLocal, World, UserDefined)

// What a shake pattern adds to the view in one update: a location offset (camera-local, cm), a rotation offset
// (degrees) and a field-of-view offset (degrees).
struct FCameraShakeUpdateResult
{
    FVector Location;
    FRotator Rotation;
    float FOV = 0.0f;
};

// The motion of a shake. Start, update and scrub answer the offsets at that moment of the shake.
class UCameraShakePattern : public UObject
{
    QS_CLASS(UCameraShakePattern, UObject)
public:
    virtual void StartShakePattern() {}
    // ElapsedSeconds since the start.
    virtual void UpdateShakePattern(float DeltaSeconds, float ElapsedSeconds, FCameraShakeUpdateResult& OutResult) {}
    virtual void ScrubShakePattern(float AbsoluteSeconds, FCameraShakeUpdateResult& OutResult) {}
};

// A pattern with a fixed duration (0: endless) and blends in and out (seconds), which scale its offsets.
class USimpleCameraShakePattern : public UCameraShakePattern
{
    QS_CLASS(USimpleCameraShakePattern, UCameraShakePattern)
public:
    float Duration = 1.0f;
    float BlendInTime = 0.2f;
    float BlendOutTime = 0.2f;
    // The blend at that many seconds into the shake: rising over the blend-in, falling over the blend-out before
    // the end of a finite shake; 1 otherwise.
    float GetBlendWeight(float ElapsedSeconds) const;
    static void ScaleResult(FCameraShakeUpdateResult& Result, float Scale);
};

class UCameraShakeBase : public UObject
{
    QS_CLASS(UCameraShakeBase, UObject)
public:
    // What moves the camera; none: the shake is a record only.
    UCameraShakePattern* RootShakePattern = nullptr;
    float ShakeScale = 1.0f;
    ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal;
    FRotator UserPlaySpaceRot;
    TWeakObjectPtr<UCameraShakeSourceComponent> SourceComponent;
};

struct FAddCameraShakeParams
{
    float Scale = 1.0f;
    ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal;
    FRotator UserPlaySpaceRot;
    UCameraShakeSourceComponent* SourceComponent = nullptr;
};
