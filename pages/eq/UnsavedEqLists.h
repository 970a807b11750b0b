#pragma once
// User-equaliser lists whose last write failed, by the file they belong in. The program holds them,
// not the page that showed them: they outlive the page, a page that loads the same file shows them
// marked, they are written again with a growing wait until that works, and the quit question names
// them (unsaved::RetryAll). One goes only once it is saved, or by the user (his profile deleted, or
// a quit he confirmed). User-interface thread only.
#include "common/UnsavedUserData.h"
#include "pages/eq/EqUserFile.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class UnsavedEqLists : public QObject {
    Q_OBJECT
public:
    struct Held {
        EqUserFileScope scope;
        QList<EqEntry> entries;
        QList<EqEntry> mismatched;
        QString why; // why its last write failed
    };

    // The program's store, a child of the application (it goes with it).
    static UnsavedEqLists* Instance();

    // Holds the list as it is now for its file (EqUserFilePath of the scope) and starts the retries.
    void Hold(const Held& list);
    void Drop(const QString& path);
    const Held* Find(const QString& path) const;
    // `saved` runs, while `page` lives, once a retry has written the list of `path`. One page a
    // file and one file a page: a page that shows another list watches none (Unwatch).
    void Watch(const QString& path, QObject* page, std::function<void()> saved);
    void Unwatch(const QObject* page);
    // Writes every held list once: what still is not saved, one line each.
    QStringList RetryAll();

private:
    explicit UnsavedEqLists(QObject* parent);

    struct Watcher {
        QPointer<QObject> page;
        std::function<void()> saved;
    };
    QHash<QString, Held> held; // path -> list
    QHash<QString, Watcher> watchers;
    unsaved::RetrySchedule retries{[this] {
        RetryAll();
        return !held.isEmpty();
    }};
};
