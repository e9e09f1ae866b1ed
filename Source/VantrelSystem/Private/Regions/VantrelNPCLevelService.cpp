/*
 * Answers questions about NPC levels by passing them on to the world's regions subsystem, the
 * player's level cap and the New Game Plus system. The methods here look their source up on each
 * call and keep nothing, so a change of world needs no update.
 */
#include "Regions/VantrelNPCLevelService.h"
#include "Framework/WorldContextSubsystem.h"
#include "Interfaces/CharacterStateProvider.h"
#include "Regions/RegionsSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelNPCLevelService, "VantrelSystem")

uint8 UVantrelNPCLevelService::GetLevelForPosition(int32 Kind, const FVector& Position) const
{
    const UWorld* World = GetWorld();
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    return Regions ? Regions->GetLevelForPosition(Kind, Position) : 1;
}

uint8 UVantrelNPCLevelService::GetMaxCharacterLevel() const { return GetPlayerMaxLevel(this); }

bool UVantrelNPCLevelService::IsNewGamePlusActive() const
{
    const auto* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(this);
    return NewGamePlus && NewGamePlus->IsNewGamePlus();
}
