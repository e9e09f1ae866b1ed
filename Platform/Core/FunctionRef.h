#pragma once
// TFunctionRef<R(Args...)>: a non-owning reference to something callable, for callbacks that run only during the
// call that takes them (queries, visitors). Unlike std::function it never allocates; it must not outlive the
// callable it refers to.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename FSignature>
class TFunctionRef;

template <typename R, typename... Args>
class TFunctionRef<R(Args...)>
{
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TFunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    TFunctionRef(F&& Callable)
        : Object(const_cast<void*>(static_cast<const void*>(std::addressof(Callable)))),
          Invoke([](void* Target, Args... Arguments) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(Target), std::forward<Args>(Arguments)...);
          })
    {
    }

    R operator()(Args... Arguments) const { return Invoke(Object, std::forward<Args>(Arguments)...); }

private:
    void* Object;
    R (*Invoke)(void*, Args...);
};
