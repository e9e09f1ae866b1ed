/*
 * Lets code that holds just some object reach the framework of that object's world. The queries
 * resolve the context to its world first and, when the context is null or has no world, give a
 * neutral answer: null, false, zero, or 1 for the time dilation. Map options are read through a
 * temporary FURL, and OpenLevel only hands the finished URL to the engine, which does the
 * travelling.
 */
#include "Framework/GameplayStatics.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameStateBase.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Core/StringUtils.h"

namespace UGameplayStatics
{
UGameInstance* GetGameInstance(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetGameInstance() : nullptr;
}

// Counts live controllers only: an entry whose weak pointer has gone stale is skipped without
// using up an index. A player's index can therefore drop when an earlier controller goes away, so
// it is no lasting identity.
APlayerController* GetPlayerController(const UObject* WorldContext, int32 PlayerIndex)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World || PlayerIndex < 0)
    {
        return nullptr;
    }
    int32 Index = 0;
    for (const auto& Weak : World->GetPlayerControllers())
    {
        if (APlayerController* PC = Weak.Get())
        {
            if (Index++ == PlayerIndex)
            {
                return PC;
            }
        }
    }
    return nullptr;
}

APawn* GetPlayerPawn(const UObject* WorldContext, int32 PlayerIndex)
{
    APlayerController* PC = GetPlayerController(WorldContext, PlayerIndex);
    return PC ? PC->GetPawn() : nullptr;
}

AGameModeBase* GetGameMode(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* GetGameState(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetGameState() : nullptr;
}

// Acts through the first player's controller and passes on its answer; without such a controller
// nothing is paused or resumed and the answer is false.
bool SetGamePaused(const UObject* WorldContext, bool bPaused)
{
    APlayerController* PC = GetPlayerController(WorldContext, 0);
    return PC && PC->SetPause(bPaused);
}

bool IsGamePaused(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World && World->IsPaused();
}

void SetGlobalTimeDilation(const UObject* WorldContext, float TimeDilation)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr)
    {
        Settings->SetTimeDilation(TimeDilation);
    }
}

// The fallback is 1, normal speed, so a caller can multiply by the result even without a world.
float GetGlobalTimeDilation(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetEffectiveTimeDilation() : 1.0f;
}

double GetTimeSeconds(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}

double GetRealTimeSeconds(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetRealTimeSeconds() : 0.0;
}

float GetWorldDeltaSeconds(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetDeltaSeconds() : 0.0f;
}

FString ParseOption(std::string_view Options, std::string_view Key)
{
    FURL Url;
    // FURL does the lookup, so keys here are matched by the same code as a URL's own options.
    Url.Options = QS::Split(Options, "?", true);
    return Url.GetOption(Key);
}

bool HasOption(std::string_view Options, std::string_view Key)
{
    FURL Url;
    Url.Options = QS::Split(Options, "?", true);
    return Url.HasOption(Key);
}

int32 GetIntOption(std::string_view Options, std::string_view Key, int32 DefaultValue)
{
    // Both an absent key and a value that is no number give DefaultValue: with a default of 2,
    // "?Bots=4" gives 4, while "?Bots=x" and "?Map=A" give 2.
    if (!HasOption(Options, Key))
    {
        return DefaultValue;
    }
    return int32(QS::ParseInt(ParseOption(Options, Key)).value_or(DefaultValue));
}
} // namespace UGameplayStatics

void UGameplayStatics::OpenLevel(const UObject* WorldContext, std::string_view LevelName, bool bAbsolute, std::string_view Options)
{
    if (!GEngine || LevelName.empty())
    {
        return;
    }
    FString URL(LevelName);
    if (!bAbsolute)
    {
        if (const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr)
        {
            URL += World->GetURL().GetOptionsString();
        }
    }
    if (!Options.empty())
    {
        // The separator is added only when missing, so "B=1" and "?B=1" both turn "MapA" into
        // "MapA?B=1". The test for empty options above is what makes reading Options[0] valid.
        URL += Options[0] == '?' ? FString(Options) : "?" + FString(Options);
    }
    GEngine->SetClientTravel(URL);
}
