#pragma once
// The real game scene with its selection windows, and helpers to press their
// buttons by name (as a pointer would) and to read what they show.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/Mixer.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/Chapters.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {

struct SelectFixture : GameFixture {
    // The scene again, with a settings store of its own, so saves can be read back.
    ember::testing::TempFolder folder;
    void SetUp() override {
        GameFixture::SetUp();
        scene.AddSystem<ember::Services>(folder.path());
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    bool Click(const std::string& name) { return ember::EventSystem::Get(scene).Click(name); }
    nlohmann::json Dump() {
        nlohmann::json out;
        scene.Dump(out);
        return out;
    }
    nlohmann::json Selection() { return Dump()["selection"]; }
    Chapters* Chapter(int number) {
        for (Chapters* c : gm->Chapters)
            if (c->ChapterNumber == number) return c;
        return nullptr;
    }
    // Sounds since the last call, "name@pitch" when not at pitch 1.
    std::vector<std::string> Sounds() {
        std::vector<std::string> s = mixer->RecentSounds();
        mixer->ClearRecentSounds();
        return s;
    }
    bool Shown(const ember::GameObject* g) const { return g && g->activeInHierarchy(); }
};

}  // namespace emberstep::testing
