/*
 * Starts the demo music and keeps its state in step with the time of day and with combat.
 * BeginPlay posts the event, applies the current day phase and subscribes to both subsystems; from
 * then on the callbacks do the work. The day phase sets a macro state, while combat pushes an
 * explicit state onto a stack and pops it afterwards. EndPlay undoes the subscriptions.
 */
#include "Audio/DemoMusicDriver.h"
#include "AudioMusicSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "Audio/AkAudioType.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoMusicDriver, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MusicEvent);
    QS_PROPERTY(C, DayMacroState);
    QS_PROPERTY(C, NightMacroState);
    QS_PROPERTY(C, CombatState);
})

ADemoMusicDriver::ADemoMusicDriver() : MusicEvent(FSoftObjectPath("/Game/Audio/Events/Play_Music_Demo.Play_Music_Demo")) {}

UAudioMusicSubsystem* ADemoMusicDriver::GetMusic() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UAudioMusicSubsystem>() : nullptr;
}

void ADemoMusicDriver::BeginPlay()
{
    Super::BeginPlay();
    UAudioMusicSubsystem* Music = GetMusic();
    // Without the music subsystem nothing is subscribed, and EndPlay then finds no time system to
    // unsubscribe from.
    if (!Music)
    {
        return;
    }
    Music->PostMusicEvent(MusicEvent, true);
    UGameInstance* GameInstance = GetGameInstance();
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        TimeSystem = Time;
        // Called once by hand because the subscription reports changes; otherwise the music would
        // lack a macro state until the next phase.
        OnDayPhaseChanged(Time->GetCurrentDayPhase());
        DayPhaseHandle = Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &ADemoMusicDriver::OnDayPhaseChanged));
    }
    UWorld* World = GetWorld();
    if (UCombatSubsystem* CombatSubsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        Combat = CombatSubsystem;
        CombatStartedHandle = CombatSubsystem->CombatStartedEvent.AddScopedUObject(this, &ADemoMusicDriver::OnCombatStarted);
        CombatEndedHandle = CombatSubsystem->CombatEndedEvent.AddScopedUObject(this, &ADemoMusicDriver::OnCombatEnded);
    }
}

void ADemoMusicDriver::EndPlay(EEndPlayReason Reason)
{
    // The day phase subscription has to be removed by its handle, so this comes before the handle
    // is reset. The combat handles are scoped and need no more than Reset.
    if (UTimeSystemInterface* Time = TimeSystem.Get())
    {
        Time->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle.Reset();
    CombatStartedHandle.Reset();
    CombatEndedHandle.Reset();
    Super::EndPlay(Reason);
}

void ADemoMusicDriver::OnDayPhaseChanged(EDayPhase Phase)
{
    UAudioMusicSubsystem* Music = GetMusic();
    // Every phase other than Night picks the day tag, None included, which the next test then
    // rejects. An unset tag leaves the previous macro state in place.
    const FGameplayTag& Macro = Phase == EDayPhase::Night ? NightMacroState : DayMacroState;
    if (Music && Phase != EDayPhase::None && Macro.IsValid())
    {
        Music->SetMacroMusicState(Macro);
    }
}

void ADemoMusicDriver::OnCombatStarted()
{
    if (UAudioMusicSubsystem* Music = GetMusic(); Music && CombatState.IsValid())
    {
        Music->PushExplicitMusicState(CombatState);
    }
}

void ADemoMusicDriver::OnCombatEnded()
{
    // Pops only while the combat state is on top, so a state that other code has pushed over it is
    // not removed by mistake. The validity test keeps an unset CombatState from matching an empty
    // tag.
    if (UAudioMusicSubsystem* Music = GetMusic(); Music && Music->PeekExplicitMusicState() == CombatState && CombatState.IsValid())
    {
        Music->PopExplicitMusicState();
    }
}
