#pragma once
// The toolkit's icons of one kind of controller: an icon per key and icons for lists of keys pressed together. A
// game's controller data may answer more (icons it draws itself) by overriding the two look-ups.
#include "Framework/InputCoreTypes.h"
#include "Object/Object.h"
#include "UI/SlateBrush.h"

#include <map>
#include <vector>

struct FCommonInputKeySetBrushConfiguration
{
    QS_STRUCT(FCommonInputKeySetBrushConfiguration)
    std::vector<FKey> Keys;
    FSlateBrush KeyBrush;
};

class UCommonInputBaseControllerData : public UObject
{
    QS_CLASS(UCommonInputBaseControllerData, UObject)
public:
    std::map<FKey, FSlateBrush> InputBrushDataMap;
    std::vector<FCommonInputKeySetBrushConfiguration> InputBrushKeySets;

    // The icon of the key; false, leaving OutBrush, when there is none.
    virtual bool TryGetInputBrush(FSlateBrush& OutBrush, const FKey& Key) const;
    // One key: as above; more: the key set of exactly those keys in that order.
    virtual bool TryGetInputBrush(FSlateBrush& OutBrush, const std::vector<FKey>& Keys) const;
};
