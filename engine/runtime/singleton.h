// The one live instance of a component type, held weakly.
//
//   static engine::SingletonSlot<Bus> _instance;
//   void Bus::Awake() { if (!_instance.Claim(this, engine::Duplicate::DestroyNow)) return; ... }
//
// The first component to claim the slot keeps it while it lives; a later one destroys its own object (at once
// or at the next destruction point) and must stop there. Because the slot is a weak handle, a destroyed
// instance reads as none and a duplicate can never clear it. Main thread only.
#pragma once

#include "engine/runtime/ref.h"
#include "engine/runtime/world.h"

namespace engine {

enum class Duplicate {
    Destroy,     // the duplicate's object goes at the next destruction point
    DestroyNow,  // ... at once, before anything else on it can act
};

template <class T>
class SingletonSlot {
public:
    T* Get() const { return _live.Get(); }

    // True when self is (now) the instance; otherwise self's object is destroyed and false is returned.
    bool Claim(T* self, Duplicate duplicate = Duplicate::Destroy) {
        if (T* live = _live.Get(); live && live != self) {
            if (duplicate == Duplicate::DestroyNow)
                self->world()->DestroyImmediate(self->gameObject());
            else
                self->world()->Destroy(self->gameObject());
            return false;
        }
        _live = self;
        return true;
    }

private:
    Ref<T> _live;
};

} // namespace engine
