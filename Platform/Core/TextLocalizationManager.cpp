/*
 * Keeps the localized strings by namespace and key. Loading one or clearing them all ends in
 * OnLocalizationDataChanged, so cached texts can be renewed.
 */
#include "Core/TextLocalizationManager.h"

FTextLocalizationManager& FTextLocalizationManager::Get()
{
    // Never deleted, so it can still be used while other static objects are destroyed at exit.
    static auto* Manager = new FTextLocalizationManager();
    return *Manager;
}

void FTextLocalizationManager::OnLocalizationDataChanged()
{
    // Moves before the broadcast, so listeners read the new revision.
    ++TextRevision;
    OnTextRevisionChangedEvent.Broadcast();
}

std::optional<FString> FTextLocalizationManager::FindDisplayString(const FString& Namespace, const FString& Key) const
{
    const auto Found = DisplayStrings.find({Namespace, Key});
    return Found != DisplayStrings.end() ? std::optional<FString>(Found->second) : std::nullopt;
}

void FTextLocalizationManager::AddDisplayString(const FString& Namespace, const FString& Key, const FString& Localized)
{
    DisplayStrings[{Namespace, Key}] = Localized;
    OnLocalizationDataChanged();
}

void FTextLocalizationManager::ClearDisplayStrings()
{
    DisplayStrings.clear();
    OnLocalizationDataChanged();
}
