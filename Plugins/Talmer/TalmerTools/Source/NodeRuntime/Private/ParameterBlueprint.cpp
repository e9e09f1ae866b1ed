/*
 * Turns a parameter blueprint's JSON document into a generated class that carries its node graphs.
 * A static registration gives ImportParameterBlueprint to the content loader for this asset class.
 * The import first reads every graph, its nodes before its connections, and the first fault ends
 * it with an error that names the field. Only when all graphs are read does the general class
 * import run, and its MakeClass callback moves them into the new class.
 */
#include "ParameterBlueprint.h"
#include "Nodes/NodeBase.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "Content/ContentLoader.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <nlohmann/json.hpp>

#include <set>

QS_IMPLEMENT_CLASS(UParameterBlueprint, "NodeRuntime")

namespace
{
// Returns false so that a reader can record the error and fail in one statement. The text reads
// like "GraphDescriptors[0].Nodes[2].GUID: a node has a whole-number GUID".
bool FailGraphField(FString& OutError, const FString& Field, const FString& Reason)
{
    OutError = Field + ": " + Reason;
    return false;
}

// On failure Graph may hold the nodes read so far, so the caller has to drop it.
bool ReadGraphNodes(const FJson& Nodes, const FString& Field, UObject* Outer, FRuntimeGraphDescriptor& Graph, FString& OutError)
{
    if (!Nodes.is_array())
    {
        return FailGraphField(OutError, Field, "an array of nodes");
    }
    // Keeps each GUID's array position for the error text: if nodes 0 and 3 both have GUID 7, the
    // error is raised at [3] and names node 0.
    std::map<int64, size_t> IndexById;
    for (size_t I = 0; I < Nodes.size(); ++I)
    {
        const FJson& Node = Nodes[I];
        const FString NodeField = Field + QS::Printf("[%zu]", I);
        if (!Node.is_object())
        {
            return FailGraphField(OutError, NodeField, "a node is an object naming its \"Class\"");
        }
        if (!Node.contains("Class"))
        {
            return FailGraphField(OutError, NodeField + ".Class", "a node names its class");
        }
        const auto GuidIt = Node.find("GUID");
        // The JSON type must be an integer, so 7 passes while 7.0 and "7" are refused.
        if (GuidIt == Node.end() || !GuidIt->is_number_integer())
        {
            return FailGraphField(OutError, NodeField + ".GUID", "a node has a whole-number GUID");
        }
        const int64 Id = GuidIt->get<int64>();
        if (const auto Seen = IndexById.find(Id); Seen != IndexById.end())
        {
            return FailGraphField(OutError, NodeField + ".GUID", QS::Printf("%lld is the GUID of node %zu too", (long long)Id, Seen->second));
        }
        IndexById.emplace(Id, I);
        UObject* Made = nullptr;
        // A new context for each node keeps its error text apart from that of other nodes.
        FPropertyImportContext NodeContext;
        NodeContext.Outer = Outer;
        // Importing as a node pointer creates the object, and the static_cast below relies on that
        // type. A null result is refused even when the import reports success.
        if (!PropertyTypeOf<UNodeBase*>().ImportJson(Node, &Made, NodeContext) || !Made)
        {
            return FailGraphField(OutError, NodeField, NodeContext.Error);
        }
        auto* NodeMade = static_cast<UNodeBase*>(Made);
        // Asked only after the import, because the answer depends on the properties the document
        // has set.
        if (const FString Problem = NodeMade->FindLoadProblem(); !Problem.empty())
        {
            return FailGraphField(OutError, NodeField, QS::Printf("node %lld (%s) %s", (long long)Id, Made->GetClass()->GetName().c_str(), Problem.c_str()));
        }
        Graph.Nodes[Id] = NodeMade;
    }
    return true;
}

// Targets are not compared with Graph.Nodes, so a link to an absent node is no error here.
bool ReadGraphConnections(const FJson& Connections, const FString& Field, FRuntimeGraphDescriptor& Graph, FString& OutError)
{
    if (!Connections.is_array())
    {
        return FailGraphField(OutError, Field, "an array of each source node's links");
    }
    for (size_t I = 0; I < Connections.size(); ++I)
    {
        const FString LinksField = Field + QS::Printf("[%zu]", I);
        const FJson& Entry = Connections[I];
        // GUID is demanded explicitly because the struct's default is 0, and links without one
        // would otherwise be filed under node 0.
        if (!Entry.is_object() || !Entry.contains("GUID"))
        {
            return FailGraphField(OutError, LinksField + ".GUID", "links name their source node");
        }
        FNodeOutLinks Links;
        FPropertyImportContext LinksContext;
        if (!ImportPropertiesFromJson(FNodeOutLinks::StaticStruct(), &Links, Entry, LinksContext))
        {
            return FailGraphField(OutError, LinksField, LinksContext.Error);
        }
        // For a repeated GUID emplace keeps the first entry and reports false. The message takes
        // the number from the JSON, since Links may have been moved from by then.
        if (!Graph.Connections.emplace(Links.GUID, std::move(Links)).second)
        {
            return FailGraphField(OutError, LinksField + ".GUID", QS::Printf("the links of node %lld are listed twice", (long long)Entry["GUID"].get<int64>()));
        }
    }
    return true;
}

bool ReadGraphDescriptors(const FJson& Document, UObject* Outer, std::vector<FRuntimeGraphDescriptor>& OutGraphs, FString& OutError)
{
    const auto GraphsIt = Document.find("GraphDescriptors");
    // A document without graphs is valid and leaves the list empty.
    if (GraphsIt == Document.end())
    {
        return true;
    }
    if (!GraphsIt->is_array())
    {
        return FailGraphField(OutError, "GraphDescriptors", "an array of graphs");
    }
    std::set<FGuid> Guids;
    for (size_t I = 0; I < GraphsIt->size(); ++I)
    {
        const FJson& Graph = (*GraphsIt)[I];
        const FString Field = QS::Printf("GraphDescriptors[%zu]", I);
        FRuntimeGraphDescriptor Descriptor;
        const auto GuidIt = Graph.is_object() ? Graph.find("GraphGuid") : Graph.end();
        // The order of the tests matters: the iterator is checked before it is used, and the type
        // before get, which throws on a value that is not a string. A graph that is no object ends
        // up at the same error, as GuidIt is then end().
        if (GuidIt == Graph.end() || !GuidIt->is_string() || !FGuid::Parse(GuidIt->get<std::string>(), Descriptor.GraphGuid) || !Descriptor.GraphGuid.IsValid())
        {
            return FailGraphField(OutError, Field + ".GraphGuid", "a graph has a GUID that is not zero");
        }
        if (!Guids.insert(Descriptor.GraphGuid).second)
        {
            return FailGraphField(OutError, Field + ".GraphGuid", Descriptor.GraphGuid.ToString() + " is the GUID of another graph");
        }
        // Unknown members are refused, so a misspelt "Node" fails the load instead of silently
        // giving a graph without nodes.
        for (const auto& [Member, Value] : Graph.items())
        {
            if (Member != "GraphGuid" && Member != "Nodes" && Member != "Connections")
            {
                return FailGraphField(OutError, Field, "a graph has no member " + Member);
            }
        }
        if (Graph.contains("Nodes") && !ReadGraphNodes(Graph["Nodes"], Field + ".Nodes", Outer, Descriptor, OutError))
        {
            return false;
        }
        if (Graph.contains("Connections") && !ReadGraphConnections(Graph["Connections"], Field + ".Connections", Descriptor, OutError))
        {
            return false;
        }
        OutGraphs.push_back(std::move(Descriptor));
    }
    return true;
}

bool ImportParameterBlueprint(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    // Shared with the MakeClass callback, so the callback can be copied without copying the graphs
    // and keeps them alive as long as it needs them.
    auto Graphs = std::make_shared<std::vector<FRuntimeGraphDescriptor>>();
    // The template nodes belong to the document's asset, so they go when it goes.
    if (!ReadGraphDescriptors(Document, Asset, *Graphs, Context.Error))
    {
        return false;
    }
    FContentClassKind Kind;
    Kind.ExtraMembers = {"GraphDescriptors"};
    Kind.MakeClass = [Graphs](FName Name, UClass* Parent) {
        auto Class = std::make_unique<UParameterBlueprintGeneratedClass>(Name, Parent->GetModuleName(), Parent, nullptr, EClassFlags::None);
        // The move empties the shared list, so the graphs go to the first class made.
        Class->GraphDescriptors = std::move(*Graphs);
        return std::unique_ptr<UClass>(std::move(Class));
    };
    return ImportContentClass(*static_cast<UParameterBlueprint*>(Asset), Document, Context, Kind);
}

// The comma expression registers the importer during static initialization and then yields true,
// so that a variable can hold it.
[[maybe_unused]] const bool GParameterBlueprintImporterRegistered =
    (FContentLoader::RegisterDocumentImporter(UParameterBlueprint::StaticClass(), &ImportParameterBlueprint), true);
} // namespace
