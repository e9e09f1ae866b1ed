#pragma once
// The player input of enhanced input: maps the player's keys through the applied mapping contexts to input
// actions, runs modifiers and triggers, and fires the action bindings of the controller's input stack.
//
// A frame, in order: the mappings are rebuilt when contexts changed or a rebuild was requested (highest priority
// first; a player-mappable mapping of a context the player's user settings know takes the keys of the player's
// current key profile, EnhancedInputUserSettings.h; a key that a context maps to an action that consumes input is not
// seen by lower contexts' mappings); every
// action with a mapping, injected input or a running state is evaluated (each mapping's key value through its
// modifiers and triggers, the largest value per axis taken, then the action's own modifiers and triggers);
// the action bindings of the stack fire from the top down until a component that blocks input; then the
// key bindings; then the frame's key events and injections are forgotten.
#include "Framework/PlayerInput.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/InputMappingContext.h"

#include <deque>
#include <optional>

class UEnhancedPlayerInput : public UPlayerInput
{
    QS_CLASS(UEnhancedPlayerInput, UPlayerInput)
public:
    // --- mapping contexts (through the local player's enhanced-input subsystem) ---
    // Adds or re-prioritises a context; the mappings are rebuilt on the next frame.
    void AddMappingContext(const UInputMappingContext* Context, int32 Priority);
    bool RemoveMappingContext(const UInputMappingContext* Context);
    void ClearAllMappings();
    // The priority of an applied context.
    std::optional<int32> GetMappingContextPriority(const UInputMappingContext* Context) const;
    // The mappings of this player, highest-priority context first (rebuilt lazily after a change of the contexts).
    const std::vector<FEnhancedActionKeyMapping>& GetEnhancedActionMappings();
    // The keys the mappings give the action, in mapping order, each once.
    std::vector<FKey> QueryKeysMappedToAction(const UInputAction* Action);
    // The mappings are rebuilt at the next input pass (ProcessInputStack), not before: the player's remapped keys then
    // take effect.
    void RequestRebuildControlMappings() { bRebuildRequested = true; }
    // Moves on every rebuild of the mappings, so that their users know to look again.
    uint64 GetMappingGeneration() const { return MappingGeneration; }

    // Input simulation: the action receives this raw value in the next frame's evaluation (through the given
    // modifiers and triggers, then the action's own), as if a key mapped to it had it. Null action: refused.
    bool InjectInputForAction(const UInputAction* Action, const FInputActionValue& RawValue, const std::vector<UInputModifier*>& Modifiers = {},
                              const std::vector<UInputTrigger*>& Triggers = {});

    // The action's state after the last frame; null for an action never evaluated.
    const FInputActionInstance* FindActionInstanceData(const UInputAction* Action) const;
    FInputActionValue GetActionValue(const UInputAction* Action) const;
    // Every action instance, in the order the actions were first evaluated (listings and tests).
    std::vector<const FInputActionInstance*> GetActionInstances() const;

    void ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused) override;
    // Also resets every action instance (without firing its events).
    void FlushPressedKeys() override;

protected:
    // Called for every action instance the frame evaluated, after its trigger event is known; false keeps its
    // events from firing this frame. The base answers true.
    virtual bool PostEvaluateActionInstance(FInputActionInstance& Instance) { return true; }
    // Called for every action instance that is reset (flush, its mappings gone, the player input ending).
    virtual void OnActionInstanceReset(FInputActionInstance& Instance) {}

    void BeginDestroy() override;

private:
    struct FAppliedContext
    {
        TWeakObjectPtr<const UInputMappingContext> Context;
        int32 Priority = 0;
    };
    struct FInjectedInput
    {
        const UInputAction* Action = nullptr;
        FInputActionValue Value;
        std::vector<UInputModifier*> Modifiers;
        std::vector<UInputTrigger*> Triggers;
    };
    struct FActionState
    {
        TWeakObjectPtr<const UInputAction> Action;
        FInputActionInstance Instance;
        // Where its mappings stand in EnhancedActionMappings, as of the rebuild IndexedGeneration names.
        std::vector<size_t> MappingIndices;
    };

    FActionState* FindState(const UInputAction* Action);
    const FActionState* FindState(const UInputAction* Action) const;
    FActionState& FindOrAddState(const UInputAction* Action);
    void RebuildMappings();
    void EvaluateAction(FActionState& State, float DeltaTime);
    void DispatchActionBindings(const std::vector<UInputComponent*>& Stack, bool bGamePaused);
    void ResetInstance(FInputActionInstance& Instance);

    std::vector<FAppliedContext> AppliedInputContexts;
    std::vector<FEnhancedActionKeyMapping> EnhancedActionMappings;
    bool bMappingsDirty = true;
    bool bRebuildRequested = false;
    uint64 MappingGeneration = 0;
    uint64 IndexedGeneration = ~uint64(0);
    // A deque: instances keep their address while new actions are added.
    std::deque<FActionState> ActionStates;
    std::vector<FInjectedInput> InjectedInputs;
    std::vector<FActionState*> DispatchScratch;
    std::vector<std::pair<TDelegate<void(const FInputActionInstance&)>, const FInputActionInstance*>> RunScratch;
};
