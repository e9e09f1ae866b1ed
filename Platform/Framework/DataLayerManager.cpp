#include "Framework/DataLayerManager.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDataLayerManager, "Engine")

void UDataLayerManager::AddDataLayerInstance(const FString& Name, EDataLayerRuntimeState InitialState)
{
    if (!HasDataLayerInstance(Name))
    {
        Instances.emplace_back(Name, InitialState);
    }
}

bool UDataLayerManager::HasDataLayerInstance(const FString& Name) const
{
    return std::any_of(Instances.begin(), Instances.end(), [&Name](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, Name); });
}

EDataLayerRuntimeState UDataLayerManager::GetDataLayerRuntimeState(const FString& Name) const
{
    for (const auto& [Layer, State] : Instances)
    {
        if (QS::EqualsIgnoreCase(Layer, Name))
        {
            return State;
        }
    }
    return EDataLayerRuntimeState::Unloaded;
}

bool UDataLayerManager::SetDataLayerRuntimeState(const FString& Name, EDataLayerRuntimeState NewState, bool)
{
    for (auto& [Layer, State] : Instances)
    {
        if (QS::EqualsIgnoreCase(Layer, Name))
        {
            State = NewState;
            return true;
        }
    }
    return false;
}
