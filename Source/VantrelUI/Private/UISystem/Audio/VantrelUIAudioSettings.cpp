/*
 * Holds the configured UI audio settings and loads the sound connection table on first use.
 */
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelUIAudioSettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, UIAudioConnection);
    QS_CONFIG_PROPERTY(C, DayVideoName);
    QS_CONFIG_PROPERTY(C, NightVideoName);
})

UDataTable* UVantrelUIAudioSettings::LoadConnectionTable()
{
    // The loaded table is cached on the mutable class default object, shared by all callers. A
    // failed load or a wrong asset type leaves the cache empty, so the next call tries again.
    UVantrelUIAudioSettings* Settings = GetMutableDefault<UVantrelUIAudioSettings>();
    if (!Settings->UIAudioConnectionTable.IsValid() && !Settings->UIAudioConnection.IsNull())
    {
        Settings->UIAudioConnectionTable = Cast<UDataTable>(Settings->UIAudioConnection.TryLoad());
    }
    return Settings->UIAudioConnectionTable.Get();
}
