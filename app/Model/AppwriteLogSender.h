#pragma once
// The crash log's sender: each report becomes one new document of the crash
// collection on the hosted backend; the outcome is not reported back.
#include "Libs/Crashlogs/v2/CrashLog.h"

namespace AppwriteLogSender {

void push(const CrashLog::CrashReport& report);

}  // namespace AppwriteLogSender
