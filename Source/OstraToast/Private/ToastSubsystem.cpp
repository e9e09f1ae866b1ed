/*
 * Shows toast messages one at a time on a single registered widget, looking up the text of each by
 * its gameplay tag. Pushed tags wait in PendingToasts until a widget is present and idle, and the
 * newest is shown first. The widget's completion event then clears the current tag and brings up
 * the next one. Initialize fills the message map from the table named in the settings, and a tag
 * without a row gets a placeholder.
 */
#include "ToastSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraToastSettings.h"
#include "ToastWidgetBase.h"

#include <algorithm>

QS_DEFINE_NATIVE_TAG(TAG_UI_Toast, "UI.Toast", "The root of the toast messages");
QS_IMPLEMENT_STRUCT(FToastMessage, "OstraToast", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Message);
})
QS_IMPLEMENT_CLASS(UOstraToastSettings, "OstraToast", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ToastDuration);
    QS_CONFIG_PROPERTY(C, ToastMessageTable);
})
QS_IMPLEMENT_CLASS(UToastSubsystem, "OstraToast")
QS_DEFINE_LOG_CATEGORY(LogToast, Log);

UToastSubsystem* UToastSubsystem::Get(const UObject* WorldContextObject)
{
    return GetSubsystem<UToastSubsystem>(WorldContextObject);
}

void UToastSubsystem::BP_PushMessage(const UObject* WorldContextObject, FGameplayTag MessageTag)
{
    if (UToastSubsystem* Toasts = Get(WorldContextObject))
    {
        Toasts->PushMessage(MessageTag);
    }
}

void UToastSubsystem::PushMessageForContext(const UObject* WorldContextObject, FGameplayTag ToastTag) { BP_PushMessage(WorldContextObject, ToastTag); }

void UToastSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    ToastMessages.clear();
    const TSoftObjectPtr<UDataTable>& TablePath = GetDefault<UOstraToastSettings>()->ToastMessageTable;
    // An unset table is accepted silently, while one that is set but unusable is logged below. The
    // map is empty in both cases.
    if (TablePath.IsNull())
    {
        return;
    }
    const UDataTable* Table = Cast<UDataTable>(TablePath.ToSoftObjectPath().TryLoad());
    const UScriptStruct* RowStruct = Table ? Table->GetRowStruct() : nullptr;
    if (!RowStruct || !RowStruct->IsChildOf(FToastMessage::StaticStruct()))
    {
        QS_LOG(LogToast, Warning, "%s: OstraToastSettings.ToastMessageTable %s is %s: every toast shows \"<Missing Message>\"", __func__,
               TablePath.ToString().c_str(), Table ? "not a table of FToastMessage rows" : "not a table that loads");
        return;
    }
    // The first row of a tag wins.
    Table->ForeachRow<FToastMessage>("UToastSubsystem::Initialize", [this](FName, const FToastMessage& Row) { ToastMessages.try_emplace(Row.Tag, Row); });
}

void UToastSubsystem::Deinitialize()
{
    // Comes before the Reset, since UnbindWidget needs the pointer to remove the handler.
    UnbindWidget();
    ToastWidget.Reset();
    PendingToasts.clear();
    CurrentToastTag = FGameplayTag();
    Super::Deinitialize();
}

void UToastSubsystem::PushMessage(FGameplayTag ToastTag)
{
    if (ToastTag == CurrentToastTag)
    {
        return;
    }
    // A tag already waiting keeps its place and is not queued twice.
    if (std::find(PendingToasts.begin(), PendingToasts.end(), ToastTag) == PendingToasts.end())
    {
        PendingToasts.push_back(ToastTag);
    }
    ShowPendingToast();
}

void UToastSubsystem::RegisterToastWidget(UToastWidgetBase* Widget)
{
    // Unbinding first keeps a widget that is registered again from calling the handler twice. A
    // null widget just detaches the old one, and pending toasts stay queued.
    UnbindWidget();
    ToastWidget = Widget;
    if (Widget)
    {
        WidgetCompleteHandle = Widget->OnToastComplete.AddUObject(this, &UToastSubsystem::OnToastComplete);
    }
    ShowPendingToast();
}

void UToastSubsystem::UnbindWidget()
{
    if (UToastWidgetBase* Previous = ToastWidget.Get())
    {
        Previous->OnToastComplete.Remove(WidgetCompleteHandle);
    }
    WidgetCompleteHandle = FDelegateHandle();
}

FToastMessage UToastSubsystem::FindMessage(FGameplayTag Tag) const
{
    const auto Found = ToastMessages.find(Tag);
    if (Found != ToastMessages.end())
    {
        return Found->second;
    }
    FToastMessage Missing;
    Missing.Type = EToastType::Warning;
    Missing.Message = FText::FromString("<Missing Message>");
    return Missing;
}

void UToastSubsystem::ShowPendingToast()
{
    UToastWidgetBase* Widget = ToastWidget.Get();
    if (PendingToasts.empty() || !Widget || Widget->IsShowingToast())
    {
        return;
    }
    // The tag and the queue are updated before Show, so a completion raised from inside Show finds
    // them settled.
    CurrentToastTag = PendingToasts.back();
    PendingToasts.pop_back();
    Widget->Show(FindMessage(CurrentToastTag));
}

void UToastSubsystem::OnToastComplete()
{
    // Without this, the finished tag would still count as current and PushMessage would drop it
    // when it is pushed again.
    CurrentToastTag = FGameplayTag();
    ShowPendingToast();
}
