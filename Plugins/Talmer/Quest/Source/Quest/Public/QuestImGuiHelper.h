#pragma once
// The debug view's companion of the quest system: it holds the cook cache and lookups of a view that draws
// nothing in this build.
#include "Object/Object.h"

class UDataTable;

class UQuestImGuiHelper : public UObject
{
    QS_CLASS(UQuestImGuiHelper, UObject)
public:
    UDataTable* CurrentCookCache = nullptr;
};
