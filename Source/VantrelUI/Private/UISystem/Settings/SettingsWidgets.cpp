/*
 * Runs the settings pages: capturing a new key, the click handlers of special lines, building a
 * page from its data table, and the queries and resets behind each line. A key-binding line opens
 * UKeyBindingWidget, whose input preprocessor feeds the next key, button or wheel step to BindKey
 * and from there to the mapping subsystem. USettingTabWidget turns table rows into widgets and
 * expands one placeholder row into a line per mappable input. The function library answers whether
 * a line is changed or at default, asking the line's custom handler first and the game user
 * settings otherwise.
 */
#include "Framework/WorldContextSubsystem.h"
#include "UISystem/Settings/ClearShaderCacheCustomHandler.h"
#include "UISystem/Settings/GammaCustomHandler.h"
#include "UISystem/Settings/KeyBindingWidget.h"
#include "UISystem/Settings/KeybindCustomHandler.h"
#include "UISystem/Settings/SettingTabWidget.h"
#include "UISystem/Settings/SettingsFunctionLibrary.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Dialogs/AsyncAction_ShowDialog.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "OstraGameUserSettings.h"
#include "OstraInputDisplaySystem.h"
#include "OstraInputFunctionLibrary.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraSettingsSubsystem.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Framework/GameInstance.h"
#include "VantrelWorldTags.h"
#include "Content/Texture2D.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/InputPreProcessor.h"
#include "Object/ClassRegistration.h"
#include "UI/SlateApplication.h"
#include "UI/UILog.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

QS_IMPLEMENT_CLASS(UKeyBindingWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, TargetMappingName);
    QS_PROPERTY(C, CancelActionHandle);
})
QS_IMPLEMENT_CLASS(USettingTabWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(USettingsFunctionLibrary, "VantrelUI")
QS_IMPLEMENT_STRUCT(FGammaCustomHandler, "VantrelUI")
QS_IMPLEMENT_STRUCT(FKeybindCustomHandler, "VantrelUI")
QS_IMPLEMENT_STRUCT(FClearShaderCacheCustomHandler, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, PopupHeader);
    QS_PROPERTY(S, PopupContent);
})
QS_IMPLEMENT_STRUCT(FDashboardRow, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, TabTag);
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, WidgetClass);
    QS_PROPERTY(S, Background);
})

// --- key capture ---

class FKeyBindingInputProcessor : public IInputProcessor
{
public:
    explicit FKeyBindingInputProcessor(UKeyBindingWidget& InWidget) : Widget(&InWidget) {}

    // Returning true consumes the event before any widget sees it; false lets it travel on.
    // Command keys pass through unbound, a cancel key closes the screen and also passes on, and
    // other gamepad keys are swallowed without being bound.
    bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) override
    {
        const FKey& Key = InKeyEvent.GetKey();
        UKeyBindingWidget* Target = Widget.Get();
        if (!Target || Key == EKeys::LeftCommand || Key == EKeys::RightCommand)
        {
            return false;
        }
        if (IsCancelKey(Key))
        {
            Target->Cancel();
            return false;
        }
        if (Key.IsDigital() && !Key.IsGamepadKey())
        {
            // BindKey ends the capture and drops the widget's reference to this processor, so no
            // member may be used after the call.
            Target->BindKey(Key);
        }
        return true;
    }
    bool HandleMouseButtonDownEvent(const FPointerEvent& MouseEvent) override
    {
        const FKey& Button = MouseEvent.GetEffectingButton();
        if (UKeyBindingWidget* Target = Widget.Get(); Target && Button.IsDigital() && !Button.IsGamepadKey())
        {
            Target->BindKey(Button);
        }
        return true;
    }
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) override
    {
        const float Delta = WheelEvent.GetWheelDelta();
        // A wheel event without movement has no direction to bind, so it is swallowed and capture
        // goes on.
        if (Delta == 0.0f)
        {
            return true;
        }
        UKeyBindingWidget* Target = Widget.Get();
        return Target && Target->BindKey(Delta > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown);
    }
    const char* GetDebugName() const override { return "KeyBindingInputProcessor"; }

    static bool IsCancelKey(const FKey& Key) { return Key == EKeys::Escape || Key == EKeys::Gamepad_FaceButton_Right; }

