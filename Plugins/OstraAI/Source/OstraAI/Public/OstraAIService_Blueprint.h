#pragma once
// A service whose behaviour is a designer's object: the service creates the object from its class and forwards its
// start, stop, tick and events to it.
#include "OstraAIService.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"

class UOstraAIServiceBlueprintBase;

struct FOstraAIService_Blueprint : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_Blueprint, FOstraAIService)
    // Creates the object (outer: the agent) when BlueprintRef names a class.
    void OnInitialize() override;
    // The object stays with the agent but no longer reaches the service.
    void OnDeinitialize() override;
    // False without an object: a service without a class never starts.
    bool OnStart() override;
    void OnStop() override;
    void OnEvent(const FOstraAIEvent& Event) override;
    void OnTick(float DeltaSeconds) override;

    TSubclassOf<UOstraAIServiceBlueprintBase> BlueprintRef;
    UOstraAIServiceBlueprintBase* Blueprint = nullptr;
};

// The base of the designer's service objects; the events are empty here.
class UOstraAIServiceBlueprintBase : public UObject
{
    QS_CLASS(UOstraAIServiceBlueprintBase, UObject)
public:
    // The designer's events (a content class of the service fills them); empty here, which is the service's answer
    // without one.
    virtual void BP_OnStart() {}
    virtual void BP_OnStop() {}
    virtual void BP_OnTick(float DeltaSeconds) {}
    virtual void BP_OnEvent(const FOstraAIEvent& Event) {}
    // Stops the owning service and what is below it.
    void BP_Stop();
    // The owning agent when it is of the class (or derives it); none otherwise.
    UOstraAIStub* BP_GetOwnerAs(const UClass* Class) const;

    // The service that made the object; none once it is gone.
    FOstraAIService_Blueprint* Service = nullptr;
};
