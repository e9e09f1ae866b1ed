#pragma once
// What a high-level tree may hold: the schema answers which node structures, classes and external items it allows,
// and which context data it provides. Used through the instance the tree keeps.
#include "Object/Object.h"

#include <vector>

struct FOstraHLTreeExternalDataDesc;

class UOstraHLTreeSchema : public UObject
{
    QS_CLASS(UOstraHLTreeSchema, UObject)
public:
    virtual bool IsStructAllowed(const UScriptStruct* Struct) const = 0;
    virtual bool IsClassAllowed(const UClass* Class) const = 0;
    virtual bool IsExternalItemAllowed(const UScriptStruct* Struct) const = 0;
    virtual const std::vector<FOstraHLTreeExternalDataDesc>& GetContextDataDescs() const = 0;
};

// Conditions only: structures derived from the condition base, no classes, no external items, no context data.
class UOstraHLTreeDefaultSchema : public UOstraHLTreeSchema
{
    QS_CLASS(UOstraHLTreeDefaultSchema, UOstraHLTreeSchema)
public:
    bool IsStructAllowed(const UScriptStruct* Struct) const override;
    bool IsClassAllowed(const UClass* Class) const override { return false; }
    bool IsExternalItemAllowed(const UScriptStruct* Struct) const override { return false; }
    const std::vector<FOstraHLTreeExternalDataDesc>& GetContextDataDescs() const override;
};
