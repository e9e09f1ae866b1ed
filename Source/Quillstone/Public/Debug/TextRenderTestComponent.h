#pragma once
// The text of the debug test actors, which shows a persistent test value. Declared with what the actor
// states use; the component itself is built with the debug test actors.
#include "Core/Text.h"
#include "Framework/ActorComponent.h"

class UTextRenderTestComponent : public UActorComponent
{
    QS_CLASS(UTextRenderTestComponent, UActorComponent)
public:
    virtual void SetText(const FText& Text) = 0;
};

// The persistent state of a debug test actor.
struct FTestPS
{
    QS_STRUCT(FTestPS)
    int32 Value = 0;
};
