#include "widgets/ModalAnswerHook.h"

namespace {
ModalAnswerHook& CurrentHook()
{
    static ModalAnswerHook hook;
    return hook;
}
} // namespace

ModalAnswerHook SetModalAnswerHook(ModalAnswerHook hook)
{
    ModalAnswerHook old = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return old;
}

bool HasModalAnswerHook() { return static_cast<bool>(CurrentHook()); }

std::optional<ModalAnswer> AskModalAnswerHook(const ModalQuestion& question)
{
    if (!CurrentHook())
        return std::nullopt;
    // A copy, so that a hook may replace itself while answering.
    ModalAnswerHook hook = CurrentHook();
    return hook(question);
}

ScriptedModalAnswers::ScriptedModalAnswers()
{
    previous = SetModalAnswerHook([this](const ModalQuestion& question) -> std::optional<ModalAnswer> {
        asked.append(question);
        if (queue.isEmpty()) {
            ++unexpected;
            return ModalAnswer{};
        }
        return queue.takeFirst();
    });
}

ScriptedModalAnswers::~ScriptedModalAnswers() { SetModalAnswerHook(std::move(previous)); }

ScriptedModalAnswers& ScriptedModalAnswers::Answer(int result)
{
    queue.append(ModalAnswer{result, QString()});
    return *this;
}

ScriptedModalAnswers& ScriptedModalAnswers::AnswerText(const QString& text)
{
    queue.append(ModalAnswer{1, text});
    return *this;
}

ScriptedModalAnswers& ScriptedModalAnswers::PassThrough()
{
    queue.append(std::nullopt);
    return *this;
}