private:
    TWeakObjectPtr<UKeyBindingWidget> Widget;
};

UKeyBindingWidget::~UKeyBindingWidget() = default;

void UKeyBindingWidget::NativeOnActivated()
{
    UQSActivatableWidget::NativeOnActivated();
    // The check on Processor keeps a second activation from registering another preprocessor,
    // which would report each key twice.
    if (!Processor && FSlateApplication::IsInitialized())
    {
        Processor = std::make_shared<FKeyBindingInputProcessor>(*this);
        FSlateApplication::Get().RegisterInputPreProcessor(Processor);
    }
}

void UKeyBindingWidget::NativeOnDeactivated()
{
    UQSActivatableWidget::NativeOnDeactivated();
    StopCapture();
}

// May be called repeatedly: Cancel and BindKey stop the capture themselves, and deactivation calls
// this again and finds Processor already empty.
void UKeyBindingWidget::StopCapture()
{
    if (Processor && FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
    }
    Processor.reset();
}

void UKeyBindingWidget::Cancel()
{
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::Settings, EUIAudioWidgetType::PopupConfirm, EUIAudioWidgetAction::Cancel, this, this);
    StopCapture();
    DeactivateWidget();
}

// Returns false when the key cancels the capture and true when it was taken. Either way the screen
// closes, so one capture yields at most one binding.
bool UKeyBindingWidget::BindKey(const FKey& Key)
{
    // Checked here as well as in the key handler, since the mouse and wheel paths call this method
    // without testing for a cancel key.
    if (FKeyBindingInputProcessor::IsCancelKey(Key))
    {
        Cancel();
        return false;
    }
    if (TargetMappingName.IsNone())
    {
        QS_LOG(LogUMG, Warning, "%s: no mapping to bind %s to; the screen closes", GetName().c_str(), Key.GetFName().ToString().c_str());
        Cancel();
        return true;
    }
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    UOstraInputMappingSubsystem* Mapping = Player ? Player->GetSubsystem<UOstraInputMappingSubsystem>() : nullptr;
    if (Mapping)
    {
        Mapping->RemapActionKey(TargetMappingName, Key, true);
    }
    // Listeners are told even when there is no mapping subsystem; the last argument then is false,
    // meaning that nothing was remapped.
    OnKeyCaptured.Broadcast(TargetMappingName, Key, Mapping != nullptr);
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::Settings, EUIAudioWidgetType::PopupConfirm, EUIAudioWidgetAction::Confirm, this, this);
    StopCapture();
    DeactivateWidget();
    return true;
}

// --- the settings lines' click handlers ---

namespace
{
template <typename TWidget>
FReply PushSettingsScreen(UObject* Context, const TSoftClassPtr<TWidget>& WidgetClass, std::function<void(UCommonActivatableWidget&)> OnCreated)
{
    // Handled means that the push was requested, not that the screen is up: the class is a soft
    // reference and arrives asynchronously. OnCreated runs at the Created stage, where the caller
    // can fill in the widget.
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(Context);
    if (!Frontend)
    {
        return FReply::Unhandled();
    }
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_Modal, true, TSoftClassPtr<UCommonActivatableWidget>(WidgetClass.ToSoftObjectPath()),
                                   [OnCreated = std::move(OnCreated)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                       if (Stage == EWidgetPushStage::Created && Widget && OnCreated)
                                       {
                                           OnCreated(*Widget);
                                       }
                                   });
    return FReply::Handled();
}
} // namespace

FReply FGammaCustomHandler::OnRowClicked(UObject* Context)
{
    return PushSettingsScreen(Context, GetDefault<UVantrelUISettings>()->GammaAdjustmentWidget, {});
}

FReply FKeybindCustomHandler::OnRowClicked(UObject* Context)
{
    // The mapping name is copied into the callback because the push completes later, when this
    // handler may no longer exist.
    return PushSettingsScreen(Context, GetDefault<UVantrelUISettings>()->KeyBindingWidget, [Mapping = MappingName](UCommonActivatableWidget& Widget) {
        if (auto* KeyBinding = Cast<UKeyBindingWidget>(&Widget))
        {
            KeyBinding->TargetMappingName = Mapping;
        }
    });
}

