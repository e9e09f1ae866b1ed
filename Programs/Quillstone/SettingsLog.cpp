/*
 * Logs how the user settings were found at start, then binds two delegates that log confirmed
 * values and saves. Without an engine, or when its settings object is of another class, nothing is
 * logged or bound.
 */
#include "SettingsLog.h"
#include "OstraGameUserSettings.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Object/Class.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneSettings);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneSettings, Log);

void QuillstoneSettingsLog::Watch(UEngine* Engine)
{
    UOstraGameUserSettings* Settings = Engine ? Cast<UOstraGameUserSettings>(Engine->GetGameUserSettings()) : nullptr;
    if (!Settings)
    {
        return;
    }
    // Tested first, so the first-launch flag and the loaded count are read only from initialised
    // settings.
    if (!Settings->IsInitialized())
    {
        QS_LOG(LogQuillstoneSettings, Display, "Settings: not initialised");
    }
    else if (Settings->IsFirstLaunch())
    {
        QS_LOG(LogQuillstoneSettings, Display, "Settings: first launch");
    }
    else
    {
        QS_LOG(LogQuillstoneSettings, Display, "Settings: loaded %d values from %s", Settings->GetNumSettingsLoadedFromSave(),
               Settings->SettingsSaveSlotName.c_str());
    }
    // The captured object owns this delegate, so it exists when the delegate fires. A setting
    // GetSetting cannot answer is not logged.
    Settings->OnSettingConfirmedNative.AddLambda([Settings](EOstraSetting Setting) {
        float Value = 0.0f;
        if (Settings->GetSetting(Setting, Value))
        {
            QS_LOG(LogQuillstoneSettings, Display, "Settings: %s = %g (confirmed)", StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting)).c_str(),
                   double(Value));
        }
    });
    Settings->OnSettingsSavedNative.AddLambda([](const FString& Slot) { QS_LOG(LogQuillstoneSettings, Display, "Settings: saved to %s", Slot.c_str()); });
}
