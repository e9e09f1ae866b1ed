#pragma once
// A quest sketch: a graph of quest nodes. The class (a content class whose generated class carries the compiled
// graphs) is what the quest system starts; each running graph is a sketch instance holding the instanced nodes.
#include "NodeRuntimeTypes.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

#include <utility>
#include <vector>

class UQuestNode;

struct FQuestSketchOptions
{
    QS_STRUCT(FQuestSketchOptions)
    // The sketch's nodes are not woken while the game is paused.
    bool bPausable = true;
};

class UQuestSketch : public UObject
{
    QS_CLASS(UQuestSketch, UObject)
public:
    // A sketch instance of the class under Outer, named "<class without _C>_<GUID in 32 digits>", holding the
    // graph of that GUID when the class carries compiled graphs (none otherwise). Null for a class that is not a
    // quest sketch class.
    static UQuestSketch* CreateSketchInstance(UObject* Outer, UClass* SketchClass, const FGuid& GraphGuid);
    // The first compiled graph's GUID of a sketch class (zero without one).
    static FGuid GetFirstGraphGuid(const UClass* SketchClass);

    std::vector<FName> Inputs;
    std::vector<FName> Outputs;
    FQuestSketchOptions Options;
    TSoftClassPtr<UQuestSketch> SecondarySketchClass;
    // On an instance: the class default object it was made from. On the default object: its live instances.
    UQuestSketch* DefaultObject = nullptr;
    std::vector<UQuestSketch*> SketchInstances;
    FRuntimeNodeMap RuntimeNodes;
    FRuntimeConnectionMap RuntimeConnections;

    // The activation loop's look-ups by node id over RuntimeNodes and RuntimeConnections, which change only when the
    // instance is made and torn down: each of those calls IndexRuntimeGraph. Null for an id the graph lacks.
    void IndexRuntimeGraph();
    UQuestNode* FindQuestNode(int64 NodeId) const;
    const FNodeOutLinks* FindOutLinks(int64 NodeId) const;

private:
    // Sorted by id.
    std::vector<std::pair<int64, UQuestNode*>> QuestNodesById;
    std::vector<std::pair<int64, const FNodeOutLinks*>> OutLinksById;
};