bool FKeybindCustomHandler::HasUnappliedValue(const UObject* WorldContext) const
{
    const auto* Mapping = UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(WorldContext);
    return Mapping && Mapping->HasPendingMapping(MappingName);
}

bool FKeybindCustomHandler::RevertToApplied(const UObject* WorldContext) const
{
    auto* Mapping = UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(WorldContext);
    if (!Mapping)
    {
        return true;
    }
    // With nothing pending there is nothing to undo, so listeners aren't notified.
    if (!Mapping->RemovePendingMapping(MappingName))
    {
        return false;
    }
    // Dropping the pending key can change which inputs share a key, so conflicts are resolved
    // before the broadcast and listeners read the settled state.
    Mapping->ResolveKeyboardConflicts(MappingName);
    Mapping->BPOnPendingKeysUpdated.Broadcast();
    return true;
}

bool FKeybindCustomHandler::IsAtDefault(const UObject* WorldContext) const
{
    const auto* Mapping = UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(WorldContext);
    // Without a mapping subsystem no binding can differ, so the line counts as being at its
    // default.
    return !Mapping || Mapping->IsMappingAtDefault(MappingName);
}

bool FKeybindCustomHandler::RevertToDefault(const UObject* WorldContext) const
{
    auto* Mapping = UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(WorldContext);
    if (Mapping && !Mapping->IsMappingAtDefault(MappingName))
    {
        Mapping->ResetMappingToDefault(MappingName);
    }
    return false;
}

FReply FClearShaderCacheCustomHandler::OnRowClicked(UObject* Context)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(Context);
    if (!Frontend)
    {
        return FReply::Unhandled();
    }
    UAsyncAction_ShowDialog* Question = UAsyncAction_ShowDialog::ShowYesNoDialog(Context, PopupHeader, PopupContent);
    // Everything the answer needs is captured by value: a weak context, since the dialog may
    // outlast it, and a shared timer handle, since this struct may be gone by then.
    Question->OnResult.AddLambda([WeakContext = TWeakObjectPtr<UObject>(Context), Timer = TimerHandle](EDialogResult Result) {
        HandleAnswer(Result, WeakContext, Timer);
    });
    // Activated after the lambda is bound, so that even an immediate answer reaches HandleAnswer.
    Question->Activate();
    return FReply::Handled();
}

