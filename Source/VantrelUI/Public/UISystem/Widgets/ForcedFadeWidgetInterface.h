#pragma once
// Implemented by the full-screen fade widget of forced test starts: it fades out when told.
#include "Object/Object.h"

class UForcedFadeWidgetInterface : public UInterface
{
    QS_CLASS(UForcedFadeWidgetInterface, UInterface)
};

class IForcedFadeWidgetInterface
{
    QS_INTERFACE(UForcedFadeWidgetInterface)
public:
    virtual ~IForcedFadeWidgetInterface() = default;
    // A script event; the native implementation does nothing.
    virtual void FadeOut() {}
};
