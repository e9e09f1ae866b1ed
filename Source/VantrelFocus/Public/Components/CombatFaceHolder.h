#pragma once
// A fighter whose face is a mesh of its own, with its own anim instance: the combat component and the focus
// abilities' montages play its face montages there (Cast<ICombatFaceHolder>(Actor)); a fighter without it plays
// none. It sits below both so that each character implements it once.
#include "Object/Object.h"

class UAnimInstance;

class UCombatFaceHolder : public UInterface
{
    QS_CLASS(UCombatFaceHolder, UInterface)
};
class ICombatFaceHolder
{
    QS_INTERFACE(UCombatFaceHolder)
public:
    virtual ~ICombatFaceHolder() = default;
    // The face mesh's anim instance; null without face or instance.
    virtual UAnimInstance* GetFaceAnimInstance() const = 0;
};
