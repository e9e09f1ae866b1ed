/*
 * Sets up a play session and answers questions about it for other systems. InitGame reads the
 * start options, which can force a quest sketch and cover the screen with a widget until
 * OnForceFadeOut is broadcast. Later steps choose the pawn and HUD and move the player to the
 * position of a loaded save. BeginPlay subscribes to combat events, which block notifications
 * during a fight, and EndPlay lets go of them. The class also keeps the registry of fast travel
 * markers, and its queries return fixed defaults when the system behind them is missing.
 */
#include "GameFramework/QuillstoneGameModeBase.h"
#include "Cinematic/CinematicDialogueEvents.h"
#include "FactsDB.h"
#include "FastTravel/FastTravelMarker.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Settings/CombatConfig.h"
#include "Settings/QuillstoneSettings.h"
#include "Settings/VantrelCombatSettings.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Widgets/ForcedFadeWidgetInterface.h"
#include "World/QuillstoneWorldSettings.h"
#include "VantrelWorldTags.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/UserWidget.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AQuillstoneGameModeBase, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<ICinematicDefaultPawnProvider>();
    C.template Interface<IInventorySystemGamemodeInterface>();
    QS_PROPERTY(C, DefaultPlayerCharacterClass);
    QS_PROPERTY(C, DefaultHUDClass);
})

namespace
{
// Push and pop must use the same name, as it identifies this blocker among others.
const FName CombatNotificationBlocker("CombatNotificationBlocker");
// BeginPlay adds the delegate under this name and EndPlay removes it by the same name.
const FName FadeOutForcedFadeWidgetName("FadeOutForcedFadeWidget");
// Widgets with a higher order are drawn on top, so the large value keeps the fade above widgets
// with lower orders.
constexpr int32 ForcedFadeZOrder = 1000000;
} // namespace

void AQuillstoneGameModeBase::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
    AGameModeBase::InitGame(MapName, Options, ErrorMessage);
    const bool bForceMainQuest = UGameplayStatics::HasOption(Options, "forcemainquest");
    const bool bForceChickenTest = UGameplayStatics::HasOption(Options, "forcechickentest");
    const UQuillstoneSettings* Settings = GetDefault<UQuillstoneSettings>();
    // Without either option the world keeps its own quest class and no fade widget is made.
    if (!bForceMainQuest && !bForceChickenTest)
    {
        return;
    }
    UWorld* World = GetWorld();
    if (auto* WorldSettings = World ? Cast<AQuillstoneWorldSettings>(World->GetWorldSettings()) : nullptr)
    {
        // If both options are given, the main quest wins.
        const TSoftClassPtr<UQuestSketch>& Sketch = bForceMainQuest ? Settings->DefaultMainQuestSketch : Settings->ChickenTestSketch;
        // An unset sketch leaves the world's OverrideQuestClass as it was.
        if (!Sketch.IsNull())
        {
            WorldSettings->OverrideQuestClass = Sketch.Get();
        }
    }
    if (bForceMainQuest)
    {
        UClass* FadeClass = Settings->ForcedFadeWidget.Get();
        UGameInstance* GameInstance = GetGameInstance();
        if (FadeClass && GameInstance)
        {
            UUserWidget* Widget = CreateWidget<UUserWidget>(GameInstance, FadeClass);
            // Remembered so that FadeOutForcedFadeWidget can reach it when the fade is to end.
            ForcedFadeWidget = Widget;
            if (Widget)
            {
                Widget->AddToViewport(ForcedFadeZOrder);
            }
        }
    }
}

void AQuillstoneGameModeBase::InitializeHUDForPlayer(APlayerController* NewPlayer)
{
    if (!NewPlayer)
    {
        return;
    }
    // The base class chooses the HUD unless a class is configured here.
    if (DefaultHUDClass.IsNull())
    {
        AGameModeBase::InitializeHUDForPlayer(NewPlayer);
        return;
    }
    NewPlayer->ClientSetHUD(DefaultHUDClass.Get());
}

