#pragma once
// The server hint log: records of the player's hint count, sent to the game
// server as form posts. A record that meets no network is queued in the folder
// "logs" of the documents directory (one file per record, up to 1000) and sent
// again after the next answer, one at a time, until five replays in a row have
// failed. Inert until init.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/net/Network.h"

namespace ServerLog {

using engine::Value;
// {isError, message}: isError on a network error (no message) and when the
// reply's state is not "ok".
using Callback = std::function<void(const Value& result)>;

inline constexpr const char* kFolder = "logs";
inline constexpr size_t kQueueCap = 1000;
inline constexpr int kReplayLimit = 5;
inline constexpr int kTimeoutMs = 5000;

void init();
// The current hint count; ignored before init.
void setHintGetter(std::function<Value()> getter);
// Lets records go out in the simulator; ignored before init.
void setTestMode();
// Sends one record (type and extras may be absent). Answers the request's
// handle, 0 when nothing was sent. Without a hint getter it raises
// "Не установлен геттер подсказок. Используйте .setHintGetter".
engine::net::RequestId logHints(const std::optional<std::string>& type = std::nullopt, Callback callback = {},
                                const Value& extras = {});
// Removes the folder "logs" and its files; the queue in memory stays.
void clearCashe();

// Read-outs.
bool isInit();
size_t queueSize();
int failedReplays();
bool isReplaying();
// The form body of a record as it is sent.
std::string recordBody(const std::optional<std::string>& type, const Value& extras);

}  // namespace ServerLog
