/*
 * Holds the fixed list of congratulations and picks one of them at random. The list is built on
 * the first call and the same vector is handed out afterwards. A pick reseeds the engine's default
 * generator from the clock and turns one draw into an index, so other users of that generator see
 * its sequence restarted.
 */
#include "Presenter/Win/Phrases.h"

#include "engine/core/Runtime.h"
#include "engine/data/Random.h"

namespace Phrases {

const std::vector<std::string>& all() {
    static const std::vector<std::string> list = {
        "Браво!",
        "Отлично!",
        "Превосходно!",
        "Великолепно!",
        "Блестяще!",
        "Так держать!",
        "Вы молодец!",
        "Прекрасная работа!",
        "Вы настоящий знаток!",
        "Вот это эрудиция!",
        "Ловко разгадано!",
        "Быстро разгадано!",
        "Мастерски разгадано!",
        "Изящно разгадано!",
        "Безупречно разгадано!",
        "Уверенно разгадано!",
        "Красиво разгадано!",
        "Чисто разгадано!",
        "Вы справились на ура!",
        "Ни одного лишнего хода!",
        "Ваша смекалка не подвела!",
        "Вам покоряются любые слова!",
        "Вы разгадали всё до буквы!",
        "Ура! Сканворд побеждён!",
        "Победа! Все слова на месте!",
        "Браво! Отличный результат!",
        "Здорово! Так держать!",
        "Великолепно! Вы настоящий мастер!",
        "Отлично! Блестяще! Превосходно!",
        "Вы умеете удивлять!",
        "Ещё одна сетка позади!",
        "Это было виртуозно!",
    };
    return list;
}

std::string getPhrase() {
    const auto& list = all();
    auto& random = engine::data::defaultRandom();
    random.seed(static_cast<uint64_t>(engine::runtime().epochSeconds()));
    // The draw counts from 1, so one is taken off: for the 32 phrases, draws 1 to 32 become
    // indices 0 to 31.
    return list[static_cast<size_t>(random.random(static_cast<int64_t>(list.size())) - 1)];
}

}  // namespace Phrases
