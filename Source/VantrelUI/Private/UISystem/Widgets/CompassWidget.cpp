/*
 * Runs the player's compass strip and the screen markers for tracked quest pins. PinStubs has one
 * entry per pin, with separate enabled and visible flags for strip and marker; mappin events keep
 * the entries up to date. NativeTick then settles the visible flags, takes widgets from the pool
 * or returns them, and places what is shown. Combat signals, restricted areas and pin areas meet
 * in GetCurrentCompassMode, whose result is broadcast on their events. NativeConstruct binds these
 * sources before it reads the existing pins, and NativeDestruct unbinds them before it releases
 * the widgets.
 */
#include "UISystem/Widgets/CompassWidget.h"
#include "Framework/WorldContextSubsystem.h"

#include "FactsDB.h"
#include "Journal.h"
#include "MappinInstance.h"
#include "MappinSystemInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraGameUserSettings.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/HUD/CombatHUDSignals.h"
#include "UISystem/Widgets/CompassHeadingWidget.h"
#include "UISystem/Widgets/CompassPinWidget.h"
#include "VantrelEffectTags.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/SlateWidget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

QS_IMPLEMENT_CLASS(UCombatHUDSignals, "VantrelUI")
QS_IMPLEMENT_CLASS(UCompassWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, PinContainer);
    QS_BIND_WIDGET(C, SpatialPinContainer);
    QS_PROPERTY(C, HeadingWidgetClass);
    QS_PROPERTY(C, MapPinWidgetClass);
    QS_PROPERTY(C, ClampedMappinPositionPercentage);
})

QS_DECLARE_LOG_CATEGORY(LogCompass);
QS_DEFINE_LOG_CATEGORY(LogCompass, Log);

namespace
{
// Relies on the quest types lying in one unbroken run of the enum from QuestFirst to QuestLast; a
// quest type outside that run is not recognised.
constexpr bool IsCompassQuestType(EMappinType Type) { return uint8(Type) >= uint8(EMappinType::QuestFirst) && uint8(Type) <= uint8(EMappinType::QuestLast); }

bool IsCompassVectorFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

UOstraGameUserSettings* CompassUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

UJournal* CompassJournal(const UWorld* World)
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    return Quests ? Quests->GetJournal() : nullptr;
}

bool CompassFactExists(const UWorld* World, const FGameplayTag& Fact)
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Without a quest system or a facts database the fact counts as absent.
    return Facts && Facts->FactDoesExist(Fact);
}

void EraseCompassGuard(std::vector<TWeakObjectPtr<UOstraAIStub>>& Guards, const UOstraAIStub* Guard, bool* bOutRemoved = nullptr)
{
    const size_t Before = Guards.size();
    // Removes the guard however often it was added. Entries whose stub has gone match a null
    // guard, not a living one.
    std::erase_if(Guards, [Guard](const TWeakObjectPtr<UOstraAIStub>& Entry) { return Entry.Get() == Guard; });
    if (bOutRemoved)
    {
        *bOutRemoved = Guards.size() != Before;
    }
}
} // namespace

// --- geometry ---

float UCompassWidget::DirectionVectorToCompassYaw(const FVector& InVector)
{
    // Height plays no part. The direction +X gives 0.5, +Y gives 0.75, -X gives 1.0 and -Y gives
    // 0.25.
    const double X = InVector.X;
    const double Y = InVector.Y;
    // No planar length: read as the unit vector (0, 0), a quarter turn past the centre.
    if (X * X + Y * Y < 1e-8)
    {
        return 0.75f;
    }
    // The planar angle needs no normalising; a zero Y counts as positive, so straight behind sits at 1.0.
    const double Angle = std::atan2(Y == 0.0 ? 0.0 : Y, X);
    return float(Angle * (0.5 / std::numbers::pi) + 0.5);
}

float UCompassWidget::GetPlayerYaw() const
{
    const APlayerController* Player = GetOwningPlayer();
    if (!Player)
    {
        return 0.0f;
    }
    const FRotator Rotation = Player->GetControlRotation();
    // Whole turns are taken off before the conversion, so an angle that has wound up over time
    // loses no precision in the sine and cosine.
    const double Yaw = std::fmod(Rotation.Yaw, 360.0) * std::numbers::pi / 180.0;
    const double Pitch = std::fmod(Rotation.Pitch, 360.0) * std::numbers::pi / 180.0;
    // Turned around so that adding it to a direction's value moves that direction to the strip:
    // facing +X gives 1 - 0.5 = 0.5, and facing +Y gives 1 - 0.75 = 0.25.
    return 1.0f - DirectionVectorToCompassYaw(FVector(std::cos(Yaw) * std::cos(Pitch), std::sin(Yaw) * std::cos(Pitch), 0.0));
}

double UCompassWidget::ComputePinPosition(const FVector& View, const FVector& Pin, float Yaw)
{
    // View minus Pin points backwards, and that half turn puts a pin straight ahead in the centre.
    // Facing +X with the pin ahead gives 1.0 + 0.5, which wraps to 0.5; a pin toward +Y gives 0.25
    // + 0.5 = 0.75, right of the centre.
    const double Position = std::fmod(double(DirectionVectorToCompassYaw(View - Pin)) + Yaw, 1.0);
    // fmod keeps the sign of its input, so a negative remainder is moved up by one turn.
    return Position < 0.0 ? Position + 1.0 : Position;
}

