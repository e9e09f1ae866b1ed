#pragma once
// The base of typed data-table row handles: a row name, with the kind of table given by the derived handle's
// type (the subsystem that owns a handle type knows its table). Handles are destroyed through the base.
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/Property.h"

struct FOstraTableRowHandle
{
    QS_STRUCT(FOstraTableRowHandle)

    FOstraTableRowHandle() = default;
    explicit FOstraTableRowHandle(FName InRowName) : RowName(InRowName) {}
    FOstraTableRowHandle(const FOstraTableRowHandle&) = default;
    FOstraTableRowHandle& operator=(const FOstraTableRowHandle&) = default;
    virtual ~FOstraTableRowHandle() = default;

    bool IsNull() const { return RowName.IsNone(); }
    bool operator==(const FOstraTableRowHandle& Other) const { return RowName == Other.RowName; }

    // The row's name in the handle's table; none by default.
    FName RowName;
};

class UOstraTableRowBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraTableRowBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
};
