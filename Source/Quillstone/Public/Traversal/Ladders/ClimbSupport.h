#pragma once
// What the ladder and the gap-squeeze components share: the entry's angle test, the stub's frame stamp, loose tags
// used as flags, and the "Abilities" blocks a component holds while it moves the character.
#include "Tags/GameplayTagContainer.h"

class AQuillstoneCharacterBase;
class UAbilitySystemComponent;

namespace QuillstoneClimb
{
// The difference of two yaws (degrees) wrapped into (-180, 180].
double YawDifference(double A, double B);
// Writes the world's frame number into the frame field of the character's stub (nothing without a stub).
void WriteFrameStamp(const AQuillstoneCharacterBase* Character);
// Sets the loose tag on the character's ability system once, or removes it entirely.
void SetLooseTagFlag(const AQuillstoneCharacterBase* Character, const FGameplayTag& Tag, bool bPresent);

// The blocks of "Abilities" one component made on a character: releasing undoes exactly those, so a way out that
// did not block releases nothing another owner holds.
class FAbilitiesBlock
{
public:
    // bCancelFirst also cancels the running abilities tagged "Abilities".
    void Block(const AQuillstoneCharacterBase* Character, bool bCancelFirst = false);
    void Release(const AQuillstoneCharacterBase* Character);
    int32 GetCount() const { return Count; }

private:
    int32 Count = 0;
};
} // namespace QuillstoneClimb
