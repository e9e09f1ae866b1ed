#pragma once
// Keeps the owner's meshes in the custom-depth pass from begin play on, with their own stencil values (silver
// objects, which focus mode shows through everything); nothing turns it off.
#include "Framework/ActorComponent.h"

class USilverHighlightComponent : public UActorComponent
{
    QS_CLASS(USilverHighlightComponent, UActorComponent)
public:
    void BeginPlay() override;
};
