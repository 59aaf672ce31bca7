// Compiled with the engine's include path by the layering test, which expects this
// include to fail: the engine must not be able to see the game.
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
