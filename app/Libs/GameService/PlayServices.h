#pragma once
// Play Games (Android) behind the game-services facade. Keeps no state: it
// asks the service each time, and signs the player in first where needed.
#include "Libs/GameService/GameServiceManager.h"

namespace PlayServices {

const GameServiceManager::Provider& provider();

}  // namespace PlayServices
