/*
 * Builds the rows of the settings screen as one nested Value and hands out a reference to it that
 * callers can write through. Two small helpers make an option row and a titled group, makeList
 * puts them together in display order, and the runtime's service storage keeps the result, so
 * later calls to list() see whatever earlier callers wrote.
 */
#include "Model/Settings/Data/SettingsList.h"

#include "engine/core/Runtime.h"

namespace SettingsList {

using engine::Value;

namespace {

Value checkbox(const char* id, const char* label) {
    return Value::object({{"type", "checkbox"}, {"id", id}, {"label", label}});
}

// The rows keep the order in which they are passed, and that order is the one shown.
Value group(const char* id, const char* label, std::initializer_list<Value> rows) {
    return Value::object({{"id", id}, {"type", "group"}, {"label", label}, {"content", Value::array(rows)}});
}

Value makeList() {
    // This row stores 2 for on and 1 for off in place of the usual 1 and 0. Off is therefore not
    // zero, and a test for a non-zero value cannot tell the two states apart.
    Value keyboard = checkbox("Keyboard", "Объемная");
    keyboard["valueOn"] = 2;
    keyboard["valueOff"] = 1;
    return Value::array({
        group("GroupGeneral", "Общее",
              {checkbox("AutoOffDisplay", "Выключать экран автоматически"),
               checkbox("Joke", "Показывать время от времени анекдоты"),
               checkbox("Notifications", "Получать уведомления о новых сканвордах"),
               checkbox("Borders", "Установить границы (сверху и снизу)"),
               checkbox("Suggestion", "Показывать окно 'Предложите вопрос'")}),
        group("GroupMechanics", "Механика на сканвордной сетке",
              {checkbox("Autoaim", "Переходить на следующее слово при правильном ответе"),
               checkbox("Skip", "Пропускать угаданные буквы при ответе"),
               checkbox("EnlargeQuestion", "Увеличивать выделенный вопрос в клетке сканворда"),
               checkbox("InfinityInput", "Возвращать на первую букву при неправильном ответе"),
               checkbox("DeleteStopFirstLetter", "При удалении слова, останавливаться на первой букве"),
               checkbox("MoveGrid", "Перемещать сканворд по мере ввода букв")}),
        group("GroupNotifications", "Уведомления",
              {checkbox("Vibrator", "Вибрировать при правильном ответе"),
               checkbox("PopupPercent", "Уведомлять о проценте разгаданного сканворда"),
               checkbox("Sound", "Включить звуки в игре"),
               checkbox("Alert", "Уведомлять о правильном ответе")}),
        group("GroupKeyboard", "Клавиатура",
              {checkbox("WideKeyboard", "Широкая"), keyboard,
               checkbox("BigQuestionBar", "Большой размер вопроса над клавиатурой")}),
    });
}

// The list is built by the member initializer, so a new State starts with fresh rows that carry no
// written state.
struct State {
    Value list = makeList();
};

}  // namespace

Value& list() { return engine::runtime().service<State>().list; }

}  // namespace SettingsList