void FClearShaderCacheCustomHandler::HandleAnswer(EDialogResult Result, const TWeakObjectPtr<UObject>& Context, const std::shared_ptr<FTimerHandle>& Timer)
{
    constexpr float SettleSeconds = 0.15f;
    if (Result != EDialogResult::Confirmed)
    {
        return;
    }
    // No cache is cleared here; the request is written to the user's config file on disk, so it
    // outlasts this session.
    FConfigCache::Get().SetString("OstraStartup", "bClearShaderCache", "True", "GameUserSettings");
    FConfigCache::Get().WriteUserFile("GameUserSettings");
    // Captures nothing and looks the settings up when it runs, so it can be called at once or from
    // the timer without holding a stale pointer.
    const auto MarkConfirmed = [] {
        if (auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
        {
            Settings->bShaderCacheClearConfirmed = true;
        }
    };
    UWorld* World = Context.IsValid() ? Context.Get()->GetWorld() : nullptr;
    // Without a world there is no timer manager, so the confirmation is marked immediately instead
    // of after the delay.
    if (!World)
    {
        MarkConfirmed();
        return;
    }
    // Input is off for the same 0.15 seconds that the confirmation waits, so the player can't act
    // between the answer and the flag being set.
    UOstraInputFunctionLibrary::DisableInputForDuration(SettleSeconds);
    World->GetTimerManager().SetTimer(*Timer, FTimerDelegate::CreateLambda(MarkConfirmed), SettleSeconds, false);
}

// --- the settings page ---

void USettingTabWidget::SetupPanelFromTable(UDataTable* InTable)
{
    // Emptied before any check, so a null or mismatched table doesn't leave the previous page's
    // generated lines behind. Pointers into the old entries are invalid from here on.
    GeneratedEntries.clear();
    if (!InTable)
    {
        return;
    }
    // The rows are read as FOstraSettingEntry below, so a table with another row struct has to be
    // turned away first.
    if (InTable->GetRowStruct() != FOstraSettingEntry::StaticStruct())
    {
        QS_LOG(LogUMG, Warning, "%s: settings table %s holds no settings lines; the page stays empty", GetName().c_str(), InTable->GetPathName().c_str());
        return;
    }
    for (const FName RowName : UOstraSettingsUIBlueprintFunctionLibrary::CollectValidEntryNamesFromTable(InTable))
    {
        const FOstraSettingEntry* Entry = InTable->FindRow<FOstraSettingEntry>(RowName, "Setting Tab");
        if (!Entry)
        {
            continue;
        }
        // A line would read and write a setting the model refuses: left out rather than shown dead.
        const auto Invalid = std::ranges::find_if_not(Entry->UnderlyingSettings, &UOstraGameUserSettings::IsSettingValid);
        // A row that lists no settings, as a separator may, has nothing to fail the test and
        // passes.
        if (Invalid != Entry->UnderlyingSettings.end())
        {
            QS_LOG(LogUMG, Warning, "%s: settings table %s, row %s: setting %d is outside 1 to %d; the line is left out", GetName().c_str(),
                   InTable->GetPathName().c_str(), RowName.ToString().c_str(), int32(*Invalid), int32(EOstraSetting::MAX) - 1);
            continue;
        }
        if (Entry->Type == EOstraSettingEntryType::Keybindings)
        {
            // This row is a placeholder that gets no widget of its own; the lines made from the
            // input mappings take its place in the page.
            ExpandKeybindings(*Entry);
        }
        else
        {
            CreateSettingWidget(*Entry);
        }
    }
}

// Works in two passes: the first creates an entry per mappable input and sorts it into its display
// group, the second emits each group as a separator followed by its lines. Widgets wait for the
// second pass because the mappings need not arrive grouped.
void USettingTabWidget::ExpandKeybindings(const FOstraSettingEntry& Placeholder)
{
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    const UOstraInputMappingSubsystem* Mapping = Player ? Player->GetSubsystem<UOstraInputMappingSubsystem>() : nullptr;
    if (!Mapping)
    {
        return;
    }
    // Holds pointers into GeneratedEntries while both passes keep appending to it, so that
    // container must not move its elements when it grows. The ordered map also fixes the page
    // order: groups appear by ascending enum value.
    std::map<EOstraInputDisplayGroup, std::vector<const FOstraSettingEntry*>> Groups;
    Mapping->ForEachMappedInput([&](FName MappingName, const FOstraInputRow& Row) {
        // Skipped before its group is touched, so a group made up entirely of such inputs gets no
        // separator.
        if (Row.InputType != EOstraInputType::UserMappable || Row.DisplayGroup == EOstraInputDisplayGroup::PhotoMode)
        {
            return;
        }
        FOstraSettingEntry& Entry = GeneratedEntries.emplace_back();
        Entry.PlatformMask = Placeholder.PlatformMask;
        Entry.DisplayName = Row.DisplayName;
        Entry.SettingDescription = Row.Description;
        // The control and the handler each carry the mapping name: the first identifies the input
        // for the line's widget, the second for clicks, state queries and resets.
        Entry.ControlType.InitializeAs<FKeybindControl>().MappingName = MappingName;
        Entry.CustomHandler.InitializeAs<FKeybindCustomHandler>().MappingName = MappingName;
        Groups[Row.DisplayGroup].push_back(&Entry);
    });
    for (const auto& [Group, Entries] : Groups)
    {
        FOstraSettingEntry& Separator = GeneratedEntries.emplace_back();
        Separator.Type = EOstraSettingEntryType::Separator;
        const auto& GroupNames = UOstraInputDisplaySettings::Get()->InputDisplayGroupNames;
        const auto Named = GroupNames.find(Group);
        // A group without a configured name shows its enumerator's name, so the separator is never
        // left without a title.
        Separator.DisplayName = Named != GroupNames.end() ? Named->second : FText::FromName(StaticEnum<EOstraInputDisplayGroup>()->GetNameByValue(int64(Group)));
        CreateSettingWidget(Separator);
        for (const FOstraSettingEntry* Entry : Entries)
        {
            CreateSettingWidget(*Entry);
        }
    }
}

// Builds a transient table with one row per settings page worth showing on this platform. It
// returns a table in every case, an empty one when the settings subsystem can't be reached, so
// callers need no null check.
UDataTable* USettingsFunctionLibrary::ConstructDashboardDataTable(const UObject* WorldContextObject, const FGameplayTagContainer& TabsToSkip,
                                                                 TSubclassOf<USettingTabWidget> WidgetClass)
{
    auto* Table = NewObject<UDataTable>(GetTransientPackage());
    Table->SetRowStruct(FDashboardRow::StaticStruct());
    const UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject) : nullptr;
    const auto* Settings = GetSubsystem<UOstraSettingsSubsystem>(World);
    if (!Settings)
    {
        return Table;
    }
    const EOstraPlatformType Platform = UOstraBlueprintFunctionLibrary::GetCurrentPlatformType();
    for (const FSettingCategory& Page : Settings->GetSettingCategories())
    {
        const UDataTable* PageTable = Settings->GetSettingTabTable(Page.SettingTabTag);
        // A page is dropped when the caller skips exactly its tag, when it has no table, or when
        // its rows are not settings lines. Skipping a parent tag doesn't skip its children.
        if (TabsToSkip.HasTagExact(Page.SettingTabTag) || !PageTable || PageTable->GetRowStruct() != FOstraSettingEntry::StaticStruct())
        {
            continue;
        }
        bool bHasVisibleSetting = false;
        // One visible line of type Setting whose underlying settings are all valid is enough;
        // separators don't count. Every row is visited, but once the flag is true the remaining
        // checks are short-circuited.
        PageTable->ForeachRow<FOstraSettingEntry>("ConstructDashboardDataTable", [&](FName, const FOstraSettingEntry& Entry) {
            bHasVisibleSetting = bHasVisibleSetting || (Entry.Type == EOstraSettingEntryType::Setting &&
                                                        UOstraSettingsUIBlueprintFunctionLibrary::IsSettingVisible(Entry) &&
                                                        std::ranges::all_of(Entry.UnderlyingSettings, &UOstraGameUserSettings::IsSettingValid));
        });
        if (!bHasVisibleSetting)
        {
            continue;
        }
        FDashboardRow Row;
        Row.TabTag = Page.SettingTabTag;
        const auto Override = Page.PlatformNameOverrides.find(Platform);
        // A name set for the current platform replaces the page's general category name.
        Row.DisplayName = Override != Page.PlatformNameOverrides.end() ? Override->second : Page.CategoryName;
        Row.WidgetClass = WidgetClass;
        // The tag's name doubles as the row name, so a row can be looked up from its tab tag.
        Table->AddRow(Page.SettingTabTag.GetTagName(), Row);
    }
    return Table;
}

