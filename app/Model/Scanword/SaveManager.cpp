/*
 * Rebuilds the state of a puzzle's letters and clues from two sources, the letter file in its
 * folder and its catalogue row. load keeps a fixed order: saved letters are placed first,
 * lockSolved then locks the solved clues, and a last pass gathers the locked letters that no
 * solved clue covers and writes them back. The virtual _loadLetter and _setQuestionsLockByIds let
 * a subclass change how a letter or clue is applied without touching that order. An entry that
 * names no letter cell is journaled and skipped, while a file that cannot be decoded brings an
 * alert and is removed.
 */
#include "Model/Scanword/SaveManager.h"

#include <cmath>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Scanword/ParserDataJson.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "engine/core/Error.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Preferences.h"

namespace app::model {
namespace {

using engine::system::BaseDir;
using engine::system::pathForFile;

// Both paths are made by plain joining, so the folder has to end in "/".
std::string v2Path(const std::string& folder) { return pathForFile(folder + "save_v2", BaseDir::Documents); }
std::string v1Path(const std::string& folder) { return pathForFile(folder + "save", BaseDir::Documents); }

// The saved entries of a decoded file: array elements, or the values of a map
// but the one under "answer".
std::vector<const engine::Value*> entriesOf(const engine::Value& saved) {
    // The pointers look into `saved`, so the caller must keep it alive and unchanged while it
    // walks the list.
    std::vector<const engine::Value*> out;
    if (saved.isArray()) {
        for (const auto& e : saved.asArray()) out.push_back(&e);
    } else {
        for (const auto& [key, e] : saved.asObject())
            if (key != "answer") out.push_back(&e);
    }
    return out;
}

std::optional<int> wholeNumber(const engine::Value& v) {
    if (!v.isNumber()) return std::nullopt;
    const double d = v.asNumber();
    if (std::floor(d) != d || std::fabs(d) > 1e6) return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

engine::Value SavedLetter::toValue() const {
    engine::Value v = engine::Value::object({{"row", row}, {"col", col}, {"letter", letter}});
    // The key is written only when set, so its absence stands for false.
    if (lock) v["lock"] = true;
    return v;
}

std::optional<engine::Value> SaveManager::storageRowByPath(const std::string& folder) {
    engine::Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    // A null row becomes an empty optional, which is what load tests to detect a folder unknown to
    // the catalogue.
    if (row.isNull()) return std::nullopt;
    return row;
}

// The hook is a function-local static, built on first use and shared by all managers; returning a
// reference is what lets a caller replace it.
std::function<std::optional<engine::Value>(const std::string&)>& SaveManager::rowByPath() {
    static std::function<std::optional<engine::Value>(const std::string&)> hook = storageRowByPath;
    return hook;
}

std::function<void(const std::string&)>& SaveManager::onJournal() {
    static std::function<void(const std::string&)> hook = [](const std::string& line) {
        SessionLog::sysyemEvent(engine::Value::object({{"name", "SaveManager"}, {"message", line}}));
    };
    return hook;
}

void SaveManager::journal(const std::string& line) {
    // An emptied hook silences the journal instead of being called, which would throw.
    if (onJournal()) onJournal()(line);
}

std::optional<engine::Value> SaveManager::catalogueRow(const std::string& folder) {
    return rowByPath() ? rowByPath()(folder) : std::nullopt;
}

void SaveManager::alertUnreadable() {
    engine::native::showAlert("Ошибка", "Сожалеем, не удалось восстановить сохранение.", {"ОК"});
}

bool SaveManager::saveData(const std::string& folder, const std::vector<SavedLetter>& letters) {
    // No letters still gives a file, holding an empty array, so letters saved earlier are replaced
    // and do not linger.
    engine::Value list = engine::Value::array();
    for (const auto& l : letters) list.push(l.toValue());
    return engine::system::writeFileAtomic(v2Path(folder), list.dump());
}

void SaveManager::remove(const std::string& folder) { engine::system::removeFile(v2Path(folder)); }

std::optional<std::string> SaveManager::getSaveContentV1(const std::string& folder) {
    return engine::system::readFile(v1Path(folder));
}

std::optional<std::string> SaveManager::getSaveContentV2(const std::string& folder) {
    return engine::system::readFile(v2Path(folder));
}

// `source` serves only to name the file in the journal lines.
Letter* SaveManager::letterOfEntry(GridCreator& grid, const engine::Value& entry, const char* source) {
    const auto row = wholeNumber(entry.get("row"));
    const auto col = wholeNumber(entry.get("col"));
    if (!row || !col) {
        journal(std::string(source) + ": skipped an entry without a whole row and column: " + entry.dump());
        return nullptr;
    }
    // getCell takes the column first, the reverse of the order in which a saved entry lists them.
    Cell* cell = grid.getCell(*col, *row);
    Letter* letter = cell ? cell->asLetter() : nullptr;
    if (!letter) journal(std::string(source) + ": skipped an entry that names no letter cell: " + entry.dump());
    return letter;
}

// The cell is handed back so that an override of _loadLetter can go on working with it.
Letter* SaveManager::placeSavedLetter(GridCreator& grid, const engine::Value& entry) {
    Letter* letter = letterOfEntry(grid, entry, "save_v2");
    if (!letter) return nullptr;
    letter->setUserChar(entry.get("letter").asText());
    letter->setLock(true);
    return letter;
}

Question* SaveManager::clueOfId(const std::map<int, Question*>& byId, int id) {
    auto it = byId.find(id);
    if (it != byId.end()) return it->second;
    journal("words_ids: skipped id " + std::to_string(id) + ", which names no clue of the puzzle");
    return nullptr;
}

void SaveManager::_loadLetter(GridCreator& grid, const engine::Value& entry) { placeSavedLetter(grid, entry); }

void SaveManager::_setQuestionsLockByIds(GridCreator& grid, const std::vector<int>& ids,
                                         const std::map<int, Question*>& byId) {
    for (int id : ids) {
        Question* clue = clueOfId(byId, id);
        // An unknown id is passed over and the remaining clues are still locked.
        if (!clue) continue;
        clue->lockQuestionLetters();
        clue->setLock(true);
    }
}

void SaveManager::loadOldForm(GridCreator& grid, const std::string& folder) {
    auto saved = engine::system::preferences().getValue(folder + "save");
    if (!saved) {
        // The file is removed along with the alert, so the next load does not meet it again. load
        // itself goes on to the catalogue row, so solved clues are still restored.
        alertUnreadable();
        engine::system::removeFile(v1Path(folder));
        return;
    }
    for (const engine::Value* entry : entriesOf(*saved)) {
        Letter* letter = letterOfEntry(grid, *entry, "save");
        if (!letter) continue;
        if (!entry->get("letter").isText()) {
            journal("save: skipped an entry without a letter: " + entry->dump());
            continue;
        }
        // Set directly: the cell keeps the saved letter.
        letter->setUserChar(entry->get("letter").asText());
        letter->setLockField(true);
    }
}

void SaveManager::loadV2(GridCreator& grid, const std::string& folder) {
    auto text = engine::system::readFile(v2Path(folder));
    // A missing file is the normal state of a puzzle without saved letters, so no alert is shown.
    if (!text) return;
    auto saved = engine::Value::parse(*text);
    if (!saved) {
        alertUnreadable();
        engine::system::removeFile(v2Path(folder));
        return;
    }
    for (const engine::Value* entry : entriesOf(*saved)) _loadLetter(grid, *entry);
}

void SaveManager::lockSolved(GridCreator& grid, const engine::Value& row) {
    // An empty optional never equals 100.0, so a null or unreadable percent falls through to the
    // word list. The text "100" counts as complete as well, since toNumber reads it.
    if (ParserDataJson::toNumber(row.get("percent")) == 100.0) {
        for (Question* q : grid.getQuestionsList()) {
            q->lockQuestionLetters();
            q->setLock(true);
        }
        return;
    }
    const engine::Value& words = row.get("words_ids");
    // Stays empty when words_ids is neither null nor a text that parses. Null stands for an empty
    // list and locks nothing, while "[3,7]" leads to clues 3 and 7.
    std::optional<engine::Value> decoded;
    if (words.isNull()) {
        decoded = engine::Value::array();
    } else if (words.isText()) {
        decoded = engine::Value::parse(words.asText());
    }
    if (!decoded || !decoded->isArray()) {
        // An empty text is treated as quietly as null; other content that is no list is journaled.
        if (!words.isNull() && !(words.isText() && words.asText().empty()))
            journal("words_ids: not a JSON list: " + words.toString());
        return;
    }
    std::vector<int> ids;
    for (const engine::Value& id : decoded->asArray()) {
        // Ids must be JSON numbers: 7 is taken, while "7" in quotes is journaled and skipped.
        if (auto n = wholeNumber(id)) {
            ids.push_back(*n);
        } else {
            journal("words_ids: skipped " + id.dump() + ", which is no clue id");
        }
    }
    _setQuestionsLockByIds(grid, ids, grid.getQuestionsListSortedById());
}

SaveLoadResult SaveManager::load(GridCreator& grid, const std::string& folder, engine::system::BaseDir) {
    // Noted before anything is loaded, because loadOldForm may delete the file and the answer is
    // needed again at the end.
    const bool oldForm = engine::system::isFile(v1Path(folder));
    if (oldForm) {
        loadOldForm(grid, folder);
    } else {
        loadV2(grid, folder);
    }

    auto row = catalogueRow(folder);
    // Thrown before save_v2 is rewritten, so a folder without a row does not have its saved
    // letters replaced.
    if (!row) throw engine::Error("no catalogue row for the puzzle folder " + folder);
    lockSolved(grid, *row);

    SaveLoadResult result{&grid, {}};
    for (const Question* q : grid.getQuestionsList()) {
        // The letters of a solved clue come back through the row, so they need no entry of their
        // own.
        if (q->isLock()) continue;
        for (const Letter* l : q->getLettersCells()) {
            if (!l->isLock()) continue;
            bool inSolved = false;
            // A letter of an open clue may also belong to a solved one crossing it. Where solved
            // clue 1 crosses open clue 2, the shared letter is left out, while another locked
            // letter of clue 2 that touches no solved clue is kept.
            for (const Question* other : l->getQuesionsLinks()) inSolved = inSolved || other->isLock();
            // The fields go in the order of SavedLetter: row from getY, column from getX.
            if (!inSolved) result.dataSave.push_back({l->getY(), l->getX(), l->getUserChar(), true});
        }
    }
    // Done on each load that gets this far, so letters since covered by a solved clue drop out of
    // the file.
    saveData(folder, result.dataSave);
    if (oldForm) engine::system::removeFile(v1Path(folder));
    return result;
}

}  // namespace app::model
