#pragma once
// Everything game code needs to build and drive a UI, in one include.
//
//   Canvas* hud = ui::CreateCanvas(scene, "HudCanvas");
//   UIWindow* pause = ui::CreateWindow(hud->transform(), "PauseUI", RectDef::Centered({0, 0}, {800, 500}));
//   ui::CreateButton(pause->transform(), "ResumeButton", RectDef::Centered({0, -120}, {320, 100}), "Resume",
//                    [gm] { gm->ClickResumeButton(); });
//   Text* gems = ui::CreateText(hud->transform(), "gemText", RectDef::At({0, 1}, {100, -100}, {300, 48}),
//   "0"); EventSystem& es = EventSystem::Get(scene); es.windows().Show("PauseUI"); GameObject* under =
//   es.Raycast(touch.position);  // touch pads: which element is under a finger
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputModule.h"
#include "engine/ui/UIOverlay.h"
#include "engine/ui/UIWindow.h"
#include "engine/ui/WorldText.h"
