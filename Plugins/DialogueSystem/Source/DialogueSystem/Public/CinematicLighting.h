#pragma once
// Lighting of dialogue participants: while "ov.dlg.Lighting.KeyLightOnLightChannel2" is on, participants in a
// cinematic are also lit by light channel 2 (where the dialogue's key light lives). Game thread.
class UPrimitiveComponent;

// Channels 0 and 1 on, channel 2 exactly when bInCinematic and the variable are both true; nothing is written when
// the channels already are so, and nothing at all while the variable is not registered. Null is ignored.
void ApplyDialogueLightingChannels(UPrimitiveComponent* Component, bool bInCinematic);
