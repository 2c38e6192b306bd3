/*
 * Keeps one current panel on screen by hiding the old top, finding or creating the requested one
 * and presenting it. Open looks in the stack first, then in the list of known panels, and only
 * then makes a template copy, which joins that list for reuse. Panels are held as weak entries
 * whose life token is checked again after calls that may run game code, since such code can
 * destroy panels or open others. Hiding runs as a separate routine, so an opening does not wait
 * for a long Hide() to end.
 */
#include "game/core/panel_manager.h"

#include <algorithm>
#include <string>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace Modules::UI {
namespace {
std::function<void(int)>& OpenObserver() {
    static std::function<void(int)> observer;
    return observer;
}
} // namespace

namespace {

engine::GameObject* ObjectOf(IPanel* panel) {
    auto* component = dynamic_cast<engine::Component*>(panel);
    return component ? component->gameObject() : nullptr;
}

} // namespace

engine::SingletonSlot<UI> UI::_instance;

// The token is checked before the raw pointer is handed out, so an entry whose panel is gone
// yields null, never a dangling pointer.
IPanel* UI::PanelEntry::Get() const {
    auto token = life.lock();
    return token && token->alive ? panel : nullptr;
}

int UI::PanelEntry::Id() const {
    if (IPanel* p = Get()) id = p->Id();
    return id;
}

UI::PanelEntry UI::EntryOf(IPanel* panel) {
    PanelEntry entry;
    entry.panel = panel;
    if (auto* object = dynamic_cast<engine::Object*>(panel)) entry.life = object->Token();
    entry.id = panel ? panel->Id() : -1;
    return entry;
}

UI* UI::Instance() { return _instance.Get(); }

void UI::SetCanvasPanels(const std::vector<engine::GameObject*>& panels) {
    _canvasPanels.assign(panels.begin(), panels.end());
}

std::vector<int> UI::StackIds() const {
    std::vector<int> ids;
    ids.reserve(_stack.size());
    for (const PanelEntry& entry : _stack) ids.push_back(entry.Id());
    return ids;
}

void UI::Awake() {
    if (!_instance.Claim(this)) return;
    world()->DontDestroyOnLoad(gameObject());
    // The known panels must be gathered first, because Open searches them.
    Initialise();
    Open(_initPanelId);
}

void UI::Initialise() {
    _canvas = GetComponent<engine::Canvas>();
    _stack.clear();
    _panels.clear();
    _history.clear();
    for (const auto& ref : _canvasPanels) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        if (IPanel* panel = object->GetComponent<IPanel>()) _panels.push_back(EntryOf(panel));
    }
}

engine::Transform* UI::PanelParent() { return _canvas ? _canvas->transform() : transform(); }

void UI::Open(int id, const IDataProvider* dataProvider) {
    // Recorded even when no panel turns up. With the limit at 2, opening 0, 5 and 7 leaves {5, 7}.
    _history.push_back(id);
    if (static_cast<int>(_history.size()) > _maxCountHistory) _history.erase(_history.begin());

    if (!_stack.empty()) {
        // Copied, because hiding can run game code that opens panels and changes the stack.
        const PanelEntry top = _stack.back();
        if (top.Get() && top.Id() != id) StartCoroutine(HidePanel(top));
    }

    PanelEntry found;
    // Searched from the top. With {0, 5, 7}, opening 5 cuts the stack to {0}, and Present pushes 5
    // back to give {0, 5}.
    for (size_t i = _stack.size(); i-- > 0;) {
        if (_stack[i].Get() && _stack[i].Id() == id) {
            found = _stack[i];
            _stack.resize(i);
            break;
        }
    }
    if (!found.Get()) {
        for (const PanelEntry& known : _panels) {
            if (known.Get() && known.Id() == id) {
                found = known;
                break;
            }
        }
    }

    if (found.Get()) {
        Present(found, dataProvider);
    } else if (IPanel* created = CreateFromTemplate(id)) {
        PanelEntry entry = EntryOf(created);
        _panels.push_back(entry);
        Present(entry, dataProvider);
    } else {
        engine::Debug::LogWarning("UI: no panel and no template has id " + std::to_string(id) +
                                  "; the current panel stays hidden");
    }

    // A nested opening announces itself first: if SetData of panel 3 opens 4, listeners hear 4 and
    // then 3.
    if (auto& observer = OpenObserver()) observer(id);
    OnPanelChanged.Invoke(id);
}

