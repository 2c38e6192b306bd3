#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// After the input system's hook (order 0): the touches of this frame are made by then.
constexpr int kHookOrder = 100;

std::unordered_map<const World*, EventSystem*>& Systems() {
    static std::unordered_map<const World*, EventSystem*> systems;
    return systems;
}

// Every enabled canvas group from the object up to its canvas (both included) lets the flag through.
bool GroupsAllow(const GameObject& object, bool CanvasGroup::*flag) {
    const Canvas* canvas = CanvasOf(object);
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
                if (!(group->*flag)) return false;
        if (canvas && t->gameObject() == canvas->gameObject()) break;
    }
    return true;
}

// The button on the object or on its nearest ancestor with one, up to its canvas.
Button* ButtonOf(const GameObject& object) {
    const Canvas* canvas = CanvasOf(object);
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        if (Button* button = t->gameObject()->GetComponent<Button>()) return button;
        if (canvas && t->gameObject() == canvas->gameObject()) break;
    }
    return nullptr;
}

bool Usable(const Button& button) {
    return button.interactable && button.isActiveAndEnabled() &&
           GroupsAllow(*button.gameObject(), &CanvasGroup::interactable);
}

bool IsRaycastTarget(const UiDrawItem& item) {
    return item.kind == UiDrawItem::Kind::Image ? item.image->raycastTarget : item.text->raycastTarget;
}

} // namespace

EventSystem::EventSystem(World& world) : _world(&world) {}

EventSystem::~EventSystem() {
    auto& systems = Systems();
    if (auto it = systems.find(_world); it != systems.end() && it->second == this) systems.erase(it);
}

EventSystem& EventSystem::Of(World& world) {
    if (EventSystem* existing = Find(world)) return *existing;
    InputSystem::Of(world);
    // The hook owns the system, so it lives exactly as long as the world's hooks do.
    std::shared_ptr<EventSystem> system(new EventSystem(world));
    Systems()[&world] = system.get();
    world.AddHook(
        FramePhase::Input, [system] { system->Update(); }, kHookOrder);
    return *system;
}

EventSystem* EventSystem::Find(const World& world) {
    auto& systems = Systems();
    auto it = systems.find(&world);
    return it == systems.end() ? nullptr : it->second;
}

void EventSystem::AddCanvas(Canvas* canvas) {
    if (!canvas) return;
    std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });
    if (std::none_of(_canvases.begin(), _canvases.end(), [canvas](const Ref<Canvas>& c) { return c.Get() == canvas; }))
        _canvases.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

const std::vector<Canvas*>& EventSystem::SortedCanvases() {
    _sorted.clear();
    for (const Ref<Canvas>& ref : _canvases)
        if (Canvas* canvas = ref.Get(); canvas && canvas->isActiveAndEnabled()) _sorted.push_back(canvas);
    std::sort(_sorted.begin(), _sorted.end(), [this](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return _world->HierarchyPrecedes(*a->gameObject(), *b->gameObject());
    });
    return _sorted;
}

const UiDrawItem* EventSystem::HitTest(Vector2 screenPoint) const {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it)
        if (IsRaycastTarget(*it) && RectContains(it->rect, screenPoint) &&
            GroupsAllow(*it->object, &CanvasGroup::blocksRaycasts))
            return &*it;
    return nullptr;
}

const UiDrawItem* EventSystem::Raycast(Vector2 screenPoint) {
    CollectUiDrawItems(*_world, _items);
    return HitTest(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    for (const Touch& touch : InputSystem::Of(*_world).touches())
        if (touch.fingerId == fingerId) return Raycast(touch.position) != nullptr;
    return false;
}

void EventSystem::Update() {
    const std::vector<Touch>& touches = InputSystem::Of(*_world).touches();
    if (touches.empty() && _pointers.empty()) return;
    if (std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        CollectUiDrawItems(*_world, _items);

    for (Pointer& p : _pointers) p.seen = false;
    _clicks.clear();
    for (const Touch& touch : touches) {
        auto found = std::find_if(_pointers.begin(), _pointers.end(),
                                  [&touch](const Pointer& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == TouchPhase::Began) {
            // A finger begins once; a pointer left from an earlier life of the id is dropped below.
            if (found != _pointers.end()) found->fingerId = -1;
            const UiDrawItem* hit = HitTest(touch.position);
            Button* button = hit ? ButtonOf(*hit->object) : nullptr;
            if (button && Usable(*button)) _pointers.push_back({touch.fingerId, button, true, true});
            continue;
        }
        if (found == _pointers.end()) continue;
        Button* button = found->button.Get();
        // A button that went away or cannot be used any more ends the press for good.
        if (!button || !Usable(*button)) continue;
        found->over = RectContains(ScreenRectOf(*button->gameObject()), touch.position);
        const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        found->seen = !lifted;
        if (touch.phase == TouchPhase::Ended && found->over) _clicks.push_back(found->button);
    }

    // A button is pressed while any finger that went down on it is over it.
    for (const Pointer& p : _pointers)
        if (Button* button = p.button.Get()) button->pressed = false;
    std::erase_if(_pointers, [](const Pointer& p) { return !p.seen || !p.button; });
    for (const Pointer& p : _pointers)
        if (Button* button = p.button.Get(); button && p.over) button->pressed = true;

    for (const Ref<Button>& ref : _clicks)
        if (Button* button = ref.Get()) button->Click();
}

} // namespace engine
