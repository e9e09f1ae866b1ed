/*
 * Sorts a key by device: gamepad first, then touch, otherwise mouse and keyboard.
 */
#include "Input/CommonInputTypes.h"

ECommonInputType GetInputTypeOfKey(const FKey& Key)
{
    return Key.IsGamepadKey() ? ECommonInputType::Gamepad : Key.IsTouch() ? ECommonInputType::Touch : ECommonInputType::MouseAndKeyboard;
}
