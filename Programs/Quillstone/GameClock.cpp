/*
 * Prints the game clock's movements and carries out the time skip asked for on the command line.
 * Start prints the current time, hooks three of the clock's events and, given a positive hour
 * count, builds a skip that runs at once, after a delay on the world's timer, or after a save has
 * loaded. The skip goes through the clock's own AddTime, so the printing hooks must be in place
 * before it.
 */
#include "GameClock.h"
#include "SaveSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "World/DayNightCycle.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneClock);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneClock, Log);

namespace
{
const char* PhaseName(EDayPhase Phase) { return Phase == EDayPhase::Day ? "Day" : "Night"; }

void PrintTime(const UTimeSystemInterface& Clock)
{
    const FDayTime Now = GameTime::ToDayTime(Clock.GetCurrentTime());
    QS_LOG(LogQuillstoneClock, Display, "Game time: day %d %02d:%02d (%s)", Clock.GetCurrentDay(), Now.Hour, Now.Minute, PhaseName(Clock.GetCurrentDayPhase()));
}
} // namespace

void QuillstoneGameClock::Start(const FString& CommandLine, UEngine* Engine)
{
    UGameInstance* GameInstance = Engine ? Engine->GameInstance : nullptr;
    UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (!Clock)
    {
        return;
    }
    PrintTime(*Clock);
    // Bound weakly to the same clock the lambda captures, so it isn't called with a dead pointer.
    Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateWeakLambda(Clock, [Clock](int64, int64) { PrintTime(*Clock); }));
    Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateWeakLambda(Clock, [](EDayPhase Phase) {
        QS_LOG(LogQuillstoneClock, Display, "Day phase: %s", PhaseName(Phase));
    }));
    Clock->OnDayPhaseTransitionFinished.AddWeakLambda(Clock, [](EDayPhase Phase) {
        QS_LOG(LogQuillstoneClock, Display, "Day phase transition finished: %s", PhaseName(Phase));
    });
    int32 Hours = 0;
    // A missing, zero or negative count leaves only the printing hooks.
    if (!FParse::Value(CommandLine, "skiptime=", Hours) || Hours <= 0)
    {
        return;
    }
    const auto Skip = [Clock, Hours] {
        QS_LOG(LogQuillstoneClock, Display, "Skipping %d hours of game time", Hours);
        // Hours is widened before the multiplication, so the product is 64-bit even for a large
        // count.
        Clock->AddTime(int64(Hours) * GameTime::MsPerHour);
    };
    int32 At = 0;
    if (!FParse::Value(CommandLine, "skipat=", At))
    {
        At = 0;
    }
    // At once, or when the world has played At more seconds.
    const auto SkipFromNow = [Engine, Clock, Skip, At] {
        // Looked up when the skip is scheduled, not in Start, since a load in between may have
        // changed the world.
        UWorld* World = Engine->GetGameWorld();
        if (At <= 0 || !World)
        {
            Skip();
            return;
        }
        static FTimerHandle SkipTimer;
        World->GetTimerManager().SetTimer(SkipTimer, FTimerDelegate::CreateWeakLambda(Clock, Skip), float(At), false);
    };
    FString Slot;
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem || !FParse::Value(CommandLine, "loadslot=", Slot))
    {
        SkipFromNow();
        return;
    }
    // A loaded game brings its own clock: the skip moves that one, once, counted from the load.
    static FDelegateHandle LoadedHandle;
    LoadedHandle = SaveSystem->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateLambda([SkipFromNow](const FString&) {
        if (USaveSystemInterface* Saves = GetSaveSystem())
        {
            // Without the unbinding every later load would skip again. The handle is static
            // because this lambda runs after Start has returned.
            Saves->UnbindOnGameLoaded(LoadedHandle);
        }
        SkipFromNow();
    }));
}

void QuillstoneGameClock::Report(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor(ADayNightCycle::StaticClass(), [](AActor* Actor) {
        QS_LOG(LogQuillstoneClock, Display, "Day-night cycle %s: SolarTime %.2f", Actor->GetName().c_str(), static_cast<ADayNightCycle*>(Actor)->SolarTime);
    });
}
