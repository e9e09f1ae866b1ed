#pragma once
// The player's bindings and device in a run: the presets and saved keyboard remaps the start found, then every
// change of the gamepad preset and of the input device.
class UGameInstance;

namespace QuillstoneInputLog
{
// After the engine's start, once the first local player exists.
void Watch(UGameInstance* GameInstance);
} // namespace QuillstoneInputLog
