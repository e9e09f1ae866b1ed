#pragma once
// The linear layer: a plain list of elements, every one tested on each query. For layers with few elements; its
// debug name says it is not optimized.
#include "OstraSpatialLayer.h"

class UOstraSpatialLayer_Dummy : public UOstraSpatialLayer
{
    QS_CLASS(UOstraSpatialLayer_Dummy, UOstraSpatialLayer)
public:
    void QueryToResults(const FOstraSpatialQueryRequest& Request, UOstraSpatialQueryResultsContainer& Container) const override;
    void QueryElements(const FOstraSpatialQueryRequest& Request, std::vector<FOstraSpatialElement*>& Out) const override;
    void ForEachElement(const FOstraSpatialQueryRequest& Request, FElementCallback Callback) const override;
    void ForEachActor(const FOstraSpatialQueryRequest& Request, FActorCallback Callback) const override;
    void ResetLayer() override;
    // A second addition of the same element lists it twice; a removal takes every occurrence.
    void AddElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) override;
    void RemoveElement(FOstraSpatialElement& Element, FOstraSpatialLayerMembershipInfo& Membership) override;
    std::unique_ptr<FOstraSpatialLayerMembershipInfo> CreateMembershipInfo() const override;
    FString GetDebugName() const override { return "Dummy - [Not Optimized]"; }

    // In the order added, a removal filled by the last entry. Not owned.
    std::vector<FOstraSpatialElement*> ElementList;

private:
    template <typename FFound>
    void RunQuery(const FOstraSpatialQueryRequest& Request, FFound&& Found) const;
};
