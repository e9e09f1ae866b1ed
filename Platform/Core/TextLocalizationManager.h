#pragma once
// The text localization manager: the revision of the localized texts, which moves on whenever the culture or the
// loaded localization data change, and the event that announces each change. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"

#include <map>
#include <optional>
#include <utility>

class FTextLocalizationManager
{
public:
    static FTextLocalizationManager& Get();

    // Raised after every change of the revision.
    TMulticastDelegate<void()> OnTextRevisionChangedEvent;
    int32 GetTextRevision() const { return TextRevision; }
    // The culture changed or localization data were loaded (tests announce either this way).
    void OnLocalizationDataChanged();

    // The localized string of the current culture for a namespace and key; none when the loaded data hold none.
    std::optional<FString> FindDisplayString(const FString& Namespace, const FString& Key) const;
    // Loads one localized string (the content's localization data, or a test); announced as a change.
    void AddDisplayString(const FString& Namespace, const FString& Key, const FString& Localized);
    // Drops every loaded string; announced as a change.
    void ClearDisplayStrings();

private:
    int32 TextRevision = 0;
    std::map<std::pair<FString, FString>, FString> DisplayStrings;
};
