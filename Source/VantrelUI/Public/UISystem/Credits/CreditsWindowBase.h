#pragma once
// The credits window: pushed by the credits service, which hands it the data and fills its rolling list; the
// designer's scripts roll it, change the slides and end the credits. Deactivating it empties the list. Game thread
// only.
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCreditsData;
class UCreditsRollingWidget;

class UCreditsWindowBase : public UQSActivatableWidget
{
    QS_CLASS(UCreditsWindowBase, UQSActivatableWidget)
public:
    // Script event: the rolling list is filled.
    virtual void OnCreditsReady() {}

    UCreditsRollingWidget* RollingWidget = nullptr;
    const UCreditsData* CreditsData = nullptr;

protected:
    void NativeOnDeactivated() override;
};
