#pragma once
// Camera shakes as records: nothing shakes headless, so a started shake keeps how it was asked for.
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UCameraShakeSourceComponent;

QS_ENUM(ECameraShakePlaySpace, uint8, CameraLocal, World, UserDefined)

class UCameraShakeBase : public UObject
{
    QS_CLASS(UCameraShakeBase, UObject)
public:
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
