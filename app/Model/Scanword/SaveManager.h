#pragma once
// Restores a puzzle's progress into a freshly built grid: the solved clues from
// its catalogue row and the letters opened by hints from "save_v2" in its
// folder (or, once, from the older "save" form, which is then deleted), and
// rewrites "save_v2" with exactly the hint letters that still matter.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Model/Scanword/GridCreator.h"
#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace app::model {

// One letter opened by a hint: row and column from 1; `lock` is written by a
// load and absent in the entries the play presenter appends.
struct SavedLetter {
    int row = 0;
    int col = 0;
    std::string letter;
    bool lock = false;

    engine::Value toValue() const;
    bool operator==(const SavedLetter&) const = default;
};

struct SaveLoadResult {
    GridCreator* grid = nullptr;
    std::vector<SavedLetter> dataSave;
};

class SaveManager {
public:
    virtual ~SaveManager() = default;

    // Both progress files lie in the documents directory whatever `base` says.
    // Throws engine::Error when the folder has no catalogue row.
    virtual SaveLoadResult load(GridCreator& grid, const std::string& folder,
                                engine::system::BaseDir base = engine::system::BaseDir::Documents);

    // Replaces the folder's "save_v2" atomically; false when it cannot be written.
    static bool saveData(const std::string& folder, const std::vector<SavedLetter>& letters);
    static void remove(const std::string& folder);
    // Raw texts of the two files, for the run journal.
    static std::optional<std::string> getSaveContentV1(const std::string& folder);
    static std::optional<std::string> getSaveContentV2(const std::string& folder);

    // The puzzle's catalogue row by its folder: storageRowByPath unless a test
    // puts another source here (and puts this one back); nothing set means no row.
    static std::function<std::optional<engine::Value>(const std::string& folder)>& rowByPath();
    // The puzzle storage's row by path; nothing when the catalogue has none.
    static std::optional<engine::Value> storageRowByPath(const std::string& folder);
    // Lines about saved data that had to be skipped: the run journal's system
    // events unless replaced.
    static std::function<void(const std::string& line)>& onJournal();

protected:
    // Places one saved entry of "save_v2" (or of its numbered-letter variant).
    virtual void _loadLetter(GridCreator& grid, const engine::Value& entry);
    // Locks the named clues' letters, then the clues.
    virtual void _setQuestionsLockByIds(GridCreator& grid, const std::vector<int>& ids,
                                        const std::map<int, Question*>& byId);

    // The letter cell an entry names, or nullptr (journaled) when it names none.
    Letter* letterOfEntry(GridCreator& grid, const engine::Value& entry, const char* source);
    // Sets and locks the letter a "save_v2" entry names; nullptr when it names none.
    Letter* placeSavedLetter(GridCreator& grid, const engine::Value& entry);
    // The clue of a saved id, or nullptr (journaled) when the puzzle has none.
    static Question* clueOfId(const std::map<int, Question*>& byId, int id);
    static void journal(const std::string& line);
    static std::optional<engine::Value> catalogueRow(const std::string& folder);

private:
    void loadOldForm(GridCreator& grid, const std::string& folder);
    void loadV2(GridCreator& grid, const std::string& folder);
    void lockSolved(GridCreator& grid, const engine::Value& row);
    static void alertUnreadable();
};

}  // namespace app::model
