#pragma once
// The pages of the AI's debug menu, in menu order; the pages themselves are not built.
#include "Object/ObjectMacros.h"

QS_ENUM(EOstraAINetImGuiMenuOptions, uint8, Names = 0, PawnPicker, AIInfo, AIBoard, LogicTree, LogicTreeAdvanced_InstanceDataStorage, Aggression,
        Services, Reactions, ReactionController, Animations, Actions, Events, Count)
