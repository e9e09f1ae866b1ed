#pragma once
// A crafting recipe was learnt.
#include "UISystem/Notifications/NotificationInfo.h"
#include "Core/Text.h"

class UCraftingRecipeUnlockedNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UCraftingRecipeUnlockedNotificationInfo, UNotificationInfo)
public:
    UCraftingRecipeUnlockedNotificationInfo();

    // The name of the recipe's item.
    FText UnlockedRecipe;
};
