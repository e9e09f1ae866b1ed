#pragma once
// The user settings of a run: how the start found them (a first launch, or the values loaded from the settings
// save), then every setting confirmed with its value and every write of the settings save.
class UEngine;

namespace QuillstoneSettingsLog
{
// After the engine's start, when the settings have been initialised.
void Watch(UEngine* Engine);
} // namespace QuillstoneSettingsLog