double UCompassWidget::PlanarDistanceTo(const FVector& Position) const { return std::sqrt(FVector::DistSquared2D(ViewLocation, Position)); }

// --- services ---

UMappinSystemInterface* UCompassWidget::FindMappins() const
{
    return GetSubsystem<UMappinSystemInterface>(this);
}

ICombatHUDSignals* UCompassWidget::FindCombat() const
{
    const UWorld* World = GetWorld();
    return World ? Cast<ICombatHUDSignals>(World->GetSubsystemBase(UCombatHUDSignals::StaticClass())) : nullptr;
}

bool UCompassWidget::IsTrackedObjectiveDisplayOn() const
{
    float Value = 0.0f;
    const UOstraGameUserSettings* Settings = CompassUserSettings();
    // A missing settings object or value counts as off.
    return Settings && Settings->GetSetting(EOstraSetting::Game_Interface_TrackedObjectiveDisplay, Value) && std::abs(Value) > 1e-8f;
}

// --- life ---

void UCompassWidget::NativeConstruct()
{
    Super::NativeConstruct();
    SpatialCandidateIds.clear();
    SpatialCandidateIds.reserve(64);
    TrackedObjectiveGuids.reserve(64);
    PinAreaIds.reserve(64);
    const double Share = std::clamp(double(ClampedMappinPositionPercentage), 0.0, 1.0);
    // A share of 0.8 keeps clamped pins between 0.1 and 0.9. A share of 0 holds them in the
    // centre, and a share of 1 leaves them the whole strip.
    ClampMin = 0.5 - 0.5 * Share;
    ClampMax = 0.5 + 0.5 * Share;

    const ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
    const auto* Manager = LocalPlayer ? LocalPlayer->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    if (Manager && PinContainer && HeadingWidgetClass)
    {
        // The order of the labels matters: UpdateHeadingWidgets spreads them evenly around the
        // circle by their index.
        for (const FText& Label : Manager->CompassDirections)
        {
            auto* Heading = CreateWidget<UCompassHeadingWidget>(GetOwningPlayer(), HeadingWidgetClass.Get());
            if (!Heading)
            {
                continue;
            }
            SpawnedHeadingWidgets.push_back(Heading);
            Heading->SetLabel(Label);
            if (UCanvasPanelSlot* HeadingSlot = PinContainer->AddChildToCanvas(Heading))
            {
                // Centred on its anchor, so the middle of the heading marks the direction instead
                // of its left edge.
                HeadingSlot->SetAlignment(FVector2D(0.5, 0.5));
                HeadingSlot->SetPosition(FVector2D(0.0, 0.0));
                HeadingSlot->SetSize(FVector2D(0.0, 0.0));
            }
        }
    }
    GrowPool();
    BindEvents();
    // Pins that existed before the binding sent this widget no event, so they are read once here.
    // A pin that is announced again just updates its entry.
    if (const UMappinSystemInterface* Mappins = FindMappins())
    {
        Mappins->ForEachMappin([&](FMappinInstanceId Id, const FVector& Location, const FRotator&) {
            const auto Instance = Mappins->FindMappinInstance(Id);
            if (Instance && Instance->IsPlayerInsideArea())
            {
                // The area has to be known before AddPin, which looks it up to decide whether the
                // pin starts visible.
                PinAreaIds.insert(int64(Id.Value));
            }
            AddPin(Id, Mappins->GetMappinInstanceType(Id), Mappins->GetMappinInstanceState(Id), true, Location);
        });
    }
    UpdateCompassMode();
    // Both canvases change every frame.
    for (UCanvasPanel* Canvas : {PinContainer, SpatialPinContainer})
    {
        if (Canvas)
        {
            // TakeWidget builds the underlying widget if there is none yet, so the invalidation
            // has something to act on.
            Canvas->TakeWidget();
            Canvas->Invalidate(EInvalidateWidgetReason::Volatility);
        }
    }
}

void UCompassWidget::NativeDestruct()
{
    Super::NativeDestruct();
    // Unbound first, so that no event can add a pin again while the entries are being removed.
    UnbindEvents();
    // The ids are copied because the removals erase from PinStubs, which must not happen while it
    // is being walked.
    std::vector<int64> Ids;
    Ids.reserve(PinStubs.size());
    for (const auto& [Id, Pin] : PinStubs)
    {
        Ids.push_back(Id);
    }
    for (const int64 Id : Ids)
    {
        RemoveSpatialPin(FMappinInstanceId{uint64(Id)});
    }
    for (const int64 Id : Ids)
    {
        RemovePin(FMappinInstanceId{uint64(Id)});
    }
    for (UCompassHeadingWidget* Heading : SpawnedHeadingWidgets)
    {
        Heading->RemoveFromParent();
    }
    // The removals above have put the shown widgets back into the pool, so this loop reaches them
    // as well.
    for (UCompassPinWidget* Pin : PinWidgetPool)
    {
        Pin->RemoveFromParent();
    }
    SpawnedHeadingWidgets.clear();
    PinStubs.clear();
    PinAreaIds.clear();
    PinWidgetPool.clear();
    AllPinWidgets.clear();
}

