/*
 * Gives scene objects small independent behaviours, driven by engine callbacks, and registers
 * their types and configured fields. One-time work sits in Awake, Start or OnEnable; lasting
 * effects are written again in Update or FixedUpdate and so override what other code set in
 * between. References are resolved at each use and skipped when empty. The components share no
 * state of their own, but several write engine-wide settings such as the target frame rate and the
 * fog colour.
 */
#include "game/core/small_components.h"

#include "engine/anim/animator.h"
#include "engine/assets/image_size.h"
#include "engine/assets/registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/saves.h"

namespace MyUtilites {

void DontDestroy::Awake() { engine::DontDestroyOnLoad(gameObject()); }

engine::SingletonSlot<DataContainer> DataContainer::_inst;

DataContainer* DataContainer::inst() { return _inst.Get(); }

void DataContainer::Awake() {
    // A failed claim means this object is already being destroyed as a duplicate, so it must
    // return before asking to survive scene changes.
    if (!_inst.Claim(this, engine::Duplicate::DestroyNow)) return;
    engine::DontDestroyOnLoad(gameObject());
}

// The target belongs to the whole application; CameraTargetFrameRate and LoadingSequence set it
// too, and the last one to run wins.
void TargetFrameRate::Awake() { engine::Application::SetTargetFrameRate(targetFrameRate); }

void CameraTargetFrameRate::Awake() { engine::Application::SetTargetFrameRate(TARGET_FRAME_RATE); }

void CameraColors::Start() {
    _camera = GetComponent<engine::Camera>();
    // The camera's own colour replaces the configured _color. Without a camera on this object the
    // configured value stays, and Update still drives the fog from it.
    if (engine::Camera* camera = _camera.Get()) _color = camera->backgroundColor;
}

void CameraColors::Update() {
    if (engine::Camera* camera = _camera.Get()) camera->backgroundColor = _color;
    engine::RenderSettings::Current().fogColor = _color;
}

void LookAtCamera::Start() {
    // A configured camera takes precedence. The main camera is looked up once, so a later change
    // of main camera is not followed.
    if (!_camera.Get()) _camera = engine::Camera::main();
}

void LookAtCamera::Update() {
    if (engine::Camera* camera = _camera.Get()) transform()->LookAt(camera->transform()->position());
}

void ReleaseDisableObject::Start() { gameObject()->SetActive(false); }

void RandomizeMaterial::Start() {
    _meshRend = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = _meshRend.Get();
    // An empty list has no index to draw, so it must be ruled out before the random pick.
    if (!renderer || materials.empty()) return;
    renderer->SetSharedMaterial(
        materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))]);
}

} // namespace MyUtilites

namespace Ostrevan {

// Takes effect at Start, later than DontDestroy, which acts in Awake.
void DontDestroyOnLoad::Start() { engine::DontDestroyOnLoad(gameObject()); }

void EnableObjectsByLevelValue::OnEnable() {
    // The target itself counts: with _levelTarget 3, three completed levels activate the objects
    // and two do not. Nothing is ever deactivated here, and progress made while enabled takes
    // effect at the next enable.
    if (Modules::Saves::Saves::LevelComplete().Value() < _levelTarget) return;
    for (const auto& object : _objects)
        if (engine::GameObject* target = object.Get()) target->SetActive(true);
}

} // namespace Ostrevan

namespace Tamblo3D {

void MousPointRender::Update() {
    engine::SpriteRenderer* sprite = render.Get();
    // On release only the colour changes; the object stays where the pointer last put it.
    if (!engine::Input::GetMouseButton(0)) {
        if (sprite) sprite->color = engine::Color{1.0f, 0.92f, 0.016f, 1.0f};
        return;
    }
    if (sprite) sprite->color = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // The move must come before LookAt, which aims from the object's new position.
    transform()->SetPosition(camera->ScreenPointToRay(engine::Input::mousePosition()).origin);
    transform()->LookAt(camera->transform()->position());
}

} // namespace Tamblo3D

void LookToCamera::Start() {
    cam = engine::Camera::main();
    if (engine::Camera* camera = cam.Get()) anim = camera->gameObject()->GetComponentInParent<engine::Animator>();
}

void LookToCamera::OnEnable() {
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    if (aroundY) {
        const engine::Vector3 to = camera->transform()->position() - transform()->position();
        // Dropping y keeps the object upright: a camera at (3, 5, 4) seen from (0, 1, 0) gives (3,
        // 4, 4), flattened to (3, 0, 4), so it turns about the vertical axis without tilting.
        rot = engine::Math::LookRotation(engine::Vector3(to.x, 0.0f, to.z), engine::Vector3(0.0f, 1.0f, 0.0f));
    }
    // With aroundY off, rot is applied as it stands; it begins as the identity rotation.
    transform()->SetRotation(rot);
    if (isShake)
        if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Shake");
}

// This is the identity in world space, so it also cancels any turn inherited from a parent.
void LookToGround::Update() { transform()->SetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f)); }

void RotateRectTransform::Update() {
    const float z = transform()->localEulerAngles().z;
    // Continues from the current z and sets x and y to zero each frame, so a tilt set elsewhere is
    // lost. At _speed 90 a 0.02 s frame adds 1.8 degrees.
    transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, z + _speed * engine::Time::deltaTime()));
}

void TransformConstraint::FixedUpdate() {
    // Only the position is copied; rotation and scale stay the object's own.
    if (engine::Transform* source = sender.Get()) transform()->SetPosition(source->position());
}

