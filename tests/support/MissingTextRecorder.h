#pragma once
// Records every text the program asks to translate that a catalogue holds no entry for. Installed
// above the program's own translator, it answers nothing itself, so what is shown stays as it is.
#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <algorithm>
#include <functional>

class MissingTextRecorder : public QTranslator {
public:
    QTranslator catalogue; // load ":/Translation/en-US" or ":/Translation/zh-CN" into it
    QSet<QString> missing; // "context|source"

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        const QString t = catalogue.translate(context, source, disambiguation, n);
        if (t.isEmpty() && source && *source)
            const_cast<MissingTextRecorder*>(this)->missing.insert(QString::fromUtf8(context) + "|"
                                                                   + QString::fromUtf8(source));
        return t;
    }
    bool isEmpty() const override { return false; }

    // The recorded texts but Qt's own (contexts "QWidget", "QDialogButtonBox", …) and those `skip`
    // names, sorted.
    QStringList ProgramTexts(const std::function<bool(const QString&)>& skip = {}) const
    {
        QStringList out;
        for (const QString& m : missing)
            if (!(m.size() > 1 && m[0] == 'Q' && m[1].isUpper()) && !(skip && skip(m)))
                out << m;
        std::sort(out.begin(), out.end());
        return out;
    }
};
