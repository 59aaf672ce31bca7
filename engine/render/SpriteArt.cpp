#include "engine/render/SpriteAtlas.h"

namespace ember {

std::vector<SpriteDef> SpriteAtlas::BuiltinDefs() { return {}; }

}  // namespace ember
