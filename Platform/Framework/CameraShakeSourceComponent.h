#pragma once
// A point from which camera shakes start; nothing shakes headless, so it only stands where its owner puts it.
#include "Framework/SceneComponent.h"

class UCameraShakeSourceComponent : public USceneComponent
{
    QS_CLASS(UCameraShakeSourceComponent, USceneComponent)
};
