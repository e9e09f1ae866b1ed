/*
 * Looks up compiled graphs by GUID and builds a sketch's own nodes from them. InitInstance
 * constructs a node from each template with the sketch as its outer, copies the connections, and
 * then calls the nodes' hooks in two rounds. The stored graphs are only read, so one class can
 * serve many sketches.
 */
#include "ParameterBlueprintGeneratedClass.h"
#include "Nodes/NodeBase.h"
#include "Core/Log.h"

namespace
{
QS_DEFINE_LOG_CATEGORY(LogNodeRuntime, Log);
}

FGuid UParameterBlueprintGeneratedClass::GetFirstGraphGuid() const
{
    // Without graphs this is a default GUID.
    return GraphDescriptors.empty() ? FGuid() : GraphDescriptors.front().GraphGuid;
}

const FRuntimeGraphDescriptor* UParameterBlueprintGeneratedClass::FindGraphDescriptor(const FGuid& Guid) const
{
    for (const FRuntimeGraphDescriptor& Descriptor : GraphDescriptors)
    {
        if (Descriptor.GraphGuid == Guid)
        {
            return &Descriptor;
        }
    }
    return nullptr;
}

bool UParameterBlueprintGeneratedClass::InitInstance(UObject* SketchInstance, const FGuid& Guid, FRuntimeNodeMap& OutNodes,
                                                     FRuntimeConnectionMap& OutConnections) const
{
    // Cleared before the lookup, so a missing graph leaves both maps empty.
    OutNodes.clear();
    OutConnections.clear();
    const FRuntimeGraphDescriptor* Descriptor = FindGraphDescriptor(Guid);
    if (!Descriptor)
    {
        // A content fault, not a program one: the sketch runs without nodes and its first activation records the
        // failure.
        QS_LOG(LogNodeRuntime, Error,
               "Missing graph in UParameterBlueprintGeneratedClass::Test_InitInstance, did you forget to run the Compile scripted action for the [%s] asset?",
               GetName().c_str());
        return false;
    }
    for (const auto& [Id, Template] : Descriptor->Nodes)
    {
        if (!Template)
        {
            continue;
        }
        FObjectCreateParams Params;
        Params.Outer = SketchInstance;
        Params.Class = Template->GetClass();
        Params.Template = Template;
        if (auto* Node = static_cast<UNodeBase*>(StaticConstructObject(Params)))
        {
            OutNodes[Template->GUID] = Node;
        }
    }
    OutConnections = Descriptor->Connections;
    // Runs after the loop above because OnInstanced receives the whole map, and a node may look up
    // any other in it. Preloading waits until every node has had that call.
    for (const auto& [Id, Node] : OutNodes)
    {
        Node->OnInstanced(OutNodes);
    }
    for (const auto& [Id, Node] : OutNodes)
    {
        Node->PreloadAssets();
    }
    return true;
}
