#include "QuestSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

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
    return Sketch;
}

FGuid UQuestSketch::GetFirstGraphGuid(const UClass* SketchClass)
{
    const auto* Compiled = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SketchClass);
    return Compiled ? Compiled->GetFirstGraphGuid() : FGuid();
}