void UCompassWidget::BindEvents()
{
    // Repeated construction must not bind the sources a second time; UnbindEvents clears the flag
    // again.
    if (bBound)
    {
        return;
    }
    bBound = true;
    if (UMappinSystemInterface* Mappins = FindMappins())
    {
        // The sources are remembered as they are bound, so UnbindEvents can address the same
        // objects even if a fresh lookup would give something else by then.
        BoundMappins = Mappins;
        MappinHandles[0] = Mappins->OnMappinAddedToCompassMulticastDelegate.AddScopedUObject(this, &UCompassWidget::AddPin);
        MappinHandles[1] = Mappins->OnMappinRemovedFromCompassMulticastDelegate.AddScopedUObject(this, &UCompassWidget::RemovePin);
        MappinHandles[2] = Mappins->OnMappinPositionUpdatedMulticastDelegate.AddScopedUObject(this, &UCompassWidget::UpdatePinPosition);
        MappinHandles[3] = Mappins->OnMappinStateUpdatedMulticastDelegate.AddScopedUObject(this, &UCompassWidget::UpdatePinState);
        MappinHandles[4] = Mappins->OnEnteredMappinAreaMulticastDelegate.AddScopedUObject(this, &UCompassWidget::OnPinAreaEntered);
        MappinHandles[5] = Mappins->OnExitedMappinAreaMulticastDelegate.AddScopedUObject(this, &UCompassWidget::OnPinAreaLeft);
    }
    // The player's restricted areas: the event goes to every agent whose count of entered areas changes; the
    // compass keeps the player's. Subscribed for any recipient, so a player stub made later is heard too.
    if (auto* AI = GetWorld() ? GetWorld()->GetSubsystem<UOstraAISubsystem>() : nullptr)
    {
        BoundAI = AI;
        RestrictedAreaSubscription = AI->SubscribeToStubEvent(
            nullptr, TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged,
            FOstraAIEventDelegate::Create(this, FName("OnRestrictedAreaEvent"), &UCompassWidget::OnRestrictedAreaEvent));
    }
    if (UJournal* Journal = CompassJournal(GetWorld()))
    {
        BoundJournal = Journal;
        Journal->OnQuestTracked.AddUnique(TScriptDelegate<void(UQuest*, const FGuid&, bool)>::Create(this, FName("OnQuestTracked"), &UCompassWidget::OnQuestTracked));
    }
    if (ICombatHUDSignals* Combat = FindCombat())
    {
        BoundCombat = Cast<UObject>(Combat);
        Combat->GetCombatEndedEvent().AddUnique(TScriptDelegate<void()>::Create(this, FName("UpdateCompassMode"), &UCompassWidget::UpdateCompassMode));
        Combat->GetPreCombatEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*)>::Create(this, FName("PreCombatSignal"), &UCompassWidget::PreCombatSignal));
        Combat->GetPreCombatAggressionChangeEvent().AddUnique(
            TScriptDelegate<void(bool, UOstraAIStub*)>::Create(this, FName("PreCombatSignalAggressive"), &UCompassWidget::PreCombatSignalAggressive));
        Combat->GetPreCombatEndEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*)>::Create(this, FName("PreCombatEnded"), &UCompassWidget::PreCombatEnded));
        Combat->GetAttackerRegisteredEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*, UOstraAIStub*)>::Create(this, FName("OnAttackerRegistered"), &UCompassWidget::OnAttackerRegistered));
        Combat->GetAttackerUnregisteredEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*, UOstraAIStub*)>::Create(this, FName("OnAttackerUnregistered"), &UCompassWidget::OnAttackerUnregistered));
    }
    if (UOstraGameUserSettings* Settings = CompassUserSettings())
    {
        SettingHandle = Settings->OnSettingChangedNative.AddScopedUObject(this, &UCompassWidget::OnSettingChanged);
    }
}

void UCompassWidget::UnbindEvents()
{
    if (!bBound)
    {
        return;
    }
    bBound = false;
    // Resetting a scoped binding ends it. The script delegates further down have no such handle
    // and are removed by object.
    for (FScopedDelegateBinding& Binding : MappinHandles)
    {
        Binding.Reset();
    }
    if (auto* Journal = Cast<UJournal>(BoundJournal.Get()))
    {
        Journal->OnQuestTracked.RemoveAll(this);
    }
    if (auto* Combat = Cast<ICombatHUDSignals>(BoundCombat.Get()))
    {
        Combat->GetCombatEndedEvent().RemoveAll(this);
        Combat->GetPreCombatEvent().RemoveAll(this);
        Combat->GetPreCombatAggressionChangeEvent().RemoveAll(this);
        Combat->GetPreCombatEndEvent().RemoveAll(this);
        Combat->GetAttackerRegisteredEvent().RemoveAll(this);
        Combat->GetAttackerUnregisteredEvent().RemoveAll(this);
    }
    SettingHandle.Reset();
    if (auto* AI = Cast<UOstraAISubsystem>(BoundAI.Get()))
    {
        AI->UnsubscribeEventById(RestrictedAreaSubscription);
    }
    RestrictedAreaSubscription = 0;
    BoundMappins = nullptr;
    BoundJournal = nullptr;
    BoundCombat = nullptr;
    BoundAI = nullptr;
}