bool USettingsFunctionLibrary::HasMissingKeyboardBindings(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry)
{
    const auto* Handler = Entry.CustomHandler.GetPtr<FKeybindCustomHandler>();
    // Mapping is looked up only when the line has a key-binding handler, so a non-null Mapping
    // below also proves that Handler can be dereferenced.
    const auto* Mapping = Handler ? UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(InWorldContextObject) : nullptr;
    // A pending key does not count: until it is applied the input still has no key.
    return Mapping && Mapping->GetMappingInfo(Handler->MappingName).bIsMandatory &&
           Mapping->GetInputForMapping(Handler->MappingName, false).KeyboardKey.GetFName().IsNone();
}

namespace
{
// The line's handler when it says it tracks that state (applied or default) for the context.
const FOstraSettingCustomHandler* SettingsPageTrackingHandler(const UObject* Context, const FOstraSettingEntry& Entry, bool bDefaultState)
{
    // Null tells the caller to fall back to the line's underlying settings. That covers both a
    // line without a handler and a handler that doesn't track the requested state, so one handler
    // may answer for defaults and leave applied state to the settings.
    const FOstraSettingCustomHandler* Handler = Entry.CustomHandler.GetPtr<FOstraSettingCustomHandler>();
    if (!Handler)
    {
        return nullptr;
    }
    return (bDefaultState ? Handler->TracksDefaultState(Context) : Handler->TracksAppliedState(Context)) ? Handler : nullptr;
}

std::set<EOstraSetting> SettingsPageSettingSet(const FOstraSettingEntry& Entry)
{
    // The set drops a setting listed twice, so it is passed to the reset once.
    return std::set<EOstraSetting>(Entry.UnderlyingSettings.begin(), Entry.UnderlyingSettings.end());
}
} // namespace

