/*
 * Opens sample dialogs on key presses and logs their answers and countdown. Watch binds F6 to a
 * quantity question and F7 to a timed one, then starts a ticker that polls the dialog on the modal
 * layer. The watched dialog, its last text and the ticker handle are shared by the whole process,
 * so one watch runs at a time and a new call replaces the earlier one.
 */
#include "DialogLog.h"
#include "Core/Log.h"
#include "Core/Text.h"
#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Dialogs/AsyncAction_ShowDialog.h"
#include "UISystem/Dialogs/AsyncAction_ShowQuantityDialog.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneDialogs);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneDialogs, Log);

namespace
{
FString DialogResultName(EDialogResult Result) { return StaticEnum<EDialogResult>()->GetNameStringByValue(int64(Result)); }

TWeakObjectPtr<UQSDialogBase> WatchedDialog;
FString LastCountdownText;
FTSTicker::FDelegateHandle CountdownWatch;

// Logs each new text of the countdown of the dialog on the modal layer.
bool WatchCountdown(UWorld* World)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(World);
    UCommonActivatableWidgetContainerBase* Modal = Frontend ? Frontend->GetLayer(TAG_UI_Layer_Modal) : nullptr;
    auto* Dialog = Modal ? Cast<UQSDialogBase>(Modal->GetActiveWidget()) : nullptr;
    // Forgetting the old text on a change of dialog lets a second dialog log its countdown even if
    // it opens with the same text the first one showed last.
    if (Dialog != WatchedDialog.Get())
    {
        WatchedDialog = Dialog;
        LastCountdownText.clear();
    }
    if (Dialog && Dialog->TimeoutTextBlock && Dialog->IsCountingDown())
    {
        const FString Text = Dialog->TimeoutTextBlock->GetText().ToString();
        // The ticker polls far more often than the text changes, so comparing with the last text
        // gives one line per new text.
        if (Text != LastCountdownText)
        {
            LastCountdownText = Text;
            QS_LOG(LogQuillstoneDialogs, Display, "Dialog countdown: %s", Text.c_str());
        }
    }
    // Returning true keeps the ticker running, also while no dialog is open.
    return true;
}

void AskTimedQuestion(UWorld* World)
{
    UAsyncAction_ShowDialog* Ask = UAsyncAction_ShowDialog::ShowConfirmCancelDialogWithTimer(
        World, FText::FromString("Rest"), FText::FromString("Rest until dawn?"), FText::FromString("Closing in {PopupTimeLeft} s"), 3);
    Ask->OnResult.AddLambda([](EDialogResult Result) { QS_LOG(LogQuillstoneDialogs, Display, "Dialog answered: %s", DialogResultName(Result).c_str()); });
    // Activated after the handler is attached, so that no answer can come before there is someone
    // to log it.
    Ask->Activate();
}

void AskHowMany(UWorld* World)
{
    UAsyncAction_ShowQuantityDialog* Ask =
        UAsyncAction_ShowQuantityDialog::ShowQuantityDialog(World, FText::FromString("Take"), 1, 5, 0, EUIAudioCategory::None, 0, 0);
    Ask->OnResult.AddLambda([](EDialogResult Result, int32 Quantity) {
        QS_LOG(LogQuillstoneDialogs, Display, "Quantity dialog answered: %s %d", DialogResultName(Result).c_str(), Quantity);
    });
    Ask->Activate();
}
} // namespace

void QuillstoneDialogLog::Watch(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    // Without a player controller nothing is set up, neither the keys nor the countdown ticker.
    if (!Controller)
    {
        return;
    }
    auto* Script = NewObject<UInputComponent>(Controller, UInputComponent::StaticClass(), FName("DemoDialogScript"));
    Script->BindKey(FInputChord(EKeys::F6), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { AskHowMany(World); }));
    Script->BindKey(FInputChord(EKeys::F7), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { AskTimedQuestion(World); }));
    Controller->PushInputComponent(Script);
    // Removes the ticker of an earlier call, which would otherwise go on polling beside the new
    // one.
    FTSTicker::RemoveTicker(CountdownWatch);
    TWeakObjectPtr<UWorld> WeakWorld(World);
    CountdownWatch = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakWorld](float) {
        UWorld* Live = WeakWorld.Get();
        // The core ticker can outlive the world, hence the weak pointer. Once the world is gone
        // this returns false, which takes the ticker off the list.
        return Live && WatchCountdown(Live);
    }));
}
