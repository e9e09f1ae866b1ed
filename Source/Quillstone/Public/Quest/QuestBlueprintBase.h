#pragma once
// The base of designer scripts that a blueprint quest node runs: the script's "Execute" runs once when it starts,
// and the node waits until the script calls Finish.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>

class AActor;
class UWorld;

class UQuestBlueprintBase : public UObject
{
    QS_CLASS(UQuestBlueprintBase, UObject)
public:
    UWorld* GetWorld() const override { return World.Get(); }
    // The script's start; implemented by the script.
    virtual void Execute() {}
    // Ends the script's node (once; later calls do nothing).
    void Finish();
    // The world of that object, when it has one.
    void SetWorldContext(const UObject* WorldContextObject);

    // The first actor of the node's ActorRef; null when it resolves to none.
    AActor* TargetActor = nullptr;
    TWeakObjectPtr<UWorld> World;
    // Installed by the node's controller.
    std::function<void()> FinishCallback;
};
