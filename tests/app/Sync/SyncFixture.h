#pragma once
// A signed-in player (id 7) on the loopback game server with a small
// catalogue open, and helpers to set and read progress rows on both sides.
#include <nlohmann/json.hpp>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "app/ServicesFixture.h"
#include "engine/net/Network.h"
#include "synchronizer.h"

class SyncTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_TRUE(catalog().open((dir / "catalog.db").string()));
        fixture::makeCatalog(catalog(), puzzles, 1);
        game->addUser({"7", "Аня", "h+/="});
        signIn();
        ConfigManager::setUser(user());
    }
    // Local progress of one puzzle; isSync 0 is "to upload", "NULL" or null "in step".
    void put(int id, engine::Value percent, engine::Value words, engine::Value isSync) {
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = ?, words_ids = ?, is_sync = ? WHERE id = ?",
                                {percent, words, isSync, id});
    }
    engine::Value row(int id) {
        auto rows = SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword WHERE id = ?", {id});
        return rows.empty() ? engine::Value() : rows[0];
    }
    void serverPut(const std::string& userId, nlohmann::json r) {
        std::lock_guard<std::mutex> lock(game->mu);
        auto& mine = game->progress[userId];
        if (!mine.is_object()) mine = nlohmann::json::object();
        mine[r["scanword_id"].dump()] = r;
    }
    nlohmann::json serverRow(const std::string& userId, int id) {
        std::lock_guard<std::mutex> lock(game->mu);
        auto it = game->progress.find(userId);
        if (it == game->progress.end() || !it->second.contains(std::to_string(id))) return nullptr;
        return it->second[std::to_string(id)];
    }
    // Runs the loop until no transfer is left.
    bool drain(double limitMs = 15000) {
        bool ok = engine::runtime().runUntil([] { return engine::net::pendingCount() == 0; }, limitMs);
        engine::runtime().advance(20);
        return ok;
    }
    size_t requestsTo(const std::string& path) {
        size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path == "/game/" + path) ++n;
        return n;
    }
    std::vector<engine::Value> journal(const std::string& name) {
        std::vector<engine::Value> out;
        for (const auto& e : SessionLog::entries())
            if (e.options && e.options->get("name").asText() == name) out.push_back(*e.options);
        return out;
    }
    int puzzles = 10;
};
