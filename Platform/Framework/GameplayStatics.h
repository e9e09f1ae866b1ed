#pragma once
// Shortcuts from any object of a world to the framework objects of that world.
#include "Core/CoreTypes.h"

class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;
class UGameInstance;
class UObject;
class UWorld;

namespace UGameplayStatics
{
UGameInstance* GetGameInstance(const UObject* WorldContext);
APlayerController* GetPlayerController(const UObject* WorldContext, int32 PlayerIndex);
APawn* GetPlayerPawn(const UObject* WorldContext, int32 PlayerIndex);
AGameModeBase* GetGameMode(const UObject* WorldContext);
AGameStateBase* GetGameState(const UObject* WorldContext);
bool SetGamePaused(const UObject* WorldContext, bool bPaused);
bool IsGamePaused(const UObject* WorldContext);
void SetGlobalTimeDilation(const UObject* WorldContext, float TimeDilation);
float GetGlobalTimeDilation(const UObject* WorldContext);
double GetTimeSeconds(const UObject* WorldContext);
double GetRealTimeSeconds(const UObject* WorldContext);
float GetWorldDeltaSeconds(const UObject* WorldContext);
// Opens the level (a map path) at the start of the next frame, with URL options ("?A?B=1"), replacing the
// current world. Absolute travel drops the current URL's options; relative travel keeps them before the new ones.
void OpenLevel(const UObject* WorldContext, std::string_view LevelName, bool bAbsolute = true, std::string_view Options = {});
// Map URL options ("?A?B=1"): the value of Key ("" for a bare key), whether it is there, as a number.
FString ParseOption(std::string_view Options, std::string_view Key);
bool HasOption(std::string_view Options, std::string_view Key);
int32 GetIntOption(std::string_view Options, std::string_view Key, int32 DefaultValue);
} // namespace UGameplayStatics
