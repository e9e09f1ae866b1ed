#pragma once
// The entry points through which the game sets sound-engine state on an emitter.
class UAkComponent;
class UAkSwitchValue;

// Sets the switch on the emitter unless its group already holds that value there (the sound engine is not asked
// twice); a null emitter or switch does nothing.
void SetSwitchOnComponent(UAkComponent* Component, const UAkSwitchValue* Switch);
