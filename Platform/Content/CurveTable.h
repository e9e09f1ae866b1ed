#pragma once
// Curve tables: float curves by row name.
//
//   {"Class": "CurveTable", "Rows": {"Damage": [[1, 10], [10, 100]], "Armor": {"Keys": [[0, 5]]}}}
#include "Content/Curves.h"

#include <map>

class UCurveTable : public UObject
{
    QS_CLASS(UCurveTable, UObject)
public:
    // The row's curve; null when the table has no such row (reported with ContextString when bWarnIfNotFound).
    const FRichCurve* FindCurve(FName RowName, std::string_view ContextString, bool bWarnIfNotFound = true) const;
    FRichCurve& AddRow(FName RowName) { return Rows[RowName]; }
    int32 GetNumRows() const { return int32(Rows.size()); }

    std::map<FName, FRichCurve> Rows;
};

// A reference to one row of one curve table.
struct FCurveTableRowHandle
{
    QS_STRUCT(FCurveTableRowHandle)

    UCurveTable* CurveTable = nullptr;
    FName RowName;

    bool IsNull() const { return CurveTable == nullptr && RowName.IsNone(); }
    // The row's curve; null (reported with ContextString) when the handle names no table or the table no such row.
    const FRichCurve* GetCurve(std::string_view ContextString, bool bWarnIfNotFound = true) const;
    // Evaluates the row at XValue into OutValue; false (OutValue untouched, reported) when there is no such row.
    bool Eval(float XValue, float& OutValue, std::string_view ContextString) const;
    bool operator==(const FCurveTableRowHandle& Other) const { return CurveTable == Other.CurveTable && RowName == Other.RowName; }
};
