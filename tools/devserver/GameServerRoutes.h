#pragma once
// The fake game server of the loopback server: one handler per endpoint of
// the app's game-server client, over a store that tests fill and read. The
// routes live under a prefix (the API_PATH of a run), the word suggestions at
// "/api/set/suggestion/" on the root. Replies carry the fields the app reads.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"

namespace devserver {

struct GameServerStore {
    struct User {
        std::string id;
        std::string name;
        std::string hash;
        std::string dateAdded = "2024-01-02 03:04:05";
        int hints = 20;
        std::string registrationType = "email";
        std::string gpgsId = {};  // game-service player id
        std::string socialId = {};  // id of the social-network account
        std::string email = {};
        std::string credential = {};  // e-mail accounts: MD5 hex of password + e-mail ("" = sign in with `hash`)
        bool confirmed = true;   // e-mail accounts answer status 1 only once confirmed
    };
    mutable std::mutex mu;
    std::vector<User> users;
    std::map<std::string, nlohmann::json> progress;  // user id -> rows by scanword id (object)
    std::map<std::string, nlohmann::json> settings;  // user id -> settings object
    std::map<std::string, nlohmann::json> comments;  // scanword id -> [{user_name, comment}]
    std::map<std::string, std::vector<int>> marks;   // scanword id -> marks
    std::map<std::string, int> recordTimes;          // scanword id -> seconds
    std::vector<nlohmann::json> times;                // set/time/ records
    std::vector<nlohmann::json> questions;            // set/user_question/ records
    std::vector<nlohmann::json> suggestions;          // api/set/suggestion/ records

    void addUser(User u);
    const User* userById(const std::string& id) const;  // call with mu held
    User* userByEmail(const std::string& email);        // call with mu held
    // The account with that e-mail confirms its address (the link in the letter).
    void confirm(const std::string& email);
    int nextId = 1000;  // ids of accounts the routes make
};

// A few comments (Base64 of Cyrillic text, as players send them) on the
// first demo puzzles, so the comments viewer has something to show.
void addDemoComments(GameServerStore& store);

// Base64 of the bytes, as the app sends a comment.
std::string base64(const std::string& bytes);

// The server clock at "/service/status.php" on the root (POST): {"gm_status":
// "ok"} with the server's own time in the Date header.
void installStatusRoute(DevServer& server);

// prefix: "/game/" gives API_PATH = baseUrl() + "/game/".
void installGameServerRoutes(DevServer& server, std::shared_ptr<GameServerStore> store,
                             const std::string& prefix = "/game/");

}  // namespace devserver
