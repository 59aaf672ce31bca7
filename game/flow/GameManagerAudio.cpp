// Sound, music and vibration of GameManager: four music tracks of which at most one
// plays, one shared source for one-shots and two pitched sources of their own.
#include "engine/audio/AudioSource.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
bool TrackActive(const ember::AudioSource* s) {
    return s && s->gameObject()->activeSelf();
}

void Activate(ember::AudioSource* s) {
    if (s) s->gameObject()->SetActive(true);
}

void OneShot(ember::AudioSource* source, const ember::AudioClip* clip, float volume) {
    if (source && clip) source->PlayOneShot(clip, volume);
}

void Restart(ember::AudioSource* source, float pitch) {
    if (!source) return;
    source->pitch = pitch;
    source->Play();
}

// Strength of a single device pulse; the game only asks for strong events.
constexpr float kPulseScale = 1.5f;
}  // namespace

// A track plays while its object is active and starts over when it is activated.
void GameManager::PlayMain1Bgm() {
    if (TrackActive(Main1Bgm)) return;
    StopAllBgm();
    Activate(Main1Bgm);
}

void GameManager::PlayMain2Bgm() {
    if (TrackActive(Main2Bgm)) return;
    StopAllBgm();
    Activate(Main2Bgm);
}

void GameManager::PlayMain3Bgm() {
    if (TrackActive(Main3Bgm)) return;
    StopAllBgm();
    Activate(Main3Bgm);
}

void GameManager::PlayBossBgm() {
    StopAllBgm();
    Activate(BossBgm);
}

void GameManager::StopAllBgm() {
    for (ember::AudioSource* s : {Main1Bgm, Main2Bgm, Main3Bgm, BossBgm})
        if (s) s->gameObject()->SetActive(false);
}

void GameManager::BgmPitchChange(float pitch) {
    for (ember::AudioSource* s : {Main1Bgm, Main2Bgm, Main3Bgm})
        if (s) {
            s->pitch = pitch;
            s->Apply();
        }
}

void GameManager::SetMusicVolume() {
    for (ember::AudioSource* s : {Main1Bgm, Main2Bgm, Main3Bgm, BossBgm})
        if (s) {
            s->volume = currentMusicVolume;
            s->Apply();
        }
}

void GameManager::SetSFXVolume() {
    for (ember::AudioSource* s : {GemSfx, JumpSfx, Sfx})
        if (s) {
            s->volume = currentSoundVolume;
            s->Apply();
        }
}

void GameManager::PlayAttackSound(float Volume) {
    OneShot(Sfx, Sfx_Attack, Volume);
}
void GameManager::PlayRockSound(float Volume) {
    OneShot(Sfx, Sfx_Rock, Volume);
}
void GameManager::PlayItemSound(float Volume) {
    OneShot(Sfx, Sfx_Item, Volume);
}
void GameManager::PlayerJackPotSound(float Volume) {
    OneShot(Sfx, Sfx_JackPot, Volume);
}
void GameManager::PlayLightOffSound(float Volume) {
    OneShot(Sfx, Sfx_LightOff, Volume);
}
void GameManager::PlayBreakSound(float Volume) {
    OneShot(Sfx, Sfx_ShieldBreak, Volume);
}
void GameManager::PlayPlayerHitSound(float Volume) {
    OneShot(Sfx, Sfx_PlayerHit, Volume);
}
void GameManager::PlayEnemyHitSound(float Volume) {
    OneShot(Sfx, Sfx_EnemyHit, Volume);
}
void GameManager::PlayExplosionSound(float Volume) {
    OneShot(Sfx, Sfx_Explosion, Volume);
}
void GameManager::PlayBigExplosionSound(float Volume) {
    OneShot(Sfx, Sfx_BigExplosion, Volume);
}
void GameManager::PlayEnemyAttackSound(float Volume) {
    OneShot(Sfx, Sfx_EnemyAttack, Volume);
}
void GameManager::PlayLaughSound(float Volume) {
    OneShot(Sfx, Sfx_EnemyLaugh, Volume);
}
void GameManager::PlayBossAttack1Sound(float Volume) {
    OneShot(Sfx, Sfx_BossAttack1, Volume);
}
void GameManager::PlayBossAttack2Sound(float Volume) {
    OneShot(Sfx, Sfx_BossAttack2, Volume);
}
void GameManager::PlayBossAttack3Sound(float Volume) {
    OneShot(Sfx, Sfx_BossAttack3, Volume);
}
void GameManager::PlayGameOverSound() {
    OneShot(Sfx, Sfx_GameOver, 1);
}
void GameManager::PlayGemSound(float Pitch) {
    Restart(GemSfx, Pitch);
}
void GameManager::PlayJumpSound(float Pitch) {
    Restart(JumpSfx, Pitch);
}

void GameManager::Vibrate(float Scale, float /*Time*/) {
    // The device pulse has its own length; only strong events are felt.
    if (Scale < kPulseScale) return;
    ++vibrationPulses;
    if (auto* v = scene().GetSystem<ember::Vibrator>()) v->Pulse(1.0f);
}

void GameManager::LongVibration(float time, float strength, bool isPlayer) {
    // A slot that already runs a routine gets the new handle; the earlier one runs on.
    ember::RoutineHandle h = StartRoutine(LongVibrating(time, strength));
    if (isPlayer)
        PlayerLongVibration = h;
    else
        CopyLongVibration = h;
}

void GameManager::StopLongVibration() {
    if (PlayerLongVibration) StopRoutine(PlayerLongVibration);
    if (CopyLongVibration) StopRoutine(CopyLongVibration);
}

ember::Routine GameManager::LongVibrating(float time, float strength) {
    for (int i = 0; float(i) < time * 10; ++i) {
        StartRoutine(Vibrating(strength, 0.1f));
        co_await ember::WaitSeconds{0.1f};
    }
}

ember::Routine GameManager::Vibrating(float Scale, float Time) {
    // A soft pulse of the strength asked for, on a vibrator that can vary it.
    ++longVibrationPulses;
    if (auto* v = scene().GetSystem<ember::Vibrator>()) v->Pulse(Scale, int(Time * 1000));
    co_await ember::NextFrame{};
}

}  // namespace emberstep
