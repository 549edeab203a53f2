/*
 * Hands the backend client its settings and ends the step without waiting for any answer.
 */
#include "Model/Loader/Adapters/AppwriteClient.h"

#include "Libs/Appwrite/Client.h"
#include "const.h"

namespace Model::Loader::Adapters::AppwriteClient {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    // Project first, endpoint second: both are text, so swapping them would still compile.
    Appwrite::Client::init({Const::setting("APPWRITE_PROJECT_ID").asText(), Const::setting("APPWRITE_ENDPOINT").asText()});
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::AppwriteClient
