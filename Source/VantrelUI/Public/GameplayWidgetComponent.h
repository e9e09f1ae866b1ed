#pragma once
// A widget shown in the world at its component's place (combat indicators and bars). Nothing draws headless: it keeps where it stands and whether it shows.
#include "Framework/SceneComponent.h"

class UGameplayWidgetComponent : public USceneComponent
{
    QS_CLASS(UGameplayWidgetComponent, USceneComponent)
};
