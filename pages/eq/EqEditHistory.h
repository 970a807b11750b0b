#pragma once
// Undo and redo of a parametric page's band set: whole copies of the band set, taken before each
// recorded edit, at most ten in both stacks together. In memory only.
#include "device/EqConfig.h"

#include <QList>
#include <QObject>

class EqParametricHost;

class EqEditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSteps = 10;

    // Undo and redo apply through the page's ApplyEqConfig.
    EqEditHistory(EqParametricHost* host, QObject* parent = nullptr);

    // Nothing is recorded until the page is bound.
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }

    // A copy of the page's band set before an edit; skipped when equal to the newest one.
    void RecordHistoryPoint();
    void ClearHistory();

    bool CanUndo() const { return !undoStack.isEmpty(); }
    bool CanRedo() const { return !redoStack.isEmpty(); }
    int UndoCount() const { return int(undoStack.size()); }
    int RedoCount() const { return int(redoStack.size()); }

public slots:
    void onUndo();
    void onRedo();

signals:
    void sigUndoAvailable(bool available);
    void sigRedoAvailable(bool available);

private:
    void Step(QList<EqConfig>& from, QList<EqConfig>& to);

    EqParametricHost* host;
    QList<EqConfig> undoStack; // newest last
    QList<EqConfig> redoStack;
    bool enabled = false;
};
