/*
 * Tries one TCP connection, to the configured check host or else the server's; with neither named
 * it answers false.
 */
#include "Libs/networkConnection.h"

#include "const.h"
#include "engine/net/Network.h"

namespace networkConnection {

bool isAvailable() {
    std::string host = Const::NETWORK_CHECK_HOST.empty() ? Const::serverHost() : Const::NETWORK_CHECK_HOST;
    if (host.empty()) return false;
    return engine::net::tcpConnect(host, Const::NETWORK_CHECK_PORT, 1000);
}

}  // namespace networkConnection
