// UI: the single panel manager. Every screen change goes through Open(id, data).
//
// The manager keeps a stack of open panels (the current one on top), the list of every panel it knows and a short
// history of opened ids. Open(id) records the id, hides the current panel when its id differs, takes the panel
// from the stack (dropping the panels above it), from the known panels or by creating a copy of its template under
// the canvas, activates it, hands it the data (only when data is given), runs its Show() and then raises
// OnPanelChanged with the id, also when no panel has the id. Panels whose objects are destroyed count as missing
// everywhere. Panels may call Open again from SetData, OnEnable or an OnPanelChanged listener.
// The manager sits on the canvas object of the loading scene; when it wakes it registers as Instance, survives
// scene changes, learns the configured canvas panels and opens the initial panel. A second manager destroys its
// own object and does nothing else. Configure it (setters below, or the component registry) before its object
// is activated. Main thread only. Never cache Instance() across frames.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/singleton.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/panel_id.h"
#include "game/core/panel_interfaces.h"

namespace Modules::UI {

// A panel template: the id of its panel and how to make a copy of it.
struct PanelTemplate {
    // The id of the template's IPanel.
    int id = -1;
    // Makes a copy under parent, keeping the template's canvas-relative layout; returns its root, or null.
    std::function<engine::GameObject*(engine::Transform* parent)> create;
};

class UI : public engine::Behaviour {
public:
    // The live manager, or null.
    static UI* Instance();

    // Opens the panel with the id; dataProvider may be null and is used only during the call.
    void Open(int id, const IDataProvider* dataProvider = nullptr);
    void Open(Ostrevan::PanelId id, const IDataProvider* dataProvider = nullptr) {
        Open(static_cast<int>(id), dataProvider);
    }
    // Re-opens the nearest panel below the top whose id differs from the current one, without data.
    void Back();
    // The id of the panel on top of the stack; -1 while the stack is empty.
    int CurrentPanelId() const;
    // The oldest id of the history (with the default limit, the id opened before the current one); -1 when empty.
    int GetPreviousPanelId() const;
    // Shows a fresh copy of the id's template outside the stack and history, raising no OnPanelChanged.
    void CreateSinglePanel(int id, const IDataProvider* dataProvider = nullptr);
    void CreateSinglePanel(Ostrevan::PanelId id, const IDataProvider* dataProvider = nullptr) {
        CreateSinglePanel(static_cast<int>(id), dataProvider);
    }

    // Raised with the id at the end of every Open.
    engine::Action<int> OnPanelChanged;
    // A process-wide tap told of every opening (before OnPanelChanged), for the run's event log.
    static void SetOpenObserver(std::function<void(int)> observer);

    // Configuration, read when the object wakes.
    void SetInitPanelId(int id) { _initPanelId = id; }
    void SetMaxCountHistory(int count) { _maxCountHistory = count; }
    void SetCanvasPanels(const std::vector<engine::GameObject*>& panels);
    void SetTemplatePanels(std::vector<PanelTemplate> templates) { _templatePanels = std::move(templates); }

    // The ids of the last openings, oldest first (debug panels and tests).
    const std::vector<int>& History() const { return _history; }
    // The ids of the stack, bottom first (debug panels and tests).
    std::vector<int> StackIds() const;

    void Awake() override;

private:
    friend struct CoreReflection;

    // A panel held weakly, with the last id it was seen with (a destroyed panel keeps answering that id).
    struct PanelEntry {
        IPanel* panel = nullptr;
        std::weak_ptr<engine::LifeToken> life;
        mutable int id = -1;

        IPanel* Get() const;
        int Id() const;
    };
    static PanelEntry EntryOf(IPanel* panel);

    void Initialise();
    void Present(const PanelEntry& entry, const IDataProvider* dataProvider);
    IPanel* CreateFromTemplate(int id);
    engine::Routine HidePanel(PanelEntry entry);
    engine::Transform* PanelParent();

    static engine::SingletonSlot<UI> _instance;

    int _initPanelId = 0;
    int _maxCountHistory = 2;
    std::vector<engine::Ref<engine::GameObject>> _canvasPanels;
    std::vector<PanelTemplate> _templatePanels;
    engine::Ref<engine::Canvas> _canvas;
    std::vector<PanelEntry> _stack;
    std::vector<int> _history;
    std::vector<PanelEntry> _panels;
};

} // namespace Modules::UI
