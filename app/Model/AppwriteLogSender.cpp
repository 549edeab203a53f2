/*
 * Turns a crash report into a document-creation request whose database and collection come from
 * the settings.
 */
#include "Model/AppwriteLogSender.h"

#include "Libs/Appwrite/Databases.h"
#include "const.h"

namespace AppwriteLogSender {

void push(const CrashLog::CrashReport& report) {
    engine::Value params = engine::Value::object({{"databaseId", Const::setting("APPWRITE_CRASH_DATABASE_ID")},
                                                  {"collectionId", Const::setting("APPWRITE_CRASH_COLLECTION_ID")},
                                                  {"data", report.toValue()}});
    // The answer is dropped, so a caller can't tell a stored report from a failed one.
    Appwrite::Databases::createDocument(params, [](const Appwrite::Answer&) {});
}

}  // namespace AppwriteLogSender
