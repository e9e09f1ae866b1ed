#pragma once
// The item tooltip of the inventory screens. Its stats scroll with the mouse wheel while Left Shift is held and with
// the gamepad's right stick at any time, through an input pre-processor the screens register while the tooltip is
// shown. Game thread only.
#include "Input/InputPreProcessor.h"
#include "UI/UserWidget.h"

#include <functional>
#include <memory>

class UScrollBox;
class UVerticalBox;

// Turns the wheel (with Left Shift held) and the right stick into scroll amounts: the wheel's delta at once, the
// stick's last value times the tick's delta times StickScrollRate on the next tick. Values that are not finite are
// ignored.
class FItemTooltipInputProcessor : public IInputProcessor
{
public:
    static constexpr float StickScrollRate = 5.0f;

    explicit FItemTooltipInputProcessor(std::function<void(float)> InOnScrolled) : OnScrolled(std::move(InOnScrolled)) {}

    void Tick(float DeltaTime) override;
    bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) override;
    bool HandleKeyUpEvent(const FKeyEvent& InKeyEvent) override;
    bool HandleAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent) override;
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) override;
    const char* GetDebugName() const override { return "ItemTooltip"; }

    bool IsModifierHeld() const { return bModifierHeld; }

private:
    std::function<void(float)> OnScrolled;
    bool bModifierHeld = false;
    float StoredAnalogValue = 0.0f;
};

class UItemTooltip : public UUserWidget
{
    QS_CLASS(UItemTooltip, UUserWidget)
public:
    UScrollBox* StatsScrollBox = nullptr;
    UVerticalBox* SkillBookInfo = nullptr;
    UVerticalBox* CustomStatPanel = nullptr;
    UVerticalBox* PenaltyPanel = nullptr;

    // While registered, the wheel and the stick scroll the stats (OnScrolled).
    void RegisterInputProcessor();
    void DeregisterInputProcessor();
    const std::shared_ptr<FItemTooltipInputProcessor>& GetInputProcessor() const { return InputProcessor; }

    // The designer's scrolling of the stats by Value (wheel notches, or the stick's share of the frame).
    TMulticastDelegate<void(float Value)> OnScrolled;

protected:
    void NativeOnInitialized() override;
    // The stats are drawn anew every frame: they scroll under the player's input.
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    std::shared_ptr<FItemTooltipInputProcessor> InputProcessor;
};
