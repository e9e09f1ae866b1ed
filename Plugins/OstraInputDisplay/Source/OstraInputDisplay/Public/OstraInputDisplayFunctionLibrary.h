#pragma once
// The icons of what to press, from the first local player's input display system: of an enhanced-input action (the
// first of its mapped keys that has one, a direction's keys only where the mapping's metadata names that direction),
// of a key, and of a row of the toolkit's action tables (its key on the player's current device). Each answers the
// missing-icon brush without the player or the services it needs. Game thread only.
#include "Content/DataTable.h"
#include "Framework/InputCoreTypes.h"
#include "Object/Object.h"
#include "UI/SlateBrush.h"

#include <vector>

class UInputAction;
class ULocalPlayer;

class UOstraInputDisplayFunctionLibrary : public UObject
{
    QS_CLASS(UOstraInputDisplayFunctionLibrary, UObject)
public:
    static FSlateBrush GetInputActionIcon(const UObject* InWorldContext, const UInputAction* InputAction, int32 DirectionMask, bool bCheckAllAvailableSets);
    // Every mapped key's icon in the current set, in mapping order; empty without the player or its services.
    static std::vector<FSlateBrush> GetAllInputActionIconsInCurrentSet(const UObject* InWorldContext, const UInputAction* InputAction, int32 DirectionMask);
    static FSlateBrush GetKeyIcon(const UObject* InWorldContext, const FKey& Key, int32 DirectionMask, bool bCheckAllAvailableSets);
    // The first row that gives a key on the current device, that key's plain icon in the current set. The direction
    // and the set flag change nothing.
    static FSlateBrush GetUIActionIcon(const UObject* InWorldContext, const std::vector<FDataTableRowHandle>& InputActions, int32 DirectionMask,
                                       bool bCheckAllAvailableSets);

    // The player these answer for: the first local player of the context's game instance; null without one.
    static ULocalPlayer* GetIconPlayer(const UObject* InWorldContext);
};
