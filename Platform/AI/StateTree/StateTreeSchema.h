#pragma once
// What a state tree may hold and what its holder must give it. The base allows the platform's node bases (tasks,
// conditions, property functions and considerations), no node classes and no external items, and declares no context
// data; a schema of an owner kind overrides these.
#include "AI/StateTree/StateTreeTypes.h"

#include <vector>

class UStateTreeSchema : public UObject
{
    QS_CLASS(UStateTreeSchema, UObject)
public:
    virtual bool IsStructAllowed(const UScriptStruct* Struct) const;
    virtual bool IsClassAllowed(const UClass* Class) const { return false; }
    virtual bool IsExternalItemAllowed(const UStruct* Struct) const { return false; }
    // In the order the holder is asked for them.
    virtual const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const;
};
