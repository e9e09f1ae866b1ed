/*
 * Holds the common base of the spatial layers and the simplest working layer, a flat list. The
 * base keeps the element counts and counts queries, but its queries find nothing. The flat layer
 * sends its four kinds of query through one loop over the list, which tests distance and criteria
 * and hands each match to a callback that can end the search. Adding, removing and resetting go
 * through the base as well, so that the counts follow the list.
 */
#include "OstraSpatialLayer.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialLayer_Dummy.h"
#include "OstraSpatialLayer_Octree.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialQueryResultsContainer.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraSpatialLayer, "OstraSpatialSystem")
QS_IMPLEMENT_CLASS(UOstraSpatialLayer_Octree, "OstraSpatialSystem", [](auto& C) { QS_PROPERTY(C, CellSize); })
QS_IMPLEMENT_CLASS(UOstraSpatialLayer_Dummy, "OstraSpatialSystem")

void UOstraSpatialLayer::QueryToResults(const FOstraSpatialQueryRequest&, UOstraSpatialQueryResultsContainer&) const { CountQuery(); }

void UOstraSpatialLayer::QueryElements(const FOstraSpatialQueryRequest&, std::vector<FOstraSpatialElement*>& Out) const
{
    // Emptied even though nothing is found, so the caller never reads the results of an earlier
    // query.
    Out.clear();
    CountQuery();
}

void UOstraSpatialLayer::ForEachElement(const FOstraSpatialQueryRequest&, FElementCallback) const { CountQuery(); }

void UOstraSpatialLayer::ForEachActor(const FOstraSpatialQueryRequest&, FActorCallback) const { CountQuery(); }

void UOstraSpatialLayer::ResetLayer()
{
    NumStandaloneElements = 0;
    NumProxyElements = 0;
}

void UOstraSpatialLayer::AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo&)
{
    ++(Element.IsProxy() ? NumProxyElements : NumStandaloneElements);
}

void UOstraSpatialLayer::RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo&)
{
    // The element must give the same answer to IsProxy as when it was added, or the wrong count
    // goes down.
    --(Element.IsProxy() ? NumProxyElements : NumStandaloneElements);
}

template <typename FFound>
void UOstraSpatialLayer_Dummy::RunQuery(const FOstraSpatialQueryRequest& Request, FFound&& Found) const
{
    CountQuery();
    // By index over the elements there at the start: a callback may add or remove elements of the layer.
    for (size_t Index = 0, End = ElementList.size(); Index < std::min(End, ElementList.size()); ++Index)
    {
        FOstraSpatialElement* Element = ElementList[Index];
        // The callback runs only for an element that passes both tests, and its false ends the
        // whole query.
        if (OstraSpatial::IsWithinDistance(Element->Bounds, Request.Center, Request.Distance) && Request.PassesCriteria(*Element) && !Found(*Element))
        {
            return;
        }
    }
}

void UOstraSpatialLayer_Dummy::QueryToResults(const FOstraSpatialQueryRequest& Request, UOstraSpatialQueryResultsContainer& Container) const
{
    RunQuery(Request, [&Container](FOstraSpatialElement& Element) {
        Container.Results.emplace_back(Element);
        // Always true, as collecting results needs every match.
        return true;
    });
}

void UOstraSpatialLayer_Dummy::QueryElements(const FOstraSpatialQueryRequest& Request, std::vector<FOstraSpatialElement*>& Out) const
{
    Out.clear();
    RunQuery(Request, [&Out](FOstraSpatialElement& Element) {
        Out.push_back(&Element);
        return true;
    });
}

void UOstraSpatialLayer_Dummy::ForEachElement(const FOstraSpatialQueryRequest& Request, FElementCallback Callback) const
{
    RunQuery(Request, [&Callback](FOstraSpatialElement& Element) { return Callback(&Element); });
}

void UOstraSpatialLayer_Dummy::ForEachActor(const FOstraSpatialQueryRequest& Request, FActorCallback Callback) const
{
    RunQuery(Request, [&Callback](FOstraSpatialElement& Element) {
        AActor* Actor = Element.GetActor();
        // An element without an actor is passed over and the search goes on; only the callback can
        // stop it.
        return !Actor || Callback(Actor);
    });
}

void UOstraSpatialLayer_Dummy::ResetLayer()
{
    Super::ResetLayer();
    ElementList.clear();
}

void UOstraSpatialLayer_Dummy::AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership)
{
    Super::AddElement(Element, Membership);
    ElementList.push_back(&Element);
}

void UOstraSpatialLayer_Dummy::RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership)
{
    Super::RemoveElement(Element, Membership);
    // Goes backwards because the gap is filled with the last element, which has been checked by
    // then. Removing A from A, B, A drops the last A, passes B, then moves B to the front and
    // leaves just B. Every entry of the element goes, but the order of the list is not kept.
    for (size_t Index = ElementList.size(); Index-- > 0;)
    {
        if (ElementList[Index] == &Element)
        {
            ElementList[Index] = ElementList.back();
            ElementList.pop_back();
        }
    }
}

std::unique_ptr<FOstraSpatialLayerMembershipInfo> UOstraSpatialLayer_Dummy::CreateMembershipInfo() const
{
    // The plain record is enough here, as removal finds the element by its pointer and needs no
    // stored position.
    return std::make_unique<FOstraSpatialLayerMembershipInfo>();
}
