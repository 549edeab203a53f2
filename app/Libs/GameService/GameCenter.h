#pragma once
// Game Center (iOS) behind the game-services facade. Remembers the first
// successful sign-in of the run; operations that need a player sign in first
// and are dropped when that sign-in fails.
#include "Libs/GameService/GameServiceManager.h"

namespace GameCenter {

const GameServiceManager::Provider& provider();
// Null before the first successful sign-in of the run.
engine::Value signedIn();

}  // namespace GameCenter