void UCompassWidget::OnRestrictedAreaEvent(UOstraAIStub* Recipient, FOstraAIEvent Event)
{
    // The recipient given with the call comes first; if it is null, the one stored in the event is
    // used.
    const UOstraAIStub* To = Recipient ? Recipient : Event.Recipient.Get();
    if (To && To->IsPlayer())
    {
        UpdateCompassMode();
    }
}

// --- pins ---

void UCompassWidget::AddPin(FMappinInstanceId InID, EMappinType InType, EMappinState InState, bool bInEnabled, const FVector& InPinLocation)
{
    AddPinOfKind(InID, InType, InState, InPinLocation, false);
}

void UCompassWidget::AddSpatialPin(FMappinInstanceId InID, EMappinType InType, EMappinState InState, bool bInEnabled, const FVector& InPinLocation)
{
    AddPinOfKind(InID, InType, InState, InPinLocation, true);
}

void UCompassWidget::AddPinOfKind(FMappinInstanceId InID, EMappinType InType, EMappinState InState, const FVector& InPinLocation, bool bSpatial)
{
    const UMappinSystemInterface* Mappins = FindMappins();
    if (!Mappins)
    {
        return;
    }
    const FMappinConfigRow* Row = Mappins->FindMappinConfig(Mappins->GetMappinInstanceType(InID));
    // A type that its configuration hides from the compass is refused unless the pin is tracked. A
    // type without a configuration row is accepted.
    if (!Mappins->IsTrackedMappin(InID) && Row && !Row->bVisibleInCompass)
    {
        return;
    }
    // A strip pin brings its screen marker along when markers are on. The test on bSpatial ends
    // this after one step, since the marker's own call cannot ask for another.
    const bool bSpatialWanted = !bSpatial && (IsTrackedObjectiveDisplayOn() || bSpatialMappinsEnabled) && AcceptsSpatialPin(*Mappins, InID);
    const int64 Key = int64(InID.Value);
    // Strip pin and marker share one entry under the same id: the first to arrive creates it and
    // the second adds its flag.
    FCompassPinStub& Pin = PinStubs[Key];
    Pin.Set(bSpatial ? FCompassPinStub::SpatialEnabled : FCompassPinStub::CompassEnabled, true);
    Pin.Stub.Type = InType;
    Pin.Stub.State = InState;
    Pin.Stub.Position = InPinLocation;
    Pin.Stub.ID = Key;
    // A pin whose area the player is standing in starts hidden. For the others this is a first
    // guess that the next tick refines by distance or projection.
    Pin.Set(bSpatial ? FCompassPinStub::SpatialVisible : FCompassPinStub::CompassVisible, !PinAreaIds.contains(Key));
    if (bSpatialWanted)
    {
        AddSpatialPin(InID, InType, InState, true, InPinLocation);
    }
}

bool UCompassWidget::AcceptsSpatialPin(const UMappinSystemInterface& Mappins, FMappinInstanceId Id) const
{
    // Markers are meant for quest pins and tracked pins, and a pin that already has one is turned
    // down.
    if (!IsCompassQuestType(Mappins.GetMappinInstanceType(Id)) && !Mappins.IsTrackedMappin(Id))
    {
        return false;
    }
    const auto Found = PinStubs.find(int64(Id.Value));
    return Found == PinStubs.end() || !Found->second.Has(FCompassPinStub::SpatialEnabled);
}

void UCompassWidget::RemoveSpatialPin(FMappinInstanceId Id)
{
    const auto Found = PinStubs.find(int64(Id.Value));
    if (Found == PinStubs.end())
    {
        return;
    }
    FCompassPinStub& Pin = Found->second;
    // The widget goes back before the entry can be erased; otherwise it would stay on the canvas
    // and be lost to the pool.
    ReleasePin(Pin, true);
    Pin.Set(FCompassPinStub::SpatialEnabled | FCompassPinStub::SpatialVisible, false);
    // The entry lives as long as the strip still needs it.
    if (!Pin.Has(FCompassPinStub::CompassEnabled))
    {
        PinStubs.erase(Found);
    }
}

void UCompassWidget::RemovePin(FMappinInstanceId Id)
{
    // Comes first and runs even for a pin without an entry, so no id of a removed pin stays in
    // PinAreaIds and holds the mode at PinArea.
    OnPinAreaLeft(Id);
    const auto Found = PinStubs.find(int64(Id.Value));
    if (Found == PinStubs.end() || !Found->second.Has(FCompassPinStub::CompassEnabled))
    {
        return;
    }
    ReleasePin(Found->second, false);
    RemoveSpatialPin(Id);
    // RemoveSpatialPin can erase entries, so the iterator found above is not used after that call.
    const auto Again = PinStubs.find(int64(Id.Value));
    if (Again == PinStubs.end())
    {
        return;
    }
    Again->second.Set(FCompassPinStub::CompassEnabled | FCompassPinStub::CompassVisible, false);
    if (!Again->second.Has(FCompassPinStub::SpatialEnabled))
    {
        PinStubs.erase(Again);
    }
}

void UCompassWidget::UpdatePinPosition(FMappinInstanceId Id, const FVector& Position)
{
    const auto Found = PinStubs.find(int64(Id.Value));
    if (Found != PinStubs.end())
    {
        // Holds until the next tick, which reads the display location from the mappin system
        // again.
        Found->second.Stub.Position = Position;
    }
}

