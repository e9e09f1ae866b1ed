#pragma once
// The common UI toolkit's words for input: the kinds of device a player uses (the input type, followed by
// CommonInputSubsystem.h) and the input modes a screen may ask for (who hears input: the menus, the game, or both;
// the action router of UI/CommonUI applies them).
#include "Framework/InputCoreTypes.h"

QS_ENUM(ECommonInputType, uint8, MouseAndKeyboard, Gamepad, Touch, Count)
QS_ENUM(ECommonInputMode, uint8, Menu, Game, All)

// The kind of device a key belongs to.
ECommonInputType GetInputTypeOfKey(const FKey& Key);
