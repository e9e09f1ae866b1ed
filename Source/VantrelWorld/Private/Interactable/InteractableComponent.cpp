/*
 * Answers queries about an interactable by asking a bound delegate first and falling back to a
 * stored or default value when there is none. An owner that goes away calls RemoveBindingsOf,
 * which brings the fallbacks back.
 */
#include "Interactable/InteractableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInteractableComponent, "VantrelWorld")

EInteractableState UInteractableComponent::QueryState() const { return StateQuery.IsBound() ? StateQuery.Execute() : InteractableState; }

FText UInteractableComponent::QueryPrompt() const { return PromptQuery.IsBound() ? PromptQuery.Execute() : FText(); }

FVector UInteractableComponent::QueryPromptLocation() const
{
    return PromptLocationQuery.IsBound() ? PromptLocationQuery.Execute() : GetComponentLocation();
}

bool UInteractableComponent::QueryLineOfSight(bool bIncoming, const FVector& ViewerPoint) const
{
    // A bound delegate gets the caller's own result and may overrule it; without one, that result
    // is passed through.
    return LineOfSightQuery.IsBound() ? LineOfSightQuery.Execute(bIncoming, ViewerPoint) : bIncoming;
}

EInteractionRange UInteractableComponent::QueryRange() const { return RangeQuery.IsBound() ? RangeQuery.Execute() : InteractionRange; }

EInteractionRiskType UInteractableComponent::QueryRiskType() const { return RiskQuery.IsBound() ? RiskQuery.Execute() : EInteractionRiskType::None; }

EFocusHighlightType UInteractableComponent::QueryHighlightType() const
{
    EFocusHighlightType Type = Highlight;
    // The override's value counts just when it returns true; whatever it wrote into Type before
    // returning false is dropped.
    return HighlightTypeOverride.IsBound() && HighlightTypeOverride.Execute(Type) ? Type : Highlight;
}

void UInteractableComponent::RemoveBindingsOf(const void* Object)
{
    auto Drop = [Object](auto& Delegate) {
        // The slot may belong to another object, whose binding has to survive.
        if (Delegate.IsBoundToObject(Object))
        {
            Delegate.Unbind();
        }
    };
    Drop(StateQuery);
    Drop(PromptQuery);
    Drop(PromptLocationQuery);
    Drop(LineOfSightQuery);
    Drop(RangeQuery);
    Drop(RiskQuery);
    Drop(HighlightTypeOverride);
    OnInteractionStarted.RemoveAll(Object);
}
