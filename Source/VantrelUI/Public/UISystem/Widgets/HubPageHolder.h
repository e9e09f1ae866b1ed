#pragma once
// Wraps one hub tab's page.
#include "UI/CommonActivatableWidget.h"

class UHubPageHolder : public UCommonActivatableWidget
{
    QS_CLASS(UHubPageHolder, UCommonActivatableWidget)
public:
    // The page it wraps: the root of its tree when that is a user widget (null otherwise).
    virtual UUserWidget* GetTargetWidget() const;
};
