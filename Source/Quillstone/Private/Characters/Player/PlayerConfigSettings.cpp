#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FInputMappingContextDescriptor, "Quillstone", [](auto& S) {
    S.Property("MappingContext", &FInputMappingContextDescriptor::MappingContext);
    S.Property("Priority", &FInputMappingContextDescriptor::Priority);
})

QS_IMPLEMENT_CLASS(UPlayerInputConfig, "Quillstone", [](auto& C) {
    C.Property("MoveInputAction", &UPlayerInputConfig::MoveInputAction);
    C.Property("JumpInputAction", &UPlayerInputConfig::JumpInputAction);
    C.Property("AntiGravInputAction", &UPlayerInputConfig::AntiGravInputAction);
    C.Property("SprintInputAction", &UPlayerInputConfig::SprintInputAction);
    C.Property("CrouchInputAction", &UPlayerInputConfig::CrouchInputAction);
    C.Property("LookInputAction", &UPlayerInputConfig::LookInputAction);
    C.Property("InteractInputAction", &UPlayerInputConfig::InteractInputAction);
    C.Property("FocusInputAction", &UPlayerInputConfig::FocusInputAction);
    C.Property("Ability1InputAction", &UPlayerInputConfig::Ability1InputAction);
    C.Property("TraversalInputAction", &UPlayerInputConfig::TraversalInputAction);
    C.Property("ClawRideLLDInputAction", &UPlayerInputConfig::ClawRideLLDInputAction);
    C.Property("DrinkBloodInputAction", &UPlayerInputConfig::DrinkBloodInputAction);
    C.Property("CancelInputAction", &UPlayerInputConfig::CancelInputAction);
    C.Property("OtherBoundActions", &UPlayerInputConfig::OtherBoundActions);
    C.Property("BaseMappingContexts", &UPlayerInputConfig::BaseMappingContexts);
    C.Property("UIMappingContext", &UPlayerInputConfig::UIMappingContext);
})

QS_IMPLEMENT_CLASS(UPlayerConfigSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("PlayerInputConfig", &UPlayerConfigSettings::PlayerInputConfig);
})
