#pragma once
// Base of asynchronous script nodes: a factory makes the action and registers it with the game instance, which
// keeps it until the action says it is done (SetReadyToDestroy); the node then calls Activate.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UGameInstance;

class UBlueprintAsyncActionBase : public UObject
{
    QS_CLASS(UBlueprintAsyncActionBase, UObject)
public:
    // Starts the action's work.
    virtual void Activate() {}
    // Lets the game instance of the context object keep this action; false (logged) without a game instance.
    bool RegisterWithGameInstance(const UObject* WorldContextObject);
    // The action is done: the game instance lets it go and the action is destroyed at the end of the frame.
    virtual void SetReadyToDestroy();

private:
    TWeakObjectPtr<UGameInstance> RegisteredWithGameInstance;
};
