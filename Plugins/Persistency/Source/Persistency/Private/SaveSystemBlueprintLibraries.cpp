/*
 * Gives scripts simple calls into the save system. The first library finds the save system itself
 * on each call and holds no state; the second is handed the save system by its caller.
 */
#include "SaveSystemBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "PersistencyLog.h"
#include "SaveSystemBlueprintLibrary.h"
#include "SaveSystemInterface.h"

QS_IMPLEMENT_CLASS(USaveSystemBlueprintFunctionLibrary, "Persistency")
QS_IMPLEMENT_CLASS(USaveSystemBlueprintLibrary, "Persistency")

bool USaveSystemBlueprintFunctionLibrary::HasSavesToLoad()
{
    // Without a save system the answer is false, here and in the other bool calls of this library,
    // so false can also mean that there is none to ask.
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->HasSavesToLoad();
}

bool USaveSystemBlueprintFunctionLibrary::IsSavingLocked()
{
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->IsSavingLocked();
}

bool USaveSystemBlueprintFunctionLibrary::IsUpdatingSaveList()
{
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->IsUpdatingSaveList();
}

bool USaveSystemBlueprintFunctionLibrary::LoadLastSave()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->LoadLastSave();
}

bool USaveSystemBlueprintFunctionLibrary::TryQuickload()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->TryQuickload();
}

bool USaveSystemBlueprintFunctionLibrary::TryQuicksave()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && SaveSystem->TryQuicksave();
}

void USaveSystemBlueprintFunctionLibrary::TriggerSaveListUpdate()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->TriggerSaveListUpdate();
    }
}

bool USaveSystemBlueprintLibrary::ScheduleAutosave(USaveSystemInterface* SaveSystem, const FString& Source, const FString& SourceLocation)
{
    // A missing save system is reported with the source that asked, since the caller has to supply
    // it.
    if (!SaveSystem)
    {
        QS_LOG(LogPersistency, Warning, "ScheduleAutosave: no save system given (%s)", Source.c_str());
        return false;
    }
    // Returns what TryAutosave returns, so a request that is refused there comes back as false.
    return SaveSystem->TryAutosave(Source, SourceLocation, false, EQuestAutosaveType::Default);
}
