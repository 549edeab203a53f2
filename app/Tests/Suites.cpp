/*
 * Defines two self-check suites, one for the player's settings and one for files, the catalogue
 * and scenes, and hands them to the runner. A suite starts from a template, then gets its list of
 * checks, each a name, a function and a list of tags. The settings suite also reloads the
 * configuration through its beforeTest hook. The suites are built at registration, so the
 * environment variable for the failing sample is read at that moment.
 */
#include "Tests/Suites.h"

#include <cstdlib>
#include <string>

#include "Libs/FileSystem.h"
#include "Libs/TestLib/EmptyScene.h"
#include "Libs/TestLib/Manager.h"
#include "Libs/TestLib/Template.h"
#include "Libs/TestLib/Utils.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"

namespace Tests {

using engine::Value;
using Libs::TestLib::CheckDef;
using Libs::TestLib::SuiteDef;

namespace {

SuiteDef configSuite() {
    SuiteDef s = Libs::TestLib::Template("Tests/Model/TestConfigManager.cpp");
    s.beforeTest = [](const Libs::TestLib::TestInfo&) { ConfigManager::load(); };
    s.checks = {
        {"testHintsAreSpentOneByOne",
         [] {
             // The check compares with the starting balance, so it works for any player: 5 hints
             // become 7, then 6, which is 5 + 1.
             int64_t before = ConfigManager::getHints();
             ConfigManager::addHints(2);
             ConfigManager::useHint();
             Utils::assertEqual(before + 1, ConfigManager::getHints());
         },
         {}},
        {"testOptionRoundTrip",
         [] {
             // The player's own choice comes back whether the check passes or fails.
             struct Restore {
                 // Read when the object is built, before the setter below runs; the destructor
                 // writes it back even when an assertion leaves the check by an exception.
                 int64_t keyboard = ConfigManager::getKeyboard();
                 ~Restore() { ConfigManager::setKeyboard(keyboard); }
             } restore;
             // Picks a value that differs from the current one (2 gives 1, anything else gives 2).
             // Otherwise a setter that did nothing would still pass.
             ConfigManager::setKeyboard(restore.keyboard == 2 ? 1 : 2);
             ConfigManager::load();
             Utils::assertEqual(restore.keyboard == 2 ? 1 : 2, ConfigManager::getKeyboard());
         },
         {"addBeforParam: 1"}},
        {"testServerLogsOnly", [] { Utils::error("runs only with the server log on"); },
         {"runTags: serverLogsOff = false"}},
        {"testPushOnDevice", [] {}, {"onlyDevice"}},
    };
    // Shows how a failure reaches the report and the rerun list; only runs
    // that ask for it with the variable get it.
    const char* failing = std::getenv(kFailingSampleVariable);
    // The null test must come first, as a std::string cannot be built from a null pointer. Values
    // such as "false" still add the check. It is appended after the list is assigned, because that
    // assignment would discard it.
    if (failing && *failing && std::string(failing) != "0")
        s.checks.push_back({"testFailsOnPurpose", [] { Utils::assertEqual(1, 2, "a sample check failing on purpose"); }, {}});
    return s;
}

SuiteDef storageSuite() {
    SuiteDef s = Libs::TestLib::Template("Libs/Tests/TestFileSystem.cpp");
    s.checks = {
        {"testUnsafeNamesHaveNoPath",
         [] {
             // The optional path is turned into a value or null for assertNil, so the check passes
             // when no path is given for a name that climbs out of its directory.
             Utils::assertNil(Libs::FileSystem::fullPath("../x", engine::system::BaseDir::Documents).has_value()
                                  ? Value(true)
                                  : Value());
         },
         {}},
        {"testSampleCatalogueIsOpen",
         [] {
             Utils::assertTrue(catalog().isOpen(), "sample catalogue");
             // COUNT(*) yields one row even for an empty table, so the first row can be read
             // without testing for it.
             auto rows = SQLiteHelper::execQuery(catalog(), "SELECT COUNT(*) AS n FROM scanword");
             Utils::assertGt(0, rows.at(0).get("n"));
         },
         {}},
        {"testEmptySceneClearsTheScreen",
         [] {
             engine::scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
             // The scene is examined 50 ms later, after the check function has returned. Hence the
             // "waitEnd" tag and the call to onNextTest once the assertion has passed.
             engine::runtime().performWithDelay(50, [](const engine::TimerEvent&) {
                 Utils::assertEqual(Libs::TestLib::EmptyScene::kSceneName,
                                    engine::scene::getSceneName("current"));
                 Libs::TestLib::Manager::get().onNextTest();
             });
         },
         {"waitEnd"}},
    };
    return s;
}

}  // namespace

void registerSuites() {
    Libs::TestLib::registerSuite(configSuite());
    Libs::TestLib::registerSuite(storageSuite());
}

}  // namespace Tests