void UCompassWidget::UpdatePinState(FMappinInstanceId Id, EMappinType InType, EMappinState InState)
{
    const auto Found = PinStubs.find(int64(Id.Value));
    if (Found == PinStubs.end())
    {
        return;
    }
    FCompassPinStub& Pin = Found->second;
    Pin.Stub.Type = InType;
    Pin.Stub.State = InState;
    for (const auto& Widget : {Pin.Stub.CompassWidget, Pin.Stub.SpatialWidget})
    {
        if (auto* PinWidget = Cast<UCompassPinWidget>(Widget.Get()))
        {
            // Setting the same id again makes the widget redo its mappin setup and its tracked
            // state.
            PinWidget->SetMappinId(Id, this);
        }
    }
}

void UCompassWidget::OnPinAreaEntered(FMappinInstanceId Id)
{
    const int64 Key = int64(Id.Value);
    // Entered before the mode update, because the mode is read from this set.
    PinAreaIds.insert(Key);
    UpdateCompassMode();
    const auto Found = PinStubs.find(Key);
    if (Found != PinStubs.end())
    {
        FCompassPinStub& Pin = Found->second;
        // Just the flags change here; the next tick returns the widgets to the pool.
        Pin.Set(FCompassPinStub::CompassVisible, false);
        Pin.Set(FCompassPinStub::SpatialVisible, false);
    }
}

void UCompassWidget::OnPinAreaLeft(FMappinInstanceId Id)
{
    const int64 Key = int64(Id.Value);
    // An id that was not inside an area ends here, which lets RemovePin call this for a pin
    // without checking first.
    if (PinAreaIds.erase(Key) == 0)
    {
        return;
    }
    UpdateCompassMode();
    const auto Found = PinStubs.find(Key);
    if (Found != PinStubs.end())
    {
        FCompassPinStub& Pin = Found->second;
        // What is enabled becomes visible again for now; the next tick applies distance, tracking
        // and projection.
        Pin.Set(FCompassPinStub::CompassVisible, Pin.Has(FCompassPinStub::CompassEnabled));
        Pin.Set(FCompassPinStub::SpatialVisible, Pin.Has(FCompassPinStub::SpatialEnabled));
    }
}

// --- world markers ---

void UCompassWidget::EnableSpatialMappins()
{
    const UMappinSystemInterface* Mappins = FindMappins();
    if (!Mappins)
    {
        return;
    }
    // The list is brought up to date at once instead of waiting for the next tick.
    Mappins->GetTrackedQuestMapPins(SpatialCandidateIds);
    Mappins->ForEachMappin([&](FMappinInstanceId Id, const FVector&, const FRotator&) {
        // Pins that already have a marker are turned down, so enabling twice adds nothing.
        if (AcceptsSpatialPin(*Mappins, Id))
        {
            AddSpatialPin(Id, Mappins->GetMappinInstanceType(Id), Mappins->GetMappinInstanceState(Id), true, Mappins->GetMappinInstanceDisplayLocation(Id));
        }
    });
}

void UCompassWidget::DisableSpatialMappins()
{
    // The user setting has priority: while it is on, the markers stay.
    if (IsTrackedObjectiveDisplayOn())
    {
        return;
    }
    bSpatialMappinsEnabled = false;
    // Collected first, since RemoveSpatialPin may erase the entry from the map being walked.
    std::vector<int64> Marked;
    for (const auto& [Id, Pin] : PinStubs)
    {
        if (Pin.Has(FCompassPinStub::SpatialEnabled))
        {
            Marked.push_back(Id);
        }
    }
    for (const int64 Id : Marked)
    {
        RemoveSpatialPin(FMappinInstanceId{uint64(Id)});
    }
}

void UCompassWidget::OnSettingChanged(EOstraSetting InSetting, float InVal, EOstraSettingChangeMode InSettingChangeMode)
{
    if (InSetting != EOstraSetting::Game_Interface_TrackedObjectiveDisplay)
    {
        return;
    }
    if (InVal > 0.0f)
    {
        // The flag also gives markers to suitable pins that are added later, through AddPinOfKind.
        bSpatialMappinsEnabled = true;
        EnableSpatialMappins();
    }
    else
    {
        DisableSpatialMappins();
    }
}

void UCompassWidget::OnQuestTracked(UQuest* Quest, const FGuid& Objective, bool bSilent)
{
    for (auto& [Id, Pin] : PinStubs)
    {
        // Type and state are passed back unchanged; the call is made for its side effect of
        // refreshing the shown widgets. It neither adds nor erases entries, so the loop may make
        // it.
        UpdatePinState(FMappinInstanceId{uint64(Id)}, Pin.Stub.Type, Pin.Stub.State);
    }
}

bool UCompassWidget::IsInTrackedQuestPins(FMappinInstanceId Id) const
{
    return std::find(SpatialCandidateIds.begin(), SpatialCandidateIds.end(), Id) != SpatialCandidateIds.end();
}

// --- combat and modes ---

void UCompassWidget::PreCombatSignal(UOstraAIStub* Guard)
{
    PreCombatGuards.push_back(Guard);
    UpdateCompassMode();
}

