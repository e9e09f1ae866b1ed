#pragma once
// The text localization manager: the revision of the localized texts, which moves on whenever the culture or the
// loaded localization data change, and the event that announces each change. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"

class FTextLocalizationManager
{
public:
    static FTextLocalizationManager& Get();

    // Raised after every change of the revision.
    TMulticastDelegate<void()> OnTextRevisionChangedEvent;
    int32 GetTextRevision() const { return TextRevision; }
    // The culture changed or localization data were loaded (tests announce either this way).
    void OnLocalizationDataChanged();

private:
    int32 TextRevision = 0;
};
