#pragma once
// An input pre-processor: sees every device event the UI application receives before any widget, the UI's action
// bindings or the game do (UI/SlateApplication.h), and may swallow it (answer true): then nothing after it sees the
// event. The application also ticks it every frame with the platform clock's delta. Each handler's default lets the
// event pass; a pre-processor overrides the ones it watches.
#include "Input/InputEvents.h"

class IInputProcessor
{
public:
    virtual ~IInputProcessor() = default;

    // Every frame, before the frame's widgets tick; seconds of the platform clock.
    virtual void Tick(float DeltaTime) {}
    // Before any pre-processor handles a key going down or up, and before the key is held: one that reads keys by
    // another keyboard layout's positions puts the key it stands for in the event.
    virtual void RewriteKeyEvent(FKeyEvent& InOutKeyEvent) {}
    virtual bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) { return false; }
    virtual bool HandleKeyUpEvent(const FKeyEvent& InKeyEvent) { return false; }
    virtual bool HandleAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent) { return false; }
    virtual bool HandleMouseMoveEvent(const FPointerEvent& MouseEvent) { return false; }
    virtual bool HandleMouseButtonDownEvent(const FPointerEvent& MouseEvent) { return false; }
    virtual bool HandleMouseButtonUpEvent(const FPointerEvent& MouseEvent) { return false; }
    virtual bool HandleMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent) { return false; }
    virtual bool HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) { return false; }
    virtual bool HandleMotionDetectedEvent(const FMotionEvent& MotionEvent) { return false; }
    // A name for listings (FSlateApplicationBase::DescribeInputPreProcessors).
    virtual const char* GetDebugName() const { return ""; }
};

// The groups pre-processors are asked in, in this order: Editor (tools watching all input), Engine (the engine's own
// filters), PreGame (the game's filters that act before its UI, such as an input block), Game (the rest).
enum class EInputPreProcessorType : uint8
{
    Editor,
    Engine,
    PreGame,
    Game,
};

// Where a pre-processor stands: its group, then, within the group, higher priority first (equal priorities in the
// order they registered).
struct FInputPreprocessorRegistrationKey
{
    EInputPreProcessorType Type = EInputPreProcessorType::Game;
    int32 Priority = 0;
};
