/*
 * Turns raw input into tooltip scrolling and holds a gameplay visibility blocker while a double
 * inventory is active. An input preprocessor picks up the right stick and Shift with the mouse
 * wheel and passes scroll amounts to the tooltip, which broadcasts them. It receives input only
 * between RegisterInputProcessor and DeregisterInputProcessor.
 */
#include "Framework/WorldContextSubsystem.h"
#include "UISystem/Inventory/DoubleInventoryWidgetBase.h"
#include "UISystem/Inventory/ItemTooltip.h"
#include "GameplayVisibilitySubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Input/SlateApplicationBase.h"
#include "Object/ClassRegistration.h"
#include "UI/ScrollBox.h"
#include "UI/VerticalBox.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UItemTooltip, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, StatsScrollBox);
    QS_BIND_WIDGET(C, SkillBookInfo);
    QS_BIND_WIDGET(C, CustomStatPanel);
    QS_BIND_WIDGET(C, PenaltyPanel);
})
QS_IMPLEMENT_CLASS(UDoubleInventoryWidgetBase, "VantrelUI")

const FName UDoubleInventoryWidgetBase::DoubleInventoryReason("DoubleInventory");

// --- tooltip scrolling ---

void FItemTooltipInputProcessor::Tick(float DeltaTime)
{
    if (StoredAnalogValue != 0.0f)
    {
        // Scaling by frame time keeps the speed independent of the frame rate: a stick at 0.5 over
        // 0.02 s gives 0.01 times StickScrollRate.
        const float Value = StoredAnalogValue * DeltaTime * StickScrollRate;
        // Used up each frame, so scrolling stops as soon as no new analog events arrive.
        StoredAnalogValue = 0.0f;
        if (OnScrolled && std::isfinite(Value))
        {
            OnScrolled(Value);
        }
    }
}

bool FItemTooltipInputProcessor::HandleKeyDownEvent(const FKeyEvent& InKeyEvent)
{
    if (InKeyEvent.GetKey() == EKeys::LeftShift)
    {
        bModifierHeld = true;
    }
    // Returning false passes the key on to other handlers; only its state is noted here.
    return false;
}

bool FItemTooltipInputProcessor::HandleKeyUpEvent(const FKeyEvent& InKeyEvent)
{
    if (InKeyEvent.GetKey() == EKeys::LeftShift)
    {
        bModifierHeld = false;
    }
    return false;
}

bool FItemTooltipInputProcessor::HandleAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
    if (InAnalogInputEvent.GetKey() != EKeys::Gamepad_RightY)
    {
        return false;
    }
    if (std::isfinite(InAnalogInputEvent.GetAnalogValue()))
    {
        // The latest value in a frame replaces earlier ones and is not added to them. A non-finite
        // value is dropped, though its event is still consumed.
        StoredAnalogValue = InAnalogInputEvent.GetAnalogValue();
    }
    return true;
}

bool FItemTooltipInputProcessor::HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent)
{
    if (!bModifierHeld || !std::isfinite(WheelEvent.GetWheelDelta()))
    {
        return false;
    }
    if (OnScrolled)
    {
        // A wheel delta is a single step and not a rate, so it is sent at once, without time
        // scaling.
        OnScrolled(WheelEvent.GetWheelDelta());
    }
    return true;
}

void UItemTooltip::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // Slate shares ownership of the processor while it is registered, so the callback refers to
    // the tooltip weakly.
    InputProcessor = std::make_shared<FItemTooltipInputProcessor>([Self = TWeakObjectPtr<UItemTooltip>(this)](float Value) {
        if (UItemTooltip* Tooltip = Self.Get())
        {
            Tooltip->OnScrolled.Broadcast(Value);
        }
    });
}

void UItemTooltip::NativeConstruct()
{
    Super::NativeConstruct();
    if (StatsScrollBox)
    {
        // A volatile widget is not cached by Slate, so the box is repainted as its content
        // scrolls.
        StatsScrollBox->ForceVolatile(true);
    }
}

void UItemTooltip::NativeDestruct()
{
    // Covers a tooltip that is destroyed while its processor is still registered.
    DeregisterInputProcessor();
    Super::NativeDestruct();
}

void UItemTooltip::RegisterInputProcessor()
{
    if (FSlateApplicationBase::IsInitialized() && InputProcessor && !FSlateApplicationBase::Get().IsInputPreProcessorRegistered(InputProcessor.get()))
    {
        FSlateApplicationBase::Get().RegisterInputPreProcessor(InputProcessor);
    }
}

void UItemTooltip::DeregisterInputProcessor()
{
    if (FSlateApplicationBase::IsInitialized() && InputProcessor)
    {
        FSlateApplicationBase::Get().UnregisterInputPreProcessor(InputProcessor);
    }
}

// --- double inventory ---

namespace
{
UGameplayVisibilitySubsystem* DoubleInventoryVisibility(const UWidget& Widget)
{
    const UWorld* World = Widget.GetWorld();
    return GetSubsystem<UGameplayVisibilitySubsystem>(World);
}
} // namespace

void UDoubleInventoryWidgetBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    // The flag pairs each push with one pop, so a repeated activation does not push the reason
    // twice.
    if (UGameplayVisibilitySubsystem* Visibility = DoubleInventoryVisibility(*this); Visibility && !bReasonPushed)
    {
        Visibility->PushVisibilityBlocker(DoubleInventoryReason);
        bReasonPushed = true;
    }
}

void UDoubleInventoryWidgetBase::NativeOnDeactivated()
{
    if (bReasonPushed)
    {
        if (UGameplayVisibilitySubsystem* Visibility = DoubleInventoryVisibility(*this))
        {
            Visibility->PopVisibilityBlocker(DoubleInventoryReason);
        }
        // Cleared even if the subsystem is gone, so that the next activation can push again.
        bReasonPushed = false;
    }
    Super::NativeOnDeactivated();
}
