/*
 * One authored slot choice serves both the live pawn and the stub of an unspawned NPC.
 */
#pragma once
// Takes off what one equipment slot holds.
#include "Actors/PawnState.h"
#include "InventoryTypes.h"

class UPawnStateUnequipFromSlot : public UPawnState
{
    QS_CLASS(UPawnStateUnequipFromSlot, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;
    bool ApplyToStub(UActorStub* Stub) override;

    // None until the state's author picks a slot.
    EEquipmentSlotType FromSlot = EEquipmentSlotType::None;
};
