#pragma once
// One row of the list of clues: the clue's line (or its picture) and a box
// for every letter of its answer, drawn at the bottom of the list's content.
#include <memory>
#include <vector>

#include "View/Scanword/QuestionsList/LetterQuestionsList.h"
#include "engine/core/Value.h"
#include "engine/widget/ScrollView.h"

namespace View::Scanword::QuestionListItem {

inline constexpr double kRowHeight = 48;
inline constexpr double kSeparator = 2;
inline constexpr double kMargin = 16;
inline constexpr double kPadding = 4;
inline constexpr double kTextSize = 10;
inline constexpr double kBoxSide = kRowHeight / 2;
inline constexpr double kBoxGap = 4;
inline constexpr double kPicture = kRowHeight - 2 * kPadding;

using Boxes = std::vector<std::shared_ptr<QuestionsList::LetterQuestionsList>>;

// Answers the row's boxes in the order of the answer's letters. `params` are
// the scene's, kept with the row for nothing further.
Boxes addItem(engine::widget::ScrollView& list, const engine::Value& params, app::model::Question& question,
              const Grid::Cells::CellTouchListener& listener);

}  // namespace View::Scanword::QuestionListItem
