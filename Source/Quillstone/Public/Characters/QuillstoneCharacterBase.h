#pragma once
// The base of the game's characters. Declared with what the game's framework uses; the characters
// themselves are built with the characters.
#include "Framework/Pawn.h"

class UActorStubComponent;

class AQuillstoneCharacterBase : public APawn
{
    QS_CLASS(AQuillstoneCharacterBase, APawn)
public:
    // Carries the torch (adds or removes the torch tag); off at day when bOnlyAtNight. False when not applied.
    virtual bool SetTorchEnabled(bool bEnabled, bool bOnlyAtNight);

    // The character shows no focus highlight.
    bool bDisableFocusHighlight = false;
    UActorStubComponent* StubComponent = nullptr;
};
