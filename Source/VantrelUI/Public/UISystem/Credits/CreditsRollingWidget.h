#pragma once
// The credits' rolling list: one entry object per line of the data, in order, the first selected and in view.
#include "UI/CommonUI/CommonUserWidget.h"

#include <vector>

class UCreditsData;
class UCreditsEntryUIObject;
class UListView;

class UCreditsRollingWidget : public UCommonUserWidget
{
    QS_CLASS(UCreditsRollingWidget, UCommonUserWidget)
public:
    // No data gives an empty list.
    void Fill(const UCreditsData* Data);
    void Empty();

    UListView* RollingListView = nullptr;
    std::vector<UCreditsEntryUIObject*> EntryObjectList;
};
