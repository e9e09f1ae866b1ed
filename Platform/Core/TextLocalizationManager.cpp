#include "Core/TextLocalizationManager.h"

FTextLocalizationManager& FTextLocalizationManager::Get()
{
    static auto* Manager = new FTextLocalizationManager();
    return *Manager;
}

void FTextLocalizationManager::OnLocalizationDataChanged()
{
    ++TextRevision;
    OnTextRevisionChangedEvent.Broadcast();
}
