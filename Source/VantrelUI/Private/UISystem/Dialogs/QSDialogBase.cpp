#include "UISystem/Dialogs/QSDialogBase.h"
#include "UISystem/Dialogs/DialogDescriptor.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UI/DynamicEntryBox.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQSDialogBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, TitleLabel);
    QS_BIND_WIDGET(C, DescriptionTextBlock);
    QS_BIND_WIDGET(C, TimeoutTextBlock);
    QS_BIND_WIDGET(C, ButtonEntryBox);
})

namespace
{
constexpr float DialogCountdownTickSeconds = 1.0f;

FText FormatTimeLeft(const FText& Message, double Seconds)
{
    return FText::FormatNamed(Message, {{"PopupTimeLeft", FText::AsNumber(Seconds)}});
}
} // namespace

UQSDialogBase::~UQSDialogBase()
{
    StopCountdown();
}

void UQSDialogBase::BeginDestroy()
{
    StopCountdown();
    Super::BeginDestroy();
}

void UQSDialogBase::SetupDialog(const UDialogDescriptor* Descriptor, TDelegate<void(EDialogResult)> ResultCallback)
{
    const bool bCountdown = Descriptor && Descriptor->HasCountdown();
    if (TitleLabel)
    {
        TitleLabel->SetText(Descriptor ? Descriptor->Header : FText());
    }
    if (DescriptionTextBlock)
    {
        DescriptionTextBlock->SetText(Descriptor ? Descriptor->Body : FText());
    }
    TimeoutMessage = Descriptor ? Descriptor->TimeoutMessage : FText();
    if (TimeoutTextBlock)
    {
        ShowTimeLeft(bCountdown ? double(Descriptor->TimeToClose) : 0.0);
        TimeoutTextBlock->SetVisibility(bCountdown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
    }

    Buttons.clear();
    if (ButtonEntryBox)
    {
        ButtonEntryBox->Reset(true);
        const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
        for (const EDialogResult Action : Descriptor ? Descriptor->ButtonActions : std::vector<EDialogResult>())
        {
            if (Action == EDialogResult::TimedClose || Action == EDialogResult::Unknown)
            {
                continue;
            }
            auto* Button = ButtonEntryBox->CreateEntry<UQSButtonBase>();
            if (!Button)
            {
                continue;
            }
            switch (Action)
            {
            case EDialogResult::Confirmed:
                Button->SetTriggeringInputAction(Settings->DialogConfirmAction);
                Button->WidgetType = EUIAudioWidgetType::PopupConfirm;
                break;
            case EDialogResult::Cancelled:
                Button->SetTriggeringInputAction(Settings->DialogCancelAction);
                Button->WidgetType = EUIAudioWidgetType::PopupCancel;
                break;
            default:
                Button->SetTriggeringInputAction(Settings->DialogDeclineAction);
                Button->WidgetType = EUIAudioWidgetType::PopupCancel;
                break;
            }
            const auto Label = Descriptor->ActionNameOverrides.find(Action);
            Button->SetButtonText(Label != Descriptor->ActionNameOverrides.end() ? Label->second : FText());
            Button->OnClicked.AddWeakLambda(this, [this, Action](UCommonButtonBase*) { CloseWithResult(Action); });
            Buttons.emplace_back(Button, Action);
        }
    }

    Callback = std::move(ResultCallback);
    bAnswerPending = true;
    if (bCountdown)
    {
        StopCountdown();
        Deadline = FPlatformTime::Seconds() + double(Descriptor->TimeToClose);
        CountdownHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaTime) { return TickCountdown(DeltaTime); }),
                                                               DialogCountdownTickSeconds);
        SetupTimerDisplay(Descriptor);
    }
    if (ButtonEntryBox)
    {
        ButtonEntryBox->SetIsEnabled(true);
    }
}

bool UQSDialogBase::TickCountdown(float)
{
    const double Now = FPlatformTime::Seconds();
    if (Now >= Deadline)
    {
        // The ticker lets go of this callback on its answer.
        CountdownHandle.Reset();
        CloseWithResult(EDialogResult::TimedClose);
        return false;
    }
    OnTimerTick(int32(std::floor(Deadline - Now + 1.0)));
    return true;
}

void UQSDialogBase::OnTimerTick(int32 SecondsLeft)
{
    ShowTimeLeft(double(SecondsLeft));
}

void UQSDialogBase::ShowTimeLeft(double Seconds)
{
    if (TimeoutTextBlock)
    {
        TimeoutTextBlock->SetText(FormatTimeLeft(TimeoutMessage, Seconds));
    }
}

void UQSDialogBase::StopCountdown()
{
    if (CountdownHandle.IsValid())
    {
        FTSTicker::RemoveTicker(CountdownHandle);
        CountdownHandle.Reset();
    }
}

void UQSDialogBase::CloseWithResult(EDialogResult Result)
{
    if (ButtonEntryBox)
    {
        ButtonEntryBox->SetIsEnabled(false);
    }
    StopCountdown();
    if (bAnswerPending)
    {
        bAnswerPending = false;
        TDelegate<void(EDialogResult)> Answer = std::move(Callback);
        Callback.Unbind();
        Answer.ExecuteIfBound(Result);
    }
    NotifyWindowClosed();
}

void UQSDialogBase::NotifyWindowClosed()
{
    DeactivateWidget();
}
