#include "SettingsLog.h"
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/CoreDelegates.h"
#include "Core/Internationalization.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Object/Class.h"

#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneSettings);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneSettings, Log);

void QuillstoneSettingsLog::Watch(UEngine* Engine)
{
    UOstraGameUserSettings* Settings = Engine ? Cast<UOstraGameUserSettings>(Engine->GetGameUserSettings()) : nullptr;
    if (!Settings)
    {
        return;
    }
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
    Settings->OnSettingConfirmedNative.AddLambda([Settings](EOstraSetting Setting) {
        float Value = 0.0f;
        if (Settings->GetSetting(Setting, Value))
        {
            QS_LOG(LogQuillstoneSettings, Display, "Settings: %s = %g (confirmed)", StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting)).c_str(),
                   double(Value));
        }
    });
    Settings->OnSettingsSavedNative.AddLambda([](const FString& Slot) { QS_LOG(LogQuillstoneSettings, Display, "Settings: saved to %s", Slot.c_str()); });

    // What reaches the engine from here on: each quality group's level as it changes, the frame-rate cap as the frame
    // ends with another, and the culture. Each is compared with what the start handed over (on a first launch the
    // engine takes it on the first frame), so that the start's own application is not shown.
    for (int32 Id = 1; Id < int32(EOstraSetting::MAX); ++Id)
    {
        FString Group;
        IConsoleVariable* Variable = Settings->GetQualitySettingCVarName(EOstraSetting(Id), Group) ? FConsoleManager::Get().FindVariable(Group) : nullptr;
        if (!Variable)
        {
            continue;
        }
        const FString Started = QS::Printf("%d", Settings->GetScalabilityGroupLevel(Group).value_or(Variable->GetInt()));
        Variable->OnChanged().AddLambda([Last = std::make_shared<FString>(Started)](IConsoleVariable* Changed) {
            if (Changed->GetString() != *Last)
            {
                *Last = Changed->GetString();
                QS_LOG(LogQuillstoneSettings, Display, "Engine: %s = %s", Changed->GetName().c_str(), Last->c_str());
            }
        });
    }
    FCoreDelegates::OnEndFrame().AddLambda([Last = std::make_shared<float>(Settings->FrameRateLimit)] {
        if (GEngine && GEngine->MaxFPS != *Last)
        {
            *Last = GEngine->MaxFPS;
            QS_LOG(LogQuillstoneSettings, Display, "Engine: frame rate limit %g", double(*Last));
        }
    });
    FInternationalization::OnCultureChanged().AddLambda(
        [] { QS_LOG(LogQuillstoneSettings, Display, "Culture: %s", FInternationalization::GetCurrentCulture().c_str()); });
}
