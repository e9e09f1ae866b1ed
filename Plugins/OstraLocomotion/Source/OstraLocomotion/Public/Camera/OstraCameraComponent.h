#pragma once
// The camera component of a character. Declared with what photo mode uses (its last view and its
// tick-when-paused flag); the camera modes come with locomotion and camera.
#include "Framework/CameraComponent.h"

class UOstraCameraComponent : public UCameraComponent
{
    QS_CLASS(UOstraCameraComponent, UCameraComponent)
public:
    // Set by the blood drink from its start to its end.
    bool bIsDrinkingBlood = false;
};
