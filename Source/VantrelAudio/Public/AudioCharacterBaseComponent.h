#pragma once
// The audio of a character that fights and moves: its settings come from its definition, and the character feeds it its
// speed and altitude. Declared with what the characters call; the sound logic waits until the audio exists.
#include "AudioCharacterCommonBaseComponent.h"
#include "Object/WeakObjectPtr.h"

class ACharacter;

class UAudioCharacterBaseComponent : public UAudioCharacterCommonBaseComponent
{
    QS_CLASS(UAudioCharacterBaseComponent, UAudioCharacterCommonBaseComponent)
public:
    // Takes the character's audio settings from its definition class (null: the defaults).
    virtual void InitializeForCharacter(UClass* DefinitionClass, ACharacter* Character);
    const UClass* GetDefinitionClass() const { return DefinitionClass; }
    ACharacter* GetCharacter() const { return Character.Get(); }

    // Units per second, and the height in hundreds of units, as the character sends them each tick.
    float SpeedParameter = 0.0f;
    float AltitudeParameter = 0.0f;

private:
    UClass* DefinitionClass = nullptr;
    TWeakObjectPtr<ACharacter> Character;
};
