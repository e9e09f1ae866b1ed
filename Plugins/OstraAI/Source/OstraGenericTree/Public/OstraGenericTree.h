#pragma once
// The storage of the AI's logic trees and asset trees: a forest of nodes held as instanced structures, the per-node
// instance-data templates, the property bindings of nodes, and the class of the schema that reads the nodes.
// Game thread only.
#include "Content/DataAsset.h"
#include "Object/InstancedStruct.h"
#include "Object/SubclassOf.h"
#include "OstraGenericTreeTypes.h"

#include <map>
#include <vector>

class UOstraGenericTreeSchema;

// "OstraGenericTreeAsset": the layout of the tree's nodes as this build writes them.
inline constexpr FGuid OstraGenericTreeAssetVersionGuid{0x81E66AB4u, 0x3C29484Du, 0xB7182D20u, 0x7C4F2E5Au};

class UOstraGenericTree : public UDataAsset
{
    QS_CLASS(UOstraGenericTree, UDataAsset)
public:
    // Format version of the nodes; the schema compares it with its latest and upgrades older trees.
    int32 AssetVersion = 0;
    // The roots, in order; each holds a node of a type the schema reads. Children live inside their parent.
    std::vector<FInstancedStruct> RootNodes;
    // Initial values of the nodes' run-time instance data, and each node key's template index.
    std::vector<FInstancedStruct> InstanceDataTemplates;
    std::map<uint32, uint16> InstanceDataIndices;
    // One record per bound target node.
    std::vector<FOstraGenericTreeBindingData> BindingData;
    // The schema that reads this tree; empty by default.
    TSubclassOf<UOstraGenericTreeSchema> SchemaClass;

    // The default object of SchemaClass; null when it is empty.
    UOstraGenericTreeSchema* GetSchema() const;

    // Set once the includes of the tree were resolved (not stored; lives with the loaded asset).
    bool AreIncludesResolved() const { return bIncludesResolved; }
    void MarkIncludesResolved() { bIncludesResolved = true; }
    // Set while the includes are resolved when the tree's content is damaged (an include cycle, a hook whose node is
    // missing): nothing runs a refused tree. The first reason is kept. Not stored either.
    void Refuse(const FString& Reason)
    {
        if (Refusal.empty())
            Refusal = Reason.empty() ? FString("damaged") : Reason;
    }
    bool IsRefused() const { return !Refusal.empty(); }
    const FString& GetRefusal() const { return Refusal; }

    // The clean-up step an AI agent runs when it releases the tree at its teardown, while the tree is still loaded.
    // The base keeps no run-time state on the asset for an agent and does nothing; a tree class that does overrides it.
    virtual void CleanUp() {}

private:
    bool bIncludesResolved = false;
    FString Refusal;
};
