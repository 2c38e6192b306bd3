// Routines: C++20 coroutines owned by a Behaviour and resumed by the frame loop.
//
//   Routine Fade::Run() {
//       co_await WaitForSeconds(0.5f);    // scaled seconds (time scale 0 never ends it)
//       co_await NextFrame();             // next frame, after Update
//       co_await EndOfFrame();            // end of this frame
//       co_await WaitForFixedUpdate();    // after the next physics step
//       co_await WaitUntil([&] { return ready; });
//       co_await Other();                 // starts Other on the same owner and waits for its end
//   }
//   StartCoroutine(Run());
//
// Starting a routine runs its body at once up to the first wait. A routine stops when its owner's object is
// deactivated or destroyed (not when only the component is disabled); stopping it does not stop a routine it
// waits for. A routine that waits for another one ends without resuming when that one fails or is stopped.
// An exception ends the routine and is logged. Never capture locals by reference in a lambda routine that
// outlives them; member-function routines of the owner are the safe form.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class World;
struct RoutineState;

// Anything a routine can wait for that finishes later (scene loads, asset loads, requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

enum class WaitKind {
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    EndOfFrame,
    FixedUpdate,
    Condition,
    Routine,
    Operation,
};

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> other;
    std::shared_ptr<AsyncOperation> operation;
    long long issuedFrame = 0;
    long long issuedFixedStep = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

    // co_await on a routine starts it on the awaiting routine's owner and waits for its end.
    struct Awaiter {
        Routine* routine;
        std::shared_ptr<RoutineState> started;
        bool await_ready() const { return false; }
        bool await_suspend(Handle awaiting);
        void await_resume() const {}
    };
    Awaiter operator co_await() && { return Awaiter{this, nullptr}; }

private:
    Handle _handle;
};

// A started routine: stop it, ask whether it is still running, or co_await it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    const std::shared_ptr<RoutineState>& State() const { return _state; }

    struct Awaiter {
        std::shared_ptr<RoutineState> state;
        bool await_ready() const { return false; }
        bool await_suspend(Routine::Handle awaiting);
        void await_resume() const {}
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    std::shared_ptr<RoutineState> _state;
};

// The wait instructions. Each records itself in the routine and suspends it.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter WaitForFixedUpdate();
// Scaled game seconds.
WaitAwaiter WaitForSeconds(float seconds);
// Unscaled real seconds.
WaitAwaiter WaitForSecondsRealtime(float seconds);
// Checked once per frame, after Update.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);

// The scheduler's record of one started routine.
struct RoutineState {
    Routine::Handle handle;
    World* world = nullptr;
    Behaviour* owner = nullptr;
    std::weak_ptr<struct LifeToken> ownerLife;
    std::string ownerName;
    std::weak_ptr<RoutineState> self;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one to end
    bool running = false;   // its body is executing now
    bool done = false;      // ended normally
    bool failed = false;    // ended by an exception, or by the failure of a routine it waited for
    bool stopped = false;   // stopped from outside
    bool Finished() const { return done || failed || stopped; }
};

} // namespace engine
