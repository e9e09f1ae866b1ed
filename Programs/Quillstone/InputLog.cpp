/*
 * Prints the input presets once and then stays subscribed to two events, one of the mapping
 * subsystem and one of the common input subsystem, so that later changes print themselves. The
 * HUD's prompts are read only from the device event: its handler prints the device first and then
 * walks the active HUD's widget tree. Either subsystem may be missing, which just drops its lines.
 */
#include "InputLog.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraInputPreset.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Framework/World.h"
#include "OstraInputDisplaySystem.h"
#include "OstraInputWidget.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UI/UserWidget.h"
#include "UI/WidgetTree.h"

#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneBindings);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneBindings, Log);

namespace
{
FString InputLogPresetName(const UOstraInputPreset* Preset) { return Preset ? Preset->DisplayName.ToString() : FString("none"); }

// What the HUD's prompts show after a change of device: the action, its key and the icon set the icon comes from.
void LogHudPrompts(const ULocalPlayer& Player)
{
    const UWorld* World = Player.GetWorld();
    const auto* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr;
    const auto* HudWidget = Hud ? Cast<UUserWidget>(Hud->GetActiveGameHUDWidget()) : nullptr;
    const auto* Display = Player.GetSubsystem<UOstraInputDisplaySystem>();
    // The device can change while no HUD is up, so a missing link in this chain ends the listing
    // without a line.
    if (!HudWidget || !HudWidget->WidgetTree || !Display)
    {
        return;
    }
    HudWidget->WidgetTree->ForEachWidget([Display](UWidget& Widget) {
        if (const auto* Prompt = Cast<UOstraInputWidget>(&Widget))
        {
            const FSlateBrush Icon = Prompt->GetIcon();
            QS_LOG(LogQuillstoneBindings, Display, "Prompt: %s %s (%s)%s", Prompt->GetDisplayText().ToString().c_str(), Prompt->GetKey().ToString().c_str(),
                   StaticEnum<EOstraInputIconType>()->GetNameStringByValue(int64(Display->GetCurrentIconSet())).c_str(), Icon.IsEmpty() ? ", no icon" : "");
        }
    });
}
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
        // The event does not say which preset changed, so the last gamepad preset is remembered
        // and compared. From A, a change to B prints B and stores it; a further event with B still
        // active prints nothing. Last is a shared pointer because the lambda is not mutable: it
        // can change what the pointer points to, but not a plain captured value.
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
        // The handler's lifetime is tied to the input subsystem and not to the player, so the
        // player is held weakly and looked up at each event.
        CommonInput->OnInputMethodChangedNative.AddWeakLambda(CommonInput, [WeakPlayer = TWeakObjectPtr<ULocalPlayer>(Player)](ECommonInputType Type) {
            // Any type other than Gamepad prints as KeyboardAndMouse.
            QS_LOG(LogQuillstoneBindings, Display, "Input device: %s", Type == ECommonInputType::Gamepad ? "Gamepad" : "KeyboardAndMouse");
            if (const ULocalPlayer* Live = WeakPlayer.Get())
            {
                LogHudPrompts(*Live);
            }
        });
    }
}