void UCompassWidget::PreCombatSignalAggressive(bool bState, UOstraAIStub* Guard)
{
    if (bState)
    {
        PreCombatAggresiveGuards.push_back(Guard);
    }
    else
    {
        EraseCompassGuard(PreCombatAggresiveGuards, Guard);
    }
    UpdateCompassMode();
}

void UCompassWidget::PreCombatEnded(UOstraAIStub* Guard)
{
    bool bRemoved = false;
    EraseCompassGuard(PreCombatGuards, Guard, &bRemoved);
    // The aggressive entry goes together with the ordinary one; a guard that was not in the first
    // list leaves the second untouched.
    if (bRemoved)
    {
        EraseCompassGuard(PreCombatAggresiveGuards, Guard);
    }
    UpdateCompassMode();
}

void UCompassWidget::OnAttackerRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    // A registered attacker ends the phase before combat, so both guard lists start empty the next
    // time.
    PreCombatGuards.clear();
    PreCombatAggresiveGuards.clear();
    UpdateCompassMode();
}

void UCompassWidget::OnAttackerUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    // An attacker that lets go of someone other than the player leaves the lists as they are.
    if (Defender && Defender->IsPlayer())
    {
        EraseCompassGuard(PreCombatGuards, Attacker);
        EraseCompassGuard(PreCombatAggresiveGuards, Attacker);
    }
    UpdateCompassMode();
}

ECompassMode UCompassWidget::GetCurrentCompassMode() const
{
    const ICombatHUDSignals* Combat = FindCombat();
    // The modes have a fixed priority: combat comes before restricted areas, and those come before
    // pin areas.
    if (Combat && Combat->IsCombatOn())
    {
        return ECompassMode::Combat;
    }
    const UWorld* World = GetWorld();
    const auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
    const UOstraAIBoard* Board = PlayerStub ? PlayerStub->GetAIBoard() : nullptr;
    const bool bInRestrictedArea =
        Board && std::any_of(Board->EnteredGuardAreas.begin(), Board->EnteredGuardAreas.end(), [](const TWeakObjectPtr<UObject>& Area) { return Area.IsValid(); });
    if (bInRestrictedArea)
    {
        // The guard lists matter just inside a restricted area. One guard in both lists gives the
        // aggressive mode, a guard in the first list alone gives the plain one, and with no guards
        // it is RestrictedArea.
        if (!PreCombatGuards.empty() && !PreCombatAggresiveGuards.empty())
        {
            return ECompassMode::RestrictedAreaPreCombatAggressive;
        }
        return PreCombatGuards.empty() ? ECompassMode::RestrictedArea : ECompassMode::RestrictedAreaPreCombat;
    }
    return PinAreaIds.empty() ? ECompassMode::Default : ECompassMode::PinArea;
}

void UCompassWidget::UpdateCompassMode()
{
    const ECompassMode Mode = GetCurrentCompassMode();
    // Sent on each update even when the mode is the same as before, so listeners have to cope with
    // repeats.
    OnCompassModeChanged.Broadcast(Mode);
    BP_OnCompassModeUpdated(Mode);
}

// --- the frame ---

void UCompassWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    const APlayerController* Player = GetOwningPlayer();
    if (Player && Player->PlayerCameraManager)
    {
        // Without a camera manager the last known location stays in use.
        ViewLocation = Player->PlayerCameraManager->GetCameraLocation();
    }
    const float Yaw = GetPlayerYaw();
    if (const UMappinSystemInterface* Mappins = FindMappins())
    {
        // The order matters: visibility needs this tick's objectives and tracked pins, and it
        // takes the widgets that UpdatePinPositions then places in the same frame.
        RefreshTrackedObjectives(*Mappins);
        UpdatePinVisibility(*Mappins);
        UpdateHeadingWidgets(Yaw);
        UpdatePinPositions(*Mappins, Yaw);
    }
    else
    {
        // The headings depend on the view direction alone, so they keep turning without a mappin
        // system.
        UpdateHeadingWidgets(Yaw);
    }
    Super::NativeTick(MyGeometry, InDeltaTime);
}

void UCompassWidget::RefreshTrackedObjectives(const UMappinSystemInterface& Mappins)
{
    TrackedObjectiveGuids.clear();
    const UJournal* Journal = CompassJournal(GetWorld());
    const UQuest* Quest = Journal ? Journal->GetTrackedQuest() : nullptr;
    // A quest that has succeeded or failed contributes no objectives, so its pins lose the
    // exemption from the range limit.
    if (Quest && Quest->State != EQuestState::EQS_Success && Quest->State != EQuestState::EQS_Failure)
    {
        for (const FObjective& Objective : Quest->Objectives)
        {
            if (Objective.State == EObjectiveState::EOS_Active)
            {
                TrackedObjectiveGuids.insert(Objective.Id);
            }
        }
    }
    Mappins.GetTrackedQuestMapPins(SpatialCandidateIds);
}

