#include "InputLog.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraInputPreset.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"

#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneBindings);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneBindings, Log);

namespace
{
FString InputLogPresetName(const UOstraInputPreset* Preset) { return Preset ? Preset->DisplayName.ToString() : FString("none"); }
} // namespace

void QuillstoneInputLog::Watch(UGameInstance* GameInstance)
{
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    if (!Player)
    {
        return;
    }
    if (UOstraInputMappingSubsystem* Mapping = Player->GetSubsystem<UOstraInputMappingSubsystem>())
    {
        QS_LOG(LogQuillstoneBindings, Display, "Input: keyboard preset %s, gamepad preset %s, %d keyboard remaps from OstraInput",
               InputLogPresetName(Mapping->GetDefaultKeyboardPreset()).c_str(), InputLogPresetName(Mapping->GetActiveGamepadPreset()).c_str(),
               Mapping->GetSavedRemapCount());
        Mapping->OnInputPresetChanged.AddWeakLambda(Mapping, [Mapping, Last = std::make_shared<const UOstraInputPreset*>(Mapping->GetActiveGamepadPreset())] {
            if (Mapping->GetActiveGamepadPreset() != *Last)
            {
                *Last = Mapping->GetActiveGamepadPreset();
                QS_LOG(LogQuillstoneBindings, Display, "Input: gamepad preset %s", InputLogPresetName(*Last).c_str());
            }
        });
    }
    if (UCommonInputSubsystem* CommonInput = Player->GetSubsystem<UCommonInputSubsystem>())
    {
        CommonInput->OnInputMethodChangedNative.AddWeakLambda(CommonInput, [](ECommonInputType Type) {
            QS_LOG(LogQuillstoneBindings, Display, "Input device: %s", Type == ECommonInputType::Gamepad ? "Gamepad" : "KeyboardAndMouse");
        });
    }
}
