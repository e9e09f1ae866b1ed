#pragma once
// Names a blueprint-made class of AI logic (an action fragment's, a logic-tree task's or filter's) with the parameter
// values written into each of its objects. Each user checks that the class is of the base it runs.
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "Object/SubclassOf.h"

struct FOstraAIBlueprintReference : FOstraAIParamContainerReference
{
    QS_DERIVED_STRUCT(FOstraAIBlueprintReference, FOstraAIParamContainerReference)

    ~FOstraAIBlueprintReference() override = default;
    // A class is linked.
    virtual bool IsValid() const { return LinkedContainer.Get() != nullptr; }
    // "None" unlinked, else the class's name (a name stored with number N prints "_N-1").
    virtual FString GetLabel() const;
    // The linked class when it is T or derives from it; null otherwise.
    template <typename T>
    UClass* GetClassOf() const
    {
        UClass* Class = LinkedContainer.Get();
        return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
    }

    TSubclassOf<UObject> LinkedContainer;
};
