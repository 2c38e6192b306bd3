// The small scene components of the foundation, each a few lines: lifetime (DontDestroy, DontDestroyOnLoad,
// DataContainer, ReleaseDisableObject), the frame-rate target (TargetFrameRate, CameraTargetFrameRate), camera
// and orientation (CameraColors, LookAtCamera, LookToCamera, LookToGround, RotateRectTransform,
// TransformConstraint), materials (RandomizeMaterial, UVTransform, HitTest), the interface
// (EnableObjectsByLevelValue, MousPointRender), and the editor's scene-view drawing aids, which draw nothing in
// the game and only carry their values (ShowContactsColliders, ShowPenetration, CreateSphere, ShowNormals).
// Fields are configured data; a missing reference makes the component do nothing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/singleton.h"
#include "engine/ui/ui.h"

namespace engine {
class Animator;
class Camera;
class Material;
class MeshRenderer;
class Registry;
class SkinnedMeshRenderer;
class SpriteRenderer;
} // namespace engine

namespace MyUtilites {

// At creation, keeps its object across scene changes.
class DontDestroy : public engine::Behaviour {
public:
    void Awake() override;
};

// One per process: a second one destroys its own object at once; the first survives scene changes.
class DataContainer : public engine::Behaviour {
public:
    static DataContainer* inst();
    void Awake() override;

    std::shared_ptr<engine::Material> activeMaterial;

private:
    static engine::SingletonSlot<DataContainer> _inst;
};

// At creation, sets the application's target frame rate (default 60).
class TargetFrameRate : public engine::Behaviour {
public:
    void Awake() override;
    int targetFrameRate = 60;
};

class CameraTargetFrameRate : public engine::Behaviour {
public:
    void Awake() override;
    int TARGET_FRAME_RATE = 60;
};

// Holds the camera's background colour from its start and the scene fog to it, every frame.
class CameraColors : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

    engine::Color _color;
    engine::Ref<engine::Camera> _camera;
};

// Turns its object toward the camera (the main camera when none is set) every frame.
class LookAtCamera : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

    engine::Ref<engine::Camera> _camera;
};

// Deactivates its own object when it starts.
class ReleaseDisableObject : public engine::Behaviour {
public:
    void Start() override;
};

// Puts one material of the list, drawn uniformly, on its mesh renderer when it starts (nothing for an empty list).
class RandomizeMaterial : public engine::Behaviour {
public:
    void Start() override;

    std::vector<std::shared_ptr<engine::Material>> materials;
    engine::Ref<engine::MeshRenderer> _meshRend;
};

// Keeps the aspect-ratio fitter of an image at its picture's shape: whenever the image shows another picture than
// the last one seen, the fitter's ratio becomes the picture's width / height. A picture whose size cannot be read
// leaves the ratio and is reported once.
class AspectRatioSize : public engine::Behaviour {
public:
    void Update() override;

    engine::Ref<engine::Image> _bestAwardContent;
    std::string _spriteLast;

private:
    bool _seen = false;
};

// A configured list of materials that nothing reads.
struct DataContainerAsset {
    std::vector<std::shared_ptr<engine::Material>> materials;
};

// Scene-view drawing aids of the editor: no behaviour in the game.
class ShowContactsColliders : public engine::Behaviour {};
class ShowPenetration : public engine::Behaviour {
public:
    float radius = 3.0f;
    int maxNeighbours = 16;
    int neighbours = 0;
};

} // namespace MyUtilites

namespace Ostrevan {

// When it starts, keeps its object across scene changes.
class DontDestroyOnLoad : public engine::Behaviour {
public:
    void Start() override;
};

// When enabled, activates its objects once the player has completed at least _levelTarget levels.
class EnableObjectsByLevelValue : public engine::Behaviour {
public:
    void OnEnable() override;

    std::vector<engine::Ref<engine::GameObject>> _objects;
    int _levelTarget = 1;
};

} // namespace Ostrevan

namespace Tamblo3D {

// While the pointer is held: red, at the origin of the main camera's ray through the pointer, facing the
// camera; otherwise yellow.
class MousPointRender : public engine::Behaviour {
public:
    void Update() override;

    engine::Ref<engine::SpriteRenderer> render;
};

} // namespace Tamblo3D

// When started it takes the main camera and the animator on it or its parents; on every later enable (the
// first one comes before the start, without a camera) it faces rot, first made to look along the flat line to the
// camera when aroundY, and fires "Shake" on the camera's animator when isShake.
class LookToCamera : public engine::Behaviour {
public:
    void Start() override;
    void OnEnable() override;

    engine::Ref<engine::Camera> cam;
    engine::Quaternion rot{1.0f, 0.0f, 0.0f, 0.0f};
    int mask = 0;
    bool aroundY = false;
    engine::Ref<engine::Animator> anim;
    bool isShake = true;
};

// Every frame its rotation is made to have world up as its up direction, which leaves it unturned.
class LookToGround : public engine::Behaviour {
public:
    void Update() override;
};

// Spins its interface element about z by _speed degrees per second of game time.
class RotateRectTransform : public engine::Behaviour {
public:
    void Update() override;
    float _speed = 0.0f;
};

// Every physics step it takes the sender's position.
class TransformConstraint : public engine::Behaviour {
public:
    void FixedUpdate() override;
    engine::Ref<engine::Transform> sender;
};

// When started, offsets "_MainTex" of its material by (-x, -z) of its world position, so the texture lies fixed
// in the world. (The copy of the mesh with world texture coordinates is not built: meshes here are primitives
// whose coordinates cannot be edited.)
class UVTransform : public engine::Behaviour {
public:
    void Start() override;
    engine::Ref<engine::MeshRenderer> rend;
};

// Hit() flashes the skinned mesh: for period seconds the material's "_Hit" follows curve1 over 0..1.
class HitTest : public engine::Behaviour {
public:
    void Hit();
    void Update() override;
    bool flashing() const { return isTimer; }

    engine::AnimationCurve curve1;
    engine::Ref<engine::SkinnedMeshRenderer> mr;
    bool isTimer = false;
    float time = 0.0f;
    float period = 0.5f;
};

// Scene-view drawing aids of the editor: no behaviour in the game.
class CreateSphere : public engine::Behaviour {
public:
    float _radiusSphere = 1.1f;
    bool _onof = false;
};
class ShowNormals : public engine::Behaviour {};

namespace MyUtilites {
void RegisterSmallComponentTypes(engine::Registry& registry);
}
