#pragma once
// The model cells of one open puzzle. A cell holds only model state (its
// letters and its lock); the view states below live only in the input
// engine's events.
#include <memory>
#include <string_view>

#include "engine/core/Value.h"

namespace app::model {

class Letter;
class Question;

class Cell {
public:
    struct STATE_CELL {
        static constexpr int CLEAR = 1;
        static constexpr int SELECT = 2;
        static constexpr int ACTIVE = 3;
        static constexpr int LOCK = 4;
        static constexpr int LOCK_AND_SELECT = 5;
        static constexpr int LOCK_AND_ACTIVE = 6;
    };
    struct TYPE_CELL {
        static constexpr std::string_view CELL = "cell";
        static constexpr std::string_view LETTER = "letter";
        static constexpr std::string_view QUESTION = "question";
    };

    // Asserts that x and y of the record are numbers.
    static std::unique_ptr<Cell> create(const engine::Value& record);
    virtual ~Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    int getX() const { return x_; }
    int getY() const { return y_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    virtual void setLock(bool flag) { lock_ = flag; }
    bool isLock() const { return lock_; }
    virtual std::string_view getType() const { return TYPE_CELL::CELL; }

    // The cell as its kind, or nullptr.
    virtual Letter* asLetter() { return nullptr; }
    virtual const Letter* asLetter() const { return nullptr; }
    virtual Question* asQuestion() { return nullptr; }
    virtual const Question* asQuestion() const { return nullptr; }

protected:
    explicit Cell(const engine::Value& record);
    // Sets the lock field alone, without what a subclass does on locking.
    void setLockField(bool flag) { lock_ = flag; }
    friend class SaveManager;

private:
    int x_ = 0;
    int y_ = 0;
    int width_ = 1;
    int height_ = 1;
    bool lock_ = false;
};

// Name of a state for logs and tests ("SELECT", ...); "?" for anything else.
const char* stateName(int state);

}  // namespace app::model