bool UCompassWidget::IsPinForced(const UMappinSystemInterface& Mappins, FMappinInstanceId Id, EMappinType Type) const
{
    // A forced pin stays on the strip beyond its range. That holds for tracked pins and for quest
    // pins whose objective is active in the tracked quest.
    if (Mappins.IsTrackedMappin(Id))
    {
        return true;
    }
    if (!IsCompassQuestType(Type))
    {
        return false;
    }
    const auto Instance = Mappins.FindMappinInstance(Id);
    return Instance && Instance->GetKind() == EMappinInstanceKind::Quest &&
           TrackedObjectiveGuids.contains(static_cast<const FQuestMappinInstance&>(*Instance).GetObjectiveGuid());
}

void UCompassWidget::UpdatePinVisibility(const UMappinSystemInterface& Mappins)
{
    const bool bAstral = CompassFactExists(GetWorld(), TAG_Fact_IsInAstral);
    const ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
    const auto* Manager = LocalPlayer ? LocalPlayer->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    // Without a manager the gameplay widgets count as shown.
    const bool bGameplayWidgets = !Manager || Manager->ShouldShowGameplayWidgets();
    const APlayerController* Player = GetOwningPlayer();
    for (auto& [Key, Pin] : PinStubs)
    {
        const FMappinInstanceId Id{uint64(Key)};
        Pin.Stub.Position = Mappins.GetMappinInstanceDisplayLocation(Id);
        const bool bInArea = PinAreaIds.contains(Key);
        if (!IsCompassVectorFinite(Pin.Stub.Position) || !IsCompassVectorFinite(ViewLocation))
        {
            // Logged just when the pin was visible. The flags are cleared right after, so the
            // warning does not repeat on each tick while the place stays bad.
            if (Pin.Has(FCompassPinStub::CompassVisible) || Pin.Has(FCompassPinStub::SpatialVisible))
            {
                QS_LOG(LogCompass, Warning, "UCompassWidget::UpdatePinVisibility: pin %llu or the view is at no finite place; left off the strip",
                       static_cast<unsigned long long>(Key));
            }
            Pin.Set(FCompassPinStub::CompassVisible | FCompassPinStub::SpatialVisible, false);
        }
        else
        {
            const double Distance = PlanarDistanceTo(Pin.Stub.Position);
            if (Pin.Has(FCompassPinStub::CompassEnabled))
            {
                const bool bForced = IsPinForced(Mappins, Id, Pin.Stub.Type);
                const double Range = Mappins.GetMappinCompassVisibilityMaxDistance(Id);
                const bool bInRange = Distance <= Range && (Pin.Stub.Type != EMappinType::User || !bAstral);
                // With a range of 20000, a pin 25000 away drops off while a forced one stays.
                // While the astral fact exists forcing has no effect, so range decides, and pins
                // of the User type are hidden even when near.
                Pin.Set(FCompassPinStub::CompassVisible, !bInArea && ((bForced && !bAstral) || bInRange));
            }
            if (Pin.Has(FCompassPinStub::SpatialEnabled))
            {
                FVector2D Screen;
                // The marker floats above the pin by SpatialMarkerHeight.
                const bool bProjected = Player && Player->ProjectWorldLocationToScreen(Pin.Stub.Position + FVector(0.0, 0.0, SpatialMarkerHeight), Screen);
                if (bProjected)
                {
                    // A failed projection keeps the last screen position, but the marker is hidden
                    // below in that case.
                    Pin.ScreenPosition = Screen;
                }
                Pin.Set(FCompassPinStub::SpatialVisible, !bInArea && bGameplayWidgets && IsInTrackedQuestPins(Id) && bProjected);
            }
        }
        // Brings the widgets in line with the flags, first for the strip and then for the marker.
        // A widget is taken when a pin becomes visible and returned when it stops being so; in
        // between it is left alone.
        for (const bool bSpatial : {false, true})
        {
            const uint8 Enabled = bSpatial ? FCompassPinStub::SpatialEnabled : FCompassPinStub::CompassEnabled;
            const uint8 Visible = bSpatial ? FCompassPinStub::SpatialVisible : FCompassPinStub::CompassVisible;
            const bool bWanted = Pin.Has(Enabled) && Pin.Has(Visible);
            // The reference is weak, so a widget that was destroyed elsewhere counts as not shown
            // and is replaced.
            const bool bShown = (bSpatial ? Pin.Stub.SpatialWidget : Pin.Stub.CompassWidget).IsValid();
            if (bWanted && !bShown)
            {
                AcquirePin(Pin, bSpatial);
            }
            else if (!bWanted && bShown)
            {
                ReleasePin(Pin, bSpatial);
            }
        }
    }
}

void UCompassWidget::UpdateHeadingWidgets(float Yaw)
{
    const size_t Count = SpawnedHeadingWidgets.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // With four headings and a yaw of 0.5 they sit at 0.5, 0.75, 0 and 0.25, so the first
        // label stands for +X. The low order keeps them behind the pins.
        SpawnedHeadingWidgets[Index]->SetCompassPosition(std::fmod(double(Yaw) + double(Index) / double(Count), 1.0), -10000);
    }
}

