/*
 * Keeps a world's data layers in one list, searched from the front by name without regard to case,
 * or by asset pointer. The first layer to take a name keeps it, and a later add under that name
 * changes neither its asset nor its state.
 */
#include "Framework/DataLayerManager.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDataLayerAsset, "Engine")
QS_IMPLEMENT_CLASS(UDataLayerManager, "Engine")

void UDataLayerManager::AddDataLayerInstance(const FString& Name, EDataLayerRuntimeState InitialState)
{
    if (!HasDataLayerInstance(Name))
    {
        Instances.push_back({Name, nullptr, InitialState});
    }
}

void UDataLayerManager::AddDataLayerInstance(const UDataLayerAsset& Asset, EDataLayerRuntimeState InitialState)
{
    const FString Name = Asset.GetName();
    if (!HasDataLayerInstance(Name))
    {
        Instances.push_back({Name, &Asset, InitialState});
    }
}

bool UDataLayerManager::HasDataLayerInstance(const FString& Name) const
{
    return std::any_of(Instances.begin(), Instances.end(), [&Name](const FDataLayerInstance& Entry) { return QS::EqualsIgnoreCase(Entry.Name, Name); });
}

EDataLayerRuntimeState UDataLayerManager::GetDataLayerRuntimeState(const FString& Name) const
{
    for (const FDataLayerInstance& Entry : Instances)
    {
        if (QS::EqualsIgnoreCase(Entry.Name, Name))
        {
            return Entry.State;
        }
    }
    // An unknown name reads the same as an unloaded layer; HasDataLayerInstance tells them apart.
    return EDataLayerRuntimeState::Unloaded;
}

const FDataLayerInstance* UDataLayerManager::GetDataLayerInstanceFromAsset(const UDataLayerAsset* Asset) const
{
    // Layers declared by name alone hold a null asset, so without the test a null Asset would
    // match the first of them.
    const auto It = std::find_if(Instances.begin(), Instances.end(), [Asset](const FDataLayerInstance& Entry) { return Asset && Entry.Asset == Asset; });
    // Points into the vector: adding a layer may move the entries and leave it dangling.
    return It == Instances.end() ? nullptr : &*It;
}

bool UDataLayerManager::SetDataLayerRuntimeState(const FString& Name, EDataLayerRuntimeState NewState, bool)
{
    for (FDataLayerInstance& Entry : Instances)
    {
        if (QS::EqualsIgnoreCase(Entry.Name, Name))
        {
            if (Entry.State != NewState)
            {
                Entry.State = NewState;
                // A copy: a listener may add layers.
                const FDataLayerInstance Changed = Entry;
                OnDataLayerInstanceRuntimeStateChanged.Broadcast(Changed, NewState);
            }
            // Leaves the loop at once, since a listener that added layers may have invalidated
            // Entry and the iterators.
            return true;
        }
    }
    return false;
}
