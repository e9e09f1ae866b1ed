/*
 * Two handlers meet in one name. The F11 handler opens the demo page, clicks a key-binding line
 * and notes its mapping in ClickedMapping; the pending-keys handler prints a key when that mapping
 * has one pending. The subscription is remembered in file-level variables across calls of Watch,
 * while the F11 binding is made anew for the controller of each call.
 */
#include "KeyBindingLog.h"
#include "OstraInputMappingSubsystem.h"
#include "UISystem/Settings/KeybindCustomHandler.h"
#include "UISystem/Settings/SettingTabWidget.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneKeyBinding);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneKeyBinding, Log);

namespace
{
constexpr const char* DemoControlsTable = "/Game/UI/Settings/DT_DemoControlsSettings.DT_DemoControlsSettings";
constexpr const char* DemoTabClass = "/Game/UI/Settings/WBP_DemoSettingsTab.WBP_DemoSettingsTab_C";
constexpr const char* DemoInputImagesTable = "/Game/UI/Text/DT_InputImages.DT_InputImages";

TWeakObjectPtr<USettingTabWidget> DemoTab;
// None until a line has been clicked, and until then the pending-keys handler prints nothing.
FName ClickedMapping;
// The player's mappings outlive a map: one subscription, whatever the number of loads.
TWeakObjectPtr<UOstraInputMappingSubsystem> WatchedMapping;
FDelegateHandle PendingKeysHandle;

void OpenDemoControls(APlayerController* Controller)
{
    // These loads block until they are done. A class or table that fails to load is null, which is
    // checked below before anything is shown.
    UClass* TabClass = TSoftClassPtr<USettingTabWidget>(FSoftObjectPath(DemoTabClass)).LoadSynchronous();
    UDataTable* Table = TSoftObjectPtr<UDataTable>(FSoftObjectPath(DemoControlsTable)).LoadSynchronous();
    // The hint's input pictures read only tables already loaded, so the page loads its decorator's table first.
    TSoftObjectPtr<UDataTable>(FSoftObjectPath(DemoInputImagesTable)).LoadSynchronous();
    USettingTabWidget* Tab = TabClass ? CreateWidget<USettingTabWidget>(Controller, TabClass) : nullptr;
    if (!Tab || !Table)
    {
        QS_LOG(LogQuillstoneKeyBinding, Warning, "Key binding: the demo controls page is missing");
        return;
    }
    DemoTab = Tab;
    // Below the front end, whose modal layer holds the key-binding screen; shown so that a widget dump lists the page.
    Tab->AddToViewport(0);
    // Has to come before the loop, which looks for the key-binding line among the entries
    // generated for the page.
    Tab->SetupPanelFromTable(Table);
    for (const FOstraSettingEntry& Entry : Tab->GetGeneratedEntries())
    {
        if (Entry.CustomHandler.GetPtr<FKeybindCustomHandler>())
        {
            // The click runs on a copy, as the entries are read as const here.
            FKeybindCustomHandler Handler = Entry.CustomHandler.Get<FKeybindCustomHandler>();
            // Set before the click, so that a key captured from then on is already matched against
            // this mapping.
            ClickedMapping = Handler.MappingName;
            QS_LOG(LogQuillstoneKeyBinding, Display, "Key binding: %s clicked (%s)", ClickedMapping.ToString().c_str(),
                   Handler.OnRowClicked(Tab).IsEventHandled() ? "screen opening" : "no screen");
            return;
        }
    }
    QS_LOG(LogQuillstoneKeyBinding, Display, "Key binding: the page has no key-binding line");
}
} // namespace

void QuillstoneKeyBindingLog::Watch(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    if (!Player)
    {
        return;
    }
    UOstraInputMappingSubsystem* Mapping = Player->GetSubsystem<UOstraInputMappingSubsystem>();
    // When a map load brings the same subsystem again, the subscription is kept, as a second one
    // would print each key twice. A different subsystem takes its place, and the old one, if still
    // alive, loses its handler through the stored handle.
    if (Mapping && Mapping != WatchedMapping.Get())
    {
        if (UOstraInputMappingSubsystem* Previous = WatchedMapping.Get())
        {
            Previous->BPOnPendingKeysUpdated.Remove(PendingKeysHandle);
        }
        WatchedMapping = Mapping;
        TWeakObjectPtr<UOstraInputMappingSubsystem> WeakMapping(Mapping);
        PendingKeysHandle = Mapping->BPOnPendingKeysUpdated.AddLambda([WeakMapping] {
            const UOstraInputMappingSubsystem* Live = WeakMapping.Get();
            // The event names no mapping, so the check is made here: an update that leaves nothing
            // pending for the clicked mapping prints nothing.
            if (Live && !ClickedMapping.IsNone() && Live->HasPendingMapping(ClickedMapping))
            {
                QS_LOG(LogQuillstoneKeyBinding, Display, "Key binding: %s -> %s", ClickedMapping.ToString().c_str(),
                       Live->GetInputForMapping(ClickedMapping, true).KeyboardKey.ToString().c_str());
            }
        });
    }
    // The component is created under this controller and pushed onto its input stack, so a new
    // controller needs its own.
    auto* Script = NewObject<UInputComponent>(Controller, UInputComponent::StaticClass(), FName("DemoKeyBindingScript"));
    TWeakObjectPtr<APlayerController> WeakController(Controller);
    Script->BindKey(FInputChord(EKeys::F11), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([WeakController] {
        if (APlayerController* Live = WeakController.Get())
        {
            OpenDemoControls(Live);
        }
    }));
    Controller->PushInputComponent(Script);
}
