/*
 * SetUp gives each test an empty folder and a reset runtime, installs both route sets on one
 * server and starts it, and only then derives the Const addresses from its base URL. A test signs
 * in or calls initBackend as it needs, sends requests and waits in settle. The two stores are
 * shared with the routes, so a test can prepare or inspect the server's state through them.
 */
#pragma once
// A fresh runtime and data root with the loopback server playing the game
// server (under "/game/") and the hosted backend (under "/v1/"), and the
// settings pointing at it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Libs/Appwrite/Client.h"
#include "Model/Settings/ConfigManager.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"
#include "tools/devserver/BackendRoutes.h"
#include "tools/devserver/GameServerRoutes.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        // Process id plus test name keep parallel runs apart; leftovers of a run with the same id
        // are removed below.
        dir = std::filesystem::temp_directory_path() /
              ("tarvel-services-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::system::setDataRoot((dir / "data").string());
        engine::system::setDevice(engine::system::defaultDevice("android", false));
        game = std::make_shared<devserver::GameServerStore>();
        backend = std::make_shared<devserver::BackendStore>();
        devserver::installGameServerRoutes(server, game);
        devserver::installBackendRoutes(server, backend);
        ASSERT_TRUE(server.start());
        Const::resetSettings();
        // Set after resetSettings, which would otherwise overwrite them, and after start, which
        // makes the base URL usable.
        Const::API_PATH = server.baseUrl() + "/game/";
        Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
        writeSettings("{\"APPWRITE_CRASH_DATABASE_ID\": \"crash-db\", \"APPWRITE_CRASH_COLLECTION_ID\": "
                      "\"reports\", \"SUPPORT_MAIL\": \"help@tarvel.example\"}");
    }
    void TearDown() override {
        engine::Runtime::reset(true);  // drops transfers before the server goes
        server.stop();
        Const::resetSettings();
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void writeSettings(const std::string& json) {
        auto path = (dir / "settings.json").string();
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(json.c_str(), f);
        std::fclose(f);
        Const::loadSettings(path);
    }
    // The default hash holds "+", "/" and "=", which change meaning in a query or form unless they
    // are percent-encoded.
    void signIn(engine::Value id = 7, engine::Value hash = "h+/=") {
        user() = engine::Value::object({{"id", id}, {"hash", hash}, {"name", "Аня"}});
    }
    // Runs the loop until n requests reached the server and every transfer ended.
    bool settle(size_t n, double limitMs = 5000) {
        // Both conditions are needed: nothing is pending before the first request is sent, and a
        // counted request may still be waiting for its answer.
        return engine::runtime().runUntil(
            [&] { return server.requestCount() >= n && engine::net::pendingCount() == 0; }, limitMs);
    }
    void initBackend() { Appwrite::Client::init({"tarvel-app", server.baseUrl() + "/v1"}); }

    std::filesystem::path dir;
    devserver::DevServer server;
    std::shared_ptr<devserver::GameServerStore> game;
    std::shared_ptr<devserver::BackendStore> backend;
};
