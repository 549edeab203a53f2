#pragma once
// A one-second reachability test of the content server, made before a
// rewarded video is offered. It blocks the caller for up to that second.
namespace networkConnection {

// A TCP connection to NETWORK_CHECK_HOST (the host of SERVER_PATH when empty)
// on NETWORK_CHECK_PORT opens within 1 s.
bool isAvailable();

}  // namespace networkConnection
