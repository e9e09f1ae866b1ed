#pragma once
// The UI application's input entry, as the input layer sees it: the devices' events go in here (scripted input, tests,
// the platform's devices) and run the whole input path of UI/SlateApplication.h, which implements it; and its
// registry of input pre-processors. There is one application for the process, made when the UI starts; none exists
// before (IsInitialized).
//
// The registry: pre-processors are held by shared pointer, once each, in the order of their registration keys
// (InputPreProcessor.h). The events run through them by that order on the game thread. A pre-processor registered
// while an event runs through them is asked from the next event on; one unregistered meanwhile (itself, from its own
// handler, or one after it) is asked no more, and the running event goes on with the rest.
#include "Core/CoreTypes.h"
#include "Input/InputPreProcessor.h"

#include <memory>
#include <vector>

class FSlateApplicationBase
{
public:
    QS_NONCOPYABLE(FSlateApplicationBase)

    static bool IsInitialized() { return Current != nullptr; }
    // The application; only while IsInitialized.
    static FSlateApplicationBase& Get();

    // Each answers whether the event was handled (swallowed by a pre-processor, or taken by the UI or the game).
    virtual bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent) = 0;
    virtual bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent) = 0;
    virtual bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent) = 0;
    virtual bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent) = 0;
    virtual bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent) = 0;
    virtual bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent) = 0;
    virtual bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) = 0;
    virtual bool ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent) = 0;
    // Where the pointer is, in the viewport's pixels.
    virtual FVector2D GetCursorPos() const = 0;

    // False (with a warning) for no pre-processor, and for one already held (it stays where it was).
    bool RegisterInputPreProcessor(std::shared_ptr<IInputProcessor> InputProcessor, FInputPreprocessorRegistrationKey Key = {});
    // Answers whether it was held.
    bool UnregisterInputPreProcessor(const std::shared_ptr<IInputProcessor>& InputProcessor);
    bool IsInputPreProcessorRegistered(const IInputProcessor* InputProcessor) const;
    int32 GetNumInputPreProcessors() const;
    // One line per pre-processor in the order they are asked: "<debug name> <type> <priority>".
    std::vector<FString> DescribeInputPreProcessors() const;

protected:
    FSlateApplicationBase() = default;
    virtual ~FSlateApplicationBase();
    static void SetCurrent(FSlateApplicationBase* Application) { Current = Application; }

    // Runs Handler on each pre-processor in order until one swallows the event; answers whether one did.
    template <typename F>
    bool RunPreProcessors(F&& Handler)
    {
        FDispatchScope Scope(*this);
        for (size_t Index = 0; Index < PreProcessors.size(); ++Index)
        {
            // Held by the scope's entry while it runs, whatever it unregisters.
            if (!PreProcessors[Index].bRemoved && Handler(*PreProcessors[Index].Processor))
            {
                return true;
            }
        }
        return false;
    }
    void TickPreProcessors(float DeltaTime);
    // The event as every pre-processor's RewriteKeyEvent leaves it, in their order.
    FKeyEvent RewriteKeyEvent(const FKeyEvent& InKeyEvent);

private:
    struct FEntry
    {
        std::shared_ptr<IInputProcessor> Processor;
        FInputPreprocessorRegistrationKey Key;
        bool bRemoved = false;
    };
    // While one lives the list is not reordered: registrations wait, unregistrations only mark.
    class FDispatchScope
    {
    public:
        explicit FDispatchScope(FSlateApplicationBase& InApplication) : Application(InApplication) { ++Application.DispatchDepth; }
        ~FDispatchScope();
        QS_NONCOPYABLE(FDispatchScope)

    private:
        FSlateApplicationBase& Application;
    };
    void Insert(FEntry Entry);

    static inline FSlateApplicationBase* Current = nullptr;
    std::vector<FEntry> PreProcessors;
    std::vector<FEntry> PendingPreProcessors;
    int32 DispatchDepth = 0;
    bool bHasRemoved = false;
};
