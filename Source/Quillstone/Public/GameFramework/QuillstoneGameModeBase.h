#pragma once
// The game mode of every game map: the pawn and HUD classes from soft references (resolved among loaded
// classes, never loaded here), the player placed at the transform of the save being loaded, two map options
// that force a test start ("forcemainquest", "forcechickentest"), the registry of fast-travel markers, a
// pause notification, a sprint hint, notifications held back while the player fights, and the full-screen
// fade of a forced start lifted once the first cinematic dialogue plays.
#include "Cinematic/CinematicDefaultPawnProvider.h"
#include "InventorySystemGamemodeInterface.h"
#include "Core/Delegate.h"
#include "Framework/GameModeBase.h"
#include "Framework/HUD.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

class AFastTravelMarker;
class UUserWidget;

class AQuillstoneGameModeBase : public AGameModeBase, public ICinematicDefaultPawnProvider, public IInventorySystemGamemodeInterface
{
    QS_CLASS(AQuillstoneGameModeBase, AGameModeBase)
public:
    // Raised by the sprint ability when the player tries to sprint while over-encumbered.
    TMulticastDelegate<void()> TriedSprintWhileOverEncumberedDelegate;
    // The pawn class of player controllers and the HUD class of players (set in the map's game-mode asset).
    TSoftClassPtr<APawn> DefaultPlayerCharacterClass;
    TSoftClassPtr<AHUD> DefaultHUDClass;
    // Raised before the engine changes the pause state.
    TMulticastDelegate<void(bool bPaused)> OnPauseStateChanging;

    // --- engine overrides ---
    void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
    void InitializeHUDForPlayer(APlayerController* NewPlayer) override;
    UClass* GetDefaultPawnClassForController(AController* InController) const override;
    bool UpdatePlayerStartSpot(AController* Player, const FString& Portal, FString& OutErrorMessage) override;
    bool SetPause(APlayerController* PC, TDelegate<bool()> CanUnpauseDelegate = TDelegate<bool()>()) override;
    bool ClearPause() override;

    // --- script-callable ---
    // Fades the forced start's full-screen widget out and forgets it; nothing without one.
    void FadeOutForcedFadeWidget();
    // Keeps the first marker of each name: the identifier without surrounding blanks, compared without
    // regard to case; an empty name is ignored.
    void RegisterFastTravelMarker(const FString& Identifier, AFastTravelMarker* Marker);
    // The marker of the identifier as given (case ignored), or null (also when the marker is gone).
    AFastTravelMarker* GetFastTravelMarker(const FString& Identifier) const;
    // Every registered marker still alive, in registration order.
    std::vector<AFastTravelMarker*> GetAllFastTravelMarkers() const;

    // --- ICinematicDefaultPawnProvider ---
    TSoftClassPtr<APawn> GetCinematicDefaultPawnClass() const override { return DefaultPlayerCharacterClass; }

    // --- IInventorySystemGamemodeInterface ---
    // The combat configuration's attack speed of the subtype; 1 when it has none or is not loaded.
    float GetPlayerWeaponAttackSpeed(EItemWeaponSubtype WeaponSubtype) const override;
    // The character development's level cap, 50 without the service.
    int32 GetPlayerLevelCap() const override;
    // The character development's current level, 1 without the service.
    int32 GetPlayerLevel() const override;
    // False while the fact "Gamestate.Inventory.LootingDisabled" holds a non-zero value.
    bool IsLootingEnabled() const override;

    bool IsNotificationsBlockedByCombat() const { return bNotificationsBlockedByCombat; }
    UUserWidget* GetForcedFadeWidget() const { return ForcedFadeWidget.Get(); }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void HandleCombatStarted();
    void HandleCombatEnded();

    bool bNotificationsBlockedByCombat = false;
    std::vector<std::pair<FString, TWeakObjectPtr<AFastTravelMarker>>> FastTravelMarkers;
    TWeakObjectPtr<UUserWidget> ForcedFadeWidget;
    FScopedDelegateBinding CombatStartedHandle;
    FScopedDelegateBinding CombatEndedHandle;
};
