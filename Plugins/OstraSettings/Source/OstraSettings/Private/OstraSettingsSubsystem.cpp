#include "OstraSettingsSubsystem.h"
#include "OstraGameUserSettings.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraSettingsSubsystem, "OstraSettings")

void UOstraSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UGameInstanceSubsystem::Initialize(Collection);
    UEngine* Engine = GetGameInstance() ? GetGameInstance()->GetEngine() : nullptr;
    if (auto* Settings = Engine ? Cast<UOstraGameUserSettings>(Engine->GetGameUserSettings()) : nullptr)
    {
        Settings->BeginInitialization();
    }
}