UClass* AQuillstoneGameModeBase::GetDefaultPawnClassForController(AController* InController) const
{
    // Only player controllers get the configured character; for other controllers the base class
    // decides.
    if (Cast<APlayerController>(InController))
    {
        return DefaultPlayerCharacterClass.Get();
    }
    return AGameModeBase::GetDefaultPawnClassForController(InController);
}

bool AQuillstoneGameModeBase::UpdatePlayerStartSpot(AController* Player, const FString& Portal, FString& OutErrorMessage)
{
    // The base class runs first, so its choice of start and its result stand when there is no
    // loaded position to use.
    const bool bEngineResult = AGameModeBase::UpdatePlayerStartSpot(Player, Portal, OutErrorMessage);
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    FVector Location;
    FRotator Rotation;
    if (!Player || !SaveSystem || !SaveSystem->GetLoadedPlayerTransform(Location, Rotation))
    {
        return bEngineResult;
    }
    Player->SetInitialLocationAndRotation(Location, Rotation);
    UWorld* World = GetWorld();
    // A player start is spawned at the saved position so that StartSpot agrees with the location
    // just set. If the spawn fails, StartSpot keeps what the base class chose.
    AActor* Start = World ? World->SpawnActor<APlayerStart>(nullptr, FTransform(Rotation, Location)) : nullptr;
    if (Start)
    {
        Player->StartSpot = Start;
    }
    // A loaded position counts as success even where the base class found no start spot.
    return true;
}

bool AQuillstoneGameModeBase::SetPause(APlayerController* PC, TDelegate<bool()> CanUnpauseDelegate)
{
    // Listeners hear of the change before the base class acts on it, so they must not assume that
    // the game is already paused. ClearPause keeps the same order.
    OnPauseStateChanging.Broadcast(true);
    return AGameModeBase::SetPause(PC, std::move(CanUnpauseDelegate));
}

bool AQuillstoneGameModeBase::ClearPause()
{
    OnPauseStateChanging.Broadcast(false);
    return AGameModeBase::ClearPause();
}

void AQuillstoneGameModeBase::BeginPlay()
{
    AGameModeBase::BeginPlay();
    OnForceFadeOut.AddUnique(
        TScriptDelegate<void()>::Create(this, FadeOutForcedFadeWidgetName, &AQuillstoneGameModeBase::FadeOutForcedFadeWidget));
    UWorld* World = GetWorld();
    if (auto* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        // The returned handles are kept because they hold the subscriptions; EndPlay gives those
        // up by resetting them, without a call to the combat subsystem.
        CombatStartedHandle = Combat->CombatStartedEvent.AddScopedUObject(this, &AQuillstoneGameModeBase::HandleCombatStarted);
        CombatEndedHandle = Combat->CombatEndedEvent.AddScopedUObject(this, &AQuillstoneGameModeBase::HandleCombatEnded);
    }
}

void AQuillstoneGameModeBase::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    CombatStartedHandle.Reset();
    CombatEndedHandle.Reset();
    AGameModeBase::EndPlay(Reason);
    OnForceFadeOut.Remove(this, FadeOutForcedFadeWidgetName);
}

void AQuillstoneGameModeBase::HandleCombatStarted()
{
    UWorld* World = GetWorld();
    auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr;
    // The flag pairs one push with one pop. Two combat starts in a row push a single blocker, and
    // if the notification subsystem is missing the flag stays false, so the end of combat pops
    // nothing.
    if (Notifications && !bNotificationsBlockedByCombat)
    {
        bNotificationsBlockedByCombat = true;
        Notifications->PushNotificationBlocker(CombatNotificationBlocker);
    }
}

void AQuillstoneGameModeBase::HandleCombatEnded()
{
    UWorld* World = GetWorld();
    auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr;
    // An end without a recorded start is ignored, which keeps the pushes and pops balanced.
    if (Notifications && bNotificationsBlockedByCombat)
    {
        bNotificationsBlockedByCombat = false;
        Notifications->PopNotificationBlocker(CombatNotificationBlocker);
    }
}

