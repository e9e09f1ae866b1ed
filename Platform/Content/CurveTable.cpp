/*
 * Evaluates one row of a curve table, found by name on the table or through a handle. Handle
 * evaluation goes through the handle's lookup to the table's, and the stage that finds something
 * missing is the one that warns, so a failure is reported once.
 */
#include "Content/CurveTable.h"
#include "Content/ContentLog.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCurveTable, "Engine", [](auto& C) { QS_PROPERTY(C, Rows); })
QS_IMPLEMENT_STRUCT(FCurveTableRowHandle, "Engine", [](auto& S) {
    QS_PROPERTY(S, CurveTable);
    QS_PROPERTY(S, RowName);
})

const FRichCurve* UCurveTable::FindCurve(FName RowName, std::string_view ContextString, bool bWarnIfNotFound) const
{
    if (const auto It = Rows.find(RowName); It != Rows.end())
    {
        return &It->second;
    }
    if (bWarnIfNotFound)
    {
        QS_LOG(LogContent, Warning, "%.*s: curve table %s has no row %s", int(ContextString.size()), ContextString.data(), GetPathName().c_str(),
               RowName.ToString().c_str());
    }
    return nullptr;
}

const FRichCurve* FCurveTableRowHandle::GetCurve(std::string_view ContextString, bool bWarnIfNotFound) const
{
    if (!CurveTable)
    {
        // A handle with neither table nor row counts as unset and stays silent; only a row name
        // without a table is worth a warning.
        if (bWarnIfNotFound && !RowName.IsNone())
        {
            QS_LOG(LogContent, Warning, "%.*s: curve row handle %s names no table", int(ContextString.size()), ContextString.data(), RowName.ToString().c_str());
        }
        return nullptr;
    }
    return CurveTable->FindCurve(RowName, ContextString, bWarnIfNotFound);
}

bool FCurveTableRowHandle::Eval(float XValue, float& OutValue, std::string_view ContextString) const
{
    const FRichCurve* Curve = GetCurve(ContextString);
    if (!Curve)
    {
        return false;
    }
    // A row without keys still succeeds, and OutValue then gets the curve's default.
    OutValue = Curve->Eval(XValue);
    return true;
}
