#include "LootBags/LootBagSubsystem.h"
#include "SaveSystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(ULootBagSubsystem, "VantrelWorld", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
})

void ULootBagSubsystem::OnEndPlay()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RangeUpdateTimer);
    }
    RangeUpdateTimer = FTimerHandle();
    for (const TWeakObjectPtr<AActor>& Bag : SpawnedLootBags)
    {
        if (AActor* Actor = Bag.Get())
        {
            Actor->Destroy();
        }
    }
    SpawnedLootBags.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnGameLoaded(GameLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    GameLoadedHandle.Reset();
}
