#pragma once

#include <functional>

namespace app {

// Runs a handler of a user action and hands any exception it throws to the
// error handler right here, as FrApplication::notify does for events.
// Exceptions must not unwind through the toolkit's own frames (an action's
// trigger, a shortcut): those are built without exception support, so their
// clean-up never runs and their state is left half-changed.
void runGuarded(const std::function<void()> &handler);

// A slot that runs `handler` guarded, for connect().
template <class Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto &&...) { runGuarded(handler); };
}

} // namespace app