void AQuillstoneGameModeBase::FadeOutForcedFadeWidget()
{
    UUserWidget* Widget = ForcedFadeWidget.Get();
    if (!Widget)
    {
        return;
    }
    if (auto* Fade = Cast<IForcedFadeWidgetInterface>(Widget))
    {
        Fade->FadeOut();
    }
    // Forgetting the widget makes a second broadcast of OnForceFadeOut do nothing.
    ForcedFadeWidget.Reset();
}

void AQuillstoneGameModeBase::RegisterFastTravelMarker(const FString& Identifier, AFastTravelMarker* Marker)
{
    // Keys are stored trimmed and compared without regard to case, so \" Harbor \" and \"harbor\"
    // share one entry. An identifier of blanks alone is dropped.
    const FString Key = QS::Trim(Identifier);
    if (Key.empty() || !Marker)
    {
        return;
    }
    const auto Found = std::find_if(FastTravelMarkers.begin(), FastTravelMarkers.end(), [&](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, Key); });
    // The first live marker keeps its key: a second one registered under the same identifier is
    // ignored while the first still exists.
    if (Found == FastTravelMarkers.end())
    {
        FastTravelMarkers.emplace_back(Key, Marker);
    }
    else if (!Found->second.IsValid())
    {
        // The marker of a level that streamed out is gone: the one that streams in again takes its place.
        *Found = {Key, Marker};
    }
}

AFastTravelMarker* AQuillstoneGameModeBase::GetFastTravelMarker(const FString& Identifier) const
{
    for (const auto& [Key, Marker] : FastTravelMarkers)
    {
        if (QS::EqualsIgnoreCase(Key, Identifier))
        {
            // Can be null even for a known key, when the marker's level has streamed out and no
            // new marker has registered yet.
            return Marker.Get();
        }
    }
    return nullptr;
}

std::vector<AFastTravelMarker*> AQuillstoneGameModeBase::GetAllFastTravelMarkers() const
{
    std::vector<AFastTravelMarker*> Markers;
    for (const auto& Entry : FastTravelMarkers)
    {
        // Entries outlive their markers, so the ones whose marker is gone are left out of the
        // result.
        if (AFastTravelMarker* Marker = Entry.second.Get())
        {
            Markers.push_back(Marker);
        }
    }
    return Markers;
}

float AQuillstoneGameModeBase::GetPlayerWeaponAttackSpeed(EItemWeaponSubtype WeaponSubtype) const
{
    const UCombatConfig* Config = GetDefault<UVantrelCombatSettings>()->Config.Get();
    if (!Config)
    {
        return 1.0f;
    }
    auto It = Config->PlayerWeaponAttackSpeeds.find(WeaponSubtype);
    // A subtype with no entry attacks at normal speed, the same 1.0 that a missing config gives.
    return It == Config->PlayerWeaponAttackSpeeds.end() ? 1.0f : It->second;
}

int32 AQuillstoneGameModeBase::GetPlayerLevelCap() const
{
    UGameInstance* GameInstance = GetGameInstance();
    auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // The cap is 50 when the development subsystem cannot be found, and GetPlayerLevel falls back
    // to 1 in the same case.
    return Development ? int32(Development->PlayerLevelCap) : 50;
}

int32 AQuillstoneGameModeBase::GetPlayerLevel() const
{
    UGameInstance* GameInstance = GetGameInstance();
    auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    return Development ? Development->GetCurrentLevel() : 1;
}

bool AQuillstoneGameModeBase::IsLootingEnabled() const
{
    UGameInstance* GameInstance = GetGameInstance();
    auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Looting is off only if the fact exists and is not zero. A missing fact, a fact of 0 or a
    // missing quest system leaves it on; a fact of 1 turns it off.
    return !(Facts && Facts->FactDoesExist(TAG_Gamestate_Inventory_LootingDisabled) && Facts->FactGetInt(TAG_Gamestate_Inventory_LootingDisabled) != 0);
}