void UI::SetOpenObserver(std::function<void(int)> observer) { OpenObserver() = std::move(observer); }

void UI::Present(const PanelEntry& entry, const IDataProvider* dataProvider) {
    // Pushed before any game code runs, so a nested Open sees this panel as the current one and
    // hides it.
    _stack.push_back(entry);
    // Activation, SetData and Show may each run game code that opens panels or destroys this one.
    if (engine::GameObject* object = ObjectOf(entry.Get()); object && !object->activeSelf()) object->SetActive(true);
    if (dataProvider) {
        if (IPanel* panel = entry.Get())
            if (auto* consumer = panel->GetComponent<IDataConsumer>()) consumer->SetData(*dataProvider);
    }
    // A panel whose SetData opened another one has been hidden by that opening; showing it now would leave two
    // panels on screen, so it stays hidden below the new top.
    if (_stack.empty() || _stack.back().Get() != entry.Get()) return;
    if (IPanel* panel = entry.Get()) StartCoroutine(panel->Show());
}

IPanel* UI::CreateFromTemplate(int id) {
    auto it = std::find_if(_templatePanels.begin(), _templatePanels.end(),
                           [id](const PanelTemplate& t) { return t.id == id; });
    if (it == _templatePanels.end()) return nullptr;
    if (!it->create) {
        engine::Debug::LogError("UI: the template of panel " + std::to_string(id) + " cannot be created");
        return nullptr;
    }
    engine::GameObject* copy = it->create(PanelParent());
    if (!copy) {
        engine::Debug::LogError("UI: the template of panel " + std::to_string(id) + " made no object");
        return nullptr;
    }
    IPanel* panel = copy->GetComponent<IPanel>();
    if (!panel) {
        engine::Debug::LogError("UI: the copy of template " + std::to_string(id) + " has no panel component");
        world()->Destroy(copy);
        return nullptr;
    }
    return panel;
}

void UI::Back() {
    if (_stack.size() < 2) return;
    const int current = CurrentPanelId();
    // Starts one below the top and skips entries that share the current id. A destroyed panel
    // still answers its last id, so it can be created again from its template.
    for (size_t i = _stack.size() - 1; i-- > 0;) {
        const int id = _stack[i].Id();
        if (id != current) {
            Open(id);
            return;
        }
    }
}

int UI::CurrentPanelId() const { return _stack.empty() ? -1 : _stack.back().Id(); }

int UI::GetPreviousPanelId() const { return _history.empty() ? -1 : _history.front(); }

void UI::CreateSinglePanel(int id, const IDataProvider* dataProvider) {
    IPanel* panel = CreateFromTemplate(id);
    if (!panel) {
        engine::Debug::LogError("UI: CreateSinglePanel found no template with id " + std::to_string(id));
        return;
    }
    // Taken before SetData, which may destroy the copy. The copy joins neither the stack nor the
    // known panels, so Open cannot find it later.
    PanelEntry entry = EntryOf(panel);
    if (dataProvider)
        if (auto* consumer = panel->GetComponent<IDataConsumer>()) consumer->SetData(*dataProvider);
    if (IPanel* alive = entry.Get()) StartCoroutine(alive->Show());
}

engine::Routine UI::HidePanel(PanelEntry entry) {
    IPanel* panel = entry.Get();
    if (!panel) co_return;
    engine::Ref<engine::GameObject> object = ObjectOf(panel);
    if (!object || !object->activeSelf()) co_return;

    auto* destroyable = object->GetComponent<IDestroyable>();
    std::weak_ptr<engine::LifeToken> destroyableLife;
    if (destroyable) {
        if (auto* asObject = dynamic_cast<engine::Object*>(destroyable)) destroyableLife = asObject->Token();
        // Removed before the wait, so that a search of the known panels during a long Hide()
        // cannot pick one about to be destroyed.
        std::erase_if(_panels, [panel](const PanelEntry& known) { return known.Get() == panel; });
    }

    co_await panel->Hide();

    if (!destroyable) co_return;
    // The wait may have outlived the component or its object, so each is checked separately.
    if (auto token = destroyableLife.lock(); token && token->alive) destroyable->Destroy();
    if (object) world()->Destroy(object.Get());
}

} // namespace Modules::UI
