#pragma once
// The player's input configuration: the input actions the player binds and the mapping contexts applied to
// the player. Every field starts empty.
#include "Content/DataAsset.h"

class UInputAction;
class UInputMappingContext;

// A mapping context applied to the player with its priority.
struct FInputMappingContextDescriptor
{
    QS_STRUCT(FInputMappingContextDescriptor)
    const UInputMappingContext* MappingContext = nullptr;
    int32 Priority = 0;
};

class UPlayerInputConfig : public UDataAsset
{
    QS_CLASS(UPlayerInputConfig, UDataAsset)
public:
    const UInputAction* MoveInputAction = nullptr;
    const UInputAction* JumpInputAction = nullptr;
    const UInputAction* AntiGravInputAction = nullptr;
    const UInputAction* SprintInputAction = nullptr;
    const UInputAction* CrouchInputAction = nullptr;
    const UInputAction* LookInputAction = nullptr;
    const UInputAction* InteractInputAction = nullptr;
    const UInputAction* FocusInputAction = nullptr;
    const UInputAction* Ability1InputAction = nullptr;
    const UInputAction* TraversalInputAction = nullptr;
    const UInputAction* ClawRideLLDInputAction = nullptr;
    const UInputAction* DrinkBloodInputAction = nullptr;
    const UInputAction* CancelInputAction = nullptr;
    // Further actions the player binds.
    std::vector<const UInputAction*> OtherBoundActions;
    std::vector<FInputMappingContextDescriptor> BaseMappingContexts;
    // Used while menus have focus.
    const UInputMappingContext* UIMappingContext = nullptr;
};