void UVTransform::Start() {
    if (!rend.Get()) rend = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = rend.Get();
    if (!renderer) return;
    const engine::Vector3 p = transform()->position();
    // Height plays no part: an object at (2, 1, 5) gets the offset (-2, -5). It is computed once,
    // so moving the object later does not update it.
    renderer->material()->SetMainTextureOffset(engine::Vector2(-p.x, -p.z));
}

// Sets only the flag: a hit during a flash neither restarts nor lengthens it, because time keeps
// running.
void HitTest::Hit() { isTimer = true; }

void HitTest::Update() {
    if (!isTimer) return;
    time += engine::Time::deltaTime();
    // The curve is read at the elapsed share of period: 0.1 s of 0.5 s gives 0.2. The last frame
    // can pass 1, for example 0.51 s gives 1.02. That last value stays on the material, so the
    // curve's end sets the resting look. The timer runs out even without a renderer.
    if (engine::SkinnedMeshRenderer* renderer = mr.Get())
        renderer->material()->SetFloat("_Hit", curve1.Evaluate(time / period));
    if (time >= period) {
        time = 0.0f;
        isTimer = false;
    }
}

namespace MyUtilites {

void AspectRatioSize::Update() {
    engine::Image* image = _bestAwardContent.Get();
    // _seen forces the first picture through even when the configured _spriteLast already names
    // it. An empty sprite leaves the memory alone, so the same picture coming back is not read
    // again.
    if (!image || image->sprite.empty() || (_seen && image->sprite == _spriteLast)) return;
    _seen = true;
    // Remembered before the read, so an unreadable picture warns once instead of every frame.
    _spriteLast = image->sprite;
    std::string error;
    const std::optional<engine::PixelSize> size =
        engine::ReadImageSize(engine::Application::assetsPath(), image->sprite, error);
    if (!size) {
        engine::Debug::LogWarning("AspectRatioSize: " + error);
        return;
    }
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1.
    if (auto* fitter = image->gameObject()->GetComponent<engine::AspectRatioFitter>())
        fitter->aspectRatio = static_cast<float>(size->width) / static_cast<float>(size->height);
}

// The strings are separate from the C++ identifiers, so renaming a member does not rename its
// registered field. Run-time values such as HitTest's time and isTimer are not registered.
void RegisterSmallComponentTypes(engine::Registry& r) {
    r.Component<DontDestroy>("DontDestroy");
    r.Component<Ostrevan::DontDestroyOnLoad>("DontDestroyOnLoad");
    r.Component<DataContainer>("DataContainer").Field("activeMaterial", &DataContainer::activeMaterial);
    r.Component<TargetFrameRate>("TargetFrameRate").Field("targetFrameRate", &TargetFrameRate::targetFrameRate);
    r.Component<CameraTargetFrameRate>("CameraTargetFrameRate")
        .Field("TARGET_FRAME_RATE", &CameraTargetFrameRate::TARGET_FRAME_RATE);
    r.Component<CameraColors>("CameraColors")
        .Field("_color", &CameraColors::_color)
        .Field("_camera", &CameraColors::_camera);
    r.Component<LookAtCamera>("LookAtCamera").Field("_camera", &LookAtCamera::_camera);
    r.Component<LookToCamera>("LookToCamera")
        .Field("aroundY", &LookToCamera::aroundY)
        .Field("mask", &LookToCamera::mask)
        .Field("isShake", &LookToCamera::isShake);
    r.Component<LookToGround>("LookToGround");
    r.Component<RotateRectTransform>("RotateRectTransform").Field("_speed", &RotateRectTransform::_speed);
    r.Component<TransformConstraint>("TransformConstraint").Field("sender", &TransformConstraint::sender);
    r.Component<RandomizeMaterial>("RandomizeMaterial")
        .Field("materials", &RandomizeMaterial::materials)
        .Field("_meshRend", &RandomizeMaterial::_meshRend);
    r.Component<ReleaseDisableObject>("ReleaseDisableObject");
    r.Component<UVTransform>("UVTransform").Field("rend", &UVTransform::rend);
    r.Component<HitTest>("HitTest")
        .Field("curve1", &HitTest::curve1)
        .Field("mr", &HitTest::mr)
        .Field("period", &HitTest::period);
    r.Component<Ostrevan::EnableObjectsByLevelValue>("EnableObjectsByLevelValue")
        .Field("_objects", &Ostrevan::EnableObjectsByLevelValue::_objects)
        .Field("_levelTarget", &Ostrevan::EnableObjectsByLevelValue::_levelTarget);
    r.Component<Tamblo3D::MousPointRender>("MousPointRender").Field("render", &Tamblo3D::MousPointRender::render);
    r.Component<ShowContactsColliders>("ShowContactsColliders");
    r.Component<ShowPenetration>("ShowPenetration")
        .Field("radius", &ShowPenetration::radius)
        .Field("maxNeighbours", &ShowPenetration::maxNeighbours);
    r.Component<CreateSphere>("CreateSphere")
        .Field("_radiusSphere", &CreateSphere::_radiusSphere)
        .Field("_onof", &CreateSphere::_onof);
    r.Component<ShowNormals>("ShowNormals");
    r.Component<AspectRatioSize>("AspectRatioSize")
        .Field("_bestAwardContent", &AspectRatioSize::_bestAwardContent)
        .Field("_spriteLast", &AspectRatioSize::_spriteLast);
    r.Struct<DataContainerAsset>("DataContainerAsset").Field("materials", &DataContainerAsset::materials);
}

} // namespace MyUtilites
