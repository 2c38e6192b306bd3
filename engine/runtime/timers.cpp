/*
 * Keeps named timers in one list and works through it once per pass. Delay and Updater append an
 * entry, Stop only sets a flag on matching entries, and Run fires what is due and then erases the
 * flagged ones. Count can therefore still include stopped timers until the next Run.
 */
#include "engine/runtime/timers.h"

#include <algorithm>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {

void Timers::Delay(const Object* owner, std::string name, float delaySeconds, std::function<void()> action,
                   bool realtime) {
    auto t = std::make_shared<Timer>();
    t->name = std::move(name);
    if (owner) {
        t->owner = owner->Token();
        t->hasOwner = true;
    }
    t->realtime = realtime;
    // Uses the bound clock if there is one, otherwise the times saved by the last Run. At time 10
    // a delay of 2.5 falls due at 12.5; a negative delay counts as 0.
    double now = _time ? (realtime ? _time->unscaledTime : _time->time) : (realtime ? _nowReal : _now);
    t->due = now + std::max(0.0f, delaySeconds);
    t->action = std::move(action);
    _timers.push_back(std::move(t));
}

void Timers::Updater(const Object* owner, std::string name, std::function<bool()> update) {
    auto t = std::make_shared<Timer>();
    t->name = std::move(name);
    if (owner) {
        t->owner = owner->Token();
        t->hasOwner = true;
    }
    t->updater = true;
    t->update = std::move(update);
    _timers.push_back(std::move(t));
}

int Timers::Stop(const std::string& name) {
    int n = 0;
    for (auto& t : _timers) {
        if (t->name == name && !t->stopped) {
            t->stopped = true;
            ++n;
        }
    }
    return n;
}

bool Timers::IsRunning(const std::string& name) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t->name == name && !t->stopped; });
}

void Timers::Run(const TimeState& time) {
    _now = time.time;
    _nowReal = time.unscaledTime;
    // Callbacks may add to or clear _timers, so the pass walks a copy whose shared pointers keep
    // each timer alive.
    auto snapshot = _timers;
    for (auto& t : snapshot) {
        if (t->stopped) continue;
        if (t->hasOwner) {
            auto life = t->owner.lock();
            if (!life || !life->alive) {
                t->stopped = true;
                continue;
            }
        }
        try {
            if (t->updater) {
                if (t->update()) t->stopped = true;
            } else if ((t->realtime ? _nowReal : _now) >= t->due) {
                // Flagged before the call, so the action sees itself as no longer running and can
                // start a timer of the same name.
                t->stopped = true;
                t->action();
            }
        } catch (const std::exception& e) {
            t->stopped = true;
            Debug::LogError("Exception in timer '" + t->name + "': " + e.what());
        } catch (...) {
            t->stopped = true;
            Debug::LogError("Exception in timer '" + t->name + "'");
        }
    }
    std::erase_if(_timers, [](const std::shared_ptr<Timer>& t) { return t->stopped; });
}

} // namespace engine
