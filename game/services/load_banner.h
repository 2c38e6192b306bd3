// LoadBanner: the start-up step that shows the banner on the start panel (PanelId::GameStart), then waits one
// frame. It goes through AdvertisingAdapter::ShowBanner, so the no-ads purchase hides the banner instead.
// It reads Saves: put it after start-up has run (any step after the first frame does).
#pragma once

#include "game/core/sequences.h"

namespace Ostrevan {

class LoadBanner final : public ISequence {
public:
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "LoadBanner"; }
};

} // namespace Ostrevan
