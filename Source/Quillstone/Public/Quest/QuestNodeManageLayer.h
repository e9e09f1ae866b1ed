#pragma once
// The quest node that asks the world state to unload, load or activate data layers; fires "Out" and "Finished"
// together.
#include "Framework/DataLayerManager.h"
#include "QuestNode.h"

#include <vector>

// A data layer as content names it.
struct FActorDataLayer
{
    QS_STRUCT(FActorDataLayer)
    FName Name;
};

class UQuestNodeManageLayer : public UQuestNode
{
    QS_CLASS(UQuestNodeManageLayer, UQuestNode)
public:
    UQuestNodeManageLayer();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FActorDataLayer> Layers;
    EDataLayerRuntimeState NewState = EDataLayerRuntimeState::Unloaded;
};
