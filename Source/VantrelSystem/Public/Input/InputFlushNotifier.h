#pragma once
// Callbacks around the flushing of pressed keys (the keys then count as released). The game's player
// controller implements it.
#include "Core/Delegate.h"
#include "Object/Object.h"

class UInputFlushNotifier : public UInterface
{
    QS_CLASS(UInputFlushNotifier, UInterface)
};

class IInputFlushNotifier
{
    QS_INTERFACE(UInputFlushNotifier)
public:
    virtual ~IInputFlushNotifier() = default;
    // Called just before, or just after, the pressed keys are flushed; the handle removes the callback.
    virtual FDelegateHandle RegisterPreInputFlushCallback(TDelegate<void()> Callback) = 0;
    virtual FDelegateHandle RegisterPostInputFlushCallback(TDelegate<void()> Callback) = 0;
    // A handle that is not set removes nothing.
    virtual void UnregisterPreInputFlushCallback(FDelegateHandle Handle) = 0;
    virtual void UnregisterPostInputFlushCallback(FDelegateHandle Handle) = 0;
};
