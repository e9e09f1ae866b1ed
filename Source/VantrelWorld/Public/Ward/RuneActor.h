#pragma once
// A rune the player dispels with the rune-dispel ability (a human's ability: not in vampire form). Runes chain: a
// parent lists child runes that must be dispelled first, with a thread effect along an authored spline to each. A rune
// starts Active and is Dispelled once; its state is not saved. Game thread only.
//
//   Active --(Dispel: Active, the ability usable, no loaded child Active)--> Dispelled
#include "Focusable/FocusableTypes.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class UInteractableComponent;
class UNiagaraComponent;
class UNiagaraSystem;
class USplineComponent;

QS_ENUM(ERuneState, uint8, Disabled = 0, Active = 1, Dispelled = 2)

class ARuneActor : public AActor
{
    QS_CLASS(ARuneActor, AActor)
public:
    ARuneActor();

    // Runes to dispel before this one; those not loaded do not hold it.
    std::vector<TSoftObjectPtr<ARuneActor>> ChildRunes;
    ERuneState CurrentState = ERuneState::Active;
    UInteractableComponent* InteractableComponent = nullptr;
    // The path of the thread to each child.
    std::map<TSoftObjectPtr<ARuneActor>, USplineComponent*> RuneSplines;
    TScriptMulticastDelegate<void()> OnRuneDispelled;
    TMulticastDelegate<void(ARuneActor*)> OnRuneDispelledNative;

    bool CanBeDispelled() const;
    // The one operation that dispels: nothing unless CanBeDispelled.
    void Dispel();
    void OnEnteredFocus();
    // Asks the player's ability system to dispel this rune (the ability's gameplay event).
    void OnInteractedWith();
    // The script's version when it overrides RuneDispelled_Implementation.
    void RuneDispelled() { RuneDispelled_Implementation(); }

    // Plays GetDispelSystem at the root.
    virtual void RuneDispelled_Implementation();
    // Dims the child's thread.
    virtual void OnChildRuneDispelled(ARuneActor* Child);
    virtual UNiagaraSystem* GetDispelSystem() const;
    // Interactable while the interactable's own state is and the rune can be dispelled, else Disabled.
    virtual EInteractableState GetInteractionState() const;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The thread effect kept for the child; none without one.
    UNiagaraComponent* GetThreadEffect(const TSoftObjectPtr<ARuneActor>& Child) const;

protected:
    class UWardConfig* GetWardConfig() const;

private:
    std::map<TSoftObjectPtr<ARuneActor>, UNiagaraComponent*> ThreadEffects;
    std::vector<std::pair<TWeakObjectPtr<ARuneActor>, FDelegateHandle>> ChildBindings;
};
