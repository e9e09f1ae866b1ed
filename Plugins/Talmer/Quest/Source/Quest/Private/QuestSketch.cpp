#include "QuestSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Quest)
QS_IMPLEMENT_STRUCT(FQuestSketchOptions, "Quest", [](auto& S) { QS_PROPERTY(S, bPausable); })
QS_IMPLEMENT_CLASS(UQuestSketch, "Quest", [](auto& C) {
    QS_PROPERTY(C, Inputs);
    QS_PROPERTY(C, Outputs);
    QS_PROPERTY(C, Options);
    QS_PROPERTY(C, SecondarySketchClass);
})

UQuestSketch* UQuestSketch::CreateSketchInstance(UObject* Outer, UClass* SketchClass, const FGuid& GraphGuid)
{
    if (!SketchClass || !SketchClass->IsChildOf(UQuestSketch::StaticClass()))
    {
        return nullptr;
    }
    FString Name = SketchClass->GetName();
    if (Name.ends_with("_C"))
    {
        Name.resize(Name.size() - 2);
    }
    Name += "_" + GraphGuid.ToString();
    // An instance starts from its class's defaults (options, pins), whatever kind of class it is.
    FObjectCreateParams Params;
    Params.Outer = Outer;
    Params.Class = SketchClass;
    Params.Name = FName(Name);
    Params.Template = SketchClass->GetDefaultObject();
    auto* Sketch = static_cast<UQuestSketch*>(StaticConstructObject(Params));
    if (!Sketch)
    {
        return nullptr;
    }
    Sketch->DefaultObject = Cast<UQuestSketch>(SketchClass->GetDefaultObject());
    if (Sketch->DefaultObject)
    {
        Sketch->DefaultObject->SketchInstances.push_back(Sketch);
    }
    if (const auto* Compiled = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SketchClass))
    {
        Compiled->InitInstance(Sketch, GraphGuid, Sketch->RuntimeNodes, Sketch->RuntimeConnections);
    }
    else
    {
        Sketch->RuntimeNodes.clear();
    }
    Sketch->IndexRuntimeGraph();
    return Sketch;
}

void UQuestSketch::IndexRuntimeGraph()
{
    // The maps iterate in id order, so both lists come out sorted.
    QuestNodesById.clear();
    for (const auto& [Id, Node] : RuntimeNodes)
    {
        if (auto* QuestNode = Cast<UQuestNode>(Node))
        {
            QuestNodesById.emplace_back(Id, QuestNode);
        }
    }
    OutLinksById.clear();
    for (const auto& [Id, Links] : RuntimeConnections)
    {
        OutLinksById.emplace_back(Id, &Links);
    }
}

namespace
{
template <typename T>
T FindSketchEntryById(const std::vector<std::pair<int64, T>>& Sorted, int64 Id)
{
    const auto Found = std::lower_bound(Sorted.begin(), Sorted.end(), Id, [](const auto& Entry, int64 Wanted) { return Entry.first < Wanted; });
    return Found != Sorted.end() && Found->first == Id ? Found->second : nullptr;
}
} // namespace

UQuestNode* UQuestSketch::FindQuestNode(int64 NodeId) const { return FindSketchEntryById(QuestNodesById, NodeId); }

const FNodeOutLinks* UQuestSketch::FindOutLinks(int64 NodeId) const { return FindSketchEntryById(OutLinksById, NodeId); }

FGuid UQuestSketch::GetFirstGraphGuid(const UClass* SketchClass)
{
    const auto* Compiled = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SketchClass);
    return Compiled ? Compiled->GetFirstGraphGuid() : FGuid();
}
