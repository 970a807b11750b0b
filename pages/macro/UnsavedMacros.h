#pragma once
// Macros whose last change could not be written to their file. The program holds them, not the
// page that showed them: they outlive the page, a page of the same folder lists them marked when it
// opens, they are written again with a growing wait until that works, and the quit question names
// them (unsaved::RetryAll). One goes only once it is saved, or by the user (a delete, or a quit he
// confirmed). User-interface thread only.
#include "JMSDK/MouseFlashData.h"
#include "common/UnsavedUserData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class UnsavedMacros : public QObject {
    Q_OBJECT
public:
    struct Held {
        QString fileName; // the file's name in the folder, without ".mac"
        QString name;     // the name the list shows
        MacroKey key{};
        int playType = 1;
        QString why; // why its last write failed
    };

    // The program's store, a child of the application (it goes with it).
    static UnsavedMacros* Instance();

    // Holds the macro's latest state (replacing what was held for its file) and starts the retries.
    void Hold(const QString& folder, const Held& macro);
    void Drop(const QString& folder, const QString& fileName);
    const Held* Find(const QString& folder, const QString& fileName) const;
    // The macros held for a folder, in the order they were first held.
    QList<Held> HeldIn(const QString& folder) const;
    // Writes every held macro once: what still is not saved, one line each.
    QStringList RetryAll();

signals:
    // A retry wrote a held macro after all.
    void Saved(const QString& folder, const QString& fileName);

private:
    explicit UnsavedMacros(QObject* parent);

    QHash<QString, QList<Held>> held; // folder -> macros
    unsaved::RetrySchedule retries{[this] {
        RetryAll();
        return !held.isEmpty();
    }};
};
