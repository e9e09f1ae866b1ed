#include "VantrelSystemNames.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

// Copied during static initialisation; the shared tag objects resolve on first read, in any order.
const FGameplayTag VantrelSystemTags::BlockSprinting = TAG_Character_BlockSprinting;
const FGameplayTag VantrelSystemTags::BlockTraversal = TAG_Player_Input_BlockTraversal;
const FGameplayTag VantrelSystemTags::LookUp = TAG_Player_Input_LookUp;
const FGameplayTag VantrelSystemTags::Turn = TAG_Player_Input_Turn;
const FGameplayTag VantrelSystemTags::MoveForward = TAG_Player_Input_MoveForward;
const FGameplayTag VantrelSystemTags::MoveRight = TAG_Player_Input_MoveRight;
const FGameplayTag VantrelSystemTags::MoveFast = TAG_Player_Input_MoveFast;
