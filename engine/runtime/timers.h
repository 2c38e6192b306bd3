// The timer utility: named delayed actions and named per-frame updaters.
//
// A delayed action runs once, after its delay in scaled seconds (or real seconds when asked). An updater runs
// once per frame until it returns true. Both are bound to an owner and die with it; Stop(name) ends every
// timer with that name, whoever owns it. Timers run in the frame after Update, after the routines.
// A timer started or stopped by a timer's own action takes effect from the next frame's pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ref.h"

namespace engine {

struct TimeState;

class Timers {
public:
    // Runs action once delaySeconds from now. A delay of 0 runs it in the next timer pass.
    void Delay(const Object* owner, std::string name, float delaySeconds, std::function<void()> action,
               bool realtime = false);
    // Runs update every frame (first in the next timer pass) until it returns true.
    void Updater(const Object* owner, std::string name, std::function<bool()> update);
    // Stops every timer with the name. Returns how many were stopped.
    int Stop(const std::string& name);
    bool IsRunning(const std::string& name) const;
    size_t Count() const { return _timers.size(); }
    void Clear() { _timers.clear(); }

    // Called by the frame loop.
    void Run(const TimeState& time);

private:
    struct Timer {
        std::string name;
        std::weak_ptr<LifeToken> owner;
        bool hasOwner = false;
        bool realtime = false;
        bool updater = false;
        double due = 0.0;
        std::function<void()> action;
        std::function<bool()> update;
        bool stopped = false;
    };
    std::vector<std::shared_ptr<Timer>> _timers;
    const TimeState* _time = nullptr;
    double _now = 0.0, _nowReal = 0.0;
    friend class World;
};

} // namespace engine
