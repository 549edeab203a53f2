// scanword-dump FOLDER [--script "tap 2 1; key К; hint; back"] [--options LIST] [--keyword ID]
// Prints a puzzle folder's grid and clues, then runs the script through the
// input engine and prints every event it sends. LIST is a comma-separated
// subset of infinityInput, skipLockLetters, autoAim, stopDeleteFirstLetter,
// isUseNearQuestion. --keyword drives the numbered-letter engine, numbering the
// letters as for puzzle ID.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/GridManagerKeyword.h"
#include "Model/Scanword/SaveManagerKeyword.h"
#include "Model/Scanword/ParserDataJson.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "tools/scanword-dump/Script.h"

using namespace app::model;

namespace {

// Goes to stdout with status 0 for --help, and to stderr through usage() for bad arguments.
const char* const kUsage =
    "usage: scanword-dump FOLDER [--script \"tap 2 1; key К; hint; back\"] [--options LIST] [--keyword ID]\n"
    "  Prints the grid and clues of the puzzle folder (its data.json), then runs the script\n"
    "  through the input engine and prints every event.\n"
    "  --script   steps separated by \";\": tap X Y, key LETTER, hint, back, next, prev\n"
    "  --options  comma-separated: infinityInput, skipLockLetters, autoAim,\n"
    "             stopDeleteFirstLetter, isUseNearQuestion\n"
    "  --keyword  the numbered-letter engine, letters numbered as for puzzle ID\n";

// Returns the exit status so that main can write "return usage()"; 2 marks bad arguments, as it
// does a bad script step.
int usage() {
    std::cerr << kUsage;
    return 2;
}

// The numbered-letter engine keeps its save in a puzzle folder of the documents:
// a throw-away data root keeps the dumped folder as it was.
struct ScratchRoot {
    // Stays empty when the folder could not be made; main tests this before using it.
    std::filesystem::path dir;
    ScratchRoot() {
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable string and not a
        // temporary or a literal.
        std::string t = (std::filesystem::temp_directory_path() / "scanword-dump-XXXXXX").string();
        if (::mkdtemp(t.data())) dir = t;
    }
    ~ScratchRoot() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// Prints the grid with 1-based row and column numbers. A locked clue shows as "+", another clue as
// "#", a locked letter has a "*" before it, and an empty letter is ".". userLetters picks the
// entered letters over the right answers.
void printGrid(const GridCreator& g, bool userLetters) {
    std::cout << "   ";
    for (int x = 1; x <= g.getCols(); ++x) std::printf("%3d", x);
    std::cout << "\n";
    for (int y = 1; y <= g.getRows(); ++y) {
        std::printf("%3d", y);
        for (int x = 1; x <= g.getCols(); ++x) {
            // A null cell still prints blanks, so later columns stay in line. Each cell is a space
            // plus two characters, matching the "%3d" headings; the text is joined by hand because
            // printf widths count bytes, and a Cyrillic letter takes two in UTF-8.
            const Cell* c = g.getCell(x, y);
            std::string shown = "  ";
            if (!c) {
                shown = "  ";
            } else if (const Question* q = const_cast<Cell*>(c)->asQuestion()) {
                shown = q->isLock() ? " +" : " #";
            } else if (const Letter* l = const_cast<Cell*>(c)->asLetter()) {
                const std::string& ch = userLetters ? l->getUserChar() : l->getRightChar();
                shown = std::string(l->isLock() ? "*" : " ") + (ch.empty() ? "." : ch);
            }
            std::cout << " " << shown;
        }
        std::cout << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for ahead of all other parsing, so --help wins wherever it stands, even beside
    // arguments that would be refused.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    if (argc < 2) return usage();
    std::string folder = argv[1];
    std::optional<int64_t> keywordId;
    // File names are appended directly, so "puz" must become "puz/" to give "puz/data.json".
    if (folder.back() != '/') folder += '/';
    std::string script;
    GridManagerOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 test and falls through to
        // usage().
        if (a == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else if (a == "--keyword" && i + 1 < argc) {
            char* end = nullptr;
            const long long id = std::strtoll(argv[++i], &end, 10);
            // The whole value must be a number: "12x" leaves end at "x" and is refused, while ""
            // converts to 0 and fails the id < 1 test.
            if (!end || *end || id < 1) return usage();
            keywordId = id;
        } else if (a == "--options" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            // Names are matched exactly, without trimming: "autoAim, skipLockLetters" is refused
            // for its space. A trailing comma is accepted, since getline yields no empty last
            // piece, but "autoAim,,skipLockLetters" is refused.
            for (std::string o; std::getline(list, o, ',');) {
                if (o == "infinityInput") options.infinityInput = true;
                else if (o == "skipLockLetters") options.skipLockLetters = true;
                else if (o == "autoAim") options.autoAim = true;
                else if (o == "stopDeleteFirstLetter") options.stopDeleteFirstLetter = true;
                else if (o == "isUseNearQuestion") options.isUseNearQuestion = true;
                else return usage();
            }
        } else {
            return usage();
        }
    }

    engine::Runtime::reset(true);
    try {
        auto text = engine::system::readFile(folder + "data.json");
        if (!text) throw engine::Error("can't decoded file by path " + folder + "data.json");
        auto parsed = ParserDataJson::parseText(*text, folder, folder + "data.json");
        // Only the type "fantom" gets its own cell builders; every other type is built as plain.
        auto grid = GridCreator::create(parsed.descriptors,
                                        parsed.type == "fantom" ? CellBuilders::fantom() : CellBuilders::plain());
        std::cout << parsed.type << ", " << grid->getCols() << " columns × " << grid->getRows() << " rows, "
                  << grid->getQuestionsList().size() << " clues\n";
        // The solution is printed first, for comparison with the entered letters printed after the
        // script.
        printGrid(*grid, false);
        for (const Question* q : grid->getQuestionsList()) {
            std::cout << "clue " << q->getId() << " at " << q->getX() << "," << q->getY() << " "
                      << (q->isHorizontal() ? "right" : "down") << " from " << q->getOffsetX() << ","
                      << q->getOffsetY() << " arrow " << q->getArrowType() << " " << q->getAnswerText() << ": "
                      << (q->isImage() ? "[picture] " : "") << q->getQuestionTextLine() << "\n";
        }
        // Without a script no engine is created, so --options and --keyword are checked but change
        // nothing.
        if (script.empty()) return 0;

        auto printEvent = [](const GridManagerEvent& e) { std::cout << "    " << e.toString() << "\n"; };
        std::unique_ptr<GridManager> manager;
        // Lives until the try block is left, so the folder is there for the whole script and is
        // removed on an early return or a caught exception too.
        ScratchRoot scratch;
        if (keywordId) {
            if (scratch.dir.empty()) throw engine::Error("cannot make a scratch folder");
            // The data root has to be set before baseDirPath is asked for the documents folder, or
            // "puzzle" would be created outside the scratch folder.
            engine::system::setDataRoot(scratch.dir.string());
            std::filesystem::create_directories(
                std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Documents)) / "puzzle");
            const int64_t id = *keywordId;
            // Replaces the row look-up: whatever the path, it answers with the id from --keyword
            // and 0 percent. The id is captured by value because the stored function outlasts this
            // block.
            SaveManager::rowByPath() = [id](const std::string&) -> std::optional<engine::Value> {
                return engine::Value::object({{"id", id}, {"percent", 0}});
            };
            // Runs on the grid before the engine is created over it, and after the data root and
            // row look-up are in place.
            SaveManagerKeyword().load(*grid, "puzzle/");
            manager = GridManagerKeyword::create(grid.get(), printEvent);
        } else {
            manager = GridManager::create(grid.get(), printEvent);
        }
        // Set before the first step, so the whole script runs under the same options with either
        // engine.
        manager->setOptions(options);
        // The step is echoed before it runs, so the indented events it sends appear below it.
        for (const auto& step : scanword_script::parse(script)) {
            std::cout << "> " << step.verb;
            for (const auto& a : step.args) std::cout << " " << a;
            std::cout << "\n";
            std::string error;
            // The first unreadable step ends the run with status 2; output of earlier steps stays,
            // but the summary and final grid are not printed.
            if (!scanword_script::run(*manager, step, &error)) {
                std::cerr << "scanword-dump: " << error << "\n";
                return 2;
            }
        }
        std::cout << "solved " << manager->getCountCompletedQuestions() << " of " << manager->getCountTotalQuestions()
                  << ", ids " << manager->getJsonSaveIdWords() << "\n";
        printGrid(*grid, true);
        std::cout << "dump " << grid->getDump() << "\n";
    } catch (const std::exception& e) {
        // Exceptions from reading, parsing or the engine end here with status 1, which sets them
        // apart from the 2 of bad input on the command line.
        std::cerr << "scanword-dump: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
