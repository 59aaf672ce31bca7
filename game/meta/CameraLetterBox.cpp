#include "game/meta/CameraLetterBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace emberstep {

ember::Rect CameraLetterBox::ViewportFor(float screenWidth, float screenHeight) {
    // The engine's fit is the one rule for the game view and the UI alike.
    return ember::Camera::LetterboxRect(screenWidth, screenHeight, kAspect);
}

void CameraLetterBox::Awake() {
    mainCamera = GetComponent<ember::Camera>();
    if (NoLetterBox || !mainCamera || letterBoxCamera) return;
    ember::GameObject* g = scene().CreateObject(kBackdropName, transform());
    g->transform()->SetLocalPosition({0, 0, 0});
    letterBoxCamera = g->AddComponent<ember::Camera>();
    letterBoxCamera->backgroundColor = {0, 0, 0, 0};
    letterBoxCamera->clearBackground = true;
    letterBoxCamera->cullingMask = 0;
    letterBoxCamera->depth = mainCamera->depth - 1;
}

void CameraLetterBox::Update() {
    if (!mainCamera) return;
    auto* r = scene().GetSystem<ember::Renderer>();
    if (!r) return;
    const int w = r->device().width(), h = r->device().height();
    // A minimised window reports no size; the last viewport stays until it has one.
    if (w <= 0 || h <= 0) return;
    mainCamera->rect = ViewportFor(float(w), float(h));
}

}  // namespace emberstep
