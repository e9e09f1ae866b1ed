#pragma once
// Names shared with authored content: blockers and requests keyed by their holder, animation curves and
// bones, collision profiles, sub-object names, blackboard keys, effect parameters, blueprint variables and
// quest-node pins. Each is created once at start-up; the text is the key content uses.
#include "Core/Name.h"

namespace QuillstoneNames
{
// Holders of the player controller's input blockers.
inline const FName GameInput{"GameInput"};
inline const FName ScreenFade{"ScreenFade"};
inline const FName VideoQueue{"VideoQueue"};
// Notification blocker the game mode holds during combat.
inline const FName CombatNotificationBlocker{"CombatNotificationBlocker"};
// Motion-warping targets.
inline const FName DashAbility{"DashAbility"};
// Holders of a character's named requests with a level.
inline const FName FollowSplinePathTask{"UBTTask_FollowSplinePath"};
inline const FName SpawnMontage{"SpawnMontage"};
inline const FName QuestNodePlayMontage{"UQuestNodePlayMontage"};

// Animation curves.
inline const FName GapSqueezeAmt{"QS_GapSqueezeAmt"};
inline const FName GapSqueezeStart{"QS_GapSqueezeStart"};
inline const FName RootDistance{"RootDistance"};
inline const FName LadderClimbAmt{"QS_LadderClimbAmt"};
inline const FName LadderCycle{"QS_Ladder_Cycle"};
inline const FName LadderLFU{"QS_Ladder_LFU"};
// Bones.
inline const FName FootL{"foot_l"};
inline const FName FootR{"foot_r"};
inline const FName HandL{"hand_l"};
inline const FName HandR{"hand_r"};
inline const FName Head{"head"};
// Collision profile of a dead character's capsule.
inline const FName DeadPawn{"DeadPawn"};
// Default sub-objects.
inline const FName CharacterAttributeSet{"CharacterAttributeSet"};
inline const FName ClawRideTransitionTimeline{"Claw Ride Transition Timeline"};
inline const FName TimelineCurve{"Timeline Curve"};
// Object tags marking fire and vine meshes.
inline const FName FireMesh{"FireMesh"};
inline const FName VineMesh{"VineMesh"};
// Blackboard keys.
inline const FName FollowerMode{"FollowerMode"};
inline const FName LeaderMode{"LeaderMode"};
// Effect parameter and blueprint variables.
inline const FName SpawnRate{"Spawn Rate"};
inline const FName TimeOfDay{"Time Of Day"};
inline const FName ActorToPickUp{"Actor To Pick Up"};
// Engine-side integer values of the city-area volume.
inline const FName CloseRange{"CloseRange"};
inline const FName VeryCloseRange{"VeryCloseRange"};

// Quest-node pins.
inline const FName PinIn{"In"};
inline const FName PinOut{"Out"};
inline const FName PinVideoStarted{"Video Started"};
inline const FName PinVideoEnded{"Video Ended"};
inline const FName PinAllEnded{"All Ended"};
inline const FName PinCharacterStopped{"Character Stopped"};
inline const FName PinCancelled{"Cancelled"};
inline const FName PinOutOfRange{"Out of Range"};
inline const FName PinCancel{"Cancel"};
} // namespace QuillstoneNames
