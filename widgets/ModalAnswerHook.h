#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One place that can answer the program's modal boxes instead of the user, so that code which asks
// a question runs headless in tests. Without a hook (or when it declines) the boxes run for real.
//
//   ScriptedModalAnswers answers;           // installs a hook for its lifetime
//   answers.Answer(2);                      // next ACMessageBox::ShowModal returns 2 (OK)
//   answers.AnswerText("Profile 2");        // next ACInputBox::GetText returns "Profile 2"
//   ... code under test ...
//   QCOMPARE(answers.Asked().size(), 2);    // what was asked, in order
//
// User-interface thread only.

struct ModalQuestion {
    enum class Box { Message, Input, LatestVersion, OpenFile, SaveFile, OpenFiles };
    Box box = Box::Message;
    QString title;             // message and input box
    QString text;              // message box: the message; input box: the placeholder
    QString okText;            // message box
    QString cancelText;        // message box
    int type = 0;              // message box
    int focus = 0;             // message box
    QStringList existingNames; // input box
    QString initialText;       // input box
    int maxLength = -1;        // input box
};

struct ModalAnswer {
    // Message box: 2 OK, 1 Cancel, 0 closed. Input box: 1 saved, anything else not saved.
    // Ignored for the latest-version box.
    int result = 0;
    // Input box: the text typed when result is 1. The box's own checks still apply: an empty name
    // or one of existingNames is refused and the box returns an empty text, as if cancelled.
    // Open-file dialog (title: caption, text: filter, initialText: start folder): result 1 with the
    // chosen path in text; anything else is no choice. Save-file dialog the same (initialText: the
    // proposed path). Open-files dialog the same, the chosen paths one a line.
    QString text;
};

// The hook returns the answer, or nothing to let the real box run.
using ModalAnswerHook = std::function<std::optional<ModalAnswer>(const ModalQuestion&)>;

// Installs the hook (an empty function removes it) and returns the one it replaces.
ModalAnswerHook SetModalAnswerHook(ModalAnswerHook hook);
bool HasModalAnswerHook();
// Used by the boxes: the hook's answer, or nothing when there is no hook or it declines.
std::optional<ModalAnswer> AskModalAnswerHook(const ModalQuestion& question);

// A scripted hook for tests: answers from a queue in order, records every question. With the
// queue empty a box is answered as closed (0, empty text) and counted in Unexpected().
// Restores the previous hook when destroyed.
class ScriptedModalAnswers {
public:
    ScriptedModalAnswers();
    ~ScriptedModalAnswers();
    ScriptedModalAnswers(const ScriptedModalAnswers&) = delete;
    ScriptedModalAnswers& operator=(const ScriptedModalAnswers&) = delete;

    ScriptedModalAnswers& Answer(int result);
    ScriptedModalAnswers& AnswerText(const QString& text);
    // Lets the next box run for real.
    ScriptedModalAnswers& PassThrough();

    const QList<ModalQuestion>& Asked() const { return asked; }
    int Pending() const { return static_cast<int>(queue.size()); }
    int Unexpected() const { return unexpected; }

private:
    QList<std::optional<ModalAnswer>> queue;
    QList<ModalQuestion> asked;
    int unexpected = 0;
    ModalAnswerHook previous;
};
