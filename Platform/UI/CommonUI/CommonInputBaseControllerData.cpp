/*
 * Looks up icons for keys in two tables: a map for a single key and a list of key sets for
 * several.
 */
#include "UI/CommonUI/CommonInputBaseControllerData.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCommonInputKeySetBrushConfiguration, "CommonInput", [](auto& S) {
    QS_PROPERTY(S, Keys);
    QS_PROPERTY(S, KeyBrush);
})
QS_IMPLEMENT_CLASS(UCommonInputBaseControllerData, "CommonInput", [](auto& C) {
    QS_PROPERTY(C, InputBrushDataMap);
    QS_PROPERTY(C, InputBrushKeySets);
})

bool UCommonInputBaseControllerData::TryGetInputBrush(FSlateBrush& OutBrush, const FKey& Key) const
{
    const auto Found = InputBrushDataMap.find(Key);
    if (Found == InputBrushDataMap.end())
    {
        return false;
    }
    OutBrush = Found->second;
    return true;
}

bool UCommonInputBaseControllerData::TryGetInputBrush(FSlateBrush& OutBrush, const std::vector<FKey>& Keys) const
{
    // Goes through the virtual single-key look-up, so an override of that one counts here too, and
    // a key set of just one key is not consulted.
    if (Keys.size() == 1)
    {
        return TryGetInputBrush(OutBrush, Keys.front());
    }
    for (const FCommonInputKeySetBrushConfiguration& Set : InputBrushKeySets)
    {
        // Order matters: a set of A, B does not answer for B, A. An empty list finds nothing, and
        // the first matching set wins.
        if (!Keys.empty() && Set.Keys == Keys)
        {
            OutBrush = Set.KeyBrush;
            return true;
        }
    }
    return false;
}
