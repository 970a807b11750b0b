#pragma once
#include <QString>

#include <vector>

namespace platform {

// A text of the program's own kept as its source and arguments, put into the user's language each
// time it is shown: what is found before the catalogue is loaded reads in the language of the box
// that tells it. Text from outside (a path, a name, the system's reason) is a plain argument and
// never translated.
class LaterText {
public:
    LaterText() = default;
    // `source` is marked with QT_TRANSLATE_NOOP in `context`; %1 ... %9 take `args` in order.
    LaterText(const char* context, const char* source, std::vector<LaterText> args = {});
    static LaterText Plain(QString text);
    bool isEmpty() const { return !m_source && m_plain.isEmpty(); }
    // The text in the language loaded now.
    QString Text() const;

private:
    const char* m_context = nullptr;
    const char* m_source = nullptr;
    QString m_plain;
    std::vector<LaterText> m_args;
};

} // namespace platform