bool USettingsFunctionLibrary::HasUnappliedChanges(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry)
{
    if (const FOstraSettingCustomHandler* Handler = SettingsPageTrackingHandler(InWorldContextObject, Entry, false))
    {
        return Handler->HasUnappliedValue(InWorldContextObject);
    }
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    // One unconfirmed setting marks the whole line as changed. A line with no settings, or missing
    // user settings, reports no change.
    return Settings && std::ranges::any_of(Entry.UnderlyingSettings, [Settings](EOstraSetting Setting) { return Settings->IsSettingUnconfirmed(Setting); });
}

bool USettingsFunctionLibrary::ResetToApplied(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry)
{
    if (const FOstraSettingCustomHandler* Handler = SettingsPageTrackingHandler(InWorldContextObject, Entry, false))
    {
        // The handler is asked to revert only if it reports an unapplied value, so a line without
        // one returns false and triggers no revert.
        return Handler->HasUnappliedValue(InWorldContextObject) && Handler->RevertToApplied(InWorldContextObject);
    }
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    return Settings && Settings->ResetUnconfirmedSettingsFromSet(SettingsPageSettingSet(Entry));
}

bool USettingsFunctionLibrary::IsSetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry)
{
    if (const FOstraSettingCustomHandler* Handler = SettingsPageTrackingHandler(InWorldContextObject, Entry, true))
    {
        return Handler->IsAtDefault(InWorldContextObject);
    }
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    // All of the line's settings must be at default: with two settings and one changed, the line
    // is not at default. An empty list counts as default, while missing user settings give false.
    return Settings && std::ranges::all_of(Entry.UnderlyingSettings, [Settings](EOstraSetting Setting) { return Settings->IsSettingSetToDefault(Setting); });
}

bool USettingsFunctionLibrary::ResetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry)
{
    // Asks for default tracking, not applied tracking, so the same line may reach its handler here
    // and the user settings in ResetToApplied, or the reverse.
    if (const FOstraSettingCustomHandler* Handler = SettingsPageTrackingHandler(InWorldContextObject, Entry, true))
    {
        return Handler->RevertToDefault(InWorldContextObject);
    }
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    return Settings && Settings->ResetSettingsFromSetToDefault(SettingsPageSettingSet(Entry));
}

// Resets each line of type Setting through ResetToDefault, handlers included, and reports whether
// any of those calls returned true.
bool USettingsFunctionLibrary::ResetTableToDefault(const UObject* InWorldContextObject, const UDataTable* InTable)
{
    bool bAny = false;
    for (const FName RowName : UOstraSettingsUIBlueprintFunctionLibrary::CollectValidEntryNamesFromTable(InTable))
    {
        // Separators and the key-binding placeholder are skipped: a page reset leaves the bindings alone.
        const FOstraSettingEntry* Entry = InTable->FindRow<FOstraSettingEntry>(RowName, "ResetTableToDefault");
        if (Entry && Entry->Type == EOstraSettingEntryType::Setting)
        {
            // The call stands to the left of the || on purpose: with bAny first, the first success
            // would stop later rows from being reset. Results of false, true, false still make
            // three calls and end as true.
            bAny = ResetToDefault(InWorldContextObject, *Entry) || bAny;
        }
    }
    return bAny;
}
