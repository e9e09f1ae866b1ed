#pragma once
// An asynchronous script node that its caller may stop before it reports: Cancel ends it (the game instance lets it
// go); a subclass stops its own pending work first and then calls the base. Game thread only.
#include "Framework/BlueprintAsyncActionBase.h"

class UCancellableAsyncAction : public UBlueprintAsyncActionBase
{
    QS_CLASS(UCancellableAsyncAction, UBlueprintAsyncActionBase)
public:
    virtual void Cancel() { SetReadyToDestroy(); }
    // Neither cancelled nor done.
    bool IsActive() const { return !IsGarbage(); }
};
