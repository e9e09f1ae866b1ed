#pragma once
// The player's definition: its sockets, the sockets it looks from and is looked at by, and its face animation.
// The player character reads the class default object of its definition class; designers derive the class.
#include "Definitions/PlayerDefinitionBase.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

class UAnimInstance;
class UAnimSequence;
class UQuillstoneCharacterSocketConfig;

class UQuillstonePlayerDefinition : public UPlayerDefinitionBase
{
    QS_CLASS(UQuillstonePlayerDefinition, UPlayerDefinitionBase)
public:
    // Both look sockets start at "Character.Socket.EyesOffset".
    UQuillstonePlayerDefinition();

    UQuillstoneCharacterSocketConfig* Sockets = nullptr;
    TSubclassOf<UAnimInstance> DefaultLinkedFaceAnimLayer;
    TSubclassOf<UAnimInstance> DefaultFaceAnimLayer;
    TSubclassOf<UAnimInstance> DefaultGameplayFaceAnimLayer;
    TSubclassOf<UAnimInstance> ControlRigAnimLayer;
    TSoftObjectPtr<UAnimSequence> DefaultFaceIdle;
    TSoftObjectPtr<UAnimSequence> DefaultFaceIdleOverlay;
    TSoftObjectPtr<UAnimSequence> DefaultEyeIdle;
};
