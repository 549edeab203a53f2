#include "Libs/TestLib/EmptyScene.h"

#include "engine/scene/Scene.h"

namespace Libs::TestLib::EmptyScene {

void registerScene() { engine::scene::registerScene(kSceneName, engine::scene::Handlers{}); }

}  // namespace Libs::TestLib::EmptyScene
