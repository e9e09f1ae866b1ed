#include "GamepadLightbarManager.h"

#include "Core/StringUtils.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FLightbarPresetGroupRow, "GamepadLightbarSystem", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Colors);
    QS_PROPERTY(S, PulseType);
    QS_PROPERTY(S, Duration);
})
QS_IMPLEMENT_CLASS(UGamepadLightbarSettings, "GamepadLightbarSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, LightbarPresets);
})
QS_IMPLEMENT_CLASS(UGamepadLightbarManager, "GamepadLightbarSystem")

namespace
{
const FString DefaultPreset = "Default";

template <typename TPresets>
auto FindPreset(TPresets& Presets, const FString& Name)
{
    return std::find_if(Presets.begin(), Presets.end(), [&Name](const FLightbarPresetGroupRow& Preset) { return QS::EqualsIgnoreCase(Preset.Name, Name); });
}
} // namespace

void UGamepadLightbarManager::Initialize(FSubsystemCollectionBase& Collection)
{
    LoadPresets(GetDefault<UGamepadLightbarSettings>()->LightbarPresets.LoadSynchronous());
}

void UGamepadLightbarManager::LoadPresets(const UDataTable* Table)
{
    Definitions.clear();
    if (Table)
    {
        Table->ForeachRow<FLightbarPresetGroupRow>("UGamepadLightbarManager::Initialize",
                                                  [this](FName, const FLightbarPresetGroupRow& Row) { Definitions.push_back(Row); });
    }
    ActivatePreset(DefaultPreset);
}

void UGamepadLightbarManager::Deinitialize()
{
    if (APlayerController* Controller = CachedController.Get())
    {
        Controller->ResetControllerLightColor();
    }
    CachedController.Reset();
}

bool UGamepadLightbarManager::IsCurrent(const FString& Name) const { return Current && QS::EqualsIgnoreCase(Current->Name, Name); }

void UGamepadLightbarManager::ActivatePreset(const FString& Name)
{
    if ((!ActiveStack.empty() && QS::EqualsIgnoreCase(Name, DefaultPreset)) || IsCurrent(Name))
    {
        return;
    }
    const auto Definition = FindPreset(Definitions, Name);
    if (Definition == Definitions.end())
    {
        return;
    }
    // An active preset below the top moves up as a fresh copy.
    if (const auto Active = FindPreset(ActiveStack, Name); Active != ActiveStack.end())
    {
        ActiveStack.erase(Active);
    }
    ActiveStack.push_back(*Definition);
    Refresh();
}

void UGamepadLightbarManager::DeactivatePreset(const FString& Name)
{
    if (QS::EqualsIgnoreCase(Name, DefaultPreset))
    {
        return;
    }
    const auto Active = FindPreset(ActiveStack, Name);
    if (Active == ActiveStack.end())
    {
        return;
    }
    ActiveStack.erase(Active);
    Refresh();
}

void UGamepadLightbarManager::Refresh()
{
    if (ActiveStack.empty())
    {
        ActivatePreset(DefaultPreset);
        return;
    }
    if (IsCurrent(ActiveStack.back().Name))
    {
        return;
    }
    Current = ActiveStack.back();
    CurrentElapsed = 0.0f;
    bCurrentTimed = Current->Duration > 0.0f;
    if (!CachedController.IsValid())
    {
        CachedController = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    }
    if (APlayerController* Controller = CachedController.Get(); Controller && !Current->Colors.empty())
    {
        Controller->SetControllerLightColor(Current->Colors.front());
    }
}
