#pragma once
// Demo content: the music of the demo maps. At begin play it starts the music with its initialisation event, sets
// the macro state of the time of day (and again whenever the day phase changes) and holds the combat music on the
// explicit stack while the player's combat lasts.
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UAkAudioEvent;
class UAudioMusicSubsystem;
class UCombatSubsystem;
class UTimeSystemInterface;
enum class EDayPhase : uint8;

class ADemoMusicDriver : public AActor
{
    QS_CLASS(ADemoMusicDriver, AActor)
public:
    ADemoMusicDriver();

    TSoftObjectPtr<UAkAudioEvent> MusicEvent;
    FGameplayTag DayMacroState;
    FGameplayTag NightMacroState;
    FGameplayTag CombatState;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnDayPhaseChanged(EDayPhase Phase);
    void OnCombatStarted();
    void OnCombatEnded();
    UAudioMusicSubsystem* GetMusic() const;

    TWeakObjectPtr<UTimeSystemInterface> TimeSystem;
    TWeakObjectPtr<UCombatSubsystem> Combat;
    FDelegateHandle DayPhaseHandle;
    FScopedDelegateBinding CombatStartedHandle;
    FScopedDelegateBinding CombatEndedHandle;
};
