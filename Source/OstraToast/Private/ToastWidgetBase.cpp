/*
 * Runs a toast as a chain of delayed steps: Show starts the fade-in, the first step is
 * StartFadeOut and the second NotifyToastComplete, which broadcasts the end. PendingStep holds the
 * one step still due. The ticker, not the end of an animation, moves the chain on, so a widget
 * without animations still completes.
 */
#include "ToastWidgetBase.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "OstraToastSettings.h"
#include "UI/TextBlock.h"
#include "UI/WidgetAnimation.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UToastWidgetBase, "OstraToast", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, FadeInAnim);
    QS_BIND_WIDGET_OPTIONAL(C, FadeOutAnim);
    QS_BIND_WIDGET_OPTIONAL(C, Label);
})

void UToastWidgetBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    FadeOutDuration = FadeOutAnim ? FadeOutAnim->GetLength() : 0.0f;
}

void UToastWidgetBase::BeginDestroy()
{
    ClearPendingStep();
    Super::BeginDestroy();
}

void UToastWidgetBase::ClearPendingStep()
{
    if (PendingStep.IsValid())
    {
        FTSTicker::RemoveTicker(PendingStep);
        PendingStep.Reset();
    }
}

void UToastWidgetBase::Show(const FToastMessage& Message)
{
    StopAllAnimations();
    // A step left over from the toast before would cut this one short.
    ClearPendingStep();
    bShowingToast = true;
    OnShowRequested(Message);
}

void UToastWidgetBase::OnShowRequested(const FToastMessage& Message)
{
    if (Label)
    {
        Label->SetText(Message.Message);
    }
    if (FadeInAnim)
    {
        PlayAnimation(FadeInAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    // A 3.0 s toast with a 0.5 s fade-out holds for 2.5 s; 0.2 s would give -0.3 s and is raised
    // to 0.
    ScheduleStep(std::max(0.0f, GetDefault<UOstraToastSettings>()->ToastDuration - FadeOutDuration), &UToastWidgetBase::StartFadeOut);
}

void UToastWidgetBase::StartFadeOut()
{
    if (FadeOutAnim)
    {
        PlayAnimation(FadeOutAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    ScheduleStep(FadeOutAnim ? FadeOutAnim->GetLength() : 0.0f, &UToastWidgetBase::NotifyToastComplete);
}

void UToastWidgetBase::ScheduleStep(float DelaySeconds, void (UToastWidgetBase::*Step)())
{
    TWeakObjectPtr<UToastWidgetBase> WeakThis(this);
    PendingStep = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis, Step](float) {
                                                           if (UToastWidgetBase* Live = WeakThis.Get())
                                                           {
                                                               // Reset before the step runs: StartFadeOut stores
                                                               // its successor here, and a later reset would lose
                                                               // that handle.
                                                               Live->PendingStep.Reset();
                                                               (Live->*Step)();
                                                           }
                                                           // False makes the ticker drop the delegate after
                                                           // this one call.
                                                           return false;
                                                       }),
                                                       DelaySeconds);
}

void UToastWidgetBase::NotifyToastComplete()
{
    ClearPendingStep();
    // Goes before the broadcast, so that a listener which calls Show leaves the flag true.
    bShowingToast = false;
    OnToastComplete.Broadcast();
}
