#pragma once
// The save loader of the numbered-letter type: numbers the letters from the
// puzzle id (the same id always gives the same numbers), then loads as
// SaveManager does, opening a saved or solved letter in every cell of its
// number and marking it used.
#include <array>
#include <string_view>

#include "Model/Scanword/SaveManager.h"

namespace app::model {

class SaveManagerKeyword : public SaveManager {
public:
    // The 33 letters in the order numbers are dealt out (Ё after Ъ).
    static const std::array<std::string_view, 33>& alphabetOrder();
    // Letter to number for a puzzle id, drawn from the shared random generator.
    static std::map<std::string, int> numbering(int64_t puzzleId);

    SaveLoadResult load(GridCreator& grid, const std::string& folder,
                        engine::system::BaseDir base = engine::system::BaseDir::Documents) override;

protected:
    void _loadLetter(GridCreator& grid, const engine::Value& entry) override;
    void _setQuestionsLockByIds(GridCreator& grid, const std::vector<int>& ids,
                                const std::map<int, Question*>& byId) override;

private:
    void openEverywhere(GridCreator& grid, const std::string& letter);
    std::map<std::string, UseMark> used_;
};

}  // namespace app::model
