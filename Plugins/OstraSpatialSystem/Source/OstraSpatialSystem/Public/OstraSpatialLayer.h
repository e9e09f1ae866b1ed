#pragma once
// A layer of the spatial index: a structure of elements of its own kind (it does not own them) that answers which
// of them lie within a distance of a point and pass a request's criteria. Layers are made inline in the
// configuration asset and joined to the subsystem at its start.
//
// This base is never made itself; each operation's body is the neutral answer a layer kind that does not override
// it gives (the octree keeps nothing): queries count themselves and find nothing, additions and removals only
// count. Every query operation counts once per call, whether or not it finds anything. Results come synchronously,
// on the caller's thread, in the order the layer's structure yields them. Game thread only.
#include "Core/FunctionRef.h"
#include "Object/Object.h"
#include "OstraSpatialElement.h"

#include <memory>
#include <vector>

class AActor;
class UOstraSpatialQueryResultsContainer;
struct FOstraSpatialLayerDef;
struct FOstraSpatialQueryRequest;

class UOstraSpatialLayer : public UObject
{
    QS_CLASS(UOstraSpatialLayer, UObject)
public:
    // Answer false to stop the iteration.
    using FElementCallback = TFunctionRef<bool(FOstraSpatialElement*)>;
    using FActorCallback = TFunctionRef<bool(AActor*)>;

    // Appends one query result per element found to the container's results.
    virtual void QueryToResults(const FOstraSpatialQueryRequest& Request, UOstraSpatialQueryResultsContainer& Container) const;
    // Empties Out, then appends the elements found.
    virtual void QueryElements(const FOstraSpatialQueryRequest& Request, std::vector<FOstraSpatialElement*>& Out) const;
    // Calls the callback with each element found until it answers false.
    virtual void ForEachElement(const FOstraSpatialQueryRequest& Request, FElementCallback Callback) const;
    // Calls the callback with the actor of each element found that has one, until it answers false.
    virtual void ForEachActor(const FOstraSpatialQueryRequest& Request, FActorCallback Callback) const;
    // Once, after the layer joined the subsystem.
    virtual void InitializeLayer() {}
    // Forgets every element.
    virtual void ResetLayer();
    // The record is the one CreateMembershipInfo gave for this element.
    virtual void AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership);
    virtual void RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership);
    // The element's box changed.
    virtual void UpdateElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) {}
    // A new record for an element joining the layer; none means the layer takes no elements.
    virtual std::unique_ptr<FOstraSpatialLayerMembershipInfo> CreateMembershipInfo() const { return nullptr; }
    virtual FString GetDebugName() const { return "None"; }

    // The configuration row that made the layer; set at the subsystem's start.
    const FOstraSpatialLayerDef* LayerDef = nullptr;
    int32 NumStandaloneElements = 0;
    int32 NumProxyElements = 0;
    // Queries answered since the last whole second of world time, and in the second before (diagnostics).
    mutable int32 NumQueriesThisSecond = 0;
    int32 NumQueriesLastSecond = 0;
    // The layer's elements are labelled by the debug draw (set by tests and debugging tools).
    bool bDebugDraw = false;

protected:
    void CountQuery() const { ++NumQueriesThisSecond; }
};
