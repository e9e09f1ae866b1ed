#pragma once
// What the notification library asks the inventory about items, declared below the UI: the inventory builds on the
// UI, so the library finds the inventory's game service by this interface instead of by its class. Game thread only.
#include "Core/Text.h"
#include "Object/Object.h"
#include "QuestRewardTypes.h"

class UNotificationItemSource : public UInterface
{
    QS_CLASS(UNotificationItemSource, UInterface)
};

class INotificationItemSource
{
    QS_INTERFACE(UNotificationItemSource)
public:
    virtual ~INotificationItemSource() = default;
    // The item handle that stands for the currency in item records; -1 when the game has none for it.
    virtual int32 GetCurrencyItemHandle(ECurrencyType Currency) const = 0;
    // The display name of the item asset behind the handle; false (the name untouched) when it resolves to none.
    virtual bool FindItemDisplayName(int32 ItemHandle, FText& OutName) const = 0;
};