void UCompassWidget::UpdatePinPositions(const UMappinSystemInterface& Mappins, float Yaw)
{
    for (auto& [Key, Pin] : PinStubs)
    {
        const FMappinInstanceId Id{uint64(Key)};
        const double Distance = PlanarDistanceTo(Pin.Stub.Position);
        if (auto* Widget = Cast<UCompassPinWidget>(Pin.Stub.CompassWidget.Get()))
        {
            double Position = ComputePinPosition(ViewLocation, Pin.Stub.Position, Yaw);
            const bool bTracked = Mappins.IsTrackedMappin(Id);
            const FMappinConfigRow* Row = Mappins.FindMappinConfig(Mappins.GetMappinInstanceType(Id));
            if (bTracked || (Row && Row->bClampPositionInCompass))
            {
                // Keeps the pin on the strip even when it lies behind the player: with limits of
                // 0.1 and 0.9, a position of 0.02 becomes 0.1.
                Position = std::clamp(Position, ClampMin, ClampMax);
            }
            const auto Instance = Mappins.FindMappinInstance(Id);
            // Distance sets the order from 0 to 1000: 15000 units give 500, and 30000 or more give
            // 1000. The fixed values below lift tracked pins above these and quest pins above
            // both.
            int32 ZOrder = int32(std::clamp(Distance / 30000.0, 0.0, 1.0) * 1000.0);
            if (Instance && Instance->GetKind() == EMappinInstanceKind::Quest)
            {
                ZOrder = 100000;
            }
            else if (bTracked)
            {
                ZOrder = 50000;
            }
            Widget->UpdatePin(float(Distance));
            // Compared with the cached state first, so the distance box is touched just when
            // tracking has changed.
            if (Widget->IsMappinTracked(Mappins) != Widget->IsTrackedCached())
            {
                Widget->RefreshTracked();
            }
            Widget->SetCompassPosition(Position, ZOrder);
        }
        if (auto* Widget = Cast<UCompassPinWidget>(Pin.Stub.SpatialWidget.Get()))
        {
            FVector2D Local = Pin.ScreenPosition;
            if (SpatialPinContainer && SpatialPinContainer->HasCachedGeometry())
            {
                // The projected point is measured from the screen's origin and the slot from the
                // container's, so the container's own position is taken off. Before its first
                // layout there is no geometry, and the point is used as it is.
                Local = Local - SpatialPinContainer->GetCachedGeometry().GetAbsolutePosition();
            }
            if (auto* MarkerSlot = Cast<UCanvasPanelSlot>(Widget->Slot))
            {
                MarkerSlot->SetPosition(Local);
            }
            Widget->UpdatePin(float(Distance));
        }
    }
}

// --- the pool ---

void UCompassWidget::GrowPool()
{
    // Without a widget class the pool stays empty, and AcquirePin then returns null.
    if (!MapPinWidgetClass)
    {
        return;
    }
    // The pool grows in steps, so a burst of new pins does not reallocate the lists for each one.
    PinWidgetPool.reserve(PinWidgetPool.size() + PinPoolStep);
    AllPinWidgets.reserve(AllPinWidgets.size() + PinPoolStep);
    for (int32 Index = 0; Index < PinPoolStep; ++Index)
    {
        if (auto* Pin = CreateWidget<UCompassPinWidget>(GetOwningPlayer(), MapPinWidgetClass.Get()))
        {
            PinWidgetPool.push_back(Pin);
            // This list keeps each created pin widget, while PinWidgetPool holds just those that
            // are free.
            AllPinWidgets.push_back(Pin);
            ++CreatedPinCount;
        }
    }
}

UCompassPinWidget* UCompassWidget::AcquirePin(FCompassPinStub& Pin, bool bSpatial)
{
    UCanvasPanel* Canvas = bSpatial ? SpatialPinContainer : PinContainer;
    if (!Canvas)
    {
        return nullptr;
    }
    if (PinWidgetPool.empty())
    {
        GrowPool();
        // Tested again because growing the pool can fail to produce a widget. The pin then stays
        // without one, and the next tick tries again.
        if (PinWidgetPool.empty())
        {
            return nullptr;
        }
    }
    UCompassPinWidget* Widget = PinWidgetPool.back();
    PinWidgetPool.pop_back();
    // The id is set before the widget is shown, since a pooled widget still carries its last pin.
    Widget->SetMappinId(FMappinInstanceId{uint64(Pin.Stub.ID)}, this);
    (bSpatial ? Pin.Stub.SpatialWidget : Pin.Stub.CompassWidget) = Widget;
    // A marker gets its position and a strip pin its anchors later in the same tick, from
    // UpdatePinPositions.
    if (UCanvasPanelSlot* PinSlot = Canvas->AddChildToCanvas(Widget))
    {
        PinSlot->SetAlignment(FVector2D(0.5, 0.5));
        PinSlot->SetSize(FVector2D(0.0, 0.0));
    }
    // Gives text, scale and opacity for the new pin at once, in place of the values left by the
    // last one.
    Widget->UpdatePin(float(PlanarDistanceTo(Pin.Stub.Position)));
    return Widget;
}

void UCompassWidget::ReleasePin(FCompassPinStub& Pin, bool bSpatial)
{
    TWeakObjectPtr<UObject>& Reference = bSpatial ? Pin.Stub.SpatialWidget : Pin.Stub.CompassWidget;
    auto* Widget = Cast<UCompassPinWidget>(Reference.Get());
    // Cleared whether or not the widget still exists, so a second release finds nothing and cannot
    // put the same widget into the pool twice.
    Reference = nullptr;
    if (Widget)
    {
        Widget->RemoveFromParent();
        PinWidgetPool.push_back(Widget);
    }
}
