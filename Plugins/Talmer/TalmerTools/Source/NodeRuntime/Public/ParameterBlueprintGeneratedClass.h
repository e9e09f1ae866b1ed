#pragma once
// The class a graph blueprint (a quest sketch) declares: it carries the blueprint's compiled graphs, the first
// being its main graph and the others the graphs embedded in it. A graph runs as a copy of its descriptor.
#include "NodeRuntimeTypes.h"
#include "Object/Class.h"

class UObject;

class UParameterBlueprintGeneratedClass : public UClass
{
public:
    using UClass::UClass;

    // GraphGuid of the first descriptor; the zero GUID without one.
    FGuid GetFirstGraphGuid() const;
    const FRuntimeGraphDescriptor* FindGraphDescriptor(const FGuid& Guid) const;

    // Instances the graph of that GUID under SketchInstance: a new node per template node (its properties, GUID and
    // pins copied from the template) in OutNodes under its GUID, the connections copied, then OnInstanced on every
    // new node, then PreloadAssets on every new node. A missing graph is a content error: logged, and OutNodes and
    // OutConnections are left empty.
    bool InitInstance(UObject* SketchInstance, const FGuid& Guid, FRuntimeNodeMap& OutNodes, FRuntimeConnectionMap& OutConnections) const;

    std::vector<FRuntimeGraphDescriptor> GraphDescriptors;
};
