// tarvel-devserver --root DIR --port N: serves a content tree on 127.0.0.1 until
// interrupted, with the fake game server, hosted backend and promo service.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/devserver/BackendRoutes.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"
#include "tools/devserver/PromoRoutes.h"

int main(int argc, char** argv) {
    std::string root;
    int port = 8765;
    // The app's PROMO_PRIVATE_CODE, from its settings file or given alone;
    // with neither, the promo service takes any private code.
    std::string promoCode;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--promo-private-code" && i + 1 < argc) {
            promoCode = argv[++i];
        } else if (a == "--settings" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            auto settings = nlohmann::json::parse(in, nullptr, false);
            if (!settings.is_object()) {
                std::fprintf(stderr, "tarvel-devserver: %s is not a JSON object\n", argv[i]);
                return 2;
            }
            auto code = settings.find("PROMO_PRIVATE_CODE");
            if (code != settings.end() && code->is_string()) promoCode = code->get<std::string>();
        } else {
            std::fprintf(stderr,
                         "usage: tarvel-devserver --root DIR [--port N] [--settings FILE] [--promo-private-code HEX]\n");
            return 2;
        }
    }
    // Signals are taken by sigwait below, not by the server's threads.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    devserver::DevServer server(root);
    auto game = std::make_shared<devserver::GameServerStore>();
    devserver::addDemoComments(*game);  // on puzzles 5001 and 5002
    devserver::installGameServerRoutes(server, game);
    devserver::installStatusRoute(server);  // the server clock, so the feed can offer the wheel
    devserver::installBackendRoutes(server, std::make_shared<devserver::BackendStore>());
    // Promo codes at baseUrl()/promo: TARVEL5, TARVEL1 and ПОДАРОК, each once.
    devserver::installPromoRoutes(server, devserver::demoPromoStore(promoCode));
    if (!server.start(port)) {
        std::fprintf(stderr, "tarvel-devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("tarvel-devserver: serving %s at %s/\n", root.empty() ? "(nothing)" : root.c_str(),
                server.baseUrl().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&set, &sig);
    server.stop();
    return 0;
}
